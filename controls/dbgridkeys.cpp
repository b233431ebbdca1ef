// SPDX-License-Identifier: MIT
// The grid's keyboard: the keys that move the cursor, the characters typed into a cell, Enter,
// and the line commands (Insert, Ctrl+Delete, Escape). The rest of the grid is in dbgrid.cpp.
#include "controls/dbgrid.h"

#include "controls/maskedit.h"
#include "controls/typedkeys.h"
#include "core/table.h"
#include "shell/application.h"
#include "shell/messages.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScopedValueRollback>
#include <algorithm>

namespace
{

using namespace TypedKeys;

// The one character a key event types, or a null character.
QChar typedCharacter(const QKeyEvent *event)
{
    // Only a single typed character counts. Empty or multi-character text gives a null QChar,
    // which handleKey treats as no character typed.
    const QString text = TypedCharacters(event);
    return text.size() == 1 ? text.at(0) : QChar();
}

} // namespace

void DBGrid::deliverToEditor(QChar key)
{
    // deliverToEditor sends a synthetic key press to the editor. The flag stays set while the
    // event is sent, so eventFilter lets this press reach the editor instead of handling it a
    // second time; the rollback restores the old value when the scope ends.
    QScopedValueRollback guard(m_passThrough, true);
    // Backspace gets its own key code. Any other character uses its upper-case code point as the
    // key code, so 'a' gives 0x41, which is Qt::Key_A, while the event text keeps the lower-case
    // 'a'.
    const int code =
        key == QChar(kBackspace) ? int(Qt::Key_Backspace) : int(key.toUpper().unicode());
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, QString(key));
    QCoreApplication::sendEvent(m_editor, &press);
}

// --- keys ------------------------------------------------------------------------------------

void DBGrid::keyPressEvent(QKeyEvent *event)
{
    // The event counts as used unless handleKey actually returns false.
    bool used = true;
    Application::runGuarded([&] { used = handleKey(event, false); });
    // An unaccepted key press goes on to the parent widget, as Qt does with ignored key events.
    event->setAccepted(used);
}

bool DBGrid::eventFilter(QObject *watched, QEvent *event)
{
    // Only key presses on the cell editor are intercepted, and only those that did not come from
    // deliverToEditor.
    if (watched == m_editor && !m_passThrough && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const bool chord = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
        // Plain Tab and Backtab leave the grid through the focus chain instead of reaching the
        // editor. Shift+Tab can arrive either as Backtab or as Tab with Shift, and both go
        // backward.
        if (!chord && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
            const bool back =
                key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
            focusNextPrevChild(!back);
            return true;
        }
        bool used = true;
        // Returning true eats the event. Returning false lets the editor handle it, for example to
        // move the caret or insert text.
        Application::runGuarded([&] { used = handleKey(key, true); });
        return used;
    }
    return QTableView::eventFilter(watched, event);
}

bool DBGrid::handleKey(QKeyEvent *event, bool inEditor)
{
    int key = event->key();
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // onKeyDown takes the key and may change it. A key set to 0 swallows the press.
    if (onKeyDown) {
        onKeyDown(key, modifiers);
        if (key == 0)
            return true;
    }
    // A key that the hook changed is read as a control character. Its event text is ignored,
    // because that text belongs to the original key.
    const bool replaced = key != event->key();
    if (navigationKey(key, modifiers, inEditor)) {
        // Escape runs cancelLine first, then is reported to onKeyPress as the Escape character.
        if (key == Qt::Key_Escape && onKeyPress) {
            QChar escape(kEscape);
            onKeyPress(escape);
        }
        return true;
    }
    const QChar typed = replaced ? ControlCharacterOfKey(key) : typedCharacter(event);
    if (typed == QChar(kEnter)) {
        pressEnter();
        return true;
    }
    // The editor may take the original event only when the hook left the key unchanged.
    if (!typed.isNull())
        return typeCharacter(typed, inEditor && !replaced);
    if (inEditor && editorKeyModifies(event)) {
        // Delete, paste and cut change the text: the line must be open for editing first.
        if (!m_model->columnEditable(m_column))
            return true;
        startEditing();
        return false;
    }
    // Any other key falls through to the editor or the view.
    return false;
}

bool DBGrid::navigationKey(int key, Qt::KeyboardModifiers modifiers, bool inEditor)
{
    Table *t = table();
    const bool ctrl = modifiers & Qt::ControlModifier;
    // Column indices run from 0 to lastColumn; Left and Right clamp to that range.
    const int lastColumn = m_model->columnCount() - 1;
    switch (key) {
    case Qt::Key_Up:
        lineUp();
        return true;
    case Qt::Key_Down:
        lineDown();
        return true;
    case Qt::Key_PageUp:
        // The move is clamped in moveRows, so a page step near either end stops at the first or
        // last record.
        moveRows(-visibleRowCount());
        return true;
    case Qt::Key_PageDown:
        moveRows(visibleRowCount());
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        // Ctrl+Home and Ctrl+End first write the editor into the field, then jump to the first or
        // last record. Without a table the key is still consumed.
        if (ctrl) {
            if (t) {
                updateData();
                key == Qt::Key_Home ? t->first() : t->last();
            }
            return true;
        }
        // Inside the editor, plain Home and End move the caret. On the grid they select the first
        // or last column.
        if (inEditor)
            return false;
        setSelectedIndex(key == Qt::Key_Home ? 0 : lastColumn);
        return true;
    case Qt::Key_Left:
        // In the editor the caret moves; at its left end the grid goes to the column before.
        if (inEditor && (ctrl || m_editor->hasSelectedText() || m_editor->cursorPosition() > 0))
            return false;
        setSelectedIndex(std::max(0, m_column - 1));
        return true;
    case Qt::Key_Right:
        // Right mirrors Left: only with the caret at the end of the text and nothing selected does
        // the grid go to the next column.
        if (inEditor && (ctrl || m_editor->hasSelectedText() ||
                         m_editor->cursorPosition() < m_editor->displayText().size()))
            return false;
        setSelectedIndex(std::min(lastColumn, m_column + 1));
        return true;
    case Qt::Key_Escape:
        cancelLine();
        return true;
    case Qt::Key_Insert:
        // Only an unmodified Insert adds a line, so Shift+Insert (a standard paste binding)
        // reaches the editor.
        if (modifiers != Qt::NoModifier)
            return false;
        insertLine();
        return true;
    case Qt::Key_Delete:
        // Plain Delete goes on to editorKeyModifies in handleKey. Ctrl+Delete deletes the line.
        if (!ctrl)
            return false;
        deleteLine();
        return true;
    default:
        return false;
    }
}

bool DBGrid::typeCharacter(QChar key, bool editorTakesEvent)
{
    // The original character is kept so that the check below can tell whether onKeyPress replaced
    // it.
    const QChar typed = key;
    if (onKeyPress)
        onKeyPress(key);
    // onKeyPress may rewrite the character. A null result or Escape swallows it.
    if (key.isNull() || key == QChar(kEscape))
        return true;
    if (key == QChar(kEnter)) {
        // The hook turned the character into Enter: the toggle still follows it.
        if (m_editorShown)
            hideEditor();
        else
            showEditor();
        return true;
    }
    // Other control characters are consumed, unless the editor is to receive the original event.
    if (!key.isPrint() && key != QChar(kBackspace))
        return !editorTakesEvent;
    if (!m_model->columnEditable(m_column))
        return true;
    // Backspace is not printable, so it skips the field-type filter. Typing 'x' into an Integer
    // column beeps.
    if (key.isPrint() && !acceptsCharacter(key)) {
        QApplication::beep();
        return true;
    }
    // The table enters Edit before the editor's text changes.
    startEditing();
    if (!m_editorShown) {
        // A character typed on the grid opens the editor with the cell selected: it replaces it.
        showEditor();
        // If showEditor did not open the editor, the character is dropped.
        if (!m_editorShown)
            return true;
        deliverToEditor(key);
        return true;
    }
    // The editor is already open and the character is unchanged, so the original event goes
    // through. A replaced character is sent instead as a synthetic press.
    if (editorTakesEvent && key == typed)
        return false;
    deliverToEditor(key);
    return true;
}

void DBGrid::pressEnter()
{
    // The field first, so that the form's handler sees the value typed.
    updateData();
    // The hook may rewrite Enter. Any other result, null included, stops the editor toggle.
    QChar key(kEnter);
    if (onKeyPress)
        onKeyPress(key);
    if (key != QChar(kEnter))
        return;
    if (m_editorShown)
        hideEditor();
    else
        showEditor();
}

bool DBGrid::editorKeyModifies(QKeyEvent *event) const
{
    // Ctrl+Delete is excluded because it is the delete-line command.
    if (event->key() == Qt::Key_Delete)
        return !(event->modifiers() & Qt::ControlModifier);
    // Comparing the event with a standard key matches whatever bindings the platform uses for
    // paste and cut.
    return event == QKeySequence::Paste || event == QKeySequence::Cut;
}

bool DBGrid::acceptsCharacter(QChar key) const
{
    const Field *f = selectedField();
    // With no selected field, every printable character is refused.
    if (!f)
        return false;
    switch (f->type()) {
    // The filter checks one character at a time, not the whole value, so a text such as "1-2"
    // passes it.
    case FieldType::Float:
        return key.isDigit() || key == QLatin1Char('+') || key == QLatin1Char('-') ||
               key == QLatin1Char('.') || key == QLatin1Char(',') || key == QLatin1Char('e') ||
               key == QLatin1Char('E');
    case FieldType::Integer:
    case FieldType::AutoInc:
        return key.isDigit() || key == QLatin1Char('+') || key == QLatin1Char('-');
    default:
        return true;
    }
}

void DBGrid::startEditing()
{
    Table *t = table();
    // The table enters Edit only from Browse. A line already in Insert or Edit is left as it is.
    if (t && t->state() == TableState::Browse)
        t->edit(); // the table's handlers and the line guard decide; Abort leaves all as it was
}

// --- line operations -------------------------------------------------------------------------

bool DBGrid::untouchedInsert() const
{
    Table *t = table();
    // A new line that nobody has touched: no field changed and nothing typed into the editor.
    return t && t->state() == TableState::Insert && !t->modified() && !m_editorModified;
}

void DBGrid::moveToRow(int row)
{
    Table *t = table();
    // Nothing happens when the row is negative or is already the current row.
    if (!t || row < 0 || row == t->currentRow())
        return;
    updateData();
    t->moveTo(row); // stores a changed line, drops an untouched new one first
}

void DBGrid::moveRows(int delta)
{
    Table *t = table();
    if (!t || t->rowCount() == 0)
        return;
    // With 10 rows, current row 3 and 8 visible rows, PageDown asks for row 11, which is clamped
    // to row 9.
    moveToRow(std::clamp(t->currentRow() + delta, 0, t->rowCount() - 1));
}

void DBGrid::lineUp()
{
    Table *t = table();
    if (!t)
        return;
    // Going up from an untouched new line at the end discards that line instead of moving.
    if (untouchedInsert() && t->currentRow() == t->rowCount() - 1) {
        t->cancel();
        return;
    }
    updateData();
    t->prior();
}

void DBGrid::lineDown()
{
    Table *t = table();
    if (!t)
        return;
    if (untouchedInsert()) {
        // An untouched new line at the end stays where it is; one in between goes.
        if (t->currentRow() != t->rowCount() - 1)
            t->cancel();
        return;
    }
    updateData();
    t->next();
    // Going down past the last record reaches eof, and a new record is appended.
    if (t->eof())
        t->append();
}

void DBGrid::cancelLine()
{
    Table *t = table();
    m_editorModified = false;
    hideEditor();
    // Only a line in Insert or Edit is cancelled. In Browse, Escape just closes the editor.
    if (t && (t->state() == TableState::Insert || t->state() == TableState::Edit))
        t->cancel();
}

void DBGrid::insertLine()
{
    Table *t = table();
    if (!t)
        return;
    updateData();
    t->insert();
}

void DBGrid::deleteLine()
{
    Table *t = table();
    if (!t || t->rowCount() == 0)
        return;
    // If the user declines, the record stays.
    if (!Messages::Confirm(QStringLiteral("Delete record?")))
        return;
    t->deleteRecord();
}

// --- mouse -----------------------------------------------------------------------------------
