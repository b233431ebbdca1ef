// SPDX-License-Identifier: MIT
#include "controls/dbgridmodel.h"

#include "core/table.h"
#include "shell/application.h"

#include <QBrush>

namespace
{

Qt::Alignment withVerticalCentre(Qt::Alignment alignment)
{
    // A vertical alignment is added only when none was given. AlignRight becomes
    // AlignRight|AlignVCenter, while AlignTop is kept as it is.
    if (!(alignment & Qt::AlignVertical_Mask))
        alignment |= Qt::AlignVCenter;
    return alignment;
}

} // namespace

DBGridModel::DBGridModel(QObject *parent) : QAbstractTableModel(parent) {}

DBGridModel::~DBGridModel() = default;

void DBGridModel::setColumns(const QVector<DBGridColumn> &columns)
{
    // Changing the columns resets the whole model and reads the row count again; a closed table
    // gives 0 rows.
    beginResetModel();
    m_columns = columns;
    Table *t = activeTable();
    m_rows = t ? t->rowCount() : 0;
    endResetModel();
}

void DBGridModel::setDataSource(DataSource *source)
{
    // Setting the same source again does nothing and does not reset the model.
    if (m_source == source)
        return;
    // The old connection is dropped first, so changes from the previous source stop arriving.
    if (m_connection)
        disconnect(m_connection);
    beginResetModel();
    m_source = source;
    if (source)
        m_connection =
            connectGuarded(source, &DataSource::changed, this, &DBGridModel::sourceChanged);
    Table *t = activeTable();
    m_rows = t ? t->rowCount() : 0;
    endResetModel();
}

Table *DBGridModel::table() const
{
    return m_source ? m_source->dataSet() : nullptr;
}

Table *DBGridModel::activeTable() const
{
    Table *t = table();
    return t && t->active() ? t : nullptr;
}

Field *DBGridModel::field(int column) const
{
    Table *t = activeTable();
    // Returns null for a closed table, for a column out of range, or for a field name the table
    // lacks.
    if (!t || column < 0 || column >= m_columns.size())
        return nullptr;
    return t->findField(m_columns[column].fieldName);
}

bool DBGridModel::columnEditable(int column) const
{
    const Field *f = field(column);
    // A column is editable only if the field exists, neither the column nor the field definition
    // is read-only, and the field is not calculated.
    return f && !m_columns[column].readOnly && !f->def().readOnly && !f->isCalculated();
}

int DBGridModel::tableRow(int row) const
{
    const Announcing &a = m_announcing;
    // While row 2 is being inserted, model rows 0 and 1 map unchanged and model row 2 reads table
    // row 3. The table already holds the new row at 2, but the view still sees the old rows.
    if (a.shift > 0 && row >= a.row)
        return row + 1;
    // While row 2 is being removed, model row 2 maps to -1 because it is gone, and model row 3
    // reads table row 2.
    if (a.shift < 0 && row >= a.row)
        return row == a.row ? -1 : row - 1;
    return row;
}

DBGridModel::Indicator DBGridModel::indicator(int row) const
{
    Table *t = activeTable();
    row = tableRow(row);
    // Only the current row carries an indicator, and the table's state chooses which one.
    if (!t || row < 0 || row != t->currentRow())
        return Indicator::None;
    switch (t->state()) {
    case TableState::Insert:
        return Indicator::Inserting;
    case TableState::Edit:
        return Indicator::Editing;
    default:
        return Indicator::Current;
    }
}

void DBGridModel::setTitleFont(const QFont &font)
{
    m_titleFont = font;
    // The header is told about columns 0 to n-1, and only when there are any columns.
    if (!m_columns.isEmpty())
        emit headerDataChanged(Qt::Horizontal, 0, int(m_columns.size()) - 1);
}

QFont DBGridModel::titleFont(int column) const
{
    // A column's own font wins over the grid's title font. With neither set, a default QFont is
    // returned.
    if (column >= 0 && column < m_columns.size() && m_columns[column].titleFont)
        return *m_columns[column].titleFont;
    return m_titleFont.value_or(QFont());
}

int DBGridModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DBGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_columns.size());
}

QVariant DBGridModel::data(const QModelIndex &index, int role) const
{
    // Indices beyond the rows already announced get nothing, even when the table already has more
    // rows.
    if (!index.isValid() || index.row() >= m_rows || index.column() >= m_columns.size())
        return {};
    const DBGridColumn &column = m_columns[index.column()];
    switch (role) {
    case Qt::DisplayRole: {
        const Field *f = field(index.column());
        const int row = tableRow(index.row());
        // A row being removed maps to -1 and shows empty text.
        return f && row >= 0 ? activeTable()->rowDisplayText(row, f->index()) : QString();
    }
    case Qt::TextAlignmentRole: {
        // The horizontal alignment comes from the column, then from the field definition, then
        // defaults to left.
        Qt::Alignment alignment = column.alignment & Qt::AlignHorizontal_Mask;
        if (!alignment) {
            const Field *f = field(index.column());
            alignment = f ? f->def().alignment & Qt::AlignHorizontal_Mask : Qt::Alignment();
        }
        if (!alignment)
            alignment = Qt::AlignLeft;
        return int(withVerticalCentre(alignment));
    }
    case Qt::BackgroundRole:
        return column.color.isValid() ? QVariant(QBrush(column.color)) : QVariant();
    default:
        return {};
    }
}

QVariant DBGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Vertical) {
        if (role == IndicatorRole)
            return QVariant::fromValue(indicator(section));
        return {};
    }
    if (section < 0 || section >= m_columns.size())
        return {};
    const DBGridColumn &column = m_columns[section];
    switch (role) {
    case Qt::DisplayRole:
        return column.title;
    case Qt::TextAlignmentRole:
        return int(withVerticalCentre(column.titleAlignment));
    case Qt::ForegroundRole:
        return column.titleColor.isValid() ? QVariant(QBrush(column.titleColor)) : QVariant();
    case Qt::FontRole:
        // With no font set, nothing is returned, so the header keeps its own font.
        if (column.titleFont || m_titleFont)
            return titleFont(section);
        return {};
    default:
        return {};
    }
}

Qt::ItemFlags DBGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    // The view's own editors stay off: the grid runs its cell editor itself.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

void DBGridModel::reset()
{
    beginResetModel();
    Table *t = activeTable();
    m_rows = t ? t->rowCount() : 0;
    endResetModel();
}

void DBGridModel::rowValuesChanged(int row)
{
    if (row < 0 || row >= m_rows || m_columns.isEmpty())
        return;
    // Both the row's cells and its vertical header, which holds the indicator, are refreshed.
    emit dataChanged(index(row, 0), index(row, int(m_columns.size()) - 1));
    emit headerDataChanged(Qt::Vertical, row, row);
}

void DBGridModel::sourceChanged(DataSource::Change change, int arg)
{
    // The table tells after the fact; the model keeps its own row count, so that each row it
    // announces matches what the table reads at that moment.
    using C = DataSource::Change;
    Table *t = activeTable();
    switch (change) {
    case C::RowInserted:
        // arg may equal m_rows, which means an append. The shift stays set while beginInsertRows
        // runs, because a view may read data then; it is cleared once m_rows matches the table
        // again.
        if (arg >= 0 && arg <= m_rows) {
            m_announcing = {arg, +1};
            beginInsertRows({}, arg, arg);
            ++m_rows;
            m_announcing = {};
            endInsertRows();
        }
        break;
    case C::RowRemoved:
        // Only rows the model has announced can be removed.
        if (arg >= 0 && arg < m_rows) {
            m_announcing = {arg, -1};
            beginRemoveRows({}, arg, arg);
            --m_rows;
            m_announcing = {};
            endRemoveRows();
        }
        break;
    case C::RowChanged:
        rowValuesChanged(arg);
        break;
    case C::FieldChanged:
    case C::StateChanged:
        // Calculated fields follow every change of a stored one.
        if (t)
            rowValuesChanged(t->currentRow());
        break;
    case C::CurrentMoved:
        // Every indicator is refreshed, because the change does not carry the row that was current
        // before.
        if (m_rows > 0)
            emit headerDataChanged(Qt::Vertical, 0, m_rows - 1);
        break;
    case C::Opened:
    case C::Closed:
    case C::RowsReset:
        reset();
        break;
    }
    // Anything the notifications missed: start over rather than show the wrong rows.
    const int expected = t ? t->rowCount() : 0;
    // A row count that still differs from the table after the switch triggers a full reset.
    if (expected != m_rows)
        reset();
    // Emitted last, so listeners see the model already in step.
    emit tableChanged(change, arg);
}
