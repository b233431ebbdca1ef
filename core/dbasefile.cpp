// SPDX-License-Identifier: MIT
#include "core/dbasefile.h"

#include "core/clock.h"
#include "core/codepage.h"
#include "core/dates.h"
#include "core/dbaselayout.h"
#include "core/errors.h"
#include "core/indexkey.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

using namespace DbaseLayout;

// Version bytes of dBase III/IV and FoxPro tables whose records we can read.
bool knownVersion(quint8 version)
{
    // Only these version bytes are accepted. parse reports any other byte as not a dBase table.
    switch (version) {
    case 0x03:
    case 0x04:
    case 0x05:
    case 0x30:
    case 0x31:
    case 0x43:
    case 0x63:
    case 0x83:
    case 0x8B:
    case 0x8E:
    case 0xCB:
    case 0xF5:
    case 0xFB:
        return true;
    default:
        return false;
    }
}

QString hexByte(quint8 b)
{
    // Formats a byte for messages: 10 gives "0x0A".
    return QStringLiteral("0x") +
           QString::number(b, 16).rightJustified(2, QLatin1Char('0')).toUpper();
}

void stampDate(QByteArray &header)
{
    const QDate today = Today();
    // The year is stored as one byte counted from kYearBase. Clamping to 0..kMaxYearByte keeps a
    // year outside that range from wrapping around.
    header[kUpdateYearAt] = char(std::clamp(today.year() - kYearBase, 0, kMaxYearByte));
    header[kUpdateMonthAt] = char(today.month());
    header[kUpdateDayAt] = char(today.day());
}

} // namespace

// Opening ---------------------------------------------------------------------------------------

void DbaseFile::load()
{
    // The whole file is read at once. parse decodes every record, so m_rows holds the whole table
    // in memory.
    const QByteArray bytes = m_file.readAll();
    parse(bytes);
    // A file longer than its records (left by an append that did not finish) or without the
    // end-of-file byte is cut back to what the header counts.
    const qint64 end = m_headerLength + qint64(m_recordLength) * m_rows.size();
    // Worked example: with a 97-byte header, a record length of 20 and 3 rows, end is 157. The
    // file must then be 158 bytes, with kEndOfFile at 157. A 178-byte file is written back to that
    // end byte and cut to 158. parse has already ensured end is no more than the size.
    if (bytes.size() != end + 1 || bytes.at(end) != kEndOfFile) {
        m_file.writeAt(end, QByteArrayView(&kEndOfFile, 1));
        m_file.truncate(end + 1);
    }
    // The tags are checked against the live rows, so they are opened only after the file has been
    // made consistent.
    openIndexes();
}

void DbaseFile::forget()
{
    // Clears everything load set up, including m_slotBase, so a table opened later numbers its
    // slots from 1 again.
    m_index.close();
    m_header.clear();
    m_columns.clear();
    m_rows.clear();
    m_tags.clear();
    m_headerLength = m_recordLength = 0;
    m_slotBase = 0;
}

void DbaseFile::parse(const QByteArray &bytes)
{
    const qint64 size = bytes.size();
    const char *p = bytes.constData();
    // The checks run from the cheapest outward. The header length must hold at least the fixed
    // header, one descriptor and the terminator, and must not exceed the file.
    if (size == 0)
        corrupt(QStringLiteral("the file is empty"));
    if (size < kHeaderSize)
        corrupt(QStringLiteral("the header is cut short"));
    const auto version = quint8(p[kVersionAt]);
    if (!knownVersion(version))
        corrupt(QStringLiteral("unknown version byte %1, not a dBase table").arg(hexByte(version)));
    // The record count is used only after it has been checked against the file size below.
    const quint32 count = qFromLittleEndian<quint32>(p + kNumRecordsAt);
    m_headerLength = qFromLittleEndian<quint16>(p + kHeaderLengthAt);
    m_recordLength = qFromLittleEndian<quint16>(p + kRecordLengthAt);
    if (m_headerLength < kHeaderSize + kDescriptorSize + 1 || m_headerLength > size)
        corrupt(QStringLiteral("the header length does not fit the file"));

    int offset = kHeaderSize;
    int fieldOffset = kFlagSize;
    QSet<QString> names;
    // The descriptors are walked until the terminator byte. Running into the header length instead
    // means the list has no end mark, which is reported after the loop.
    while (offset < m_headerLength && p[offset] != kTerminator) {
        if (offset + kDescriptorSize > m_headerLength)
            corrupt(QStringLiteral("the header length does not fit the field list"));
        const char *d = p + offset;
        Column c;
        // The name ends at the first NUL inside the name area, or fills the whole area. It is then
        // decoded from code page 1252 and trimmed.
        const void *nul = std::memchr(d + kNameAt, 0, kNameArea);
        const int nameLength = nul ? int(static_cast<const char *>(nul) - d) : kNameArea;
        c.def.name = FromCp1252(d + kNameAt, nameLength).trimmed();
        // The type letter is uppercased, so a lowercase type byte reads as the same type.
        c.type = char(QChar::toUpper(char32_t(quint8(d[kTypeAt]))));
        c.length = quint8(d[kLengthAt]);
        c.decimals = quint8(d[kDecimalsAt]);
        // The position given is one-based, and `names` carries the names of the earlier fields
        // across the loop.
        checkFieldName(c.def.name, int(m_columns.size()) + 1, names);
        switch (c.type) {
        case kCharacter:
            // Clipper and dbfread read the decimal byte as the high byte of a long text length.
            c.length += kLongTextUnit * c.decimals;
            c.decimals = 0;
            c.def.type = FieldType::String;
            c.def.size = c.length;
            break;
        case kDate:
            if (c.length != kDateLength)
                corrupt(
                    QStringLiteral("date field %1 has length %2").arg(c.def.name).arg(c.length));
            c.def.type = FieldType::Date;
            c.decimals = 0;
            break;
        case kNumeric:
        case kFloat:
            if (c.length > kMaxNumberLength || (c.decimals > 0 && c.decimals >= c.length))
                corrupt(QStringLiteral("number field %1 has length %2 with %3 decimals")
                            .arg(c.def.name)
                            .arg(c.length)
                            .arg(c.decimals));
            c.def.type = FieldType::Float;
            c.def.decimals = c.decimals;
            c.def.alignment = Qt::AlignRight;
            break;
        case kLogical:
            if (c.length != kLogicalLength)
                corrupt(
                    QStringLiteral("logical field %1 has length %2").arg(c.def.name).arg(c.length));
            // A logical field is read as a one-character text, "T", "F" or empty. encode turns
            // that text back into the logical byte.
            c.def.type = FieldType::String;
            c.def.size = kLogicalLength;
            c.decimals = 0;
            break;
        case kMemo:
        case kBinary:
        case kGeneral:
        case kPicture:
            // Memo and binary fields raise an EngineError rather than a corruption report, because
            // the file itself is sound and only not readable here.
            throw EngineError(
                QStringLiteral(
                    "Cannot open table %1: field %2 is a memo or binary field (type %3), "
                    "which this program does not read")
                    .arg(m_path, c.def.name, QChar(c.type)));
        default:
            corrupt(QStringLiteral("unknown field type %1 in field %2")
                        .arg(hexByte(quint8(d[kTypeAt])), c.def.name));
        }
        // A zero length would give two fields the same offset, so it is refused.
        if (c.length == 0)
            corrupt(QStringLiteral("field %1 has length 0").arg(c.def.name));
        // Offsets come from summing the lengths from kFlagSize, not from the descriptor's offset
        // bytes. That is why the sum must equal the record length.
        c.offset = fieldOffset;
        fieldOffset += c.length;
        m_columns.append(c);
        offset += kDescriptorSize;
    }
    if (offset >= m_headerLength)
        corrupt(QStringLiteral("the field list has no end mark"));
    if (m_columns.isEmpty())
        corrupt(QStringLiteral("the table has no fields"));
    if (fieldOffset != m_recordLength)
        corrupt(QStringLiteral("record length does not match the fields"));
    // The product is taken in qint64, so a huge count cannot overflow before it is compared with
    // the file size.
    if (qint64(m_headerLength) + qint64(count) * m_recordLength > size)
        corrupt(QStringLiteral("the record count does not fit the file"));

    // The header bytes are kept so that writeCount and empty can rewrite the count and date
    // without rebuilding the header.
    m_header = bytes.left(m_headerLength);
    m_rows.resize(count);
    for (quint32 i = 0; i < count; ++i) {
        const char *record = p + m_headerLength + qint64(i) * m_recordLength;
        // Deleted rows stay in m_rows, so a row's position always matches its position in the
        // file.
        m_rows[i].deleted = *record == kDeleted;
        m_rows[i].values = decode(record, int(i));
    }
}

RecordValues DbaseFile::decode(const char *record, int recordNumber) const
{
    RecordValues values(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i) {
        const Column &c = m_columns[i];
        const char *p = record + c.offset;
        switch (c.type) {
        case kCharacter: {
            int n = c.length;
            // Trailing blanks and NULs are dropped. A text that is all blanks leaves the value
            // unset, which is how an empty text reads back.
            while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
                --n;
            if (n > 0)
                values[i] = FromCp1252(p, n);
            break;
        }
        case kDate: {
            const QByteArray text = QByteArray(p, kDateLength).trimmed();
            // A blank date, or one made only of zeros, is an empty value and not an error.
            if (text.isEmpty() || allBytes(text.constData(), int(text.size()), '0'))
                break;
            QDate date;
            // The text must be exactly kDateLength digits in yyyyMMdd form. For example,
            // "20240305" becomes 5 March 2024 and is stored as its day number.
            bool digits = text.size() == kDateLength;
            for (char ch : text)
                digits = digits && ch >= '0' && ch <= '9';
            if (digits)
                date = QDate(text.left(4).toInt(), text.mid(4, 2).toInt(), text.mid(6, 2).toInt());
            if (!date.isValid())
                corrupt(QStringLiteral("bad date '%1' in field %2 of record %3")
                            .arg(QString::fromLatin1(text), c.def.name)
                            .arg(recordNumber + 1));
            values[i] = DayNumber(date);
            break;
        }
        case kNumeric:
        case kFloat: {
            const QByteArray text = QByteArray(p, c.length).trimmed();
            // Blank, or the '*' fill some writers use for an empty number.
            if (text.isEmpty() || text.startsWith('*'))
                break;
            bool ok = false;
            const double value = text.toDouble(&ok);
            if (!ok)
                corrupt(QStringLiteral("bad number '%1' in field %2 of record %3")
                            .arg(QString::fromLatin1(text), c.def.name)
                            .arg(recordNumber + 1));
            values[i] = value;
            break;
        }
        case kLogical:
            // '?' and blank are the unknown value.
            if (*p == 'T' || *p == 't' || *p == 'Y' || *p == 'y')
                values[i] = QStringLiteral("T");
            else if (*p == 'F' || *p == 'f' || *p == 'N' || *p == 'n')
                values[i] = QStringLiteral("F");
            break;
        }
    }
    return values;
}

// Writing values --------------------------------------------------------------------------------

QByteArray DbaseFile::encode(const RecordValues &values) const
{
    checkValueCount(values.size(), m_columns.size());
    // The record starts as all blanks with the live flag in front. Empty values leave their
    // blanks, and decode reads those back as empty.
    QByteArray record(m_recordLength, ' ');
    *record.data() = kLive;
    for (int i = 0; i < m_columns.size(); ++i) {
        const Column &c = m_columns[i];
        const QVariant &v = values[i];
        char *out = record.data() + c.offset;
        const auto misfit = [&](const QString &what) { TableFile::misfit(what, c.def); };
        if (isEmptyValue(v)) {
            // An empty logical is written as the unknown byte rather than a blank.
            if (c.type == kLogical)
                *out = kLogicalUnknown;
            continue;
        }
        switch (c.type) {
        case kCharacter: {
            // The text is converted to code page 1252 before the length check, so the check counts
            // stored bytes. Characters the code page lacks become '?'. A shorter text keeps the
            // blanks already in the record.
            const QByteArray text = ToCp1252(v.toString());
            if (text.size() > c.length)
                textTooLong(c.def, c.length);
            std::memcpy(out, text.constData(), size_t(text.size()));
            break;
        }
        case kDate: {
            bool ok = true;
            // A date may arrive as a QDate or as a day number. For example, day number 1 is
            // written as "18991231".
            const QDate date =
                v.typeId() == QMetaType::QDate ? v.toDate() : DateOfDayNumber(v.toInt(&ok));
            // The year must be 1..9999 to fit the four year digits of yyyyMMdd.
            if (!ok || !date.isValid() || date.year() < 1 || date.year() > 9999)
                misfit(QStringLiteral("'%1'").arg(v.toString()));
            const QByteArray text = date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
            std::memcpy(out, text.constData(), kDateLength);
            break;
        }
        case kNumeric:
        case kFloat: {
            bool ok = false;
            const double value = v.toDouble(&ok);
            if (!ok || !std::isfinite(value))
                misfit(QStringLiteral("'%1'").arg(v.toString()));
            // The value is rounded to the field's decimals. Worked example: -0.004 with 2 decimals
            // gives "-0.00". It has 3 zeros, and the size 5 minus 1 minus 1 is also 3, so the
            // minus sign is removed and "0.00" is stored.
            QByteArray text = QByteArray::number(value, 'f', c.decimals);
            if (text.startsWith('-') && text.count('0') == text.size() - 1 - (c.decimals > 0))
                text.remove(0, 1); // no minus sign on a value that rounds to zero
            if (text.size() > c.length)
                misfit(QString::fromLatin1(text));
            // The number is right-aligned and the blanks in front stay. For example, "12.50" in a
            // field of width 10 is five blanks followed by 12.50.
            std::memcpy(out + c.length - text.size(), text.constData(), size_t(text.size()));
            break;
        }
        case kLogical: {
            // T/Y and F/N are accepted in either case, after trimming.
            const QString text = v.toString().trimmed().toUpper();
            if (text == QLatin1String("T") || text == QLatin1String("Y"))
                *out = kLogicalTrue;
            else if (text == QLatin1String("F") || text == QLatin1String("N"))
                *out = kLogicalFalse;
            else
                misfit(QStringLiteral("'%1'").arg(v.toString()));
            break;
        }
        }
    }
    return record;
}

// Reading the table -----------------------------------------------------------------------------

QVector<FieldDef> DbaseFile::fields() const
{
    QVector<FieldDef> result;
    for (const Column &c : m_columns)
        result.append(c.def);
    return result;
}

QVector<IndexDef> DbaseFile::indexes() const
{
    QVector<IndexDef> result;
    for (const IndexFile::Index &index : m_index.indexes())
        result.append(index.def);
    return result;
}

qsizetype DbaseFile::recordCount() const
{
    // Rows marked deleted are left out of the count.
    return std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row &r) { return !r.deleted; });
}

void DbaseFile::readRecords(const RecordReader &take) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].deleted)
            continue;
        RecordValues values = m_rows[i].values;
        // A slot is m_slotBase + record number + 1. A copy of the values is passed, so the reader
        // may change it without touching m_rows.
        take(m_slotBase + quint32(i) + 1, values);
    }
}

QVector<quint32> DbaseFile::indexOrder(const QString &indexName) const
{
    checkOpen();
    const int tag = m_index.find(indexName);
    if (tag < 0)
        indexNotFound(indexName);
    const IndexFile::Index &index = m_index.index(tag);
    QVector<quint32> order;
    order.reserve(index.count());
    for (int i = 0; i < index.count(); ++i) {
        // The record number sits big-endian in the last kEntryTail bytes of each entry. Slots come
        // out in the tag's order, not in file order.
        const quint32 recordNumber =
            qFromBigEndian<quint32>(index.entry(i).data() + index.entryWidth - kEntryTail);
        order.append(m_slotBase + recordNumber + 1);
    }
    return order;
}

int DbaseFile::recordNumber(quint32 slot) const
{
    checkOpen();
    // Reverses the slot numbering. For example, with m_slotBase 5, slot 8 is record 2. A slot at
    // or below the base, past the end, or on a deleted row is not found.
    const qint64 n = qint64(slot) - m_slotBase - 1;
    if (slot <= m_slotBase || n >= m_rows.size() || m_rows[n].deleted)
        recordNotFound();
    return int(n);
}

// The production index --------------------------------------------------------------------------

QByteArray DbaseFile::entry(int tag, int recordNumber, const RecordValues &values) const
{
    const IndexFile::Index &index = m_index.index(tag);
    QByteArray e;
    e.reserve(index.entryWidth);
    // The key bytes of the tag's columns come in the tag's order. The record number follows in
    // big-endian form, so comparing the tail bytes compares the numbers.
    for (int column : m_tags[tag].columns)
        AppendKey(e, m_columns[column].def, values[column], index.def.caseInsensitive);
    char number[kEntryTail];
    qToBigEndian<quint32>(quint32(recordNumber), number);
    e.append(number, kEntryTail);
    return e;
}

QByteArray DbaseFile::entry(int tag, int recordNumber) const
{
    return entry(tag, recordNumber, m_rows[recordNumber].values);
}

QByteArray DbaseFile::liveEntries(int tag) const
{
    // The entries of the live rows are produced in record order and are not sorted. openIndexes
    // compares them with what the tag holds.
    QByteArray all;
    for (int i = 0; i < m_rows.size(); ++i)
        if (!m_rows[i].deleted)
            all.append(entry(tag, i));
    return all;
}

void DbaseFile::openIndexes()
{
    m_indexPath = IndexFile::pathBeside(m_path, QStringLiteral(".mdx"));
    const QString dataName = QFileInfo(m_path).fileName();
    m_tags.clear();
    // Without a readable index file the tags are unknown; the file is left as it is.
    if (!m_index.load(m_indexPath, dataName))
        return;

    // A stale index file is written again even when every tag survives.
    bool rewrite = m_index.isStale();
    QVector<IndexFile::Index> kept;
    for (const IndexFile::Index &index : m_index.indexes()) {
        Tag tag;
        int keyWidth = 0;
        for (const QString &name : index.def.fields) {
            // Field names are matched without regard to case. If two columns match, the last one
            // wins, and -1 marks a field the table lacks.
            int found = -1;
            for (int c = 0; c < m_columns.size(); ++c)
                if (m_columns[c].def.name.compare(name, Qt::CaseInsensitive) == 0)
                    found = c;
            tag.columns.append(found);
            if (found >= 0)
                keyWidth += KeyWidth(m_columns[found].def);
        }
        // A tag on fields the table no longer has, or of another layout, is dropped.
        if (index.kind != IndexKind::Records || tag.columns.contains(-1) ||
            index.keyWidth != keyWidth || index.entryWidth != keyWidth + kEntryTail) {
            rewrite = true;
            continue;
        }
        kept.append(index);
        m_tags.append(tag);
    }
    // Once this step is done, position t in m_tags matches tag t of m_index. entry, liveEntries
    // and checkUnique rely on that pairing.
    const bool dropped = kept.size() != m_index.indexes().size();
    if (dropped)
        m_index.trySave(m_indexPath, dataName, kept); // keeps `kept` in memory even if it fails
    // Every tag must hold exactly the live records, sorted; otherwise it is built again.
    for (int t = 0; t < kept.size(); ++t) {
        const QByteArray all = liveEntries(t);
        if (!IndexFile::holdsSorted(kept[t], all)) {
            kept[t].entries = IndexFile::sorted(all, kept[t].entryWidth);
            rewrite = true;
        }
    }
    // One save covers a stale file, dropped tags and rebuilt tags alike.
    if (rewrite)
        m_index.trySave(m_indexPath, dataName, kept);
}

void DbaseFile::checkUnique(const RecordValues &values, int recordNumber) const
{
    // Only unique tags are checked. For an update, the record's own current entry is passed along,
    // so keeping the same key is not a violation. For an append, recordNumber equals
    // m_rows.size(), so there is no own entry.
    for (int t = 0; t < m_tags.size(); ++t) {
        if (!m_index.index(t).def.unique)
            continue;
        const QByteArray e = entry(t, recordNumber, values);
        const QByteArray own = recordNumber < m_rows.size() && !m_rows[recordNumber].deleted
                                   ? entry(t, recordNumber)
                                   : QByteArray();
        if (m_index.hasKey(t, e, own))
            keyViolation();
    }
}

// Changes ---------------------------------------------------------------------------------------

void DbaseFile::writeCount(quint32 count)
{
    // The count and the date are changed in the kept header. Only the bytes from kCountsFrom to
    // kCountsTo are written back to the file.
    qToLittleEndian<quint32>(count, m_header.data() + kNumRecordsAt);
    stampDate(m_header);
    m_file.writeAt(kCountsFrom,
                   QByteArrayView(m_header).sliced(kCountsFrom, kCountsTo - kCountsFrom));
}

quint32 DbaseFile::append(RecordValues &values)
{
    checkOpen();
    // Encoding and the unique check both happen before any write, so a value that does not fit or
    // a duplicate key leaves the file untouched.
    const QByteArray record = encode(values);
    const int number = int(m_rows.size());
    checkUnique(values, number);
    // The record and the end-of-file byte first, the count last: until the count is written
    // the record is not part of the table.
    m_file.writeAt(m_headerLength + qint64(number) * m_recordLength,
                   record + QByteArray(1, kEndOfFile));
    writeCount(quint32(number + 1));
    // The caller's values are replaced by what was stored. For example, a number comes back
    // rounded to the field's decimals, and a text comes back without trailing blanks.
    values = decode(record.constData(), number);
    m_rows.append(Row{values, false});
    for (int t = 0; t < m_tags.size(); ++t)
        m_index.insertSorted(t, entry(t, number));
    return m_slotBase + quint32(number) + 1;
}

void DbaseFile::update(quint32 slot, const RecordValues &values)
{
    // An unknown slot fails here, before anything is written.
    const int number = recordNumber(slot);
    const QByteArray record = encode(values);
    checkUnique(values, number);
    m_file.writeAt(m_headerLength + qint64(number) * m_recordLength, record);
    // The old entries are built from the row's values before m_rows changes, so replaceSorted can
    // find and replace them.
    QVector<QByteArray> before;
    for (int t = 0; t < m_tags.size(); ++t)
        before.append(entry(t, number));
    m_rows[number].values = decode(record.constData(), number);
    for (int t = 0; t < m_tags.size(); ++t)
        m_index.replaceSorted(t, before[t], entry(t, number));
}

void DbaseFile::remove(quint32 slot)
{
    const int number = recordNumber(slot);
    // Deleting only writes the flag byte. The row keeps its place in the file and in m_rows, so
    // the record numbers and slots of the other rows do not change.
    m_file.writeAt(m_headerLength + qint64(number) * m_recordLength, QByteArrayView(&kDeleted, 1));
    // The entries are removed while the row still holds its values, because entry reads them from
    // m_rows.
    for (int t = 0; t < m_tags.size(); ++t)
        m_index.removeSorted(t, entry(t, number));
    m_rows[number].deleted = true;
}

void DbaseFile::empty()
{
    checkOpen();
    // A table that holds no record is left as it is.
    if (m_rows.isEmpty() && qFromLittleEndian<quint32>(m_header.constData() + kNumRecordsAt) == 0 &&
        m_file.size() == m_headerLength + 1) {
        // Even when the file is left unchanged, every tag is still emptied.
        m_index.setAll(QVector<QByteArray>(m_tags.size()));
        return;
    }
    // Header with no records and the end-of-file byte in one write, then the file is cut.
    QByteArray header = m_header;
    qToLittleEndian<quint32>(0, header.data() + kNumRecordsAt);
    stampDate(header);
    // The header and the end-of-file byte go out in one write, and then the file is cut after
    // them.
    m_file.writeAt(0, header + QByteArray(1, kEndOfFile));
    m_file.truncate(m_headerLength + 1);
    m_header = header;
    // The base grows by the number of rows dropped, so slots handed out before emptying never name
    // a new record. For example, emptying 3 rows from base 0 gives base 3, and the next append
    // returns slot 4.
    m_slotBase += quint32(m_rows.size());
    m_rows.clear();
    m_index.setAll(QVector<QByteArray>(m_tags.size()));
}

// Creating a table ------------------------------------------------------------------------------

void DbaseFile::create(const QString &path, const QVector<FieldDef> &fields,
                       const QVector<IndexDef> &indexes)
{
    NewTable table(path);
    const QString target = table.target();
    const auto refuse = [&table](const QString &reason) { table.refuse(reason); };

    QByteArray descriptors;
    QVector<FieldDef> stored;
    // Every record starts with the flag byte, so the first field's offset is kFlagSize.
    int recordLength = kFlagSize;
    for (const FieldDef &f : fields) {
        if (f.calculated)
            continue;
        const QByteArray name = table.fieldName(f, kMaxNameLength);
        char type = kCharacter;
        int length = 0, decimals = 0;
        switch (f.type) {
        case FieldType::String:
            length = f.size;
            if (length < 1 || length > kMaxTextLength)
                refuse(QStringLiteral("text field %1 must have 1 to %2 characters")
                           .arg(f.name)
                           .arg(kMaxTextLength));
            break;
        case FieldType::Date:
            type = kDate;
            length = kDateLength;
            break;
        case FieldType::Float:
            type = kNumeric;
            length = f.size > 0 ? f.size : kNumberWidth;
            decimals = f.decimals;
            // Decimals need room for a digit and the point. For example, width 10 allows up to 8
            // decimals.
            if (length > kMaxNumberWidth || decimals < 0 || decimals > kMaxDecimals ||
                (decimals > 0 && decimals > length - 2))
                refuse(QStringLiteral("number field %1 cannot have width %2 with %3 decimals")
                           .arg(f.name)
                           .arg(length)
                           .arg(decimals));
            break;
        case FieldType::Integer:
            type = kNumeric;
            length = kIntegerWidth;
            break;
        case FieldType::AutoInc:
            refuse(
                QStringLiteral("field %1: dBase tables have no auto-increment fields").arg(f.name));
        }
        QByteArray d(kDescriptorSize, '\0');
        std::memcpy(d.data() + kNameAt, name.constData(), size_t(name.size()));
        d[kTypeAt] = type;
        qToLittleEndian<quint32>(quint32(recordLength), d.data() + kFieldOffsetAt);
        d[kLengthAt] = char(length);
        d[kDecimalsAt] = char(decimals);
        descriptors.append(d);
        // Each field's offset in its descriptor is the sum of the lengths before it.
        recordLength += length;
        stored.append(f);
    }
    if (stored.isEmpty())
        refuse(QStringLiteral("a table needs at least one field"));
    if (recordLength > kMaxRecordLength)
        refuse(QStringLiteral("the fields are too long for one record"));

    QVector<IndexFile::Index> tags;
    for (const IndexDef &def : indexes) {
        if (def.primary)
            refuse(QStringLiteral("dBase tables have no primary index"));
        if (def.name.isEmpty() || def.fields.isEmpty())
            refuse(QStringLiteral("an index needs a name and fields"));
        IndexFile::Index tag;
        tag.def = def;
        for (const QString &name : def.fields) {
            const int found = NewTable::fieldIndex(stored, name);
            if (found < 0)
                refuse(QStringLiteral("index %1 names a field the table lacks: %2")
                           .arg(def.name, name));
            FieldDef key = stored[found];
            // An Integer key is measured as Float, matching the width openIndexes computes from
            // the read-back column.
            if (key.type == FieldType::Integer)
                key.type = FieldType::Float; // as it reads back
            tag.keyWidth += KeyWidth(key);
        }
        table.indexName(def.name);
        tag.entryWidth = tag.keyWidth + kEntryTail;
        tags.append(tag);
    }

    // The header length is the fixed header, plus one descriptor per stored field, plus the
    // terminator.
    const int headerLength = kHeaderSize + int(descriptors.size()) + 1;
    QByteArray bytes(kHeaderSize, '\0');
    bytes[kVersionAt] = char(kVersion);
    stampDate(bytes);
    qToLittleEndian<quint16>(quint16(headerLength), bytes.data() + kHeaderLengthAt);
    qToLittleEndian<quint16>(quint16(recordLength), bytes.data() + kRecordLengthAt);
    bytes[kLanguageAt] = char(kLanguageAnsi);
    bytes.append(descriptors);
    bytes.append(kTerminator);
    // The end-of-file byte follows the header directly, so an empty table's file is headerLength +
    // 1 bytes.
    bytes.append(kEndOfFile);
    DiskFile::replace(target, bytes);

    const QString indexPath = IndexFile::pathBeside(target, QStringLiteral(".mdx"));
    // When there are no indexes, an index file with the same name beside the table is removed, so
    // it is not loaded on the next open.
    if (tags.isEmpty()) {
        QFile::remove(indexPath);
        return;
    }
    IndexFile index;
    index.save(indexPath, QFileInfo(target).fileName(), tags);
}
