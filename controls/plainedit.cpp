// SPDX-License-Identifier: MIT
#include "controls/plainedit.h"

#include "shell/application.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QScopedValueRollback>
#include <QValidator>

namespace
{

// Refuses any text with a character the input may not hold; the line edit then undoes the
// change that brought it and reports the input as rejected.
class AllowedCharacters : public QValidator
{
public:
    explicit AllowedCharacters(PlainEdit *edit) : QValidator(edit), m_edit(edit) {}

    State validate(QString &input, int &) const override
    {
        for (const QChar c : std::as_const(input))
            if (!m_edit->allows(c))
                return Invalid;
        return Acceptable;
    }

private:
    const PlainEdit *m_edit;
};

} // namespace

PlainEdit::PlainEdit(QWidget *parent) : QLineEdit(parent)
{
    // A refused character and one past the maximum length.
    connectGuarded(this, &QLineEdit::inputRejected, this, [this] {
        if (!m_pasting)
            beep();
    });
}

void PlainEdit::setCharacterTest(CharacterTest allowed)
{
    m_allowed = std::move(allowed);
    if (!validator())
        setValidator(new AllowedCharacters(this)); // asks allows(), whatever the test is now
}

void PlainEdit::pasteAllowed(bool fromSelection)
{
    if (isReadOnly())
        return;
    const QString clip = QGuiApplication::clipboard()->text(fromSelection ? QClipboard::Selection
                                                                          : QClipboard::Clipboard);
    QString kept;
    kept.reserve(clip.size());
    for (const QChar c : clip)
        if (allows(c))
            kept += c;
    bool lost = kept.size() != clip.size();
    {
        QScopedValueRollback pasting(m_pasting, true);
        const int room = maxLength() - (text().size() - selectedText().size());
        lost |= kept.size() > room;
        if (!kept.isEmpty() || hasSelectedText())
            insert(kept);
    }
    if (lost)
        beep();
}

void PlainEdit::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Paste)) {
        pasteAllowed();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void PlainEdit::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    if (!menu)
        return;
    // The menu's paste goes through the same filter as the keys': it is the action connected to
    // the line edit's own paste.
    for (QAction *action : menu->actions()) {
        // (Qt has connected it either way in its versions.)
        if (disconnect(action, &QAction::triggered, this, &QLineEdit::paste) ||
            disconnect(action, SIGNAL(triggered()), this, SLOT(paste()))) {
            action->setObjectName(QStringLiteral("edit-paste"));
            connectGuarded(action, &QAction::triggered, this, [this] { pasteAllowed(); });
        }
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void PlainEdit::mouseReleaseEvent(QMouseEvent *event)
{
    // The middle button pastes the mouse selection where the platform has one.
    if (event->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection() &&
        rect().contains(event->position().toPoint())) {
        deselect();
        pasteAllowed(true);
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void PlainEdit::beep()
{
    if (m_beep)
        m_beep();
    else
        QApplication::beep();
}
