// SPDX-License-Identifier: MIT
#include "core/paradoxfile.h"

#include "core/codepage.h"
#include "core/dates.h"
#include "core/errors.h"
#include "core/indexkey.h"
#include "core/paradoxlayout.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMultiHash>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace
{

using namespace ParadoxLayout;

// These are types the program knows but does not read, so parse can name them in its message. Any
// code not listed gives nullptr and is reported as unknown.
const char *typeName(quint8 type)
{
    switch (type) {
    case kMemo:
        return "memo";
    case kBinary:
        return "binary";
    case kFormattedMemo:
        return "formatted memo";
    case kOle:
        return "OLE";
    case kGraphic:
        return "graphic";
    case kTime:
        return "time";
    case kTimestamp:
        return "timestamp";
    case kBcd:
        return "BCD";
    case kBytes:
        return "bytes";
    default:
        return nullptr;
    }
}

// One column of a new header: name, one-byte type code, size in bytes.
struct NewField {
    QByteArray name;
    quint8 type;
    int size;
};

// Block size in kBlockUnit units; a 100-byte record gets 3. Records too wide for 16 units take
// kMaxBlockCode.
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
    // Each name adds its length plus a closing zero. The header is then rounded up to whole
    // kHeaderGranule units, and every byte not set stays zero.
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
    const int headerSize = (realSize + kHeaderGranule - 1) / kHeaderGranule * kHeaderGranule;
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
    qToLittleEndian<quint32>(quint32(QDateTime::currentSecsSinceEpoch()), p + kUpdateTimeAt);
    qToLittleEndian<quint16>(quint16(n + 1), p + kHiFieldIdAt);
    qToLittleEndian<quint16>(quint16(numbersAt - kHiFieldInfoBase), p + kHiFieldInfoAt);
    qToLittleEndian<quint16>(kCodePage1252, p + kCodePageAt);
    std::memcpy(p + kUnknown6CAt, kUnknown6C, sizeof kUnknown6C);
    qToLittleEndian<quint16>(quint16(realSize - kBytesUsedBase), p + kBytesUsedAt);
    int at = kExtendedHeaderEnd;
    for (const NewField &f : fields) {
        p[at++] = char(f.type);
        p[at++] = char(f.size);
    }
    at += kPointerSize + kPointerSize * n; // run-time pointers, zero on disk
    // Cut one byte short so a zero byte ends it.
    const QByteArray table = ToCp1252(tableName).left(kTableNameArea7 - 1);
    std::memcpy(p + at, table.constData(), size_t(table.size()));
    at += kTableNameArea7;
    for (const NewField &f : fields) {
        std::memcpy(p + at, f.name.constData(), size_t(f.name.size()));
        at += int(f.name.size()) + 1;
    }
    for (int i = 1; i <= n; ++i, at += kFieldNumberSize)
        qToLittleEndian<quint16>(quint16(i), p + at);
    std::memcpy(p + at, kSortOrderName, kSortOrderNameSize);
    return h;
}

QString suffixed(const char *kind, int number)
{
    // Kind "xg" and number 3 give ".xg3", the suffix that openSecondaries and create both put
    // beside the table.
    return QStringLiteral(".%1%2").arg(QLatin1String(kind)).arg(number);
}

bool sameDefinition(const IndexDef &a, const IndexDef &b)
{
    // Names and field names compare without letter case, the flags exactly. The same fields in
    // another order make a different definition.
    if (a.name.compare(b.name, Qt::CaseInsensitive) != 0 || a.fields.size() != b.fields.size() ||
        a.primary != b.primary || a.unique != b.unique || a.caseInsensitive != b.caseInsensitive)
        return false;
    for (int i = 0; i < a.fields.size(); ++i)
        if (a.fields[i].compare(b.fields[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

} // namespace

ParadoxFile::~ParadoxFile() = default;

// Opening ---------------------------------------------------------------------------------------

void ParadoxFile::load()
{
    // The rows keep pointers into m_bytesRead, so it holds the whole file for as long as they
    // live. Order matters: parse builds the rows and the chain, repairHeader needs the counts it
    // found, and openIndexes builds entries from the rows' keys.
    m_bytesRead = m_file.readAll();
    parse(m_bytesRead);
    repairHeader(m_bytesRead.size());
    openIndexes();
}

void ParadoxFile::forget()
{
    // Back to the state with no open table. Slots restart at 1, and slot 0 is never given out,
    // which keepsPlace relies on to mean no neighbour. m_rows is reset before m_keysRead and
    // m_bytesRead are cleared, since rows point into both.
    m_primary.close();
    m_secondaries.clear();
    m_header.clear();
    m_columns.clear();
    m_rows.reset(1);
    m_bytesRead.clear();
    m_keysRead.clear();
    m_chain.clear();
    m_headerSize = m_recordSize = m_blockSize = m_perBlock = m_keyFields = m_keyWidth = 0;
    m_fileBlocks = 0;
    m_autoIncColumn = -1;
    m_autoInc = 0;
    m_nextSlot = 1;
    m_regular = true;
}

void ParadoxFile::parse(const QByteArray &bytes)
{
    // Every length, offset and link read from the file is checked against the file before it is
    // used. An encrypted table and a field type this program does not read get messages of their
    // own; anything else wrong goes to corrupt.
    const qint64 size = bytes.size();
    const char *p = bytes.constData();
    if (size == 0)
        corrupt(QStringLiteral("the file is empty"));
    if (size < kFixedHeaderEnd)
        corrupt(QStringLiteral("the header is cut short"));
    const auto fileType = quint8(p[kFileTypeAt]);
    const auto version = quint8(p[kVersionAt]);
    // Index files share the header layout, so their file type byte is refused by name before the
    // general test.
    if (fileType == kPrimaryIndexFile ||
        (fileType >= kFirstIndexType && fileType <= kLastIndexType))
        corrupt(QStringLiteral("this is an index file, not a table"));
    if (fileType != kKeyed && fileType != kUnkeyed)
        corrupt(QStringLiteral("unknown file type %1, not a Paradox table").arg(fileType));
    if (version < kOldestVersion || version > kVersion7)
        corrupt(QStringLiteral("unknown version byte 0x%1, not a Paradox table")
                    .arg(QString::number(version, 16).rightJustified(2, QLatin1Char('0'))));
    // Older versions have no extended header: field info starts at kFixedHeaderEnd and the
    // encryption word is read at another place.
    const bool extended = version >= kExtendedVersion;
    m_recordSize = qFromLittleEndian<quint16>(p + kRecordSizeAt);
    m_headerSize = qFromLittleEndian<quint16>(p + kHeaderSizeAt);
    const int blockCode = quint8(p[kMaxTableSizeAt]);
    const int numFields = qFromLittleEndian<quint16>(p + kNumFieldsAt);
    // An unkeyed table has no key fields, whatever the key-field count in the header says.
    m_keyFields = fileType == kKeyed ? qFromLittleEndian<quint16>(p + kKeyFieldsAt) : 0;
    const int fieldInfo = extended ? kExtendedHeaderEnd : kFixedHeaderEnd;
    if (m_headerSize < fieldInfo || m_headerSize > size)
        corrupt(QStringLiteral("the header length does not fit the file"));
    if (blockCode < 1 || blockCode > kMaxBlockCode)
        corrupt(QStringLiteral("unknown block size %1").arg(blockCode));
    m_blockSize = blockCode * kBlockUnit;
    if (numFields < 1 || numFields > kMaxFields)
        corrupt(QStringLiteral("the header gives %1 fields").arg(numFields));
    if (m_keyFields > numFields)
        corrupt(QStringLiteral("the key has more fields than the table"));
    if ((extended && qFromLittleEndian<quint32>(p + kEncryption2At) != 0) ||
        (!extended && qFromLittleEndian<quint32>(p + kEncryption1At) != 0))
        throw EngineError(
            QStringLiteral("Cannot open table %1: the table is encrypted").arg(m_path));

    // Field types and sizes, then past the run-time pointers and the table name, the names.
    const int nameArea = version >= kVersion7 ? kTableNameArea7 : kTableNameAreaOld;
    // The names follow the field types and sizes, one run-time pointer per field plus one more,
    // and the table name area, which is smaller before version 7.
    int namesAt = fieldInfo + (kFieldInfoSize + kPointerSize) * numFields + kPointerSize + nameArea;
    if (namesAt > m_headerSize)
        corrupt(QStringLiteral("the header length does not fit the field list"));
    int offset = 0;
    QSet<QString> names;
    for (int i = 0; i < numFields; ++i) {
        Column c;
        c.type = quint8(p[fieldInfo + kFieldInfoSize * i]);
        c.size = quint8(p[fieldInfo + kFieldInfoSize * i + 1]);
        // Each name must end with a zero inside the header; the search starts where the previous
        // name ended.
        const void *nul = std::memchr(p + namesAt, 0, size_t(m_headerSize - namesAt));
        if (!nul)
            corrupt(QStringLiteral("the field names run past the header"));
        const int length = int(static_cast<const char *>(nul) - (p + namesAt));
        c.def.name = FromCp1252(p + namesAt, length);
        namesAt += length + 1;
        checkFieldName(c.def.name, i + 1, names);
        int expected = 0;
        switch (c.type) {
        case kAlpha:
            c.def.type = FieldType::String;
            c.def.size = c.size;
            // A text field of size 0 expects -1, so the size test below refuses it.
            expected = c.size > 0 ? c.size : -1;
            break;
        case kDate:
            c.def.type = FieldType::Date;
            expected = kLongSize;
            break;
        case kShort:
            c.def.type = FieldType::Integer;
            expected = kShortSize;
            break;
        case kLong:
            c.def.type = FieldType::Integer;
            expected = kLongSize;
            break;
        case kAutoInc:
            c.def.type = FieldType::AutoInc;
            c.def.readOnly = true;
            expected = kLongSize;
            // Only the first AutoInc column holds the counter.
            if (m_autoIncColumn < 0)
                m_autoIncColumn = i;
            break;
        case kMoney:
        case kNumber:
            c.def.type = FieldType::Float;
            expected = kDoubleSize;
            break;
        // A logical byte is shown as a one-character text, T or F.
        case kLogical:
            c.def.type = FieldType::String;
            c.def.size = kLogicalSize;
            expected = kLogicalSize;
            break;
        default:
            if (const char *kind = typeName(c.type))
                throw EngineError(
                    QStringLiteral("Cannot open table %1: field %2 is a %3 field, which this "
                                   "program does not read")
                        .arg(m_path, c.def.name, QLatin1String(kind)));
            corrupt(QStringLiteral("unknown field type 0x%1 in field %2")
                        .arg(QString::number(c.type, 16).rightJustified(2, QLatin1Char('0')),
                             c.def.name));
        }
        // Every column must have exactly its type's size.
        if (c.size != expected)
            corrupt(QStringLiteral("field %1 has size %2").arg(c.def.name).arg(c.size));
        if (c.def.type == FieldType::Float || c.def.type == FieldType::Integer)
            c.def.alignment = Qt::AlignRight;
        c.offset = offset;
        offset += c.size;
        m_columns.append(c);
    }
    // The sizes in the header must add up to the record size; each offset is the running sum.
    if (offset != m_recordSize || m_recordSize < 1)
        corrupt(QStringLiteral("record length does not match the fields"));
    if (m_recordSize > m_blockSize - kBlockHeader)
        corrupt(QStringLiteral("record length does not fit a block"));
    // Whole records per block: if a block has 2042 bytes after its header and records are 40
    // bytes, 51 fit.
    m_perBlock = (m_blockSize - kBlockHeader) / m_recordSize;
    m_header = bytes.left(m_headerSize);
    m_keyWidth = 0;
    for (int i = 0; i < m_keyFields; ++i)
        m_keyWidth += KeyWidth(m_columns[i].def);

    // The chain of data blocks, each checked against the file before it is read.
    const qint64 physical = (size - m_headerSize) / m_blockSize;
    const int headerBlocks = qFromLittleEndian<quint16>(p + kFileBlocksAt);
    if (headerBlocks > physical)
        corrupt(QStringLiteral("the block count does not fit the file"));
    // Block numbers start at 1, hence one more place than the block count.
    QVector<bool> seen(physical + 1, false);
    // As many records as the header counts, as far as the file can hold them.
    const quint32 counted = qFromLittleEndian<quint32>(p + kNumRecordsAt);
    // The header's count is capped at what the blocks can hold before room is reserved for it.
    const qint64 expected = std::min<qint64>(counted, physical * m_perBlock);
    m_rows.reset(m_nextSlot);
    m_rows.reserve(expected);
    // Room for the key of every record the blocks can hold, made once: the rows' keys refer
    // into it.
    m_keysRead = QByteArray(qsizetype(physical) * m_perBlock * m_keyWidth, '\0');
    quint32 total = 0;
    quint16 highest = 0;
    QByteArray previousKey;

    // The walk starts at the header's first block and follows each block's next link; a link of 0
    // ends the chain.
    for (quint16 number = qFromLittleEndian<quint16>(p + kFirstBlockAt); number != 0;) {
        if (number > physical)
            corrupt(QStringLiteral("a block link points past the end of the file"));
        if (seen[number])
            corrupt(QStringLiteral("the block chain runs in a circle"));
        seen[number] = true;
        highest = std::max(highest, number);
        const char *block = p + blockOffset(number);
        // The used word is (records − 1) × record size, so -recordSize means an empty block. With
        // 40-byte records, 80 gives 3 records and -40 gives none. A value that is not a multiple,
        // or gives more than m_perBlock records, is refused.
        const int used = qFromLittleEndian<qint16>(block + kBlockUsedAt);
        if (used < -m_recordSize || used % m_recordSize != 0 ||
            used / m_recordSize + 1 > m_perBlock)
            corrupt(
                QStringLiteral("block %1 gives a record count that does not fit it").arg(number));
        const int count = used / m_recordSize + 1;
        Block b;
        b.number = number;
        if (count == 0)
            m_regular = false; // another program left an empty block linked
        for (int i = 0; i < count; ++i) {
            const char *record = block + kBlockHeader + i * m_recordSize;
            // Dates are checked as each record is read, so decodeColumn can take them as valid
            // later.
            check(record, int(total) + 1);
            Row row;
            // raw and key point into the file bytes and into m_keysRead; neither is copied.
            row.raw = QByteArray::fromRawData(record, m_recordSize);
            char *key = m_keysRead.data() + qsizetype(total) * m_keyWidth;
            writeKeyOf(key, record);
            row.key = QByteArray::fromRawData(key, m_keyWidth);
            row.block = int(m_chain.size());
            // QByteArray compares byte by byte, the order the keys are built for. A single pair
            // out of order marks the table irregular. Lookups then scan every row, and the next
            // change writes the table anew.
            if (m_keyFields > 0 && row.key < previousKey)
                m_regular = false; // not sorted by key, as pxlib writes
            previousKey = row.key;
            // Slots are numbered on from m_nextSlot in file order.
            const quint32 slot = m_nextSlot++;
            b.held.append(slot);
            m_autoInc = std::max(m_autoInc, numberOf(row));
            m_rows.insert(slot, std::move(row));
            ++total;
        }
        m_chain.append(b);
        number = qFromLittleEndian<quint16>(block + kBlockNextAt);
    }
    // A process that died between the data and the header leaves the count one off.
    if (qint64(counted) - qint64(total) > 1 || qint64(total) - qint64(counted) > 1)
        corrupt(QStringLiteral("the record count does not match the data blocks"));
    // The header's block count may be below the highest block linked, or name blocks not linked.
    // The larger of the two is kept, so new blocks go after both.
    m_fileBlocks = std::max<quint16>(quint16(headerBlocks), highest);
    // The counter is the larger of the highest number in use and the header's own counter.
    m_autoInc = std::max<qint64>(m_autoInc, qFromLittleEndian<qint32>(p + kAutoIncAt));
}

void ParadoxFile::putCounts(QByteArray &header, quint32 records, quint16 blocks, quint16 first,
                            quint16 last) const
{
    // One block number fills all three block counts. The counter is clamped to 0..INT_MAX to fit
    // its 32-bit place.
    char *p = header.data();
    qToLittleEndian<quint32>(records, p + kNumRecordsAt);
    qToLittleEndian<quint16>(blocks, p + kNextBlockAt);
    qToLittleEndian<quint16>(blocks, p + kFileBlocksAt);
    qToLittleEndian<quint16>(blocks, p + kMaxBlocksAt);
    qToLittleEndian<quint16>(first, p + kFirstBlockAt);
    qToLittleEndian<quint16>(last, p + kLastBlockAt);
    qToLittleEndian<quint32>(quint32(std::clamp<qint64>(m_autoInc, 0, INT_MAX)), p + kAutoIncAt);
}

void ParadoxFile::writeHeader()
{
    putCounts(m_header, quint32(m_rows.size()), m_fileBlocks,
              m_chain.isEmpty() ? 0 : m_chain.front().number,
              m_chain.isEmpty() ? 0 : m_chain.back().number);
    // Only the bytes from kCountsFrom to kCountsTo go to disk.
    m_file.writeAt(kCountsFrom,
                   QByteArrayView(m_header).sliced(kCountsFrom, kCountsTo - kCountsFrom));
}

void ParadoxFile::repairHeader(qint64 fileSize)
{
    // The counts are recomputed from what parse found, but only the record count and the block
    // fields are compared. When they agree, the header keeps its old bytes, counter included. The
    // counter then reaches disk with the next header write.
    const QByteArray before = m_header;
    putCounts(m_header, quint32(m_rows.size()), m_fileBlocks,
              m_chain.isEmpty() ? 0 : m_chain.front().number,
              m_chain.isEmpty() ? 0 : m_chain.back().number);
    const char *a = before.constData();
    const char *b = m_header.constData();
    // Only the counts that say what the file holds; the counter is written with the next append.
    const bool differs =
        std::memcmp(a + kNumRecordsAt, b + kNumRecordsAt, kNextBlockAt - kNumRecordsAt) != 0 ||
        std::memcmp(a + kFileBlocksAt, b + kFileBlocksAt, kLastBlockAt + 2 - kFileBlocksAt) != 0;
    if (differs)
        m_file.writeAt(kCountsFrom,
                       QByteArrayView(m_header).sliced(kCountsFrom, kCountsTo - kCountsFrom));
    else
        m_header = before;
    // Blocks past the counted ones are left from an append that did not finish.
    const qint64 end = blockOffset(m_fileBlocks) + (m_fileBlocks ? m_blockSize : 0);
    if (fileSize > end && m_fileBlocks > 0)
        m_file.truncate(end);
    else if (fileSize > m_headerSize && m_fileBlocks == 0)
        m_file.truncate(m_headerSize);
}

qint64 ParadoxFile::blockOffset(quint16 number) const
{
    // Blocks are numbered from 1 and follow the header directly. With a 2048-byte header and
    // 4096-byte blocks, block 3 starts at 2048 + 2 × 4096 = 10240.
    return m_headerSize + qint64(number - 1) * m_blockSize;
}

void ParadoxFile::check(const char *record, int recordNumber) const
{
    // Dates are the only bytes that can be out of range.
    for (const Column &c : std::as_const(m_columns)) {
        const char *p = record + c.offset;
        // An all-zero date is empty and is not checked.
        if (c.type != kDate || allBytes(p, c.size, 0))
            continue;
        const qint64 day = GetOrderedInteger(p, kLongSize);
        if (day < 1 || day > kLastDay)
            corrupt(QStringLiteral("bad date in field %1 of record %2")
                        .arg(c.def.name)
                        .arg(recordNumber));
    }
}

RecordValues ParadoxFile::decode(const char *record) const
{
    RecordValues values(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i)
        values[i] = decodeColumn(record, i);
    return values;
}

void ParadoxFile::decodeInto(RecordValues &values, const char *record, const char *previous,
                             RecordValues &texts) const
{
    // texts carries the last decoded text of each column from one call to the next. The caller
    // passes the same array for every record, and `previous` as the record before, or null for the
    // first.
    values.resize(m_columns.size());
    texts.resize(m_columns.size());
    for (int i = 0; i < m_columns.size(); ++i) {
        const Column &c = m_columns[i];
        if (c.type != kAlpha) {
            values[i] = decodeColumn(record, i);
            continue;
        }
        // A text like the one before shares its copy.
        if (!previous || std::memcmp(record + c.offset, previous + c.offset, size_t(c.size)) != 0)
            texts[i] = decodeColumn(record, i);
        values[i] = texts[i];
    }
}

QVariant ParadoxFile::decodeColumn(const char *record, int column) const
{
    const Column &c = m_columns[column];
    const char *p = record + c.offset;
    // All zero bytes are the empty value of every type, returned as an invalid QVariant.
    if (allBytes(p, c.size, 0))
        return {}; // empty
    switch (c.type) {
    case kAlpha: {
        const void *nul = std::memchr(p, 0, size_t(c.size));
        // A text ends at its first zero byte, or at the field size.
        return FromCp1252(p, nul ? static_cast<const char *>(nul) - p : c.size);
    }
    case kDate:
        // Checked when the record was read or made.
        return int(GetOrderedInteger(p, kLongSize) - kDateOffset);
    case kShort:
        return int(GetOrderedInteger(p, kShortSize));
    case kLong:
    case kAutoInc:
        return int(GetOrderedInteger(p, kLongSize));
    case kMoney:
    case kNumber:
        return GetOrderedDouble(p);
    case kLogical:
        // Any of the value bits set reads as true.
        return (quint8(*p) & kLogicalValueBits) ? QStringLiteral("T") : QStringLiteral("F");
    }
    return {};
}

void ParadoxFile::writeColumnKey(char *out, const char *record, int column,
                                 bool caseInsensitive) const
{
    const Column &c = m_columns[column];
    const char *p = record + c.offset;
    // An empty column gives zero bytes across its key width, which sort before every value.
    if (allBytes(p, c.size, 0)) {
        std::memset(out, 0, size_t(KeyWidth(c.def)));
        return;
    }
    // Plain ASCII text is copied straight; everything else is decoded first.
    if (c.type == kAlpha) {
        const void *nul = std::memchr(p, 0, size_t(c.size));
        const int length = nul ? int(static_cast<const char *>(nul) - p) : c.size;
        // For text that is not plain ASCII, WriteAsciiKey writes nothing and returns false, and
        // the general path below is taken.
        if (WriteAsciiKey(out, p, length, c.size, caseInsensitive))
            return;
    }
    WriteKey(out, c.def, decodeColumn(record, column), caseInsensitive);
}

qint64 ParadoxFile::numberOf(const Row &row) const
{
    // 0 when the table has no AutoInc column, or the record's number is empty.
    if (m_autoIncColumn < 0)
        return 0;
    const char *p = row.raw.constData() + m_columns[m_autoIncColumn].offset;
    return allBytes(p, kLongSize, 0) ? 0 : GetOrderedInteger(p, kLongSize);
}

QByteArray ParadoxFile::encode(const RecordValues &values) const
{
    checkValueCount(values.size(), m_columns.size());
    // Columns with empty values keep their zero bytes, the empty value on disk.
    QByteArray record(m_recordSize, '\0');
    for (int i = 0; i < m_columns.size(); ++i) {
        const Column &c = m_columns[i];
        const QVariant &v = values[i];
        char *out = record.data() + c.offset;
        const auto misfit = [&]() { TableFile::misfit(u'\'' + v.toString() + u'\'', c.def); };
        if (isEmptyValue(v))
            continue;
        bool ok = true;
        switch (c.type) {
        case kAlpha: {
            const QByteArray text = ToCp1252(v.toString());
            // textTooLong and misfit report values the column cannot take.
            if (text.size() > c.size)
                textTooLong(c.def, c.size);
            // A NUL would end the text early on reading.
            if (text.contains('\0'))
                misfit();
            std::memcpy(out, text.constData(), size_t(text.size()));
            break;
        }
        case kDate: {
            // A QDate becomes a day number and anything else is read as an int. With kDateOffset
            // added, the day must land in 1..kLastDay, the same range check() accepts on reading.
            const qint64 day =
                v.typeId() == QMetaType::QDate ? DayNumber(v.toDate()) : qint64(v.toInt(&ok));
            if (!ok || day + kDateOffset < 1 || day + kDateOffset > kLastDay)
                misfit();
            PutOrderedInteger(out, day + kDateOffset, kLongSize);
            break;
        }
        case kShort: {
            const int n = v.toInt(&ok);
            if (!ok || n < -kShortLimit || n > kShortLimit)
                misfit();
            PutOrderedInteger(out, n, kShortSize);
            break;
        }
        case kLong:
        case kAutoInc: {
            const qint64 n = v.toLongLong(&ok);
            // INT_MIN is left out, so the range is -INT_MAX..INT_MAX.
            if (!ok || n < -INT_MAX || n > INT_MAX)
                misfit();
            PutOrderedInteger(out, n, kLongSize);
            break;
        }
        case kMoney:
        case kNumber: {
            const double d = v.toDouble(&ok);
            if (!ok || !std::isfinite(d))
                misfit();
            PutOrderedDouble(out, d);
            break;
        }
        case kLogical: {
            // Trimmed and upper-cased, so " y " counts as true.
            const QString text = v.toString().trimmed().toUpper();
            if (text == QLatin1String("T") || text == QLatin1String("Y"))
                *out = kLogicalTrue;
            else if (text == QLatin1String("F") || text == QLatin1String("N"))
                *out = kLogicalFalse;
            else
                misfit();
            break;
        }
        }
    }
    return record;
}

void ParadoxFile::writeKeyOf(char *out, const char *record) const
{
    // The primary key is the keys of the leading m_keyFields columns in order, always
    // case-sensitive, m_keyWidth bytes in all.
    for (int i = 0; i < m_keyFields; ++i) {
        writeColumnKey(out, record, i, false);
        out += KeyWidth(m_columns[i].def);
    }
}

// Indexes ---------------------------------------------------------------------------------------

QByteArray ParadoxFile::blockEntry(int block) const
{
    const Block &b = m_chain[block];
    // An entry is the block's first key, then the block number and record count, both big-endian.
    // The block must hold at least one record.
    QByteArray e = m_rows.at(b.held.front()).key;
    char tail[kEntryTail];
    qToBigEndian<quint16>(b.number, tail + kEntryBlockAt);
    qToBigEndian<quint16>(quint16(b.held.size()), tail + kEntryCountAt);
    e.append(tail, kEntryTail);
    return e;
}

QVector<QByteArray> ParadoxFile::blockEntries() const
{
    // All entries go into one array: the entries of the primary file's single index.
    QByteArray all;
    for (int i = 0; i < m_chain.size(); ++i)
        all.append(blockEntry(i));
    return {all};
}

QByteArray ParadoxFile::secondaryEntry(const Secondary &s, const Row &row) const
{
    // The secondary key columns come first, then the record's primary key, so equal secondary keys
    // still sort by primary key.
    QByteArray e(s.keyWidth + row.key.size(), Qt::Uninitialized);
    writeSecondaryEntry(e.data(), s, row);
    return e;
}

void ParadoxFile::writeSecondaryEntry(char *out, const Secondary &s, const Row &row) const
{
    for (int column : s.columns) {
        writeColumnKey(out, row.raw.constData(), column, s.def.caseInsensitive);
        out += KeyWidth(m_columns[column].def);
    }
    std::memcpy(out, row.key.constData(), size_t(row.key.size()));
}

void ParadoxFile::openIndexes()
{
    const QString dataName = QFileInfo(m_path).fileName();
    // Only a keyed table has a primary index file. Secondaries are looked for either way;
    // openSecondaries skips them on an unkeyed table.
    if (m_keyFields > 0)
        openPrimary(dataName);
    openSecondaries(dataName);
}

void ParadoxFile::openPrimary(const QString &dataName)
{
    // The path is kept even for an irregular table, so rewrite and empty can open the index once
    // the table is sorted.
    m_primaryPath = IndexFile::pathBeside(m_path, QStringLiteral(".px"));
    if (!m_regular)
        return; // written with the sorted table at the first change
    IndexFile::Index expected;
    expected.kind = IndexKind::Blocks;
    expected.def.primary = expected.def.unique = true;
    for (int i = 0; i < m_keyFields; ++i) {
        expected.def.fields.append(m_columns[i].def.name);
        expected.keyWidth += KeyWidth(m_columns[i].def);
    }
    expected.entryWidth = expected.keyWidth + kEntryTail;
    // The expected index is built from the blocks as read. The file is kept only when it matches
    // in every part, entries included; otherwise it is written anew.
    expected.entries = blockEntries().front();
    const bool ok = m_primary.load(m_primaryPath, dataName) && !m_primary.isStale() &&
                    m_primary.indexes().size() == 1 &&
                    sameDefinition(m_primary.index(0).def, expected.def) &&
                    m_primary.index(0).kind == expected.kind &&
                    m_primary.index(0).keyWidth == expected.keyWidth &&
                    m_primary.index(0).entryWidth == expected.entryWidth &&
                    m_primary.index(0).entries == expected.entries;
    if (!ok)
        m_primary.trySave(m_primaryPath, dataName, {expected});
}

void ParadoxFile::openSecondaries(const QString &dataName)
{
    // Numbers are tried from 0 upward. The search ends at the first number with neither file; a
    // number whose two files are both unreadable is skipped.
    for (int n = 0; n < kMaxSecondaries; ++n) {
        const QString xPath = IndexFile::pathBeside(m_path, suffixed("xg", n));
        const QString yPath = IndexFile::pathBeside(m_path, suffixed("yg", n));
        if (!QFileInfo::exists(xPath) && !QFileInfo::exists(yPath))
            break;
        auto x = std::make_unique<IndexFile>();
        IndexFile y;
        // The x file holds the entries with the Records kind; the y file holds only the
        // definition.
        const bool xOk = x->load(xPath, dataName) && x->indexes().size() == 1 &&
                         x->index(0).kind == IndexKind::Records;
        const bool yOk = y.load(yPath, dataName) && y.indexes().size() == 1 &&
                         y.index(0).kind == IndexKind::Definition;
        // Either file names the index; with neither readable it is gone.
        if (!xOk && !yOk)
            continue;
        Secondary s;
        s.def = xOk ? x->index(0).def : y.index(0).def;
        IndexFile::Index expected;
        expected.def = s.def;
        // Fields are matched to columns without letter case. A missing field leaves the column
        // list short, and the index is skipped below.
        for (const QString &name : s.def.fields) {
            for (int c = 0; c < m_columns.size(); ++c)
                if (m_columns[c].def.name.compare(name, Qt::CaseInsensitive) == 0) {
                    s.columns.append(c);
                    expected.keyWidth += KeyWidth(m_columns[c].def);
                }
        }
        // Also skipped: any index on an unkeyed table, since its entries need a primary key, and
        // any index marked primary.
        if (m_keyFields == 0 || s.columns.size() != s.def.fields.size() || s.def.primary)
            continue; // an index of fields this table lacks
        s.keyWidth = expected.keyWidth;
        expected.entryWidth = expected.keyWidth + m_keyWidth;
        // One entry per row is written straight into one array, in the order m_rows gives them.
        QByteArray all(qsizetype(m_rows.size()) * expected.entryWidth, Qt::Uninitialized);
        char *out = all.data();
        m_rows.forEach([&](quint32, const Row &row) {
            writeSecondaryEntry(out, s, row);
            out += expected.entryWidth;
        });
        // The x file is kept when its widths match and it holds exactly these entries, sorted.
        // Otherwise they are sorted and saved.
        const bool current = xOk && !x->isStale() && x->index(0).keyWidth == expected.keyWidth &&
                             x->index(0).entryWidth == expected.entryWidth &&
                             IndexFile::holdsSorted(x->index(0), all);
        if (!current) {
            expected.entries = IndexFile::sorted(all, expected.entryWidth);
            x->trySave(xPath, dataName, {expected});
        }
        IndexFile::Index definition = expected;
        definition.kind = IndexKind::Definition;
        definition.entries.clear();
        // The y file is rewritten only when its definition or widths differ.
        if (!yOk || !sameDefinition(y.index(0).def, s.def) ||
            y.index(0).keyWidth != definition.keyWidth ||
            y.index(0).entryWidth != definition.entryWidth)
            y.trySave(yPath, dataName, {definition});
        // Only the entries file stays with the index; the definition file is not held open.
        s.file = std::move(x);
        m_secondaries.push_back(std::move(s));
    }
}

// Reading the table -----------------------------------------------------------------------------

QVector<FieldDef> ParadoxFile::fields() const
{
    QVector<FieldDef> result;
    for (const Column &c : m_columns)
        result.append(c.def);
    return result;
}

QVector<IndexDef> ParadoxFile::indexes() const
{
    QVector<IndexDef> result;
    // The primary index is rebuilt from the leading columns, unnamed, primary and unique.
    // Secondaries follow in the order they were opened.
    if (m_keyFields > 0) {
        IndexDef primary;
        primary.primary = primary.unique = true;
        for (int i = 0; i < m_keyFields; ++i)
            primary.fields.append(m_columns[i].def.name);
        result.append(primary);
    }
    for (const Secondary &s : m_secondaries)
        result.append(s.def);
    return result;
}

std::vector<quint32> ParadoxFile::chainOrder() const
{
    // Slots in file order: block by block along the chain, records in block order.
    std::vector<quint32> order;
    order.reserve(size_t(m_rows.size()));
    for (const Block &b : m_chain)
        for (quint32 slot : b.held)
            order.push_back(slot);
    return order;
}

void ParadoxFile::readRecords(const RecordReader &take) const
{
    RecordValues values, texts;
    // previous lets decodeInto reuse a text equal to the one in the record before.
    const char *previous = nullptr;
    for (quint32 slot : chainOrder()) {
        const char *record = m_rows.at(slot).raw.constData();
        decodeInto(values, record, previous, texts);
        take(slot, values);
        previous = record;
    }
}

QVector<quint32> ParadoxFile::indexOrder(const QString &indexName) const
{
    checkOpen();
    QVector<quint32> order;
    order.reserve(m_rows.size());
    // An empty name means the primary order of a keyed table. An unkeyed table has no secondaries,
    // so it ends in indexNotFound for the primary.
    if (indexName.isEmpty() && m_keyFields > 0) {
        // The index file is used only when the table is sorted and the index has one entry per
        // block.
        const bool held = m_regular && m_primary.indexes().size() == 1 &&
                          m_primary.index(0).count() == m_chain.size();
        if (held) {
            // The primary index lists the data blocks in key order.
            QHash<quint16, int> byNumber;
            for (int i = 0; i < m_chain.size(); ++i)
                byNumber.insert(m_chain[i].number, i);
            const IndexFile::Index &index = m_primary.index(0);
            for (int i = 0; i < index.count(); ++i) {
                const quint16 number =
                    qFromBigEndian<quint16>(index.entry(i).data() + index.keyWidth + kEntryBlockAt);
                for (quint32 slot : m_chain[byNumber.value(number)].held)
                    order.append(slot);
            }
            return order;
        }
        // Otherwise the rows are sorted by key, and stable_sort keeps equal keys in file order.
        std::vector<std::pair<QByteArray, quint32>> keyed;
        for (quint32 slot : chainOrder())
            keyed.emplace_back(m_rows.at(slot).key, slot);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &k : keyed)
            order.append(k.second);
        return order;
    }
    for (const Secondary &s : m_secondaries) {
        if (s.def.name.compare(indexName, Qt::CaseInsensitive) != 0)
            continue;
        const IndexFile::Index &index = s.file->index(0);
        // An entry ends with its record's primary key; each record is listed once.
        QMultiHash<QByteArray, quint32> byKey;
        byKey.reserve(m_rows.size());
        m_rows.forEach([&](quint32 slot, const Row &row) { byKey.insert(row.key, slot); });
        QSet<quint32> used;
        for (int i = 0; i < index.count(); ++i) {
            const QByteArrayView e = index.entry(i);
            // The primary key starts after index.keyWidth bytes of secondary key.
            const QByteArray key = e.sliced(index.keyWidth).toByteArray();
            for (auto it = byKey.constFind(key); it != byKey.cend() && it.key() == key; ++it) {
                if (!used.contains(it.value()) && secondaryEntry(s, m_rows.at(it.value())) == e) {
                    used.insert(it.value());
                    order.append(it.value());
                    break;
                }
            }
        }
        return order;
    }
    indexNotFound(indexName.isEmpty() ? QStringLiteral("primary") : indexName);
}

ParadoxFile::Row &ParadoxFile::row(quint32 slot)
{
    checkOpen();
    // recordNotFound handles a slot that no row holds.
    if (!m_rows.contains(slot))
        recordNotFound();
    return m_rows[slot];
}

// Changes ---------------------------------------------------------------------------------------

ParadoxFile::Row ParadoxFile::makeRow(RecordValues &values) const
{
    Row r;
    // The key is made from the encoded bytes, so it reflects the value as stored: text in code
    // page 1252, numbers in their ordered form.
    r.raw = encode(values);
    r.key = QByteArray(m_keyWidth, Qt::Uninitialized);
    writeKeyOf(r.key.data(), r.raw.constData());
    return r;
}

void ParadoxFile::checkUnique(const Row &row, const Row *old) const
{
    // A new record, or one whose key changed, may not take a key another record holds. Unique
    // secondaries ask their index file, which is also given the old entry, empty for a new record.
    if (m_keyFields > 0 && (!old || old->key != row.key) && keyTaken(row.key))
        keyViolation();
    for (const Secondary &s : m_secondaries)
        if (s.def.unique &&
            s.file->hasKey(0, secondaryEntry(s, row), old ? secondaryEntry(s, *old) : QByteArray()))
            keyViolation();
}

// True when a record has `key` as its primary key.
bool ParadoxFile::keyTaken(const QByteArray &key) const
{
    // An irregular table is not sorted, so every row is compared.
    if (!m_regular) {
        bool taken = false;
        m_rows.forEach([&](quint32, const Row &r) { taken = taken || r.key == key; });
        return taken;
    }
    if (fitsAfterLast(key))
        return false; // past every key there is (or no record at all)
    // Sorted: the block whose last key is not below `key`, then the record in it.
    const auto keyOfSlot = [this](quint32 slot) -> const QByteArray & {
        return m_rows.at(slot).key;
    };
    // Blocks are in key order, so the first block whose last key is not below `key` is the only
    // one that can hold it. Example: with blocks ending in keys c, f and k, a key e goes to the
    // second block, where lower_bound finds e or the record after it.
    const auto block = std::lower_bound(
        m_chain.cbegin(), m_chain.cend(), key,
        [&](const Block &b, const QByteArray &k) { return keyOfSlot(b.held.back()) < k; });
    if (block == m_chain.cend())
        return false;
    const auto at =
        std::lower_bound(block->held.cbegin(), block->held.cend(), key,
                         [&](quint32 slot, const QByteArray &k) { return keyOfSlot(slot) < k; });
    return at != block->held.cend() && keyOfSlot(*at) == key;
}

bool ParadoxFile::fitsAfterLast(const QByteArray &key) const
{
    // With no key, or no record, any key goes after the last. A key equal to the last one gives
    // false: a duplicate is not past it.
    if (m_keyFields == 0 || m_chain.isEmpty())
        return true;
    return m_rows.at(m_chain.back().held.back()).key < key;
}

// True when a record with `key` in place of `slot`'s stays in key order between its neighbours.
bool ParadoxFile::keepsPlace(quint32 slot, const QByteArray &key) const
{
    const Row &r = m_rows.at(slot);
    // Neighbours are looked for across block edges, and slot 0 stands for no neighbour. Both
    // comparisons are strict, so a key equal to a neighbour's does not keep its place.
    if (m_keyFields == 0 || r.key == key)
        return true;
    const Block &b = m_chain[r.block];
    const int at = int(b.held.indexOf(slot));
    quint32 before = 0, after = 0;
    if (at > 0)
        before = b.held[at - 1];
    else if (r.block > 0)
        before = m_chain[r.block - 1].held.back();
    if (at + 1 < b.held.size())
        after = b.held[at + 1];
    else if (r.block + 1 < m_chain.size())
        after = m_chain[r.block + 1].held.front();
    return (!before || m_rows.at(before).key < key) && (!after || key < m_rows.at(after).key);
}

quint32 ParadoxFile::append(RecordValues &values)
{
    checkOpen();
    // The work is done on a copy. `values` is replaced only at the end, with the stored record
    // decoded.
    RecordValues given = values;
    // An empty AutoInc value gets the counter plus one. A number given by the caller is kept, and
    // the counter moves up to it when it is larger.
    if (m_autoIncColumn >= 0 && isEmptyValue(given[m_autoIncColumn])) {
        if (m_autoInc >= INT_MAX)
            throw EngineError(
                QStringLiteral("Cannot number a new record of table %1: the counter is at its end")
                    .arg(m_path));
        given[m_autoIncColumn] = int(m_autoInc + 1);
    }
    Row r = makeRow(given);
    checkUnique(r, nullptr);
    const quint32 slot = m_nextSlot;
    const qint64 counter = std::max(m_autoInc, numberOf(r));

    // A record goes in place only when the table is sorted and its key is past the last one;
    // otherwise the whole table is written anew in key order.
    const bool rewritten = !m_regular || !fitsAfterLast(r.key);
    if (rewritten) {
        // The rewrite works on copies, so the members change only once the new file is in place.
        // The counter is set first so the new header carries it, and it is put back on failure.
        Rows rows = m_rows;
        rows.insert(slot, r);
        std::vector<quint32> order = chainOrder();
        order.push_back(slot);
        const qint64 before = m_autoInc;
        m_autoInc = counter;
        try {
            rewrite(rows, order);
        } catch (...) {
            m_autoInc = before;
            throw;
        }
    } else if (!m_chain.isEmpty() && m_chain.back().held.size() < m_perBlock) {
        // Room in the last block: the record, then the block's count (from here on the record
        // is in the table), then the header.
        Block &last = m_chain.back();
        const int count = int(last.held.size());
        const qint64 at = blockOffset(last.number);
        // The record lands after the block's last one. Only the count written next takes it into
        // the table.
        m_file.writeAt(at + kBlockHeader + qint64(count) * m_recordSize, r.raw);
        char used[sizeof(qint16)];
        // The old used word stood for count records, (count − 1) × record size. With one more
        // record it becomes count × record size.
        qToLittleEndian<qint16>(qint16(count * m_recordSize), used);
        m_file.writeAt(at + kBlockUsedAt, QByteArrayView(used, sizeof used));
        r.block = int(m_chain.size()) - 1;
        m_rows.insert(slot, r);
        last.held.append(slot);
        m_autoInc = counter;
        try {
            writeHeader();
        } catch (const EngineError &) {
            // The record is stored; the header's count is put right on the next open.
        }
        if (m_keyFields > 0)
            m_primary.setAt(0, r.block, blockEntry(r.block));
    } else {
        // A new block at the end of the file: the block, then the link to it, then the header.
        if (m_fileBlocks == kMaxBlocks)
            throw EngineError(QStringLiteral("Table %1 is full").arg(m_path));
        // New blocks always go after the highest block of the file.
        const quint16 number = m_fileBlocks + 1;
        QByteArray block(m_blockSize, '\0');
        const quint16 previous = m_chain.isEmpty() ? 0 : m_chain.back().number;
        // The back link names the old last block, or 0 for the first block. The used word stays 0,
        // which means one record.
        qToLittleEndian<quint16>(previous, block.data() + kBlockPrevAt);
        block.replace(kBlockHeader, m_recordSize, r.raw);
        // The block is written before anything links to it.
        m_file.writeAt(blockOffset(number), block);
        r.block = int(m_chain.size());
        const qint64 before = m_autoInc;
        if (previous) {
            char link[sizeof(quint16)];
            qToLittleEndian<quint16>(number, link);
            m_file.writeAt(blockOffset(previous) + kBlockNextAt, QByteArrayView(link, sizeof link));
        }
        m_rows.insert(slot, r);
        m_chain.append(Block{number, {slot}});
        m_fileBlocks = number;
        m_autoInc = counter;
        try {
            writeHeader();
        } catch (const EngineError &) {
            // A later block is already linked and its record is in the table. load's repairHeader
            // puts the counts right on the next open.
            if (!previous) {
                // For the first block the header is what links it: nothing was stored.
                m_rows.remove(slot);
                m_chain.removeLast();
                m_fileBlocks = 0;
                m_autoInc = before;
                throw;
            }
        }
        if (m_keyFields > 0)
            m_primary.insertAt(0, r.block, blockEntry(r.block));
    }
    // The slot is taken only once the record is stored.
    ++m_nextSlot;
    const Row &stored = m_rows.at(slot);
    for (Secondary &s : m_secondaries)
        s.file->insertSorted(0, secondaryEntry(s, stored));
    // The caller gets the record as stored, with its number and its values as the columns hold
    // them.
    values = decode(stored.raw.constData());
    return slot;
}

void ParadoxFile::update(quint32 slot, const RecordValues &values)
{
    const Row old = row(slot);
    RecordValues given = values;
    // The number of a record stays with it.
    if (m_autoIncColumn >= 0 && given.size() == m_columns.size() &&
        isEmptyValue(given[m_autoIncColumn]))
        given[m_autoIncColumn] = decodeColumn(old.raw.constData(), m_autoIncColumn);
    Row r = makeRow(given);
    checkUnique(r, &old);
    const qint64 counter = std::max(m_autoInc, numberOf(r));

    // The table is rewritten when it is irregular or when the new key would break the order with
    // the record's neighbours.
    const bool rewritten = !m_regular || !keepsPlace(slot, r.key);
    if (!rewritten) {
        const Block &b = m_chain[old.block];
        const int at = int(b.held.indexOf(slot));
        // Written in place over the old record, at the same position in its block.
        m_file.writeAt(blockOffset(b.number) + kBlockHeader + qint64(at) * m_recordSize, r.raw);
        r.block = old.block;
        m_rows[slot] = r;
        // The primary entry holds each block's first key, so only a change to the first record's
        // key needs the entry updated.
        if (m_keyFields > 0 && at == 0 && old.key != r.key)
            m_primary.setAt(0, r.block, blockEntry(r.block));
        // The header is written only when the new record's number raised the counter.
        if (counter > m_autoInc) {
            m_autoInc = counter;
            try {
                writeHeader();
            } catch (const EngineError &) {
                // The counter is only a hint: the next open takes the largest number in use.
            }
        }
    } else {
        Rows rows = m_rows;
        rows[slot] = r;
        const qint64 before = m_autoInc;
        m_autoInc = counter;
        try {
            rewrite(rows, chainOrder());
        } catch (...) {
            m_autoInc = before;
            throw;
        }
    }
    const Row &stored = m_rows.at(slot);
    for (Secondary &s : m_secondaries)
        s.file->replaceSorted(0, secondaryEntry(s, old), secondaryEntry(s, stored));
}

void ParadoxFile::remove(quint32 slot)
{
    const Row old = row(slot);
    Block &b = m_chain[old.block];
    // Removing a block's only record would leave the block empty in the chain, so that case writes
    // the table anew. So does any removal from an irregular table.
    const bool rewritten = !m_regular || b.held.size() == 1;
    if (rewritten) {
        // A block must not be left empty in the chain: the table is written anew without it.
        Rows rows = m_rows;
        rows.remove(slot);
        std::vector<quint32> order = chainOrder();
        order.erase(std::find(order.begin(), order.end(), slot));
        rewrite(rows, order);
    } else {
        // The block's count and its records moved up, in one write, then the header.
        const int at = int(b.held.indexOf(slot));
        const int count = int(b.held.size());
        // The buffer starts at the used word and covers the block's records. The records after
        // `at` move up one place, and the last place is left zero. Example: three 40-byte records,
        // removing the middle one, gives a used word of 40, the first and third records side by
        // side, then 40 zero bytes.
        QByteArray bytes(kBlockHeader - kBlockUsedAt + count * m_recordSize, '\0');
        qToLittleEndian<qint16>(qint16((count - 2) * m_recordSize), bytes.data());
        int out = kBlockHeader - kBlockUsedAt;
        for (int i = 0; i < count; ++i) {
            if (i == at)
                continue;
            std::memcpy(bytes.data() + out, m_rows.at(b.held[i]).raw.constData(),
                        size_t(m_recordSize));
            out += m_recordSize;
        }
        m_file.writeAt(blockOffset(b.number) + kBlockUsedAt, bytes);
        b.held.removeAt(at);
        m_rows.remove(slot);
        try {
            writeHeader();
        } catch (const EngineError &) {
            // The block is what counts; the header's count is put right on the next open.
        }
        if (m_keyFields > 0)
            m_primary.setAt(0, old.block, blockEntry(old.block));
    }
    for (Secondary &s : m_secondaries)
        s.file->removeSorted(0, secondaryEntry(s, old));
}

void ParadoxFile::empty()
{
    checkOpen();
    // The header without blocks first, then the blocks are cut off; a table with neither
    // records nor blocks is left as it is.
    QByteArray header = m_header;
    // Records, blocks, first and last block are all set to 0, and so is the first free block.
    putCounts(header, 0, 0, 0, 0);
    qToLittleEndian<quint16>(0, header.data() + kFirstFreeAt);
    // Written only when the header changes or the file holds more than a header, so an already
    // empty table is left untouched.
    if (header != m_header || m_file.size() != m_headerSize) {
        m_file.writeAt(kCountsFrom,
                       QByteArrayView(header).sliced(kCountsFrom, kCountsTo - kCountsFrom));
        m_header = header;
        m_file.truncate(m_headerSize);
    }
    // Slot numbers go on from m_nextSlot, so no slot given out before is reused.
    m_rows.reset(m_nextSlot);
    m_chain.clear();
    m_fileBlocks = 0;
    m_regular = true;
    if (m_keyFields > 0) {
        // An irregular table never loaded its primary index. Now empty, the table is sorted and
        // the index can be opened. Otherwise every index is set to one empty array of entries.
        if (m_primary.indexes().isEmpty())
            openPrimary(QFileInfo(m_path).fileName());
        else
            m_primary.setAll({QByteArray()});
    }
    for (Secondary &s : m_secondaries)
        s.file->setAll({QByteArray()});
}

// Writes the table anew with `rows` in `order` (sorted by key for a keyed table) and takes the
// new layout only once the new file is in place.
void ParadoxFile::rewrite(Rows rows, std::vector<quint32> order)
{
    // Slots are sorted by key with a stable sort, so records with equal keys keep the order given.
    if (m_keyFields > 0) {
        std::vector<std::pair<QByteArray, quint32>> keyed;
        keyed.reserve(order.size());
        for (quint32 slot : order)
            keyed.emplace_back(rows.at(slot).key, slot);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (size_t i = 0; i < keyed.size(); ++i)
            order[i] = keyed[i].second;
    }
    // Blocks round up: 25 records at 10 per block give 3 blocks, holding 10, 10 and 5.
    const qint64 blocks = (qint64(order.size()) + m_perBlock - 1) / m_perBlock;
    if (blocks > kMaxBlocks)
        throw EngineError(QStringLiteral("Table %1 is full").arg(m_path));
    QByteArray header = m_header;
    // The new blocks are numbered 1..blocks in order, first 1 and last `blocks`; both are 0 when
    // there are no records.
    putCounts(header, quint32(order.size()), quint16(blocks), blocks ? 1 : 0, quint16(blocks));
    qToLittleEndian<quint16>(0, header.data() + kFirstFreeAt);
    QByteArray bytes = header;
    bytes.reserve(m_headerSize + blocks * m_blockSize);
    QVector<Block> chain;
    for (qint64 b = 0; b < blocks; ++b) {
        const auto number = quint16(b + 1);
        const size_t first = size_t(b) * size_t(m_perBlock);
        const int count = int(std::min<size_t>(size_t(m_perBlock), order.size() - first));
        QByteArray block(m_blockSize, '\0');
        // Each block links forward to the next number, the last to 0, and back to the one before,
        // with 0 for the first.
        qToLittleEndian<quint16>(b + 1 < blocks ? number + 1 : 0, block.data() + kBlockNextAt);
        qToLittleEndian<quint16>(quint16(b), block.data() + kBlockPrevAt);
        // The used word is (count − 1) × record size.
        qToLittleEndian<qint16>(qint16((count - 1) * m_recordSize), block.data() + kBlockUsedAt);
        Block entry{number, {}};
        for (int i = 0; i < count; ++i) {
            const quint32 slot = order[first + size_t(i)];
            Row &r = rows[slot];
            // Row::block changes only in the copy `rows`, which becomes m_rows once the file is
            // replaced.
            r.block = int(b);
            block.replace(kBlockHeader + i * m_recordSize, m_recordSize, r.raw);
            entry.held.append(slot);
        }
        bytes.append(block);
        chain.append(entry);
    }
    // The whole file is built in memory, then the open file is closed and replaced. On failure the
    // old file is reopened and the members are left as they were.
    m_file.close();
    try {
        DiskFile::replace(m_path, bytes);
    } catch (...) {
        m_file.open(m_path);
        throw;
    }
    m_file.open(m_path);
    m_header = header;
    m_fileBlocks = quint16(blocks);
    m_rows = rows;
    m_chain = chain;
    m_regular = true;
    if (m_keyFields > 0) {
        // An index never loaded, because the table was irregular, is opened now; otherwise its
        // entries become those of the new blocks.
        if (m_primary.indexes().isEmpty())
            openPrimary(QFileInfo(m_path).fileName());
        else
            m_primary.setAll(blockEntries());
    }
}

// Creating a table ------------------------------------------------------------------------------

void ParadoxFile::create(const QString &path, const QVector<FieldDef> &fields,
                         const QVector<IndexDef> &indexes)
{
    NewTable table(path);
    const QString target = table.target();
    // refuse reports a definition the table cannot take.
    const auto refuse = [&table](const QString &reason) { table.refuse(reason); };

    QVector<NewField> columns;
    QVector<FieldDef> stored;
    int recordSize = 0;
    // Calculated fields are not stored: they get no column, so `columns` and `stored` line up one
    // to one.
    for (const FieldDef &f : fields) {
        if (f.calculated)
            continue;
        NewField c{table.fieldName(f, kMaxNameLength), 0, 0};
        switch (f.type) {
        // Only text fields take their size from the definition; the other kinds have fixed sizes.
        case FieldType::String:
            c.type = kAlpha;
            c.size = f.size;
            if (c.size < 1 || c.size > kMaxAlphaSize)
                refuse(QStringLiteral("text field %1 must have 1 to 255 characters").arg(f.name));
            break;
        case FieldType::Integer:
            c.type = kLong;
            c.size = kLongSize;
            break;
        case FieldType::AutoInc:
            c.type = kAutoInc;
            c.size = kLongSize;
            break;
        case FieldType::Date:
            c.type = kDate;
            c.size = kLongSize;
            break;
        case FieldType::Float:
            c.type = kNumber;
            c.size = kDoubleSize;
            break;
        }
        recordSize += c.size;
        columns.append(c);
        stored.append(f);
    }
    if (columns.isEmpty())
        refuse(QStringLiteral("a table needs at least one field"));
    // A record must fit one block of the largest size after its block header.
    if (columns.size() > kMaxFields || recordSize > kMaxBlockCode * kBlockUnit - kBlockHeader)
        refuse(QStringLiteral("the fields are too many or too long for one record"));

    const auto fieldIndex = [&stored](const QString &name) {
        return NewTable::fieldIndex(stored, name);
    };
    int keyFields = 0;
    int keyWidth = 0;
    QVector<IndexFile::Index> secondaries;
    for (const IndexDef &def : indexes) {
        if (def.fields.isEmpty())
            refuse(QStringLiteral("an index needs fields"));
        for (const QString &name : def.fields)
            if (fieldIndex(name) < 0)
                refuse(QStringLiteral("an index names a field the table lacks: %1").arg(name));
        // With stored fields A, B, C, a primary index on (A, B) is taken. One on (B) is refused,
        // since B stands at place 1.
        if (def.primary) {
            if (keyFields > 0)
                refuse(QStringLiteral("a table has one primary index"));
            // Paradox keys are the leading fields, in order.
            for (int i = 0; i < def.fields.size(); ++i)
                if (fieldIndex(def.fields[i]) != i)
                    refuse(QStringLiteral("the primary index must be on the first fields"));
            keyFields = int(def.fields.size());
            for (int i = 0; i < keyFields; ++i)
                keyWidth += KeyWidth(stored[i]);
            continue;
        }
        if (def.name.isEmpty())
            refuse(QStringLiteral("a secondary index needs a name"));
        table.indexName(def.name);
        IndexFile::Index s;
        s.def = def;
        for (const QString &name : def.fields)
            s.keyWidth += KeyWidth(stored[fieldIndex(name)]);
        secondaries.append(s);
    }
    // Secondary entries end with the primary key, so they need one.
    if (!secondaries.isEmpty() && keyFields == 0)
        refuse(QStringLiteral("secondary indexes need a primary index"));
    if (secondaries.size() > kMaxSecondaries)
        refuse(QStringLiteral("too many secondary indexes"));

    // The data file comes first, as a header with no blocks.
    DiskFile::replace(target, newHeader(columns, keyFields, QFileInfo(target).fileName()));

    const QString dataName = QFileInfo(target).fileName();
    const QString pxPath = IndexFile::pathBeside(target, QStringLiteral(".px"));
    if (keyFields > 0) {
        // The new primary index has its definition and widths but no entries, as there are no
        // blocks yet.
        IndexFile::Index primary;
        primary.kind = IndexKind::Blocks;
        primary.def.primary = primary.def.unique = true;
        for (int i = 0; i < keyFields; ++i)
            primary.def.fields.append(stored[i].name);
        primary.keyWidth = keyWidth;
        primary.entryWidth = keyWidth + kEntryTail;
        IndexFile().save(pxPath, dataName, {primary});
    } else {
        QFile::remove(pxPath);
    }
    // Every number up to kMaxSecondaries is visited, so files beyond the new indexes are removed.
    // openSecondaries reads on until it finds a number with neither file.
    for (int n = 0; n < kMaxSecondaries; ++n) {
        const QString xPath = IndexFile::pathBeside(target, suffixed("xg", n));
        const QString yPath = IndexFile::pathBeside(target, suffixed("yg", n));
        if (n >= secondaries.size()) {
            // Files of an index the new table does not have.
            QFile::remove(xPath);
            QFile::remove(yPath);
            continue;
        }
        IndexFile::Index s = secondaries[n];
        s.kind = IndexKind::Records;
        // An entry is the secondary key followed by the primary key.
        s.entryWidth = s.keyWidth + keyWidth;
        IndexFile().save(xPath, dataName, {s});
        s.kind = IndexKind::Definition;
        IndexFile().save(yPath, dataName, {s});
    }
}
