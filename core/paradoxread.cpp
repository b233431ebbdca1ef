// SPDX-License-Identifier: MIT
// Reading a Paradox table: opening it, its header, fields and blocks, its records'
// values.
#include "core/paradoxfile.h"

#include "core/codepage.h"
#include "core/errors.h"
#include "core/indexkey.h"
#include "core/paradoxlayout.h"

#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <cstring>

using namespace ParadoxLayout;

namespace
{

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

// The field types we read: a type code on disk, the field it makes and its size in a record
// (0: the size the file gives, for a text).
struct TypeOnDisk {
    quint8 code;
    FieldType type;
    int size;
};
constexpr TypeOnDisk kTypes[] = {
    {kAlpha, FieldType::String, 0},
    {kDate, FieldType::Date, kLongSize},
    {kShort, FieldType::Integer, kShortSize},
    {kLong, FieldType::Integer, kLongSize},
    {kAutoInc, FieldType::AutoInc, kLongSize},
    {kMoney, FieldType::Float, kDoubleSize},
    {kNumber, FieldType::Float, kDoubleSize},
    {kLogical, FieldType::String, kLogicalSize},
};

} // namespace

ParadoxFile::~ParadoxFile() = default;

void ParadoxFile::load()
{
    m_bytesRead = m_file.readAll();
    parse(m_bytesRead);
    repairHeader(m_bytesRead.size());
    openIndexes();
}

void ParadoxFile::forget()
{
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
    const int numFields = parseHeader(bytes);
    parseFields(bytes, numFields);
    parseBlocks(bytes);
}

// The fixed header: what kind of file, its sizes and counts. Returns the number of fields.
int ParadoxFile::parseHeader(const QByteArray &bytes)
{
    const qint64 size = bytes.size();
    const char *p = bytes.constData();
    checkSize(size, kFixedHeaderEnd);
    const auto fileType = quint8(p[kFileTypeAt]);
    const auto version = quint8(p[kVersionAt]);
    if (fileType == kPrimaryIndexFile ||
        (fileType >= kFirstIndexType && fileType <= kLastIndexType))
        corrupt(QStringLiteral("this is an index file, not a table"));
    if (fileType != kKeyed && fileType != kUnkeyed)
        corrupt(QStringLiteral("unknown file type %1, not a Paradox table").arg(fileType));
    if (version < kOldestVersion || version > kVersion7)
        corrupt(QStringLiteral("unknown version byte 0x%1, not a Paradox table")
                    .arg(QString::number(version, 16).rightJustified(2, QLatin1Char('0'))));
    const bool extended = version >= kExtendedVersion;
    m_recordSize = qFromLittleEndian<quint16>(p + kRecordSizeAt);
    m_headerSize = qFromLittleEndian<quint16>(p + kHeaderSizeAt);
    const int blockCode = quint8(p[kMaxTableSizeAt]);
    const int numFields = qFromLittleEndian<quint16>(p + kNumFieldsAt);
    m_keyFields = fileType == kKeyed ? qFromLittleEndian<quint16>(p + kKeyFieldsAt) : 0;
    if (m_headerSize < fieldInfoAt(version) || m_headerSize > size)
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
    return numFields;
}

int ParadoxFile::fieldInfoAt(quint8 version)
{
    return version >= kExtendedVersion ? kExtendedHeaderEnd : kFixedHeaderEnd;
}

// The field list: types and sizes, then past the run-time pointers and the table name, the
// names. Then the record layout that follows from them.
void ParadoxFile::parseFields(const QByteArray &bytes, int numFields)
{
    const char *p = bytes.constData();
    const auto version = quint8(p[kVersionAt]);
    const int fieldInfo = fieldInfoAt(version);
    const int nameArea = version >= kVersion7 ? kTableNameArea7 : kTableNameAreaOld;
    int namesAt = fieldInfo + (kFieldInfoSize + kPointerSize) * numFields + kPointerSize + nameArea;
    if (namesAt > m_headerSize)
        corrupt(QStringLiteral("the header length does not fit the field list"));
    int offset = 0;
    QSet<QString> names;
    for (int i = 0; i < numFields; ++i) {
        Column c;
        c.type = quint8(p[fieldInfo + kFieldInfoSize * i]);
        c.size = quint8(p[fieldInfo + kFieldInfoSize * i + 1]);
        const void *nul = std::memchr(p + namesAt, 0, size_t(m_headerSize - namesAt));
        if (!nul)
            corrupt(QStringLiteral("the field names run past the header"));
        const int length = int(static_cast<const char *>(nul) - (p + namesAt));
        c.def.name = FromCp1252(p + namesAt, length);
        namesAt += length + 1;
        checkFieldName(c.def.name, i + 1, names);
        describe(c);
        if (c.def.type == FieldType::AutoInc && m_autoIncColumn < 0)
            m_autoIncColumn = i;
        c.offset = offset;
        offset += c.size;
        m_columns.append(c);
    }
    if (offset != m_recordSize || m_recordSize < 1)
        corrupt(QStringLiteral("record length does not match the fields"));
    if (m_recordSize > m_blockSize - kBlockHeader)
        corrupt(QStringLiteral("record length does not fit a block"));
    m_perBlock = (m_blockSize - kBlockHeader) / m_recordSize;
    m_header = bytes.left(m_headerSize);
    m_keyWidth = 0;
    for (int i = 0; i < m_keyFields; ++i)
        m_keyWidth += KeyWidth(m_columns[i].def);
}

// The field a column's type code and size on disk make, or the reason it is refused.
void ParadoxFile::describe(Column &c) const
{
    const auto known = std::find_if(std::begin(kTypes), std::end(kTypes),
                                    [&c](const TypeOnDisk &t) { return t.code == c.type; });
    if (known == std::end(kTypes)) {
        if (const char *kind = typeName(c.type))
            throw EngineError(QStringLiteral("Cannot open table %1: field %2 is a %3 field, which "
                                             "this program does not read")
                                  .arg(m_path, c.def.name, QLatin1String(kind)));
        corrupt(
            QStringLiteral("unknown field type 0x%1 in field %2")
                .arg(QString::number(c.type, 16).rightJustified(2, QLatin1Char('0')), c.def.name));
    }
    c.def.type = known->type;
    c.def.readOnly = known->type == FieldType::AutoInc;
    if (known->type == FieldType::String)
        c.def.size = known->size > 0 ? known->size : c.size;
    // A text takes the size the file gives it, from 1 byte on.
    const int expected = known->size > 0 ? known->size : (c.size > 0 ? c.size : -1);
    if (c.size != expected)
        corrupt(QStringLiteral("field %1 has size %2").arg(c.def.name).arg(c.size));
    if (c.def.type == FieldType::Float || c.def.type == FieldType::Integer)
        c.def.alignment = Qt::AlignRight;
}

// The chain of data blocks, each checked against the file before it is read. The rows refer to
// their bytes in `bytes` (m_bytesRead) and to their keys in m_keysRead, without a copy each:
// see docs/performance.md.
void ParadoxFile::parseBlocks(const QByteArray &bytes)
{
    const qint64 size = bytes.size();
    const char *p = bytes.constData();
    const qint64 physical = (size - m_headerSize) / m_blockSize;
    const int headerBlocks = qFromLittleEndian<quint16>(p + kFileBlocksAt);
    if (headerBlocks > physical)
        corrupt(QStringLiteral("the block count does not fit the file"));
    QVector<bool> seen(physical + 1, false);
    // As many records as the header counts, as far as the file can hold them.
    const quint32 counted = qFromLittleEndian<quint32>(p + kNumRecordsAt);
    const qint64 expected = std::min<qint64>(counted, physical * m_perBlock);
    m_rows.reset(m_nextSlot);
    m_rows.reserve(expected);
    // Room for the key of every record the blocks can hold, made once: the rows' keys refer
    // into it.
    m_keysRead = QByteArray(qsizetype(physical) * m_perBlock * m_keyWidth, '\0');
    quint32 total = 0;
    quint16 highest = 0;
    QByteArray previousKey;

    for (quint16 number = qFromLittleEndian<quint16>(p + kFirstBlockAt); number != 0;) {
        if (number > physical)
            corrupt(QStringLiteral("a block link points past the end of the file"));
        if (seen[number])
            corrupt(QStringLiteral("the block chain runs in a circle"));
        seen[number] = true;
        highest = std::max(highest, number);
        const char *block = p + blockOffset(number);
        readBlock(block, number, total, previousKey);
        number = qFromLittleEndian<quint16>(block + kBlockNextAt);
    }
    // A process that died between the data and the header leaves the count one off.
    if (qint64(counted) - qint64(total) > 1 || qint64(total) - qint64(counted) > 1)
        corrupt(QStringLiteral("the record count does not match the data blocks"));
    m_fileBlocks = std::max<quint16>(quint16(headerBlocks), highest);
    m_autoInc = std::max<qint64>(m_autoInc, qFromLittleEndian<qint32>(p + kAutoIncAt));
}

// The records of one block of the chain, held as views into the bytes read. `total` counts the
// records read so far; `previousKey` is the key of the last one.
void ParadoxFile::readBlock(const char *block, quint16 number, quint32 &total,
                            QByteArray &previousKey)
{
    const int used = qFromLittleEndian<qint16>(block + kBlockUsedAt);
    if (used < -m_recordSize || used % m_recordSize != 0 || used / m_recordSize + 1 > m_perBlock)
        corrupt(QStringLiteral("block %1 gives a record count that does not fit it").arg(number));
    const int count = used / m_recordSize + 1;
    Block b;
    b.number = number;
    if (count == 0)
        m_regular = false; // another program left an empty block linked
    for (int i = 0; i < count; ++i) {
        const char *record = block + kBlockHeader + i * m_recordSize;
        check(record, int(total) + 1);
        Row row;
        row.raw = QByteArray::fromRawData(record, m_recordSize);
        char *key = m_keysRead.data() + qsizetype(total) * m_keyWidth;
        writeKeyOf(key, record);
        row.key = QByteArray::fromRawData(key, m_keyWidth);
        row.block = int(m_chain.size());
        if (m_keyFields > 0 && row.key < previousKey)
            m_regular = false; // not sorted by key, as pxlib writes
        previousKey = row.key;
        const quint32 slot = m_nextSlot++;
        b.held.append(slot);
        m_autoInc = std::max(m_autoInc, numberOf(row));
        m_rows.insert(slot, std::move(row));
        ++total;
    }
    m_chain.append(b);
}

void ParadoxFile::repairHeader(qint64 fileSize)
{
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
    return m_headerSize + qint64(number - 1) * m_blockSize;
}

void ParadoxFile::check(const char *record, int recordNumber) const
{
    // Dates are the only bytes that can be out of range.
    for (const Column &c : std::as_const(m_columns)) {
        const char *p = record + c.offset;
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
    if (allBytes(p, c.size, 0))
        return {}; // empty
    switch (c.type) {
    case kAlpha: {
        const void *nul = std::memchr(p, 0, size_t(c.size));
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
        return (quint8(*p) & kLogicalValueBits) ? QStringLiteral("T") : QStringLiteral("F");
    }
    return {};
}

qint64 ParadoxFile::numberOf(const Row &row) const
{
    if (m_autoIncColumn < 0)
        return 0;
    const char *p = row.raw.constData() + m_columns[m_autoIncColumn].offset;
    return allBytes(p, kLongSize, 0) ? 0 : GetOrderedInteger(p, kLongSize);
}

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
    const char *previous = nullptr;
    for (quint32 slot : chainOrder()) {
        const char *record = m_rows.at(slot).raw.constData();
        decodeInto(values, record, previous, texts);
        take(slot, values);
        previous = record;
    }
}

ParadoxFile::Row &ParadoxFile::row(quint32 slot)
{
    checkOpen();
    if (!m_rows.contains(slot))
        recordNotFound();
    return m_rows[slot];
}
