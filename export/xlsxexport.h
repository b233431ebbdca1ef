// SPDX-License-Identifier: MIT
#pragma once

#include "core/bordero.h"

#include <QString>

// The borderô as an XLSX workbook with one sheet, "Borderô": the header (Observação, Data base,
// Taxa % a.m., the interest convention, the business-day options, the date of export), then
// the table Valor, Data, Dias, Juros, Vlr.Apurado with numbers as numbers ("#,##0.00"), dates
// as dates, days as whole numbers, and a totals row of SUM formulas that also carry their
// values; the columns as wide as their contents.
//
// Written to a temporary file in the target's folder and renamed over the target once complete:
// a failure leaves no file behind and throws Error naming the file and the reason.
void WriteBorderoXlsx(const Bordero &bordero, const QString &path);

// Where the table starts: the row of its titles, from 0 (the lines follow it).
constexpr int kXlsxTableTitleRow = 7;
