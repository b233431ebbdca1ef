// SPDX-License-Identifier: MIT
// cheques-calc: the calculation of the window from the command line, for batches and scripts.
#include "cli/inputjob.h"
#include "cli/options.h"
#include "cli/workqueue.h"
#include "core/businessdays.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <cstdio>
#include <memory>
#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace
{

constexpr int kExitFailed = 1;
constexpr int kExitUsage = 2;

QtMessageHandler g_defaultHandler = nullptr;

void writeError(const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
}

void reportError(const QString &message)
{
    writeError(QStringLiteral("cheques-calc: %1\n").arg(message));
}

int usageFailure(const QString &message)
{
    reportError(message);
    writeError(UsageLine() + QStringLiteral("Veja cheques-calc --help.\n"));
    return kExitUsage;
}

bool writeOut(const QByteArray &bytes)
{
    return std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
}

// The local holidays of --feriados-locais. A file that is missing or has a line that is no
// holiday is a bad value: the calculation would silently miss a holiday.
QVector<LocalHoliday> readLocalHolidays(const QString &path)
{
    if (!QFileInfo(path).isFile())
        throw UsageError(
            QStringLiteral("--feriados-locais: o arquivo \"%1\" não existe").arg(path));
    const LocalHolidayList list = ParseLocalHolidays(ReadLocalHolidaysFile(path));
    if (!list.badLines.isEmpty())
        throw UsageError(QStringLiteral("--feriados-locais: \"%1\" tem linhas que não são "
                                        "feriados:\n%2")
                             .arg(path, DescribeBadLines(list.badLines)));
    return list.holidays;
}

JobSettings settingsOf(const CommandLine &line)
{
    JobSettings settings;
    settings.calendar.setBankHolidays(line.bankHolidays);
    settings.calendar.setFloatDays(line.floatDays);
    if (!line.localHolidaysFile.isEmpty())
        settings.calendar.setLocalHolidays(readLocalHolidays(line.localHolidaysFile));
    settings.header.reminder = line.reminder;
    settings.header.baseDate = line.baseDate;
    settings.header.rate = line.rate;
    settings.header.simple = line.simple;
    settings.header.calendarWords = CalendarNote(settings.calendar);
    settings.summary = line.summary;
    settings.format = line.format;
    return settings;
}

QVector<InputJob> jobsOf(const CommandLine &line)
{
    QVector<InputJob> jobs;
    for (const QString &input : line.inputs) {
        QString output = line.output;
        if (line.outputIsFolder)
            output = QDir(line.output)
                         .filePath(QFileInfo(input).completeBaseName() + QLatin1Char('.') +
                                   ExtensionOf(line.format));
        jobs.append({input, output});
    }
    return jobs;
}

// Qt's own messages go to standard error as usual, but for the one that says the runtime folder
// is not set, which a run from cron or a script gets for nothing it needs.
void filterQtMessages(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text.startsWith(QLatin1String("QStandardPaths: XDG_RUNTIME_DIR not set")))
        return;
    g_defaultHandler(type, context, text);
}

// The application object: a GUI one only when the calculation report is drawn for a PDF, and
// then on the offscreen platform unless one is asked for, so that no display is needed.
std::unique_ptr<QCoreApplication> makeApplication(int &argc, char **argv, bool drawsReport)
{
    if (!drawsReport)
        return std::make_unique<QCoreApplication>(argc, argv);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_defaultHandler = qInstallMessageHandler(filterQtMessages);
    return std::make_unique<QGuiApplication>(argc, argv);
}

int run(int &argc, char **argv, const CommandLine &line)
{
    JobSettings settings;
    try {
        settings = settingsOf(line);
    } catch (const UsageError &error) {
        return usageFailure(error.message());
    } catch (const Error &error) {
        reportError(error.message());
        return kExitFailed;
    }
    const bool drawsReport = !line.output.isEmpty() && line.format == ExportFormat::Pdf;
    const auto application = makeApplication(argc, argv, drawsReport);

    if (line.outputIsFolder && !QDir().mkpath(line.output)) {
        reportError(QStringLiteral("não foi possível criar a pasta \"%1\"").arg(line.output));
        return kExitFailed;
    }
    const QVector<InputJob> jobs = jobsOf(line);
    QVector<JobOutcome> outcomes(jobs.size());
    const int threads = line.outputIsFolder ? UsableCores() : 1;
    RunWorkList(int(jobs.size()), threads,
                [&](int i) { outcomes[i] = RunInputJob(jobs[i], settings); });

    bool failed = false;
    bool outputFailed = false;
    const bool labelled = jobs.size() > 1; // summaries of several inputs, each under its name
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        const JobOutcome &outcome = outcomes[i];
        for (const QString &message : outcome.errors)
            reportError(message);
        failed = failed || outcome.failed;
        if (outcome.failed || outcome.standardOutput.isEmpty())
            continue;
        QByteArray bytes = outcome.standardOutput;
        if (labelled)
            bytes = "arquivo: " + InputDisplayName(jobs[i].input).toUtf8() + '\n' + bytes + '\n';
        outputFailed = outputFailed || !writeOut(bytes);
    }
    if (std::fflush(stdout) != 0 || outputFailed) {
        reportError(QStringLiteral("não foi possível escrever na saída padrão"));
        failed = true;
    }
    return failed ? kExitFailed : 0;
}

} // namespace

int main(int argc, char **argv)
{
#ifdef __GLIBC__
    // Every spreadsheet takes and frees the same few megabytes. Left to itself, glibc hands them
    // back to the system after each file and faults them in again for the next, which cost a
    // batch of a thousand files more processor time than the files themselves, and more still
    // on several threads at once. A short-lived program keeps them.
    mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    CommandLine line;
    try {
        line = ParseCommandLine(arguments);
    } catch (const UsageError &error) {
        return usageFailure(error.message());
    }
    if (line.help) {
        writeOut(HelpText().toLocal8Bit());
        return 0;
    }
    if (line.version) {
        writeOut(VersionText().toLocal8Bit());
        return 0;
    }
    return run(argc, argv, line);
}
