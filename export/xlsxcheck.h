// SPDX-License-Identifier: MIT
#pragma once

#include <QString>

// A check of a workbook just written: the spreadsheet library builds its parts in temporary
// files and does not look whether they were written whole, so a disk that fills up can leave a
// package whose parts are cut short. Every XML part must inflate and end with its root
// element's closing tag.
//
// Returns an empty text for a complete package, else the name of the first part that is not.
QString IncompleteXlsxPart(const QString &path);
