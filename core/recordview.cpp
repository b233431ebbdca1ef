// SPDX-License-Identifier: MIT
#include "core/recordview.h"

#include "core/errors.h"
#include "core/fieldvalue.h"
#include "core/table.h"

#include <algorithm>
#include <bit>
#include <utility>

using namespace fieldvalue;

// ---------------------------------------------------------------------------------------------
// Stored records and rows

void RecordView::load()
{
    // Fills every stored value of each record from the open file and leaves m_rows untouched, so
    // rows exist only after rebuild() or placeRecord().
    const Table &t = m_table;
    m_records.clear();
    m_records.reserve(size_t(t.m_file->recordCount()));
    QVector<FieldType> types;
    for (int c = 0; c < t.m_storedFields.size(); ++c)
        types.append(t.valueType(c));
    // The callback runs once per file record and may take the values out of the file's buffer,
    // since each cell is either swapped with it or built from a moved value.
    t.m_file->readRecords([&](quint32 slot, RecordValues &values) {
        Record &r = m_records.emplace_back();
        r.slot = slot;
        // Each record holds m_valueCount cells, indexed as the table indexes its values, and
        // m_storedFields maps file column c to its cell; cells with no file value stay empty.
        r.values.resize(t.m_valueCount);
        // A file row with fewer values than stored fields leaves the rest empty, and values beyond
        // the stored fields are ignored.
        const qsizetype columns = std::min(values.size(), qsizetype(t.m_storedFields.size()));
        for (qsizetype c = 0; c < columns; ++c) {
            QVariant &value = values[c];
            if (!value.isValid())
                continue;
            QVariant &cell = r.values[t.m_storedFields[c]];
            // A value already of the column's type is swapped in without conversion, but a string
            // value always goes through convertValue().
            if (holdsFieldType(value, types[c]) && !holds<QString>(value))
                cell.swap(value);
            else
                cell = convertValue(std::move(value), types[c]);
        }
    });
    // Records were appended without slot entries, so the slot map is built in one pass at the end.
    reindexSlots();
}

void RecordView::clear()
{
    m_records.clear();
    m_slotIndex.clear();
    m_rows.clear();
}

void RecordView::reindexSlots()
{
    m_slotIndex.clear();
    // A full rebuild is needed whenever a record is erased, because every later record's index
    // drops by one.
    for (int i = 0; i < int(m_records.size()); ++i)
        m_slotIndex.insert(m_records[size_t(i)].slot, i);
}

int RecordView::addRecord(const Record &record)
{
    // Appending keeps every existing index valid, so only the new slot is added to the map.
    m_records.push_back(record);
    const int index = int(m_records.size()) - 1;
    m_slotIndex.insert(record.slot, index);
    return index;
}

void RecordView::removeRecord(int recordIndex)
{
    // Erasing shifts later records down, so rows naming the removed index are dropped and larger
    // indexes are decremented: removing record 2 from rows [5,2,3] gives [5,3] and then [4,2].
    m_records.erase(m_records.begin() + recordIndex);
    m_rows.removeAll(recordIndex);
    for (int &index : m_rows)
        if (index > recordIndex)
            --index;
    reindexSlots();
}

int RecordView::rowOfSlot(quint32 slot) const
{
    const int index = m_slotIndex.value(slot);
    // A negative index from the slot map means the slot is not stored; a stored record that is
    // outside the rows gets -1 from indexOf.
    return index < 0 ? -1 : int(m_rows.indexOf(index));
}

void RecordView::removeRow(int row)
{
    m_rows.remove(row);
}

int RecordView::placeRecord(int recordIndex)
{
    const Record &record = m_records[size_t(recordIndex)];
    if (!matchesMaster(record))
        return -1;
    // The binary search in sortedPosition() assumes m_rows is already sorted by lessInOrder(); the
    // record is placed after rows that compare equal to it.
    const int row = sortedPosition(record);
    m_rows.insert(row, recordIndex);
    return row;
}

void RecordView::appendMatching()
{
    // Rows follow the order of m_records, which is the order load() read the file in, followed by
    // any records added later.
    for (int i = 0; i < int(m_records.size()); ++i)
        if (matchesMaster(m_records[size_t(i)]))
            m_rows.append(i);
}

void RecordView::rebuild()
{
    // The master's link values the rows are collected for.
    m_masterKey = currentMasterKey();
    m_rows.clear();
    const TableFile *file = m_table.m_file.get();
    // This branch covers an order taken from a file index, and also no order at all on an open
    // file, which uses the records' stored order.
    if (m_hasOrderIndex || (m_orderFields.isEmpty() && file)) {
        // The file's index gives the order (or its physical order when there is no order).
        if (!m_hasOrderIndex) {
            appendMatching();
        } else {
            for (quint32 slot : file->indexOrder(m_orderIndex)) {
                const int index = m_slotIndex.value(slot);
                // Slots the index lists but the view does not hold are skipped, as are records
                // that do not match the master.
                if (index >= 0 && matchesMaster(m_records[size_t(index)]))
                    m_rows.append(index);
            }
        }
        // An index that does not cover every record is no order at all: sort in memory.
        if (m_hasOrderIndex && m_rows.size() != int(m_records.size()) && !masterFilterActive())
            m_rows.clear();
    }
    // This is reached when there is no file, when the order has to be sorted in memory, or when
    // index rows were discarded. A stable sort with the slot tie-break in lessInOrder() gives the
    // same order each time.
    if (m_rows.isEmpty() && !m_records.empty()) {
        appendMatching();
        if (!m_orderFields.isEmpty())
            std::stable_sort(m_rows.begin(), m_rows.end(), [&](int a, int b) {
                return lessInOrder(m_records[size_t(a)], m_records[size_t(b)]);
            });
    }
}

// ---------------------------------------------------------------------------------------------
// Order

void RecordView::setIndexName(const QString &tag)
{
    // Each setter clears the other form of the order, and neither takes effect until
    // resolveOrder() runs.
    m_indexName = tag;
    m_indexFieldNames.clear();
}

void RecordView::setIndexFieldNames(const QString &names)
{
    m_indexFieldNames = names;
    m_indexName.clear();
}

namespace
{

bool sameNames(const QStringList &a, const QStringList &b)
{
    // Names must match one for one in the same order, without regard to case, so "A;B" does not
    // match an index on B;A.
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i)
        if (a[i].compare(b[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

} // namespace

void RecordView::resolveOrder()
{
    m_orderFields.clear();
    m_orderIndex.clear();
    m_hasOrderIndex = false;
    m_orderCaseInsensitive = false;
    const TableFile *file = m_table.m_file.get();
    if (!file)
        return;
    QStringList names;
    const QVector<IndexDef> indexes = file->indexes();
    const auto useIndex = [&](const IndexDef &index) {
        m_orderIndex = index.name;
        m_hasOrderIndex = true;
        m_orderCaseInsensitive = index.caseInsensitive;
    };
    if (!m_indexName.isEmpty()) {
        // There is no break, so if several index names match without regard to case, the last one
        // wins.
        for (const IndexDef &index : indexes) {
            if (index.name.compare(m_indexName, Qt::CaseInsensitive) == 0) {
                names = index.fields;
                useIndex(index);
            }
        }
        if (!m_hasOrderIndex)
            throw EngineError(
                QStringLiteral("Index '%1' not found for table %2").arg(m_indexName, file->path()));
    } else if (!m_indexFieldNames.isEmpty()) {
        // Empty parts are dropped before trimming, so a part that holds only spaces becomes an
        // empty name.
        names = m_indexFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &n : names)
            n = n.trimmed();
        // Use the file's index on exactly these fields when there is one; else sorted in memory.
        for (const IndexDef &index : indexes) {
            if (sameNames(index.fields, names)) {
                useIndex(index);
                break;
            }
        }
    }
    const QVector<FieldDef> fileFields = file->fields();
    for (const QString &n : std::as_const(names)) {
        Field *f = m_table.findField(n);
        // A calculated field is never used for ordering; a column of the file with the same name
        // is looked up instead.
        if (f && !f->isCalculated()) {
            m_orderFields.append(f->index());
            continue;
        }
        // A column of the file that the program does not declare still orders the records.
        const int column = columnNamed(fileFields, n);
        if (column < 0)
            throw EngineError(QStringLiteral("Field '%1' not found").arg(n));
        // Columns are encoded as negative numbers so that they never collide with field indexes:
        // column 0 becomes -1 and column 3 becomes -4.
        m_orderFields.append(-(column + 1));
    }
}

const QVariant &RecordView::orderValue(const Record &record, int key) const
{
    // A negative key is decoded back to its column, so -4 gives column 3, and m_storedFields[3]
    // gives that column's cell in the record.
    return record.values[key >= 0 ? key : m_table.m_storedFields[-key - 1]];
}

bool RecordView::lessInOrder(const Record &a, const Record &b) const
{
    for (int f : m_orderFields) {
        // Declared fields compare by the field's type, and undeclared columns compare by the type
        // the table records for that column.
        const FieldType type =
            f >= 0 ? m_table.m_fields[size_t(f)]->type() : m_table.m_columnTypes[-f - 1];
        const int c =
            compareValues(orderValue(a, f), orderValue(b, f), type, m_orderCaseInsensitive);
        if (c != 0)
            return c < 0;
    }
    // Ties are broken by file slot, so no two distinct records compare equal and the order is
    // strict.
    return a.slot < b.slot;
}

int RecordView::sortedPosition(const Record &record) const
{
    // First row that sorts after the record.
    const auto it = std::upper_bound(m_rows.begin(), m_rows.end(), 0, [&](int, int recordIndex) {
        // The value passed to upper_bound is a placeholder; the comparator compares the captured
        // record with each row's record.
        return lessInOrder(record, m_records[size_t(recordIndex)]);
    });
    return int(it - m_rows.begin());
}

// ---------------------------------------------------------------------------------------------
// Master filter

void RecordView::setMaster(DataSource *master, const QString &masterFields)
{
    m_master = master;
    // The names take effect only after bindLinks() resolves them to fields of this table.
    m_masterFields = masterFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString &f : m_masterFields)
        f = f.trimmed();
}

void RecordView::bindLinks()
{
    m_linkFields.clear();
    for (const QString &name : std::as_const(m_masterFields)) {
        Field *f = m_table.findField(name);
        if (!f)
            throw EngineError(QStringLiteral("Field '%1' not found").arg(name));
        // m_linkFields keeps the order of m_masterFields, so entry i pairs with entry i of the
        // master key.
        m_linkFields.append(f->index());
    }
}

bool RecordView::isLinkField(const QString &masterField) const
{
    for (const QString &f : m_masterFields)
        if (f.compare(masterField, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool RecordView::masterFilterActive() const
{
    // The QPointer becomes null if the master is destroyed, which switches the filter off. The
    // filter also needs an active master dataset and bound links.
    return m_master && m_master->dataSet() && m_master->dataSet()->active() &&
           !m_linkFields.isEmpty();
}

QVector<QVariant> RecordView::currentMasterKey() const
{
    QVector<QVariant> key;
    if (masterFilterActive()) {
        Table *master = m_master->dataSet();
        for (const QString &name : std::as_const(m_masterFields))
            key.append(master->fieldByName(name).value());
    }
    return key;
}

bool RecordView::masterMoved() const
{
    return !sameValues(currentMasterKey(), m_masterKey);
}

bool RecordView::matchesMaster(const Record &record) const
{
    if (!masterFilterActive())
        return true;
    for (int i = 0; i < m_linkFields.size(); ++i) {
        const QVariant &mine = record.values[m_linkFields[i]];
        // If the key is shorter than the links, the remaining links are compared with nullValue().
        const QVariant &theirs = i < m_masterKey.size() ? m_masterKey[i] : nullValue();
        // A record or master value that is not valid never matches. Other values are compared as
        // text, so values of different types can still match.
        if (!mine.isValid() || !theirs.isValid() || !sameText(mine, theirs))
            return false;
    }
    return true;
}

void RecordView::fillLinkValues(Record &record) const
{
    if (!masterFilterActive())
        return;
    for (int i = 0; i < m_linkFields.size() && i < m_masterKey.size(); ++i) {
        const int field = m_linkFields[i];
        // Each master value is converted to the type of the detail field it links to.
        record.values[field] =
            convertValue(m_masterKey[i], m_table.m_fields[size_t(field)]->type());
    }
}

// ---------------------------------------------------------------------------------------------
// Calculation rounds

void RecordView::setCalculatedFields(const QVector<int> &fieldIndexes, int fieldCount)
{
    // One bit per field, rounded up to whole words: 70 fields need 2 words, and field 65 is bit 1
    // of word 1.
    m_calculated.assign(size_t(fieldCount + 63) / 64, 0);
    for (int index : fieldIndexes)
        m_calculated[size_t(index) / 64] |= quint64(1) << (index % 64);
    m_calcPending.assign(m_calculated.size(), 0);
    m_hasCalculatedFields = !fieldIndexes.isEmpty();
}

void RecordView::newRound()
{
    // Round 0 is reserved for records that have never been calculated or whose calculation failed.
    // On wrap-around the round restarts at 1 and every record is reset to 0, so that no stale
    // record matches a reused round.
    if (++m_calcRound == 0) {
        m_calcRound = 1;
        for (Record &r : m_records)
            r.calcRound = 0;
    }
}

const Record &RecordView::freshForGrid(int recordIndex) const
{
    try {
        // If the handler fails, calcRound is 0, so the record is calculated again at its next
        // read.
        fresh(recordIndex);
    } catch (...) {
        // A grid only shows what the calculation gave; the cursor reports its failure.
    }
    return m_records[size_t(recordIndex)];
}

void RecordView::runCalculation(Record &record) const
{
    // A read made by the handler itself returns here without running the handler again or stamping
    // a round.
    if (m_calcTarget)
        return;
    // The round is stamped first, so a record counts as fresh even when there is no handler to
    // run.
    record.calcRound = m_calcRound;
    if (!m_table.onCalcFields || !m_hasCalculatedFields)
        return;
    // The calculated fields start empty; the values of the last calculation stay in place
    // until the handler writes them, so that writing the same value costs nothing.
    for (size_t word = 0; word < m_calculated.size(); ++word)
        m_calcPending[word] = m_calculated[word];
    // Clears every calculated field the handler did not write and leaves the pending bits zero.
    // For example, bits 0b1010 in word 1 clear fields 65 and 67.
    const auto finish = [&] {
        m_calcTarget = nullptr;
        for (size_t word = 0; word < m_calcPending.size(); ++word)
            for (quint64 bits = std::exchange(m_calcPending[word], 0); bits; bits &= bits - 1)
                record.values[int(word * 64) + std::countr_zero(bits)] = QVariant();
    };
    m_calcTarget = &record;
    try {
        m_table.onCalcFields(m_table);
    } catch (...) {
        // Clearing the target before rethrowing lets later reads calculate again.
        finish();
        record.calcRound = 0; // tried again at the next read
        throw;
    }
    finish();
}

void RecordView::refuseStoredFieldWrite(int fieldIndex) const
{
    // The message names the field that was written.
    throw EngineError(QStringLiteral("Field '%1' cannot be modified while calculating")
                          .arg(m_table.m_fields[size_t(fieldIndex)]->name()));
}
