// SPDX-License-Identifier: MIT
#include "keyentryfixture.h"

#include "controls/calender.h"
#include "controls/dbgrid.h"
#include "controls/dbnavigator.h"
#include "controls/maskedit.h"
#include "controls/ovalbutton.h"
#include "controls/plainedit.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/table.h"
#include "support/gui/appmain.h"
#include "ui/tcheq.h"

#include <QCalendarWidget>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDir>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

// Header entry, Gravar and Reiniciar, the window states, the date pickers and the accelerators,
// all driven by key and mouse events on a started main window.
class TestHeaderEntry : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    void init() { setTodayForTesting(QDate(2024, 3, 5)); } // a Tuesday
    void cleanup() { setTodayForTesting(std::nullopt); }

    void baseDateOnLeaving_data();
    void baseDateOnLeaving();
    void badBaseDateTakesTheFocusBack_data();
    void badBaseDateTakesTheFocusBack();
    void fourDigitYearsBelow100AreStored();
    void rateOnLeaving_data();
    void rateOnLeaving();
    void reminderEnterWithGravarDisabled();
    void reminderHoldsWhatTheTableCanStore();
    void gravarWithNoDateLeavesTheState();
    void gravarClickErrorGoesThroughTheGuard();
    void windowStates();
    void calendarButtonWritesTheDate_data();
    void calendarButtonWritesTheDate();
    void realPickerWritesTheDate_data();
    void realPickerWritesTheDate();
    void modeSwitchIsNoHeaderChange();
    void acceleratorsClickTheOvalButtons_data();
    void acceleratorsClickTheOvalButtons();
};

void TestHeaderEntry::baseDateOnLeaving_data()
{
    QTest::addColumn<QString>("typed"); // after selecting the whole text; "<empty>" deletes it
    QTest::addColumn<QString>("text");  // DATABASE afterwards
    QTest::addColumn<QString>("box");   // the error box, or ""
    QTest::newRow("two-digit year") << "010224"
                                    << "01/02/2024"
                                    << "";
    QTest::newRow("single digits kept as typed") << "05062024"
                                                 << "05/06/2024"
                                                 << "";
    QTest::newRow("four-digit year below 100 kept") << "01010001"
                                                    << "01/01/0001"
                                                    << "";
    QTest::newRow("29/02 in a leap year") << "29022024"
                                          << "29/02/2024"
                                          << "";
    QTest::newRow("29/02 in a common year") << "29022023"
                                            << "29/02/2023"
                                            << "error: '29/02/2023' is not a valid date.";
    QTest::newRow("31/04") << "31042024"
                           << "31/04/2024"
                           << "error: '31/04/2024' is not a valid date.";
    QTest::newRow("empty") << "<empty>"
                           << "  /  /    "
                           << "error: '  /  /    ' is not a valid date.";
}

void TestHeaderEntry::baseDateOnLeaving()
{
    QFETCH(QString, typed);
    QFETCH(QString, text);
    QFETCH(QString, box);
    WindowFixture f;
    TCHEQ &w = f.start();
    if (typed == QLatin1String("<empty>"))
        press(Qt::Key_Delete);
    else
        type(typed);
    press(Qt::Key_Return);
    QCOMPARE(w.DATABASE->maskedText(), text);
    QCOMPARE(f.boxes, box.isEmpty() ? QStringList() : QStringList{box});
    // The header stays unsaved whatever happened.
    QVERIFY(w.BT1->isEnabled());
    QVERIFY(!w.Panel3->isEnabled());
}

// After the error box of a base date that is no date, the focus is back on the base date with
// its whole text selected, however it was left: the date can be typed again at once.
void TestHeaderEntry::badBaseDateTakesTheFocusBack_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Enter") << "Enter";
    QTest::newRow("Tab") << "Tab";
    QTest::newRow("a click on the reminder") << "click";
}

void TestHeaderEntry::badBaseDateTakesTheFocusBack()
{
    QFETCH(QString, how);
    WindowFixture f;
    TCHEQ &w = f.start();
    type(QStringLiteral("31042024"));
    if (how == QLatin1String("Enter"))
        press(Qt::Key_Return);
    else if (how == QLatin1String("Tab"))
        press(Qt::Key_Tab);
    else
        QTest::mouseClick(w.LEMBRETE, Qt::LeftButton);
    QCOMPARE(f.boxes, QStringList{QStringLiteral("error: '31/04/2024' is not a valid date.")});
    QCOMPARE(focused(), static_cast<QWidget *>(w.DATABASE));
    QCOMPARE(w.DATABASE->maskedText(), QStringLiteral("31/04/2024"));
    QCOMPARE(w.DATABASE->selectedText().size(), w.DATABASE->text().size());

    type(QStringLiteral("30042024"));
    QCOMPARE(w.DATABASE->maskedText(), QStringLiteral("30/04/2024"));
    press(Qt::Key_Return);
    QCOMPARE(focused(), static_cast<QWidget *>(w.TAXA));
    QCOMPARE(f.boxes.size(), 1);
}

// A year typed with four digits is the year typed, also below 100, in the base date and in a
// cheque's date; only one or two digits are completed into the current century's window.
void TestHeaderEntry::fourDigitYearsBelow100AreStored()
{
    WindowFixture f;
    TCHEQ &w = f.start();
    type(QStringLiteral("01010001"));
    press(Qt::Key_Return);
    type(QStringLiteral("3,5"));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    press(Qt::Key_Return); // Gravar
    QVERIFY2(f.boxes.isEmpty(), qPrintable(f.boxes.join('|')));
    QCOMPARE(w.DATABASE->maskedText(), QStringLiteral("01/01/0001"));
    QCOMPARE(w.Table1.fieldByName(QStringLiteral("DATABASE")).asDate(), DayNumber(QDate(1, 1, 1)));

    press(Qt::Key_Return);
    typeLine(QStringLiteral("600"), QStringLiteral("15040099")); // a Wednesday
    press(Qt::Key_Escape);                                       // drop the next, untouched line
    QVERIFY2(f.boxes.isEmpty(), qPrintable(f.boxes.join('|')));
    QCOMPARE(cell(w, 0, DATA), QStringLiteral("15/04/0099"));
    QCOMPARE(cell(w, 0, DIAS), QString::number(QDate(1, 1, 1).daysTo(QDate(99, 4, 15))));

    // What the files hold, read again.
    Table header;
    header.setDatabaseName(f.dataFolder());
    header.setTableName(QStringLiteral("Cal_jur1.dbf"));
    header.open();
    QCOMPARE(header.fieldByName(QStringLiteral("DATABASE")).asDate(), DayNumber(QDate(1, 1, 1)));
    Table lines;
    lines.setDatabaseName(f.dataFolder());
    lines.setTableName(QStringLiteral("Aux_Jur1.db"));
    lines.open();
    QCOMPARE(lines.fieldByName(QStringLiteral("DATA")).asDate(), DayNumber(QDate(99, 4, 15)));
}

void TestHeaderEntry::rateOnLeaving_data()
{
    QTest::addColumn<QString>("keys"); // typed after entering TAXA (whole text selected)
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("rate"); // stored by Gravar
    QTest::newRow("3 comma 5") << "3,5"
                               << "  3.50" << 3.5;
    QTest::newRow("point on blanks") << "."
                                     << "  0.00" << 0.0;
    QTest::newRow("point after two digits") << "12.7"
                                            << " 12.70" << 12.7;
    QTest::newRow("three digits") << "12525"
                                  << "125.25" << 125.25;
    QTest::newRow("minus") << "-5."
                           << " -5.00" << -5.0;
    QTest::newRow("nothing typed") << ""
                                   << "  0.00" << 0.0;
    QTest::newRow("refused letter") << "a2"
                                    << "  2.00" << 2.0;
}

void TestHeaderEntry::rateOnLeaving()
{
    QFETCH(QString, keys);
    QFETCH(QString, text);
    QFETCH(double, rate);
    WindowFixture f;
    TCHEQ &w = f.start();
    press(Qt::Key_Return); // to TAXA
    QCOMPARE(focused(), static_cast<QWidget *>(w.TAXA));
    type(keys);
    press(Qt::Key_Tab);
    QCOMPARE(w.TAXA->maskedText(), text);
    w.BT1->click();
    QVERIFY2(f.boxes.isEmpty(), qPrintable(f.boxes.join('|')));
    QCOMPARE(w.Table1.fieldByName(QStringLiteral("JUROS")).asFloat(), rate);
}

void TestHeaderEntry::reminderEnterWithGravarDisabled()
{
    WindowFixture f;
    TCHEQ &w = startSaved(f);
    QVERIFY(!w.BT1->isEnabled());
    w.LEMBRETE->setFocus(Qt::TabFocusReason);
    // Enter alone changes nothing, so Gravar stays disabled and the focus stays.
    press(Qt::Key_Return);
    QCOMPARE(focused(), static_cast<QWidget *>(w.LEMBRETE));
    QVERIFY(!w.BT1->isEnabled());
}

// The reminder takes only what the header table's code page stores: another character is
// refused with a beep, as the 41st is, and pasted text loses such characters, with one beep.
void TestHeaderEntry::reminderHoldsWhatTheTableCanStore()
{
    WindowFixture f;
    TCHEQ &w = f.start();
    int beeps = 0;
    w.LEMBRETE->setBeepHandler([&] { ++beeps; });
    w.LEMBRETE->setFocus(Qt::TabFocusReason);

    // Typed: small letters become capitals; µ has no capital the table stores and stays.
    typeText(w.LEMBRETE, QStringLiteral("açωΩ€µ"));
    QCOMPARE(w.LEMBRETE->text(), QStringLiteral("AÇ€µ"));
    QCOMPARE(beeps, 2);
    typeText(w.LEMBRETE, QString(36, QLatin1Char('X')));
    QCOMPARE(w.LEMBRETE->text().size(), 40);
    QCOMPARE(beeps, 2);
    typeText(w.LEMBRETE, QStringLiteral("Y"));
    QCOMPARE(w.LEMBRETE->text().size(), 40);
    QCOMPARE(beeps, 3);

    // Pasted by the keys, in place of the selection.
    QGuiApplication::clipboard()->setText(QStringLiteral("XΩY€ωZ"));
    w.LEMBRETE->selectAll();
    press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.LEMBRETE->text(), QStringLiteral("XY€Z"));
    QCOMPARE(beeps, 4);
    press(Qt::Key_Insert, Qt::ShiftModifier);
    QCOMPARE(w.LEMBRETE->text(), QStringLiteral("XY€ZXY€Z"));
    QCOMPARE(beeps, 5);
    QGuiApplication::clipboard()->setText(QStringLiteral("DE"));
    press(Qt::Key_V, Qt::ControlModifier);
    QCOMPARE(w.LEMBRETE->text(), QStringLiteral("XY€ZXY€ZDE"));
    QCOMPARE(beeps, 5); // nothing lost, no beep

    // Pasted from the context menu.
    QGuiApplication::clipboard()->setText(QStringLiteral("ΩF"));
    QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5),
                                w.LEMBRETE->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(w.LEMBRETE, &menuEvent);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    QVERIFY(menu);
    QAction *paste = menu->findChild<QAction *>(QStringLiteral("edit-paste"));
    QVERIFY(paste);
    paste->trigger();
    menu->close();
    QCOMPARE(w.LEMBRETE->text(), QStringLiteral("XY€ZXY€ZDEF"));
    QCOMPARE(beeps, 6);

    // Stored as shown.
    w.BT1->click();
    QVERIFY2(f.boxes.isEmpty(), qPrintable(f.boxes.join('|')));
    Table header;
    header.setDatabaseName(f.dataFolder());
    header.setTableName(QStringLiteral("Cal_jur1.dbf"));
    header.open();
    QCOMPARE(header.fieldByName(QStringLiteral("LEMBRETE")).asString(),
             QStringLiteral("XY€ZXY€ZDEF"));
}

void TestHeaderEntry::gravarWithNoDateLeavesTheState()
{
    WindowFixture f;
    TCHEQ &w = f.start();
    // Gravar by its accelerator while the base date is empty: the leave handler and Gravar
    // both report the text, nothing is stored.
    press(Qt::Key_Delete);
    press(Qt::Key_G, Qt::AltModifier); // a button's mnemonic clicks it after its animation
    QTRY_VERIFY2(f.boxes.contains(QStringLiteral("error: '  /  /    ' is not a valid date.")),
                 qPrintable(f.boxes.join('|')));
    QCOMPARE(w.Table1.state(), TableState::Insert);
    QVERIFY(w.BT1->isEnabled());
    QVERIFY(!w.Panel3->isEnabled());
}

// A click on Gravar whose handler throws (no base date to store) shows the error box through
// the handlers' guard; nothing goes through Qt's delivery to the application object's last net.
void TestHeaderEntry::gravarClickErrorGoesThroughTheGuard()
{
    WindowFixture f;
    TCHEQ &w = f.start();
    const int atStart = Application::exceptionsAtLastNet();
    w.DATABASE->setMaskedText(QStringLiteral("  /  /    "));
    QTest::mouseClick(w.BT1, Qt::LeftButton);
    QVERIFY2(f.boxes.contains(QStringLiteral("error: '  /  /    ' is not a valid date.")),
             qPrintable(f.boxes.join('|')));
    QCOMPARE(Application::exceptionsAtLastNet(), atStart);
    QCOMPARE(w.Table1.state(), TableState::Insert);
    QVERIFY(w.BT1->isEnabled());
    QVERIFY(!w.BT1->isDown()); // the button's own release went on
}

void TestHeaderEntry::windowStates()
{
    WindowFixture f;
    TCHEQ &w = f.start();
    const auto always = [&w] {
        for (QWidget *c :
             std::initializer_list<QWidget *>{w.BitBtn1, w.BitBtn2, w.BitBtn3, w.Image2, w.Label1,
                                              w.Panel2, w.RadioButton1, w.RadioButton2})
            QVERIFY2(c->isEnabled(), qPrintable(c->objectName()));
    };
    // Unsaved new header.
    always();
    QVERIFY(w.BT1->isEnabled());
    QVERIFY(!w.Panel3->isEnabled());
    // Saved header.
    w.BT1->click();
    always();
    QVERIFY(!w.BT1->isEnabled());
    QVERIFY(w.Panel3->isEnabled());
    // Changed header: by each of the three inputs.
    for (QLineEdit *input : {static_cast<QLineEdit *>(w.DATABASE), static_cast<QLineEdit *>(w.TAXA),
                             static_cast<QLineEdit *>(w.LEMBRETE)}) {
        w.BT1->click();
        QVERIFY(!w.BT1->isEnabled());
        input->setFocus(Qt::TabFocusReason);
        press(Qt::Key_End);
        press(Qt::Key_Backspace);
        QVERIFY2(w.BT1->isEnabled() || input == w.LEMBRETE, qPrintable(input->objectName()));
        if (input == w.LEMBRETE) {
            type(QStringLiteral("z"));
            QVERIFY(w.BT1->isEnabled());
        }
        always();
        QVERIFY(w.Panel3->isEnabled());
        input->setText(input == w.DATABASE ? QStringLiteral("01/03/2024")
                       : input == w.TAXA   ? QStringLiteral("  1.00")
                                           : QString());
    }
}

void TestHeaderEntry::calendarButtonWritesTheDate_data()
{
    QTest::addColumn<QDate>("picked");
    QTest::addColumn<bool>("changed");
    QTest::newRow("another date") << QDate(2024, 4, 2) << true;
    QTest::newRow("the same date") << QDate(2024, 3, 1) << false;
}

void TestHeaderEntry::calendarButtonWritesTheDate()
{
    QFETCH(QDate, picked);
    QFETCH(bool, changed);
    WindowFixture f;
    TCHEQ &w = startSaved(f);
    QWidget *owner = nullptr;
    TCHEQ::setDatePickerForTesting([&](QWidget *o) {
        owner = o;
        return picked;
    });
    w.TAXA->setFocus(Qt::TabFocusReason);
    QTest::mouseClick(w.SpeedButton2, Qt::LeftButton);
    QCOMPARE(owner, static_cast<QWidget *>(&w));
    QCOMPARE(w.DATABASE->maskedText(), picked.toString(QStringLiteral("dd/MM/yyyy")));
    QCOMPARE(focused(), static_cast<QWidget *>(w.DATABASE));
    QCOMPARE(w.BT1->isEnabled(), changed);
}

void TestHeaderEntry::realPickerWritesTheDate_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("changed");
    // The picker opens on today, 05/03/2024, whatever the base date is.
    QTest::newRow("Enter after Right") << "Enter"
                                       << "06/03/2024" << true;
    QTest::newRow("close box after Right") << "close"
                                           << "06/03/2024" << true;
    QTest::newRow("Enter on today, the date before") << "Enter today"
                                                     << "05/03/2024" << false;
}

void TestHeaderEntry::realPickerWritesTheDate()
{
    QFETCH(QString, way);
    QFETCH(QString, text);
    QFETCH(bool, changed);
    WindowFixture f;
    f.sink.allowModal("TCalender"); // the real picker, driven from inside
    TCHEQ &w = f.start();
    w.DATABASE->setText(QStringLiteral("05/03/2024"));
    w.BT1->click();
    QVERIFY(!w.BT1->isEnabled());
    bool opened = false, leftOpen = false;
    QDate shown;
    // The picker runs its own loop: drive it from inside, and never leave it waiting.
    QTimer::singleShot(0, &w, [&] {
        auto *picker = qobject_cast<TCalender *>(QApplication::activeModalWidget());
        if (!picker)
            return;
        opened = true;
        shown = picker->Date();
        QApplication::setActiveWindow(picker); // no window manager offscreen
        if (QTest::qWaitForWindowActive(picker) && QApplication::focusWidget()) {
            if (way != QLatin1String("Enter today"))
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right);
            if (way == QLatin1String("close"))
                picker->close();
            else
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        }
        leftOpen = picker->isVisible();
        if (leftOpen)
            picker->done(QDialog::Rejected);
    });
    w.SpeedButton2Click();
    QVERIFY(opened);
    QVERIFY2(!leftOpen, "the picker stayed open");
    QCOMPARE(shown, QDate(2024, 3, 5));
    QVERIFY(w.findChildren<TCalender *>().isEmpty());
    QCOMPARE(w.DATABASE->maskedText(), text);
    // The window's own focus; with no window manager offscreen nothing reactivates it.
    QCOMPARE(w.focusWidget(), static_cast<QWidget *>(w.DATABASE));
    QCOMPARE(w.BT1->isEnabled(), changed);
    QVERIFY2(f.boxes.isEmpty(), qPrintable(f.boxes.join('|')));
}

void TestHeaderEntry::modeSwitchIsNoHeaderChange()
{
    WindowFixture f;
    TCHEQ &w = startSaved(f);
    press(Qt::Key_Return);
    typeLine(QStringLiteral("600"), QStringLiteral("15042024"));
    press(Qt::Key_Escape);
    QCOMPARE(cell(w, 0, JUROS), QStringLiteral("31,50"));
    QTest::mouseClick(w.RadioButton2, Qt::LeftButton);
    QVERIFY(w.RadioButton2->isChecked());
    QVERIFY(!w.BT1->isEnabled());
    // Compound: 21,00 on the first 30 days, then 15 days on 621,00.
    QCOMPARE(cell(w, 0, JUROS), QStringLiteral("31,87"));
    QCOMPARE(w.lJUROS->text(), QStringLiteral("31,87"));
    QTest::mouseClick(w.RadioButton1, Qt::LeftButton);
    QCOMPARE(cell(w, 0, JUROS), QStringLiteral("31,50"));
}

void TestHeaderEntry::acceleratorsClickTheOvalButtons_data()
{
    QTest::addColumn<char>("letter");
    QTest::addColumn<QString>("result");
    QTest::newRow("Alt+R Reiniciar") << 'r' << "restarted";
    QTest::newRow("Alt+P Imprimir") << 'p' << "refused";
    QTest::newRow("Alt+S Sair") << 's' << "closed";
}

void TestHeaderEntry::acceleratorsClickTheOvalButtons()
{
    QFETCH(char, letter);
    QFETCH(QString, result);
    WindowFixture f;
    TCHEQ &w = f.start();
    w.LEMBRETE->setFocus(Qt::TabFocusReason);
    type(QStringLiteral("abc"));
    f.boxes.clear();
    QTest::keyClick(focused(), letter, Qt::AltModifier);
    if (result == QLatin1String("restarted")) {
        QCOMPARE(w.LEMBRETE->text(), QString());
        QCOMPARE(focused(), static_cast<QWidget *>(w.DATABASE));
    } else if (result == QLatin1String("refused")) {
        QCOMPARE(f.boxes, QStringList{QStringLiteral("info: Grave o cabeçário primeiro.")});
    } else {
        QVERIFY(!w.isVisible());
    }
    if (result != QLatin1String("restarted"))
        QCOMPARE(w.LEMBRETE->text(), QStringLiteral("ABC"));
}

CHEQUES_APP_TEST_MAIN(TestHeaderEntry)
#include "tst_headerentry.moc"
