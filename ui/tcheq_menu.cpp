// SPDX-License-Identifier: MIT
// The main window's context menu and the shortcuts of its commands.
#include "ui/tcheq.h"

#include "shell/application.h"

#include <QAction>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>

namespace
{

// One command of the menu, in the menu's order.
struct MenuRow {
    const char *name;     // the action's object name
    const char *text;     // UTF-8
    const char *shortcut; // QKeySequence's portable text; "" for none
    bool checkable;
    void (TCHEQ::*handler)();
};

const MenuRow kMenuRows[] = {
    {"ResumoAction", "Resumo do borderô…", "F5", false, &TCHEQ::ResumoClick},
    {"ExportarAction", "Exportar…", "F6", false, &TCHEQ::ExportarClick},
    {"ImportarAction", "Importar cheques…", "F7", false, &TCHEQ::ImportarClick},
    {"TaxaLiquidoAction", "Taxa para um líquido…", "F8", false, &TCHEQ::TaxaLiquidoClick},
    {"FeriadosAction", "Feriados bancários nacionais", "F9", true, &TCHEQ::FeriadosBancariosClick},
    {"CalendarioAction", "Calendário bancário…", "Shift+F9", false,
     &TCHEQ::CalendarioBancarioClick},
};

std::function<void(QMenu &, const QPoint &)> g_menuRunner;

// The Menu key opens the window's menu whichever of its widgets has the focus, an edit (which
// keeps its own menu for the right button) or the grid's cell editor included. So does the
// right button on a disabled widget (the locked line panel, Gravar once pressed), where Qt
// would drop the event instead of passing it to the parents.
class MenuKeyFilter : public QObject
{
public:
    explicit MenuKeyFilter(TCHEQ &window) : QObject(&window), m_window(window)
    {
        qApp->installEventFilter(this);
    }
    ~MenuKeyFilter() override { qApp->removeEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::ContextMenu)
            return false;
        const auto *menu = static_cast<QContextMenuEvent *>(event);
        auto *widget = qobject_cast<QWidget *>(watched);
        if (!widget || widget->window() != &m_window ||
            (menu->reason() != QContextMenuEvent::Keyboard && widget->isEnabled()))
            return false;
        const QPoint at = widget->rect().contains(menu->pos())
                              ? menu->globalPos()
                              : widget->mapToGlobal(widget->rect().center());
        Application::runGuarded([&] { m_window.showContextMenu(at); });
        return true;
    }

private:
    TCHEQ &m_window;
};

} // namespace

void TCHEQ::setMenuRunnerForTesting(std::function<void(QMenu &, const QPoint &)> run)
{
    g_menuRunner = std::move(run);
}

void TCHEQ::createMenu()
{
    for (const MenuRow &row : kMenuRows) {
        auto *action = new QAction(QString::fromUtf8(row.text), this);
        action->setObjectName(QLatin1String(row.name));
        action->setShortcut(QKeySequence(QString::fromLatin1(row.shortcut)));
        action->setCheckable(row.checkable);
        const auto handler = row.handler;
        connectGuarded(action, &QAction::triggered, this, handler);
        addAction(action); // its shortcut works while the window is active
        m_menuActions << action;
        if (handler == &TCHEQ::FeriadosBancariosClick)
            m_bankHolidaysAction = action;
    }
    m_menuKeyFilter = new MenuKeyFilter(*this);
}

void TCHEQ::showContextMenu(const QPoint &globalPos)
{
    QMenu menu(this);
    menu.setFont(font()); // a popup takes no font from its parent
    menu.addActions(m_menuActions);
    if (g_menuRunner)
        g_menuRunner(menu, globalPos);
    else
        menu.exec(globalPos);
}

void TCHEQ::contextMenuEvent(QContextMenuEvent *event)
{
    // The right button on the window, its panels, labels, buttons, grid or navigator.
    Application::runGuarded([&] { showContextMenu(event->globalPos()); });
    event->accept();
}
