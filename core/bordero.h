// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QVector>
#include <optional>

class BusinessCalendar;
enum class LineFault;

// A borderô as plain data: the header its lines were calculated with and the lines with their
// figures, in the grid's order. The window builds it from the line table as the grid shows it;
// the command line builds it from a file with CalculateBorderoLine. The summary, the rate for a
// target net and every export work on it and on nothing else.

struct BorderoHeader {
    QString reminder;      // LEMBRETE
    int baseDate = 0;      // DATABASE, a day number
    double rate = 0;       // JUROS, percent a month
    bool simple = true;    // the interest mode: simple, or compound
    QString calendarWords; // the business-day options in words while any is on; empty when off
};

struct BorderoLine {
    int date = 0;        // DATA, a day number
    double value = 0;    // VALOR
    int days = 0;        // DIAS, the number every formula read back from its text
    double interest = 0; // JUROS
    double net = 0;      // VALORDESC: value less interest
};

struct Bordero {
    BorderoHeader header;
    QVector<BorderoLine> lines;
};

// The three totals under the grid: sums of the unrounded figures, added in line order as the
// totals are rebuilt from the lines.
struct BorderoTotals {
    double value = 0;
    double interest = 0;
    double net = 0;
};
BorderoTotals TotalsOf(const QVector<BorderoLine> &lines);

// A line of a cheque dated `date` (a day number) of `value`, its figures from the interest
// engine with the header's base date, rate and mode, and with a calendar its days counted to
// the clearing day, as the line table counts them. The date is taken as it is: a caller that
// stores lines applies the date shift first, as the line table does before a post. A line the
// engine cannot figure has its figures 0 and says why in `fault`: the line table would refuse
// to store it.
BorderoLine CalculateBorderoLine(int date, double value, const BorderoHeader &header,
                                 const BusinessCalendar *calendar = nullptr,
                                 LineFault *fault = nullptr);

// The interest convention in words: "juros simples", or "juros compostos (períodos de 30 dias,
// fração pro rata)".
QString ConventionText(bool simple);

// The kinds of file a borderô is exported to, and the kind a file name asks for by its
// extension (none for any other extension).
enum class ExportFormat { Csv, Xlsx, Pdf };
std::optional<ExportFormat> ExportFormatOfPath(const QString &path);
QString ExtensionOf(ExportFormat format); // "csv", "xlsx", "pdf"
