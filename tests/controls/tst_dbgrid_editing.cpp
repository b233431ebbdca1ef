// SPDX-License-Identifier: MIT
#include "dbgridfixture.h"

#include <QHeaderView>

// Editing in the data grid: the cell editor, the key hooks, refused input and values, deleting
// lines, and the table's refusals.
class TestDBGridEditing : public QObject, protected DBGridFixture
{
    Q_OBJECT

private slots:
    void init() { setUp(); }
    void cleanup() { tearDown(); }

    void escapeCancelsAnEdit();
    void typingStartsEditing();
    void refusedCharactersBeepAndChangeNothing();
    void aNonNumberShowsTheErrorAndStaysEditing();
    void enterWritesTheFieldBeforeTheHook();
    void hooksRunTheQuickEntry();
    void keyDownHookSwallowsAKey();
    void readOnlyColumnsOnlyShowTheEditor();
    void dateColumnUsesTheFieldsMask();
    void leavingWithAnUnreadableValueKeepsTheEditor();
    void ctrlDelete_data();
    void ctrlDelete();
    void refusalsLeaveGridAndTable_data();
    void refusalsLeaveGridAndTable();
    void aFailedStoreKeepsTheLine();
};

// Return writes the typed 77 into the field but leaves the line in Edit, so Escape still cancels
// the whole line, restoring 10 in both the field and the grid's displayed text.
void TestDBGridEditing::escapeCancelsAnEdit()
{
    addLine(10, QDate(2024, 5, 20));
    m_lines->first();
    // Typing on the grid in Browse starts the edit and opens the editor, as typingStartsEditing
    // checks in detail.
    type(QStringLiteral("77"));
    press(Qt::Key_Return);
    QCOMPARE(m_lines->state(), TableState::Edit);
    QCOMPARE(field("VALOR").asFloat(), 77.0);
    press(Qt::Key_Escape);
    QCOMPARE(m_lines->state(), TableState::Browse);
    QCOMPARE(field("VALOR").asFloat(), 10.0);
    QCOMPARE(m_grid->model()->index(0, VALOR).data().toString(), QStringLiteral("10,00"));
}

void TestDBGridEditing::typingStartsEditing()
{
    addLine(10, QDate(2024, 5, 20));
    m_lines->first();
    QStringList seen;
    // The hook records every character the grid hands it, so the final list shows both the order
    // of keys and that Return arrives as a carriage return.
    m_grid->onKeyPress = [&](QChar &key) { seen << QString(key); };

    QTest::keyClick(m_grid, '7');
    QCOMPARE(m_lines->state(), TableState::Edit);
    QVERIFY(m_grid->editorMode());
    // The first typed key both opens the line for Edit and moves focus into the cell editor.
    QCOMPARE(focus(), m_grid->cellEditor());
    // The character replaced the cell's text; the field takes it at Enter.
    QCOMPARE(editorText(), QStringLiteral("7"));
    // The field still holds 10 here: the editor keeps its text until Return writes it.
    QCOMPARE(field("VALOR").asFloat(), 10.0);
    type(QStringLiteral("5,5"));
    QCOMPARE(editorText(), QStringLiteral("75,5"));
    press(Qt::Key_Return);
    QCOMPARE(field("VALOR").asFloat(), 75.5);
    QVERIFY(!m_grid->editorMode());
    QCOMPARE(focus(), m_grid);
    // Five keys reach the hook, editor or not: the four typed characters and Return, which arrives
    // as "\r", the same QChar(13) the other hooks test for.
    QCOMPARE(seen, QStringList({"7", "5", ",", "5", "\r"}));

    // Backspace on the grid also opens the editor, emptying the cell.
    press(Qt::Key_Backspace);
    // Backspace opens the editor with an empty text instead of deleting one character of the cell.
    QVERIFY(m_grid->editorMode());
    QCOMPARE(editorText(), QString());
    press(Qt::Key_Return);
    // An empty editor is written as a null field, not refused as a bad number, so no box is shown.
    QVERIFY(field("VALOR").isNull());
    QVERIFY(m_sink->boxes.isEmpty());
}

void TestDBGridEditing::refusedCharactersBeepAndChangeNothing()
{
    addLine(10, QDate(2024, 5, 20));
    m_lines->first();
    // A letter is no part of a number: refused before the line opens.
    QTest::keyClick(m_grid, 'x');
    // The refused letter must not even move the table to Edit, so no line is opened by a key that
    // changes nothing.
    QCOMPARE(m_lines->state(), TableState::Browse);
    QVERIFY(!m_grid->editorMode());
    type(QStringLiteral("1"));
    // The letter is sent straight to the editor, so the editor's own filter is tested and not only
    // the grid's.
    QTest::keyClick(focus(), 'a');
    QCOMPARE(editorText(), QStringLiteral("1"));
    QVERIFY(m_sink->boxes.isEmpty());
}

void TestDBGridEditing::aNonNumberShowsTheErrorAndStaysEditing()
{
    addLine(10, QDate(2024, 5, 20));
    m_lines->first();
    // Digits and minus pass the character filter one by one; only the whole text fails, and that
    // is checked when the value is written.
    type(QStringLiteral("1-2"));
    press(Qt::Key_Return);
    // The sink records each box as its kind, a colon and its text, so this is exactly one error
    // box.
    QCOMPARE(m_sink->boxes, QStringList{"error: '1-2' is not a valid floating point value."});
    QCOMPARE(m_lines->state(), TableState::Edit);
    QVERIFY(m_grid->editorMode());
    QCOMPARE(editorText(), QStringLiteral("1-2"));
    QCOMPARE(focus(), m_grid->cellEditor());
    QCOMPARE(field("VALOR").asFloat(), 10.0);

    // Nor can the line be left with it.
    press(Qt::Key_Down);
    // Leaving the line with Down tries the conversion again, giving a second box, and the row
    // stays 0 in Edit.
    QCOMPARE(m_sink->boxes.size(), 2);
    QCOMPARE(m_lines->state(), TableState::Edit);
    QCOMPARE(m_lines->currentRow(), 0);

    // Corrected, Enter takes it.
    press(Qt::Key_End);
    // End then two Backspaces remove "-2" from "1-2", leaving "1", which Return writes as 1.0 with
    // no third box.
    press(Qt::Key_Backspace);
    press(Qt::Key_Backspace);
    press(Qt::Key_Return);
    QCOMPARE(field("VALOR").asFloat(), 1.0);
    QCOMPARE(m_sink->boxes.size(), 2);
}

void TestDBGridEditing::enterWritesTheFieldBeforeTheHook()
{
    addLine(10, QDate(2024, 5, 20));
    m_lines->first();
    QVariant atHook;
    bool editorAtHook = false;
    // Return arrives as QChar(13); at that moment the hook captures the field and the editor mode
    // to show the order of steps.
    m_grid->onKeyPress = [&](QChar &key) {
        if (key == QChar(13)) {
            atHook = field("VALOR").value();
            editorAtHook = m_grid->editorMode();
        }
    };
    type(QStringLiteral("42"));
    press(Qt::Key_Return);
    // The hook saw 42 already in the field with the editor still open, so the grid writes the
    // editor first, then runs the hook, then closes the editor.
    QCOMPARE(atHook.toDouble(), 42.0);
    QVERIFY(editorAtHook);
    QVERIFY(!m_grid->editorMode());

    // Enter on a closed editor opens it, the hook first.
    press(Qt::Key_Return);
    // On this second Return the hook ran while the editor was still closed; only afterwards did
    // the grid open it, showing the field's formatted 42.
    QVERIFY(!editorAtHook);
    QVERIFY(m_grid->editorMode());
    QCOMPARE(editorText(), QStringLiteral("42,00"));

    // The hook may swallow Enter: no toggle then.
    m_grid->onKeyPress = [](QChar &key) { key = QChar(); };
    // The hook empties the key to a null QChar, and the grid then skips its own open/close toggle,
    // so the editor stays open.
    press(Qt::Key_Return);
    QVERIFY(m_grid->editorMode());
}

void TestDBGridEditing::hooksRunTheQuickEntry()
{
    // The window's Enter rules, as the main window hangs them on the grid.
    m_grid->onKeyDown = [](int &key, Qt::KeyboardModifiers) {
        // Rewriting F2 to Return in the key-down hook makes F2 follow every Enter rule of the
        // key-press hook below.
        if (key == Qt::Key_F2)
            key = Qt::Key_Return;
    };
    // While a line is open, Enter on column 0 moves to column 1, and Enter on column 1 posts and,
    // only for an inserted line, appends the next one; in Browse it starts an edit.
    m_grid->onKeyPress = [this](QChar &key) {
        if (key != QChar(13))
            return;
        // The state is read before post(), since post() returns the table to Browse and the append
        // check must see whether the line was an insert.
        const TableState state = m_lines->state();
        if (state == TableState::Insert || state == TableState::Edit) {
            if (m_grid->selectedIndex() == 0) {
                m_grid->setSelectedIndex(1);
            } else if (m_grid->selectedIndex() == 1) {
                m_lines->post();
                if (state == TableState::Insert)
                    m_lines->append();
            }
        } else if (state == TableState::Browse) {
            m_lines->edit();
        }
    };
    // Each new line gets a code, a default date of 15/05/2024 and the selection moved back to
    // column 0, so entry always starts on the value.
    m_lines->onNewRecord = [this](Table &t) {
        t.fieldByName(QStringLiteral("COD")).setAsString(QStringLiteral("000001"));
        t.fieldByName(QStringLiteral("DATA")).setAsDate(DayNumber(QDate(2024, 5, 15)));
        m_grid->setSelectedIndex(0);
    };

    // Enter on the empty grid starts the first line with the editor open on the value.
    press(Qt::Key_Return);
    // Enter on the empty grid ends in Insert with the editor open on the value column.
    QCOMPARE(m_lines->state(), TableState::Insert);
    QVERIFY(m_grid->editorMode());
    type(QStringLiteral("100"));
    press(Qt::Key_Return);
    // This Return writes 100, the hook moves to column 1, and the grid's toggle then closes the
    // editor.
    QCOMPARE(m_grid->selectedIndex(), 1);
    QVERIFY(!m_grid->editorMode());
    // The eight digits fill the date column's mask, which supplies the slashes.
    type(QStringLiteral("20052024"));
    QCOMPARE(editorText(), QStringLiteral("20/05/2024"));
    press(Qt::Key_Return);
    QCOMPARE(m_lines->recordCount(), 1);
    QCOMPARE(m_lines->state(), TableState::Insert);
    QCOMPARE(m_lines->currentRow(), 1);
    QCOMPARE(m_grid->selectedIndex(), 0);
    QVERIFY(m_grid->editorMode());
    QCOMPARE(m_lines->rowValue(0, field("VALOR").index()).toDouble(), 100.0);
    QCOMPARE(m_lines->rowValue(0, field("DATA").index()).toInt(), DayNumber(QDate(2024, 5, 20)));

    // F2 runs the same rules: the second value goes to the date column.
    type(QStringLiteral("5"));
    // F2 acts as Return: the 5 is written into the field and the selection moves to the date
    // column.
    press(Qt::Key_F2);
    QCOMPARE(m_grid->selectedIndex(), 1);
    QCOMPARE(field("VALOR").asFloat(), 5.0);
    // The second F2 posts the line with the 15/05/2024 default from onNewRecord, because no date
    // was typed, and appends a third line.
    press(Qt::Key_F2);
    QCOMPARE(m_lines->recordCount(), 2);
    QCOMPARE(m_lines->rowValue(1, field("DATA").index()).toInt(), DayNumber(QDate(2024, 5, 15)));

    // Enter on the date of a stored line being edited stores it and opens no new line.
    m_lines->cancel();
    m_lines->first();
    m_grid->setSelectedIndex(1);
    // The first Return in Browse runs the hook's edit(); the second, on column 1 in Edit, posts
    // without appending.
    press(Qt::Key_Return);
    QCOMPARE(m_lines->state(), TableState::Edit);
    press(Qt::Key_Return);
    QCOMPARE(m_lines->state(), TableState::Browse);
    QCOMPARE(m_lines->rowCount(), 2);
    QVERIFY(m_sink->boxes.isEmpty());
}

void TestDBGridEditing::keyDownHookSwallowsAKey()
{
    addLine(10, QDate(2024, 5, 20));
    addLine(20, QDate(2024, 5, 21));
    m_lines->first();
    QList<int> seen;
    // Setting the key to 0 swallows it, so Down never moves the row.
    m_grid->onKeyDown = [&](int &key, Qt::KeyboardModifiers) {
        seen << key;
        if (key == Qt::Key_Down)
            key = 0;
    };
    press(Qt::Key_Down);
    QCOMPARE(m_lines->currentRow(), 0);
    type(QStringLiteral("3"));
    // Left pressed while the editor has focus still passes through the grid's key-down hook.
    press(Qt::Key_Left); // from the editor too
    // The hook sees key codes, so the typed '3' arrives as Key_3 rather than as a character.
    QCOMPARE(seen, QList<int>({Qt::Key_Down, Qt::Key_3, Qt::Key_Left}));
}

void TestDBGridEditing::readOnlyColumnsOnlyShowTheEditor()
{
    addLine(10, QDate(2024, 5, 20));
    m_lines->first();
    m_grid->setSelectedIndex(JUROS);
    // On the read-only JUROS column typing neither opens the line nor the editor.
    QTest::keyClick(m_grid, '5');
    QCOMPARE(m_lines->state(), TableState::Browse);
    QVERIFY(!m_grid->editorMode());
    // Return still opens the editor, but read-only, only to show the value.
    press(Qt::Key_Return);
    QVERIFY(m_grid->editorMode());
    QVERIFY(m_grid->cellEditor()->isReadOnly());
    QCOMPARE(editorText(), QStringLiteral("1,00"));
    // Delete neither changes the read-only text nor starts an edit.
    press(Qt::Key_Delete);
    QCOMPARE(editorText(), QStringLiteral("1,00"));
    QCOMPARE(m_lines->state(), TableState::Browse);
    press(Qt::Key_Return);
    QVERIFY(!m_grid->editorMode());
}

void TestDBGridEditing::dateColumnUsesTheFieldsMask()
{
    addLine(10, QDate(2024, 5, 20));
    m_lines->first();
    m_grid->setSelectedIndex(DATA);
    // The editor opened on the date column takes its mask from the field.
    m_grid->showEditor();
    MaskEdit *editor = m_grid->cellEditor();
    QCOMPARE(editor->editMask(), QStringLiteral("!99/99/9999;1;_"));
    QCOMPARE(editorText(), QStringLiteral("20/05/2024"));

    // Emptied, the date is no value at all: the field is cleared rather than refused.
    press(Qt::Key_A, Qt::ControlModifier);
    // After Ctrl+A, Delete blanks every mask position, keeping only the separators, and the change
    // puts the line in Edit.
    press(Qt::Key_Delete);
    QCOMPARE(editorText(), QStringLiteral("  /  /    "));
    QCOMPARE(m_lines->state(), TableState::Edit);
    // An all-blank date is written as null, with no error box.
    press(Qt::Key_Return);
    QVERIFY(m_sink->boxes.isEmpty());
    QVERIFY(field("DATA").isNull());

    // Back on the value column the editor is a plain one.
    m_grid->setSelectedIndex(VALOR);
    // The same editor widget is reused, and on the value column its mask is cleared.
    m_grid->showEditor();
    QCOMPARE(editor->editMask(), QString());
    QCOMPARE(editorText(), QStringLiteral("10,00"));

    // A date typed half is the conversion error.
    m_grid->setSelectedIndex(DATA);
    press(Qt::Key_A, Qt::ControlModifier);
    // "3104" fills day and month only, so Return meets the blank year and reports the masked text
    // as not a date.
    type(QStringLiteral("3104"));
    press(Qt::Key_Return);
    QCOMPARE(m_sink->boxes, QStringList{"error: '31/04/    ' is not a valid date."});
    QVERIFY(m_grid->editorMode());
}

void TestDBGridEditing::leavingWithAnUnreadableValueKeepsTheEditor()
{
    addLine(10, QDate(2024, 5, 20));
    m_lines->first();
    type(QStringLiteral("1-"));
    // Moving focus away triggers the conversion; the failure shows a box and pulls focus back into
    // the editor, which QTRY_COMPARE waits for while events are processed.
    m_after->setFocus();
    QTRY_COMPARE(focus(), m_grid->cellEditor());
    QCOMPARE(m_sink->boxes, QStringList{"error: '1-' is not a valid floating point value."});
    QVERIFY(m_grid->editorMode());
    QCOMPARE(editorText(), QStringLiteral("1-"));
    QCOMPARE(m_lines->state(), TableState::Edit);
}

void TestDBGridEditing::ctrlDelete_data()
{
    // answer is the reply given to the confirm box; rows is the number of lines expected
    // afterwards.
    QTest::addColumn<bool>("answer");
    QTest::addColumn<int>("rows");
    QTest::newRow("confirmed") << true << 1;
    QTest::newRow("declined") << false << 2;
}

void TestDBGridEditing::ctrlDelete()
{
    QFETCH(bool, answer);
    QFETCH(int, rows);

    addLine(10, QDate(2024, 5, 20));
    addLine(20, QDate(2024, 5, 21));
    m_lines->first();
    m_sink->confirmAnswer = answer;
    // Confirmed, the first line is deleted and the 20 line becomes current; declined, both lines
    // remain with 10 current.
    press(Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(m_sink->boxes, QStringList{"confirm: Delete record?"});
    QCOMPARE(m_lines->rowCount(), rows);
    QCOMPARE(field("VALOR").asFloat(), answer ? 20.0 : 10.0);

    // Delete alone does nothing; on an empty grid there is nothing to ask about.
    m_sink->boxes.clear();
    // Delete without Ctrl deletes nothing on the grid.
    press(Qt::Key_Delete);
    QCOMPARE(m_lines->rowCount(), rows);
    m_lines->emptyTable();
    // With no lines left, Ctrl+Delete asks nothing.
    press(Qt::Key_Delete, Qt::ControlModifier);
    QVERIFY(m_sink->boxes.isEmpty());
}

void TestDBGridEditing::refusalsLeaveGridAndTable_data()
{
    // Each row pairs the table operation to be refused with the grid action that should trigger
    // it.
    QTest::addColumn<QString>("refuse");
    QTest::addColumn<QString>("action");
    QTest::newRow("typing on a line") << "edit"
                                      << "type";
    QTest::newRow("Backspace on a line") << "edit"
                                         << "backspace";
    QTest::newRow("Delete in an open editor") << "edit"
                                              << "delete in editor";
    // Down on the last line, like Insert and typing on an empty grid, would open a new line, so
    // the refused operation is insert.
    QTest::newRow("Down on the last line") << "insert"
                                           << "down";
    QTest::newRow("Insert") << "insert"
                            << "insert";
    QTest::newRow("typing on the empty grid") << "insert"
                                              << "type on empty";
    QTest::newRow("Ctrl+Delete") << "delete"
                                 << "ctrl+delete";
}

void TestDBGridEditing::refusalsLeaveGridAndTable()
{
    QFETCH(QString, refuse);
    QFETCH(QString, action);

    addLine(10, QDate(2024, 5, 20));
    addLine(20, QDate(2024, 5, 21));
    // Starting on the last line makes Down an attempt to append and fixes the value 20 checked at
    // the end.
    m_lines->last();
    if (action == QLatin1String("type on empty"))
        m_lines->emptyTable();
    if (action == QLatin1String("delete in editor"))
        m_grid->showEditor();
    const int rows = m_lines->rowCount();
    const int row = m_lines->currentRow();
    // The refusal is set only after the setup, so emptyTable and showEditor above are not refused.
    m_refuse = refuse;

    if (action == QLatin1String("type") || action == QLatin1String("type on empty"))
        type(QStringLiteral("5"));
    else if (action == QLatin1String("backspace"))
        press(Qt::Key_Backspace);
    else if (action == QLatin1String("delete in editor"))
        press(Qt::Key_Delete);
    else if (action == QLatin1String("down"))
        press(Qt::Key_Down);
    else if (action == QLatin1String("insert"))
        press(Qt::Key_Insert);
    else if (action == QLatin1String("ctrl+delete"))
        press(Qt::Key_Delete, Qt::ControlModifier);

    // Each refusal shows the guard message once; Ctrl+Delete first asks for confirmation, which
    // comes before it.
    QStringList expected = {"info: " + kGuardMessage};
    if (action == QLatin1String("ctrl+delete"))
        expected.prepend(QStringLiteral("confirm: Delete record?"));
    QCOMPARE(m_sink->boxes, expected);
    QCOMPARE(m_lines->state(), TableState::Browse);
    QCOMPARE(m_lines->rowCount(), rows);
    QCOMPARE(m_lines->currentRow(), row);
    QCOMPARE(m_grid->model()->rowCount(), rows);
    // The editor is open only in the row that opened it beforehand, and it keeps the unchanged
    // "20,00".
    QCOMPARE(m_grid->editorMode(), action == QLatin1String("delete in editor"));
    if (action == QLatin1String("delete in editor"))
        QCOMPARE(editorText(), QStringLiteral("20,00"));
    // No refused key may leave the editor marked as modified.
    QVERIFY(!m_grid->editorModified());
    if (rows > 0)
        QCOMPARE(field("VALOR").asFloat(), 20.0);
}

void TestDBGridEditing::aFailedStoreKeepsTheLine()
{
    addLine(10, QDate(2024, 5, 20));
    m_lines->last();
    // Down on the last line appends an inserted row 1.
    press(Qt::Key_Down);
    m_grid->setSelectedIndex(DATA);
    type(QStringLiteral("21052024"));
    // Clicking row 0 tries to leave the new line, which posts it; the post fails because VALOR was
    // never set.
    QTest::mouseClick(m_grid->viewport(), Qt::LeftButton, {},
                      m_grid->visualRect(m_grid->model()->index(0, VALOR)).center());
    QCOMPARE(m_sink->boxes, QStringList{"error: Field 'VALOR' must have a value."});
    QCOMPARE(m_lines->state(), TableState::Insert);
    QCOMPARE(m_lines->currentRow(), 1);
    // The failed store keeps the line in Insert, the cursor on its date cell and the typed
    // 21/05/2024 in the field.
    QCOMPARE(m_grid->currentIndex(), m_grid->model()->index(1, DATA));
    QCOMPARE(field("DATA").asDate(), DayNumber(QDate(2024, 5, 21)));
}

int main(int argc, char **argv)
{
    // QLocale::system() follows LC_ALL even where the locale is not generated.
    qputenv("LC_ALL", "pt_BR.UTF-8");
    // The application is created only after LC_ALL is set, so the comma decimals expected above
    // come from the pt_BR system locale.
    QApplication app(argc, argv);
    TestDBGridEditing test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_dbgrid_editing.moc"
