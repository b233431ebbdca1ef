// SPDX-License-Identifier: MIT
#pragma once

#include "core/datasource.h"
#include "core/field.h"
#include "core/fielddef.h"
#include "core/recordview.h"
#include "core/tablefile.h"

#include <QHash>
#include <QString>
#include <QVarLengthArray>
#include <QVariant>
#include <QVector>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class DataSource;

enum class TableState { Inactive, Browse, Insert, Edit };

// A cursor-based table: a folder (DatabaseName), a file (TableName), field definitions
// (stored and calculated), a current order, an optional master it follows as detail, and the
// handlers the owner hangs on its events.
//
// The table is the cursor and its editing; the stored records, their order, the master filter
// and the calculated fields' rounds are its record view (core/recordview.h).
//
// Every operation either completes or leaves table and files as they were: a before-handler
// refuses by throwing Abort; other failures throw EngineError.
class Table
{
public:
    using Handler = std::function<void(Table &)>;

    explicit Table(QString name = {});
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    QString name() const { return m_name; }

    // Configuration; the folder and file can only be set while the table is closed.
    void setDatabaseName(const QString &folder);
    QString databaseName() const { return m_databaseName; }
    void setTableName(const QString &fileName);
    QString tableName() const { return m_tableName; }
    QString filePath() const; // the data file, resolved without regard to letter case

    // Declared fields. When none are declared, the file's fields are used as they are.
    Field &addField(const FieldDef &def);
    void setIndexName(const QString &tag);         // current order by index tag
    void setIndexFieldNames(const QString &names); // current order by field list "A;B"
    void setMasterSource(DataSource *master, const QString &masterFields);
    DataSource *masterSource() const { return m_view.master(); }

    // Handlers, each optional.
    Handler beforeInsert, beforeEdit, beforeDelete, beforePost, afterPost, beforeClose, onNewRecord,
        onCalcFields;
    // Runs when the file refuses a delete that beforeDelete let through (the disk failed); the
    // record stays, and the error goes on to the caller.
    Handler onDeleteError;

    // Open and close.
    void open();
    void close();
    bool active() const { return m_state != TableState::Inactive; }
    void emptyTable(); // removes all records, keeps structure and files; works open or closed

    TableState state() const { return m_state; }
    bool modified() const { return m_modified; }

    // Cursor. Moving while inserting or editing first stores a changed record, drops an
    // unchanged one.
    void first();
    void next();
    void prior();
    void last();
    void moveTo(int row);
    bool eof() const { return m_eof; }
    bool isEmpty() const { return rowCount() == 0; }
    int recordCount() const; // stored records in view (an unposted insert not counted)
    int rowCount() const;    // rows in view, an unposted insert counted
    int currentRow() const { return m_current; } // -1 when empty
    void refresh();                              // re-reads all records from the view
    // Computes the calculated fields of the stored records anew when they are next read (a rule
    // they follow has changed), leaving the cursor and a record being inserted or edited alone.
    void recalculate();

    void append();
    void insert();
    // Starts editing the current record. On an empty view there is nothing to edit, so it starts
    // a new record instead (as insert()): this is where Enter, or typing, on an empty grid opens
    // the first line, since the grid only asks the table to edit.
    void edit();
    void post();
    void cancel();
    void deleteRecord();
    // Stores a changed record, drops an unchanged one; nothing in browse state.
    void checkBrowseMode();

    // Fields.
    const std::vector<std::unique_ptr<Field>> &fields() const { return m_fields; }
    Field &fieldByName(const QString &name);
    Field *findField(const QString &name) const;
    int fieldCount() const { return int(m_fields.size()); }

    // Read access to any row of the view without moving the cursor (for grids): the edit
    // buffer for the current row while inserting or editing, the stored record otherwise. A
    // stored record read for the first time in its calculation round gets its calculated fields
    // first (the record view's cache), so these run onCalcFields.
    QVariant rowValue(int row, int fieldIndex) const;
    QString rowDisplayText(int row, int fieldIndex) const;
    bool rowIsInserting(int row) const { return m_state == TableState::Insert && row == m_current; }
    // The values of the stored record of a row by field index, even while that row is being
    // edited, read in place (they hold until the table changes); null for the row being
    // inserted or a row out of view.
    const QVariant *storedRowValues(int row) const;

private:
    friend class Field;
    friend class DataSource;
    friend class RecordView;

    // The value a field reads and writes: the record being calculated while the calculated-field
    // handler runs (kept inline, as every field of every line is read this way), else the
    // current record.
    const QVariant &cell(int fieldIndex) const
    {
        return m_view.calculating() ? m_view.calculatingCell(fieldIndex) : currentCell(fieldIndex);
    }
    QVariant &writableCell(int fieldIndex)
    {
        return m_view.calculating() ? m_view.calculatingWritableCell(fieldIndex)
                                    : editCell(fieldIndex);
    }
    const QVariant &currentCell(int fieldIndex) const;
    QVariant &editCell(int fieldIndex); // throws outside insert and edit
    void fieldChanged(int fieldIndex);
    void rebuildView(quint32 keepSlot);
    void calculateView(quint32 keepSlot);
    void reorder();             // the rows in the order just set, when open
    quint32 browseSlot() const; // the slot of the current record in browse state, else 0
    void setState(TableState state);
    void notify(DataSource::Change change, int row);
    void masterChanged(DataSource::Change change, int arg);
    FieldType valueType(int column) const; // of the value that holds file column `column`
    int recordIndexOfRow(int row) const;
    RecordValues storedValues(const Record &record) const;
    void checkActive() const;
    void checkClosed(const char *what) const;
    void moveCursor(int row);
    void startInsert(bool append);
    Field &appendField(const FieldDef &def);
    void mapColumns(const QVector<FieldDef> &fileFields, const QString &path);
    void loadRecords();
    struct FileStamp {
        std::uintmax_t size = 0;
        long long time = 0;
        bool operator==(const FileStamp &) const = default;
    };
    FileStamp fileStamp() const;

    QString m_name;
    QString m_databaseName;
    QString m_tableName;
    std::vector<std::unique_ptr<Field>> m_fields;
    QHash<QString, int> m_fieldIndex; // upper-case name -> field index
    QVector<int> m_storedFields;      // file column -> index in a record's values
    QVector<FieldType> m_columnTypes; // the file's column types
    int m_valueCount = 0;             // values of a record: fields, then undeclared columns
    bool m_declaredFields = false;

    std::unique_ptr<TableFile> m_file;
    FileStamp m_stamp;
    RecordView m_view{*this}; // the stored records and the rows in view
    TableState m_state = TableState::Inactive;
    int m_current = -1;
    int m_rowBeforeInsert = -1;
    bool m_eof = true;
    bool m_modified = false;
    Record m_edit;           // the record being inserted or edited
    int m_readOverride = -1; // a stored record (its index) read in place of the edit buffer

    QVector<DataSource *> m_sources;
};
