// SPDX-License-Identifier: MIT
#include "controls/accessible.h"

#include "controls/dbnavigator.h"
#include "controls/ovalbutton.h"
#include "shell/application.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QPointer>
#include <array>

namespace
{

// The dynamic property that NameFigure sets on a label and describe() checks before choosing a
// figure's description.
constexpr char kFigureProperty[] = "chequesFigure";

// The oval button: a push button named by its caption.
class OvalButtonAccessible : public QAccessibleWidget
{
public:
    explicit OvalButtonAccessible(TOvalButton *button)
        : QAccessibleWidget(button, QAccessible::Button)
    {
    }
    TOvalButton *button() const { return static_cast<TOvalButton *>(widget()); }

    QString text(QAccessible::Text t) const override
    {
        // An accessible name set on the button wins; otherwise the caption is read without its
        // mnemonic markers.
        if (t == QAccessible::Name && button()->accessibleName().isEmpty())
            return Accessibility::WithoutMnemonic(button()->caption());
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State s = QAccessibleWidget::state();
        // Pressed follows the button's down state, so a reader sees it held while the mouse or key
        // keeps it down.
        s.pressed = button()->down();
        return s;
    }
    QStringList actionNames() const override
    {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }
    void doAction(const QString &action) override
    {
        // Only an enabled button is clicked. The click goes through runGuarded, so an error from
        // its handler is shown in the error box and does not escape into the accessibility call.
        if (action == pressAction() && button()->isEnabled())
            Application::runGuarded([this] { button()->click(); });
        else
            QAccessibleWidget::doAction(action);
    }
};

// One button of the navigator; it has no widget of its own.
class NavigatorButtonAccessible : public QAccessibleInterface, public QAccessibleActionInterface
{
public:
    // The navigator is held by QPointer: when the navigator is destroyed the pointer becomes null,
    // and isValid, rect, state and doAction all see that.
    NavigatorButtonAccessible(DBNavigator *navigator, DBNavigator::Button button)
        : m_navigator(navigator), m_button(button)
    {
    }

    bool isValid() const override { return !m_navigator.isNull(); }
    // A navigator button is no QObject, so its window is found through the parent, the navigator's
    // own description.
    QObject *object() const override { return nullptr; }
    QWindow *window() const override
    {
        QAccessibleInterface *owner = parent();
        return owner ? owner->window() : nullptr;
    }
    QAccessibleInterface *parent() const override
    {
        return QAccessible::queryAccessibleInterface(m_navigator.data());
    }
    QAccessibleInterface *child(int) const override { return nullptr; }
    int childCount() const override { return 0; }
    int indexOfChild(const QAccessibleInterface *) const override { return -1; }
    QAccessibleInterface *childAt(int, int) const override { return nullptr; }
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? DBNavigator::hint(m_button) : QString();
    }
    void setText(QAccessible::Text, const QString &) override {}
    QRect rect() const override
    {
        if (!m_navigator)
            return {};
        const QRect r = m_navigator->buttonRect(m_button);
        // buttonRect is in the navigator's coordinates; moving its top-left corner to the screen
        // gives the screen rectangle that accessibility queries work in.
        return {m_navigator->mapToGlobal(r.topLeft()), r.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Button; }
    QAccessible::State state() const override
    {
        QAccessible::State s;
        if (!m_navigator)
            return s;
        // A button reads as disabled when the whole navigator is disabled or when the navigator
        // has switched off that one button.
        s.disabled = !m_navigator->isEnabled() || !m_navigator->isButtonEnabled(m_button);
        s.invisible = !m_navigator->isVisible();
        // Only one button can be focused: the navigator must hold the focus, and its focused
        // button must be this one.
        s.focused = m_navigator->hasFocus() && m_navigator->focusedButton() == m_button;
        return s;
    }
    void *interface_cast(QAccessible::InterfaceType t) override
    {
        // Press is the only extra interface a navigator button offers; every other type is refused
        // with null.
        return t == QAccessible::ActionInterface ? static_cast<QAccessibleActionInterface *>(this)
                                                 : nullptr;
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        // An unknown action, a destroyed navigator or a disabled navigator leaves the call without
        // effect.
        if (action == pressAction() && m_navigator && m_navigator->isEnabled())
            Application::runGuarded([this] { m_navigator->click(m_button); });
    }
    QStringList keyBindingsForAction(const QString &) const override { return {}; }

private:
    QPointer<DBNavigator> m_navigator;
    DBNavigator::Button m_button;
};

// The navigator: a tool bar whose children are its buttons.
class NavigatorAccessible : public QAccessibleWidget
{
public:
    explicit NavigatorAccessible(DBNavigator *navigator)
        : QAccessibleWidget(navigator, QAccessible::ToolBar)
    {
        // Each button's description is registered once and its id kept, so child() and
        // indexOfChild() hand out the same interface every time they are asked.
        for (int i = 0; i < DBNavigator::kButtonCount; ++i)
            m_buttons[i] = QAccessible::registerAccessibleInterface(
                new NavigatorButtonAccessible(navigator, DBNavigator::Button(i)));
    }
    ~NavigatorAccessible() override
    {
        // The button descriptions registered in the constructor are deleted with the navigator's
        // own description.
        for (QAccessible::Id id : m_buttons)
            QAccessible::deleteAccessibleInterface(id);
    }
    DBNavigator *navigator() const { return static_cast<DBNavigator *>(widget()); }

    int childCount() const override { return DBNavigator::kButtonCount; }
    QAccessibleInterface *child(int index) const override
    {
        if (index < 0 || index >= DBNavigator::kButtonCount)
            return nullptr;
        return QAccessible::accessibleInterface(m_buttons[index]);
    }
    int indexOfChild(const QAccessibleInterface *child) const override
    {
        for (int i = 0; i < DBNavigator::kButtonCount; ++i)
            if (QAccessible::accessibleInterface(m_buttons[i]) == child)
                return i;
        return -1;
    }
    QAccessibleInterface *childAt(int x, int y) const override
    {
        // childAt gets screen coordinates; they are mapped into the navigator before each button's
        // rectangle is tested.
        const QPoint local = navigator()->mapFromGlobal(QPoint(x, y));
        for (int i = 0; i < DBNavigator::kButtonCount; ++i)
            if (navigator()->buttonRect(DBNavigator::Button(i)).contains(local))
                return child(i);
        return nullptr;
    }
    QAccessibleInterface *focusChild() const override
    {
        // The focused child is picked by the navigator's focused button, used as an index into the
        // registered ids.
        return navigator()->hasFocus() ? child(int(navigator()->focusedButton())) : nullptr;
    }

private:
    std::array<QAccessible::Id, DBNavigator::kButtonCount> m_buttons{};
};

// A label that shows a figure under a fixed name.
class FigureAccessible : public QAccessibleWidget
{
public:
    explicit FigureAccessible(QLabel *label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override
    {
        // Value and description carry the label's current text; the name stays the fixed one that
        // NameFigure set.
        if (t == QAccessible::Value || t == QAccessible::Description)
            return static_cast<QLabel *>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// The class name is ignored and the object's actual type decides. A null return leaves the object
// to Qt's own descriptions, so a plain label without the mark stays a plain label.
QAccessibleInterface *describe(const QString &, QObject *object)
{
    if (auto *button = qobject_cast<TOvalButton *>(object))
        return new OvalButtonAccessible(button);
    if (auto *navigator = qobject_cast<DBNavigator *>(object))
        return new NavigatorAccessible(navigator);
    if (auto *label = qobject_cast<QLabel *>(object))
        if (label->property(kFigureProperty).toBool())
            return new FigureAccessible(label);
    return nullptr;
}

} // namespace

namespace Accessibility
{

void Install()
{
    // A function-local static is initialised once, so the factory is installed on the first call
    // only.
    static const bool installed = [] {
        QAccessible::installFactory(describe);
        return true;
    }();
    Q_UNUSED(installed);
}

void NameFigure(QLabel *label, const QString &name)
{
    // The mark is set before the old description is removed, so the next query reaches describe()
    // and finds it.
    label->setProperty(kFigureProperty, true);
    // A change of the label's text has already made Qt describe it as a plain label; that
    // description goes, so that the next one asked for is a figure's.
    QAccessibleInterface *described = QAccessible::queryAccessibleInterface(label);
    // A label already described as a figure keeps its description; only a plain label's
    // description is deleted.
    if (described && !dynamic_cast<FigureAccessible *>(described))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(described));
    label->setAccessibleName(name);
}

QString WithoutMnemonic(const QString &caption)
{
    QString text;
    text.reserve(caption.size());
    // For example, "A&&B &Save" becomes "A&B Save": the doubled marker adds one "&" and skips its
    // partner, while a single "&" before S is dropped. A trailing lone "&" is dropped too.
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != QLatin1Char('&'))
            text += caption[i];
        else if (i + 1 < caption.size() && caption[i + 1] == QLatin1Char('&'))
            text += caption[++i];
    }
    return text;
}

} // namespace Accessibility
