// SPDX-License-Identifier: MIT
#include "controls/dbnavigator.h"

#include "controls/dbgrid.h"
#include "core/table.h"
#include "shell/application.h"
#include "shell/messages.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStyleOptionFocusRect>
#include <QToolTip>

namespace
{

using Button = DBNavigator::Button;

enum class Glyph { First, Prior, Next, Last, Plus, Minus, Up, Check, Cross };

struct ButtonRow {
    Button button;
    const char *hint; // UTF-8
    Glyph glyph;
};

// The buttons, left to right.
constexpr ButtonRow kButtons[DBNavigator::kButtonCount] = {
    {Button::First, "Posiciona no primeiro registro", Glyph::First},
    {Button::Prior, "Posiciona registro anterior", Glyph::Prior},
    {Button::Next, "Posiciona no proximo registro", Glyph::Next},
    {Button::Last, "Posiciona no último registro", Glyph::Last},
    {Button::Insert, "Insere um registro", Glyph::Plus},
    {Button::Delete, "Deleta um registro", Glyph::Minus},
    {Button::Edit, "Edita um registro", Glyph::Up},
    {Button::Post, "Grava o registro atual", Glyph::Check},
    {Button::Cancel, "Cancela Gravação", Glyph::Cross},
};

int indexOf(Button button)
{
    // Button values double as indices into kButtons, m_enabled and the painted positions, so
    // kButtons lists the buttons in enum order.
    return int(button);
}

// A triangle pointing left (direction -1) or right (+1) whose flat side stands at `base`.
QPainterPath triangle(qreal base, int direction)
{
    QPainterPath path;
    path.moveTo(base, 3.5);
    // triangle(10.5, -1) has its flat side at x 10.5, from y 3.5 to 12.5, and its tip at (5.5, 8).
    path.lineTo(base + direction * 5.0, 8);
    path.lineTo(base, 12.5);
    path.closeSubpath();
    return path;
}

// Draws a glyph in a 16 x 16 box whose top-left corner is the painter's origin.
void drawGlyph(QPainter &p, Glyph glyph, const QColor &color)
{
    // Filled glyphs use the brush. Check and Cross switch to a 2-pixel stroked pen.
    p.setPen(Qt::NoPen);
    p.setBrush(color);
    switch (glyph) {
    case Glyph::First:
        p.drawRect(QRectF(3, 3.5, 2, 9));
        p.drawPath(triangle(11.5, -1));
        break;
    case Glyph::Prior:
        p.drawPath(triangle(10.5, -1));
        break;
    case Glyph::Next:
        p.drawPath(triangle(5.5, 1));
        break;
    case Glyph::Last:
        p.drawPath(triangle(4.5, 1));
        p.drawRect(QRectF(11, 3.5, 2, 9));
        break;
    case Glyph::Plus:
        p.drawRect(QRectF(7, 3, 2, 10));
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case Glyph::Minus:
        p.drawRect(QRectF(3, 7, 10, 2));
        break;
    case Glyph::Up: {
        QPainterPath path;
        path.moveTo(3, 11);
        path.lineTo(8, 5);
        path.lineTo(13, 11);
        path.closeSubpath();
        p.drawPath(path);
        break;
    }
    case Glyph::Check: {
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(color, 2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        const QPointF points[] = {{3, 8.5}, {6.5, 12}, {13, 4.5}};
        p.drawPolyline(points, 3);
        break;
    }
    case Glyph::Cross:
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(color, 2, Qt::SolidLine, Qt::FlatCap));
        p.drawLine(QPointF(4, 4), QPointF(12, 12));
        p.drawLine(QPointF(12, 4), QPointF(4, 12));
        break;
    }
}

} // namespace

DBNavigator::DBNavigator(QWidget *parent) : QWidget(parent)
{
    // Tab reaches the navigator; a click on a button leaves the focus where it is.
    setFocusPolicy(Qt::TabFocus);
    setAttribute(Qt::WA_Hover);
    // Without a data source every button starts disabled.
    updateButtons();
}

DBNavigator::~DBNavigator() = default;

void DBNavigator::setDataSource(DataSource *source)
{
    if (m_source == source)
        return;
    if (m_connection)
        disconnect(m_connection);
    m_source = source;
    if (source)
        m_connection =
            connectGuarded(source, &DataSource::changed, this, &DBNavigator::updateButtons);
    // The buttons are re-read at once and again on every change the source reports.
    updateButtons();
}

Table *DBNavigator::table() const
{
    Table *t = m_source ? m_source->dataSet() : nullptr;
    // A closed table counts as no table, so every button is disabled.
    return t && t->active() ? t : nullptr;
}

QString DBNavigator::hint(Button button)
{
    return QString::fromUtf8(kButtons[indexOf(button)].hint);
}

bool DBNavigator::isButtonEnabled(Button button) const
{
    return m_enabled[indexOf(button)];
}

void DBNavigator::updateButtons()
{
    Table *t = table();
    const int rows = t ? t->rowCount() : 0;
    const int row = t ? t->currentRow() : -1;
    const bool browsing = t && t->state() == TableState::Browse;
    const bool editing = t && (t->state() == TableState::Insert || t->state() == TableState::Edit);
    const bool hasLine = rows > 0 && row >= 0;
    // The entries follow kButtons order. With 5 rows, current row 0 and Browse: First and Prior
    // are off; Next, Last, Insert, Delete and Edit are on; Post and Cancel are off. An empty table
    // in Browse enables only Insert.
    const bool state[kButtonCount] = {
        hasLine && row > 0,        // first
        hasLine && row > 0,        // prior
        hasLine && row < rows - 1, // next
        hasLine && row < rows - 1, // last
        browsing,                  // insert
        browsing && hasLine,       // delete
        browsing && hasLine,       // edit
        editing,                   // post
        editing,                   // cancel
    };
    bool changed = false;
    for (int i = 0; i < kButtonCount; ++i) {
        // The widget is repainted only when some button's state actually differs.
        changed = changed || m_enabled[i] != state[i];
        m_enabled[i] = state[i];
    }
    // A button disabled in the middle of a press loses that press, so releasing the mouse does
    // nothing.
    if (m_pressed >= 0 && !m_enabled[m_pressed])
        m_pressed = -1;
    if (changed)
        update();
}

QRect DBNavigator::buttonRect(Button button) const
{
    // Equal widths; the pixels left over are shared out from the left.
    const int i = indexOf(button);
    // With width 200 and 9 buttons, button 0 spans 0 to 22, button 1 spans 22 to 44, and button 8
    // spans 177 to 200, so it is 23 pixels wide.
    const int left = i * width() / kButtonCount;
    const int right = (i + 1) * width() / kButtonCount;
    return QRect(left, 0, right - left, height());
}

int DBNavigator::buttonAt(QPoint point) const
{
    for (int i = 0; i < kButtonCount; ++i) {
        if (buttonRect(Button(i)).contains(point))
            return i;
    }
    // Returns -1 for a point outside every button.
    return -1;
}

QSize DBNavigator::sizeHint() const
{
    // 24 pixels per button, 25 pixels high.
    return {kButtonCount * 24, 25};
}

// --- operations ------------------------------------------------------------------------------

void DBNavigator::writePendingEdits()
{
    // What is typed into a grid's open cell editor belongs to the record about to be stored.
    QWidget *form = window();
    if (!form || !m_source)
        return;
    const QList<DBGrid *> grids = form->findChildren<DBGrid *>();
    // Only grids on the same form that share this data source write their editors back.
    for (DBGrid *grid : grids) {
        if (grid->dataSource() == m_source)
            grid->updateData();
    }
}

void DBNavigator::click(Button button)
{
    Table *t = table();
    // Clicks on a closed table or a disabled button are ignored, including calls made from code.
    if (!t || !isButtonEnabled(button))
        return;
    switch (button) {
    case Button::First:
        writePendingEdits();
        t->first();
        break;
    case Button::Prior:
        writePendingEdits();
        t->prior();
        break;
    case Button::Next:
        writePendingEdits();
        t->next();
        break;
    case Button::Last:
        writePendingEdits();
        t->last();
        break;
    case Button::Insert:
        writePendingEdits();
        t->insert();
        break;
    case Button::Delete:
        // If the user declines, the method returns before clicked is emitted.
        if (!Messages::Confirm(QStringLiteral("Delete record?")))
            return;
        t->deleteRecord();
        break;
    // Edit, Delete and Cancel do not write pending edits back; Cancel leaves them to be dropped
    // with the line.
    case Button::Edit:
        t->edit();
        break;
    case Button::Post:
        writePendingEdits();
        t->post();
        break;
    case Button::Cancel:
        t->cancel();
        break;
    }
    // Emitted after the table operation has run.
    emit clicked(button);
}

void DBNavigator::press(Button button)
{
    Application::runGuarded([&] { click(button); });
}

// --- input -----------------------------------------------------------------------------------

bool DBNavigator::event(QEvent *event)
{
    if (event->type() == QEvent::ToolTip) {
        auto *help = static_cast<QHelpEvent *>(event);
        // The tooltip follows the button under the pointer. Outside every button, it is hidden and
        // the event is ignored.
        const int i = buttonAt(help->pos());
        if (i < 0) {
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(help->globalPos(), hint(Button(i)), this, buttonRect(Button(i)));
        }
        return true;
    }
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)
        update(); // the focus mark on the picked button
    return QWidget::event(event);
}

void DBNavigator::mousePressEvent(QMouseEvent *event)
{
    // Mouse events are accepted even when they do nothing, so they do not go on to the parent
    // widget.
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    const int i = buttonAt(event->position().toPoint());
    // A disabled button cannot be pressed.
    if (i < 0 || !m_enabled[i])
        return;
    m_pressed = i;
    m_pressedInside = true;
    update();
}

void DBNavigator::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
    if (m_pressed < 0)
        return;
    // The sunken look follows the pointer in and out of the pressed button. The widget is
    // repainted only when the pointer crosses the button's edge.
    const bool inside = buttonRect(Button(m_pressed)).contains(event->position().toPoint());
    if (inside != m_pressedInside) {
        m_pressedInside = inside;
        update();
    }
}

void DBNavigator::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || m_pressed < 0)
        return;
    const int i = m_pressed;
    const bool inside = buttonRect(Button(i)).contains(event->position().toPoint());
    // The press is cleared and repainted before the operation runs, so the button shows raised.
    // Releasing outside the button cancels the press.
    m_pressed = -1;
    update();
    if (inside)
        press(Button(i));
}

void DBNavigator::keyPressEvent(QKeyEvent *event)
{
    const int i = indexOf(m_focused);
    switch (event->key()) {
    case Qt::Key_Left:
        // Left and Right stop at the ends without wrapping. The focused button may be disabled, in
        // which case click ignores it.
        m_focused = Button(std::max(0, i - 1));
        update();
        break;
    case Qt::Key_Right:
        m_focused = Button(std::min(kButtonCount - 1, i + 1));
        update();
        break;
    case Qt::Key_Space:
        // Auto-repeat is ignored, so holding Space presses the button only once.
        if (!event->isAutoRepeat())
            press(m_focused);
        break;
    default:
        // Other keys, such as Tab, go to QWidget.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void DBNavigator::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // Glyph colours depend on isEnabled, so enabling or disabling the widget repaints it.
    if (event->type() == QEvent::EnabledChange)
        update();
}

// --- painting --------------------------------------------------------------------------------

void DBNavigator::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const bool widgetEnabled = isEnabled();
    for (int i = 0; i < kButtonCount; ++i) {
        const Button button = Button(i);
        // A button looks enabled only when both the widget and the button are enabled.
        const bool enabled = widgetEnabled && m_enabled[i];
        const bool down = m_pressed == i && m_pressedInside;

        QStyleOptionButton face;
        face.initFrom(this);
        face.rect = buttonRect(button);
        // The style's hover and focus states are cleared; focus is drawn separately, only on the
        // focused button.
        face.state &= ~(QStyle::State_HasFocus | QStyle::State_MouseOver);
        face.state.setFlag(QStyle::State_Enabled, enabled);
        face.state |= down ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawControl(QStyle::CE_PushButtonBevel, &face, &p, this);

        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        // Centres the 16 x 16 glyph box; a pressed button shifts it by one pixel.
        const QPoint origin = face.rect.center() - QPoint(7, 7) + (down ? QPoint(1, 1) : QPoint());
        if (enabled) {
            p.translate(origin);
            drawGlyph(p, kButtons[i].glyph,
                      palette().color(QPalette::Active, QPalette::ButtonText));
        } else {
            // Greyed with a light shadow, as disabled glyphs are shown.
            p.translate(origin + QPoint(1, 1));
            // The light shadow is drawn one pixel down and right, then the disabled glyph is drawn
            // on top at the origin.
            drawGlyph(p, kButtons[i].glyph, palette().color(QPalette::Light));
            p.translate(-1, -1);
            drawGlyph(p, kButtons[i].glyph,
                      palette().color(QPalette::Disabled, QPalette::ButtonText));
        }
        p.restore();

        if (hasFocus() && button == m_focused) {
            QStyleOptionFocusRect focus;
            focus.initFrom(this);
            // The focus frame sits 3 pixels inside the button face.
            focus.rect = face.rect.adjusted(3, 3, -3, -3);
            style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, &p, this);
        }
    }
}
