// SPDX-License-Identifier: MIT
#pragma once

#include "core/bordero.h"
#include "core/errors.h"

#include <QString>
#include <QStringList>
#include <optional>

// A bad option or value on the command line: the message says which and what is wrong. The
// program shows it with the usage line and ends with exit code 2.
class UsageError : public Error
{
public:
    using Error::Error;
};

// The command line, read and checked: every value converted, every combination that cannot
// work refused before anything is read or written.
struct CommandLine {
    bool help = false;
    bool version = false;

    int baseDate = 0; // --base, a day number
    double rate = 0;  // --taxa, percent a month
    bool simple = true;
    bool bankHolidays = false; // --feriados
    int floatDays = 0;         // --compensacao
    QString localHolidaysFile; // --feriados-locais
    QString reminder;          // --lembrete
    bool summary = false;      // --resumo

    // Where the figures go. No output: the export CSV on standard output (or, with --resumo,
    // only the summary). A folder: one file per input, named after it, in `format`.
    QString output;
    bool outputIsFolder = false;
    ExportFormat format = ExportFormat::Csv;

    QStringList inputs; // "-" is standard input
};

// The longest reminder the header's LEMBRETE holds.
constexpr int kReminderLength = 40;
// The highest rate the window's rate field takes.
constexpr double kMaxRate = 999.99;

// Reads the arguments (without the program's name). Throws UsageError. --help and --version
// end the reading: the rest is not checked.
CommandLine ParseCommandLine(const QStringList &arguments);

// Reads a rate with a decimal comma or point ("3", "2,5", "2.75"); none for anything else.
std::optional<double> ParseRate(const QString &text);

QString UsageLine();
QString HelpText();
QString VersionText();
