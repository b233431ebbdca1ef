// SPDX-License-Identifier: MIT
#pragma once

#include "core/diskfile.h"
#include "core/fielddef.h"

#include <QSet>
#include <QString>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>

// One table's files on disk: the data file and its index files. The engine keeps the records
// of an open table in memory (Table) and writes every change through this interface at once.
//
// Records are addressed by a slot: an opaque number the file gives a record when it is read or
// appended and keeps while the file is open, whatever moves on disk.
//
// Every write keeps the files readable if the process dies at any moment: record bytes first,
// counts last. Index files are kept in step on every write, checked on open and rebuilt from
// the data file when they are missing, stale or foreign; a data file is never refused over an
// index file. Every failure throws EngineError with a message that names the file.
class TableFile
{
public:
    struct Record {
        quint32 slot = 0;
        RecordValues values;
    };

    virtual ~TableFile() = default;

    // Opens an existing table; `path` is the data file, found without regard to letter case.
    // Reads structure and all live records; on any failure the table is closed again.
    virtual void open(const QString &path);
    virtual void close();
    virtual bool isOpen() const { return m_file.isOpen(); }
    virtual QString path() const { return m_path; }

    virtual QVector<FieldDef> fields() const = 0;
    virtual QVector<IndexDef> indexes() const = 0;
    // Live records in physical order.
    QVector<Record> records() const;
    virtual qsizetype recordCount() const = 0; // live records
    // The same one at a time: `take` gets each record's slot and values, and may move the
    // values out.
    using RecordReader = std::function<void(quint32 slot, RecordValues &values)>;
    virtual void readRecords(const RecordReader &take) const = 0;
    // The slots of all live records in the order of the named index (tag name, or "" for a
    // Paradox primary index), as the index file holds it.
    virtual QVector<quint32> indexOrder(const QString &indexName) const = 0;

    // Stores a new record and returns its slot. An AutoInc field left empty is numbered here
    // (and the number written into `values`).
    virtual quint32 append(RecordValues &values) = 0;
    virtual void update(quint32 slot, const RecordValues &values) = 0;
    virtual void remove(quint32 slot) = 0;
    // Removes all records; structure, index definitions and file names stay.
    virtual void empty() = 0;

    // The kind of file for a data file name: ".dbf" gives dBase, ".db" gives Paradox.
    static std::unique_ptr<TableFile> forPath(const QString &path);
    // Creates a new empty table (data file and index files), replacing files of those names.
    static void create(const QString &path, const QVector<FieldDef> &fields,
                       const QVector<IndexDef> &indexes);

protected:
    // Reads the structure and the records of the file open() has just opened.
    virtual void load() = 0;
    // Drops what was read, once the file is closed.
    virtual void forget() = 0;

    // The engine's errors of every file kind: "Table is not open" while closed, and a damaged
    // file named with what is wrong with it.
    void checkOpen() const;
    [[noreturn]] void corrupt(const QString &reason) const;
    // A file of `size` bytes holds at least the `header` bytes every file of its kind has.
    void checkSize(qint64 size, int header) const;
    // A field name read from the file: present, and not given before (letter case ignored);
    // `number` counts the fields from 1.
    void checkFieldName(const QString &name, int number, QSet<QString> &seen) const;
    // Values given for a record: as many as the fields.
    void checkValueCount(qsizetype given, qsizetype fields) const;
    [[noreturn]] void textTooLong(const FieldDef &field, int size) const;
    // `shown` is the value as the message shows it.
    [[noreturn]] void misfit(const QString &shown, const FieldDef &field) const;
    [[noreturn]] void keyViolation() const;
    [[noreturn]] void recordNotFound() const;
    [[noreturn]] void indexNotFound(const QString &name) const;

    // An empty value: none, null or an empty text. Both kinds store it as their blank.
    static bool isEmptyValue(const QVariant &value);
    // A logical value given as text: "T" or "Y" true, "F" or "N" false (letter case and spaces
    // ignored); none for anything else.
    static std::optional<bool> logicalValue(const QVariant &value);
    // True when the `n` bytes at `p` are all `byte`.
    static bool allBytes(const char *p, int n, char byte);

    QString m_path;
    DiskFile m_file;
};

// What creating a table of either kind checks before anything is written: the folder, the field
// names and the index names. Every failure throws "Cannot create table <file>: <reason>".
class NewTable
{
public:
    // `path` is found without regard to letter case; its folder must exist.
    explicit NewTable(const QString &path);
    QString target() const { return m_target; }
    [[noreturn]] void refuse(const QString &reason) const;
    // The field's name in code page 1252: 1 to `maxLength` characters, no NUL, not given before.
    QByteArray fieldName(const FieldDef &field, int maxLength);
    // The position of field `name` in `fields` (letter case ignored), -1 when absent.
    static int fieldIndex(const QVector<FieldDef> &fields, const QString &name);
    // An index name not given before (letter case ignored).
    void indexName(const QString &name);

private:
    QString m_target;
    QSet<QString> m_fieldNames;
    QStringList m_indexNames;
};

// Finds `name` in `folder` without regard to letter case. Returns the path of the existing file
// when there is one, otherwise folder/name as given.
QString ResolveFileName(const QString &folder, const QString &name);
