// SPDX-License-Identifier: MIT
#include "core/bordero.h"
#include "core/borderocsv.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/errors.h"
#include "core/safewrite.h"
#include "support/filesizelimit.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

// The borderô's CSV both ways: the export's exact bytes, the import's notations and its
// refusals, and writing that never leaves a partial file.
class TestBorderoCsv : public QObject
{
    Q_OBJECT

private:
    static constexpr int kBase = 45726; // 10/03/2025

    // Five borderô lines at a 3 % rate: due after, before and on the base date, plus a tiny value.
    // In the simple rows the interest is value × 3 % × days / 30, so 600 at 45 days gives 27,00
    // and leaves 573,00.
    static QVector<BorderoLine> lines(bool simple)
    {
        BorderoHeader header;
        header.baseDate = kBase;
        header.rate = 3;
        header.simple = simple;
        return {CalculateBorderoLine(kBase + 45, 600, header),
                CalculateBorderoLine(kBase + 90, 800, header),
                CalculateBorderoLine(kBase - 45, 1234.56, header),
                CalculateBorderoLine(kBase + 31, 600, header),
                CalculateBorderoLine(kBase, 0.1, header)};
    }

    // Hidden entries are listed too, so any temporary or partial file left beside the target shows
    // up in the folder checks below.
    static QStringList folderEntries(const QString &folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    // Returns the message of the Error that action throws, or "<no error>" when it throws none, so
    // tests can compare the text directly. Exceptions of other types pass through uncaught.
    static QString errorOf(const std::function<void()> &action)
    {
        try {
            action();
        } catch (const Error &e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    }

private slots:
    // QTest calls init before each test and cleanup after each one, so every test runs with the
    // same today and leaves none set behind.
    void init() { setTodayForTesting(QDate(2026, 5, 4)); }
    void cleanup() { setTodayForTesting(std::nullopt); }

    // Each row is the whole expected file: a UTF-8 byte-order mark, the header, semicolons, comma
    // decimals, dd/mm/yyyy dates and CR LF after every line, the last one included.
    void exportBytes_data()
    {
        QTest::addColumn<bool>("simple");
        QTest::addColumn<QByteArray>("bytes");
        // The third row is due 45 days before the base date. Days and interest come out negative,
        // so the computed value ends above the face value: 1234,56 + 55,56 = 1290,12.
        QTest::newRow("simple") << true
                                << QByteArray("\xEF\xBB\xBF"
                                              "Valor;Data;Dias;Juros;Vlr.Apurado\r\n"
                                              "600,00;24/04/2025;45;27,00;573,00\r\n"
                                              "800,00;08/06/2025;90;72,00;728,00\r\n"
                                              "1234,56;24/01/2025;-45;-55,56;1290,12\r\n"
                                              "600,00;10/04/2025;31;18,60;581,40\r\n"
                                              "0,10;10/03/2025;0;0,00;0,10\r\n");
        QTest::newRow("compound") << false
                                  << QByteArray("\xEF\xBB\xBF"
                                                "Valor;Data;Dias;Juros;Vlr.Apurado\r\n"
                                                "600,00;24/04/2025;45;27,27;572,73\r\n"
                                                "800,00;08/06/2025;90;74,18;725,82\r\n"
                                                "1234,56;24/01/2025;-45;-56,11;1290,67\r\n"
                                                "600,00;10/04/2025;31;18,62;581,38\r\n"
                                                "0,10;10/03/2025;0;0,00;0,10\r\n");
    }

    void exportBytes()
    {
        QFETCH(bool, simple);
        // QTEST compares the export with the "bytes" column of the current row, byte for byte.
        QTEST(BorderoCsv(lines(simple)), "bytes");
    }

    void emptyExportIsTheHeader()
    {
        // With no lines the export still holds the byte-order mark and the header row.
        QCOMPARE(BorderoCsv({}), QByteArray("\xEF\xBB\xBFValor;Data;Dias;Juros;Vlr.Apurado\r\n"));
    }

    void writtenFileHasTheBytes()
    {
        // The written file must equal BorderoCsv's bytes, and the folder must hold only that file,
        // with no helper file left beside it.
        TempFolder folder;
        const QString path = folder.file(QStringLiteral("bordero.csv"));
        WriteBorderoCsv(lines(true), path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), BorderoCsv(lines(true)));
        QCOMPARE(folderEntries(folder.path()), QStringList{QStringLiteral("bordero.csv")});
    }

    // A missing parent folder is reported with both paths and leaves the temporary folder empty. A
    // folder that already has the target's name gets its own ending.
    void failedWriteLeavesNothing()
    {
        TempFolder folder;
        const QString missing = folder.file(QStringLiteral("nao-existe/bordero.csv"));
        QCOMPARE(errorOf([&] { WriteBorderoCsv(lines(true), missing); }),
                 QStringLiteral("Não foi possível gravar o arquivo \"%1\": a pasta \"%2\" não "
                                "existe.")
                     .arg(missing, folder.file(QStringLiteral("nao-existe"))));
        QVERIFY(folderEntries(folder.path()).isEmpty());

        // A directory named pasta.csv stands where the file should be written.
        QDir(folder.path()).mkdir(QStringLiteral("pasta.csv"));
        const QString folderName = folder.file(QStringLiteral("pasta.csv"));
        QVERIFY(errorOf([&] {
                    WriteBorderoCsv(lines(true), folderName);
                }).endsWith(QStringLiteral("já existe uma pasta com esse nome.")));
    }

    // 2000 copies of the five lines make 10000 rows, far past the 4096-byte limit, so the write
    // fails partway. The earlier "old" content must still be there afterwards.
    void fullDiskLeavesTheOldFile()
    {
        TempFolder folder;
        const QString path = folder.file(QStringLiteral("bordero.csv"));
        WriteFileSafely(path, "old");
        QVector<BorderoLine> many;
        for (int i = 0; i < 2000; ++i)
            many += lines(true);
        QString message;
        {
            // The limit lasts only for this block, so reading the file back below is not limited.
            const FullDisk full(4096);
            message = errorOf([&] { WriteBorderoCsv(many, path); });
        }
        QVERIFY2(message.startsWith(
                     QStringLiteral("Não foi possível gravar o arquivo \"%1\": ").arg(path)),
                 qPrintable(message));
        // The limit stands for a full disk; the system calls it a file too large.
        QVERIFY2(message.contains(QStringLiteral(": o arquivo passa do tamanho permitido (")),
                 qPrintable(message));
        // Only the old file remains: neither a partial copy nor any other file sits beside it.
        QCOMPARE(folderEntries(folder.path()), QStringList{QStringLiteral("bordero.csv")});
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("old"));
    }

    void unwritableFolder()
    {
        // The superuser ignores folder permissions, so the refusal can't happen and the test is
        // skipped.
        if (geteuid() == 0)
            QSKIP("the superuser writes into any folder");
        TempFolder folder;
        // Leaves the owner only read and enter rights, so nothing can be created in the folder.
        QFile::setPermissions(folder.path(), QFile::ReadOwner | QFile::ExeOwner);
        const QString path = folder.file(QStringLiteral("bordero.csv"));
        QVERIFY(errorOf([&] {
                    WriteBorderoCsv(lines(true), path);
                }).contains(QStringLiteral("não há permissão para gravar na pasta")));
        // Write permission comes back so that TempFolder can remove the folder; it must still be
        // empty after the refused write.
        QFile::setPermissions(folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(folderEntries(folder.path()).isEmpty());
    }

    // --- the import ---------------------------------------------------------------------------

    void values_data()
    {
        // Rows cover comma or point decimals, either mark as thousands grouping, signs, a missing
        // whole part and blanks around the number.
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << "1234,56" << 1234.56;
        QTest::newRow("point") << "1234.56" << 1234.56;
        QTest::newRow("grouped with points") << "1.234,56" << 1234.56;
        QTest::newRow("grouped with commas") << "1,234.56" << 1234.56;
        QTest::newRow("millions") << "1.234.567,89" << 1234567.89;
        QTest::newRow("millions, no decimals") << "1.234.567" << 1234567.0;
        QTest::newRow("millions with commas") << "1,234,567" << 1234567.0;
        QTest::newRow("whole") << "600" << 600.0;
        QTest::newRow("one decimal") << "600,5" << 600.5;
        QTest::newRow("minus") << "-27,00" << -27.0;
        QTest::newRow("plus") << "+5" << 5.0;
        QTest::newRow("no whole part") << ",50" << 0.5;
        QTest::newRow("four whole digits, one decimal") << "1234,5" << 1234.5;
        QTest::newRow("blanks around") << "  42,10 " << 42.1;
    }

    void values()
    {
        QFETCH(QString, text);
        double value = 0;
        QString reason;
        // A refused text fails the row and prints the parser's reason.
        QVERIFY2(ParseChequeValue(text, &value, &reason), qPrintable(reason));
        QTEST(value, "value");
    }

    void badValues_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("reason");
        // A single separator followed by exactly three digits could be grouping or decimals, so
        // "1.234" and "12,345" are both refused with this text.
        const QString ambiguous =
            QStringLiteral("valor ambíguo: milhar ou decimais? escreva 1.234,00");
        QTest::newRow("1.234") << "1.234" << ambiguous;
        QTest::newRow("12,345") << "12,345" << ambiguous;
        // Unlike "12,345", this text is refused because of its decimals, with its own reason.
        QTest::newRow("three decimals") << "1234,567"
                                        << "mais de duas casas decimais";
        QTest::newRow("groups out of place") << "1,23.45"
                                             << "separadores de milhar fora de lugar";
        QTest::newRow("two decimal commas") << "1.234,56,7"
                                            << "separadores fora de lugar";
        QTest::newRow("letters") << "abc"
                                 << "valor inválido";
        QTest::newRow("currency") << "R$ 10,00"
                                  << "valor inválido";
        QTest::newRow("a point at the end") << "10."
                                            << "valor inválido";
        QTest::newRow("blank") << "  "
                               << "valor em branco";
        QTest::newRow("two signs") << "--5"
                                   << "valor inválido";
    }

    void badValues()
    {
        QFETCH(QString, text);
        double value = 0;
        QString reason;
        // Each text must be refused, and the reason must match the row's exact words.
        QVERIFY(!ParseChequeValue(text, &value, &reason));
        QTEST(reason, "reason");
    }

    void dates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("dd/mm/aaaa") << "10/03/2025" << QDate(2025, 3, 10);
        QTest::newRow("d/m/aaaa") << "1/3/2025" << QDate(2025, 3, 1);
        // Two-digit years fall in a window: 76 gives 1976 and 75 gives 2075, its first and last
        // years.
        QTest::newRow("dd/mm/aa") << "10/03/25" << QDate(2025, 3, 10);
        QTest::newRow("dd/mm/aa, the window's first year") << "10/03/76" << QDate(1976, 3, 10);
        QTest::newRow("dd/mm/aa, the window's last year") << "10/03/75" << QDate(2075, 3, 10);
        QTest::newRow("aaaa-mm-dd") << "2025-03-10" << QDate(2025, 3, 10);
        QTest::newRow("29 February") << "29/02/2024" << QDate(2024, 2, 29);
    }

    void dates()
    {
        QFETCH(QString, text);
        int day = 0;
        QString reason;
        // The parser yields a day number; DateOfDayNumber turns it back into a QDate for the
        // comparison.
        QVERIFY2(ParseChequeDate(text, &day, &reason), qPrintable(reason));
        QTEST(DateOfDayNumber(day), "date");
    }

    // Impossible days, wrong year lengths, other separators and trailing text all get the one
    // reason, "data inválida".
    void badDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("31 April") << "31/04/2025";
        QTest::newRow("29 February of another year") << "29/02/2025";
        QTest::newRow("three-digit year") << "10/03/202";
        QTest::newRow("iso without zeros") << "2025-3-10";
        QTest::newRow("points") << "10.03.2025";
        QTest::newRow("text after") << "10/03/2025x";
        QTest::newRow("month 13") << "10/13/2025";
    }

    void badDates()
    {
        QFETCH(QString, text);
        int day = 0;
        QString reason;
        QVERIFY(!ParseChequeDate(text, &day, &reason));
        QCOMPARE(reason, QStringLiteral("data inválida"));
    }

    void files_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<QDate>>("dates");
        QTest::addColumn<QList<int>>("lineNumbers");
        const QList<double> two{600.0, 1234.56};
        const QList<QDate> twoDates{QDate(2025, 4, 24), QDate(2025, 6, 8)};
        QTest::newRow("plain, no header") << QByteArray("600;24/04/2025\n1.234,56;08/06/2025\n")
                                          << two << twoDates << QList<int>{1, 2};
        QTest::newRow("header, swapped columns, CR LF")
            << QByteArray("Data;Valor\r\n24/04/2025;600,00\r\n2025-06-08;1234.56\r\n") << two
            << twoDates << QList<int>{2, 3};
        QTest::newRow("header in other letter case, more columns")
            << QByteArray(
                   "Cliente;VALOR;data;Obs\nJOSE;600;24/04/2025;x\nMARIA;1234,56;08/06/25;\n")
            << two << twoDates << QList<int>{2, 3};
        QTest::newRow("byte-order mark, blank lines, no final line end")
            << QByteArray("\xEF\xBB\xBFValor;Data\n\n600;24/04/2025\n   \n1234,56;08/06/2025")
            << two << twoDates << QList<int>{3, 5};
        QTest::newRow("quoted fields, CR line ends")
            << QByteArray("\"600,00\";\"24/04/2025\"\r\"1.234,56\";08/06/2025\r") << two << twoDates
            << QList<int>{1, 2};
        // The export reads back as a cheque file: only Valor and Data are taken, and the other
        // columns are ignored.
        QTest::newRow("the export itself")
            << QByteArray("\xEF\xBB\xBFValor;Data;Dias;Juros;Vlr.Apurado\r\n"
                          "600,00;24/04/2025;45;27,00;573,00\r\n"
                          "1234,56;08/06/2025;90;111,11;1123,45\r\n")
            << two << twoDates << QList<int>{2, 3};
        // Empty input and a header without rows both give no cheques and no problems.
        QTest::newRow("empty") << QByteArray() << QList<double>{} << QList<QDate>{} << QList<int>{};
        QTest::newRow("a header alone")
            << QByteArray("Valor;Data\r\n") << QList<double>{} << QList<QDate>{} << QList<int>{};
    }

    void files()
    {
        QFETCH(QByteArray, content);
        QFETCH(QList<double>, values);
        QFETCH(QList<QDate>, dates);
        QFETCH(QList<int>, lineNumbers);
        const ChequeFile file = ReadChequeCsv(content);
        // value(0) gives a default problem when the list is empty, so the failure message can be
        // built even when the check passes.
        QVERIFY2(file.problems.isEmpty(), qPrintable(ProblemText(file.problems.value(0))));
        QCOMPARE(file.cheques.size(), values.size());
        for (int i = 0; i < values.size(); ++i) {
            QCOMPARE(file.cheques[i].value, values[i]);
            QCOMPARE(DateOfDayNumber(file.cheques[i].date), dates[i]);
            QCOMPARE(file.cheques[i].lineNumber, lineNumbers[i]);
        }
    }

    // Export then import must give back each line's value and day number, for simple and for
    // compound interest.
    void exportReadsBack()
    {
        for (const bool simple : {true, false}) {
            const QVector<BorderoLine> written = lines(simple);
            const ChequeFile file = ReadChequeCsv(BorderoCsv(written));
            QVERIFY(file.problems.isEmpty());
            QCOMPARE(file.cheques.size(), written.size());
            for (int i = 0; i < written.size(); ++i) {
                QCOMPARE(file.cheques[i].value, written[i].value);
                QCOMPARE(file.cheques[i].date, written[i].date);
            }
        }
    }

    void badLinesAreAllNamed()
    {
        // Bad lines don't stop the import. The good lines are still read, and each bad one is
        // reported with its line number, its text and the reason.
        const ChequeFile file = ReadChequeCsv("Valor;Data\n"
                                              "600;24/04/2025\n"
                                              "1.234;24/04/2025\n"
                                              "\n"
                                              "700;31/04/2025\n"
                                              "800\n"
                                              "900;08/06/2025\n"
                                              ";08/06/2025\n");
        QCOMPARE(file.cheques.size(), 2);
        QCOMPARE(file.problems.size(), 4);
        QCOMPARE(ProblemText(file.problems[0]),
                 QStringLiteral("Linha 3: \"1.234;24/04/2025\" (valor ambíguo: milhar ou "
                                "decimais? escreva 1.234,00)"));
        QCOMPARE(ProblemText(file.problems[1]),
                 QStringLiteral("Linha 5: \"700;31/04/2025\" (data inválida)"));
        QCOMPARE(ProblemText(file.problems[2]),
                 QStringLiteral("Linha 6: \"800\" (faltam colunas: esperado valor;data)"));
        QCOMPARE(ProblemText(file.problems[3]),
                 QStringLiteral("Linha 8: \";08/06/2025\" (valor em branco)"));
    }

    // "Vencimento" is not "Data", so row 1 becomes a bad line. Row 2 is still read as a cheque.
    void headerOnlyWhereTheFirstRowNamesBoth()
    {
        // A first row that names only one of the two is a bad line, not a header.
        const ChequeFile file = ReadChequeCsv("Valor;Vencimento\n600;24/04/2025\n");
        QCOMPARE(file.cheques.size(), 1);
        QCOMPARE(file.problems.size(), 1);
        QCOMPARE(file.problems[0].lineNumber, 1);
    }

    void textThatIsNoUtf8()
    {
        // The byte after "Jos" is not valid UTF-8, yet the line is still shown, with that byte
        // read as Latin-1. The line's date "1" makes it a problem.
        const ChequeFile file = ReadChequeCsv("600;24/04/2025\nJos\xE9;1\n");
        QCOMPARE(file.problems.size(), 1);
        QCOMPARE(file.problems[0].text, QStringLiteral("José;1"));
    }

    void problemsMessage()
    {
        QVector<CsvProblem> problems;
        for (int i = 1; i <= 12; ++i)
            problems.append(
                {i + 1, QStringLiteral("x%1").arg(i), QStringLiteral("valor inválido")});
        const QString message = ProblemsMessage(problems, QStringLiteral("cheques.csv"));
        QVERIFY(message.startsWith(
            QStringLiteral("Nenhum cheque foi importado: 12 linhas de \"cheques.csv\" têm erro.\n\n"
                           "Linha 2: \"x1\" (valor inválido)\n")));
        QVERIFY(message.contains(QStringLiteral("Linha 11: \"x10\" (valor inválido)\n")));
        QVERIFY(!message.contains(QStringLiteral("x11")));
        QVERIFY(message.endsWith(QStringLiteral("\n… e mais 2.")));
        // With a single problem the wording turns singular and no "e mais" tail is added.
        QCOMPARE(ProblemsMessage(problems.mid(0, 1), QStringLiteral("a.csv")),
                 QStringLiteral("Nenhum cheque foi importado: uma linha de \"a.csv\" tem erro.\n\n"
                                "Linha 2: \"x1\" (valor inválido)"));
    }

    void unreadableFile()
    {
        TempFolder folder;
        // The file is never created, so reading it fails with a message that starts with its path.
        const QString path = folder.file(QStringLiteral("nada.csv"));
        QVERIFY(errorOf([&] {
                    ReadChequeCsvFile(path);
                }).startsWith(QStringLiteral("Não foi possível ler o arquivo \"%1\": ").arg(path)));
    }
};

// Runs the tests with a QCoreApplication-style setup, with no GUI application.
QTEST_GUILESS_MAIN(TestBorderoCsv)
#include "tst_borderocsv.moc"
