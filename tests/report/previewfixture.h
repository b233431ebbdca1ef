// SPDX-License-Identifier: MIT
#pragma once

// What the preview window tests share: a calculation report in a preview whose dialogs the test
// answers, the message sink of each test, and the preview's commands by name.

#include "core/clock.h"
#include "report/calculationreport.h"
#include "report/previewwindow.h"
#include "reportfixture.h"
#include "support/gui/boxsink.h"
#include "support/tempfolder.h"

#include <QAction>
#include <QApplication>
#include <QPrinter>
#include <QTest>

#include <functional>
#include <memory>
#include <optional>

// Each preview test program derives from this, and calls setUpTestCase() from initTestCase().
class PreviewWindowFixture
{
protected:
    // A calculation report of `rows` lines with the preview's dialogs answered by the test.
    struct Fixture {
        explicit Fixture(int rows = 1) : lines(NumberedLines(rows)), report(lines, header) {}

        // The preview, shown maximized as exec() shows it, without waiting on it.
        PreviewWindow &open()
        {
            window = std::make_unique<PreviewWindow>([this] { return report.generate(); });
            PreviewDialogs dialogs;
            dialogs.print = [this](QPrinter &printer, int pageCount, QWidget *) {
                ++printDialogs;
                dialogPageCount = pageCount;
                if (printTo.isEmpty())
                    return false;
                printer.setOutputFormat(QPrinter::PdfFormat);
                printer.setOutputFileName(printTo);
                if (choose)
                    choose(printer);
                return true;
            };
            dialogs.pageSetup = [this](QPrinter &printer, QWidget *) {
                setupPrinter = &printer;
                return true;
            };
            dialogs.saveFileName = [this](QWidget *, QString *filter) {
                *filter = saveFilter;
                return saveAs;
            };
            dialogs.openFileName = [this](QWidget *) { return openPath; };
            window->setDialogs(dialogs);
            window->showMaximized();
            QApplication::setActiveWindow(window.get());
            return *window;
        }

        QString file(const QString &name) const { return folder.file(name); }

        TempFolder folder;
        FixedHeader header;
        MemoryDataSet lines;
        CalculationReport report;
        std::unique_ptr<PreviewWindow> window;
        QString printTo, saveAs, saveFilter = PreviewDialogs::kReportFilter, openPath;
        std::function<void(QPrinter &)> choose; // what the user picks in the print dialog
        int printDialogs = 0;
        int dialogPageCount = 0;
        QPrinter *setupPrinter = nullptr;
    };

    static QAction *action(PreviewWindow &w, const char *name)
    {
        return w.findChild<QAction *>(QLatin1String(name));
    }

    static void setUpTestCase()
    {
        QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
        setTodayForTesting(QDate(2025, 3, 12));
        QVERIFY2(HavePoppler(), "pdftotext and pdfinfo (poppler-utils) are needed");
    }

    std::optional<BoxSink> m_sink;
};
