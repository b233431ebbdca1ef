// SPDX-License-Identifier: MIT
#include "cli/clirun.h"
#include "core/dates.h"
#include "support/tempfolder.h"

#include <QDate>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

// cheques-calc run from outside: the figures of the interest engine in both modes, the date
// shifts, the output files, the summary, and every way a call can fail.
class TestCliCalc : public QObject
{
    Q_OBJECT

private:
    // Two-digit day and month and a four-digit year, the form the program writes in its output, so
    // expected rows can be built from QDate values.
    static QString dateText(const QDate &date)
    {
        return date.toString(QStringLiteral("dd/MM/yyyy"));
    }

    // The common arguments: base date and rate, and the mode.
    static QStringList header(const QDate &base, const QString &rate, bool compound)
    {
        QStringList arguments{QStringLiteral("--base"), dateText(base), QStringLiteral("--taxa"),
                              rate};
        if (compound)
            arguments << QStringLiteral("--compostos");
        return arguments;
    }

    // -layout keeps each table row on one line so the regular expressions below can match across
    // columns; "-" sends the text to standard output.
    static QString pdfText(const QString &pdf)
    {
        QProcess process;
        process.start(QStringLiteral("pdftotext"),
                      {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        process.waitForFinished(60000);
        return QString::fromUtf8(process.readAllStandardOutput());
    }

private slots:
    // CHEQUES_CALC is the path of the built program; the message shows it when it is not there.
    void initTestCase() { QVERIFY2(QFile::exists(QStringLiteral(CHEQUES_CALC)), CHEQUES_CALC); }

    // The worked examples of the interest engine: a cheque dated on a Wednesday, the base date
    // `days` before it.
    void workedExamples_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<int>("days");
        QTest::addColumn<bool>("compound");
        QTest::addColumn<QString>("interest");
        QTest::addColumn<QString>("net");
        // The expected figures fit whole months compounded and the remaining days at the simple
        // rate: 45 days is 1 month and 15 days, 600 × (1.03 × 1.015 − 1) = 27.27, against 600 ×
        // 0.03 × 1.5 = 27.00 simple.
        QTest::newRow("45 days simple") << "600,00"
                                        << "3" << 45 << false << "27,00"
                                        << "573,00";
        QTest::newRow("45 days compound") << "600,00"
                                          << "3" << 45 << true << "27,27"
                                          << "572,73";
        QTest::newRow("30 days simple") << "600,00"
                                        << "3" << 30 << false << "18,00"
                                        << "582,00";
        // At exactly one month both modes agree: 600 × 0.03 = 18.00.
        QTest::newRow("30 days compound") << "600,00"
                                          << "3" << 30 << true << "18,00"
                                          << "582,00";
        QTest::newRow("31 days simple") << "600,00"
                                        << "3" << 31 << false << "18,60"
                                        << "581,40";
        // One day past a month: 600 × (1.03 × 1.001 − 1) = 18.618, rounded to 18.62.
        QTest::newRow("31 days compound") << "600,00"
                                          << "3" << 31 << true << "18,62"
                                          << "581,38";
        QTest::newRow("60 days simple") << "600,00"
                                        << "3" << 60 << false << "36,00"
                                        << "564,00";
        // Two whole months: 1.03² = 1.0609, so 36.54.
        QTest::newRow("60 days compound") << "600,00"
                                          << "3" << 60 << true << "36,54"
                                          << "563,46";
        // Two months and a half: 1.0609 × 1.015 = 1.0768135, so 600 × 0.0768135 = 46.09.
        QTest::newRow("75 days compound") << "600,00"
                                          << "3" << 75 << true << "46,09"
                                          << "553,91";
        // A base date after the cheque gives negative interest, so the net is above the value.
        QTest::newRow("-45 days simple") << "600,00"
                                         << "3" << -45 << false << "-27,00"
                                         << "627,00";
        QTest::newRow("-45 days compound") << "600,00"
                                           << "3" << -45 << true << "-27,27"
                                           << "627,27";
        QTest::newRow("0 days simple") << "600,00"
                                       << "3" << 0 << false << "0,00"
                                       << "600,00";
        QTest::newRow("0 days compound") << "600,00"
                                         << "3" << 0 << true << "0,00"
                                         << "600,00";
        QTest::newRow("90 days simple, rate with a comma") << "800,00"
                                                           << "2,5" << 90 << false << "60,00"
                                                           << "740,00";
        // 2.5 % over three months: 1.025³ = 1.076890625, so 800 × 0.0769 = 61.51; the rate is read
        // with a point or a comma.
        QTest::newRow("90 days compound, rate with a point") << "800,00"
                                                             << "2.5" << 90 << true << "61,51"
                                                             << "738,49";
        // 1234.56 × 0.03 × 1.5 = 55.5552, shown 55,56, and 1234.56 − 55.56 = 1179.00; the output
        // carries no grouping point.
        QTest::newRow("value with a point and grouping") << "1.234,56"
                                                         << "3" << 45 << false << "55,56"
                                                         << "1179,00";
    }

    void workedExamples()
    {
        QFETCH(QString, value);
        QFETCH(QString, rate);
        QFETCH(int, days);
        QFETCH(bool, compound);
        QFETCH(QString, interest);
        QFETCH(QString, net);
        // A Wednesday, so no weekend shift changes the count.
        const QDate cheque(2024, 5, 15); // a Wednesday
        // The base date lies `days` before the cheque; "-" reads the single line from standard
        // input.
        const CalcRun run = RunCalc(header(cheque.addDays(-days), rate, compound) << "-",
                                    (value + ";" + dateText(cheque) + "\n").toUtf8());
        QCOMPARE(run.exitCode, 0);
        QCOMPARE(run.errText(), QString());
        // The value is written back without its grouping points: "1.234,56" becomes "1234,56".
        const QString valueShown = QString(value).remove(QLatin1Char('.'));
        QCOMPARE(run.out, ExportCsv({QStringLiteral("%1;15/05/2024;%2;%3;%4")
                                         .arg(valueShown)
                                         .arg(days)
                                         .arg(interest, net)
                                         .toUtf8()}));
    }

    // The date a cheque is stored with and the day it is counted to.
    void dateShifts_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<QByteArray>("localHolidays"); // none when empty
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("stored");
        QTest::addColumn<int>("days"); // from the base date 01/12/2023
        const QStringList none, holidays{QStringLiteral("--feriados")};
        // From 01/12/2023, 06/05/2024 is 31 + 31 + 29 + 31 + 30 + 5 = 157 days on; the Saturday is
        // stored as the Monday.
        QTest::newRow("Saturday to Monday") << none << QByteArray() << "04/05/2024"
                                            << "06/05/2024" << 157;
        QTest::newRow("Sunday to Monday") << none << QByteArray() << "05/05/2024"
                                          << "06/05/2024" << 157;
        QTest::newRow("Friday stays") << none << QByteArray() << "03/05/2024"
                                      << "03/05/2024" << 154;
        // Without --feriados only weekends move a date: 2024 is a leap year, so 25/12/2024 is 366
        // + 24 = 390 days on.
        QTest::newRow("Christmas without holidays stays") << none << QByteArray() << "25/12/2024"
                                                          << "25/12/2024" << 390;
        QTest::newRow("Christmas") << holidays << QByteArray() << "25/12/2024"
                                   << "26/12/2024" << 391;
        // Good Friday, the weekend and Tiradentes on the Monday move the date four days to Tuesday
        // 22/04/2025: 366 + 121 + 21 = 508.
        QTest::newRow("Good Friday, weekend, Tiradentes")
            << holidays << QByteArray() << "18/04/2025"
            << "22/04/2025" << 508;
        QTest::newRow("Carnaval") << holidays << QByteArray() << "04/03/2025"
                                  << "05/03/2025" << 460;
        QTest::newRow("20 November before the holiday existed")
            << holidays << QByteArray() << "20/11/2023"
            << "20/11/2023" << -11;
        // The local file's comments after "#" and its comment line are skipped; "19/03" holds in
        // every year, so 19/03/2024 moves to 20/03, 91 + 19 = 110 days on.
        QTest::newRow("local holiday every year")
            << holidays << QByteArray("# a cidade\n19/03 # São José\n") << "19/03/2024"
            << "20/03/2024" << 110;
        // A float keeps the stored date but counts to a later business day: one day after Thursday
        // 17/04/2025 skips Good Friday, the weekend and Tiradentes, reaching 22/04, the same 508
        // days as the row above.
        QTest::newRow("float 1 with holidays")
            << (holidays + QStringList{QStringLiteral("--compensacao"), QStringLiteral("1")})
            << QByteArray() << "17/04/2025"
            << "17/04/2025" << 508;
        // Without holidays the next business day after 17/04/2025 is Friday 18/04, 504 days on.
        QTest::newRow("float 1 without holidays skips the weekend only")
            << QStringList{QStringLiteral("--compensacao=1")} << QByteArray() << "17/04/2025"
            << "17/04/2025" << 504;
        // The Saturday is stored as Monday 06/05 and two business days more reach Wednesday 08/05:
        // 157 + 2 = 159.
        QTest::newRow("float 2 from a Saturday")
            << QStringList{QStringLiteral("--compensacao"), QStringLiteral("2")} << QByteArray()
            << "04/05/2024"
            << "06/05/2024" << 159;
    }

    void dateShifts()
    {
        QFETCH(QStringList, options);
        QFETCH(QByteArray, localHolidays);
        QFETCH(QString, date);
        QFETCH(QString, stored);
        QFETCH(int, days);
        TempFolder folder;
        // Simple mode at 3 % so the interest cell follows from the day count alone.
        QStringList arguments = header(QDate(2023, 12, 1), QStringLiteral("3"), false) + options;
        if (!localHolidays.isEmpty()) {
            const QString file = folder.file(QStringLiteral("feriados.txt"));
            QVERIFY(WriteTextFile(file, localHolidays));
            arguments << QStringLiteral("--feriados-locais") << file;
        }
        const CalcRun run = RunCalc(arguments << "-", ("100,00;" + date + "\n").toUtf8());
        QCOMPARE(run.exitCode, 0);
        // A header, one row and the empty part after the last line break make three; trimmed()
        // then drops each row's carriage return.
        const QList<QByteArray> rows = run.out.split('\n');
        QCOMPARE(rows.size(), 3);
        const QList<QByteArray> cells = rows[1].trimmed().split(';');
        QCOMPARE(QString::fromUtf8(cells[1]), stored);
        QCOMPARE(cells[2].toInt(), days);
        // Simple interest at 3 % a month: 0.1 % a day.
        QCOMPARE(QString::fromUtf8(cells[3]),
                 QString::number(days / 10.0, 'f', 2).replace('.', ','));
    }

    // "--option=value", options after the inputs, a two-digit year, and "--" before an input
    // whose name starts with a dash: the same borderô each time.
    void optionForms()
    {
        // The input's name starts with a dash, so it can only be passed after "--" or with a path
        // in front.
        TempFolder folder;
        QVERIFY(WriteTextFile(folder.file(QStringLiteral("-lista.csv")), "600,00;19/04/2024\n"));
        // 05/03/2024 to 19/04/2024 is 31 + 14 = 45 days, compounded at 3 %.
        const QByteArray expected = ExportCsv({"600,00;19/04/2024;45;27,27;572,73"});
        const QList<QStringList> forms{
            {"--base=05/03/2024", "--taxa=3", "--compostos", "--", "-lista.csv"},
            {"--", "-lista.csv"},
            {"--compostos", "--base", "5/3/24", "--taxa", "3,00", "./-lista.csv"},
        };
        for (const QStringList &form : forms) {
            QStringList arguments = form;
            // The two-item form is only the input part; the options it needs are put in front,
            // with the rate written "3.0".
            if (form.size() == 2)
                arguments =
                    QStringList{"--base", "05/03/2024", "--taxa", "3.0", "--compostos"} + form;
            // Run in the folder so the relative names reach the input.
            const CalcRun run = RunCalc(arguments, {}, folder.path());
            QVERIFY2(run.exitCode == 0, qPrintable(run.errText()));
            QCOMPARE(run.out, expected);
        }
    }

    // The same borderô through every output: stdout, -o .csv, .xlsx and .pdf, in both modes.
    void outputFiles_data()
    {
        QTest::addColumn<bool>("compound");
        QTest::addColumn<QString>("interest");
        QTest::addColumn<QString>("letter");
        QTest::newRow("simple") << false << "27,00"
                                << "S";
        QTest::newRow("compound") << true << "27,27"
                                  << "C";
    }

    void outputFiles()
    {
        QFETCH(bool, compound);
        QFETCH(QString, interest);
        QFETCH(QString, letter);
        TempFolder folder;
        const QString input = folder.file(QStringLiteral("cheques.csv"));
        // The input's first line is a header row and must not become a cheque.
        QVERIFY(WriteTextFile(input, "Valor;Data\n600,00;19/04/2024\n"));
        const QStringList common = header(QDate(2024, 3, 5), QStringLiteral("3"), compound)
                                   << QStringLiteral("--lembrete") << QStringLiteral("CLIENTE X");

        const CalcRun toStdout = RunCalc(QStringList(common) << input);
        QCOMPARE(toStdout.exitCode, 0);
        // 45 days at 3 %: 27,00 simple and 27,27 compound, as in the worked examples.
        const QByteArray row =
            "600,00;19/04/2024;45;" + interest.toUtf8() + ";" + (compound ? "572,73" : "573,00");
        QCOMPARE(toStdout.out, ExportCsv({row}));

        const QString csv = folder.file(QStringLiteral("saida.csv"));
        // A .csv output holds exactly what standard output held.
        QCOMPARE(RunCalc(QStringList(common) << "-o" << csv << input).exitCode, 0);
        QCOMPARE(ReadTextFile(csv), toStdout.out);

        const QString xlsx = folder.file(QStringLiteral("saida.xlsx"));
        const CalcRun toXlsx = RunCalc(QStringList(common) << "-o" << xlsx << input);
        QCOMPARE(toXlsx.exitCode, 0);
        // With -o nothing is written to standard output.
        QCOMPARE(toXlsx.out, QByteArray());
        // An .xlsx file is a ZIP archive, which starts with "PK".
        QVERIFY(ReadTextFile(xlsx).startsWith("PK"));

        // The report, drawn with no display at all.
        const QString pdf = folder.file(QStringLiteral("saida.pdf"));
        const CalcRun toPdf = RunCalc(QStringList(common) << "-o" << pdf << input);
        QCOMPARE(toPdf.errText(), QString());
        QCOMPARE(toPdf.exitCode, 0);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(QStringLiteral("SIMULAÇÃO DE VENDA")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("CLIENTE X")));
        QVERIFY(text.contains(QStringLiteral("05/03/2024")));
        // The mode's letter stands alone as a word somewhere in the report.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("\\b%1\\b").arg(letter))));
        // The text tool may show either decimal mark, so each comma of the expected interest
        // becomes "[.,]".
        QVERIFY2(
            text.contains(QRegularExpression(
                QStringLiteral("600[.,]00\\s+19/04/2024\\s+45\\s+%1")
                    .arg(QString(interest).replace(QLatin1Char(','), QStringLiteral("[.,]"))))),
            qPrintable(text));

        // Nothing else was left in the folder: no temporary files.
        QCOMPARE(FilesIn(folder.path()),
                 (QStringList{"cheques.csv", "saida.csv", "saida.pdf", "saida.xlsx"}));
    }

    // --resumo: the Resumo's figures, one "chave: valor" a line.
    void summary()
    {
        // 600,00 for 45 days gives 27,00 and 800,00 for 90 days gives 72,00.
        const CalcRun run =
            RunCalc(header(QDate(2024, 3, 5), QStringLiteral("3"), false) << "--resumo"
                                                                          << "-",
                    "600,00;19/04/2024\n800,00;03/06/2024\n");
        QCOMPARE(run.exitCode, 0);
        const QStringList lines = run.outText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        // The value-weighted term is (600 × 45 + 800 × 90) / 1400 = 70.71 days, and the period
        // rate is interest over net, 99 / 1301 = 7.61 %.
        const QStringList expected{"cheques: 2",
                                   "valor: 1.400,00",
                                   "juros: 99,00",
                                   "vlr_apurado: 1.301,00",
                                   "prazo_medio: 70,71 dias",
                                   "taxa_periodo: 7,61 %",
                                   "taxa_efetiva_mensal: 3,1720 %"};
        for (const QString &line : expected)
            QVERIFY2(lines.contains(line), qPrintable(line + " in:\n" + run.outText()));
        QVERIFY(lines.contains(QStringLiteral("convencao: juros simples")));
    }

    // The summaries of several inputs, each under its name; --resumo with -o writes the file too.
    void summaryOfSeveralInputs()
    {
        TempFolder folder;
        const QString a = folder.file(QStringLiteral("a.csv")),
                      b = folder.file(QStringLiteral("b.csv"));
        QVERIFY(WriteTextFile(a, "600,00;19/04/2024\n"));
        QVERIFY(WriteTextFile(b, "800,00;03/06/2024\n"));
        // The trailing slash makes the output a folder; each input's file is written there under
        // its own name.
        const QString out = folder.file(QStringLiteral("saida/"));
        const CalcRun run =
            RunCalc(header(QDate(2024, 3, 5), QStringLiteral("3"), false) << "--resumo"
                                                                          << "-o" << out << a << b);
        QCOMPARE(run.exitCode, 0);
        const QString text = run.outText();
        // Each summary starts with an "arquivo:" line, and summaries are separated by a blank
        // line.
        QVERIFY2(text.startsWith(QStringLiteral("arquivo: %1\ncheques: 1\nvalor: 600,00\n").arg(a)),
                 qPrintable(text));
        QVERIFY(
            text.contains(QStringLiteral("\n\narquivo: %1\ncheques: 1\nvalor: 800,00\n").arg(b)));
        QCOMPARE(FilesIn(out), (QStringList{"a.csv", "b.csv"}));
    }

    // Every way a call can go wrong: the exit code, what it says, and that no file appears.
    void errors_data()
    {
        // Placeholders like "IN" or "OUT/" are replaced by real paths in errors(), so the rows
        // stay free of the temporary folder's name.
        QTest::addColumn<QStringList>(
            "arguments"); // "IN" is a good input, "BAD" one with bad lines
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QStringList>("messages");
        const QStringList base{"--base", "05/03/2024", "--taxa", "3"};
        const QString usage = QStringLiteral("Uso: cheques-calc");
        // Mistakes in the call end with 2 and the usage line; problems with the data end with 1.
        QTest::newRow("unknown option") << (base + QStringList{"--xyz", "IN"}) << 2
                                        << QStringList{"opção desconhecida: --xyz", usage};
        QTest::newRow("no base date")
            << QStringList{"--taxa", "3", "IN"} << 2 << QStringList{"falta --base", usage};
        QTest::newRow("no rate") << QStringList{"--base", "05/03/2024", "IN"} << 2
                                 << QStringList{"falta --taxa", usage};
        QTest::newRow("no input") << base << 2 << QStringList{"falta ENTRADA.csv", usage};
        // 31/02 does not exist, so the base date is refused even though its form is right.
        QTest::newRow("bad base date")
            << QStringList{"--base", "31/02/2024", "--taxa", "3", "IN"} << 2
            << QStringList{"--base: '31/02/2024' não é uma data válida", usage};
        QTest::newRow("base date without a value")
            << QStringList{"IN", "--base"} << 2 << QStringList{"--base: falta o valor", usage};
        QTest::newRow("bad rate") << QStringList{"--base", "05/03/2024", "--taxa", "3,5,1", "IN"}
                                  << 2 << QStringList{"--taxa: '3,5,1' não é uma taxa", usage};
        QTest::newRow("negative rate") << QStringList{"--base", "05/03/2024", "--taxa", "-1", "IN"}
                                       << 2 << QStringList{"--taxa: '-1' fora do intervalo", usage};
        // The accepted range reaches at least 999,99, which the "cheque too large" row uses.
        QTest::newRow("rate too high")
            << QStringList{"--base", "05/03/2024", "--taxa", "1000", "IN"} << 2
            << QStringList{"--taxa: '1000' fora do intervalo", usage};
        QTest::newRow("float out of range") << (base + QStringList{"--compensacao", "10", "IN"})
                                            << 2 << QStringList{"--compensacao: '10'", usage};
        QTest::newRow("flag with a value") << (base + QStringList{"--compostos=1", "IN"}) << 2
                                           << QStringList{"--compostos não leva valor", usage};
        QTest::newRow("unknown format")
            << (base + QStringList{"--formato", "doc", "-o", "OUT/", "IN"}) << 2
            << QStringList{"--formato: 'doc'", usage};
        QTest::newRow("unknown extension") << (base + QStringList{"-o", "OUT/saida.txt", "IN"}) << 2
                                           << QStringList{".csv, .xlsx ou .pdf", usage};
        QTest::newRow("extension against format")
            << (base + QStringList{"-o", "OUT/saida.pdf", "--formato", "xlsx", "IN"}) << 2
            << QStringList{"não combina com --formato xlsx", usage};
        QTest::newRow("xlsx on standard output") << (base + QStringList{"--formato", "xlsx", "IN"})
                                                 << 2 << QStringList{"--formato xlsx", usage};
        QTest::newRow("several inputs to standard output")
            << (base + QStringList{"IN", "IN2"}) << 2 << QStringList{"várias entradas", usage};
        QTest::newRow("several inputs to one file")
            << (base + QStringList{"-o", "OUT/saida.csv", "IN", "IN2"}) << 2
            << QStringList{"várias entradas pedem uma pasta", usage};
        QTest::newRow("output is an input") << (base + QStringList{"-o", "IN", "IN"}) << 2
                                            << QStringList{"é também uma entrada", usage};
        QTest::newRow("two inputs, one output name")
            << (base + QStringList{"-o", "OUT/", "IN", "OTHER/cheques.csv"}) << 2
            << QStringList{"o mesmo arquivo de saída", usage};
        QTest::newRow("standard input twice") << (base + QStringList{"-", "-"}) << 2
                                              << QStringList{"só pode ser lida uma vez", usage};
        QTest::newRow("standard input into a folder")
            << (base + QStringList{"-o", "OUT/", "-"}) << 2
            << QStringList{"entrada padrão (-)", usage};
        QTest::newRow("local holidays without holidays")
            << (base + QStringList{"--feriados-locais", "HOLIDAYS", "IN"}) << 2
            << QStringList{"--feriados-locais só vale com --feriados", usage};
        QTest::newRow("local holidays missing")
            << (base + QStringList{"--feriados", "--feriados-locais", "MISSING", "IN"}) << 2
            << QStringList{"--feriados-locais: o arquivo", "não existe", usage};
        QTest::newRow("local holidays with a bad line")
            << (base + QStringList{"--feriados", "--feriados-locais", "BADHOLIDAYS", "IN"}) << 2
            << QStringList{"linha 2: '31/02'", usage};
        // Forty characters fit; the forty-first is refused.
        QTest::newRow("reminder too long")
            << (base + QStringList{"--lembrete", QString(41, QLatin1Char('x')), "IN"}) << 2
            << QStringList{"--lembrete: o texto tem 41 caracteres; cabem 40", usage};
        QTest::newRow("bad lines")
            << (base + QStringList{"-o", "OUT/saida.csv", "BAD"}) << 1
            << QStringList{"ruim.csv:3: \"abc;10/03/2024\"", "ruim.csv:5: \"100,00;32/03/2024\"",
                           "ruim.csv: 2 linhas inválidas; nada foi gravado"};
        QTest::newRow("bad lines to standard output")
            << (base + QStringList{"BAD"}) << 1 << QStringList{"ruim.csv:3:"};
        // The first cheque is fine, but one cheque that cannot be worked out also leaves nothing
        // written.
        QTest::newRow("cheque too large to figure")
            << QStringList{"--base",      "05/03/2024", "--taxa",        "999,99",
                           "--compostos", "-o",         "OUT/saida.csv", "HUGE"}
            << 1
            << QStringList{"enorme.csv:2: o cheque de 600,00 com data 31/12/9999 dá juros grandes "
                           "demais",
                           "enorme.csv: um cheque sem cálculo; nada foi gravado"};
        // A day count this far from the base date is refused even at an ordinary rate.
        QTest::newRow("day count too long for DIAS")
            << QStringList{"--base", "31/12/9999", "--taxa", "3", "-o", "OUT/saida.csv", "FAR"} << 1
            << QStringList{"longe.csv:1: o cheque de 600,00 com data 01/01/0100 fica a -3615899 "
                           "dias da data base"};
        QTest::newRow("missing input") << (base + QStringList{"-o", "OUT/saida.csv", "MISSING"})
                                       << 1 << QStringList{"nao-existe.csv"};
        // "IN/saida.csv" puts the output under a file, so the folder cannot be made.
        QTest::newRow("output folder is a file")
            << (base + QStringList{"-o", "IN/saida.csv", "IN"}) << 1
            << QStringList{"Não foi possível gravar o arquivo"};
    }

    void errors()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, exitCode);
        QFETCH(QStringList, messages);
        TempFolder folder;
        const QDir dir(folder.path());
        QVERIFY(dir.mkpath(QStringLiteral("in")) && dir.mkpath(QStringLiteral("other")));
        // The inputs sit in their own folder so that the check after the run can tell whether
        // anything was written beside them.
        const QString in = folder.file(QStringLiteral("in/cheques.csv"));
        const QString in2 = folder.file(QStringLiteral("in/outros.csv"));
        const QString other = folder.file(QStringLiteral("other/cheques.csv"));
        const QString bad = folder.file(QStringLiteral("in/ruim.csv"));
        const QString holidays = folder.file(QStringLiteral("in/feriados.txt"));
        const QString badHolidays = folder.file(QStringLiteral("in/feriados-ruins.txt"));
        QVERIFY(WriteTextFile(in, "600,00;19/04/2024\n"));
        QVERIFY(WriteTextFile(in2, "800,00;03/06/2024\n"));
        QVERIFY(WriteTextFile(other, "100,00;03/06/2024\n"));
        QVERIFY(WriteTextFile(bad, "Valor;Data\n600,00;19/04/2024\nabc;10/03/2024\n\n"
                                   "100,00;32/03/2024\n"));
        QVERIFY(WriteTextFile(holidays, "29/03\n"));
        const QString huge = folder.file(QStringLiteral("in/enorme.csv"));
        const QString far = folder.file(QStringLiteral("in/longe.csv"));
        QVERIFY(WriteTextFile(huge, "600;19/04/2024\n600;31/12/9999\n"));
        QVERIFY(WriteTextFile(far, "600;01/01/0100\n"));
        QVERIFY(WriteTextFile(badHolidays, "29/03\n31/02\n"));
        // The output folder already holds saida.csv with known text; every failing row must leave
        // that file as it was.
        const QString out = folder.file(QStringLiteral("out"));
        QVERIFY(dir.mkpath(QStringLiteral("out")));
        // A file that a failed call must leave as it was.
        QVERIFY(WriteTextFile(folder.file(QStringLiteral("out/saida.csv")), "antigo"));
        const QHash<QString, QString> names{
            {"IN", in},
            {"IN2", in2},
            {"OTHER/cheques.csv", other},
            {"BAD", bad},
            {"HOLIDAYS", holidays},
            {"BADHOLIDAYS", badHolidays},
            {"HUGE", huge},
            {"FAR", far},
            {"MISSING", folder.file(QStringLiteral("in/nao-existe.csv"))},
            {"OUT/", out + "/"},
            {"OUT/saida.txt", out + "/saida.txt"},
            {"OUT/saida.pdf", out + "/saida.pdf"},
            {"OUT/saida.csv", out + "/saida.csv"},
            {"IN/saida.csv", in + "/saida.csv"}};
        // Arguments that are no placeholder are passed as they are.
        for (QString &argument : arguments)
            argument = names.value(argument, argument);
        const QStringList inputsBefore = FilesIn(folder.file(QStringLiteral("in")));

        const CalcRun run = RunCalc(arguments);
        QVERIFY(!run.crashed);
        QCOMPARE(run.exitCode, exitCode);
        // Failures write nothing on standard output, even when the output would go there.
        QCOMPARE(run.out, QByteArray());
        for (const QString &message : messages)
            QVERIFY2(run.errText().contains(message), qPrintable(run.errText()));
        QVERIFY2(run.errText().startsWith(QStringLiteral("cheques-calc: ")),
                 qPrintable(run.errText()));
        // No output file, and the old one untouched.
        QCOMPARE(FilesIn(out), QStringList{QStringLiteral("saida.csv")});
        // Rows such as "output is an input" would otherwise overwrite a file; this and the listing
        // of the input folder show that nothing changed.
        QCOMPARE(ReadTextFile(out + "/saida.csv"), QByteArray("antigo"));
        QCOMPARE(FilesIn(folder.file(QStringLiteral("in"))), inputsBefore);
    }

    // One bad input in a batch: the others are written, the bad one is not, the call ends with 1.
    void badInputInABatch()
    {
        TempFolder folder;
        const QString good = folder.file(QStringLiteral("bom.csv"));
        const QString bad = folder.file(QStringLiteral("ruim.csv"));
        QVERIFY(WriteTextFile(good, "600,00;19/04/2024\n"));
        QVERIFY(WriteTextFile(bad, "600,00;19/04/2024\n600,00\n"));
        const QString out = folder.file(QStringLiteral("saida/"));
        // The output folder is kept across the three runs, so each run adds the good input's file
        // in its own format.
        for (const char *format : {"csv", "xlsx", "pdf"}) {
            const CalcRun run = RunCalc(header(QDate(2024, 3, 5), QStringLiteral("3"), false)
                                        << "--formato" << format << "-o" << out << bad << good);
            QCOMPARE(run.exitCode, 1);
            QVERIFY2(run.errText().contains(bad + ":2: \"600,00\""), qPrintable(run.errText()));
            QVERIFY(!run.errText().contains(good));
        }
        // Only the good input's files are there: the failing input left none in any format.
        QCOMPARE(FilesIn(out), (QStringList{"bom.csv", "bom.pdf", "bom.xlsx"}));
    }

    // A thousand small borderôs into a folder in one call: one file each, with its own figures.
    void thousandBorderos()
    {
        TempFolder folder;
        const QString in = folder.file(QStringLiteral("entrada"));
        QVERIFY(QDir().mkpath(in));
        QStringList arguments = header(QDate(2024, 3, 5), QStringLiteral("3"), true);
        const QString out = folder.file(QStringLiteral("saida/"));
        arguments << "-o" << out;
        const QDate first(2024, 4, 1);
        for (int i = 0; i < 1000; ++i) {
            // Zero-padded names b0000 to b0999 sort in input order and give each file a known
            // number.
            const QString name =
                QStringLiteral("%1/b%2.csv").arg(in).arg(i, 4, 10, QLatin1Char('0'));
            QByteArray csv = "Valor;Data\n";
            // Input i holds the value 100 + i on three dates 30 days apart starting i % 200 days
            // after 01/04/2024; e.g. i = 499 has 599,00 on the days 99, 129 and 159 after it.
            for (int line = 0; line < 3; ++line)
                csv += QStringLiteral("%1,00;%2\n")
                           .arg(100 + i)
                           .arg(dateText(first.addDays(i % 200 + 30 * line)))
                           .toUtf8();
            QVERIFY(WriteTextFile(name, csv));
            arguments << name;
        }
        // Ten minutes, as a thousand files take far longer than one.
        const CalcRun run = RunCalc(arguments, {}, {}, 600000);
        QCOMPARE(run.errText(), QString());
        QCOMPARE(run.exitCode, 0);
        const QStringList files = FilesIn(out);
        QCOMPARE(files.size(), 1000);
        // Each file holds the figures of its own input: a few checked against single runs.
        for (int i : {0, 1, 499, 998, 999}) {
            const QString name = QStringLiteral("b%1.csv").arg(i, 4, 10, QLatin1Char('0'));
            const CalcRun single =
                RunCalc(header(QDate(2024, 3, 5), QStringLiteral("3"), true) << in + "/" + name);
            QCOMPARE(single.exitCode, 0);
            // With a folder as output, each file's name and content are those of a single run of
            // that input to standard output.
            QCOMPARE(ReadTextFile(out + name), single.out);
        }
        for (const QString &name : files) {
            const QList<QByteArray> rows = ReadTextFile(out + name).split('\n');
            // A header, three rows and the empty part after the last line break.
            QCOMPARE(rows.size(), 5);
            // The value on the first row comes back from the digits in the name, so a file holding
            // another input's figures is caught.
            QVERIFY(rows[1].startsWith(QByteArray::number(100 + name.mid(1, 4).toInt()) + ",00;"));
        }
    }

    // Reports drawn on several threads at once are the reports drawn one by one.
    void reportsOnAllCores()
    {
        TempFolder folder;
        QStringList arguments = header(QDate(2024, 3, 5), QStringLiteral("3"), false);
        const QString out = folder.file(QStringLiteral("saida/"));
        arguments << "--lembrete"
                  << "LOTE"
                  << "--formato"
                  << "pdf"
                  << "-o" << out;
        QStringList inputs;
        // Input i holds i × 10 + 1 cheques, from 1 up to 111, so the reports differ in length.
        for (int i = 0; i < 12; ++i) {
            inputs << folder.file(QStringLiteral("r%1.csv").arg(i, 2, 10, QLatin1Char('0')));
            QByteArray csv;
            for (int line = 0; line <= i * 10; ++line) // up to three pages
                csv += QByteArray::number(100 + i) + ",00;" +
                       dateText(QDate(2024, 4, 1).addDays(line)).toUtf8() + "\n";
            QVERIFY(WriteTextFile(inputs.last(), csv));
        }
        // One call with twelve PDF outputs, which are drawn on several threads at once.
        const CalcRun batch = RunCalc(arguments + inputs);
        QCOMPARE(batch.errText(), QString());
        QCOMPARE(batch.exitCode, 0);
        for (int i = 0; i < inputs.size(); ++i) {
            // The same file is reused for every input, overwritten each time.
            const QString single = folder.file(QStringLiteral("single.pdf"));
            const CalcRun run = RunCalc(header(QDate(2024, 3, 5), QStringLiteral("3"), false)
                                        << "--lembrete"
                                        << "LOTE"
                                        << "-o" << single << inputs[i]);
            QCOMPARE(run.exitCode, 0);
            const QString text = pdfText(out + QFileInfo(inputs[i]).completeBaseName() + ".pdf");
            // The input's own value, 100 + i, must show, so a report drawn from another input
            // fails here.
            QVERIFY(text.contains(QStringLiteral("%1.00").arg(100 + i)));
            // The batch output must read exactly like the same report made alone.
            QCOMPARE(text, pdfText(single));
        }
    }

    // The manual page formats without a warning and tells of every option the help lists.
    void manualPage()
    {
        if (QStandardPaths::findExecutable(QStringLiteral("man")).isEmpty())
            QSKIP("man is not installed");
        const QString page = QStringLiteral(CHEQUES_CALC_MANUAL_PAGE);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // A wide page keeps each option on one line, so no option name is broken across lines.
        environment.insert(QStringLiteral("MANWIDTH"), QStringLiteral("200"));
        QProcess check;
        check.setProcessEnvironment(environment);
        // A warnings pass: troff output is not formatted further and only what it reports on
        // standard error is checked.
        check.start(QStringLiteral("man"),
                    {"--warnings", "-E", "UTF-8", "-l", "-Tutf8", "-Z", page});
        QVERIFY(check.waitForFinished(60000));
        QCOMPARE(QString::fromUtf8(check.readAllStandardError()), QString());
        QProcess render;
        render.setProcessEnvironment(environment);
        // The ordinary rendering, whose text is searched for sections and options.
        render.start(QStringLiteral("man"), {"-E", "UTF-8", "-l", page});
        QVERIFY(render.waitForFinished(60000));
        const QString text = QString::fromUtf8(render.readAllStandardOutput());
        for (const char *section :
             {"NOME", "SINOPSE", "DESCRIÇÃO", "OPÇÕES", "CÓDIGOS DE SAÍDA", "EXEMPLOS"})
            QVERIFY2(
                text.contains(QLatin1Char('\n') + QString::fromUtf8(section) + QLatin1Char('\n')),
                section);
        QVERIFY(!text.contains(QLatin1Char('@'))); // the version was filled in
        const QString help = RunCalc({QStringLiteral("--help")}).outText();
        QRegularExpressionMatchIterator options =
            QRegularExpression(QStringLiteral("(?<![\\w-])--?[a-z][a-z-]*")).globalMatch(help);
        int count = 0;
        for (; options.hasNext(); ++count) {
            const QString option = options.next().captured();
            QVERIFY2(text.contains(option), qPrintable(option));
        }
        // A lower bound, so a regular expression that matched nothing would not pass as "every
        // option found".
        QVERIFY(count >= 12);
    }

    void helpAndVersion()
    {
        const CalcRun help = RunCalc({QStringLiteral("--help")});
        QCOMPARE(help.exitCode, 0);
        QVERIFY(help.outText().startsWith(QStringLiteral("Uso: cheques-calc --base DD/MM/AAAA")));
        for (const char *option :
             {"--compostos", "--feriados", "--compensacao", "--feriados-locais", "--lembrete",
              "--resumo", "-o SAIDA", "--formato", "--version", "Códigos de saída"})
            QVERIFY2(help.outText().contains(QString::fromUtf8(option)), option);
        const CalcRun version = RunCalc({QStringLiteral("--version")});
        QCOMPARE(version.exitCode, 0);
        // The first line names the program and its version as at least two numbers joined by a
        // point.
        QVERIFY(version.outText().contains(
            QRegularExpression(QStringLiteral("^cheques-calc \\(Cheques\\) \\d+\\.\\d+"))));
    }
};

// Runs without a GUI application object, as the program under test also runs with no display.
QTEST_GUILESS_MAIN(TestCliCalc)
#include "tst_clicalc.moc"
