// SPDX-License-Identifier: MIT
// Reading a dBase table: opening it, its header and field descriptors, its records' values.
#include "core/dbasefile.h"

#include "core/codepage.h"
#include "core/dates.h"
#include "core/dbaselayout.h"
#include "core/errors.h"

#include <QDate>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <cstring>

using namespace DbaseLayout;

namespace
{

// Version bytes of dBase III/IV and FoxPro tables whose records we can read.
bool knownVersion(quint8 version)
{
    // Any byte not listed here makes parseHeader refuse the file as not a dBase table.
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
    // Two uppercase hex digits, zero-padded, so a byte of 10 shows as "0x0A" and one of 255 as
    // "0xFF".
    return QStringLiteral("0x") +
           QString::number(b, 16).rightJustified(2, QLatin1Char('0')).toUpper();
}

} // namespace

void DbaseFile::load()
{
    // The whole file is parsed from memory. parse fills the header, columns and rows that
    // openIndexes then needs to check and rebuild the tags, so openIndexes must run last.
    const QByteArray bytes = m_file.readAll();
    parse(bytes);
    // A file longer than its records (left by an append that did not finish) or without the
    // end-of-file byte is cut back to what the header counts.
    const qint64 end = m_headerLength + qint64(m_recordLength) * m_rows.size();
    // The || stops before bytes.at(end) when the size is wrong; parse has already ensured end is
    // at most the file size. With a 97-byte header, 11-byte records and 3 rows, end is 130, so the
    // file must be 131 bytes with the end-of-file byte at 130.
    if (bytes.size() != end + 1 || bytes.at(end) != kEndOfFile) {
        // The end-of-file byte goes in first, then the cut, so the file ends up exactly end + 1
        // bytes long.
        m_file.writeAt(end, QByteArrayView(&kEndOfFile, 1));
        m_file.truncate(end + 1);
    }
    openIndexes();
}

void DbaseFile::forget()
{
    // Clears everything load filled in, and slots count from 1 again.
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
    // parseFields reads m_headerLength and m_recordLength, so parseHeader must come first.
    const quint32 count = parseHeader(bytes);
    parseFields(bytes);
    // In 64 bits because a count near 2^32 times a record length near 65535 would overflow 32
    // bits.
    if (qint64(m_headerLength) + qint64(count) * m_recordLength > bytes.size())
        corrupt(QStringLiteral("the record count does not fit the file"));

    const char *p = bytes.constData();
    m_header = bytes.left(m_headerLength);
    m_rows.resize(count);
    for (quint32 i = 0; i < count; ++i) {
        const char *record = p + m_headerLength + qint64(i) * m_recordLength;
        // Only '*' marks a record deleted; any other flag byte is read as live.
        m_rows[i].deleted = *record == kDeleted;
        // Deleted records are decoded too, so decode's checks apply to them as well.
        m_rows[i].values = decode(record, int(i));
    }
}

// The table header: the version and the lengths. Returns the record count.
quint32 DbaseFile::parseHeader(const QByteArray &bytes)
{
    const qint64 size = bytes.size();
    const char *p = bytes.constData();
    checkSize(size, kHeaderSize);
    const auto version = quint8(p[kVersionAt]);
    if (!knownVersion(version))
        corrupt(QStringLiteral("unknown version byte %1, not a dBase table").arg(hexByte(version)));
    const quint32 count = qFromLittleEndian<quint32>(p + kNumRecordsAt);
    m_headerLength = qFromLittleEndian<quint16>(p + kHeaderLengthAt);
    m_recordLength = qFromLittleEndian<quint16>(p + kRecordLengthAt);
    // The header must at least hold the 32-byte table header, one descriptor and the terminator
    // (65 bytes), and must fit in the file.
    if (m_headerLength < kHeaderSize + kDescriptorSize + 1 || m_headerLength > size)
        corrupt(QStringLiteral("the header length does not fit the file"));
    return count;
}

// The field descriptors up to the terminator, and the record layout they make.
void DbaseFile::parseFields(const QByteArray &bytes)
{
    const char *p = bytes.constData();
    int offset = kHeaderSize;
    // Field offsets start at 1, after the deletion flag that opens every record.
    int fieldOffset = kFlagSize;
    QSet<QString> names;
    while (offset < m_headerLength && p[offset] != kTerminator) {
        // A descriptor that would run past the header length is refused rather than read from
        // record bytes.
        if (offset + kDescriptorSize > m_headerLength)
            corrupt(QStringLiteral("the header length does not fit the field list"));
        const char *d = p + offset;
        Column c;
        const void *nul = std::memchr(d + kNameAt, 0, kNameArea);
        // The name ends at the first NUL within its 11 bytes, or takes all 11 if there is none.
        const int nameLength = nul ? int(static_cast<const char *>(nul) - d) : kNameArea;
        c.def.name = FromCp1252(d + kNameAt, nameLength).trimmed();
        // Upper-cased so a lowercase letter is accepted; the raw byte still goes to describe for
        // the error message.
        c.type = char(QChar::toUpper(char32_t(quint8(d[kTypeAt]))));
        c.length = quint8(d[kLengthAt]);
        c.decimals = quint8(d[kDecimalsAt]);
        checkFieldName(c.def.name, int(m_columns.size()) + 1, names);
        // describe can enlarge a text field's length, so the offsets below must be taken after it.
        describe(c, quint8(d[kTypeAt]));
        // Checked after describe, so a text field with length byte 0 and decimals 1 is 256 long
        // and passes.
        if (c.length == 0)
            corrupt(QStringLiteral("field %1 has length 0").arg(c.def.name));
        c.offset = fieldOffset;
        fieldOffset += c.length;
        m_columns.append(c);
        offset += kDescriptorSize;
    }
    // Reaching the header length means the loop ended without finding the terminator.
    if (offset >= m_headerLength)
        corrupt(QStringLiteral("the field list has no end mark"));
    if (m_columns.isEmpty())
        corrupt(QStringLiteral("the table has no fields"));
    // The flag plus all field lengths must equal the record length; fields C10 and D8 need 1 + 10
    // + 8 = 19.
    if (fieldOffset != m_recordLength)
        corrupt(QStringLiteral("record length does not match the fields"));
}

// The field a descriptor's type letter, length and decimals make, or the reason it is refused;
// `typeByte` is the type as the file gives it.
void DbaseFile::describe(Column &c, quint8 typeByte) const
{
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
            corrupt(QStringLiteral("date field %1 has length %2").arg(c.def.name).arg(c.length));
        c.def.type = FieldType::Date;
        c.decimals = 0;
        break;
    case kNumeric:
    case kFloat:
        // Widths up to 32 are read, and the decimals must be less than the width when there are
        // any: N5.2 passes, N5.5 does not.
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
            corrupt(QStringLiteral("logical field %1 has length %2").arg(c.def.name).arg(c.length));
        c.def.type = FieldType::String;
        c.def.size = kLogicalLength;
        c.decimals = 0;
        break;
    case kMemo:
    case kBinary:
    case kGeneral:
    case kPicture:
        // A field type that is known but not read stops the open with its own message rather than
        // a corruption report.
        throw EngineError(
            QStringLiteral("Cannot open table %1: field %2 is a memo or binary field (type %3), "
                           "which this program does not read")
                .arg(m_path, c.def.name, QChar(c.type)));
    default:
        corrupt(
            QStringLiteral("unknown field type %1 in field %2").arg(hexByte(typeByte), c.def.name));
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
            // Trailing spaces and NULs are dropped; an all-blank field leaves the value empty.
            while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0'))
                --n;
            if (n > 0)
                values[i] = FromCp1252(p, n);
            break;
        }
        case kDate: {
            const QByteArray text = QByteArray(p, kDateLength).trimmed();
            // Blanks or all zeros, such as "00000000", are the empty date.
            if (text.isEmpty() || allBytes(text.constData(), int(text.size()), '0'))
                break;
            QDate date;
            // Anything but exactly eight digits, or digits that make no real day such as month 13,
            // leaves the date invalid and is reported.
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

QVector<FieldDef> DbaseFile::fields() const
{
    QVector<FieldDef> result;
    for (const Column &c : m_columns)
        result.append(c.def);
    return result;
}

qsizetype DbaseFile::recordCount() const
{
    // Deleted records are not counted here, though the header's count includes them.
    return std::count_if(m_rows.cbegin(), m_rows.cend(), [](const Row &r) { return !r.deleted; });
}

void DbaseFile::readRecords(const RecordReader &take) const
{
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows[i].deleted)
            continue;
        // A copy is handed out, so the stored values stay as loaded whatever take does with it.
        RecordValues values = m_rows[i].values;
        // The slot is the record number plus one, counted from m_slotBase: with base 0, record 0
        // is slot 1.
        take(m_slotBase + quint32(i) + 1, values);
    }
}

int DbaseFile::recordNumber(quint32 slot) const
{
    checkOpen();
    // In 64 bits so that a slot at or below m_slotBase gives a negative number instead of
    // wrapping. With base 5, slot 6 is record 0.
    const qint64 n = qint64(slot) - m_slotBase - 1;
    // Slots at or below the base, past the last record, or on a deleted record are all not found.
    if (slot <= m_slotBase || n >= m_rows.size() || m_rows[n].deleted)
        recordNotFound();
    return int(n);
}
