// SPDX-License-Identifier: MIT
// Changing a dBase table: records encoded, appended, updated and marked deleted in place, the
// table emptied.
#include "core/dbasefile.h"

#include "core/clock.h"
#include "core/codepage.h"
#include "core/dates.h"
#include "core/dbaselayout.h"
#include "core/errors.h"

#include <QDate>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstring>

using namespace DbaseLayout;

// Writes today's date into the last-update bytes of the header buffer it is given and does not
// touch the file. The year is stored as an offset from kYearBase, clamped to 0..kMaxYearByte so
// that it fits in one byte: a year before the base writes 0, and one too far past it writes
// kMaxYearByte.
void DbaseFile::stampDate(QByteArray &header)
{
    const QDate today = Today();
    header[kUpdateYearAt] = char(std::clamp(today.year() - kYearBase, 0, kMaxYearByte));
    header[kUpdateMonthAt] = char(today.month());
    header[kUpdateDayAt] = char(today.day());
}

// Builds one record of m_recordLength bytes. It starts all blanks, its first byte is the live
// marker, and each value that is not empty is encoded at its column's offset. An empty logical
// field gets the unknown marker, and every other empty field stays blank. The value count is
// checked against the column count before anything is built.
QByteArray DbaseFile::encode(const RecordValues &values) const
{
    checkValueCount(values.size(), m_columns.size());
    QByteArray record(m_recordLength, ' '); // all blank: every field empty
    *record.data() = kLive;
    for (int i = 0; i < m_columns.size(); ++i) {
        const Column &c = m_columns[i];
        if (!isEmptyValue(values[i]))
            encodeValue(record.data() + c.offset, c, values[i]);
        else if (c.type == kLogical)
            record[c.offset] = kLogicalUnknown;
    }
    return record;
}

// The text of value `v` (not empty) of column `c` into `out`.
void DbaseFile::encodeValue(char *out, const Column &c, const QVariant &v) const
{
    // Reports the value as not fitting column `c`, naming the column's definition.
    const auto misfit = [&](const QString &what) { TableFile::misfit(what, c.def); };
    switch (c.type) {
    case kCharacter: {
        // The text is converted to code page 1252 before its length is checked, so the limit
        // counts encoded bytes. Shorter text is copied to the left, and the rest keeps the blanks
        // that encode filled in.
        const QByteArray text = ToCp1252(v.toString());
        if (text.size() > c.length)
            textTooLong(c.def, c.length);
        std::memcpy(out, text.constData(), size_t(text.size()));
        break;
    }
    case kDate: {
        bool ok = true;
        // A date can come as a QDate or as a day number. Only years 1 to 9999 pass, so the
        // yyyyMMdd text always has four year digits.
        const QDate date =
            v.typeId() == QMetaType::QDate ? v.toDate() : DateOfDayNumber(v.toInt(&ok));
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
        // Fixed-point text with the column's decimals, right-aligned. For example, 3.14159 with 2
        // decimals gives "3.14", and in a field of length 8 it is copied at offset 4, behind four
        // leading blanks.
        QByteArray text = QByteArray::number(value, 'f', c.decimals);
        // This holds when every character other than the sign and the point is '0'. Example:
        // "-0.00" has size 5 and three zeros, and 5-1-1 = 3, so the sign goes; with 0 decimals,
        // "-0" gives 2-1-0 = 1 zero, which matches.
        if (text.startsWith('-') && text.count('0') == text.size() - 1 - (c.decimals > 0))
            text.remove(0, 1); // no minus sign on a value that rounds to zero
        if (text.size() > c.length)
            misfit(QString::fromLatin1(text));
        std::memcpy(out + c.length - text.size(), text.constData(), size_t(text.size()));
        break;
    }
    case kLogical: {
        const std::optional<bool> value = logicalValue(v);
        if (!value)
            misfit(QStringLiteral("'%1'").arg(v.toString()));
        *out = *value ? kLogicalTrue : kLogicalFalse;
        break;
    }
    }
}

// Sets the count in m_header, stamps the date, and then writes only the header slice from
// kCountsFrom to kCountsTo, not the whole header.
void DbaseFile::writeCount(quint32 count)
{
    qToLittleEndian<quint32>(count, m_header.data() + kNumRecordsAt);
    stampDate(m_header);
    m_file.writeAt(kCountsFrom,
                   QByteArrayView(m_header).sliced(kCountsFrom, kCountsTo - kCountsFrom));
}

// The new record's number is the row count, deleted rows included. Encoding and the uniqueness
// check come before any write, so a value that does not fit or is not unique leaves the file as it
// was.
quint32 DbaseFile::append(RecordValues &values)
{
    checkOpen();
    const QByteArray record = encode(values);
    const int number = int(m_rows.size());
    checkUnique(values, number);
    // The record and the end-of-file byte first, the count last: until the count is written
    // the record is not part of the table.
    m_file.writeAt(m_headerLength + qint64(number) * m_recordLength,
                   record + QByteArray(1, kEndOfFile));
    writeCount(quint32(number + 1));
    // The caller's values are replaced with what the record holds after encoding, and the same
    // values are kept in m_rows.
    values = decode(record.constData(), number);
    m_rows.append(Row{values, false});
    // Index entries are added only after m_rows holds the row, because entry reads it. The
    // returned slot is m_slotBase plus number plus 1, e.g. slot 1 for the first record with a base
    // of 0.
    for (int t = 0; t < m_tags.size(); ++t)
        m_index.insertSorted(t, entry(t, number));
    return m_slotBase + quint32(number) + 1;
}

void DbaseFile::update(quint32 slot, const RecordValues &values)
{
    const int number = recordNumber(slot);
    const QByteArray record = encode(values);
    checkUnique(values, number);
    m_file.writeAt(m_headerLength + qint64(number) * m_recordLength, record);
    // The old index entries must be taken before m_rows changes, since entry reads the row.
    // replaceSorted needs them to find what to replace.
    QVector<QByteArray> before;
    for (int t = 0; t < m_tags.size(); ++t)
        before.append(entry(t, number));
    m_rows[number].values = decode(record.constData(), number);
    for (int t = 0; t < m_tags.size(); ++t)
        m_index.replaceSorted(t, before[t], entry(t, number));
}

// Only the record's first byte is overwritten with the deleted marker. The record keeps its place
// and number, so the slots of the other records stay valid. Its index entries are removed by its
// values, which are still in m_rows.
void DbaseFile::remove(quint32 slot)
{
    const int number = recordNumber(slot);
    m_file.writeAt(m_headerLength + qint64(number) * m_recordLength, QByteArrayView(&kDeleted, 1));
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
        m_index.setAll(QVector<QByteArray>(m_tags.size()));
        return;
    }
    // Header with no records and the end-of-file byte in one write, then the file is cut.
    QByteArray header = m_header;
    qToLittleEndian<quint32>(0, header.data() + kNumRecordsAt);
    stampDate(header);
    m_file.writeAt(0, header + QByteArray(1, kEndOfFile));
    m_file.truncate(m_headerLength + 1);
    m_header = header;
    // The base moves past every dropped row so that an old slot never names a later record.
    // Example: with 5 rows and a base of 0, the base becomes 5, and the next append returns slot
    // 6.
    m_slotBase += quint32(m_rows.size());
    m_rows.clear();
    m_index.setAll(QVector<QByteArray>(m_tags.size()));
}
