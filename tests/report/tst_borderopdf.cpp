// SPDX-License-Identifier: MIT
#include "core/bordero.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/errors.h"
#include "core/interest.h"
#include "report/borderopdf.h"
#include "report/calculationreport.h"
#include "report/laidoutpages.h"
#include "report/previewwindow.h"
#include "report/reportprinting.h"
#include "report/tabledataset.h"
#include "reportfixture.h"
#include "support/filesizelimit.h"
#include "support/tempfolder.h"

#include <QApplication>
#include <QDir>
#include <QtTest>

// The borderô's PDF export is the calculation report itself: the same text as the report laid
// out over the line table and saved from the preview, read back with pdftotext.
class TstBorderoPdf : public QObject
{
    Q_OBJECT

private:
    // Base date 10/03/2025 for every header record and line date in these tests; 45 days later
    // gives the 24/04/2025 of the two-line row checked below.
    static const QDate kBase;

    // The borderô of the lines the tables hold, as the window gathers it: the figures the line
    // table calculated, in its order.
    static Bordero borderoOf(LineTables &tables)
    {
        // Copies the header through the CalculationHeader overrides of LineTables. Its juros()
        // always returns a value, read from the JUROS field, so the dereference has one to read.
        Bordero b;
        b.header.reminder = tables.lembrete();
        b.header.baseDate = DayNumber(tables.dataBase());
        b.header.rate = *tables.juros();
        b.header.simple = tables.simple;
        Table &t = tables.lines;
        // Walking the cursor makes the line table compute DIAS, JUROS and VALORDESC in the mode
        // tables.simple holds now. These are the same figures the report reads afterwards.
        for (t.first(); !t.eof(); t.next())
            b.lines.append({t.fieldByName(QStringLiteral("DATA")).asDate(),
                            t.fieldByName(QStringLiteral("VALOR")).asFloat(),
                            t.fieldByName(QStringLiteral("DIAS")).asInteger(),
                            t.fieldByName(QStringLiteral("JUROS")).asFloat(),
                            t.fieldByName(QStringLiteral("VALORDESC")).asFloat()});
        return b;
    }

private slots:
    void initTestCase()
    {
        QVERIFY2(HavePoppler(), "pdftotext and pdfinfo (poppler-utils) are needed");
        // Fixing today lets both documents print the same date, so their texts can be compared
        // whole.
        setTodayForTesting(QDate(2025, 3, 12));
    }
    void cleanupTestCase() { setTodayForTesting(std::nullopt); }

    // The 130-line row spans three pages. The empty row checks that a borderô without lines still
    // matches the report.
    void sameAsTheReport_data()
    {
        QTest::addColumn<bool>("simples");
        QTest::addColumn<int>("lines");
        QTest::newRow("simple, two lines") << true << 2;
        QTest::newRow("compound, two lines") << false << 2;
        QTest::newRow("three pages") << false << 130;
        QTest::newRow("no lines") << true << 0;
    }

    void sameAsTheReport()
    {
        QFETCH(bool, simples);
        QFETCH(int, lines);
        TempFolder folder;
        LineTables tables(folder.path(), kBase, 3);
        tables.simple = simples;
        // Odd i adds 800 due in 90 days and even i adds 600 + i due in 45 − i days. With two
        // lines, the first is 600 at 45 days, the row checked below.
        for (int i = 0; i < lines; ++i)
            tables.addLine(i % 2 ? 800.0 : 600.0 + i, kBase.addDays(i % 2 ? 90 : 45 - i));

        const QString exported = folder.file(QStringLiteral("bordero.pdf"));
        // Both documents come from the same tables: this one through the borderô export, the next
        // through the report's layout and the PDF writer with the preview's caption as title.
        WriteBorderoPdf(borderoOf(tables), exported);

        TableDataSet view(tables.lines);
        CalculationReport report(view, tables);
        const QString saved = folder.file(QStringLiteral("preview.pdf"));
        WritePdf(LaidOutPages(report.generate()), saved, PreviewWindow::kCaption);

        const QString text = PdfText(exported);
        // pdftotext output must be identical, layout included, so any difference in position or
        // wording fails.
        QCOMPARE(text, PdfText(saved));
        QCOMPARE(PdfPageCount(exported), PdfPageCount(saved));
        QCOMPARE(PdfInfo(exported, QStringLiteral("Title")), PreviewWindow::kCaption);
        QVERIFY(text.contains(QStringLiteral("SIMULAÇÃO DE VENDA")));
        QVERIFY(text.contains(QStringLiteral("TABELAS")));
        if (lines == 2) {
            // Each " +" in these patterns is one or more spaces. 27,00 is 600 × 3 % × 45/30; 27,27
            // is 18,00 for 30 days plus 9,27 on 618,00 for the other 15.
            const QString row = simples ? QStringLiteral("600,00 +24/04/2025 +45 +27,00 +573,00")
                                        : QStringLiteral("600,00 +24/04/2025 +45 +27,27 +572,73");
            QVERIFY2(text.contains(QRegularExpression(row)), qPrintable(text));
        }
    }

    void failureLeavesNothing()
    {
        TempFolder folder;
        LineTables tables(folder.path(), kBase, 3);
        tables.addLine(600.0, kBase.addDays(45));
        // The parent folder is never created, so the write must fail with a message ending in "não
        // existe." and the folder must still be absent afterwards.
        const QString path = folder.file(QStringLiteral("nao-existe/bordero.pdf"));
        QString message;
        try {
            WriteBorderoPdf(borderoOf(tables), path);
        } catch (const Error &e) {
            message = e.message();
        }
        QVERIFY2(message.endsWith(QStringLiteral("não existe.")), qPrintable(message));
        QVERIFY(!QFileInfo::exists(folder.file(QStringLiteral("nao-existe"))));
    }

    // A disk that fills up while the document is written: the failure is told, and the file
    // that was there before is left as it was.
    void fullDiskKeepsTheFileBefore()
    {
        TempFolder folder;
        LineTables tables(folder.path(), kBase, 3);
        // 130 lines, the count that fills three pages in sameAsTheReport, with days cycling from
        // 45 to 74.
        for (int i = 0; i < 130; ++i)
            tables.addLine(600.0 + i, kBase.addDays(45 + i % 30));
        const QString path = folder.file(QStringLiteral("bordero.pdf"));
        const QByteArray before("o documento de antes");
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(before);
        }
        // Listing the files now lets the last check show that the failed write left no extra file
        // beside the old one.
        const QStringList entriesBefore = QDir(folder.path()).entryList(QDir::Files);
        QString message;
        {
            // The inner braces end the lifetime of full before the file is read back below.
            const FullDisk full(4096);
            try {
                WriteBorderoPdf(borderoOf(tables), path);
            } catch (const Error &e) {
                message = e.message();
            }
        }
        // The message quotes the path before giving the reason.
        QVERIFY2(message.startsWith(
                     QStringLiteral("Não foi possível gravar o arquivo \"%1\": ").arg(path)),
                 qPrintable(message));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), entriesBefore);
    }
};

const QDate TstBorderoPdf::kBase(2025, 3, 10);

int main(int argc, char **argv)
{
    // QLocale::system() follows LC_ALL even where the locale is not generated.
    qputenv("LC_ALL", "pt_BR.UTF-8");
    QApplication app(argc, argv);
    TstBorderoPdf test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_borderopdf.moc"
