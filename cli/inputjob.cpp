// SPDX-License-Identifier: MIT
#include "cli/inputjob.h"

#include "cli/exports.h"
#include "core/borderosummary.h"
#include "core/dates.h"
#include "core/errors.h"
#include "core/interest.h"
#include "core/numbers.h"

#include <QFile>
#include <cstdio>

namespace
{

// The separators of the Resumo under Brazilian settings, whatever the system's: the summary's
// figures read alike on every machine, as the export CSV's do.
const NumberSeparators kSummarySeparators{QLatin1Char('.'), QLatin1Char(',')};

// Reads the whole of standard input as bytes. Failing to open it or a read error throws Error with
// Qt's reason, which RunInputJob turns into a message for this input.
QByteArray readStandardInput()
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        throw Error(
            QStringLiteral("Não foi possível ler a entrada padrão: %1.").arg(in.errorString()));
    QByteArray content = in.readAll();
    if (in.error() != QFileDevice::NoError)
        throw Error(
            QStringLiteral("Não foi possível ler a entrada padrão: %1.").arg(in.errorString()));
    return content;
}

// Only the exact name "-" selects standard input, whose bytes are parsed in memory; any other name
// is read as a file.
ChequeFile readInput(const QString &input)
{
    if (input == QLatin1String("-"))
        return ReadChequeCsv(readStandardInput());
    return ReadChequeCsvFile(input);
}

// One "name:line: "text" (reason)" message per bad line, then a closing line that counts them in
// the singular or plural; two problems give three messages, the last saying "2 linhas inválidas".
QStringList problemMessages(const QString &input, const QVector<CsvProblem> &problems)
{
    const QString name = InputDisplayName(input);
    QStringList messages;
    for (const CsvProblem &problem : problems)
        messages << QStringLiteral("%1:%2: \"%3\" (%4)")
                        .arg(name)
                        .arg(problem.lineNumber)
                        .arg(problem.text, problem.reason);
    messages << (problems.size() == 1
                     ? QStringLiteral("%1: uma linha inválida; nada foi gravado para esta entrada")
                           .arg(name)
                     : QStringLiteral("%1: %2 linhas inválidas; nada foi gravado para esta entrada")
                           .arg(name)
                           .arg(problems.size()));
    return messages;
}

// Why the engine cannot figure a cheque, in the words the window uses; `counted` is the day its
// days run to.
QString faultText(LineFault fault, const ChequeEntry &cheque, int counted, int baseDay)
{
    // The value is shown with the fixed Brazilian separators whatever the locale, so 1234.5 reads
    // "1.234,50".
    const QString described =
        QStringLiteral("o cheque de %1 com data %2 ")
            .arg(FormatFloat(QStringLiteral("#,##0.00"), cheque.value, kSummarySeparators),
                 ShortDateText(cheque.date));
    // The distance is taken in qint64, so a far clearing day less the base day cannot overflow
    // int; a counted day 50000 against base 40000 reports 10000 days.
    if (fault == LineFault::DayCountTooLong)
        return described + QStringLiteral("fica a %1 dias da data base, mais do que cabe nos 7 "
                                          "caracteres da coluna Dias")
                               .arg(qint64(counted) - baseDay);
    return described + QStringLiteral("dá juros grandes demais para serem calculados");
}

} // namespace

QString InputDisplayName(const QString &input)
{
    return input == QLatin1String("-") ? QStringLiteral("(entrada padrão)") : input;
}

Bordero CalculateBordero(const QVector<ChequeEntry> &cheques, const JobSettings &settings,
                         QStringList *problems)
{
    Bordero bordero;
    bordero.header = settings.header;
    // Reserved for the case where every cheque is figured; faulted cheques only leave capacity
    // unused.
    bordero.lines.reserve(cheques.size());
    const BusinessCalendar &calendar = settings.calendar;
    for (const ChequeEntry &cheque : cheques) {
        // Stored with the date shift; its days run to the clearing day.
        const int stored = calendar.NextBusinessDay(cheque.date);
        LineFault fault = LineFault::None;
        // The engine reports through `fault`. A faulted cheque is dropped and, when `problems` is
        // given, named by its CSV line number. With a null `problems` it is dropped silently, so
        // the borderô may hold fewer lines than `cheques`.
        const BorderoLine line =
            CalculateBorderoLine(stored, cheque.value, bordero.header, &calendar, &fault);
        if (fault == LineFault::None)
            bordero.lines.append(line);
        else if (problems)
            *problems << QStringLiteral("%1: %2")
                             .arg(cheque.lineNumber)
                             .arg(faultText(fault, cheque, calendar.ClearingDay(stored),
                                            bordero.header.baseDate));
    }
    return bordero;
}

QByteArray SummaryLines(const Bordero &bordero)
{
    QByteArray text;
    // Each summary row becomes a UTF-8 "key: value" line ending in a newline.
    for (const SummaryRow &row : SummaryRows(SummarizeBordero(bordero), kSummarySeparators))
        text += (row.key + QStringLiteral(": ") + row.value).toUtf8() + '\n';
    return text;
}

// Steps run in order: read, refuse bad lines, calculate, refuse unfigured cheques, then produce
// output. Any step that stops returns before output is made, so a failed input writes nothing.
JobOutcome RunInputJob(const InputJob &job, const JobSettings &settings)
{
    JobOutcome outcome;
    try {
        const ChequeFile file = readInput(job.input);
        if (!file.problems.isEmpty()) {
            outcome.errors = problemMessages(job.input, file.problems);
            outcome.failed = true;
            return outcome;
        }
        QStringList unfigured;
        const Bordero bordero = CalculateBordero(file.cheques, settings, &unfigured);
        // The problem text already begins with the CSV line number, so the input's name and a
        // colon give "name:line: what", matching the bad-line messages.
        if (!unfigured.isEmpty()) {
            const QString name = InputDisplayName(job.input);
            for (const QString &problem : unfigured)
                outcome.errors << name + QLatin1Char(':') + problem;
            outcome.errors << (unfigured.size() == 1
                                   ? QStringLiteral("%1: um cheque sem cálculo; nada foi gravado "
                                                    "para esta entrada")
                                         .arg(name)
                                   : QStringLiteral("%1: %2 cheques sem cálculo; nada foi gravado "
                                                    "para esta entrada")
                                         .arg(name)
                                         .arg(unfigured.size()));
            outcome.failed = true;
            return outcome;
        }
        // The summary goes to standard output whether or not there is a file. The CSV goes there
        // only when there is neither a file nor a summary.
        if (settings.summary)
            outcome.standardOutput = SummaryLines(bordero);
        if (!job.output.isEmpty())
            WriteBordero(bordero, settings.format, job.output);
        else if (!settings.summary)
            outcome.standardOutput = BorderoCsv(bordero.lines);
    } catch (const Error &error) {
        // Reset so that a summary already placed in standardOutput is not printed when a later
        // step, such as WriteBordero, throws.
        outcome = {};
        outcome.errors << QStringLiteral("%1: %2").arg(InputDisplayName(job.input),
                                                       error.message());
        outcome.failed = true;
    } catch (const std::exception &error) {
        outcome = {};
        // std::exception carries no QString, so its what() is decoded as local 8-bit.
        outcome.errors << QStringLiteral("%1: %2").arg(InputDisplayName(job.input),
                                                       QString::fromLocal8Bit(error.what()));
        outcome.failed = true;
    }
    return outcome;
}
