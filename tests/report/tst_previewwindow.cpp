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

// The preview window around the calculation report: its frame, zoom, pages and keys, the tool
// bar, and closing.
class TstPreviewWindow : public QObject, protected PreviewWindowFixture
{
    Q_OBJECT

private slots:
    void initTestCase() { setUpTestCase(); }
    void cleanupTestCase() { setTodayForTesting(std::nullopt); }
    // m_sink is emplaced before and reset after each test function, so a test sees only the
    // messages it caused.
    void init() { m_sink.emplace(); }
    void cleanup() { m_sink.reset(); }

    // The window must be a maximized top-level window that is neither modal nor kept on top, with
    // every named command, the duplex box and the page box present.
    void frame()
    {
        Fixture f;
        PreviewWindow &w = f.open();
        QCOMPARE(w.windowTitle(), QStringLiteral("Previsão de Relatório"));
        QVERIFY(w.isMaximized());
        QVERIFY(w.isWindow());
        QVERIFY(!(w.windowFlags() & Qt::WindowStaysOnTopHint));
        QCOMPARE(w.windowModality(), Qt::NonModal);
        const QStringList actions = {"zoomWholePage", "zoomActualSize", "zoomPageWidth",
                                     "firstPage",     "previousPage",   "nextPage",
                                     "lastPage",      "setupPrinter",   "print",
                                     "save",          "open",           "close"};
        for (const QString &name : actions)
            QVERIFY2(action(w, qPrintable(name)), qPrintable(name));
        auto *duplex = w.findChild<QCheckBox *>(QStringLiteral("duplexBox"));
        QVERIFY(duplex);
        QCOMPARE(duplex->text(), QStringLiteral("Frente e Verso"));
        QVERIFY(!duplex->isChecked());
        QVERIFY(w.findChild<QSpinBox *>(QStringLiteral("pageBox")));
        // As the report leaves them: one copy, all pages, single-sided, the job's name.
        QCOMPARE(w.printer().copyCount(), 1);
        QCOMPARE(w.printer().printRange(), QPrinter::AllPages);
        QCOMPARE(w.printer().duplex(), QPrinter::DuplexNone);
        QCOMPARE(w.printer().docName(), QStringLiteral("Previsão de Relatório"));
        QCOMPARE(w.printer().pageLayout().pageSize().id(), QPageSize::Letter);
        QCOMPARE(w.printer().pageLayout().orientation(), QPageLayout::Portrait);
    }

    void zoom()
    {
        Fixture f;
        PreviewWindow &w = f.open();
        QPrintPreviewWidget *preview = w.previewWidget();
        // It opens showing the page's width.
        QCOMPARE(preview->zoomMode(), QPrintPreviewWidget::FitToWidth);
        // The zoom commands act as one checked group: choosing whole page unchecks page width.
        QVERIFY(action(w, "zoomPageWidth")->isChecked());
        action(w, "zoomWholePage")->trigger();
        QCOMPARE(preview->zoomMode(), QPrintPreviewWidget::FitInView);
        QVERIFY(action(w, "zoomWholePage")->isChecked());
        QVERIFY(!action(w, "zoomPageWidth")->isChecked());
        action(w, "zoomActualSize")->trigger();
        QCOMPARE(preview->zoomMode(), QPrintPreviewWidget::CustomZoom);
        // Actual size is a custom zoom at factor 1.0.
        QCOMPARE(preview->zoomFactor(), 1.0);
        action(w, "zoomPageWidth")->trigger();
        QCOMPARE(preview->zoomMode(), QPrintPreviewWidget::FitToWidth);
    }

    // Where the paper of the page in view begins, in rows of the preview's viewport: the first
    // row, down its middle, that is paper (white) after one that is not; -1 when the view opens
    // on paper already, its top edge scrolled away.
    static int paperTop(PreviewWindow &w)
    {
        // The middle column of the view's viewport is scanned from the top; anything not pure
        // white counts as the background around the page.
        auto *view = w.previewWidget()->findChild<QGraphicsView *>();
        const QImage shot =
            view->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const int x = shot.width() / 2;
        const QRgb white = qRgb(255, 255, 255);
        // A white first row means the page's top edge is scrolled out of view, which the callers
        // reject.
        if (shot.pixel(x, 0) == white)
            return -1;
        for (int y = 1; y < shot.height(); ++y)
            if (shot.pixel(x, y) == white)
                return y;
        return -1;
    }

    // At every opening, load and zoom change the preview shows the top of the current page:
    // the heading, the reminder and the base date are in view without scrolling.
    void showsTheTopOfThePage_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("then");
        // Each window size is crossed with each action, giving 2 × 8 = 16 rows.
        for (const QSize size : {QSize(1280, 1024), QSize(1024, 768)}) {
            const QByteArray at =
                QByteArray::number(size.width()) + 'x' + QByteArray::number(size.height());
            for (const char *then : {"opening", "Abrir", "100 %", "page width", "whole page",
                                     "zoom in", "zoom out", "page 3, then 100 %"})
                QTest::newRow(at + ", " + then) << size << QString::fromLatin1(then);
        }
    }

    void showsTheTopOfThePage()
    {
        QFETCH(QSize, size);
        QFETCH(QString, then);
        Fixture f(150);
        PreviewWindow &w = f.open();
        // Leaving the maximized state lets the given size take effect; the events processed after
        // resize let the layout settle before acting.
        w.showNormal();
        w.resize(size);
        QApplication::processEvents();
        if (then == QLatin1String("Abrir")) {
            f.saveAs = f.openPath = f.file("saved.rel");
            w.saveReport();
            // Down page 1, as a user reading it.
            w.previewWidget()->findChild<QGraphicsView *>()->verticalScrollBar()->setValue(300);
            w.openReport();
            QVERIFY(w.pagesFromFile());
        } else if (then == QLatin1String("100 %")) {
            action(w, "zoomActualSize")->trigger();
        } else if (then == QLatin1String("page width")) {
            // Whole page first, so that choosing page width is a real change of mode.
            action(w, "zoomWholePage")->trigger();
            action(w, "zoomPageWidth")->trigger();
        } else if (then == QLatin1String("whole page")) {
            action(w, "zoomWholePage")->trigger();
        } else if (then == QLatin1String("zoom in")) {
            QTest::keyClick(&w, Qt::Key_Plus, Qt::ControlModifier);
        } else if (then == QLatin1String("zoom out")) {
            QTest::keyClick(&w, Qt::Key_Minus, Qt::ControlModifier);
        } else if (then == QLatin1String("page 3, then 100 %")) {
            // Going to page 3 and then zooming must keep page 3 in view.
            w.goToPage(3);
            action(w, "zoomActualSize")->trigger();
            QCOMPARE(w.currentPage(), 3);
        }
        QApplication::processEvents();
        const int top = paperTop(w);
        // A paper edge within the first 60 rows puts the top of the page in view; 0 or -1 fails.
        QVERIFY2(top > 0 && top <= 60,
                 qPrintable(QStringLiteral("the paper begins at row %1").arg(top)));
    }

    void navigation()
    {
        Fixture f(150); // four pages
        PreviewWindow &w = f.open();
        auto *box = w.findChild<QSpinBox *>(QStringLiteral("pageBox"));
        QCOMPARE(w.pageCount(), 4);
        QCOMPARE(w.currentPage(), 1);
        QCOMPARE(box->maximum(), 4);
        // Each step is paired with the page expected after it; nextPage on the last page and
        // previousPage on page 1 leave the page unchanged.
        const QPair<const char *, int> steps[] = {
            {"nextPage", 2},     {"nextPage", 3},  {"lastPage", 4},     {"nextPage", 4},
            {"previousPage", 3}, {"firstPage", 1}, {"previousPage", 1},
        };
        for (const auto &[name, page] : steps) {
            action(w, name)->trigger();
            QVERIFY2(w.currentPage() == page, name);
            QCOMPARE(box->value(), page);
        }
        // Go to a page by number, typed into the page box and confirmed with Enter.
        box->setFocus();
        box->selectAll();
        QTest::keyClicks(box, "3");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(w.currentPage(), 3);
        // goToPage clamps: 99 on four pages goes to 4, and 0 goes to 1.
        w.goToPage(99);
        QCOMPARE(w.currentPage(), 4);
        w.goToPage(0);
        QCOMPARE(w.currentPage(), 1);
        // Keys.
        QTest::keyClick(&w, Qt::Key_End, Qt::ControlModifier);
        QCOMPARE(w.currentPage(), 4);
        QTest::keyClick(&w, Qt::Key_Home, Qt::ControlModifier);
        QCOMPARE(w.currentPage(), 1);
    }

    // The keys a preview user expects, from the page in view: each turns to its page and shows
    // its top.
    void pageKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        const int none = Qt::NoModifier, ctrl = Qt::ControlModifier;
        // Home and End work with or without Ctrl; Page Down and Page Up move one page, and Page Up
        // on page 1 stays there.
        QTest::newRow("Home") << int(Qt::Key_Home) << none << 3 << 1;
        QTest::newRow("End") << int(Qt::Key_End) << none << 2 << 4;
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << ctrl << 3 << 1;
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << ctrl << 1 << 4;
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << none << 2 << 3;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << none << 3 << 2;
        QTest::newRow("Page Up on page 1") << int(Qt::Key_PageUp) << none << 1 << 1;
    }

    void pageKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, from);
        QFETCH(int, to);
        Fixture f(150);
        PreviewWindow &w = f.open();
        w.goToPage(from);
        // Down the page, as a user reading it.
        auto *view = w.previewWidget()->findChild<QGraphicsView *>();
        // Scrolling 50 rows down the page means the paperTop check below proves that the key
        // brought the new page's top back into view.
        view->verticalScrollBar()->setValue(view->verticalScrollBar()->value() + 50);
        QWidget *focus = QApplication::focusWidget();
        // The key goes to whichever widget holds focus, which must be inside the window, as a
        // user's key would.
        QVERIFY(focus && w.isAncestorOf(focus));
        QTest::keyClick(focus, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(w.currentPage(), to);
        QCOMPARE(w.findChild<QSpinBox *>(QStringLiteral("pageBox"))->value(), to);
        const int top = paperTop(w);
        QVERIFY2(top > 0 && top <= 60,
                 qPrintable(QStringLiteral("the paper begins at row %1").arg(top)));
    }

    // Ctrl++ (or Ctrl+=, where + needs Shift) and Ctrl+- zoom in and out; the zoom is then none
    // of the three modes of the bar.
    void zoomKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("in");
        QTest::newRow("Ctrl++") << int(Qt::Key_Plus) << true;
        QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << true;
        QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << false;
    }

    void zoomKeys()
    {
        QFETCH(int, key);
        QFETCH(bool, in);
        Fixture f;
        PreviewWindow &w = f.open();
        const qreal before = w.previewWidget()->zoomFactor();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key), Qt::ControlModifier);
        const qreal after = w.previewWidget()->zoomFactor();
        // The zoom must change by more than 5%: from 1.0 it must pass 1.05 going in, or drop below
        // about 0.952 going out.
        QVERIFY2(in ? after > before * 1.05 : after < before / 1.05,
                 qPrintable(QStringLiteral("%1 to %2").arg(before).arg(after)));
        QCOMPARE(w.previewWidget()->zoomMode(), QPrintPreviewWidget::CustomZoom);
        for (const char *mode : {"zoomWholePage", "zoomActualSize", "zoomPageWidth"})
            QVERIFY2(!action(w, mode)->isChecked(), mode);
        // A mode chosen again is checked again.
        action(w, "zoomPageWidth")->trigger();
        QVERIFY(action(w, "zoomPageWidth")->isChecked());
        QCOMPARE(w.previewWidget()->zoomMode(), QPrintPreviewWidget::FitToWidth);
    }

    // Every command of the bar stays in view, whatever the window's width (the commands of the
    // document go under the others when both do not fit side by side), and the tooltips of those
    // with keys name them.
    void toolBarShowsEveryCommand_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("oneRow");
        // Only at 1600 pixels wide do both bars fit side by side; narrower windows put them on two
        // rows.
        QTest::newRow("800x600") << QSize(800, 600) << false;
        QTest::newRow("1024x768") << QSize(1024, 768) << false;
        QTest::newRow("1280x1024") << QSize(1280, 1024) << false;
        QTest::newRow("1600x1200") << QSize(1600, 1200) << true;
    }

    void toolBarShowsEveryCommand()
    {
        QFETCH(QSize, size);
        QFETCH(bool, oneRow);
        Fixture f;
        PreviewWindow &w = f.open();
        w.showNormal();
        w.resize(size);
        QApplication::processEvents();
        const QList<QToolBar *> bars = w.findChildren<QToolBar *>();
        // Exactly two tool bars; equal tops mean they share one row.
        QCOMPARE(bars.size(), 2);
        QCOMPARE(bars[0]->geometry().top() == bars[1]->geometry().top(), oneRow);
        QStringList shown;
        for (QToolBar *bar : bars) {
            for (QAction *command : bar->actions()) {
                QWidget *button = bar->widgetForAction(command);
                // Separators and actions without a widget have no button to check.
                if (!button || command->isSeparator())
                    continue;
                // Each button's rectangle, mapped into window coordinates, must be visible and lie
                // wholly inside the window.
                const QRect where(button->mapTo(&w, QPoint(0, 0)), button->size());
                QVERIFY2(button->isVisible() && w.rect().contains(where),
                         qPrintable(command->objectName() + button->objectName()));
                shown << command->objectName();
            }
        }
        for (const char *name :
             {"zoomWholePage", "zoomActualSize", "zoomPageWidth", "firstPage", "previousPage",
              "nextPage", "lastPage", "setupPrinter", "print", "save", "open", "close"})
            QVERIFY2(shown.contains(QLatin1String(name)), name);
        QVERIFY(w.findChild<QCheckBox *>(QStringLiteral("duplexBox"))->isVisible());
        QCOMPARE(action(w, "open")->toolTip(), QStringLiteral("Abrir um relatório salvo (Ctrl+O)"));
        QCOMPARE(action(w, "close")->toolTip(), QStringLiteral("Fechar a previsão (Esc)"));
        QVERIFY(action(w, "firstPage")->toolTip().contains(QStringLiteral("Home")));
    }

    void closing_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << "Escape";
        QTest::newRow("Escape in the page box") << "Escape in the page box";
        QTest::newRow("close button") << "close button";
    }

    void closing()
    {
        QFETCH(QString, how);
        Fixture f;
        PreviewWindow &w = f.open();
        // The spy counts emissions of closed, which must happen exactly once for each way of
        // closing.
        QSignalSpy closed(&w, &PreviewWindow::closed);
        if (how == QLatin1String("Escape")) {
            QTest::keyClick(&w, Qt::Key_Escape);
        } else if (how == QLatin1String("Escape in the page box")) {
            // Escape pressed inside the page box must still close the window.
            auto *box = w.findChild<QSpinBox *>(QStringLiteral("pageBox"));
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Escape);
        } else {
            action(w, "close")->trigger();
        }
        QVERIFY(!w.isVisible());
        QCOMPARE(closed.size(), 1);
    }

    // exec() waits in its own event loop until the window closes, and the rest goes on.
    void execWaitsUntilClosed()
    {
        Fixture f;
        bool timerRan = false;
        bool visibleDuringWait = false;
        bool escapeFailed = false;
        // The hook runs when the window opens; singleShot(0) queues the lambda in the loop that
        // preview() waits in, so it runs only during the wait.
        PreviewWindow::setOpenedHookForTesting([&](PreviewWindow &w) {
            QTimer::singleShot(0, &w, [&] {
                timerRan = true;
                // Making the window active lets the Escape key reach it; if the window is still
                // visible after Escape, it is closed directly so that preview() returns and the
                // test records the failure instead of hanging.
                QApplication::setActiveWindow(&w);
                visibleDuringWait = w.isVisible() && w.isMaximized();
                QTest::keyClick(&w, Qt::Key_Escape);
                if (w.isVisible()) {
                    escapeFailed = true;
                    w.close();
                }
            });
        });
        f.report.preview();
        // Clearing the hook keeps later openings from running it.
        PreviewWindow::setOpenedHookForTesting({});
        QVERIFY(timerRan);
        QVERIFY(visibleDuringWait);
        QVERIFY(!escapeFailed);
        // After the window closes, the report no longer holds a preview window.
        QVERIFY(!f.report.previewWindow());
    }
};

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // A fixed 96 DPI keeps the pixel thresholds in paperTop and the tool bar widths independent of
    // the screen.
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TstPreviewWindow test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_previewwindow.moc"
