// SPDX-License-Identifier: MIT
// cheques-calc from outside, as a script runs it.
// - A 100,000-line cheque list to the export CSV against an awk one-liner that computes the
//   simple-interest figures of the same lines (the floor of a text pipeline): each run of the
//   program is paired with the awk run that follows it, and the ratio is the median of the
//   pairs' ratios, so the machine's slow and fast stretches cancel within each pair.
// - 1,000 borderôs of 50 lines to XLSX in one call into a folder, on one core and on two
//   (taskset) in turns, with the lines per second of each and the processor time they took.
#include "inturns.h"
#include "support/tempfolder.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace
{

constexpr int kListLines = 100000;
constexpr int kBorderos = 1000;
constexpr int kBorderoLines = 50;
const QDate kBase(2024, 3, 5);

// The simple-interest figures of value;dd/mm/yyyy lines at 3 % a month from 05/03/2024: the
// day number of each date by the civil calendar's arithmetic, the days, the interest and the
// net, written as the export's rows.
const char kAwkProgram[] = "function dn(s,d,y,m){split(s,d,\"/\");y=d[3];m=d[2];if(m<3){y--;m+=12}"
                           "return int(365.25*y)+int(30.6001*(m+1))+d[1]-int(y/100)+int(y/400)}"
                           "BEGIN{FS=\";\";b=dn(\"05/03/2024\")}"
                           "NR>1{n=dn($2)-b;v=$1;sub(\",\",\".\",v);j=v*((n*(3/30))/100);"
                           "printf \"%.2f;%s;%d;%.2f;%.2f\\r\\n\",v,$2,n,j,v-j}";

QByteArray chequeList(int lines, int seed)
{
    QByteArray csv = "Valor;Data\n";
    csv.reserve(lines * 20);
    for (int i = 0; i < lines; ++i) {
        const int k = i + seed;
        csv += QByteArray::number(100 + k % 9000) + ',' +
               QByteArray::number(k % 100).rightJustified(2, '0') + ';' +
               kBase.addDays(1 + k % 400).toString(QStringLiteral("dd/MM/yyyy")).toLatin1() + '\n';
    }
    return csv;
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

// Runs a program with its standard output into a file; the wall time in nanoseconds, or -1.
qint64 timed(const QString &program, const QStringList &arguments, const QString &output)
{
    QProcess process;
    process.setStandardOutputFile(output.isEmpty() ? QProcess::nullDevice() : output);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(1800000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return -1;
    return timer.nsecsElapsed();
}

void compareWithAwk(const QString &calc, const QString &awk, int pairs)
{
    TempFolder folder;
    const QString list = folder.file(QStringLiteral("cheques.csv"));
    const QString ours = folder.file(QStringLiteral("ours.csv"));
    const QString theirs = folder.file(QStringLiteral("awk.csv"));
    writeFile(list, chequeList(kListLines, 0));
    const QStringList calcArguments{QStringLiteral("--base"), QStringLiteral("05/03/2024"),
                                    QStringLiteral("--taxa"), QStringLiteral("3"), list};
    const QStringList awkArguments{QString::fromLatin1(kAwkProgram), list};
    InTurns times;
    for (int i = 0; i < pairs; ++i) {
        const qint64 a = timed(calc, calcArguments, ours), b = timed(awk, awkArguments, theirs);
        if (a < 0 || b < 0) {
            std::fprintf(stderr, "a run failed\n");
            return;
        }
        times.add(double(a), double(b));
    }
    std::printf("%d lines to CSV: cheques-calc %.1f ms, %s %.1f ms (medians of %d runs each)\n",
                kListLines, Median(times.ours) / 1e6, qPrintable(QFileInfo(awk).fileName()),
                Median(times.peer) / 1e6, pairs);
    std::printf("RATIO cli_vs_awk_100000 = %.3f\n", times.ratio());
}

// The processor time of the children waited for so far, in seconds.
double childrenCpuSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// The batch on one core and on two, run in turns so that a pair shares the machine's state;
// the speed-up is the median of the pairs' ratios.
void batchToXlsx(const QString &calc, int pairs)
{
    TempFolder folder;
    QStringList arguments{QStringLiteral("--base"),
                          QStringLiteral("05/03/2024"),
                          QStringLiteral("--taxa"),
                          QStringLiteral("3"),
                          QStringLiteral("--compostos"),
                          QStringLiteral("--formato"),
                          QStringLiteral("xlsx"),
                          QStringLiteral("-o"),
                          folder.file(QStringLiteral("saida/"))};
    for (int i = 0; i < kBorderos; ++i) {
        const QString name = folder.file(QStringLiteral("b%1.csv").arg(i, 4, 10, QLatin1Char('0')));
        writeFile(name, chequeList(kBorderoLines, i * 7));
        arguments << name;
    }
    const QString taskset = QStandardPaths::findExecutable(QStringLiteral("taskset"));
    if (taskset.isEmpty()) {
        std::fprintf(stderr, "taskset is not installed\n");
        return;
    }
    const auto run = [&](const char *cores, std::vector<double> &wall, std::vector<double> &cpu) {
        const double before = childrenCpuSeconds();
        const qint64 t = timed(
            taskset, QStringList{QStringLiteral("-c"), QLatin1String(cores), calc} + arguments, {});
        wall.push_back(double(t) / 1e9);
        cpu.push_back(childrenCpuSeconds() - before);
        return t >= 0;
    };
    std::vector<double> oneWall, oneCpu, twoWall, twoCpu, speedups;
    for (int i = 0; i < pairs; ++i) {
        if (!run("0", oneWall, oneCpu) || !run("0,1", twoWall, twoCpu)) {
            std::fprintf(stderr, "the batch failed\n");
            return;
        }
        speedups.push_back(oneWall.back() / twoWall.back());
    }
    constexpr double lines = double(kBorderos) * kBorderoLines;
    std::printf("%d borderôs of %d lines to XLSX (medians of %d runs in turns):\n", kBorderos,
                kBorderoLines, pairs);
    std::printf("  1 core:  %.2f s, %.0f lines per second, %.2f s of processor time\n",
                Median(oneWall), lines / Median(oneWall), Median(oneCpu));
    std::printf("  2 cores: %.2f s, %.0f lines per second, %.2f s of processor time\n",
                Median(twoWall), lines / Median(twoWall), Median(twoCpu));
    std::printf("LINES_PER_SECOND cli_xlsx_batch_2_cores = %.0f (%.2fx one core)\n",
                lines / Median(twoWall), Median(speedups));
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString awk = QStandardPaths::findExecutable(QStringLiteral("awk"));
    if (awk.isEmpty()) {
        std::fprintf(stderr, "awk is not installed\n");
        return 1;
    }
    compareWithAwk(QStringLiteral(CHEQUES_CALC), awk, 21);
    batchToXlsx(QStringLiteral(CHEQUES_CALC), 5);
    return 0;
}
