// SPDX-License-Identifier: MIT
#include "controls/dbnavigator.h"
#include "core/calculationstore.h"
#include "core/dates.h"
#include "core/errors.h"
#include "core/table.h"
#include "shell/messages.h"
#include "support/gui/boxsink.h"
#include "support/linetables.h"
#include "support/tempfolder.h"

#include <QHelpEvent>
#include <QTest>
#include <QToolTip>
#include <memory>
#include <optional>

using Button = DBNavigator::Button;
// Registering QVector<Button> lets it serve as a QTest data column and as a QFETCH type.
Q_DECLARE_METATYPE(QVector<Button>)

namespace
{

// enabled() walks buttons in this order, so every expected button list in the data rows must keep
// it too.
constexpr Button kAll[] = {Button::First, Button::Prior,  Button::Next,
                           Button::Last,  Button::Insert, Button::Delete,
                           Button::Edit,  Button::Post,   Button::Cancel};

} // namespace

// The record navigator on a line table: hints, which buttons are enabled in which state, and
// each button's operation going through the table and its handlers.
class TestDBNavigator : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void hints_data();
    void hints();
    void enabledButtons_data();
    void enabledButtons();
    void buttonsRunTheirOperation_data();
    void buttonsRunTheirOperation();
    void deleteAsks_data();
    void deleteAsks();
    void aRefusalLeavesTheTable();
    void aFailedPostIsShownAndKeepsTheLine();
    void disabledButtonDoesNothing();
    void pressDraggedOffIsNoClick();
    void keyboardPicksAndPresses();

private:
    void addLines(int count);
    void clickButton(Button button);
    QVector<Button> enabled() const;

    // Fields are destroyed in cleanup in an explicit order rather than by member order.
    std::unique_ptr<TempFolder> m_dir;
    std::unique_ptr<Table> m_lines;
    std::unique_ptr<DataSource> m_source;
    std::unique_ptr<DBNavigator> m_navigator;
    // Held in an optional so that init can emplace a fresh sink per test and cleanup can drop it.
    std::optional<BoxSink> m_sink;
    // Read by the beforeInsert handler; init resets it so one test's refusal cannot leak into the
    // next.
    bool m_refuseInsert = false;
};

void TestDBNavigator::init()
{
    m_refuseInsert = false;
    m_sink.emplace();
    m_dir = std::make_unique<TempFolder>();
    WriteEmptyTables(m_dir->path());
    m_lines = std::make_unique<Table>(QStringLiteral("Table2"));
    DeclareLineTable(*m_lines, m_dir->path());
    // New lines get a code and a date, so only VALOR can be missing when a new line is posted.
    m_lines->onNewRecord = [](Table &t) {
        t.fieldByName(QStringLiteral("COD")).setAsString(QStringLiteral("000001"));
        t.fieldByName(QStringLiteral("DATA")).setAsDate(DayNumber(QDate(2024, 5, 15)));
    };
    // A refused insert shows its own message and then throws Abort, which the navigator must
    // absorb without a box of its own.
    m_lines->beforeInsert = [this](Table &) {
        if (m_refuseInsert) {
            Messages::ShowMessage(QStringLiteral("refused"));
            throw Abort();
        }
    };
    // The table is opened before the data source and navigator are attached, so the buttons start
    // from its open state.
    m_lines->open();
    m_source = std::make_unique<DataSource>(m_lines.get());
    m_navigator = std::make_unique<DBNavigator>();
    m_navigator->setDataSource(m_source.get());
    // A fixed size gives buttonRect real rectangles for clicks and help events.
    m_navigator->resize(216, 28);
    m_navigator->show();
    // Mouse and help events are only sent once the window is exposed.
    QVERIFY(QTest::qWaitForWindowExposed(m_navigator.get()));
}

void TestDBNavigator::cleanup()
{
    // Torn down in reverse order: the navigator refers to the source, and the source to the table,
    // before the folder is removed.
    m_navigator.reset();
    m_source.reset();
    m_lines.reset();
    m_dir.reset();
    m_sink.reset();
}

void TestDBNavigator::addLines(int count)
{
    for (int i = 0; i < count; ++i) {
        m_lines->append();
        // Lines get VALOR 100, 200, 300 and so on; each post leaves the new line current, so after
        // addLines(3) the row is 2.
        m_lines->fieldByName(QStringLiteral("VALOR")).setAsFloat(100 * (i + 1));
        m_lines->post();
    }
}

void TestDBNavigator::clickButton(Button button)
{
    // Clicking a button's centre goes through the widget's mouse handling, so a disabled button is
    // tested as the user meets it.
    QTest::mouseClick(m_navigator.get(), Qt::LeftButton, {},
                      m_navigator->buttonRect(button).center());
}

QVector<Button> TestDBNavigator::enabled() const
{
    QVector<Button> on;
    for (Button b : kAll)
        if (m_navigator->isButtonEnabled(b))
            on << b;
    return on;
}

void TestDBNavigator::hints_data()
{
    QTest::addColumn<Button>("button");
    QTest::addColumn<QString>("hint");
    QTest::newRow("first") << Button::First << "Posiciona no primeiro registro";
    QTest::newRow("prior") << Button::Prior << "Posiciona registro anterior";
    QTest::newRow("next") << Button::Next << "Posiciona no proximo registro";
    QTest::newRow("last") << Button::Last << "Posiciona no último registro";
    QTest::newRow("insert") << Button::Insert << "Insere um registro";
    QTest::newRow("delete") << Button::Delete << "Deleta um registro";
    QTest::newRow("edit") << Button::Edit << "Edita um registro";
    QTest::newRow("post") << Button::Post << "Grava o registro atual";
    QTest::newRow("cancel") << Button::Cancel << "Cancela Gravação";
}

void TestDBNavigator::hints()
{
    QFETCH(Button, button);
    QFETCH(QString, hint);
    // The hint text is available from the class without a widget.
    QCOMPARE(DBNavigator::hint(button), hint);
    // The hint shows over its own button, enabled or not.
    const QPoint at = m_navigator->buttonRect(button).center();
    // A tooltip help event at the button's centre, with its global position, asks for that
    // button's hint.
    QHelpEvent help(QEvent::ToolTip, at, m_navigator->mapToGlobal(at));
    QCoreApplication::sendEvent(m_navigator.get(), &help);
    // The tooltip appears asynchronously, so the text is polled.
    QTRY_COMPARE(QToolTip::text(), hint);
    QToolTip::hideText();
}

void TestDBNavigator::enabledButtons_data()
{
    QTest::addColumn<int>("lines");
    QTest::addColumn<QString>("situation");
    QTest::addColumn<QVector<Button>>("on");
    using V = QVector<Button>;
    // An empty table offers only Insert: nothing to move to, delete or edit.
    QTest::newRow("empty") << 0 << "browse" << V{Button::Insert};
    QTest::newRow("one line") << 1 << "first" << V{Button::Insert, Button::Delete, Button::Edit};
    // On the first of three lines First and Prior are off, Next and Last on.
    QTest::newRow("first of three")
        << 3 << "first"
        << V{Button::Next, Button::Last, Button::Insert, Button::Delete, Button::Edit};
    QTest::newRow("middle of three")
        << 3 << "middle" << V{Button::First,  Button::Prior,  Button::Next, Button::Last,
                              Button::Insert, Button::Delete, Button::Edit};
    QTest::newRow("last of three")
        << 3 << "last"
        << V{Button::First, Button::Prior, Button::Insert, Button::Delete, Button::Edit};
    // While inserting, only Post and Cancel are on.
    QTest::newRow("inserting into an empty table")
        << 0 << "insert" << V{Button::Post, Button::Cancel};
    // Unlike an insert, an edit keeps navigation enabled beside Post and Cancel.
    QTest::newRow("editing the middle line")
        << 3 << "edit" << V{Button::First, Button::Prior, Button::Next,
                            Button::Last,  Button::Post,  Button::Cancel};
}

void TestDBNavigator::enabledButtons()
{
    QFETCH(int, lines);
    QFETCH(QString, situation);
    QFETCH(QVector<Button>, on);
    addLines(lines);
    // "edit" first moves to the middle line, then edits it.
    if (situation == QLatin1String("first"))
        m_lines->first();
    else if (situation == QLatin1String("middle") || situation == QLatin1String("edit"))
        m_lines->moveTo(1);
    else if (situation == QLatin1String("last"))
        m_lines->last();
    if (situation == QLatin1String("insert"))
        m_lines->append();
    if (situation == QLatin1String("edit"))
        m_lines->edit();
    QCOMPARE(enabled(), on);
}

void TestDBNavigator::buttonsRunTheirOperation_data()
{
    QTest::addColumn<Button>("button");
    QTest::addColumn<QString>("before"); // "middle", "insert" or "edit"
    QTest::addColumn<int>("row");        // afterwards
    QTest::addColumn<TableState>("state");
    QTest::addColumn<int>("stored");
    // From the middle line (row 1): Insert leaves the new line at row 1, while a posted new line
    // lands at row 3 and raises the stored count to 4.
    QTest::newRow("first") << Button::First << "middle" << 0 << TableState::Browse << 3;
    QTest::newRow("prior") << Button::Prior << "middle" << 0 << TableState::Browse << 3;
    QTest::newRow("next") << Button::Next << "middle" << 2 << TableState::Browse << 3;
    QTest::newRow("last") << Button::Last << "middle" << 2 << TableState::Browse << 3;
    QTest::newRow("insert") << Button::Insert << "middle" << 1 << TableState::Insert << 3;
    QTest::newRow("edit") << Button::Edit << "middle" << 1 << TableState::Edit << 3;
    QTest::newRow("post a new line") << Button::Post << "insert" << 3 << TableState::Browse << 4;
    QTest::newRow("cancel a new line")
        << Button::Cancel << "insert" << 1 << TableState::Browse << 3;
    QTest::newRow("post an edit") << Button::Post << "edit" << 1 << TableState::Browse << 3;
}

void TestDBNavigator::buttonsRunTheirOperation()
{
    QFETCH(Button, button);
    QFETCH(QString, before);
    QFETCH(int, row);
    QFETCH(TableState, state);
    QFETCH(int, stored);
    addLines(3);
    m_lines->moveTo(1);
    // The inserted line gets VALOR 7 and the edited one 250, so Post has a valid line to store.
    if (before == QLatin1String("insert")) {
        m_lines->append();
        m_lines->fieldByName(QStringLiteral("VALOR")).setAsFloat(7);
    } else if (before == QLatin1String("edit")) {
        m_lines->edit();
        m_lines->fieldByName(QStringLiteral("VALOR")).setAsFloat(250);
    }
    clickButton(button);
    // On failure, the recorded boxes are printed joined by '|'.
    QVERIFY2(m_sink->boxes.isEmpty(), qPrintable(m_sink->boxes.join('|')));
    QCOMPARE(m_lines->state(), state);
    QCOMPARE(m_lines->currentRow(), row);
    QCOMPARE(m_lines->recordCount(), stored);
    // A second table opened on the same folder and index reads row 1 back, proving the edit was
    // stored, not only held in the open table.
    if (before == QLatin1String("edit")) {
        QCOMPARE(m_lines->fieldByName(QStringLiteral("VALOR")).asFloat(), 250.0);
        Table again;
        again.setDatabaseName(m_dir->path());
        again.setTableName(kLineTableName);
        again.setIndexFieldNames(QStringLiteral("COD;INCR"));
        again.open();
        again.moveTo(1);
        QCOMPARE(again.fieldByName(QStringLiteral("VALOR")).asFloat(), 250.0);
    }
}

void TestDBNavigator::deleteAsks_data()
{
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("left");
    QTest::newRow("confirmed") << true << 2;
    QTest::newRow("declined") << false << 3;
}

void TestDBNavigator::deleteAsks()
{
    QFETCH(bool, answer);
    QFETCH(int, left);
    addLines(3);
    m_lines->moveTo(1);
    bool reached = false;
    // The handler tells whether the delete reached the table at all.
    m_lines->beforeDelete = [&reached](Table &) { reached = true; };
    m_sink->confirmAnswer = answer;
    clickButton(Button::Delete);
    QCOMPARE(m_sink->boxes, QStringList{QStringLiteral("confirm: Delete record?")});
    QCOMPARE(m_lines->recordCount(), left);
    // A declined delete never reaches the table's handler.
    QCOMPARE(reached, answer);
}

void TestDBNavigator::aRefusalLeavesTheTable()
{
    // After addLines(2) the current row is 1, the last line, which the enabled buttons afterwards
    // reflect.
    addLines(2);
    m_refuseInsert = true;
    clickButton(Button::Insert);
    // The handler's own message only; the Abort itself is silent.
    QCOMPARE(m_sink->boxes, QStringList{QStringLiteral("info: refused")});
    QCOMPARE(m_lines->state(), TableState::Browse);
    QCOMPARE(m_lines->rowCount(), 2);
    QCOMPARE(m_lines->currentRow(), 1);
    QCOMPARE(enabled(), (QVector<Button>{Button::First, Button::Prior, Button::Insert,
                                         Button::Delete, Button::Edit}));
}

void TestDBNavigator::aFailedPostIsShownAndKeepsTheLine()
{
    // Insert on the empty table opens a line that has no VALOR.
    clickButton(Button::Insert);
    QCOMPARE(m_lines->state(), TableState::Insert);
    clickButton(Button::Post); // no value
    // The failed post is shown as an error box and the line stays open with only Post and Cancel
    // enabled.
    QCOMPARE(m_sink->boxes, QStringList{QStringLiteral("error: Field 'VALOR' must have a value.")});
    QCOMPARE(m_lines->state(), TableState::Insert);
    QCOMPARE(enabled(), (QVector<Button>{Button::Post, Button::Cancel}));
}

void TestDBNavigator::disabledButtonDoesNothing()
{
    addLines(1);
    bool posted = false;
    // The flag shows whether Post reached the table's handler.
    m_lines->beforePost = [&posted](Table &) { posted = true; };
    QVERIFY(!m_navigator->isButtonEnabled(Button::Post));
    clickButton(Button::Post);
    // With a single line Next is disabled, so neither click changes the row or state.
    clickButton(Button::Next);
    QVERIFY(!posted);
    QCOMPARE(m_lines->state(), TableState::Browse);
    QCOMPARE(m_lines->currentRow(), 0);
    QVERIFY(m_sink->boxes.isEmpty());
}

void TestDBNavigator::pressDraggedOffIsNoClick()
{
    // The press on Insert and release on Cancel form no click on either button; Cancel is also off
    // in Browse.
    QTest::mousePress(m_navigator.get(), Qt::LeftButton, {},
                      m_navigator->buttonRect(Button::Insert).center());
    QTest::mouseMove(m_navigator.get(), m_navigator->buttonRect(Button::Cancel).center());
    QTest::mouseRelease(m_navigator.get(), Qt::LeftButton, {},
                        m_navigator->buttonRect(Button::Cancel).center());
    QCOMPARE(m_lines->state(), TableState::Browse);
}

void TestDBNavigator::keyboardPicksAndPresses()
{
    addLines(3);
    m_lines->first();
    m_navigator->setFocus(Qt::TabFocusReason);
    QVERIFY(m_navigator->hasFocus());
    // Right and Left pick the neighbouring button; Space presses it when it is enabled.
    QTest::keyClick(m_navigator.get(), Qt::Key_Right);
    QCOMPARE(m_navigator->focusedButton(), Button::Prior);
    // Space on the disabled Prior does nothing on row 0.
    QTest::keyClick(m_navigator.get(), Qt::Key_Space); // disabled on the first line
    QCOMPARE(m_lines->currentRow(), 0);
    QTest::keyClick(m_navigator.get(), Qt::Key_Right);
    QCOMPARE(m_navigator->focusedButton(), Button::Next);
    QTest::keyClick(m_navigator.get(), Qt::Key_Space);
    QCOMPARE(m_lines->currentRow(), 1);
    QTest::keyClick(m_navigator.get(), Qt::Key_Left);
    // Back on Prior, now enabled on row 1, Space returns to row 0.
    QTest::keyClick(m_navigator.get(), Qt::Key_Space);
    QCOMPARE(m_lines->currentRow(), 0);
}

// QTEST_MAIN provides main, creating the application object before running the slots.
QTEST_MAIN(TestDBNavigator)
#include "tst_dbnavigator.moc"
