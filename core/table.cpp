// SPDX-License-Identifier: MIT
#include "core/table.h"

#include "core/datasource.h"
#include "core/errors.h"
#include "core/fieldvalue.h"

#include <QDir>
#include <algorithm>
#include <filesystem>
#include <utility>

using namespace fieldvalue;

// ---------------------------------------------------------------------------------------------
// Table: configuration

Table::Table(QString name) : m_name(std::move(name)) {}

// Detaches from both sides: the master would otherwise go on calling masterChanged on this table,
// and each data source would keep pointing at it.
Table::~Table()
{
    if (DataSource *master = m_view.master())
        master->m_details.removeAll(this);
    for (DataSource *source : std::as_const(m_sources))
        source->m_dataSet = nullptr;
}

// Guards the setters of what open() reads (folder, file, fields), so they cannot change under an
// open file.
void Table::checkClosed(const char *what) const
{
    if (active())
        throw EngineError(QStringLiteral("Cannot change %1 of table %2 while it is open")
                              .arg(QLatin1String(what), m_name));
}

void Table::setDatabaseName(const QString &folder)
{
    checkClosed("the folder");
    m_databaseName = folder;
}

void Table::setTableName(const QString &fileName)
{
    checkClosed("the file");
    m_tableName = fileName;
}

// An empty folder stands for the current directory, e.g. folder "" and file "CLIENTES.DB" resolve
// against ".".
QString Table::filePath() const
{
    return ResolveFileName(m_databaseName.isEmpty() ? QStringLiteral(".") : m_databaseName,
                           m_tableName);
}

// The first declared field throws away the fields open() copied from the file earlier, so declared
// fields replace the file's list rather than adding to it; later calls only append.
Field &Table::addField(const FieldDef &def)
{
    checkClosed("the fields");
    if (!m_declaredFields) {
        m_fields.clear();
        m_fieldIndex.clear();
    }
    m_declaredFields = true;
    return appendField(def);
}

// A field's index is its position in m_fields, and the lookup key is its upper-case name. Example:
// a third field "Nome" gets index 2 under key "NOME". A repeated name replaces the key, so lookup
// finds the later field while both stay in the list.
Field &Table::appendField(const FieldDef &def)
{
    const int index = int(m_fields.size());
    m_fields.push_back(std::unique_ptr<Field>(new Field(this, def, index)));
    m_fieldIndex.insert(def.name.toUpper(), index);
    return *m_fields.back();
}

// calculateView treats 0 as no record to keep, so a rebuild after Insert, Edit or an out-of-range
// cursor starts at the first row.
quint32 Table::browseSlot() const
{
    if (m_state != TableState::Browse || m_current < 0 || m_current >= m_view.rowCount())
        return 0;
    return m_view.records()[size_t(m_view.recordIndexAt(m_current))].slot;
}

// While closed this only records the order; open() resolves it.
void Table::setIndexName(const QString &tag)
{
    m_view.setIndexName(tag);
    reorder();
}

void Table::setIndexFieldNames(const QString &names)
{
    m_view.setIndexFieldNames(names);
    reorder();
}

// When open, the new order is resolved and the rows rebuilt with the cursor kept on the same
// record.
void Table::reorder()
{
    if (active()) {
        m_view.resolveOrder();
        rebuildView(browseSlot());
    }
}

// The old master is unlinked first so it stops notifying this table; a null master just detaches.
void Table::setMasterSource(DataSource *master, const QString &masterFields)
{
    if (DataSource *old = m_view.master())
        old->m_details.removeAll(this);
    m_view.setMaster(master, masterFields);
    if (master)
        master->m_details.append(this); // the master calls masterChanged() on every change
    // The rows in view depend on the master's current record, so an open detail rebinds its links
    // and starts again at the first row.
    if (active()) {
        m_view.bindLinks();
        rebuildView(0);
    }
}

// The throwing form of findField, for names the caller expects to exist.
Field &Table::fieldByName(const QString &name)
{
    Field *f = findField(name);
    if (!f)
        throw EngineError(QStringLiteral("%1: Field '%2' not found").arg(m_name, name));
    return *f;
}

Field *Table::findField(const QString &name) const
{
    // Lookup is by upper-case name, so "nome" finds "Nome".
    const auto it = m_fieldIndex.constFind(name.toUpper());
    return it == m_fieldIndex.constEnd() ? nullptr : m_fields[*it].get();
}

// ---------------------------------------------------------------------------------------------
// Table: open and close

void Table::checkActive() const
{
    if (!active())
        throw EngineError(QStringLiteral("%1: Cannot perform this operation on a closed dataset")
                              .arg(m_name.isEmpty() ? QStringLiteral("Table") : m_name));
}

// Order matters: the fields must exist before mapColumns, m_file must be set before loadRecords
// (whose stamp reads m_file's path), and order and links are resolved before rebuildView builds
// the rows.
void Table::open()
{
    if (active())
        return;
    const QString path = filePath();
    // An empty folder name means the current directory, which is not checked.
    if (!m_databaseName.isEmpty() && !QDir(m_databaseName).exists())
        throw EngineError(QStringLiteral("Folder does not exist: %1").arg(m_databaseName));
    // Until it is moved into m_file the new file lives in a local, so a throw from here through
    // mapColumns leaves the table closed and unchanged in state.
    std::unique_ptr<TableFile> file = TableFile::forPath(path);
    file->open(path);

    const QVector<FieldDef> fileFields = file->fields();
    // Without declared fields, the table takes the file's fields as they are, in file order,
    // replacing those of an earlier open.
    if (!m_declaredFields) {
        m_fields.clear();
        m_fieldIndex.clear();
        for (const FieldDef &def : fileFields)
            appendField(def);
    }
    mapColumns(fileFields, path);

    m_file = std::move(file);
    loadRecords();
    m_view.resolveOrder();
    m_view.bindLinks();
    m_state = TableState::Browse;
    m_modified = false;
    rebuildView(0);
    notify(DataSource::Change::Opened, -1);
}

// Builds m_storedFields, mapping each file column to a place in a record's values. Example: fields
// A (stored) and C (calculated), file columns B, A: column 1 maps to value 0, C keeps value 1, and
// the undeclared column 0 gets value 2, so m_valueCount becomes 3.
void Table::mapColumns(const QVector<FieldDef> &fileFields, const QString &path)
{
    // Each declared stored field reads and writes the file's column of its name.
    QVector<int> storedFields(fileFields.size(), -1);
    for (const auto &field : m_fields) {
        // Calculated fields have no column; they live only in the record's values.
        if (field->isCalculated())
            continue;
        const int column = columnNamed(fileFields, field->name());
        if (column < 0)
            throw EngineError(
                QStringLiteral("Field '%1' not found in table %2").arg(field->name(), path));
        storedFields[column] = field->index();
    }
    // Columns the program does not declare follow the fields in each record.
    m_valueCount = int(m_fields.size());
    // Each column no field claims takes the next place past the fields, so storedValues writes it
    // back on post as it was read.
    for (int &index : storedFields)
        if (index < 0)
            index = m_valueCount++;
    m_storedFields = storedFields;
    // Kept for the undeclared columns, which have no Field to give their type (see valueType).
    m_columnTypes.clear();
    for (const FieldDef &def : fileFields)
        m_columnTypes.append(def.type);
    QVector<int> calculated;
    for (const auto &field : m_fields)
        if (field->isCalculated())
            calculated.append(field->index());
    m_view.setCalculatedFields(calculated, int(m_fields.size()));
}

void Table::loadRecords()
{
    m_view.load();
    m_stamp = fileStamp();
}

// Size and write time of the data file; refresh compares them with m_stamp to tell whether another
// writer changed the file. The error_code overloads do not throw, so on failure the stamp holds
// the values the library returns on error.
Table::FileStamp Table::fileStamp() const
{
    std::error_code error;
    const std::filesystem::path path = m_file->path().toStdString();
    FileStamp stamp;
    stamp.size = std::filesystem::file_size(path, error);
    stamp.time = std::filesystem::last_write_time(path, error).time_since_epoch().count();
    return stamp;
}

// beforeClose runs while the table is still open, so it can read the current record, and a throw
// from it leaves the table open. A pending edit is discarded, not posted.
void Table::close()
{
    if (!active())
        return;
    if (beforeClose)
        beforeClose(*this);
    m_state = TableState::Inactive;
    m_modified = false;
    m_edit = Record();
    m_view.clear();
    m_current = -1;
    m_eof = true;
    if (m_file)
        m_file->close();
    m_file.reset();
    notify(DataSource::Change::Closed, -1);
}

void Table::emptyTable()
{
    // Closed: the file is opened on its own just to be emptied, and the table stays closed.
    if (!active()) {
        const QString path = filePath();
        std::unique_ptr<TableFile> file = TableFile::forPath(path);
        file->open(path);
        file->empty();
        file->close();
        return;
    }
    // Open: a pending edit is stored or dropped first, and the stamp is taken anew so refresh does
    // not mistake this change for another writer's.
    checkBrowseMode();
    m_file->empty();
    m_stamp = fileStamp();
    m_view.clear();
    rebuildView(0);
}

// ---------------------------------------------------------------------------------------------
// Table: the view (the rows the cursor moves over)

FieldType Table::valueType(int column) const
{
    // Declared fields give their own type; an undeclared column, whose value index is at or past
    // the field count, takes the file's column type.
    const int index = m_storedFields[column];
    return index < int(m_fields.size()) ? m_fields[size_t(index)]->type() : m_columnTypes[column];
}

void Table::rebuildView(quint32 keepSlot)
{
    m_view.rebuild();
    calculateView(keepSlot);
}

// keepSlot 0, or a slot no longer in view, puts the cursor on the first row, or -1 on an empty
// view.
void Table::calculateView(quint32 keepSlot)
{
    // Every record is calculated anew when it is next read; the current one at once, so that a
    // failing calculation shows here.
    m_view.newRound();
    m_current = m_view.isEmpty() ? -1 : 0;
    if (keepSlot) {
        const int row = m_view.rowOfSlot(keepSlot);
        if (row >= 0)
            m_current = row;
    }
    m_eof = m_view.isEmpty();
    if (m_current >= 0)
        m_view.fresh(m_view.recordIndexAt(m_current));
    notify(DataSource::Change::RowsReset, -1);
}

// During an insert the pending row at m_current has no stored record, and the rows after it map to
// the view row one lower. Example: inserting at row 2, row 2 gives -1 and row 3 gives view row 2.
int Table::recordIndexOfRow(int row) const
{
    if (m_state == TableState::Insert) {
        if (row == m_current)
            return -1;
        if (row > m_current)
            --row;
    }
    return row >= 0 && row < m_view.rowCount() ? m_view.recordIndexAt(row) : -1;
}

int Table::recordCount() const
{
    return active() ? m_view.rowCount() : 0;
}

int Table::rowCount() const
{
    if (!active())
        return 0;
    return m_view.rowCount() + (m_state == TableState::Insert ? 1 : 0);
}

// Out-of-range field indexes and rows give an invalid QVariant rather than throwing.
QVariant Table::rowValue(int row, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    // The row being inserted or edited shows the edit buffer, not its stored values.
    if ((m_state == TableState::Insert || m_state == TableState::Edit) && row == m_current)
        return m_edit.values[fieldIndex];
    const int index = recordIndexOfRow(row);
    if (index < 0)
        return {};
    return m_view.freshForGrid(index).values[fieldIndex];
}

// Goes through recordIndexOfRow, so in Edit state the current row yields the stored record, not
// m_edit.
const QVariant *Table::storedRowValues(int row) const
{
    if (rowIsInserting(row))
        return nullptr;
    const int index = recordIndexOfRow(row);
    return index < 0 ? nullptr : m_view.fresh(index).values.constData();
}

QString Table::rowDisplayText(int row, int fieldIndex) const
{
    if (fieldIndex < 0 || fieldIndex >= fieldCount())
        return {};
    const Record *record = nullptr;
    if ((m_state == TableState::Insert || m_state == TableState::Edit) && row == m_current) {
        record = &m_edit;
    } else {
        const int index = recordIndexOfRow(row);
        if (index < 0)
            return {};
        record = &m_view.freshForGrid(index);
    }
    // The text is the field's own formatting of the value, whether it comes from the buffer or the
    // stored record.
    return m_fields[size_t(fieldIndex)]->displayTextOf(record->values[fieldIndex]);
}

// ---------------------------------------------------------------------------------------------
// Table: the current record

const QVariant &Table::currentCell(int fieldIndex) const
{
    // m_readOverride is set only while beforeDelete runs, so that handler reads the stored record
    // even in Edit state.
    if (m_readOverride >= 0)
        return m_view.fresh(m_readOverride).values[fieldIndex];
    if (m_state == TableState::Insert || m_state == TableState::Edit)
        return m_edit.values[fieldIndex]; // calculated at every change, never behind
    if (m_state == TableState::Browse && m_current >= 0 && m_current < m_view.rowCount())
        return m_view.fresh(m_view.recordIndexAt(m_current)).values[fieldIndex];
    // No current record (closed, or empty view): a shared null value.
    return nullValue();
}

QVariant &Table::editCell(int fieldIndex)
{
    if (m_state != TableState::Insert && m_state != TableState::Edit)
        throw EngineError(QStringLiteral("%1: Dataset not in edit or insert mode")
                              .arg(m_name.isEmpty() ? QStringLiteral("Table") : m_name));
    // The read-only flag blocks only stored fields; a calculated field still takes a value through
    // here.
    if (m_fields[size_t(fieldIndex)]->def().readOnly &&
        !m_fields[size_t(fieldIndex)]->isCalculated())
        throw EngineError(QStringLiteral("Field '%1' cannot be modified")
                              .arg(m_fields[size_t(fieldIndex)]->name()));
    return m_edit.values[fieldIndex];
}

// Any write marks the buffer modified, so checkBrowseMode posts it instead of dropping it, and
// recalculates m_edit at once, which keeps currentCell's buffer reads current.
void Table::fieldChanged(int fieldIndex)
{
    m_modified = true;
    m_view.calculate(m_edit);
    notify(DataSource::Change::FieldChanged, fieldIndex);
}

// Gives the values in file column order. Example: with m_storedFields {2, 0}, the result is
// record.values[2], then record.values[0].
RecordValues Table::storedValues(const Record &record) const
{
    RecordValues values(m_storedFields.size());
    for (int c = 0; c < m_storedFields.size(); ++c)
        values[c] = record.values[m_storedFields[c]];
    return values;
}

// Listeners hear only of a real change of state.
void Table::setState(TableState state)
{
    if (m_state == state)
        return;
    m_state = state;
    notify(DataSource::Change::StateChanged, -1);
}

void Table::notify(DataSource::Change change, int row)
{
    // Copy: a listener may add or remove data sources.
    const QVarLengthArray<DataSource *, 4> sources(m_sources.cbegin(), m_sources.cend());
    for (DataSource *source : sources)
        source->notify(change, row);
}

// A change of the master's state alone never moves the detail; moves, resets and posts of the
// master rebuild the detail from its first row.
void Table::masterChanged(DataSource::Change change, int arg)
{
    if (!active() || change == DataSource::Change::StateChanged)
        return;
    if (change == DataSource::Change::FieldChanged) {
        // Only a change of a link field moves the detail.
        Table *master = m_view.master() ? m_view.master()->dataSet() : nullptr;
        // arg is the index of the master's changed field; an out-of-range index is ignored.
        if (!master || arg < 0 || arg >= master->fieldCount())
            return;
        if (!m_view.isLinkField(master->fields()[size_t(arg)]->name()))
            return;
    }
    // The detail follows its master: a line being typed is stored or dropped first.
    checkBrowseMode();
    rebuildView(0);
}

// ---------------------------------------------------------------------------------------------
// Table: cursor

void Table::moveCursor(int row)
{
    // Clamps, so any row lands on a valid one. Example: with 5 rows, moveTo(9) goes to row 4. eof
    // is set here only for an empty view; callers set it otherwise.
    const int count = m_view.rowCount();
    if (count == 0) {
        m_current = -1;
        m_eof = true;
    } else {
        m_current = std::clamp(row, 0, count - 1);
    }
    notify(DataSource::Change::CurrentMoved, m_current);
}

void Table::first()
{
    checkActive();
    checkBrowseMode();
    moveCursor(0);
    // Set after moveCursor, which leaves eof alone on a non-empty view.
    m_eof = m_view.isEmpty();
}

void Table::last()
{
    checkActive();
    checkBrowseMode();
    moveCursor(m_view.rowCount() - 1);
    // eof stays true after last(), so a loop of next() started there ends at once.
    m_eof = true;
}

void Table::next()
{
    checkActive();
    checkBrowseMode();
    // At the last row next() only sets eof, without moving or notifying, which ends a loop of
    // while (!eof()) next().
    if (m_current + 1 >= m_view.rowCount()) {
        m_eof = true;
        return;
    }
    m_eof = false;
    moveCursor(m_current + 1);
}

void Table::prior()
{
    checkActive();
    checkBrowseMode();
    // At the first row prior() does nothing and leaves eof as it was.
    if (m_current <= 0)
        return;
    m_eof = false;
    moveCursor(m_current - 1);
}

void Table::moveTo(int row)
{
    checkActive();
    if (row == m_current && m_state == TableState::Browse)
        return;
    // Read before checkBrowseMode, which changes m_state and m_current.
    if (m_state == TableState::Insert || m_state == TableState::Edit) {
        if (row == m_current)
            return;
        // Rows after a pending insert shift up once it is dropped.
        const bool wasInsert = m_state == TableState::Insert;
        const int insertRow = m_current;
        const bool dropped = wasInsert && !m_modified;
        checkBrowseMode();
        // Example: an unchanged insert at row 2 is dropped, so moveTo(5) means the old row 5, now
        // row 4.
        if (dropped && row > insertRow)
            --row;
    }
    m_eof = false;
    moveCursor(row);
}

void Table::refresh()
{
    checkActive();
    checkBrowseMode();
    // Taken after checkBrowseMode, so a record it just posted is the one kept.
    const quint32 slot = browseSlot();
    // Re-read the file when another cursor has written it since we last read it.
    if (!(fileStamp() == m_stamp)) {
        const QString path = m_file->path();
        m_file->close();
        m_file->open(path);
        loadRecords();
    } else if (!m_view.masterMoved()) {
        // Nothing stored has changed: the rows stay, their calculated fields are computed anew.
        calculateView(slot);
        return;
    }
    // A reload, or a master that moved, rebuilds the rows, keeping the cursor on the same record
    // while it stays in view.
    rebuildView(slot);
}

void Table::recalculate()
{
    checkActive();
    // Marks every stored record to be calculated anew when next read.
    m_view.newRound();
    // The current record at once, as a re-read does.
    if (m_current >= 0 && m_current < m_view.rowCount() && !rowIsInserting(m_current))
        m_view.fresh(m_view.recordIndexAt(m_current));
    for (int row = 0; row < m_view.rowCount(); ++row)
        if (!rowIsInserting(row))
            notify(DataSource::Change::RowChanged, row);
}

// m_modified is set by fieldChanged and cleared when editing starts, so the choice between post
// and cancel depends only on writes made since then.
void Table::checkBrowseMode()
{
    if (m_state != TableState::Insert && m_state != TableState::Edit)
        return;
    if (m_modified)
        post();
    else
        cancel();
}

// ---------------------------------------------------------------------------------------------
// Table: editing

void Table::startInsert(bool append)
{
    checkActive();
    checkBrowseMode();
    if (beforeInsert)
        beforeInsert(*this);
    // Kept so cancel can put the cursor back where it was.
    m_rowBeforeInsert = m_current;
    m_edit = Record();
    // Sized for every value, including the places of undeclared columns, which start null.
    m_edit.values.resize(m_valueCount);
    // insert places the new row at the current one; append, or an empty view (m_current -1), after
    // the last. Example: 3 rows, current 1: insert gives row 1, append row 3.
    int row = append || m_current < 0 ? m_view.rowCount() : m_current;
    // Link values from the master are set before onNewRecord, so the handler sees them.
    m_view.fillLinkValues(m_edit);
    m_current = row;
    m_state = TableState::Insert;
    notify(DataSource::Change::RowInserted, row);
    notify(DataSource::Change::StateChanged, -1);
    if (onNewRecord) {
        try {
            onNewRecord(*this);
        } catch (...) {
            m_state = TableState::Browse;
            m_current = m_rowBeforeInsert;
            m_edit = Record();
            notify(DataSource::Change::RowRemoved, row);
            notify(DataSource::Change::StateChanged, -1);
            throw;
        }
    }
    // Values set by onNewRecord count as no change, so an insert nobody touched is dropped by
    // checkBrowseMode rather than stored.
    m_modified = false;
    m_view.calculate(m_edit);
    m_eof = false;
    notify(DataSource::Change::RowChanged, m_current);
    notify(DataSource::Change::CurrentMoved, m_current);
}

void Table::append()
{
    startInsert(true);
}

void Table::insert()
{
    startInsert(false);
}

void Table::edit()
{
    checkActive();
    if (m_state == TableState::Insert || m_state == TableState::Edit)
        return;
    if (m_view.isEmpty()) {
        insert();
        return;
    }
    if (beforeEdit)
        beforeEdit(*this);
    // A copy of the stored record with its calculated fields current; changes stay in m_edit until
    // post.
    m_edit = m_view.fresh(m_view.recordIndexAt(m_current));
    m_modified = false;
    setState(TableState::Edit);
}

void Table::post()
{
    checkActive();
    if (m_state != TableState::Insert && m_state != TableState::Edit)
        return;
    // beforePost may throw to refuse; nothing has been written yet.
    if (beforePost)
        beforePost(*this);
    // Calculated and AutoInc fields are exempt: the first are computed, the file numbers the
    // second.
    for (const auto &f : m_fields) {
        if (!f->isCalculated() && f->def().required && f->def().type != FieldType::AutoInc &&
            !m_edit.values[f->index()].isValid())
            throw EngineError(QStringLiteral("Field '%1' must have a value").arg(f->name()));
    }
    RecordValues values = storedValues(m_edit);
    int recordIndex = -1;
    if (m_state == TableState::Insert) {
        // The new record's slot comes from the file; values is read back below for the numbers the
        // file filled in.
        const quint32 slot = m_file->append(values);
        m_stamp = fileStamp();
        m_edit.slot = slot;
        // The file numbers auto-increment fields.
        for (int c = 0; c < m_storedFields.size() && c < values.size(); ++c)
            m_edit.values[m_storedFields[c]] = convertValue(values[c], valueType(c));
        recordIndex = m_view.addRecord(m_edit);
        const int pendingRow = m_current;
        m_state = TableState::Browse;
        // The pending row leaves the view; placeRecord below puts the stored record where the
        // current order and filter place it.
        notify(DataSource::Change::RowRemoved, pendingRow);
    } else {
        m_file->update(m_edit.slot, values);
        m_stamp = fileStamp();
        // The stored record is replaced and its row removed, so placeRecord can put it where its
        // new values sort.
        recordIndex = m_view.recordIndexOfSlot(m_edit.slot);
        m_view.records()[size_t(recordIndex)] = m_edit;
        const int row = m_current;
        m_view.removeRow(row);
        m_state = TableState::Browse;
        notify(DataSource::Change::RowRemoved, row);
    }
    m_modified = false;
    m_view.calculate(m_view.records()[size_t(recordIndex)]);
    // A negative row means the record takes no row in view; the cursor then stays at its row
    // number, clamped to the last row, or -1 on an empty view.
    const int row = m_view.placeRecord(recordIndex);
    if (row >= 0)
        notify(DataSource::Change::RowInserted, row);
    m_current = row >= 0 ? row : std::min(m_current, m_view.rowCount() - 1);
    m_eof = m_view.isEmpty();
    m_edit = Record();
    notify(DataSource::Change::StateChanged, -1);
    notify(DataSource::Change::RowChanged, m_current);
    notify(DataSource::Change::CurrentMoved, m_current);
    // Runs last, with the table back in Browse and every listener told.
    if (afterPost)
        afterPost(*this);
}

void Table::cancel()
{
    // Nothing touches the file. Example: an insert started from row 1 of 3 returns to row 1; one
    // started on an empty view returns to -1.
    if (m_state == TableState::Insert) {
        const int row = m_current;
        m_state = TableState::Browse;
        m_modified = false;
        m_edit = Record();
        m_current = m_view.isEmpty() ? -1 : std::clamp(m_rowBeforeInsert, 0, m_view.rowCount() - 1);
        notify(DataSource::Change::RowRemoved, row);
        notify(DataSource::Change::StateChanged, -1);
        notify(DataSource::Change::CurrentMoved, m_current);
    } else if (m_state == TableState::Edit) {
        m_state = TableState::Browse;
        m_modified = false;
        m_edit = Record();
        notify(DataSource::Change::StateChanged, -1);
        notify(DataSource::Change::RowChanged, m_current);
    }
}

void Table::deleteRecord()
{
    checkActive();
    // A pending insert has no record in the file, so deleting it just cancels it.
    if (m_state == TableState::Insert) {
        cancel();
        return;
    }
    if (m_view.isEmpty())
        throw EngineError(QStringLiteral("Cannot perform this operation on an empty dataset"));
    // In Edit state the stored record is deleted along with its pending changes.
    const int recordIndex = m_view.recordIndexAt(m_current);
    if (beforeDelete) {
        // The handler sees the record as stored, not the changes of an edit in progress.
        const int saved = m_readOverride;
        // Calculated first, so the handler reads current calculated fields.
        m_view.fresh(recordIndex);
        m_readOverride = recordIndex;
        // The override is restored on both paths, so a refusing handler leaves reads as they were.
        try {
            beforeDelete(*this);
        } catch (...) {
            m_readOverride = saved;
            throw;
        }
        m_readOverride = saved;
    }
    try {
        // If the file refuses, the view, state and cursor are still as before, both for
        // onDeleteError and for the caller.
        m_file->remove(m_view.records()[size_t(recordIndex)].slot);
    } catch (...) {
        if (onDeleteError)
            onDeleteError(*this);
        throw;
    }
    m_stamp = fileStamp();
    const int row = m_current;
    m_view.removeRecord(recordIndex);
    const bool wasEdit = m_state == TableState::Edit;
    m_state = TableState::Browse;
    m_modified = false;
    m_edit = Record();
    // The cursor keeps its row number, which now holds the next record, or moves to the new last
    // row. Example: 4 rows, deleting row 3 leaves the cursor on row 2.
    m_current = m_view.isEmpty() ? -1 : std::min(row, m_view.rowCount() - 1);
    m_eof = m_view.isEmpty();
    notify(DataSource::Change::RowRemoved, row);
    if (wasEdit)
        notify(DataSource::Change::StateChanged, -1);
    notify(DataSource::Change::CurrentMoved, m_current);
}
