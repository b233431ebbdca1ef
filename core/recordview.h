// SPDX-License-Identifier: MIT
#pragma once

#include "core/datasource.h"
#include "core/fielddef.h"
#include "core/fieldvalue.h"
#include "core/slotindex.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVarLengthArray>
#include <QVariant>
#include <QVector>
#include <vector>

class Table;

// One record. Its values sit in the record itself, so that a pass over the records reads
// memory in one run: the fields in field order, then the file's columns that the program
// does not declare (INCR), kept so that a post writes back what the file holds.
struct Record {
    quint32 slot = 0;      // file slot of a stored record
    quint32 calcRound = 0; // the calculation round its calculated fields belong to
    QVarLengthArray<QVariant, 8> values;
};

// The stored records of a table and the rows its cursor moves over: which records (those that
// carry the master's link values, when the table follows a master), in which order (a file
// index, or fields sorted in memory), and with calculated fields that are up to date.
//
// Calculated fields of stored records are a cache: a record's are computed by the table's
// calculated-field handler when it is first read in a calculation round, and kept until the
// next round (a re-read, or a rule they follow changed). Reading a record is therefore const
// and may run the handler; the records and the bookkeeping of a calculation in progress are
// the mutable cache that this reading fills.
//
// The view is a part of its table: it reads the table's fields, open file and column map, and
// runs the table's onCalcFields on the table.
class RecordView
{
public:
    explicit RecordView(Table &table) : m_table(table) {}
    RecordView(const RecordView &) = delete;
    RecordView &operator=(const RecordView &) = delete;

    // The stored records, in no particular order, each found by its file slot.
    std::vector<Record> &records() { return m_records; }
    const std::vector<Record> &records() const { return m_records; }
    void load();  // reads every record of the table's open file; no rows yet
    void clear(); // no records, no rows
    void reindexSlots();
    int recordIndexOfSlot(quint32 slot) const { return m_slotIndex.value(slot); }
    int addRecord(const Record &record); // the index of the new record; not yet in a row
    void removeRecord(int recordIndex);  // the record and its row

    // Rows: indexes into the records, in the current order.
    int rowCount() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }
    int recordIndexAt(int row) const { return m_rows[row]; }
    int rowOfSlot(quint32 slot) const; // -1 when that record is not in view
    void removeRow(int row);           // the record stays stored
    // Puts a stored record in its row by the current order when it carries the master's link
    // values; the row, or -1 when it is not in view.
    int placeRecord(int recordIndex);
    // Collects the rows anew for the current order and the master's current link values.
    void rebuild();

    // Order: by a file index tag, or by a field list "A;B" (a file index on exactly those
    // fields when there is one, else sorted in memory). Setting one clears the other.
    void setIndexName(const QString &tag);
    void setIndexFieldNames(const QString &names);
    // Resolves the order against the table's open file; throws when a name is unknown.
    void resolveOrder();

    // The master this table follows as detail, and the fields that link them ("A;B").
    void setMaster(DataSource *master, const QString &masterFields);
    DataSource *master() const { return m_master; }
    void bindLinks(); // resolves the link fields; throws when one is unknown
    bool isLinkField(const QString &masterField) const;
    // Whether the master's link values differ from those the rows were collected for.
    bool masterMoved() const;
    // A new record of a detail starts with its master's link values.
    void fillLinkValues(Record &record) const;

    // Calculation rounds.
    void setCalculatedFields(const QVector<int> &fieldIndexes, int fieldCount);
    // Every stored record is calculated anew when it is next read.
    void newRound();
    // The stored record with its calculated fields of this round: runs the calculated-field
    // handler on it when they are older. A failure of the handler goes to the caller, and the
    // record is tried again at its next read.
    const Record &fresh(int recordIndex) const
    {
        Record &record = m_records[size_t(recordIndex)];
        if (record.calcRound != m_calcRound)
            runCalculation(record);
        return record;
    }
    // The same, with a failure left to the cursor: a grid shows what the calculation gave.
    const Record &freshForGrid(int recordIndex) const;
    // Runs the calculated-field handler on a record now (the edit buffer, a record just posted).
    void calculate(Record &record) { runCalculation(record); }

    // While the handler runs, fields read and write the record being calculated. These are
    // read for every field of every line, so they are kept inline.
    bool calculating() const { return m_calcTarget != nullptr; }
    // Empty until the handler wrote it.
    const QVariant &calculatingCell(int fieldIndex) const
    {
        return FieldBits::has(m_calcPending, fieldIndex) ? fieldvalue::nullValue()
                                                         : m_calcTarget->values[fieldIndex];
    }
    // Throws for a stored field.
    QVariant &calculatingWritableCell(int fieldIndex)
    {
        if (!FieldBits::has(m_calculated, fieldIndex))
            refuseStoredFieldWrite(fieldIndex);
        return m_calcTarget->values[fieldIndex];
    }
    void calculatedFieldWritten(int fieldIndex) { FieldBits::remove(m_calcPending, fieldIndex); }

private:
    void runCalculation(Record &record) const;
    [[noreturn]] void refuseStoredFieldWrite(int fieldIndex) const;
    QVector<QVariant> currentMasterKey() const;
    bool masterFilterActive() const;
    bool matchesMaster(const Record &record) const;
    bool lessInOrder(const Record &a, const Record &b) const;
    const QVariant &orderValue(const Record &record, int key) const;
    int sortedPosition(const Record &record) const;
    void appendMatching();

    Table &m_table;

    // The cache of calculated fields lives in the records: see the class comment.
    mutable std::vector<Record> m_records; // every stored record of the file
    SlotIndex m_slotIndex;                 // slot -> index in m_records
    QVector<int> m_rows;                   // indexes into m_records: the rows in view, in order

    QString m_indexName;
    QString m_indexFieldNames;
    QString m_orderIndex;         // the file index that gives the current order, if any
    bool m_hasOrderIndex = false; // m_orderIndex is set (a primary index has no name)
    QVector<int> m_orderFields;   // field indexes of the current order; -(c+1): file column c
    bool m_orderCaseInsensitive = false;

    QPointer<DataSource> m_master;
    QStringList m_masterFields;
    QVector<int> m_linkFields;     // our field index for each master field
    QVector<QVariant> m_masterKey; // the master's link values the rows were collected for

    // Sets of fields as bits by field index, 64 to a word: a set is tested, and all of it
    // taken, without a pass over the fields.
    struct FieldBits {
        static bool has(const std::vector<quint64> &bits, int field)
        {
            return bits[size_t(field) / 64] >> (field % 64) & 1;
        }
        static void remove(std::vector<quint64> &bits, int field)
        {
            bits[size_t(field) / 64] &= ~(quint64(1) << (field % 64));
        }
    };
    std::vector<quint64> m_calculated; // the calculated fields
    bool m_hasCalculatedFields = false;
    quint32 m_calcRound = 1;
    // A calculation in progress: the record being calculated, and the calculated fields the
    // handler has not yet written.
    mutable Record *m_calcTarget = nullptr;
    mutable std::vector<quint64> m_calcPending;
};
