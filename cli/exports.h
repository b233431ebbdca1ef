// SPDX-License-Identifier: MIT
#pragma once

#include "core/bordero.h"

#include <QString>

// Writes the borderô as `path` in `format` with the window's own writers: the export CSV, the
// spreadsheet, or the calculation report as PDF. Each writes a temporary file that takes the
// name only when it is complete. Throws Error naming the file and the reason.
void WriteBordero(const Bordero &bordero, ExportFormat format, const QString &path);
