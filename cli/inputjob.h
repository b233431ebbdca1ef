// SPDX-License-Identifier: MIT
#pragma once

#include "core/bordero.h"
#include "core/borderocsv.h"
#include "core/businessdays.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// What every input of one call is calculated with: the header of the borderô, the business-day
// calendar, and what is made of the figures.
struct JobSettings {
    BorderoHeader header;
    BusinessCalendar calendar;
    bool summary = false; // the summary's "chave: valor" lines on standard output
    ExportFormat format = ExportFormat::Csv; // of the output file
};

// One input and where its figures go: a file, or standard output when `output` is empty.
struct InputJob {
    QString input; // "-" is standard input
    QString output;
};

// What became of one input: the bytes for standard output and the messages for standard error.
// A failed input wrote nothing.
struct JobOutcome {
    QByteArray standardOutput;
    QStringList errors;
    bool failed = false;
};

// The borderô of a cheque list: every cheque dated as the line table stores it (the weekend
// shift, or the business-day shift while the bank holidays are on), its days counted to its
// clearing day, and its figures from the interest engine. A cheque the engine cannot figure,
// which the line table would refuse to store, is named in `problems` ("line: what") and left
// out.
Bordero CalculateBordero(const QVector<ChequeEntry> &cheques, const JobSettings &settings,
                         QStringList *problems);

// The summary as "chave: valor" lines, with the separators the window's Resumo shows under
// Brazilian settings.
QByteArray SummaryLines(const Bordero &bordero);

// Reads, checks, calculates and writes one input. Never throws: every failure is in the outcome.
// A file with bad lines is not calculated; each bad line is named with the input's name and its
// line number.
JobOutcome RunInputJob(const InputJob &job, const JobSettings &settings);

// How an input is named in messages: its name as given, or "(entrada padrão)".
QString InputDisplayName(const QString &input);
