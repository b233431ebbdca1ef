// SPDX-License-Identifier: MIT
#include "controls/maskedit.h"

#include "controls/typedkeys.h"
#include "shell/application.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScopedValueRollback>

namespace
{

using namespace TypedKeys;

// Focus that leaves and comes back with the window or a popup does not enter or leave the input.
bool isComeback(Qt::FocusReason reason)
{
    // Window activation, popups and the menu bar take focus away and hand it back without the user
    // leaving the input, so these reasons neither emit entered/exited nor reset the text Escape
    // restores.
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason ||
           reason == Qt::MenuBarFocusReason;
}

} // namespace

MaskEdit::MaskEdit(QWidget *parent) : MaskEdit(QString(), parent) {}

MaskEdit::MaskEdit(const QString &editMask, QWidget *parent) : QLineEdit(parent)
{
    // The three handlers copy the base class's own text, caret and selection changes into
    // m_engine; each returns at once while m_syncing is set, so the widget's own writes in
    // showEngine do not come back as edits.
    connectGuarded(this, &QLineEdit::textChanged, this, &MaskEdit::baseTextChanged);
    connectGuarded(this, &QLineEdit::cursorPositionChanged, this, &MaskEdit::takeViewSelection);
    connectGuarded(this, &QLineEdit::selectionChanged, this, &MaskEdit::takeViewSelection);
    setEditMask(editMask);
}

void MaskEdit::setEditMask(const QString &mask)
{
    m_engine.setMask(mask);
    // Dropped text would bypass the mask.
    setAcceptDrops(!masked());
    // With a mask the line edit shows the engine's display text; without one the line edit is
    // emptied.
    if (masked())
        showEngine();
    else
        QLineEdit::clear();
    // While focused, the text from focus entry stays the Escape restore point; otherwise the new
    // text becomes it.
    if (!hasFocus())
        m_entryText = maskedText();
    // maskedTextChanged is emitted only if the masked text differs from the last one reported.
    notifyIfChanged();
}

QString MaskEdit::maskedText() const
{
    return masked() ? m_engine.text() : QLineEdit::text();
}

void MaskEdit::setMaskedText(const QString &text)
{
    // The base setText also emits textChanged, which reaches notifyIfChanged through
    // baseTextChanged; the call below then finds nothing new.
    if (!masked())
        QLineEdit::setText(text);
    else if (m_engine.setText(text))
        showEngine();
    if (!hasFocus())
        m_entryText = maskedText();
    notifyIfChanged();
}

void MaskEdit::clear()
{
    setMaskedText(QString());
}

void MaskEdit::copy() const
{
    if (!masked()) {
        QLineEdit::copy();
        return;
    }
    // Nothing reaches the clipboard unless the echo mode is Normal, so password-style display
    // never copies its text.
    if (m_engine.hasSelection() && echoMode() == QLineEdit::Normal)
        QGuiApplication::clipboard()->setText(m_engine.selectedText());
}

void MaskEdit::cut()
{
    if (!masked()) {
        QLineEdit::cut();
        return;
    }
    // Cut needs a writable input and a selection; it copies first, then removes through finish,
    // whose second field false means no beep.
    if (isReadOnly() || !m_engine.hasSelection())
        return;
    copy();
    finish({m_engine.removeSelection(), false});
}

void MaskEdit::paste()
{
    if (!masked()) {
        QLineEdit::paste();
        return;
    }
    // Pasting goes character by character through pasteText, so the key handler and the mask see
    // each one.
    pasteText(QGuiApplication::clipboard()->text());
}

bool MaskEdit::event(QEvent *event)
{
    // Escape is the input's own key (restore); no window shortcut or dialog may take it.
    if (event->type() == QEvent::ShortcutOverride && masked() &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        // Accepting the override makes Escape arrive at keyPressEvent as an ordinary key.
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

// The key handler is the owner's: it runs, with the rest of the key, inside the guard.
void MaskEdit::keyPressEvent(QKeyEvent *event)
{
    Application::runGuarded([&] { pressKey(event); });
}

void MaskEdit::pressKey(QKeyEvent *event)
{
    if (!masked()) {
        plainKeyPress(event);
        return;
    }
    // Command keys are tried first so that copy, paste or caret movement never types a character.
    if (runCommandKey(event)) {
        event->accept();
        return;
    }
    const QString keys = TypedCharacters(event);
    // An event that yields no characters is ignored so it can go on to the parent widget.
    if (keys.isEmpty()) {
        event->ignore();
        return;
    }
    bool used = true;
    // typeKey is called before the && so every character is typed even after one declines; the
    // event is accepted only if all were used.
    for (const QChar c : keys)
        used = typeKey(c) && used;
    event->setAccepted(used);
}

void MaskEdit::inputMethodEvent(QInputMethodEvent *event)
{
    if (!masked()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    // Only the committed string is typed; the composing text is not used, and non-printable
    // characters are dropped.
    const QString committed = event->commitString();
    Application::runGuarded([&] {
        for (const QChar c : committed) {
            if (c.isPrint())
                typeKey(c);
        }
    });
    event->accept();
}

void MaskEdit::focusInEvent(QFocusEvent *event)
{
    const Qt::FocusReason reason = event->reason();
    // Entry is any focus-in except a comeback while still inside; for example, switching windows
    // and back keeps the Escape text and the caret.
    const bool entry = !isComeback(reason) || !m_inside;
    // Focus by mouse click never selects all, so the click places the caret.
    const bool selectAllNow = entry && m_autoSelect && reason != Qt::MouseFocusReason;
    // Caret and selection are saved before the base handler, which may change them.
    const int cursor = QLineEdit::cursorPosition();
    const int start = selectionStart();
    const int length = selectionLength();
    {
        // The line edit selects on Tab by itself; which selection the input gets is decided here.
        QScopedValueRollback guard(m_syncing, true);
        QLineEdit::focusInEvent(event);
    }
    // m_inside is set before entered is emitted, so the matching focus-out can emit exited.
    m_inside = true;
    if (entry)
        m_entryText = maskedText();
    if (masked()) {
        if (selectAllNow)
            m_engine.selectAll();
        showEngine();
    } else if (selectAllNow) {
        QLineEdit::selectAll();
    } else if (length > 0) {
        setSelection(start, length);
    } else {
        QLineEdit::setCursorPosition(cursor);
    }
    if (entry)
        emit entered();
}

void MaskEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // exited pairs with entered: comeback focus-outs leave m_inside true and emit nothing.
    if (!isComeback(event->reason()) && m_inside) {
        m_inside = false;
        emit exited();
    }
}

void MaskEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the mouse selection; through the mask like any paste.
    if (masked() && event->button() == Qt::MiddleButton &&
        QGuiApplication::clipboard()->supportsSelection()) {
        const QPoint at = event->position().toPoint();
        // The caret moves to the click point first, so the paste starts there; the event is
        // accepted even when nothing is pasted, so the base class never pastes raw text.
        if (!isReadOnly() && rect().contains(at)) {
            m_engine.setCursorPosition(cursorPositionAt(at));
            pasteText(QGuiApplication::clipboard()->text(QClipboard::Selection));
        }
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void MaskEdit::contextMenuEvent(QContextMenuEvent *event)
{
    if (!masked()) {
        QLineEdit::contextMenuEvent(event);
        return;
    }
    // The line edit's own menu edits its text directly; this one goes through the mask.
    const bool editable = !isReadOnly();
    const bool selected = m_engine.hasSelection();
    QMenu menu(this);
    // Each item shows its caption, a tab, and the platform's text for the standard shortcut, and
    // runs through connectGuarded when triggered.
    const auto add = [&](const QString &caption, QKeySequence::StandardKey key, bool enabled,
                         auto run) {
        QAction *action = menu.addAction(caption + QLatin1Char('\t') +
                                         QKeySequence(key).toString(QKeySequence::NativeText));
        action->setEnabled(enabled);
        connectGuarded(action, &QAction::triggered, this, run);
    };
    // Cut and Delete need a writable input and a selection; Paste needs a writable input and
    // clipboard text; Copy needs only a selection.
    add(QStringLiteral("Recor&tar"), QKeySequence::Cut, editable && selected, [this] { cut(); });
    add(QStringLiteral("&Copiar"), QKeySequence::Copy, selected, [this] { copy(); });
    add(QStringLiteral("Co&lar"), QKeySequence::Paste,
        editable && !QGuiApplication::clipboard()->text().isEmpty(), [this] { paste(); });
    // Deleting from the menu removes the selection through finish and never beeps.
    add(QStringLiteral("E&xcluir"), QKeySequence::Delete, editable && selected, [this] {
        finish({m_engine.removeSelection(), false});
    });
    menu.addSeparator();
    add(QStringLiteral("Selecionar &tudo"), QKeySequence::SelectAll, true, [this] {
        m_engine.selectAll();
        showEngine();
    });
    // exec blocks until the menu closes; the menu and its actions are destroyed when this function
    // returns.
    menu.exec(event->globalPos());
    event->accept();
}

void MaskEdit::paintEvent(QPaintEvent *event)
{
    QLineEdit::paintEvent(event);
    const int position = m_engine.cursorPosition();
    // No block is drawn unmasked, unfocused, with a selection, or with the caret at or past the
    // end, where no character is under it.
    if (!masked() || !hasFocus() || m_engine.hasSelection() || position >= m_engine.length())
        return;
    // Typing overwrites: the position the caret stands on is marked as a block.
    const QRect caret = cursorRect();
    // The block is as wide as the displayed character at the caret and starts at the caret
    // rectangle's centre.
    const int width = fontMetrics().horizontalAdvance(QLineEdit::text().at(position));
    QColor mark = palette().color(QPalette::Highlight);
    // Alpha 96 of 255 keeps the character readable under the mark.
    mark.setAlpha(96);
    QPainter painter(this);
    painter.fillRect(QRect(caret.center().x(), caret.top(), width, caret.height()), mark);
}

bool MaskEdit::runCommandKey(QKeyEvent *event)
{
    // Comparing the event with a standard key matches the platform's own bindings for it.
    if (event == QKeySequence::Copy) {
        copy();
        return true;
    }
    if (event == QKeySequence::Cut) {
        cut();
        return true;
    }
    if (event == QKeySequence::Paste) {
        paste();
        return true;
    }
    if (event == QKeySequence::SelectAll) {
        m_engine.selectAll();
        showEngine();
        return true;
    }
    // Overwriting in place leaves nothing to undo; the keys are taken so they do nothing else.
    if (event == QKeySequence::Undo || event == QKeySequence::Redo)
        return true;

    // With Shift held, the movement keys extend the selection instead of collapsing it.
    const bool mark = event->modifiers() & Qt::ShiftModifier;
    switch (event->key()) {
    case Qt::Key_Left:
        m_engine.cursorBackward(mark);
        break;
    case Qt::Key_Right:
        m_engine.cursorForward(mark);
        break;
    case Qt::Key_Home:
        m_engine.home(mark);
        break;
    case Qt::Key_End:
        m_engine.end(mark);
        break;
    case Qt::Key_Delete:
        // Delete is taken even when read-only, so the base class never edits the text.
        if (!isReadOnly())
            finish({m_engine.deleteForward(), false});
        return true;
    default:
        // Other keys fall through to pressKey, which types their characters.
        return false;
    }
    // After a caret move the line edit mirrors the engine's caret and selection.
    showEngine();
    return true;
}

// One typed character: the key handler first, then the mask. Returns false when the key is to
// go on to the parent (Enter not taken by the handler, control characters).
bool MaskEdit::typeKey(QChar key)
{
    // The handler can rewrite the key in place or set it to null, which swallows it here.
    if (m_keyPress)
        m_keyPress(key);
    if (key.isNull())
        return true;
    switch (key.unicode()) {
    case kEnter:
        emit returnPressed();
        // Enter emits returnPressed yet returns false, so the key event still goes on to the
        // parent.
        return false;
    case kEscape:
        restoreEntryText();
        return true;
    case kBackspace:
        if (!isReadOnly())
            finish({m_engine.backspace(), false});
        return true;
    default:
        break;
    }
    // Control characters other than Enter, Escape and Backspace go on to the parent.
    if (!key.isPrint())
        return false;
    // A read-only input still reports a printable key as used; the engine's outcome decides
    // whether it beeps.
    if (!isReadOnly())
        finish(m_engine.type(key));
    return true;
}

void MaskEdit::plainKeyPress(QKeyEvent *event)
{
    const QString keys = TypedCharacters(event);
    // Without a handler or typed characters, the base class handles the key in full.
    if (keys.isEmpty() || !m_keyPress) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    // Several characters from one event each pass the handler; the printable results are inserted
    // together.
    if (keys.size() > 1) {
        QString kept;
        for (QChar key : keys) {
            m_keyPress(key);
            if (key.isPrint())
                kept += key;
        }
        if (!isReadOnly() && !kept.isEmpty())
            insert(kept);
        event->accept();
        return;
    }
    const QChar typed = keys.at(0);
    QChar key = typed;
    m_keyPress(key);
    if (key.isNull()) {
        event->accept();
    } else if (key == typed) {
        QLineEdit::keyPressEvent(event);
    } else if (key.isPrint()) {
        if (!isReadOnly())
            insert(QString(key));
        event->accept();
    } else if (const int code = KeyOfControlCharacter(key); code != 0) {
        QKeyEvent changed(QEvent::KeyPress, code, Qt::NoModifier, QString(key));
        QLineEdit::keyPressEvent(&changed);
        event->setAccepted(changed.isAccepted());
    } else {
        event->ignore();
    }
}

void MaskEdit::pasteText(const QString &text)
{
    if (isReadOnly())
        return;
    bool refused = false;
    for (const QChar c : text) {
        // Non-printable clipboard characters, such as line breaks, are dropped before the handler
        // sees them.
        if (!c.isPrint())
            continue;
        QChar key = c;
        if (m_keyPress)
            m_keyPress(key);
        if (key.isNull() || !key.isPrint())
            continue;
        // Each character is typed as a paste; any refusal is remembered for a single beep.
        refused |= m_engine.type(key, MaskEngine::Source::Paste).refused;
    }
    // One beep for a paste, however many characters it lost.
    finish({false, refused});
}

void MaskEdit::restoreEntryText()
{
    // When read-only, Escape changes nothing, though typeKey still reports it as used.
    if (isReadOnly())
        return;
    m_engine.setText(m_entryText);
    // The restored text is left fully selected.
    m_engine.selectAll();
    finish({});
}

void MaskEdit::finish(MaskEngine::Outcome outcome)
{
    if (outcome.refused)
        beep();
    showEngine();
    notifyIfChanged();
}

void MaskEdit::beep()
{
    // A beep callback, when set, replaces the system beep.
    if (m_beep)
        m_beep();
    else
        QApplication::beep();
}

void MaskEdit::showEngine()
{
    // m_syncing stays set until return, so the signals the calls below emit are not taken back
    // into the engine.
    QScopedValueRollback guard(m_syncing, true);
    const QString shown = m_engine.displayText();
    if (QLineEdit::text() != shown)
        QLineEdit::setText(shown);
    if (m_engine.hasSelection()) {
        // The length is negative when the cursor is before the anchor, which leaves the caret at
        // the cursor: anchor 5 and cursor 2 give setSelection(5, -3), selecting 2 to 5 with the
        // caret at 2.
        setSelection(m_engine.anchor(), m_engine.cursorPosition() - m_engine.anchor());
    } else {
        deselect();
        QLineEdit::setCursorPosition(m_engine.cursorPosition());
    }
    update();
}

// The caret or selection moved in the line edit itself (mouse, base-class calls).
void MaskEdit::takeViewSelection()
{
    if (m_syncing || !masked())
        return;
    const int cursor = QLineEdit::cursorPosition();
    int anchor = cursor;
    // The anchor is the selection end away from the cursor: start 3, length 4 and cursor 3 give
    // anchor 7.
    if (hasSelectedText()) {
        const int start = selectionStart();
        const int end = start + selectionLength();
        anchor = cursor == start ? end : start;
    }
    m_engine.setSelection(anchor, cursor);
    update();
}

void MaskEdit::baseTextChanged(const QString &shown)
{
    if (m_syncing)
        return;
    // Text set through the base class is handed to the engine, and the line edit then shows the
    // engine's form of it.
    if (masked() && shown != m_engine.displayText()) {
        m_engine.setText(shown);
        showEngine();
    }
    notifyIfChanged();
}

void MaskEdit::notifyIfChanged()
{
    const QString now = maskedText();
    // m_notifiedText holds the last text emitted, so repeated calls emit once per change.
    if (now == m_notifiedText)
        return;
    m_notifiedText = now;
    emit maskedTextChanged(now);
}
