// SPDX-License-Identifier: MIT
#include "controls/maskedit.h"
#include "core/borderocsv.h"
#include "core/borderosummary.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/table.h"
#include "report/reportfixture.h"
#include "support/gui/appmain.h"
#include "support/ui/windowfixture.h"
#include "ui/borderosummarydialog.h"
#include "ui/targetratedialog.h"
#include "ui/tcheq.h"

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

// The borderô beyond the grid in the main window: Resumo (F5), Exportar (F6), Importar cheques
// (F7) and Taxa para um líquido (F8), with the file dialogs and the dialogs answered by the test.
class TestBordero : public QObject
{
    Q_OBJECT

private:
    // Days given to the helpers below count from this date, and neither 45 nor 90 days lands on a
    // weekend, so the export shows 25/04/2025 and 09/06/2025 with their days unchanged.
    static const QDate kToday; // a Tuesday: 45 and 90 days later are a Friday and a Monday

    // Rate 3 stored by Gravar, base date today, and the lines (value, days after the base date).
    static TCHEQ &startCalculation(WindowFixture &f, const QList<QPair<double, int>> &lines,
                                   bool simple = true)
    {
        // At the stored rate of 3 % with simple interest, a line of 600 over 45 days earns 600 ×
        // 0,03 × 45 / 30 = 27,00, and 800 over 90 days earns 72,00. These are the figures the
        // summary, export and import tests expect.
        return f.startCalculation(lines, simple);
    }

    // Turns an offset in days into a date measured from kToday, not from the real clock, so the
    // expected dates stay fixed. Negative offsets are allowed: -1 gives 10/03/2025.
    static void addLine(TCHEQ &w, double valor, int days)
    {
        WindowFixture::addLine(w, valor, kToday.addDays(days));
    }

    // The commands are window actions, so the key reaches them from whichever widget has the
    // focus. The window itself is the fallback when no widget has it.
    static void press(TCHEQ &w, Qt::Key key)
    {
        QWidget *target = QApplication::focusWidget();
        QTest::keyClick(target ? target : &w, key);
    }

    // The line table's lines as (value, date, days, interest, net) texts, in order.
    static QStringList storedLines(TCHEQ &w)
    {
        // Walks Table2 from first to eof, so afterwards the table's current record is past the
        // last line. Texts come from displayText and so follow the pt-BR locale, for example
        // 1.234,56.
        QStringList lines;
        for (w.Table2.first(); !w.Table2.eof(); w.Table2.next()) {
            QStringList fields;
            for (const char *name : {"VALOR", "DATA", "DIAS", "JUROS", "VALORDESC"})
                fields << w.Table2.fieldByName(QLatin1String(name)).displayText();
            lines << fields.join(QLatin1Char(';'));
        }
        return lines;
    }

    // Total value, total interest and net total, as shown under the grid. The summary's figures 1
    // to 3 must equal these.
    static QStringList totals(TCHEQ &w)
    {
        return {w.lVALOR->text(), w.lJUROS->text(), w.lVALORACUM->text()};
    }

    // The bytes are written exactly as given, so each test chooses its own line endings, header
    // line and separators.
    static QString writeFile(WindowFixture &f, const QString &name, const QByteArray &bytes)
    {
        const QString path = QDir(f.workFolder()).filePath(name);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return path;
    }

    // F7 on the file `path`.
    static void importFile(TCHEQ &w, const QString &path)
    {
        // The hook pair is {save dialog, open dialog}. Only the open dialog is replaced here, and
        // it answers `path` without showing anything.
        TCHEQ::setFileDialogsForTesting({{}, [path](QWidget *, const QString &) { return path; }});
        press(w, Qt::Key_F7);
    }

    // F6 to `path` with the filter `filter` chosen.
    static void exportFile(TCHEQ &w, const QString &path, const QString &filter = {})
    {
        // The save hook also reports `filter` as the filter the user chose. The export uses it to
        // pick the file type when the name's extension does not decide it.
        TCHEQ::setFileDialogsForTesting(
            {[path, filter](QWidget *, const QString &, QString *selected) {
                 *selected = filter;
                 return path;
             },
             {}});
        press(w, Qt::Key_F6);
    }

    // A missing file yields an empty array, so a startsWith check on a file that was never written
    // fails.
    static QByteArray contentOf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

private slots:
    // The expected texts use Brazilian formats: a dot for thousands, a comma for decimals and
    // dd/MM/yyyy dates.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    // Every test runs on the same fixed day, so the day counts and the weekend shifts are
    // repeatable.
    void init() { setTodayForTesting(kToday); }
    // The hooks hold lambdas that capture a test's locals by reference. They are reset here so
    // that no later test calls into variables that no longer exist.
    void cleanup()
    {
        setTodayForTesting(std::nullopt);
        TCHEQ::setFileDialogsForTesting({});
        TCHEQ::setDialogRunnerForTesting({});
        TCHEQ::setProgressHookForTesting({});
    }

    void windowHasTheFourCommands()
    {
        // Actions of the window, so that their keys work wherever the focus is; the context
        // menu shows them.
        WindowFixture f;
        TCHEQ &w = f.start();
        QStringList rows;
        for (const QAction *action : w.actions())
            rows << action->text() + QLatin1Char(' ') + action->shortcut().toString();
        // The texts contain an ellipsis and accents, so they are decoded as UTF-8. QVERIFY2 prints
        // the missing row.
        for (const char *row : {"Resumo do borderô… F5", "Exportar… F6", "Importar cheques… F7",
                                "Taxa para um líquido… F8"})
            QVERIFY2(rows.contains(QString::fromUtf8(row)), row);
    }

    // --- F5 -----------------------------------------------------------------------------------

    void summaryOfTheWorkedExample_data()
    {
        // The figures follow the label order in the runner below. In the simple case 70,71 days is
        // the value-weighted term, (600 × 45 + 800 × 90) / 1400 = 70,714, and 7,61 % is interest
        // over net, 99 / 1301. The compound 7,81 % is likewise 101,45 / 1298,55.
        QTest::addColumn<bool>("simple");
        QTest::addColumn<QStringList>("figures");
        QTest::newRow("simple") << true
                                << QStringList{"2",          "1.400,00", "99,00",   "1.301,00",
                                               "70,71 dias", "7,61 %",   "3,1720 %"};
        QTest::newRow("compound") << false
                                  << QStringList{"2",          "1.400,00", "101,45",  "1.298,55",
                                                 "70,71 dias", "7,81 %",   "3,2553 %"};
    }

    void summaryOfTheWorkedExample()
    {
        QFETCH(bool, simple);
        QFETCH(QStringList, figures);
        WindowFixture f;
        TCHEQ &w = startCalculation(f, {{600, 45}, {800, 90}}, simple);
        QStringList shown;
        QString copied;
        int dialogs = 0;
        // The runner stands in for running the dialog modally, and its return value is taken as
        // the dialog's result. The summary is read, copied and then closed as rejected.
        TCHEQ::setDialogRunnerForTesting([&](QDialog &dialog) {
            ++dialogs;
            for (const char *key : {"cheques", "valor", "juros", "vlr_apurado", "prazo_medio",
                                    "taxa_periodo", "taxa_efetiva_mensal"})
                if (QLabel *label = dialog.findChild<QLabel *>(QLatin1String(key)))
                    shown << label->text();
            dialog.findChild<QPushButton *>(QStringLiteral("Copiar"))->click();
            copied = QGuiApplication::clipboard()->text();
            return int(QDialog::Rejected);
        });
        press(w, Qt::Key_F5);
        QCOMPARE(dialogs, 1);
        QCOMPARE(shown, figures);
        // The totals are those under the grid.
        QCOMPARE(shown.mid(1, 3), totals(w));
        QVERIFY(copied.startsWith(QStringLiteral("Cheques: 2\nValor total: 1.400,00\n")));
        QVERIFY(copied.contains(QStringLiteral("Taxa efetiva mensal: ") + figures.last()));
        // The summary raised no message box of its own.
        QVERIFY(f.boxes.isEmpty());
    }

    void summaryTakesTheLinesAsTheGridShowsThem()
    {
        WindowFixture f;
        TCHEQ &w = startCalculation(f, {{600, 45}, {800, 90}});
        // An untouched new line, as the quick entry leaves one, is no cheque and stays open.
        w.Table2.append();
        QCOMPARE(w.CurrentBordero().lines.size(), 2);
        QCOMPARE(w.Table2.state(), TableState::Insert);
        // A changed one is stored first, as moving off it does.
        w.Table2.fieldByName(QStringLiteral("VALOR")).setAsFloat(100);
        const Bordero b = w.CurrentBordero();
        QCOMPARE(b.lines.size(), 3);
        QCOMPARE(w.Table2.state(), TableState::Browse);
        QCOMPARE(b.lines[2].value, 100.0);
        QCOMPARE(b.lines[2].days, 0);
        QCOMPARE(b.header.reminder, QStringLiteral("CLIENTE"));
        QCOMPARE(b.header.rate, 3.0);
        QCOMPARE(b.header.baseDate, DayNumber(kToday));
        // The summary is there while the header is pending; its figures are the stored ones.
        w.TAXA->setMaskedText(QStringLiteral("  5.00"));
        QVERIFY(w.headerPending());
        QCOMPARE(w.CurrentBordero().header.rate, 3.0);
        QCOMPARE(w.CurrentBordero().lines[0].interest, 27.0);
    }

    // --- F6 -----------------------------------------------------------------------------------

    void refusedWhileTheHeaderIsPending_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Exportar") << int(Qt::Key_F6);
        QTest::newRow("Importar cheques") << int(Qt::Key_F7);
    }

    void refusedWhileTheHeaderIsPending()
    {
        QFETCH(int, key);
        // Two ways to have a pending header are covered: a window whose header was never saved,
        // and one whose reminder was changed after Gravar.
        for (const bool saveFirst : {false, true}) {
            WindowFixture f;
            TCHEQ &w = f.start();
            if (saveFirst) {
                w.BT1Click();
                addLine(w, 600, 45);
                w.LEMBRETE->setText(QStringLiteral("OUTRO"));
            }
            QVERIFY(w.headerPending());
            f.boxes.clear();
            int asked = 0;
            // A generic lambda fits both dialog signatures. A count of 0 proves the refusal
            // happens before any file dialog is asked for.
            auto ask = [&](auto...) {
                ++asked;
                return QString();
            };
            TCHEQ::setFileDialogsForTesting({ask, ask});
            press(w, Qt::Key(key));
            QCOMPARE(f.boxes, QStringList{QStringLiteral("info: Grave o cabeçário primeiro.")});
            QCOMPARE(asked, 0);
        }
    }

    void exportsCsvBytes()
    {
        WindowFixture f;
        TCHEQ &w = startCalculation(f, {{600, 45}, {800, 90}, {1234.56, -1}});
        const QString path = QDir(f.workFolder()).filePath(QStringLiteral("bordero.csv"));
        exportFile(w, path);
        QCOMPARE(f.boxes, QStringList());
        // The CSV starts with a UTF-8 byte order mark, uses CRLF and semicolons, and writes values
        // with a decimal comma and no thousands dot (1234,56, not 1.234,56). The -1 day line gives
        // 1234,56 × 0,03 × (-1) / 30 = -1,23 of interest, so the net is larger than the value.
        QCOMPARE(contentOf(path), QByteArray("\xEF\xBB\xBF"
                                             "Valor;Data;Dias;Juros;Vlr.Apurado\r\n"
                                             "600,00;25/04/2025;45;27,00;573,00\r\n"
                                             "800,00;09/06/2025;90;72,00;728,00\r\n"
                                             "1234,56;10/03/2025;-1;-1,23;1235,79\r\n"));
    }

    void exportTypeFromTheExtensionOrTheFilter_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<QByteArray>("start");
        // An extension the export knows wins over the filter, in any letter case. With no
        // extension the filter's extension is added. An unknown extension with the PDF filter gets
        // .pdf appended. With neither, CSV is written. Each type is checked by its opening bytes:
        // "PK" for the xlsx zip container and "%PDF" for a PDF.
        QTest::newRow("csv by extension") << "a.CSV"
                                          << "Documento PDF (*.pdf)"
                                          << "a.CSV" << QByteArray("\xEF\xBB\xBFValor;");
        QTest::newRow("xlsx by extension") << "b.xlsx"
                                           << ""
                                           << "b.xlsx" << QByteArray("PK");
        QTest::newRow("pdf by extension") << "c.pdf"
                                          << ""
                                          << "c.pdf" << QByteArray("%PDF");
        QTest::newRow("xlsx by filter") << "d"
                                        << "Pasta de trabalho do Excel (*.xlsx)"
                                        << "d.xlsx" << QByteArray("PK");
        QTest::newRow("pdf by filter, another extension") << "e.txt"
                                                          << "Documento PDF (*.pdf)"
                                                          << "e.txt.pdf" << QByteArray("%PDF");
        QTest::newRow("csv when no filter says otherwise")
            << "f"
            << ""
            << "f.csv" << QByteArray("\xEF\xBB\xBFValor;");
    }

    void exportTypeFromTheExtensionOrTheFilter()
    {
        QFETCH(QString, name);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QFETCH(QByteArray, start);
        WindowFixture f;
        TCHEQ &w = startCalculation(f, {{600, 45}});
        exportFile(w, QDir(f.workFolder()).filePath(name), filter);
        QCOMPARE(f.boxes, QStringList());
        QVERIFY(contentOf(QDir(f.workFolder()).filePath(written)).startsWith(start));
    }

    void exportedPdfIsTheReport()
    {
        // Reading the PDF's text needs the pdftotext tool. Without it the test fails rather than
        // being skipped.
        QVERIFY2(HavePoppler(), "pdftotext is needed");
        WindowFixture f;
        TCHEQ &w = startCalculation(f, {{600, 45}}, false);
        const QString path = QDir(f.workFolder()).filePath(QStringLiteral("b.pdf"));
        exportFile(w, path);
        const QString text = PdfText(path);
        QVERIFY2(text.contains(QStringLiteral("SIMULAÇÃO DE VENDA")), qPrintable(text));
        QVERIFY2(text.contains(
                     QRegularExpression(QStringLiteral("600,00 +25/04/2025 +45 +27,27 +572,73"))),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("CLIENTE")));
    }

    void failedExportSaysWhy()
    {
        WindowFixture f;
        TCHEQ &w = startCalculation(f, {{600, 45}});
        // The folder "nada" does not exist, so each of the three writers must fail and report it
        // in one error box.
        for (const char *name : {"nada/b.csv", "nada/b.xlsx", "nada/b.pdf"}) {
            f.boxes.clear();
            const QString path = QDir(f.workFolder()).filePath(QLatin1String(name));
            exportFile(w, path);
            QCOMPARE(f.boxes.size(), 1);
            QVERIFY2(f.boxes[0].startsWith(
                         QStringLiteral("error: Não foi possível gravar o arquivo \"%1\": a pasta")
                             .arg(path)),
                     qPrintable(f.boxes[0]));
        }
        // A failed export must not create the missing folder.
        QVERIFY(!QFileInfo::exists(QDir(f.workFolder()).filePath(QStringLiteral("nada"))));
    }

    // --- F7 -----------------------------------------------------------------------------------

    void importsEveryNotationAsTypedLines()
    {
        WindowFixture f;
        TCHEQ &w = startCalculation(f, {{50, 1}});
        // Columns are found by the header, here Data before Valor. Day-first, ISO and
        // two-digit-year dates are accepted, and so are both thousand/decimal conventions. The
        // blank line is skipped.
        const QString path =
            writeFile(f, QStringLiteral("cheques.csv"),
                      "Data;Valor\r\n"
                      "25/04/2025;600,00\r\n"
                      "2025-06-09;800\r\n"
                      "14/03/25;1.234,56\r\n"   // a Friday
                      "15/03/2025;1,000.50\r\n" // a Saturday: stored on Monday 17/03
                      "\r\n"
                      "16/03/2025;10.5\r\n"); // a Sunday: stored on Monday 17/03
        importFile(w, path);
        QCOMPARE(f.boxes, QStringList{QStringLiteral("info: 5 cheques importados.")});
        // Weekend dates move to Monday 17/03, which is 6 days after 11/03: 1000,50 × 0,03 × 6 / 30
        // = 6,00 and 10,50 gives 0,06. The Friday line keeps its 3 days, giving 3,70. The line
        // already in the grid stays first, and the count of 5 covers only the imported lines.
        QCOMPARE(storedLines(w), (QStringList{
                                     "50,00;12/03/2025;1;0,05;49,95",
                                     "600,00;25/04/2025;45;27,00;573,00",
                                     "800,00;09/06/2025;90;72,00;728,00",
                                     "1.234,56;14/03/2025;3;3,70;1.230,86",
                                     "1.000,50;17/03/2025;6;6,00;994,50",
                                     "10,50;17/03/2025;6;0,06;10,44",
                                 }));
        // The totals add the old line: 50 + 600 + 800 + 1234,56 + 1000,50 + 10,50 = 3695,56.
        QCOMPARE(totals(w), (QStringList{"3.695,56", "108,82", "3.586,74"}));
    }

    void oneChequeSaysSo()
    {
        WindowFixture f;
        TCHEQ &w = startCalculation(f, {});
        // A file with no header line is read as value then date. With one line the message uses
        // the singular.
        importFile(w, writeFile(f, QStringLiteral("um.csv"), "600;25/04/2025\n"));
        QCOMPARE(f.boxes, QStringList{QStringLiteral("info: 1 cheque importado.")});
        QCOMPARE(w.Table2.recordCount(), 1);
    }

    void badLinesImportNothing()
    {
        WindowFixture f;
        TCHEQ &w = startCalculation(f, {{50, 1}});
        const QStringList before = storedLines(w);
        // A single bad line stops the whole import. The message gives each bad line's number in
        // the file, its text and the reason. "1.234" is refused because three digits after a dot
        // may be thousands or decimals, and 31/04 is not a real date.
        const QString path = writeFile(f, QStringLiteral("ruim.csv"),
                                       "600;25/04/2025\n"
                                       "1.234;25/04/2025\n"
                                       "700;31/04/2025\n"
                                       "800;25/04/2025\n");
        importFile(w, path);
        QCOMPARE(f.boxes,
                 QStringList{QStringLiteral(
                     "info: Nenhum cheque foi importado: 2 linhas de \"ruim.csv\" têm erro.\n\n"
                     "Linha 2: \"1.234;25/04/2025\" (valor ambíguo: milhar ou decimais? escreva "
                     "1.234,00)\n"
                     "Linha 3: \"700;31/04/2025\" (data inválida)")});
        QCOMPARE(storedLines(w), before);
        QCOMPARE(totals(w), (QStringList{"50,00", "0,05", "49,95"}));
    }

    void emptyOrMissingFile()
    {
        WindowFixture f;
        TCHEQ &w = startCalculation(f, {});
        // A file with only the header line counts as having no cheques, not as an error.
        importFile(w, writeFile(f, QStringLiteral("vazio.csv"), "Valor;Data\r\n"));
        QCOMPARE(f.boxes,
                 QStringList{QStringLiteral("info: O arquivo \"vazio.csv\" não tem cheques.")});
        f.boxes.clear();
        const QString missing = QDir(f.workFolder()).filePath(QStringLiteral("nao.csv"));
        importFile(w, missing);
        QCOMPARE(f.boxes.size(), 1);
        QVERIFY(f.boxes[0].startsWith(
            QStringLiteral("error: Não foi possível ler o arquivo \"%1\"").arg(missing)));
        QCOMPARE(w.Table2.recordCount(), 0);
    }

    void roundTrip_data()
    {
        QTest::addColumn<bool>("simple");
        QTest::newRow("simple") << true;
        QTest::newRow("compound") << false;
    }

    void roundTrip()
    {
        QFETCH(bool, simple);
        WindowFixture f;
        // The lines cover the edges: negative and zero days, one cent, and a large value over 400
        // days.
        TCHEQ &w = startCalculation(
            f, {{600, 45}, {800, 90}, {1234.56, -45}, {0.01, 0}, {99999.99, 400}}, simple);
        const QStringList lines = storedLines(w);
        const QStringList sums = totals(w);
        const QString path = QDir(f.workFolder()).filePath(QStringLiteral("ida.csv"));
        exportFile(w, path);

        // Reiniciar clears the lines. The rate and reminder are set again and saved with Gravar
        // before importing, because import is refused while the header is pending. The same header
        // recalculates the same interest.
        w.BitBtn1Click(); // Reiniciar
        QCOMPARE(w.Table2.recordCount(), 0);
        w.TAXA->setMaskedText(QStringLiteral("  3.00"));
        w.LEMBRETE->setText(QStringLiteral("CLIENTE"));
        w.BT1Click();
        f.boxes.clear();
        importFile(w, path);
        QCOMPARE(f.boxes, QStringList{QStringLiteral("info: 5 cheques importados.")});
        QCOMPARE(storedLines(w), lines);
        QCOMPARE(totals(w), sums);
    }

    void longImportShowsProgressAndCancels()
    {
        WindowFixture f;
        f.sink.allowModal("QProgressDialog"); // the import's own progress, driven by the hook
        TCHEQ &w = startCalculation(f, {});
        QByteArray content;
        // 2500 lines is above the threshold at which progress is shown.
        for (int i = 0; i < 2500; ++i)
            content += QByteArray::number(100 + i) + ";25/04/2025\n";
        const QString path = writeFile(f, QStringLiteral("longo.csv"), content);
        QList<int> steps;
        bool visible = false;
        TCHEQ::setProgressHookForTesting([&](QProgressDialog &progress, int done) {
            steps << done;
            visible = visible || progress.isVisible();
            if (done >= 1000)
                progress.cancel();
        });
        importFile(w, path);
        // The hook is called at 0 and then after every 250 stored lines. Cancelling at 1000 keeps
        // the 1000 already stored, unlike a parse error, which stores nothing.
        QCOMPARE(steps, (QList<int>{0, 250, 500, 750, 1000}));
        QVERIFY(visible);
        QCOMPARE(f.boxes, QStringList{QStringLiteral(
                              "info: Importação cancelada: 1.000 cheques de 2.500 importados.")});
        // The 1000 stored values are 100 to 1099, whose sum is 1000 × (100 + 1099) / 2 = 599500.
        QCOMPARE(w.Table2.recordCount(), 1000);
        // What was stored is in the totals: 100 + ... + 1099.
        QCOMPARE(w.lVALOR->text(), QStringLiteral("599.500,00"));
    }

    void shortImportShowsNoProgress()
    {
        WindowFixture f;
        TCHEQ &w = startCalculation(f, {});
        QByteArray content;
        // Exactly kImportProgressLines lines must show no progress, so the dialog appears only
        // above that count. The message shows the count as 2.000.
        for (int i = 0; i < TCHEQ::kImportProgressLines; ++i)
            content += "100;25/04/2025\n";
        int steps = 0;
        TCHEQ::setProgressHookForTesting([&](QProgressDialog &, int) { ++steps; });
        importFile(w, writeFile(f, QStringLiteral("curto.csv"), content));
        QCOMPARE(steps, 0);
        QCOMPARE(f.boxes, QStringList{QStringLiteral("info: 2.000 cheques importados.")});
        QCOMPARE(w.Table2.recordCount(), TCHEQ::kImportProgressLines);
    }

    // --- F8 -----------------------------------------------------------------------------------

    void rateForATargetNet_data()
    {
        QTest::addColumn<bool>("simple");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<QString>("rounded");
        QTest::addColumn<QString>("net");
        // Simple case: interest is r × (600 × 1,5 + 800 × 3) = 3300 r, so a net of 1310 needs r =
        // 90 / 3300 = 2,7273 %. Rounded to 2,73 %, the interest is 90,09 and the net 1309,91.
        QTest::newRow("simple") << true << "2,7273 % a.m."
                                << "2,73 % a.m. (líquido 1.309,91)"
                                << "1.309,91";
        QTest::newRow("compound") << false << "2,6685 % a.m."
                                  << "2,67 % a.m. (líquido 1.309,95)"
                                  << "1.309,95";
    }

    void rateForATargetNet()
    {
        QFETCH(bool, simple);
        QFETCH(QString, rounded);
        WindowFixture f;
        TCHEQ &w = startCalculation(f, {{600, 45}, {800, 90}}, simple);
        QString shownRate, shownRounded;
        TCHEQ::setDialogRunnerForTesting([&](QDialog &dialog) {
            auto *target = dialog.findChild<QLineEdit *>(QStringLiteral("Liquido"));
            QTest::keyClicks(target, QStringLiteral("1.310,00"));
            shownRate = dialog.findChild<QLabel *>(QStringLiteral("Taxa"))->text();
            shownRounded = dialog.findChild<QLabel *>(QStringLiteral("TaxaArredondada"))->text();
            // Pressing UsarTaxa ends the dialog, and its result is passed back as the runner's
            // return value.
            dialog.findChild<QPushButton *>(QStringLiteral("UsarTaxa"))->click();
            return dialog.result();
        });
        press(w, Qt::Key_F8);
        QTEST(shownRate, "rate");
        QCOMPARE(shownRounded, rounded);
        // The rounded rate is in TAXA, and the header is pending until Gravar applies it.
        QCOMPARE(w.TAXA->maskedText(),
                 simple ? QStringLiteral("  2.73") : QStringLiteral("  2.67"));
        QVERIFY(w.headerPending());
        w.BT1Click();
        QTEST(w.lVALORACUM->text(), "net");
    }

    void noRateReachesTheTarget()
    {
        WindowFixture f;
        TCHEQ &w = startCalculation(f, {{600, 45}, {800, 90}});
        bool usable = true;
        QString shown;
        TCHEQ::setDialogRunnerForTesting([&](QDialog &dialog) {
            // 1500 is above the 1400 total, so no rate of zero or more can give that net.
            QTest::keyClicks(dialog.findChild<QLineEdit *>(QStringLiteral("Liquido")),
                             QStringLiteral("1.500,00"));
            shown = dialog.findChild<QLabel *>(QStringLiteral("Taxa"))->text();
            auto *use = dialog.findChild<QPushButton *>(QStringLiteral("UsarTaxa"));
            // The button is disabled, so the click below does nothing. TAXA keeps 3.00 and the
            // header stays saved.
            usable = use->isEnabled();
            use->click();
            return dialog.result();
        });
        press(w, Qt::Key_F8);
        QCOMPARE(shown, QStringLiteral("— (nenhuma taxa de 0 a 999,99 % a.m. dá esse líquido)"));
        QVERIFY(!usable);
        QCOMPARE(w.TAXA->maskedText(), QStringLiteral("  3.00"));
        QVERIFY(!w.headerPending());
    }

    void rateWithoutChequesSaysSo()
    {
        WindowFixture f;
        TCHEQ &w = startCalculation(f, {});
        int dialogs = 0;
        TCHEQ::setDialogRunnerForTesting([&](QDialog &) {
            ++dialogs;
            return int(QDialog::Rejected);
        });
        press(w, Qt::Key_F8);
        // With no lines the dialog is never opened. An info box is shown instead.
        QCOMPARE(dialogs, 0);
        QCOMPARE(f.boxes, QStringList{QStringLiteral("info: Não há cheques no borderô.")});
    }
};

// 11 March 2025, the day every test runs on.
const QDate TestBordero::kToday(2025, 3, 11);

CHEQUES_APP_TEST_MAIN(TestBordero)
#include "tst_bordero.moc"
