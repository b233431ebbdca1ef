// SPDX-License-Identifier: MIT
// Creating a dBase table: its header and field descriptors, its production index.
#include "core/dbasefile.h"

#include "core/codepage.h"
#include "core/dbaselayout.h"
#include "core/errors.h"
#include "core/indexkey.h"

#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>

using namespace DbaseLayout;

namespace
{

// The descriptor of a new table's field whose record bytes start at `fieldOffset`.
QByteArray newDescriptor(NewTable &table, const FieldDef &f, int fieldOffset)
{
    // The name bytes come from the table's fieldName with kMaxNameLength. The descriptor starts
    // zeroed, so a shorter name is followed by NUL bytes, which parse later stops at.
    const QByteArray name = table.fieldName(f, kMaxNameLength);
    char type = kCharacter;
    int length = 0, decimals = 0;
    // Each field type chooses the type byte, the length and the decimals. Anything not set below
    // stays a character field of length 0.
    switch (f.type) {
    case FieldType::String:
        length = f.size;
        if (length < 1 || length > kMaxTextLength)
            table.refuse(QStringLiteral("text field %1 must have 1 to %2 characters")
                             .arg(f.name)
                             .arg(kMaxTextLength));
        break;
    case FieldType::Date:
        type = kDate;
        length = kDateLength;
        break;
    case FieldType::Float:
        type = kNumeric;
        // A number field without a size takes kNumberWidth.
        length = f.size > 0 ? f.size : kNumberWidth;
        decimals = f.decimals;
        // Decimals need room for at least a digit and the point. For example, width 10 allows up
        // to 8 decimals, and 9 is refused.
        if (length > kMaxNumberWidth || decimals < 0 || decimals > kMaxDecimals ||
            (decimals > 0 && decimals > length - 2))
            table.refuse(QStringLiteral("number field %1 cannot have width %2 with %3 decimals")
                             .arg(f.name)
                             .arg(length)
                             .arg(decimals));
        break;
    case FieldType::Integer:
        type = kNumeric;
        // An integer is stored as a numeric field with no decimals, so on reading it comes back as
        // Float.
        length = kIntegerWidth;
        break;
    case FieldType::AutoInc:
        table.refuse(
            QStringLiteral("field %1: dBase tables have no auto-increment fields").arg(f.name));
    }
    QByteArray d(kDescriptorSize, '\0');
    std::memcpy(d.data() + kNameAt, name.constData(), size_t(name.size()));
    d[kTypeAt] = type;
    qToLittleEndian<quint32>(quint32(fieldOffset), d.data() + kFieldOffsetAt);
    d[kLengthAt] = char(length);
    d[kDecimalsAt] = char(decimals);
    return d;
}

// The tags of a new table's production index, checked against its fields.
QVector<IndexFile::Index> newTags(NewTable &table, const QVector<FieldDef> &stored,
                                  const QVector<IndexDef> &indexes)
{
    // Each index definition is checked in turn, and its key width is summed over its fields as
    // stored.
    QVector<IndexFile::Index> tags;
    for (const IndexDef &def : indexes) {
        if (def.primary)
            table.refuse(QStringLiteral("dBase tables have no primary index"));
        if (def.name.isEmpty() || def.fields.isEmpty())
            table.refuse(QStringLiteral("an index needs a name and fields"));
        IndexFile::Index tag;
        tag.def = def;
        for (const QString &name : def.fields) {
            const int found = NewTable::fieldIndex(stored, name);
            if (found < 0)
                table.refuse(QStringLiteral("index %1 names a field the table lacks: %2")
                                 .arg(def.name, name));
            // An Integer key is measured as Float. That way the width matches what openIndexes
            // computes from the read-back columns, and the tag is not dropped as another layout
            // when the table is next opened.
            FieldDef key = stored[found];
            if (key.type == FieldType::Integer)
                key.type = FieldType::Float; // as it reads back
            tag.keyWidth += KeyWidth(key);
        }
        table.indexName(def.name);
        // Each entry is the key followed by kEntryTail bytes, which hold the big-endian record
        // number (see DbaseFile::entry).
        tag.entryWidth = tag.keyWidth + kEntryTail;
        tags.append(tag);
    }
    return tags;
}

} // namespace

void DbaseFile::create(const QString &path, const QVector<FieldDef> &fields,
                       const QVector<IndexDef> &indexes)
{
    NewTable table(path);
    QByteArray descriptors;
    QVector<FieldDef> stored;
    // Every record starts with the flag byte, so the first field's offset is kFlagSize and each
    // later field follows the one before it.
    int recordLength = kFlagSize;
    for (const FieldDef &f : fields) {
        // Calculated fields get no descriptor, and an index cannot name them, because lookups go
        // through `stored`.
        if (f.calculated)
            continue;
        const QByteArray d = newDescriptor(table, f, recordLength);
        descriptors.append(d);
        // The length byte is read as quint8, so a length above 127 is not taken as negative.
        recordLength += quint8(d[kLengthAt]);
        stored.append(f);
    }
    if (stored.isEmpty())
        table.refuse(QStringLiteral("a table needs at least one field"));
    if (recordLength > kMaxRecordLength)
        table.refuse(QStringLiteral("the fields are too long for one record"));
    const QVector<IndexFile::Index> tags = newTags(table, stored, indexes);

    // The header length is the fixed header, plus one descriptor per stored field, plus the
    // terminator byte.
    const int headerLength = kHeaderSize + int(descriptors.size()) + 1;
    QByteArray bytes(kHeaderSize, '\0');
    bytes[kVersionAt] = char(kVersion);
    stampDate(bytes);
    qToLittleEndian<quint16>(quint16(headerLength), bytes.data() + kHeaderLengthAt);
    qToLittleEndian<quint16>(quint16(recordLength), bytes.data() + kRecordLengthAt);
    bytes[kLanguageAt] = char(kLanguageAnsi);
    bytes.append(descriptors);
    bytes.append(kTerminator);
    // The end-of-file byte follows the header directly, so a new table's file is headerLength + 1
    // bytes. This is the size DbaseFile::load expects when there are no records.
    bytes.append(kEndOfFile);
    // The table file is written before its index. When there are no tags, an index file with the
    // same name beside it is removed, so it is not loaded on the next open.
    DiskFile::replace(table.target(), bytes);

    const QString indexPath = IndexFile::pathBeside(table.target(), QLatin1String(kIndexSuffix));
    if (tags.isEmpty()) {
        QFile::remove(indexPath);
        return;
    }
    IndexFile index;
    index.save(indexPath, QFileInfo(table.target()).fileName(), tags);
}
