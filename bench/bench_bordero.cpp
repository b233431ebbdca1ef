// SPDX-License-Identifier: MIT
// The borderô beyond the grid, at 10,000 lines: importing a CSV file (read, check, append every
// line through the line table as a typed line, with the progress dialog) against posting the
// same lines straight into the line table; and exporting them to XLSX against LibreOffice
// converting the same CSV to XLSX headless. Each pair runs in turns, on the same machine state,
// and the ratio is the median of the pairs' ratios.
#include "controls/maskedit.h"
#include "core/borderocsv.h"
#include "core/clock.h"
#include "core/dates.h"
#include "inturns.h"
#include "shell/application.h"
#include "shell/messages.h"
#include "support/linetables.h"
#include "support/tempfolder.h"
#include "tools/artwork.h"
#include "ui/tcheq.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace
{

constexpr int kLines = 10000;
const QDate kToday(2024, 3, 5);

struct Bench {
    TempFolder work, windows;
    TCHEQ window;
    QString csv;

    Bench()
    {
        qputenv("CHEQUES_WINDIR", windows.path().toLocal8Bit());
        WriteEmptyTables(work.path());
        Artwork::Background().save(QDir(work.path()).filePath(QStringLiteral("fundo.bmp")), "BMP");
        Messages::setSinkForTesting([](Messages::Kind, const QString &text) {
            if (!text.endsWith(QStringLiteral("cheques importados.")))
                std::fprintf(stderr, "box: %s\n", qPrintable(text));
            return true;
        });
        window.setWorkingFolder(work.path());
        window.FormCreate();
        window.show();
        QApplication::setActiveWindow(&window);
        (void)QTest::qWaitForWindowActive(&window, 2000);

        // Cheques over 400 days from the base date, values of cents and thousands.
        QVector<BorderoLine> lines;
        for (int i = 0; i < kLines; ++i)
            lines.append({DayNumber(kToday) + 1 + i % 400, 100 + i * 1.37, 0, 0, 0});
        csv = work.file(QStringLiteral("cheques.csv"));
        QFile file(csv);
        file.open(QIODevice::WriteOnly);
        file.write(BorderoCsv(lines));
        file.close();
        const QString path = csv;
        TCHEQ::setFileDialogsForTesting({{}, [path](QWidget *, const QString &) { return path; }});
    }

    // A new calculation, rate 3,5 saved, no lines.
    void restart()
    {
        window.BitBtn1Click();
        window.TAXA->setMaskedText(QStringLiteral("  3.50"));
        window.BT1Click();
        QCoreApplication::processEvents();
    }

    qint64 import()
    {
        restart();
        QElapsedTimer timer;
        timer.start();
        window.ImportarClick();
        QCoreApplication::processEvents();
        const qint64 elapsed = timer.nsecsElapsed();
        check();
        return elapsed;
    }

    qint64 post()
    {
        restart();
        const ChequeFile file = ReadChequeCsvFile(csv); // what to post, read beforehand
        QElapsedTimer timer;
        timer.start();
        Table &lines = window.Table2;
        Field &value = lines.fieldByName(QStringLiteral("VALOR"));
        Field &date = lines.fieldByName(QStringLiteral("DATA"));
        for (const ChequeEntry &cheque : file.cheques) {
            lines.append();
            value.setAsFloat(cheque.value);
            date.setAsDate(cheque.date);
            lines.post();
        }
        QCoreApplication::processEvents();
        const qint64 elapsed = timer.nsecsElapsed();
        check();
        return elapsed;
    }

    void check() const
    {
        if (window.Table2.recordCount() != kLines)
            std::fprintf(stderr, "%d lines stored, %d expected\n", window.Table2.recordCount(),
                         kLines);
    }
};

void compareImport(Bench &bench, int pairs)
{
    InTurns times;
    bench.import(); // the first run warms the caches of both
    for (int i = 0; i < pairs; ++i) {
        const double a = double(bench.import());
        times.add(a, double(bench.post()));
    }
    std::printf("import of %d lines: %.1f ms; posting them: %.1f ms (medians of %d runs)\n", kLines,
                Median(times.ours) / 1e6, Median(times.peer) / 1e6, pairs);
    std::printf("RATIO import_vs_post_10000 = %.3f\n", times.ratio());
}

QString soffice()
{
    for (const char *name : {"soffice", "libreoffice"}) {
        const QString path = QStandardPaths::findExecutable(QLatin1String(name));
        if (!path.isEmpty())
            return path;
    }
    return {};
}

// LibreOffice converting the CSV (';' between fields, '"' around texts, UTF-8) to XLSX; the
// wall time in nanoseconds, or -1 when it failed.
qint64 runSoffice(const QString &program, const QString &profile, const QString &csv,
                  const QString &outDir)
{
    QProcess process;
    QElapsedTimer timer;
    timer.start();
    process.start(
        program,
        {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(profile).toString(),
         QStringLiteral("--headless"), QStringLiteral("--infilter=CSV:59,34,76,1"),
         QStringLiteral("--convert-to"), QStringLiteral("xlsx"), QStringLiteral("--outdir"), outDir,
         csv});
    if (!process.waitForFinished(600000) || process.exitCode() != 0)
        return -1;
    const qint64 elapsed = timer.nsecsElapsed();
    if (!QFile::exists(QDir(outDir).filePath(QStringLiteral("cheques.xlsx"))))
        return -1;
    return elapsed;
}

void compareXlsx(Bench &bench, int pairs)
{
    const QString program = soffice();
    if (program.isEmpty()) {
        std::fprintf(stderr, "soffice not installed (bench/run installs libreoffice-calc-nogui)\n");
        return;
    }
    bench.import();
    TempFolder profile, out;
    // The first start of a fresh profile sets it up; that is not the conversion.
    if (runSoffice(program, profile.path(), bench.csv, out.path()) < 0) {
        std::fprintf(stderr, "soffice failed\n");
        return;
    }
    const QString xlsx = bench.work.file(QStringLiteral("bordero.xlsx"));
    InTurns times;
    for (int i = 0; i < pairs; ++i) {
        QElapsedTimer timer;
        timer.start();
        bench.window.ExportBordero(xlsx, ExportFormat::Xlsx);
        const double a = double(timer.nsecsElapsed());
        const double b = double(runSoffice(program, profile.path(), bench.csv, out.path()));
        if (b < 0) {
            std::fprintf(stderr, "soffice failed\n");
            return;
        }
        times.add(a, b);
    }
    std::printf("XLSX of %d lines: ours %.1f ms (%lld bytes), LibreOffice from the CSV %.1f ms "
                "(medians of %d runs)\n",
                kLines, Median(times.ours) / 1e6, QFile(xlsx).size(), Median(times.peer) / 1e6,
                pairs);
    std::printf("RATIO xlsx_vs_libreoffice = %.3f\n", times.ratio());
}

} // namespace

int main(int argc, char **argv)
{
    Application app(argc, argv);
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    setTodayForTesting(kToday);
    Bench bench;
    compareImport(bench, 7);
    compareXlsx(bench, 5);
    TCHEQ::setFileDialogsForTesting({});
    bench.window.close();
    return 0;
}
