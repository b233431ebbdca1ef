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

// Lines typed under a saved header: a whole calculation from the keyboard, the grid's keys, the
// line guard, and a header change or Reiniciar with lines, all by key and mouse events on a
// started main window.
class TestLineEntry : public QObject
{
    Q_OBJECT

private slots:
    // The Brazilian Portuguese locale gives every grid cell and total below a comma decimal and a
    // point thousands separator, as in "1.000,00"; the C locale is set back once the last test has
    // run.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    // With today fixed, the first grid line takes a known date, and Reiniciar resets the base date
    // to 05/03/2024.
    void init() { setTodayForTesting(QDate(2024, 3, 5)); } // a Tuesday
    // Passing nullopt hands the real clock back, so no later test inherits the fixed day.
    void cleanup() { setTodayForTesting(std::nullopt); }

    void wholeCalculationFromTheKeyboard();
    void headerChangeLocksTheLines();
    void headerChangeDropsTheHalfTypedLine();
    void gridEnterRules();
    void gridF2RunsTheEnterRules();
    void gridValueThatIsNoNumber();
    void gridEmptyValueIsRefusedOnStore();
    void gridCtrlDeleteAsks_data();
    void gridCtrlDeleteAsks();
    void navigatorPassesTheLineGuard();
    void reiniciarWithLines();
};

// Drives the header and three lines with keys only, then checks the grid, the totals and the line
// file read again from disk.
void TestLineEntry::wholeCalculationFromTheKeyboard()
{
    WindowFixture f;
    TCHEQ &w = f.start();
    QCOMPARE(focused(), static_cast<QWidget *>(w.DATABASE));
    // Starting selects the whole base date, so the typed digits replace the mask text instead of
    // being inserted into it.
    QVERIFY(w.DATABASE->hasSelectedText());

    type(QStringLiteral("01032024"));
    QCOMPARE(w.DATABASE->maskedText(), QStringLiteral("01/03/2024"));
    press(Qt::Key_Return);
    QCOMPARE(focused(), static_cast<QWidget *>(w.TAXA));
    // Entering TAXA selects all six characters of its mask, so "3,5" replaces "  0.00" whole.
    QCOMPARE(w.TAXA->selectedText().size(), 6);

    type(QStringLiteral("3,5"));
    press(Qt::Key_Return);
    QCOMPARE(focused(), static_cast<QWidget *>(w.LEMBRETE));
    // The comma is taken as the decimal point, and the mask pads the rate to two decimals and six
    // characters.
    QCOMPARE(w.TAXA->maskedText(), QStringLiteral("  3.50"));

    type(QStringLiteral("cliente x"));
    QCOMPARE(w.LEMBRETE->text(), QStringLiteral("CLIENTE X"));
    press(Qt::Key_Return);
    // Enter on the reminder moves to Gravar, and the next Enter clicks it.
    QCOMPARE(focused(), static_cast<QWidget *>(w.BT1));
    press(Qt::Key_Return);

    // Saved header: the record is stored, the lines are open, the focus is on the grid.
    QVERIFY2(f.boxes.isEmpty(), qPrintable(f.boxes.join('|')));
    // Browse means Gravar posted the new header record instead of leaving it in Insert.
    QCOMPARE(w.Table1.state(), TableState::Browse);
    QCOMPARE(w.Table1.fieldByName(QStringLiteral("JUROS")).asFloat(), 3.5);
    QCOMPARE(w.Table1.fieldByName(QStringLiteral("DATABASE")).asDate(),
             DayNumber(QDate(2024, 3, 1)));
    QCOMPARE(w.Table1.fieldByName(QStringLiteral("LEMBRETE")).asString(),
             QStringLiteral("CLIENTE X"));
    QVERIFY(!w.BT1->isEnabled());
    QVERIFY(w.Panel3->isEnabled());
    QCOMPARE(focused(), static_cast<QWidget *>(w.DBGrid1));

    // Enter on the empty grid starts the first line, with today's date, on the value.
    press(Qt::Key_Return);
    QCOMPARE(w.Table2.state(), TableState::Insert);
    QCOMPARE(w.DBGrid1->selectedIndex(), int(VALOR));
    typeLine(QStringLiteral("600"), QStringLiteral("15042024"));
    typeLine(QStringLiteral("1000"), QStringLiteral("13042024")); // a Saturday
    typeLine(QStringLiteral("250,5"), QStringLiteral("01052024"));
    QVERIFY2(f.boxes.isEmpty(), qPrintable(f.boxes.join('|')));

    // Three stored lines and the next one waiting, untouched, on the value.
    QCOMPARE(w.Table2.state(), TableState::Insert);
    QCOMPARE(w.DBGrid1->selectedIndex(), int(VALOR));
    QCOMPARE(w.DBGrid1->gridModel()->rowCount(), 4);
    // Simple interest at 3.5% a month, counted per day over 30: 600 for 45 days is 600 × 0.035 ×
    // 45/30 = 31,50, and 250,50 for 61 days is 17,8275, shown as 17,83. The Saturday line is
    // counted from the Monday 15/04, so it also has 45 days.
    const QStringList expected[] = {
        {"600,00", "15/04/2024", "45", "31,50", "568,50"},
        {"1.000,00", "15/04/2024", "45", "52,50", "947,50"},
        {"250,50", "01/05/2024", "61", "17,83", "232,67"},
    };
    // Each row's five strings are indexed by column from VALOR, so they follow the grid's order
    // from VALOR to VALORDESC.
    for (int row = 0; row < 3; ++row)
        for (int column = VALOR; column <= VALORDESC; ++column)
            QCOMPARE(cell(w, row, column), expected[row][column]);
    // The totals are column sums: 600 + 1000 + 250,50 = 1.850,50; 31,50 + 52,50 + 17,83 = 101,83;
    // and 1.850,50 − 101,83 = 1.748,67.
    QCOMPARE(w.lVALOR->text(), QStringLiteral("1.850,50"));
    QCOMPARE(w.lJUROS->text(), QStringLiteral("101,83"));
    QCOMPARE(w.lVALORACUM->text(), QStringLiteral("1.748,67"));

    // The line file holds the three lines, the Saturday moved to the Monday.
    Table lines;
    lines.setDatabaseName(f.dataFolder());
    lines.setTableName(QStringLiteral("Aux_Jur1.db"));
    lines.open();
    // Three records, not four: the untouched line waiting in Insert is never posted.
    QCOMPARE(lines.recordCount(), 3);
    const QDate dates[] = {{2024, 4, 15}, {2024, 4, 15}, {2024, 5, 1}};
    const double values[] = {600, 1000, 250.5};
    lines.first();
    for (int i = 0; i < 3; ++i, lines.next()) {
        // Every stored line carries the code "000001", which ties it to the header saved above.
        QCOMPARE(lines.fieldByName(QStringLiteral("COD")).asString(), QStringLiteral("000001"));
        QCOMPARE(lines.fieldByName(QStringLiteral("DATA")).asDate(), DayNumber(dates[i]));
        QCOMPARE(lines.fieldByName(QStringLiteral("VALOR")).asFloat(), values[i]);
    }
}

// An unsaved header change leaves Panel3 enabled, but Enter in the grid and printing are both
// refused until Gravar runs again.
void TestLineEntry::headerChangeLocksTheLines()
{
    WindowFixture f;
    TCHEQ &w = startSaved(f);
    press(Qt::Key_Return);
    typeLine(QStringLiteral("600"), QStringLiteral("15042024"));
    press(Qt::Key_Escape); // drop the untouched next line
    QCOMPARE(w.Table2.state(), TableState::Browse);
    QCOMPARE(w.Table2.recordCount(), 1);

    w.LEMBRETE->setFocus(Qt::TabFocusReason);
    type(QStringLiteral("a"));
    QVERIFY(w.BT1->isEnabled());
    QVERIFY(w.Panel3->isEnabled());

    w.DBGrid1->setFocus(Qt::TabFocusReason);
    f.boxes.clear();
    press(Qt::Key_Return);
    QCOMPARE(f.boxes, QStringList{QStringLiteral("info: Grave o cabeçário primeiro.")});
    QCOMPARE(w.Table2.state(), TableState::Browse);
    // Printing is refused the same way.
    f.boxes.clear();
    w.BitBtn2Click();
    QCOMPARE(f.boxes, QStringList{QStringLiteral("info: Grave o cabeçário primeiro.")});
    // A null report form means the refusal came before any report was built.
    QVERIFY(!w.reportForm());

    // Gravar again opens the lines.
    w.BT1->click();
    w.DBGrid1->setFocus(Qt::TabFocusReason);
    f.boxes.clear();
    press(Qt::Key_Return);
    QVERIFY(f.boxes.isEmpty());
    // The grid now has a current line, so Enter edits it instead of inserting a new one.
    QCOMPARE(w.Table2.state(), TableState::Edit);
}

// A header change made while a line is half typed cancels that insert, so no record is stored and
// the totals fall back to zero.
void TestLineEntry::headerChangeDropsTheHalfTypedLine()
{
    WindowFixture f;
    TCHEQ &w = startSaved(f);
    press(Qt::Key_Return);
    type(QStringLiteral("600"));
    press(Qt::Key_Return); // the value is in, the date not yet confirmed
    QCOMPARE(w.Table2.state(), TableState::Insert);
    QTest::mouseClick(w.LEMBRETE, Qt::LeftButton);
    type(QStringLiteral("x"));
    // The table leaves Insert on the first character typed into the reminder.
    QCOMPARE(w.Table2.state(), TableState::Browse);
    QCOMPARE(w.Table2.recordCount(), 0);
    QCOMPARE(w.DBGrid1->gridModel()->rowCount(), 0);
    QCOMPARE(w.lVALOR->text(), QStringLiteral("0,00"));
}

// Checks what Enter does in each grid state and column: it starts an edit, it toggles the editor
// on a calculated column, and it stores the line from DATA.
void TestLineEntry::gridEnterRules()
{
    WindowFixture f;
    TCHEQ &w = startSaved(f);
    press(Qt::Key_Return);
    typeLine(QStringLiteral("600"), QStringLiteral("15042024"));
    press(Qt::Key_Escape);
    QCOMPARE(w.Table2.recordCount(), 1);

    // Browsing: Enter edits the current line, on its column.
    press(Qt::Key_Return);
    QCOMPARE(w.Table2.state(), TableState::Edit);
    QCOMPARE(w.DBGrid1->selectedIndex(), int(VALOR));
    // On a calculated column Enter only hides or shows the cell editor.
    w.DBGrid1->setSelectedIndex(JUROS);
    // Enter toggles the editor, so the state is read first and the test expects its opposite.
    const bool shown = w.DBGrid1->editorMode();
    press(Qt::Key_Return);
    QCOMPARE(w.Table2.state(), TableState::Edit);
    QCOMPARE(w.DBGrid1->editorMode(), !shown);
    QCOMPARE(w.DBGrid1->selectedIndex(), int(JUROS));

    // Enter on DATA of an edited line stores it and opens no new line.
    w.DBGrid1->setSelectedIndex(VALOR);
    type(QStringLiteral("700"));
    press(Qt::Key_Return);
    QCOMPARE(w.DBGrid1->selectedIndex(), int(DATA));
    press(Qt::Key_Return);
    // After an edit, storing from DATA posts the line and returns to Browse; only an inserted line
    // is followed by a new one.
    QCOMPARE(w.Table2.state(), TableState::Browse);
    QCOMPARE(w.Table2.recordCount(), 1);
    QCOMPARE(cell(w, 0, VALOR), QStringLiteral("700,00"));
    QCOMPARE(w.lVALOR->text(), QStringLiteral("700,00"));
}

// F2 takes the same path as Enter, so each of its three presses mirrors one step of typeLine.
void TestLineEntry::gridF2RunsTheEnterRules()
{
    WindowFixture f;
    TCHEQ &w = startSaved(f);
    press(Qt::Key_F2); // as Enter: the first line
    QCOMPARE(w.Table2.state(), TableState::Insert);
    type(QStringLiteral("600"));
    press(Qt::Key_F2);
    QCOMPARE(w.DBGrid1->selectedIndex(), int(DATA));
    type(QStringLiteral("15042024"));
    press(Qt::Key_F2);
    QCOMPARE(w.Table2.recordCount(), 1);
    QCOMPARE(w.Table2.state(), TableState::Insert);
    // Storing an inserted line opens the next one on VALOR, as Enter does.
    QCOMPARE(w.DBGrid1->selectedIndex(), int(VALOR));
}

// The cell editor refuses letters as they are typed but accepts a minus anywhere, so "12-3" is
// refused only when the line is confirmed.
void TestLineEntry::gridValueThatIsNoNumber()
{
    WindowFixture f;
    TCHEQ &w = startSaved(f);
    press(Qt::Key_Return);
    type(QStringLiteral("12x")); // a letter is refused at once
    QCOMPARE(w.DBGrid1->cellEditor()->maskedText().trimmed(), QStringLiteral("12"));
    type(QStringLiteral("-3"));
    press(Qt::Key_Return);
    QCOMPARE(f.boxes,
             QStringList{QStringLiteral("error: '12-3' is not a valid floating point value.")});
    // After the error the line stays in Insert with nothing posted, so it can be corrected.
    QCOMPARE(w.Table2.state(), TableState::Insert);
    QCOMPARE(w.Table2.recordCount(), 0);
}

void TestLineEntry::gridEmptyValueIsRefusedOnStore()
{
    WindowFixture f;
    TCHEQ &w = startSaved(f);
    press(Qt::Key_Return);
    press(Qt::Key_Return); // no value: on to the date
    QCOMPARE(w.DBGrid1->selectedIndex(), int(DATA));
    press(Qt::Key_Return);
    // An empty VALOR passes the editor, and only the table's required-field check on posting
    // refuses it.
    QCOMPARE(f.boxes, QStringList{QStringLiteral("error: Field 'VALOR' must have a value.")});
    QCOMPARE(w.Table2.state(), TableState::Insert);
    QCOMPARE(w.Table2.recordCount(), 0);
}

void TestLineEntry::gridCtrlDeleteAsks_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("left");
    // From two lines, "yes" leaves one and "no" leaves both.
    QTest::newRow("yes") << true << 1;
    QTest::newRow("no") << false << 2;
}

void TestLineEntry::gridCtrlDeleteAsks()
{
    QFETCH(bool, answer);
    QFETCH(int, left);
    WindowFixture f;
    TCHEQ &w = startSaved(f);
    press(Qt::Key_Return);
    typeLine(QStringLiteral("600"), QStringLiteral("15042024"));
    typeLine(QStringLiteral("100"), QStringLiteral("15042024"));
    press(Qt::Key_Escape);
    QCOMPARE(w.Table2.recordCount(), 2);
    f.boxes.clear();
    // The answer is set before the key, because the fixture answers the confirm box while
    // Ctrl+Delete is being handled.
    f.confirmAnswer = answer;
    press(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f.boxes, QStringList{QStringLiteral("confirm: Delete record?")});
    QCOMPARE(w.Table2.recordCount(), left);
    // After Escape the current line is the 100,00 one, so "yes" leaves only the 600,00 line and
    // "no" keeps the sum of 700,00.
    QCOMPARE(w.lVALOR->text(), answer ? QStringLiteral("600,00") : QStringLiteral("700,00"));
}

// With the header changed, each navigator button that would change the lines must end in the
// guard's message and leave the single line untouched.
void TestLineEntry::navigatorPassesTheLineGuard()
{
    WindowFixture f;
    TCHEQ &w = startSaved(f);
    press(Qt::Key_Return);
    typeLine(QStringLiteral("600"), QStringLiteral("15042024"));
    press(Qt::Key_Escape);
    w.LEMBRETE->setFocus(Qt::TabFocusReason);
    type(QStringLiteral("a"));
    f.boxes.clear();
    // Insert and delete from the navigator are refused with the guard's message.
    for (const auto button :
         {DBNavigator::Button::Insert, DBNavigator::Button::Delete, DBNavigator::Button::Edit}) {
        // The click lands at the centre of the button's own rectangle, so it hits exactly that
        // button of the navigator.
        QTest::mouseClick(w.DBNavigator1, Qt::LeftButton, {},
                          w.DBNavigator1->buttonRect(button).center());
        // The delete button asks first; the guard refuses when the table is asked.
        const QString expected = button == DBNavigator::Button::Delete
                                     ? QStringLiteral("confirm: Delete record?|")
                                     : QString();
        // The boxes are joined with '|' so that the order of the confirm box and the guard's
        // message is checked too.
        QCOMPARE(f.boxes.join('|'), expected + QStringLiteral("info: Grave o cabeçário primeiro."));
        f.boxes.clear();
        QCOMPARE(w.Table2.state(), TableState::Browse);
        QCOMPARE(w.Table2.recordCount(), 1);
    }
}

// Reiniciar with stored lines and a changed header restores the whole window to a new unsaved
// header and empties the line file.
void TestLineEntry::reiniciarWithLines()
{
    WindowFixture f;
    TCHEQ &w = startSaved(f);
    press(Qt::Key_Return);
    typeLine(QStringLiteral("600"), QStringLiteral("15042024"));
    typeLine(QStringLiteral("100"), QStringLiteral("16042024"));
    w.LEMBRETE->setText(QStringLiteral("X"));
    f.boxes.clear();
    QTest::mouseClick(w.BitBtn1, Qt::LeftButton, {}, w.BitBtn1->rect().center());
    QVERIFY2(f.boxes.isEmpty(), qPrintable(f.boxes.join('|')));
    QCOMPARE(w.DBGrid1->gridModel()->rowCount(), 0);
    QVERIFY(!w.Panel3->isEnabled());
    QVERIFY(w.BT1->isEnabled());
    QCOMPARE(w.LEMBRETE->text(), QString());
    QCOMPARE(w.TAXA->maskedText(), QStringLiteral("  0.00"));
    // The base date comes from the fixed clock, not from the header that was saved before.
    QCOMPARE(w.DATABASE->maskedText(), QStringLiteral("05/03/2024"));
    for (QLabel *total : {w.lVALOR, w.lJUROS, w.lVALORACUM})
        QCOMPARE(total->text(), QStringLiteral("0,00"));
    QCOMPARE(focused(), static_cast<QWidget *>(w.DATABASE));
    Table lines;
    lines.setDatabaseName(f.dataFolder());
    lines.setTableName(QStringLiteral("Aux_Jur1.db"));
    lines.open();
    // The line file on disk is opened again, to show that the lines were deleted and not only
    // hidden in the grid.
    QVERIFY(lines.isEmpty());
}

CHEQUES_APP_TEST_MAIN(TestLineEntry)
#include "tst_lineentry.moc"
