// SPDX-License-Identifier: MIT
#include "core/tablefile.h"

#include "core/codepage.h"
#include "core/dbasefile.h"
#include "core/errors.h"
#include "core/paradoxfile.h"

#include <QDir>
#include <QFileInfo>

namespace
{

// Only these two kinds exist; `kindOf` maps every other suffix to an exception, so code that
// branches on `Kind` never sees a third value.
enum class Kind { Dbase, Paradox };

// The suffix is the text after the last dot, compared without regard to case. "Notas.DBF" gives
// Dbase and "a.x.db" gives Paradox. A name with no suffix, or with "a.dbf.bak", throws, and the
// message names the whole path.
Kind kindOf(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("dbf"), Qt::CaseInsensitive) == 0)
        return Kind::Dbase;
    if (suffix.compare(QLatin1String("db"), Qt::CaseInsensitive) == 0)
        return Kind::Paradox;
    throw EngineError(QStringLiteral("Unknown table type: %1").arg(path));
}

} // namespace

// Collects what `readRecords` delivers. Reserving `recordCount()` up front saves the regrowth of
// the vector as records arrive, and each record's values are moved out of the reader's buffer
// instead of copied.
QVector<TableFile::Record> TableFile::records() const
{
    QVector<Record> result;
    result.reserve(recordCount());
    readRecords([&result](quint32 slot, RecordValues &values) {
        result.append(Record{slot, std::move(values)});
    });
    return result;
}

// Only picks the class; the object comes back closed, and `open` must be called before it is used.
// Anything not dBase is Paradox here, because `kindOf` has already thrown for any other suffix.
std::unique_ptr<TableFile> TableFile::forPath(const QString &path)
{
    if (kindOf(path) == Kind::Dbase)
        return std::make_unique<DbaseFile>();
    return std::make_unique<ParadoxFile>();
}

void TableFile::create(const QString &path, const QVector<FieldDef> &fields,
                       const QVector<IndexDef> &indexes)
{
    if (kindOf(path) == Kind::Dbase)
        DbaseFile::create(path, fields, indexes);
    else
        ParadoxFile::create(path, fields, indexes);
}

// The exact name is tried first, so a file that already matches costs no listing of the folder.
// Otherwise hidden and system entries are searched too, sorted by name, and the first
// case-insensitive match wins. With "Dados.db" and "DADOS.DB" both present, sort order decides
// which one is used. When nothing matches, the path comes back as given, so a caller can create
// the file under that name.
QString ResolveFileName(const QString &folder, const QString &name)
{
    const QDir dir(folder);
    const QString given = dir.filePath(name);
    if (QFileInfo::exists(given))
        return given;
    const QStringList entries = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return given;
}

void TableFile::checkOpen() const
{
    if (!isOpen())
        throw EngineError(QStringLiteral("Table is not open"));
}

void TableFile::corrupt(const QString &reason) const
{
    throw EngineError(QStringLiteral("Corrupt table file %1: %2").arg(path(), reason));
}

void TableFile::open(const QString &path)
{
    // Closing first drops any table this object had open, so one object can be reopened on another
    // file.
    close();
    const QFileInfo info(path);
    const QString resolved = ResolveFileName(info.path(), info.fileName());
    m_file.open(resolved);
    // Set before `load` so that `corrupt` messages raised while loading name the file actually
    // opened.
    m_path = resolved;
    try {
        load();
    } catch (...) {
        // Closes and rethrows, so a failed load never leaves the object open with half-read state.
        close();
        throw;
    }
}

void TableFile::close()
{
    m_file.close();
    forget();
}

void TableFile::checkSize(qint64 size, int header) const
{
    // An empty file is tested before the short header, because 0 is also below any header size and
    // would otherwise get the less precise message.
    if (size == 0)
        corrupt(QStringLiteral("the file is empty"));
    if (size < header)
        corrupt(QStringLiteral("the header is cut short"));
}

void TableFile::checkFieldName(const QString &name, int number, QSet<QString> &seen) const
{
    if (name.isEmpty())
        corrupt(QStringLiteral("field %1 has no name").arg(number));
    // Names are kept upper-cased in `seen`, so "Nome" after "NOME" counts as a repeat. The caller
    // owns `seen` and must start each file with an empty set.
    if (seen.contains(name.toUpper()))
        corrupt(QStringLiteral("field name %1 appears twice").arg(name));
    seen.insert(name.toUpper());
}

void TableFile::checkValueCount(qsizetype given, qsizetype fields) const
{
    if (given != fields)
        throw EngineError(QStringLiteral("Cannot write table %1: %2 values for %3 fields")
                              .arg(m_path)
                              .arg(given)
                              .arg(fields));
}

void TableFile::textTooLong(const FieldDef &field, int size) const
{
    throw EngineError(
        QStringLiteral("Text too long for field %1 of table %2 (at most %3 characters)")
            .arg(field.name, m_path)
            .arg(size));
}

void TableFile::misfit(const QString &shown, const FieldDef &field) const
{
    throw EngineError(QStringLiteral("Value %1 does not fit field %2 of table %3")
                          .arg(shown, field.name, m_path));
}

void TableFile::keyViolation() const
{
    throw EngineError(QStringLiteral("Key violation in table %1").arg(m_path));
}

void TableFile::recordNotFound() const
{
    throw EngineError(QStringLiteral("Record not found in table %1").arg(m_path));
}

void TableFile::indexNotFound(const QString &name) const
{
    throw EngineError(QStringLiteral("Index not found: %1 (table %2)").arg(name, m_path));
}

bool TableFile::isEmptyValue(const QVariant &value)
{
    // Only an empty text counts; a text of spaces is not empty.
    return !value.isValid() || value.isNull() ||
           (value.typeId() == QMetaType::QString && value.toString().isEmpty());
}

std::optional<bool> TableFile::logicalValue(const QVariant &value)
{
    // Trimming and upper-casing make " y " true. Only the single letters are known: "TRUE" or "1"
    // gives no value.
    const QString text = value.toString().trimmed().toUpper();
    if (text == QLatin1String("T") || text == QLatin1String("Y"))
        return true;
    if (text == QLatin1String("F") || text == QLatin1String("N"))
        return false;
    return std::nullopt;
}

bool TableFile::allBytes(const char *p, int n, char byte)
{
    // A count of zero or less gives true.
    for (int i = 0; i < n; ++i)
        if (p[i] != byte)
            return false;
    return true;
}

NewTable::NewTable(const QString &path)
{
    const QFileInfo info(path);
    // Resolved before the folder check so that `refuse` already names the target. The folder test
    // uses the absolute folder, so a relative path is taken from the current folder.
    m_target = ResolveFileName(info.path(), info.fileName());
    if (!info.absoluteDir().exists())
        refuse(QStringLiteral("the folder does not exist"));
}

void NewTable::refuse(const QString &reason) const
{
    throw EngineError(QStringLiteral("Cannot create table %1: %2").arg(m_target, reason));
}

QByteArray NewTable::fieldName(const FieldDef &field, int maxLength)
{
    // The length limit applies to the code page 1252 bytes, not to the characters of the
    // `QString`.
    const QByteArray name = ToCp1252(field.name);
    if (name.isEmpty() || name.size() > maxLength || name.contains('\0'))
        refuse(QStringLiteral("field name '%1' must have 1 to %2 characters")
                   .arg(field.name)
                   .arg(maxLength));
    // `m_fieldNames` collects names over every call, so each table to be created needs its own
    // `NewTable`.
    if (m_fieldNames.contains(field.name.toUpper()))
        refuse(QStringLiteral("field name %1 appears twice").arg(field.name));
    m_fieldNames.insert(field.name.toUpper());
    return name;
}

int NewTable::fieldIndex(const QVector<FieldDef> &fields, const QString &name)
{
    // A linear scan; with names that differ only in case, the first one wins.
    for (int i = 0; i < fields.size(); ++i)
        if (fields[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

void NewTable::indexName(const QString &name)
{
    // Names are kept as given and compared case-insensitively, so "Idx" after "IDX" is refused.
    if (m_indexNames.contains(name, Qt::CaseInsensitive))
        refuse(QStringLiteral("index name %1 appears twice").arg(name));
    m_indexNames.append(name);
}
