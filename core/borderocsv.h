// SPDX-License-Identifier: MIT
#pragma once

#include "core/bordero.h"

#include <QByteArray>
#include <QString>
#include <QVector>

// The borderô as a CSV file, both ways: the export the spreadsheets in Brazil open with a double
// click, and the cheque lists the import reads (that export, or plain value;date files).

// The export's header row.
extern const QByteArray kBorderoCsvHeader; // Valor;Data;Dias;Juros;Vlr.Apurado

// The export's bytes: a UTF-8 byte-order mark, the header row, then one row per line; ';'
// between fields, CR LF after every row, numbers with a decimal comma, no grouping and two
// decimals, dates dd/mm/aaaa, the day count as a whole number.
QByteArray BorderoCsv(const QVector<BorderoLine> &lines);
// Writes the export through a temporary file; throws Error naming the file and the reason.
void WriteBorderoCsv(const QVector<BorderoLine> &lines, const QString &path);

// One cheque read from a file: its date (a day number), its value and the file's line it came
// from (from 1).
struct ChequeEntry {
    int date = 0;
    double value = 0;
    int lineNumber = 0;
};

// A line of the file that is no cheque: its number (from 1), its text and why.
struct CsvProblem {
    int lineNumber = 0;
    QString text;
    QString reason;
};

struct ChequeFile {
    QVector<ChequeEntry> cheques; // in file order
    QVector<CsvProblem> problems; // every bad line, in file order
};

// Reads a cheque list. A first row naming "Valor" and "Data" (in either order, among other
// columns or not) is a header that says where the two are; without one, every row is value;date.
// Fields are separated by ';' and may be quoted; blank lines are skipped. Values take a decimal
// comma or point, with or without thousands grouping where that is unambiguous (1.234,56,
// 1234.56, 1234,56, 1,234.56, 1.234.567); a single separator before exactly three digits
// (1.234) could be either and is refused, and so are more than two decimals. Dates are
// dd/mm/aaaa, dd/mm/aa (the year completed as the date conversion does) or aaaa-mm-dd.
// The whole file is checked: every bad line is listed.
ChequeFile ReadChequeCsv(const QByteArray &content);
// Reads the file `path`; throws Error when it cannot be read.
ChequeFile ReadChequeCsvFile(const QString &path);

// The reading rules of one field, for other inputs of money and dates. False with the reason in
// Portuguese for a text that is none.
bool ParseChequeValue(const QString &text, double *value, QString *reason = nullptr);
bool ParseChequeDate(const QString &text, int *dayNumber, QString *reason = nullptr);

// "Linha 4: "abc;10/03/2025" (valor inválido)"
QString ProblemText(const CsvProblem &problem);
// The message of an import refused for its bad lines: how many, and the first ten of them.
QString ProblemsMessage(const QVector<CsvProblem> &problems, const QString &fileName);
