// SPDX-License-Identifier: MIT
// Creating a Paradox table: the header of an empty table, its primary and secondary index files.
#include "core/paradoxfile.h"

#include "core/codepage.h"
#include "core/errors.h"
#include "core/indexkey.h"
#include "core/paradoxlayout.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>

using namespace ParadoxLayout;

namespace
{

// One column of the new header: its name as written, its one-byte type code and its size in bytes.
struct NewField {
    QByteArray name;
    quint8 type;
    int size;
};

// The code counts block units: a table's blocks are blockSizeCode × kBlockUnit bytes, so a
// 100-byte record gets code 3. The next two tests admit records that still fit a block of 4 or 16
// units after its header. Anything wider takes kMaxBlockCode, and create refuses records too wide
// even for that.
int blockSizeCode(int recordSize)
{
    // As pxlib chooses: small records in 2 KiB blocks, wider ones in larger blocks.
    if (recordSize < 80)
        return 2;
    if (recordSize < 140)
        return 3;
    if (recordSize <= 4 * kBlockUnit - kBlockHeader)
        return 4;
    if (recordSize <= 16 * kBlockUnit - kBlockHeader)
        return 16;
    return kMaxBlockCode;
}

// The header of a new, empty Paradox 7 table, byte for byte as Paradox 7 lays it out.
QByteArray newHeader(const QVector<NewField> &fields, int keyFields, const QString &tableName)
{
    // Each name takes its length plus a closing zero. The field numbers start after the fixed
    // header, one type and size pair per field, one run-time pointer per field plus one more, the
    // table name area and the names.
    const int n = int(fields.size());
    int names = 0, recordSize = 0;
    for (const NewField &f : fields) {
        names += int(f.name.size()) + 1;
        recordSize += f.size;
    }
    // Where the field numbers start, and the real size: they end with the sort order name.
    const int numbersAt = kExtendedHeaderEnd + (kFieldInfoSize + kPointerSize) * n + kPointerSize +
                          kTableNameArea7 + names;
    const int realSize = numbersAt + kFieldNumberSize * n + kSortOrderNameSize + 1;
    // The header is rounded up to whole kHeaderGranule units. A real size of kHeaderGranule + 1
    // gives a header of 2 × kHeaderGranule, and the rest is left zero.
    const int headerSize = (realSize + kHeaderGranule - 1) / kHeaderGranule * kHeaderGranule;
    // Every byte not set below stays zero. That zero also ends the table name and each field name.
    QByteArray h(headerSize, '\0');
    char *p = h.data();
    qToLittleEndian<quint16>(quint16(recordSize), p + kRecordSizeAt);
    qToLittleEndian<quint16>(quint16(headerSize), p + kHeaderSizeAt);
    p[kFileTypeAt] = char(keyFields > 0 ? kKeyed : kUnkeyed);
    p[kMaxTableSizeAt] = char(blockSizeCode(recordSize));
    p[kChangeCounterAt] = char(kChangeCounterNew);
    qToLittleEndian<quint16>(quint16(n), p + kNumFieldsAt);
    qToLittleEndian<quint16>(quint16(keyFields), p + kKeyFieldsAt);
    qToLittleEndian<quint32>(kEncryptionMark, p + kEncryption1At);
    p[kSortOrderAt] = char(kSortOrderIntl);
    // Change counters as Paradox leaves them with an index.
    p[kChangeCount1At] = char(kChangeCount1Keyed);
    p[kChangeCount2At] = char(kChangeCount2New);
    p[kVersionAt] = char(kVersion7);
    std::memcpy(p + kUnknown3EAt, kUnknown3E, sizeof kUnknown3E);
    qToLittleEndian<quint16>(quint16(realSize), p + kRealHeaderSizeAt);
    p[kUnknown56At] = char(kUnknown56);
    qToLittleEndian<quint16>(kFileVersion7, p + kFileVersion2At);
    qToLittleEndian<quint16>(kFileVersion7, p + kFileVersion3At);
    // The update time goes in as 32 bits of seconds since the epoch.
    qToLittleEndian<quint32>(quint32(QDateTime::currentSecsSinceEpoch()), p + kUpdateTimeAt);
    // Fields are numbered 1 to n, so the next free number is n + 1.
    qToLittleEndian<quint16>(quint16(n + 1), p + kHiFieldIdAt);
    qToLittleEndian<quint16>(quint16(numbersAt - kHiFieldInfoBase), p + kHiFieldInfoAt);
    qToLittleEndian<quint16>(kCodePage1252, p + kCodePageAt);
    std::memcpy(p + kUnknown6CAt, kUnknown6C, sizeof kUnknown6C);
    qToLittleEndian<quint16>(quint16(realSize - kBytesUsedBase), p + kBytesUsedAt);
    int at = kExtendedHeaderEnd;
    for (const NewField &f : fields) {
        p[at++] = char(f.type);
        // The size goes in a single byte. Text fields are held to kMaxAlphaSize, and the other
        // kinds have fixed sizes.
        p[at++] = char(f.size);
    }
    at += kPointerSize + kPointerSize * n; // run-time pointers, zero on disk
    // Cut one byte short of its area, so at least one zero byte ends it.
    const QByteArray table = ToCp1252(tableName).left(kTableNameArea7 - 1);
    std::memcpy(p + at, table.constData(), size_t(table.size()));
    at += kTableNameArea7;
    for (const NewField &f : fields) {
        std::memcpy(p + at, f.name.constData(), size_t(f.name.size()));
        at += int(f.name.size()) + 1;
    }
    // Each field is numbered by its place, starting at 1.
    for (int i = 1; i <= n; ++i, at += kFieldNumberSize)
        qToLittleEndian<quint16>(quint16(i), p + at);
    std::memcpy(p + at, kSortOrderName, kSortOrderNameSize);
    return h;
}

// The type code and size on disk of each kind of field we write (size 0: the field's own).
struct NewType {
    FieldType type;
    quint8 code;
    int size;
};
// Each kind that can be stored maps to one type code. A size of 0, for String, means the field's
// declared size is used.
constexpr NewType kNewTypes[] = {
    {FieldType::String, kAlpha, 0},
    {FieldType::Integer, kLong, kLongSize},
    {FieldType::AutoInc, kAutoInc, kLongSize},
    {FieldType::Date, kDate, kLongSize},
    {FieldType::Float, kNumber, kDoubleSize},
};

// A field of a new table as it goes on disk.
NewField newField(NewTable &table, const FieldDef &f)
{
    NewField c{table.fieldName(f, kMaxNameLength), 0, 0};
    // There is no break; the table has one row per kind, so at most one row matches.
    for (const NewType &t : kNewTypes)
        if (t.type == f.type) {
            c.type = t.code;
            c.size = t.size > 0 ? t.size : f.size;
        }
    // The test uses the size taken from the definition, so sizes of 0, below 0 or above the limit
    // are all named.
    if (f.type == FieldType::String && (c.size < 1 || c.size > kMaxAlphaSize))
        table.refuse(QStringLiteral("text field %1 must have 1 to %2 characters")
                         .arg(f.name)
                         .arg(kMaxAlphaSize));
    return c;
}

// The indexes of a new table, checked: the primary key on the leading fields, the secondary
// indexes with their key widths.
struct NewKeys {
    // keyFields counts the leading fields in the primary key. keyWidth is their total key width,
    // which every secondary entry carries after its own key.
    int keyFields = 0;
    int keyWidth = 0;
    QVector<IndexFile::Index> secondaries;
};

NewKeys newKeys(NewTable &table, const QVector<FieldDef> &stored, const QVector<IndexDef> &indexes)
{
    const auto fieldIndex = [&stored](const QString &name) {
        return NewTable::fieldIndex(stored, name);
    };
    NewKeys keys;
    // Each name is checked against the stored fields before its width is looked up.
    for (const IndexDef &def : indexes) {
        if (def.fields.isEmpty())
            table.refuse(QStringLiteral("an index needs fields"));
        for (const QString &name : def.fields)
            if (fieldIndex(name) < 0)
                table.refuse(
                    QStringLiteral("an index names a field the table lacks: %1").arg(name));
        // With stored fields A, B, C, a primary index on (A, B) is taken. One on (B) or (B, A) is
        // refused, since B stands at place 1 and not 0.
        if (def.primary) {
            if (keys.keyFields > 0)
                table.refuse(QStringLiteral("a table has one primary index"));
            // Paradox keys are the leading fields, in order.
            for (int i = 0; i < def.fields.size(); ++i)
                if (fieldIndex(def.fields[i]) != i)
                    table.refuse(QStringLiteral("the primary index must be on the first fields"));
            keys.keyFields = int(def.fields.size());
            for (int i = 0; i < keys.keyFields; ++i)
                keys.keyWidth += KeyWidth(stored[i]);
            continue;
        }
        if (def.name.isEmpty())
            table.refuse(QStringLiteral("a secondary index needs a name"));
        table.indexName(def.name);
        IndexFile::Index s;
        s.def = def;
        for (const QString &name : def.fields)
            s.keyWidth += KeyWidth(stored[fieldIndex(name)]);
        keys.secondaries.append(s);
    }
    // Secondary entries end with the primary key, so a table without a primary key cannot have
    // them.
    if (!keys.secondaries.isEmpty() && keys.keyFields == 0)
        table.refuse(QStringLiteral("secondary indexes need a primary index"));
    if (keys.secondaries.size() > kMaxSecondaries)
        table.refuse(QStringLiteral("too many secondary indexes"));
    return keys;
}

} // namespace

void ParadoxFile::create(const QString &path, const QVector<FieldDef> &fields,
                         const QVector<IndexDef> &indexes)
{
    NewTable table(path);
    QVector<NewField> columns;
    QVector<FieldDef> stored;
    int recordSize = 0;
    // Calculated fields are never stored: they get no column and no record bytes. `columns` and
    // `stored` therefore line up one to one.
    for (const FieldDef &f : fields) {
        if (f.calculated)
            continue;
        columns.append(newField(table, f));
        recordSize += columns.back().size;
        stored.append(f);
    }
    if (columns.isEmpty())
        table.refuse(QStringLiteral("a table needs at least one field"));
    if (columns.size() > kMaxFields || recordSize > kMaxBlockCode * kBlockUnit - kBlockHeader)
        table.refuse(QStringLiteral("the fields are too many or too long for one record"));
    // Indexes are checked against the stored fields only, and before any file is written.
    const NewKeys keys = newKeys(table, stored, indexes);

    // The data file comes first, as a header with no blocks; the index files follow.
    DiskFile::replace(table.target(),
                      newHeader(columns, keys.keyFields, QFileInfo(table.target()).fileName()));

    const QString dataName = QFileInfo(table.target()).fileName();
    const QString pxPath =
        IndexFile::pathBeside(table.target(), QLatin1String(kPrimaryIndexSuffix));
    // An unkeyed table removes any primary index file left at the same path.
    if (keys.keyFields > 0)
        IndexFile().save(pxPath, dataName, {primaryIndex(stored.mid(0, keys.keyFields))});
    else
        QFile::remove(pxPath);
    // Every secondary number up to kMaxSecondaries is visited, so index files of an earlier table
    // beyond the new ones are removed. Opening a table reads on until it finds a number with
    // neither file.
    for (int n = 0; n < kMaxSecondaries; ++n) {
        const QString xPath = secondaryPath(table.target(), kEntriesKind, n);
        const QString yPath = secondaryPath(table.target(), kNameKind, n);
        if (n >= keys.secondaries.size()) {
            // Files of an index the new table does not have.
            QFile::remove(xPath);
            QFile::remove(yPath);
            continue;
        }
        IndexFile::Index s = keys.secondaries[n];
        s.kind = IndexKind::Records;
        // An entry of the records file is the secondary key followed by the primary key. The
        // definition file holds the same description with the Definition kind.
        s.entryWidth = s.keyWidth + keys.keyWidth;
        IndexFile().save(xPath, dataName, {s});
        s.kind = IndexKind::Definition;
        IndexFile().save(yPath, dataName, {s});
    }
}
