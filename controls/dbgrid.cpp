// SPDX-License-Identifier: MIT
#include "controls/dbgrid.h"

#include "controls/dbgridindicator.h"
#include "controls/fixedcellstyle.h"
#include "controls/maskedit.h"
#include "core/numbers.h"
#include "core/table.h"
#include "shell/application.h"
#include "shell/messages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScopedValueRollback>
#include <QTimer>
#include <QToolTip>
#include <algorithm>

namespace
{

// True for the grid itself or any widget inside it (the viewport, the headers, the cell editor); a
// null widget is never inside.
bool isInside(const QWidget *grid, const QWidget *widget)
{
    return widget && (widget == grid || grid->isAncestorOf(widget));
}

} // namespace

DBGrid::DBGrid(QWidget *parent) : QTableView(parent)
{
    m_model = new DBGridModel(this);
    m_indicator = new DBGridIndicator(this);
    setVerticalHeader(m_indicator);
    setModel(m_model);
    connectGuarded(m_model, &DBGridModel::tableChanged, this, &DBGrid::tableChanged);
    // A press on the indicator takes the focus only when it lies outside the grid, so an open
    // editor keeps it; then the table moves to that row.
    connectGuarded(m_indicator, &DBGridIndicator::rowPressed, this, [this](int row) {
        if (!isInside(this, window()->focusWidget()))
            setFocus(Qt::MouseFocusReason);
        moveToRow(row);
    });

    // The grid runs its own cell editor; the view's editors, Tab moves and drags stay off.
    setEditTriggers(NoEditTriggers);
    setTabKeyNavigation(false);
    setSelectionMode(SingleSelection);
    setSelectionBehavior(SelectItems);
    setDragEnabled(false);
    setAutoScroll(false);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setFocusPolicy(Qt::StrongFocus);

    QHeaderView *titles = horizontalHeader();
    titles->setSectionsClickable(false);
    titles->setSectionsMovable(false);
    titles->setHighlightSections(false);
    titles->setStretchLastSection(false);
    titles->setSectionResizeMode(QHeaderView::Fixed);
    // A minimum of 1 keeps the widths that setColumns gives from being raised to the style's
    // default minimum.
    titles->setMinimumSectionSize(1);
    adjustRowHeight();

    // The titles, the indicator column and the corner button between them are the fixed cells.
    auto *fixedCells = new FixedCellStyle(this);
    titles->setStyle(fixedCells);
    m_indicator->setStyle(fixedCells);
    // The corner button is found as the view's direct child button, and there is only one.
    if (auto *corner = findChild<QAbstractButton *>(QString(), Qt::FindDirectChildrenOnly))
        corner->setStyle(fixedCells);

    // Every focus change in the application is watched, so that leaving the grid can store or
    // cancel the record.
    connectGuarded(qApp, &QApplication::focusChanged, this, &DBGrid::focusChanged);
}

DBGrid::~DBGrid() = default;

// --- configuration ---------------------------------------------------------------------------

void DBGrid::setColumns(const QVector<DBGridColumn> &columns)
{
    // The editor's cell may not exist under the new columns, so it goes first.
    hideEditor();
    m_model->setColumns(columns);
    for (int i = 0; i < columns.size(); ++i)
        setColumnWidth(i, columns[i].width);
    // The selected column stays in range: with m_column 5 and three columns it becomes 2; with no
    // columns it becomes 0.
    m_column = columns.isEmpty() ? 0 : std::clamp(m_column, 0, int(columns.size()) - 1);
    followTable();
}

const QVector<DBGridColumn> &DBGrid::columns() const
{
    return m_model->columns();
}

void DBGrid::setDataSource(DataSource *source)
{
    hideEditor();
    // Text typed against the old source must not be written into the new one.
    m_editorModified = false;
    m_model->setDataSource(source);
    followTable();
}

DataSource *DBGrid::dataSource() const
{
    return m_model->dataSource();
}

void DBGrid::setTitleFont(const QFont &font)
{
    m_model->setTitleFont(font);
}

QFont DBGrid::titleFont() const
{
    return m_model->titleFont(-1);
}

Table *DBGrid::table() const
{
    return m_model->activeTable();
}

Field *DBGrid::selectedField() const
{
    return m_model->field(m_column);
}

int DBGrid::visibleRowCount() const
{
    // Whole rows that fit, at least one: a 200 px viewport with 17 px rows gives 11.
    const int rowHeight = std::max(1, verticalHeader()->defaultSectionSize());
    return std::max(1, viewport()->height() / rowHeight);
}

void DBGrid::adjustRowHeight()
{
    // Row height is the font's line height plus 3 px, so a change of font changes it too (see
    // changeEvent).
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 3);
}

void DBGrid::changeEvent(QEvent *event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        adjustRowHeight();
        if (m_editor)
            m_editor->setFont(font());
    }
}

// --- following the table ---------------------------------------------------------------------

QModelIndex DBGrid::tableIndex() const
{
    // Without a table or a current record there is no current cell, so the view's selection is
    // cleared and the editor is not placed.
    Table *t = table();
    if (!t || t->currentRow() < 0)
        return {};
    return m_model->index(t->currentRow(), m_column);
}

void DBGrid::followTable()
{
    // While the view is brought into line, currentChanged knows the move is the table's and sends
    // nothing back; the rollback restores the flag on every exit.
    QScopedValueRollback guard(m_following, true);
    const QModelIndex index = tableIndex();
    if (index.isValid()) {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
        scrollTo(index);
    } else {
        selectionModel()->clear();
    }
    Table *t = table();
    // m_row is the record last followed; tableChanged compares against it to tell a new record
    // from a change to the same one.
    m_row = t ? t->currentRow() : -1;
    placeEditor();
    m_indicator->viewport()->update();
}

void DBGrid::tableChanged(DataSource::Change change, int)
{
    using C = DataSource::Change;
    Table *t = table();
    const int row = t ? t->currentRow() : -1;
    // A move from record 3 to 4, an open, a close or a reset all drop the editor's text along with
    // the editor.
    if (change == C::Opened || change == C::Closed || change == C::RowsReset || row != m_row) {
        // Another record: what the editor held belonged to the one before.
        m_editorModified = false;
        hideEditor();
    } else if (change == C::StateChanged && t && t->state() == TableState::Browse) {
        // Stored or cancelled: the editor shows the record as it now stands.
        m_editorModified = false;
        if (m_editorShown)
            loadEditor();
    } else if (m_editorShown && !m_editorModified &&
               (change == C::FieldChanged || change == C::RowChanged ||
                change == C::StateChanged)) {
        loadEditor();
    }
    followTable();
}

void DBGrid::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    QTableView::currentChanged(current, previous);
    if (m_following)
        return;
    // Only the grid's own moves go to the table; a cell the view picked by itself (rows taken
    // away under it) is put back where the table stands.
    if (current != tableIndex())
        QMetaObject::invokeMethod(this, guardedCall([this] { followTable(); }),
                                  Qt::QueuedConnection);
}

// Returning the table's cell for every key means the view's own cursor keys never move the current
// cell.
QModelIndex DBGrid::moveCursor(CursorAction, Qt::KeyboardModifiers)
{
    return tableIndex();
}

// --- focus -----------------------------------------------------------------------------------

void DBGrid::focusChanged(QWidget *old, QWidget *now)
{
    // Leaving means another control of this window takes the focus; a message box or another
    // window taking it for a while is no leaving.
    if (!isInside(this, old) || isInside(this, now) || !now || now->window() != window())
        return;
    leaveGrid();
}

void DBGrid::leaveGrid()
{
    Table *t = table();
    if (!t) {
        hideEditor();
        return;
    }
    // When untouchedInsert() holds, the record is cancelled instead of stored.
    if (untouchedInsert()) {
        hideEditor();
        t->cancel();
        return;
    }
    try {
        // Storing can throw when the field refuses the text; the editor then stays open with that
        // text.
        updateData();
    } catch (...) {
        // The text stays in the editor, which takes the focus back before the error shows.
        const std::exception_ptr error = std::current_exception();
        // The focus change under way has to finish first, so the focus goes back and the error is
        // shown in the next pass of the event loop.
        QTimer::singleShot(0, this, guardedCall([this, error] {
                               if (m_editorShown && m_editor)
                                   m_editor->setFocus(Qt::OtherFocusReason);
                               else
                                   setFocus(Qt::OtherFocusReason);
                               Application::reportException(error);
                           }));
        return;
    }
    hideEditor();
}

bool DBGrid::focusNextPrevChild(bool next)
{
    // Tab leaves the grid: the next control of the window's chain, never another column.
    if (m_editor && window()->focusWidget() == m_editor)
        setFocus(Qt::OtherFocusReason);
    return QWidget::focusNextPrevChild(next);
}

// --- the cell editor -------------------------------------------------------------------------

bool DBGrid::editorMode() const
{
    return m_editorShown;
}

void DBGrid::showEditor()
{
    const QModelIndex index = tableIndex();
    if (!index.isValid())
        return;
    // Made once, on first use, as a child of the viewport so that it lies over the cells; later
    // showings reuse it.
    if (!m_editor) {
        m_editor = new MaskEdit(viewport());
        m_editor->setFrame(false);
        m_editor->setFont(font());
        // Reached by the grid only, never by Tab.
        m_editor->setFocusPolicy(Qt::ClickFocus);
        m_editor->installEventFilter(this);
        m_editor->hide();
        // Text set by loadEditor runs with m_loading set, so only the user's typing marks the
        // editor modified.
        connectGuarded(m_editor, &MaskEdit::maskedTextChanged, this, [this] {
            if (!m_loading)
                m_editorModified = true;
        });
    }
    // An editor that still holds typed text, for example after a refused store, shows it again
    // instead of the field's value.
    if (!m_editorModified)
        loadEditor();
    m_editorShown = true;
    placeEditor();
    m_editor->show();
    // The editor takes the focus only when the grid already had it; otherwise it only shows.
    if (isInside(this, window()->focusWidget()))
        m_editor->setFocus(Qt::OtherFocusReason);
    m_editor->selectAll();
}

void DBGrid::hideEditor()
{
    if (!m_editorShown)
        return;
    // Cleared before the focus moves, so the focus change caused by hiding does not see a shown
    // editor.
    m_editorShown = false;
    // The grid takes the focus first, or hiding would hand it to the next control.
    if (window()->focusWidget() == m_editor)
        setFocus(Qt::OtherFocusReason);
    m_editor->hide();
}

void DBGrid::loadEditor()
{
    if (!m_editor)
        return;
    QScopedValueRollback guard(m_loading, true);
    const Field *f = selectedField();
    const QString mask = f ? f->def().editMask : QString();
    // The mask is set only when it differs from the field's mask.
    if (m_editor->editMask() != mask)
        m_editor->setEditMask(mask);
    m_editor->setReadOnly(!m_model->columnEditable(m_column));
    const QModelIndex index = tableIndex();
    const QVariant alignment =
        index.isValid() ? m_model->data(index, Qt::TextAlignmentRole) : QVariant();
    // The editor uses the model's alignment for the cell; left and vertically centred when the
    // cell gives none.
    m_editor->setAlignment(alignment.isValid() ? Qt::Alignment(alignment.toInt())
                                               : Qt::AlignLeft | Qt::AlignVCenter);
    m_editor->setMaskedText(f && table() ? f->editText() : QString());
    m_editor->selectAll();
    m_editorModified = false;
}

void DBGrid::placeEditor()
{
    if (!m_editor || !m_editorShown)
        return;
    // While the cell is out of view the rectangle is invalid and the editor keeps its last place.
    const QRect rect = visualRect(tableIndex());
    if (rect.isValid())
        m_editor->setGeometry(rect);
}

void DBGrid::updateGeometries()
{
    QTableView::updateGeometries();
    // Layout changes can move the cell, so the editor is placed again over it.
    placeEditor();
}

void DBGrid::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    placeEditor();
}

QString DBGrid::editorText() const
{
    if (!m_editor)
        return {};
    // Without a mask, the text is taken as typed.
    const QString text = m_editor->maskedText();
    const MaskEngine &engine = m_editor->engine();
    if (!engine.hasMask())
        return text;
    // A masked text with every open position blank is no value at all.
    const QString &all = engine.editText();
    // For example, a date mask left as "  /  /    " has blanks in every open position, so the
    // field gets an empty string rather than a text of slashes.
    for (int i = 0; i < all.size(); ++i) {
        if (!engine.isLiteral(i) && all.at(i) != QLatin1Char(' '))
            return text;
    }
    return {};
}

void DBGrid::updateData()
{
    if (!m_editorModified || !m_editor)
        return;
    Table *t = table();
    Field *f = selectedField();
    // Nowhere to store the text: the typed text is dropped instead of being kept for later.
    if (!t || !f || !m_model->columnEditable(m_column)) {
        m_editorModified = false;
        return;
    }
    const QString text = editorText();
    // A record being browsed is put into edit first so the field can take the text.
    if (t->state() == TableState::Browse)
        t->edit();
    f->setAsString(text);
    // Cleared only after setAsString returns: if it throws, the flag stays set and the text is
    // tried again on the next store.
    m_editorModified = false;
}

void DBGrid::setSelectedIndex(int column)
{
    // An index out of range or the column already selected changes nothing, not even a store.
    if (column < 0 || column >= m_model->columnCount() || column == m_column)
        return;
    // Pending text goes to the old column before the switch; if storing throws, the column stays
    // where it was.
    updateData();
    m_column = column;
    if (m_editorShown) {
        loadEditor();
        if (isInside(this, window()->focusWidget()))
            m_editor->setFocus(Qt::OtherFocusReason);
    }
    followTable();
}

void DBGrid::mousePressEvent(QMouseEvent *event)
{
    // Accepted without the view's handling, so the view never changes the current cell by itself.
    event->accept();
    if (!isInside(this, window()->focusWidget()))
        setFocus(Qt::MouseFocusReason);
    // Other buttons only take the focus.
    if (event->button() != Qt::LeftButton)
        return;
    const QModelIndex index = indexAt(event->position().toPoint());
    if (!index.isValid())
        return;
    Application::runGuarded([&] {
        Table *t = table();
        if (!t)
            return;
        // A click on the current cell opens its editor; a click on another cell moves the table's
        // row first and then the column.
        if (index.row() == t->currentRow() && index.column() == m_column) {
            // A click on the current cell opens its editor.
            if (!m_editorShown)
                showEditor();
            return;
        }
        moveToRow(index.row());
        setSelectedIndex(index.column());
    });
}

// No drag selection or view editing: the current cell moves only with the table.
void DBGrid::mouseMoveEvent(QMouseEvent *event)
{
    event->accept();
}

void DBGrid::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void DBGrid::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

bool DBGrid::viewportEvent(QEvent *event)
{
    // The grid's hint shows over the cells too.
    if (event->type() == QEvent::ToolTip && !toolTip().isEmpty()) {
        // Over the cells the viewport gets the tooltip event; the grid's own hint is shown there
        // instead of the view's per-item tips.
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(), toolTip(), this);
        return true;
    }
    return QTableView::viewportEvent(event);
}
