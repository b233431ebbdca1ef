// SPDX-License-Identifier: MIT
// The main window's context menu and the function keys of its commands.
#include "ui/tcheq.h"

#include "controls/application.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QKeySequence>
#include <QMenu>

namespace
{

struct MenuRow {
    const char *name; // the action's object name
    const char *text;
    Qt::Key shortcut;
    bool checkable;
    void (TCHEQ::*handler)();
};

const MenuRow kMenuRows[] = {
    {"ResumoAction", "Resumo do borderô…", Qt::Key_F5, false, &TCHEQ::ResumoClick},
    {"ExportarAction", "Exportar…", Qt::Key_F6, false, &TCHEQ::ExportarClick},
    {"ImportarAction", "Importar cheques…", Qt::Key_F7, false, &TCHEQ::ImportarClick},
    {"TaxaLiquidoAction", "Taxa para um líquido…", Qt::Key_F8, false, &TCHEQ::TaxaLiquidoClick},
};

} // namespace

void TCHEQ::createContextMenu()
{
    m_contextMenu = new QMenu(this);
    m_contextMenu->setObjectName(QStringLiteral("ContextMenu"));
    m_contextMenu->setFont(font()); // a popup takes no font from its parent
    for (const MenuRow &row : kMenuRows) {
        QAction *action = m_contextMenu->addAction(QString::fromUtf8(row.text));
        action->setObjectName(QLatin1String(row.name));
        action->setShortcut(QKeySequence(row.shortcut));
        action->setShortcutContext(Qt::WindowShortcut);
        action->setCheckable(row.checkable);
        addAction(action); // its key works wherever the focus is in the window
        const auto handler = row.handler;
        connect(action, &QAction::triggered, this,
                [this, handler] { Application::runGuarded([&] { (this->*handler)(); }); });
    }
}

void TCHEQ::contextMenuEvent(QContextMenuEvent *event)
{
    m_contextMenu->popup(event->globalPos());
    event->accept();
}
