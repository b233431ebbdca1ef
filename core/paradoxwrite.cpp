// SPDX-License-Identifier: MIT
// Changing a Paradox table: records encoded, appended, updated and removed in place where they
// keep their order, the table written anew where they do not.
#include "core/paradoxfile.h"

#include "core/codepage.h"
#include "core/dates.h"
#include "core/errors.h"
#include "core/indexkey.h"
#include "core/paradoxlayout.h"

#include <QFileInfo>
#include <QtEndian>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

using namespace ParadoxLayout;

void ParadoxFile::putCounts(QByteArray &header, quint32 records, quint16 blocks, quint16 first,
                            quint16 last) const
{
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
    m_file.writeAt(kCountsFrom,
                   QByteArrayView(m_header).sliced(kCountsFrom, kCountsTo - kCountsFrom));
}

QByteArray ParadoxFile::encode(const RecordValues &values) const
{
    checkValueCount(values.size(), m_columns.size());
    QByteArray record(m_recordSize, '\0'); // all zero: every field empty
    for (int i = 0; i < m_columns.size(); ++i)
        if (!isEmptyValue(values[i]))
            encodeValue(record.data() + m_columns[i].offset, m_columns[i], values[i]);
    return record;
}

// The bytes of value `v` (not empty) of column `c` into `out`.
void ParadoxFile::encodeValue(char *out, const Column &c, const QVariant &v) const
{
    const auto misfit = [&]() { TableFile::misfit(u'\'' + v.toString() + u'\'', c.def); };
    bool ok = true;
    switch (c.type) {
    case kAlpha: {
        const QByteArray text = ToCp1252(v.toString());
        if (text.size() > c.size)
            textTooLong(c.def, c.size);
        // A NUL would end the text early on reading.
        if (text.contains('\0'))
            misfit();
        std::memcpy(out, text.constData(), size_t(text.size()));
        break;
    }
    case kDate: {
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
        const std::optional<bool> value = logicalValue(v);
        if (!value)
            misfit();
        *out = *value ? kLogicalTrue : kLogicalFalse;
        break;
    }
    }
}

ParadoxFile::Row ParadoxFile::makeRow(RecordValues &values) const
{
    Row r;
    r.raw = encode(values);
    r.key = QByteArray(m_keyWidth, Qt::Uninitialized);
    writeKeyOf(r.key.data(), r.raw.constData());
    return r;
}

bool ParadoxFile::fitsAfterLast(const QByteArray &key) const
{
    if (m_keyFields == 0 || m_chain.isEmpty())
        return true;
    return m_rows.at(m_chain.back().held.back()).key < key;
}

// True when a record with `key` in place of `slot`'s stays in key order between its neighbours.
bool ParadoxFile::keepsPlace(quint32 slot, const QByteArray &key) const
{
    const Row &r = m_rows.at(slot);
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
    RecordValues given = values;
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

    if (!m_regular || !fitsAfterLast(r.key)) {
        Rows rows = m_rows;
        rows.insert(slot, r);
        std::vector<quint32> order = chainOrder();
        order.push_back(slot);
        rewrite(std::move(rows), std::move(order), counter);
    } else if (!m_chain.isEmpty() && m_chain.back().held.size() < m_perBlock) {
        appendToLastBlock(r, slot, counter);
    } else {
        appendBlock(r, slot, counter);
    }
    ++m_nextSlot;
    const Row &stored = m_rows.at(slot);
    for (Secondary &s : m_secondaries)
        s.file->insertSorted(0, secondaryEntry(s, stored));
    values = decode(stored.raw.constData());
    return slot;
}

// Room in the last block: the record, then the block's count (from here on the record is in the
// table), then the header.
void ParadoxFile::appendToLastBlock(Row &r, quint32 slot, qint64 counter)
{
    Block &last = m_chain.back();
    const int count = int(last.held.size());
    const qint64 at = blockOffset(last.number);
    m_file.writeAt(at + kBlockHeader + qint64(count) * m_recordSize, r.raw);
    char used[sizeof(qint16)];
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
}

// A new block at the end of the file: the block, then the link to it, then the header.
void ParadoxFile::appendBlock(Row &r, quint32 slot, qint64 counter)
{
    if (m_fileBlocks == kMaxBlocks)
        throw EngineError(QStringLiteral("Table %1 is full").arg(m_path));
    const quint16 number = m_fileBlocks + 1;
    QByteArray block(m_blockSize, '\0');
    const quint16 previous = m_chain.isEmpty() ? 0 : m_chain.back().number;
    qToLittleEndian<quint16>(previous, block.data() + kBlockPrevAt);
    block.replace(kBlockHeader, m_recordSize, r.raw);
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

    const bool rewritten = !m_regular || !keepsPlace(slot, r.key);
    if (!rewritten) {
        const Block &b = m_chain[old.block];
        const int at = int(b.held.indexOf(slot));
        m_file.writeAt(blockOffset(b.number) + kBlockHeader + qint64(at) * m_recordSize, r.raw);
        r.block = old.block;
        m_rows[slot] = r;
        if (m_keyFields > 0 && at == 0 && old.key != r.key)
            m_primary.setAt(0, r.block, blockEntry(r.block));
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
        rewrite(std::move(rows), chainOrder(), counter);
    }
    const Row &stored = m_rows.at(slot);
    for (Secondary &s : m_secondaries)
        s.file->replaceSorted(0, secondaryEntry(s, old), secondaryEntry(s, stored));
}

void ParadoxFile::remove(quint32 slot)
{
    const Row old = row(slot);
    Block &b = m_chain[old.block];
    const bool rewritten = !m_regular || b.held.size() == 1;
    if (rewritten) {
        // A block must not be left empty in the chain: the table is written anew without it.
        Rows rows = m_rows;
        rows.remove(slot);
        std::vector<quint32> order = chainOrder();
        order.erase(std::find(order.begin(), order.end(), slot));
        rewrite(std::move(rows), std::move(order), m_autoInc);
    } else {
        // The block's count and its records moved up, in one write, then the header.
        const int at = int(b.held.indexOf(slot));
        const int count = int(b.held.size());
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
    putCounts(header, 0, 0, 0, 0);
    qToLittleEndian<quint16>(0, header.data() + kFirstFreeAt);
    if (header != m_header || m_file.size() != m_headerSize) {
        m_file.writeAt(kCountsFrom,
                       QByteArrayView(header).sliced(kCountsFrom, kCountsTo - kCountsFrom));
        m_header = header;
        m_file.truncate(m_headerSize);
    }
    m_rows.reset(m_nextSlot);
    m_chain.clear();
    m_fileBlocks = 0;
    m_regular = true;
    if (m_keyFields > 0) {
        if (m_primary.indexes().isEmpty())
            openPrimary(QFileInfo(m_path).fileName());
        else
            m_primary.setAll({QByteArray()});
    }
    for (Secondary &s : m_secondaries)
        s.file->setAll({QByteArray()});
}

// Writes the table anew with `rows` in `order` (sorted by key for a keyed table) and the counter
// at `counter`, and takes the new layout only once the new file is in place.
void ParadoxFile::rewrite(Rows rows, std::vector<quint32> order, qint64 counter)
{
    const qint64 before = m_autoInc;
    m_autoInc = counter;
    try {
        writeAnew(std::move(rows), std::move(order));
    } catch (...) {
        m_autoInc = before;
        throw;
    }
}

void ParadoxFile::writeAnew(Rows rows, std::vector<quint32> order)
{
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
    const qint64 blocks = (qint64(order.size()) + m_perBlock - 1) / m_perBlock;
    if (blocks > kMaxBlocks)
        throw EngineError(QStringLiteral("Table %1 is full").arg(m_path));
    QByteArray header = m_header;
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
        qToLittleEndian<quint16>(b + 1 < blocks ? number + 1 : 0, block.data() + kBlockNextAt);
        qToLittleEndian<quint16>(quint16(b), block.data() + kBlockPrevAt);
        qToLittleEndian<qint16>(qint16((count - 1) * m_recordSize), block.data() + kBlockUsedAt);
        Block entry{number, {}};
        for (int i = 0; i < count; ++i) {
            const quint32 slot = order[first + size_t(i)];
            Row &r = rows[slot];
            r.block = int(b);
            block.replace(kBlockHeader + i * m_recordSize, m_recordSize, r.raw);
            entry.held.append(slot);
        }
        bytes.append(block);
        chain.append(entry);
    }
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
        if (m_primary.indexes().isEmpty())
            openPrimary(QFileInfo(m_path).fileName());
        else
            m_primary.setAll(blockEntries());
    }
}
