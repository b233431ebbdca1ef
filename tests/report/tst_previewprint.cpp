// SPDX-License-Identifier: MIT
#include "previewfixture.h"

#include "core/clock.h"
#include "report/calculationreport.h"
#include "report/laidoutpages.h"
#include "report/previewwindow.h"
#include "report/reportfile.h"
#include "reportfixture.h"
#include "support/gui/boxsink.h"
#include "support/tempfolder.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGraphicsView>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QToolBar>
#include <QtTest>
#include <optional>

// The preview window's output: printing through the print dialog's choices, saving and opening
// report files, PDF output.
class TstPreviewPrint : public QObject, protected PreviewWindowFixture
{
    Q_OBJECT

private:
    static bool isPdf(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && file.read(5) == "%PDF-";
    }

    // pdftotext's layout text without the blanks, which depend on sub-point positions only.
    static QString words(const QString &text)
    {
        return text.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts).join(' ');
    }

private slots:
    void initTestCase() { setUpTestCase(); }
    void cleanupTestCase() { setTodayForTesting(std::nullopt); }
    // Each test function gets a fresh m_sink, emplaced here and reset in cleanup, so the texts()
    // and boxes a test checks are only those raised during that test.
    void init() { m_sink.emplace(); }
    void cleanup() { m_sink.reset(); }

    // Triggering setupPrinter must hand the fixture the window's own printer object, not a copy,
    // so that choices made in setup reach what is printed.
    void printerSetupAndDoubleSided()
    {
        Fixture f;
        PreviewWindow &w = f.open();
        action(w, "setupPrinter")->trigger();
        QCOMPARE(f.setupPrinter, &w.printer());

        auto *duplex = w.findChild<QCheckBox *>(QStringLiteral("duplexBox"));
        duplex->click();
        QVERIFY(duplex->isChecked());
        // The printer takes the choice when it prints on both sides (a PDF printer does not).
        QPrinter probe(QPrinter::HighResolution);
        // Reading back the scratch printer's duplex tells whether this machine's printer keeps a
        // two-sided setting; only then is the window's printer expected to hold anything but
        // DuplexNone after the click.
        probe.setDuplex(QPrinter::DuplexAuto);
        if (probe.duplex() != QPrinter::DuplexNone)
            QVERIFY(w.printer().duplex() != QPrinter::DuplexNone);
        duplex->click();
        QVERIFY(!duplex->isChecked());
        QCOMPARE(w.printer().duplex(), QPrinter::DuplexNone);

        // What the print dialog settles for shows in the box afterwards.
        duplex->click();
        // The choose callback runs while the print dialog is open and turns two-sided printing
        // off; after printReport the box must follow the printer and be unchecked, and the PDF
        // must exist to show the job really ran.
        f.printTo = f.file("duplex.pdf");
        f.choose = [](QPrinter &printer) { printer.setDuplex(QPrinter::DuplexNone); };
        w.printReport();
        QVERIFY(!duplex->isChecked());
        QVERIFY(QFile::exists(f.printTo));
    }

    // The print dialog's page range and copies decide which sheets go out.
    void printChoices_data()
    {
        QTest::addColumn<int>("rows");
        // A 'from' of 0 leaves the printer's range alone, so every page prints; the 'to' column is
        // then ignored.
        QTest::addColumn<int>("from"); // 0: all pages
        QTest::addColumn<int>("to");
        QTest::addColumn<int>("copies");
        QTest::addColumn<QList<int>>("sheets"); // the page number printed on each sheet
        // 150 rows lay out as four pages, the same count printsUprightWhateverTheSetup and
        // reportFileRoundTrip expect; one row fits on one page.
        QTest::newRow("all pages") << 150 << 0 << 0 << 1 << QList<int>{1, 2, 3, 4};
        QTest::newRow("pages 2 to 3") << 150 << 2 << 3 << 1 << QList<int>{2, 3};
        QTest::newRow("page 4 only") << 150 << 4 << 4 << 1 << QList<int>{4};
        // A range of 3 to 9 on a four-page report stops at the last page: only sheets 3 and 4 come
        // out.
        QTest::newRow("range past the end") << 150 << 3 << 9 << 1 << QList<int>{3, 4};
        QTest::newRow("two copies") << 1 << 0 << 0 << 2 << QList<int>{1, 1};
        // Copies are collated, so two copies of pages 1 to 2 give the whole range twice, 1 2 1 2,
        // not 1 1 2 2.
        QTest::newRow("two copies of 1 to 2") << 150 << 1 << 2 << 2 << QList<int>{1, 2, 1, 2};
    }

    void printChoices()
    {
        QFETCH(int, rows);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(int, copies);
        QFETCH(QList<int>, sheets);
        Fixture f(rows);
        PreviewWindow &w = f.open();
        f.printTo = f.file("printed.pdf");
        // Runs inside the print dialog; only a positive 'from' switches to PageRange, and
        // setCollateCopies(true) is what makes the order in the last data row hold.
        f.choose = [=](QPrinter &printer) {
            if (from > 0) {
                printer.setPrintRange(QPrinter::PageRange);
                printer.setFromTo(from, to);
            }
            printer.setCopyCount(copies);
            printer.setCollateCopies(true);
        };
        action(w, "print")->trigger();
        // One dialog, told the window's page count, and no message shown; the PDF then has exactly
        // one page per expected sheet.
        QCOMPARE(f.printDialogs, 1);
        QCOMPARE(f.dialogPageCount, w.pageCount());
        QVERIFY(m_sink->texts().isEmpty());
        QCOMPARE(PdfPageCount(f.printTo), sheets.size());
        for (int i = 0; i < sheets.size(); ++i) {
            const QString text = PdfText(f.printTo, i + 1);
            // The (?!\d) keeps an expected 1 from matching a footer that reads 'Pág. 10'; \s*
            // allows for any spacing pdftotext puts after the label.
            QVERIFY2(text.contains(
                         QRegularExpression(QStringLiteral("Pág.\\s*%1(?!\\d)").arg(sheets[i]))),
                     qPrintable(text));
        }
        // The document's title metadata carries the window caption.
        QCOMPARE(PdfInfo(f.printTo, "Title"), QStringLiteral("Previsão de Relatório"));
    }

    // The report is Letter portrait: a printer set up in landscape, or on other paper, still
    // gets upright Letter pages, each with its number at the foot.
    void printsUprightWhateverTheSetup_data()
    {
        QTest::addColumn<QString>("where"); // the dialog the choice was made in
        QTest::addColumn<bool>("fromFile");
        // Held as an int and cast back to QPageSize::PageSizeId when the printer is turned.
        QTest::addColumn<int>("paper"); // QPageSize::PageSizeId
        QTest::newRow("landscape in the printer setup")
            << "setup" << false << int(QPageSize::Letter);
        QTest::newRow("landscape in the print dialog")
            << "print" << false << int(QPageSize::Letter);
        QTest::newRow("A4 landscape in the print dialog") << "print" << false << int(QPageSize::A4);
        QTest::newRow("landscape, a loaded report") << "setup" << true << int(QPageSize::Letter);
    }

    void printsUprightWhateverTheSetup()
    {
        QFETCH(QString, where);
        QFETCH(bool, fromFile);
        QFETCH(int, paper);
        Fixture f(150);
        PreviewWindow &w = f.open();
        // Saving and reopening the same .rel makes the pages come from the file, so the check also
        // covers loaded pages.
        if (fromFile) {
            f.saveAs = f.openPath = f.file("saved.rel");
            w.saveReport();
            w.openReport();
            QVERIFY(w.pagesFromFile());
        }
        // The same change is applied either to the printer given to the setup dialog before
        // printing, or inside the print dialog through f.choose.
        auto turn = [paper](QPrinter &printer) {
            printer.setPageSize(QPageSize(QPageSize::PageSizeId(paper)));
            printer.setPageOrientation(QPageLayout::Landscape);
        };
        if (where == QLatin1String("setup")) {
            action(w, "setupPrinter")->trigger();
            QVERIFY(f.setupPrinter);
            turn(*f.setupPrinter);
        } else {
            f.choose = turn;
        }
        f.printTo = f.file("printed.pdf");
        action(w, "print")->trigger();
        // No message box may appear; on failure their texts are joined with '|' into the report.
        QVERIFY2(m_sink->boxes.isEmpty(), qPrintable(m_sink->boxes.join('|')));
        QCOMPARE(PdfPageCount(f.printTo), 4);
        // 612 x 792 points is Letter in portrait (8.5 by 11 inches at 72 points per inch), so
        // neither the A4 paper nor the landscape choice reached the output.
        QVERIFY2(PdfInfo(f.printTo, "Page size").startsWith(QStringLiteral("612 x 792 pts")),
                 qPrintable(PdfInfo(f.printTo, "Page size")));
        for (int page = 1; page <= 4; ++page) {
            const QString text = PdfText(f.printTo, page);
            QVERIFY2(
                text.contains(QRegularExpression(QStringLiteral("Pág.\\s*%1(?!\\d)").arg(page))),
                qPrintable(text));
        }
    }

    void cancelledPrintPrintsNothing()
    {
        Fixture f;
        PreviewWindow &w = f.open();
        // With printTo empty the dialog still opens once, but no file is written and no message is
        // shown.
        f.printTo.clear();
        w.printReport();
        QCOMPARE(f.printDialogs, 1);
        QVERIFY(!QFile::exists(f.file("printed.pdf")));
        QVERIFY(m_sink->texts().isEmpty());
    }

    // Ctrl+S asks for a file; the name decides the kind: a typed ".pdf" gives a PDF whatever the
    // filter, a name without extension takes the filter's.
    void saveKinds_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("written");
        QTest::addColumn<bool>("pdf");
        // rel and pdf are the two filter strings the save dialog offers.
        const QString rel = PreviewDialogs::kReportFilter, pdf = PreviewDialogs::kPdfFilter;
        QTest::newRow("typed .pdf, report filter") << "a.pdf" << rel << "a.pdf" << true;
        // The extension is matched without regard to case: 'b.PDF' keeps its name and is written
        // as PDF.
        QTest::newRow("typed .PDF") << "b.PDF" << rel << "b.PDF" << true;
        QTest::newRow("no extension, PDF filter") << "c" << pdf << "c.pdf" << true;
        // A bare name under the report filter gets '.rel' appended and is not a PDF.
        QTest::newRow("no extension, report filter") << "d" << rel << "d.rel" << false;
        // A typed '.rel' wins over the PDF filter.
        QTest::newRow("typed .rel, PDF filter") << "e.rel" << pdf << "e.rel" << false;
    }

    void saveKinds()
    {
        QFETCH(QString, typed);
        QFETCH(QString, filter);
        QFETCH(QString, written);
        QFETCH(bool, pdf);
        Fixture f;
        PreviewWindow &w = f.open();
        f.saveAs = f.file(typed);
        f.saveFilter = filter;
        // The save command is reached through its keyboard shortcut, not the action.
        QTest::keyClick(&w, Qt::Key_S, Qt::ControlModifier);
        QVERIFY(m_sink->texts().isEmpty());
        const QString path = f.file(written);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        QCOMPARE(isPdf(path), pdf);
        // A PDF must carry the caption as title and the report's heading; a report file must load
        // back with the single page of the default fixture.
        if (pdf) {
            QCOMPARE(PdfInfo(path, "Title"), QStringLiteral("Previsão de Relatório"));
            QVERIFY(PdfText(path).contains(QStringLiteral("SIMULAÇÃO DE VENDA")));
        } else {
            QCOMPARE(LoadReportFile(path).pageCount(), 1);
        }
    }

    // A saved report opened again shows and prints what was saved, not the data of now.
    void reportFileRoundTrip()
    {
        Fixture f(150);
        const QString direct = f.file("direct.pdf");
        // The reference PDF comes straight from pages generated before the data is changed below.
        WritePdf(LaidOutPages(f.report.generate()), direct, PreviewWindow::kCaption);

        PreviewWindow &w = f.open();
        f.saveAs = f.file("saved.rel");
        action(w, "save")->trigger();
        QVERIFY(m_sink->texts().isEmpty());
        w.close();

        // Another data set by now: a loaded report must not follow it.
        f.lines.clear();
        f.header.m_simples = false;
        PreviewWindow &again = f.open();
        QCOMPARE(again.pageCount(), 1);
        f.openPath = f.saveAs;
        QTest::keyClick(&again, Qt::Key_O, Qt::ControlModifier);
        QVERIFY2(m_sink->texts().isEmpty(), qPrintable(m_sink->texts().join('|')));
        QVERIFY(again.pagesFromFile());
        QCOMPARE(again.pageCount(), 4);
        // Opening a file turns back to page 1.
        QCOMPARE(again.currentPage(), 1);

        f.printTo = f.file("loaded.pdf");
        again.printReport();
        QCOMPARE(PdfPageCount(f.printTo), 4);
        QCOMPARE(PdfInfo(f.printTo, "Title"), QStringLiteral("Previsão de Relatório"));
        for (int page = 1; page <= 4; ++page)
            QCOMPARE(words(PdfText(f.printTo, page)), words(PdfText(direct, page)));

        // Saved again as PDF from the loaded pages: the same text once more.
        f.saveAs = f.file("loaded-saved.pdf");
        // The '.pdf' name makes saveReport write a PDF from the loaded pages.
        again.saveReport();
        QCOMPARE(words(PdfText(f.saveAs)), words(PdfText(direct)));
    }

    // A loaded report sets its text where the saved one did, glyph for glyph, with the kerning
    // of the report's fonts, whatever the application's own font says: the program's windows
    // draw their text unkerned, as Windows does.
    void loadedReportKeepsTheGlyphPositions()
    {
        const QFont applicationFont = QApplication::font();
        QFont unkerned = applicationFont;
        unkerned.setKerning(false);
        QApplication::setFont(unkerned);
        // The scope guard puts the application's font back on every way out, including a failed
        // QVERIFY, which returns early.
        auto restore = qScopeGuard([&] { QApplication::setFont(applicationFont); });

        Fixture f(60);
        // One set of generated pages goes through both output paths, WritePdf and PrintToPdf, and
        // is saved; the loaded copy then goes through the same two paths for comparison.
        const LaidOutPages pages(f.report.generate());
        const QString direct = f.file("direct.pdf"), printed = f.file("printed.pdf");
        WritePdf(pages, direct, PreviewWindow::kCaption);
        PrintToPdf(pages, printed);
        SaveReportFile(pages, f.file("saved.rel"));
        const PicturePages loaded = LoadReportFile(f.file("saved.rel"));
        const QString loadedPdf = f.file("loaded.pdf"), loadedPrinted = f.file("loaded-p.pdf");
        WritePdf(loaded, loadedPdf, PreviewWindow::kCaption);
        PrintToPdf(loaded, loadedPrinted);

        // Each pair sets an output of the generated pages beside the same kind of output made from
        // the loaded pages.
        for (const auto &[original, replayed] :
             {std::pair{direct, loadedPdf}, std::pair{printed, loadedPrinted}}) {
            const QList<PdfWord> want = PdfWords(original), got = PdfWords(replayed);
            // More than 100 words keeps the comparison from passing on an almost empty page.
            QVERIFY(want.size() > 100);
            // Walks the common prefix so a failure names the first word that moved; the size check
            // after the loop catches words added or lost.
            for (qsizetype i = 0; i < std::min(want.size(), got.size()); ++i) {
                const PdfWord &a = want[i], &b = got[i];
                // A tenth of a point: rounding; a pair of letters kerned or not differs by more.
                const double apart = std::max({qAbs(a.box.left() - b.box.left()),
                                               qAbs(a.box.right() - b.box.right()),
                                               qAbs(a.box.top() - b.box.top())});
                QVERIFY2(a.page == b.page && a.text == b.text && apart < 0.1,
                         qPrintable(QStringLiteral("page %1 \"%2\" from %3 to %4 pt; "
                                                   "loaded: page %5 \"%6\" from %7 to %8 pt")
                                        .arg(a.page)
                                        .arg(a.text)
                                        .arg(a.box.left())
                                        .arg(a.box.right())
                                        .arg(b.page)
                                        .arg(b.text)
                                        .arg(b.box.left())
                                        .arg(b.box.right())));
            }
            QCOMPARE(got.size(), want.size());
        }
    }

    // The screen shows a loaded report as it showed the report that was saved.
    void loadedReportLooksTheSameOnScreen()
    {
        Fixture f;
        PreviewWindow &w = f.open();
        // A fixed size and whole-page zoom make both grabs show the same full page, so their rows
        // line up.
        w.resize(900, 1100);
        w.zoomWholePage();
        const QImage before = w.previewWidget()->grab().toImage();
        f.saveAs = f.file("shown.rel");
        w.saveReport();
        f.openPath = f.saveAs;
        w.openReport();
        QVERIFY(w.pagesFromFile());
        const QImage after = w.previewWidget()->grab().toImage();
        QCOMPARE(after.size(), before.size());
        // Ink per row: text of another size moves rows and changes their length.
        auto inkRows = [](const QImage &image) {
            QVector<int> rows;
            // In grayscale a pixel darker than 128 counts as ink.
            const QImage gray = image.convertToFormat(QImage::Format_Grayscale8);
            for (int y = 0; y < gray.height(); ++y) {
                int ink = 0;
                const uchar *line = gray.constScanLine(y);
                for (int x = 0; x < gray.width(); ++x)
                    ink += line[x] < 128 ? 1 : 0;
                rows.append(ink);
            }
            return rows;
        };
        const QVector<int> a = inkRows(before), b = inkRows(after);
        int differing = 0, inked = 0;
        for (int y = 0; y < a.size(); ++y) {
            inked += a[y] > 0 ? 1 : 0;
            // The tolerance grows with the row's ink: a row with 50 dark pixels may differ by up
            // to 2 + 5 = 7.
            differing += qAbs(a[y] - b[y]) > 2 + a[y] / 10 ? 1 : 0;
        }
        // At least 21 inked rows are needed, and at most one in twenty may differ: 400 inked rows
        // allow 20.
        QVERIFY(inked > 20);
        QVERIFY2(differing <= inked / 20,
                 qPrintable(QStringLiteral("%1 of %2 rows differ").arg(differing).arg(inked)));
    }

    void badReportFileIsReported()
    {
        Fixture f;
        PreviewWindow &w = f.open();
        const QString path = f.file("bad.rel");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The content begins like a report file header but is not a valid report; opening it must
        // raise exactly one message saying so.
        file.write("CHQREL\r\n garbage");
        file.close();
        f.openPath = path;
        w.openReport();
        QCOMPARE(m_sink->texts().size(), 1);
        QVERIFY2(m_sink->texts().first().contains(QStringLiteral("não é um relatório válido")),
                 qPrintable(m_sink->texts().first()));
        // The pages shown before stay.
        QVERIFY(!w.pagesFromFile());
        // The default fixture's single page is still the one shown.
        QCOMPARE(w.pageCount(), 1);
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // AA_Use96Dpi fixes the logical resolution at 96 DPI, so grabs and pixel counts do not depend
    // on the screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstPreviewPrint test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewprint.moc"
