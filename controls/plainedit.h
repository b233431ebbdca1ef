// SPDX-License-Identifier: MIT
#pragma once

#include <QLineEdit>
#include <functional>

// The plain edit: a one-line input that may hold only the characters a test allows (those the
// table behind it can store). A character it may not hold is refused with a beep, as a
// character past the maximum length is; pasted text keeps the characters it may hold and loses
// the others, with one beep for the paste.
class PlainEdit : public QLineEdit
{
    Q_OBJECT
public:
    using CharacterTest = std::function<bool(QChar)>;
    using BeepHandler = std::function<void()>;

    explicit PlainEdit(QWidget *parent = nullptr);

    // Every character is allowed until a test is set.
    void setCharacterTest(CharacterTest allowed);
    bool allows(QChar c) const { return !m_allowed || m_allowed(c); }
    // A refusal beeps through this; empty means QApplication::beep().
    void setBeepHandler(BeepHandler handler) { m_beep = std::move(handler); }

    // Pastes the clipboard's text (or the mouse selection's) without the characters the input
    // may not hold, in place of the selection.
    void pasteAllowed(bool fromSelection = false);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void beep();

    CharacterTest m_allowed;
    BeepHandler m_beep;
    bool m_pasting = false; // a paste beeps once, for whatever it lost
};
