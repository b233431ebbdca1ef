// SPDX-License-Identifier: MIT
#include "calendarfixture.h"

#include "controls/dbgrid.h"
#include "controls/dbnavigator.h"
#include "controls/maskedit.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/errors.h"
#include "core/table.h"
#include "support/gui/appmain.h"
#include "support/tempfolder.h"
#include "ui/calendardialog.h"
#include "ui/settingsfile.h"
#include "ui/tcheq.h"
#include "ui/timp.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace
{

// What the window's menu showed: one "text|shortcut|checkable|checked" per command.
QStringList describe(const QMenu &menu)
{
    QStringList rows;
    for (const QAction *a : menu.actions())
        rows << QStringLiteral("%1|%2|%3|%4")
                    .arg(a->text(), a->shortcut().toString())
                    .arg(a->isCheckable())
                    .arg(a->isChecked());
    return rows;
}

// Sends a context-menu event to a widget as the platform does; it goes up to the parents the
// widget leaves it to.
void contextMenu(QWidget *w, QContextMenuEvent::Reason reason, QPoint at = {})
{
    if (at.isNull())
        at = w->rect().center();
    QContextMenuEvent event(reason, at, w->mapToGlobal(at));
    QApplication::sendEvent(w, &event);
}

} // namespace

// The business-day calendar's context menu in the window, its shortcuts, and the dialog that
// edits feriados.txt.
class TestCalendarMenu : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    void init() { setTodayForTesting(QDate(2025, 3, 10)); } // a Monday
    void cleanup() { cleanupCalendarTest(); }

    void contextMenuWhere_data();
    void contextMenuWhere();
    void editsKeepTheirOwnMenu();
    void menuCommands();
    void shortcutsFromTheCellEditor();
    void dialogWritesTheFileBack();
    void dialogCancelled();
    void dialogKeys();
};

void TestCalendarMenu::contextMenuWhere_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<bool>("keyboard");
    QTest::addColumn<bool>("saved"); // Gravar pressed: the line panel open, Gravar disabled
    for (const char *name : {"CHEQ", "Image1", "Panel2", "Label7", "RadioButton2", "BT1", "DBGrid1",
                             "DBNavigator1", "Panel3", "lVALOR"}) {
        QTest::newRow(name) << QString::fromLatin1(name) << false << true;
        QTest::newRow(qPrintable(QStringLiteral("%1 before Gravar").arg(QLatin1String(name))))
            << QString::fromLatin1(name) << false << false;
    }
    // The Menu key opens the window's menu over the edits too, the grid's cell editor included.
    for (const char *name : {"DATABASE", "TAXA", "LEMBRETE", "DBGrid1", "editor"})
        QTest::newRow(qPrintable(QStringLiteral("Menu key on %1").arg(QLatin1String(name))))
            << QString::fromLatin1(name) << true << true;
}

void TestCalendarMenu::contextMenuWhere()
{
    QFETCH(QString, where);
    QFETCH(bool, keyboard);
    QFETCH(bool, saved);
    WindowFixture f;
    TCHEQ &w = f.start();
    if (saved)
        startCalculation(w, {{600, QDate(2025, 4, 17)}});
    QCOMPARE(w.Panel3->isEnabled(), saved);
    QCOMPARE(w.BT1->isEnabled(), !saved);
    QWidget *target = where == QLatin1String("CHEQ") ? &w : w.findChild<QWidget *>(where);
    if (where == QLatin1String("editor")) {
        w.DBGrid1->setFocus();
        QTest::keyClick(w.DBGrid1, Qt::Key_F2); // edits the line in the grid
        target = QApplication::focusWidget();
        QVERIFY(qobject_cast<MaskEdit *>(target));
        QVERIFY(target != w.DATABASE && target != w.TAXA);
    } else if (where == QLatin1String("DBGrid1")) {
        target = w.DBGrid1->viewport();
    }
    QVERIFY(target);
    QStringList shown;
    TCHEQ::setMenuRunnerForTesting(
        [&](QMenu &menu, const QPoint &) { shown << describe(menu).join(QLatin1Char(';')); });
    contextMenu(target, keyboard ? QContextMenuEvent::Keyboard : QContextMenuEvent::Mouse);
    QCOMPARE(shown, QStringList{QStringLiteral("Resumo do borderô…|F5|0|0;"
                                               "Exportar…|F6|0|0;"
                                               "Importar cheques…|F7|0|0;"
                                               "Taxa para um líquido…|F8|0|0;"
                                               "Feriados bancários nacionais|F9|1|0;"
                                               "Calendário bancário…|Shift+F9|0|0")});
    QVERIFY(f.boxes.isEmpty());
}

// The right button on an edit shows the edit's own menu, not the window's.
void TestCalendarMenu::editsKeepTheirOwnMenu()
{
    WindowFixture f;
    TCHEQ &w = f.start();
    int windowMenus = 0;
    TCHEQ::setMenuRunnerForTesting([&](QMenu &, const QPoint &) { ++windowMenus; });
    for (QWidget *edit : {static_cast<QWidget *>(w.DATABASE), static_cast<QWidget *>(w.TAXA),
                          static_cast<QWidget *>(w.LEMBRETE)}) {
        QString editMenu;
        QTimer::singleShot(0, [&] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                if (auto *menu = qobject_cast<QMenu *>(popup); menu && !menu->actions().isEmpty())
                    editMenu = menu->actions().first()->text();
                popup->close();
            }
        });
        contextMenu(edit, QContextMenuEvent::Mouse);
        if (QWidget *popup = QApplication::activePopupWidget()) { // a menu that does not wait
            if (auto *menu = qobject_cast<QMenu *>(popup); menu && !menu->actions().isEmpty())
                editMenu = menu->actions().first()->text();
            popup->close();
        }
        QVERIFY2(!editMenu.isEmpty(), qPrintable(edit->objectName()));
        QVERIFY(!editMenu.contains(QStringLiteral("Feriados")));
    }
    QCOMPARE(windowMenus, 0);
}

// The commands from the menu, and their state in it.
void TestCalendarMenu::menuCommands()
{
    WindowFixture f;
    TCHEQ &w = f.start();
    QStringList shown;
    int dialogs = 0;
    TCHEQ::setCalendarDialogRunnerForTesting([&](CalendarDialog &) {
        ++dialogs;
        return int(QDialog::Rejected);
    });
    TCHEQ::setMenuRunnerForTesting([&](QMenu &menu, const QPoint &) {
        shown << describe(menu).filter(QStringLiteral("Feriados")).first();
        const QString command = shown.size() == 1 ? QStringLiteral("Feriados bancários nacionais")
                                                  : QStringLiteral("Calendário bancário…");
        for (QAction *action : menu.actions())
            if (action->text() == command)
                action->trigger();
    });
    contextMenu(&w, QContextMenuEvent::Mouse);
    QVERIFY(w.Store.calendar().bankHolidays());
    QCOMPARE(w.lCALENDARIO->text(), QStringLiteral("Dias úteis: feriados bancários"));
    QVERIFY(!w.lCALENDARIO->isHidden());
    contextMenu(w.Label7, QContextMenuEvent::Mouse);
    QCOMPARE(shown, (QStringList{"Feriados bancários nacionais|F9|1|0",
                                 "Feriados bancários nacionais|F9|1|1"}));
    QCOMPARE(dialogs, 1);
    QTest::keyClick(w.DATABASE, Qt::Key_F9, Qt::ShiftModifier);
    QCOMPARE(dialogs, 2);
    QTest::keyClick(w.DATABASE, Qt::Key_F9);
    QVERIFY(!w.Store.calendar().bankHolidays());
    QVERIFY(w.lCALENDARIO->isHidden());
    QVERIFY(!w.findChild<QAction *>(QStringLiteral("FeriadosAction"))->isChecked());
}

// F9 and Shift+F9 while a line is being edited in the grid's cell editor: the line is stored
// as the mode switch stores it, and recomputed.
void TestCalendarMenu::shortcutsFromTheCellEditor()
{
    WindowFixture f;
    TCHEQ &w = f.start();
    startCalculation(w, {{600, QDate(2025, 4, 17)}});
    int dialogs = 0;
    TCHEQ::setCalendarDialogRunnerForTesting([&](CalendarDialog &d) {
        ++dialogs;
        d.floatSpin->setValue(1);
        return int(QDialog::Accepted);
    });
    w.DBGrid1->setFocus();
    QTest::keyClick(w.DBGrid1, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(qobject_cast<MaskEdit *>(editor) && editor != w.DATABASE && editor != w.TAXA);
    QCOMPARE(w.Table2.state(), TableState::Edit);
    QTest::keyClick(editor, Qt::Key_F9, Qt::ShiftModifier);
    QCOMPARE(dialogs, 1);
    QCOMPARE(w.Table2.state(), TableState::Browse);
    QCOMPARE(field(w.Table2, "DIAS"), QStringLiteral("39"));
    w.DBGrid1->setFocus();
    QTest::keyClick(w.DBGrid1, Qt::Key_F2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    QVERIFY(w.Store.calendar().bankHolidays());
    w.Table2.first();
    QCOMPARE(field(w.Table2, "DIAS"), QStringLiteral("43"));
    QCOMPARE(w.lJUROS->text(), QStringLiteral("25,80"));
    QVERIFY(f.boxes.isEmpty());
}

// The dialog adds and removes local holidays in the text of feriados.txt: the user's comments
// and other lines stay; the window writes it back and recomputes with the new float.
void TestCalendarMenu::dialogWritesTheFileBack()
{
    WindowFixture f;
    const QString feriados = QDir(f.workFolder()).filePath(kLocalHolidaysFileName);
    writeFile(feriados, "# Feriados de Campinas\r\n\r\n08/12 # Imaculada Conceição\r\n"
                        "# fim da lista\r\n31/02\r\n");
    writeFile(QDir(f.workFolder()).filePath(kOptionsFileName),
              "[Calendario]\nFeriadosBancarios=true\n");
    TCHEQ &w = f.start();
    f.boxes.clear(); // the bad line 31/02, reported at start
    startCalculation(w, {{600, QDate(2025, 7, 10)}});
    QCOMPARE(field(w.Table2, "DIAS"), QStringLiteral("122"));

    QStringList listed;
    TCHEQ::setCalendarDialogRunnerForTesting([&](CalendarDialog &d) {
        // The year of the stored base date, national and local holidays with their names.
        [&] {
            QCOMPARE(d.year(), 2025);
            QCOMPARE(d.floatDays(), 0);
            for (int i = 0; i < d.holidayList->topLevelItemCount(); ++i) {
                const QTreeWidgetItem *item = d.holidayList->topLevelItem(i);
                listed << item->text(0) + QLatin1Char(' ') + item->text(1) + QLatin1Char(' ') +
                              item->text(2);
            }
            d.floatSpin->setValue(1);
            d.dateEdit->setText(QStringLiteral("11/07/2025"));
            d.nameEdit->setText(QStringLiteral("Aniversário da cidade"));
            QVERIFY(d.AddHoliday());
            d.dateEdit->setText(QStringLiteral("9/7"));
            QVERIFY(d.AddHoliday());
            // Removing Imaculada Conceição: the fourth from the end in 2025.
            for (int i = 0; i < d.holidayList->topLevelItemCount(); ++i)
                if (d.holidayList->topLevelItem(i)->text(1).startsWith(QStringLiteral("Imac")))
                    d.holidayList->setCurrentItem(d.holidayList->topLevelItem(i));
            QVERIFY(d.removeButton->isEnabled());
            QVERIFY(d.RemoveHoliday());
        }();
        return int(QDialog::Accepted);
    });
    QTest::keyClick(w.DBGrid1, Qt::Key_F9, Qt::ShiftModifier);
    QVERIFY2(f.boxes.isEmpty(), qPrintable(f.boxes.join('|')));
    QVERIFY(listed.contains(QStringLiteral("21/04/2025 seg Tiradentes nacional")));
    QVERIFY(listed.contains(QStringLiteral("08/12/2025 seg Imaculada Conceição local")));
    QCOMPARE(listed.size(), 14);
    QCOMPARE(readFile(feriados), QByteArray("# Feriados de Campinas\r\n\r\n# fim da lista\r\n"
                                            "31/02\r\n11/07/2025 # Aniversário da cidade\r\n"
                                            "09/07\r\n"));
    // Thursday 10/07 clears on Monday 14/07: Friday 11/07 is now a local holiday.
    QCOMPARE(w.Store.calendar().floatDays(), 1);
    w.Table2.first();
    QCOMPARE(field(w.Table2, "DIAS"), QStringLiteral("126"));
    QCOMPARE(w.lCALENDARIO->text(),
             QStringLiteral("Dias úteis: feriados bancários · compensação 1 dia"));
    // Written at close after the interest mode.
    f.closeWindow();
    QStringList problems;
    QCOMPARE(ReadCalendarSettings(QDir(f.workFolder()).filePath(kOptionsFileName), &problems),
             (CalendarSettings{true, 1}));
    QCOMPARE(readFile(QDir(f.workFolder()).filePath(kSettingsFileName)), QByteArray("1\r\n"));
}

void TestCalendarMenu::dialogCancelled()
{
    WindowFixture f;
    const QString feriados = QDir(f.workFolder()).filePath(kLocalHolidaysFileName);
    TCHEQ &w = f.start();
    int year = 0;
    TCHEQ::setCalendarDialogRunnerForTesting([&](CalendarDialog &d) {
        year = d.year();
        d.floatSpin->setValue(3);
        d.dateEdit->setText(QStringLiteral("01/02"));
        d.AddHoliday();
        return int(QDialog::Rejected);
    });
    QTest::keyClick(w.DATABASE, Qt::Key_F9, Qt::ShiftModifier);
    QCOMPARE(year, 2025); // the base date typed, not yet stored
    QCOMPARE(readFile(feriados), QByteArray("<none>"));
    QCOMPARE(w.Store.calendar().floatDays(), 0);
    QVERIFY(w.lCALENDARIO->isHidden());
}

// Everything in the dialog from the keyboard: Enter adds, Delete removes a local holiday only,
// a date that is not one is said so and nothing is added.
void TestCalendarMenu::dialogKeys()
{
    QStringList boxes;
    Messages::setSinkForTesting([&](Messages::Kind, const QString &text) {
        boxes << text;
        return true;
    });
    CalendarDialog d;
    d.setLocalHolidaysText(QStringLiteral("# mine\n"));
    d.setYear(2026);
    d.show();
    QVERIFY(QTest::qWaitForWindowExposed(&d));
    const int national = d.holidayList->topLevelItemCount();
    QCOMPARE(national, 13);
    d.dateEdit->setFocus();
    QTest::keyClicks(d.dateEdit, QStringLiteral("31/02"));
    QTest::keyClick(d.dateEdit, Qt::Key_Return);
    QCOMPARE(boxes.size(), 1);
    QVERIFY2(boxes.first().startsWith(QStringLiteral("'31/02' não é uma data")),
             qPrintable(boxes.first()));
    QVERIFY(d.isVisible()); // Enter did not close the dialog
    QCOMPARE(d.localHolidaysText(), QStringLiteral("# mine\n"));
    d.dateEdit->clear();
    QTest::keyClicks(d.dateEdit, QStringLiteral("20/01"));
    QTest::keyClick(d.dateEdit, Qt::Key_Tab);
    QCOMPARE(d.focusWidget(), d.nameEdit);
    d.nameEdit->setText(QStringLiteral("São Sebastião"));
    QTest::keyClick(d.nameEdit, Qt::Key_Return);
    QVERIFY(d.isVisible());
    QCOMPARE(d.localHolidaysText(), QStringLiteral("# mine\n20/01 # São Sebastião\n"));
    QCOMPARE(d.holidayList->topLevelItemCount(), national + 1);
    // Delete on a national holiday does nothing; on the local one it removes it.
    d.holidayList->setFocus();
    d.holidayList->setCurrentItem(d.holidayList->topLevelItem(0));
    QVERIFY(!d.removeButton->isEnabled());
    QTest::keyClick(d.holidayList, Qt::Key_Delete);
    QCOMPARE(d.holidayList->topLevelItemCount(), national + 1);
    d.holidayList->setCurrentItem(d.holidayList->topLevelItem(1));
    QCOMPARE(d.holidayList->currentItem()->text(1), QStringLiteral("São Sebastião"));
    QVERIFY(d.removeButton->isEnabled());
    QTest::keyClick(d.holidayList, Qt::Key_Delete);
    QCOMPARE(d.localHolidaysText(), QStringLiteral("# mine\n"));
    // The year's holidays follow the year typed; Escape cancels.
    d.yearSpin->setValue(2023);
    QCOMPARE(d.holidayList->topLevelItemCount(), 12);
    QTest::keyClick(d.holidayList, Qt::Key_Escape);
    QCOMPARE(d.result(), int(QDialog::Rejected));
    QCOMPARE(boxes.size(), 1);
    Messages::setSinkForTesting({});
}

CHEQUES_APP_TEST_MAIN(TestCalendarMenu)
#include "tst_calendarmenu.moc"
