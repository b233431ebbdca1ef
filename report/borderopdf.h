// SPDX-License-Identifier: MIT
#pragma once

#include "core/bordero.h"

#include <QString>

// The calculation report of a borderô written as a PDF file: the report the preview shows and
// prints, laid out from the borderô's header and lines, written as the preview saves a PDF
// (complete or not at all). Throws Error naming the file and the reason.
void WriteBorderoPdf(const Bordero &bordero, const QString &path);
