// SPDX-License-Identifier: MIT
#include "windowfixture.h"

#include "controls/dbgrid.h"
#include "controls/maskedit.h"
#include "controls/plainedit.h"
#include "core/clock.h"
#include "core/dates.h"
#include "support/linetables.h"
#include "tools/artwork.h"
#include "ui/tcheq.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QRadioButton>
#include <QTest>

// CHEQUES_WINDIR is set before any window exists, and dataFolder() is its "temp" subfolder; opened
// addresses are recorded in boxes as "open: ..." instead of being opened.
WindowFixture::WindowFixture()
{
    qputenv("CHEQUES_WINDIR", m_windows.path().toLocal8Bit());
    WriteEmptyTables(m_work.path());
    Artwork::Background().save(QDir(m_work.path()).filePath(QStringLiteral("fundo.bmp")), "BMP");
    TCHEQ::setUrlOpenerForTesting([this](const QString &url) { boxes << "open: " + url; });
}

// The model tester goes before the window whose grid model it watches; the test hooks are cleared
// and the variable unset only after the window is gone.
WindowFixture::~WindowFixture()
{
    m_gridModelTester.reset();
    m_window.reset();
    TCHEQ::setUrlOpenerForTesting({});
    TCHEQ::setDatePickerForTesting({});
    qunsetenv("CHEQUES_WINDIR");
}

QString WindowFixture::dataFolder() const
{
    return QDir(m_windows.path()).filePath(QStringLiteral("temp"));
}

TCHEQ &WindowFixture::start()
{
    // The old tester goes before a new window replaces the old one, and the new tester is attached
    // before FormCreate, so it checks every change the creation makes to the grid model.
    m_gridModelTester.reset();
    m_window = std::make_unique<TCHEQ>();
    m_gridModelTester = std::make_unique<QAbstractItemModelTester>(
        m_window->DBGrid1->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_window->setWorkingFolder(m_work.path());
    m_window->FormCreate();
    m_window->show();
    QApplication::setActiveWindow(m_window.get());
    // A window that does not become active only logs a warning; the test goes on.
    if (!QTest::qWaitForWindowActive(m_window.get(), 2000))
        qWarning("the main window did not become active");
    return *m_window;
}

void WindowFixture::closeWindow()
{
    if (m_window)
        m_window->close();
}

TCHEQ &WindowFixture::startCalculation(const QList<QPair<double, int>> &lines, bool simple)
{
    TCHEQ &w = start();
    (simple ? w.RadioButton1 : w.RadioButton2)->setChecked(true);
    w.TAXA->setMaskedText(QStringLiteral("  3.00"));
    w.LEMBRETE->setText(QStringLiteral("CLIENTE"));
    w.BT1Click();
    for (const auto &[value, days] : lines)
        addLine(w, value, Today().addDays(days));
    // Clearing the boxes leaves a test only the boxes shown after this setup.
    boxes.clear();
    return w;
}

void WindowFixture::addLine(TCHEQ &w, double value, const QDate &date)
{
    w.Table2.append();
    w.Table2.fieldByName(QStringLiteral("VALOR")).setAsFloat(value);
    w.Table2.fieldByName(QStringLiteral("DATA")).setAsDate(DayNumber(date));
    w.Table2.post();
}
