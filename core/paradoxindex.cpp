// SPDX-License-Identifier: MIT
// The keys of a Paradox table and its index files: the primary index (.px) and the secondary
// indexes (.xgN, .ygN), opened, checked against the records and read in order.
#include "core/paradoxfile.h"

#include "core/errors.h"
#include "core/indexkey.h"
#include "core/paradoxlayout.h"

#include <QFileInfo>
#include <QMultiHash>
#include <QSet>
#include <QtEndian>
#include <algorithm>
#include <cstring>

using namespace ParadoxLayout;

namespace
{

// Two definitions match only when name, field count, the primary, unique and case flags, and every
// field name in the same order agree; names and field names are compared without regard to case,
// so a composite key with its fields reordered counts as a different index.
bool sameDefinition(const IndexDef &a, const IndexDef &b)
{
    if (a.name.compare(b.name, Qt::CaseInsensitive) != 0 || a.fields.size() != b.fields.size() ||
        a.primary != b.primary || a.unique != b.unique || a.caseInsensitive != b.caseInsensitive)
        return false;
    for (int i = 0; i < a.fields.size(); ++i)
        if (a.fields[i].compare(b.fields[i], Qt::CaseInsensitive) != 0)
            return false;
    return true;
}

} // namespace

void ParadoxFile::writeColumnKey(char *out, const char *record, int column,
                                 bool caseInsensitive) const
{
    const Column &c = m_columns[column];
    const char *p = record + c.offset;
    // A column whose bytes are all zero holds no value; its key is that many zero bytes of the
    // column's key width, with nothing decoded.
    if (allBytes(p, c.size, 0)) {
        std::memset(out, 0, size_t(KeyWidth(c.def)));
        return;
    }
    // Plain ASCII text is copied straight; everything else is decoded first.
    if (c.type == kAlpha) {
        // The text ends at the first zero byte, or fills the column when there is none: "AB" then
        // zeros in a 10-byte column gives length 2. When WriteAsciiKey does not take the text, the
        // value is decoded and keyed below.
        const void *nul = std::memchr(p, 0, size_t(c.size));
        const int length = nul ? int(static_cast<const char *>(nul) - p) : c.size;
        if (WriteAsciiKey(out, p, length, c.size, caseInsensitive))
            return;
    }
    WriteKey(out, c.def, decodeColumn(record, column), caseInsensitive);
}

// The primary key is the first m_keyFields columns, their keys laid end to end and always
// case-sensitive; `out` needs room for all their key widths together.
void ParadoxFile::writeKeyOf(char *out, const char *record) const
{
    for (int i = 0; i < m_keyFields; ++i) {
        writeColumnKey(out, record, i, false);
        out += KeyWidth(m_columns[i].def);
    }
}

// A block's primary-index entry is the key of its first held record, then a tail with the block
// number and its record count, both big-endian. The block must hold at least one record, as
// `front()` reads its first slot.
QByteArray ParadoxFile::blockEntry(int block) const
{
    const Block &b = m_chain[block];
    QByteArray e = m_rows.at(b.held.front()).key;
    char tail[kEntryTail];
    qToBigEndian<quint16>(b.number, tail + kEntryBlockAt);
    qToBigEndian<quint16>(quint16(b.held.size()), tail + kEntryCountAt);
    e.append(tail, kEntryTail);
    return e;
}

QVector<QByteArray> ParadoxFile::blockEntries() const
{
    // All block entries go into one byte array, in chain order, returned as a single element;
    // openPrimary takes it with `front()`.
    QByteArray all;
    for (int i = 0; i < m_chain.size(); ++i)
        all.append(blockEntry(i));
    return {all};
}

QByteArray ParadoxFile::secondaryEntry(const Secondary &s, const Row &row) const
{
    // An entry is the index's own key followed by the primary key: with a 20-byte index key and an
    // 8-byte primary key it is 28 bytes.
    QByteArray e(s.keyWidth + row.key.size(), Qt::Uninitialized);
    writeSecondaryEntry(e.data(), s, row);
    return e;
}

void ParadoxFile::writeSecondaryEntry(char *out, const Secondary &s, const Row &row) const
{
    // Columns are keyed in the index's field order under the index's case rule. The primary key
    // appended after them ties each entry to its record and tells apart records with equal index
    // values.
    for (int column : s.columns) {
        writeColumnKey(out, row.raw.constData(), column, s.def.caseInsensitive);
        out += KeyWidth(m_columns[column].def);
    }
    std::memcpy(out, row.key.constData(), size_t(row.key.size()));
}

QString ParadoxFile::secondaryPath(const QString &dataPath, const char *kind, int number)
{
    // The suffix is a dot, the kind, then the number, put beside the table's path.
    return IndexFile::pathBeside(dataPath,
                                 QStringLiteral(".%1%2").arg(QLatin1String(kind)).arg(number));
}

void ParadoxFile::openIndexes()
{
    const QString dataName = QFileInfo(m_path).fileName();
    // A table without key fields gets no primary index; its secondaries are still looked at, but
    // openSecondaries keeps none of them.
    if (m_keyFields > 0)
        openPrimary(dataName);
    openSecondaries(dataName);
}

IndexFile::Index ParadoxFile::primaryIndex(const QVector<FieldDef> &keyFields)
{
    IndexFile::Index index;
    index.kind = IndexKind::Blocks;
    index.def.primary = index.def.unique = true;
    for (const FieldDef &f : keyFields) {
        index.def.fields.append(f.name);
        index.keyWidth += KeyWidth(f);
    }
    index.entryWidth = index.keyWidth + kEntryTail;
    return index;
}

void ParadoxFile::openPrimary(const QString &dataName)
{
    m_primaryPath = IndexFile::pathBeside(m_path, QLatin1String(kPrimaryIndexSuffix));
    if (!m_regular)
        return; // written with the sorted table at the first change
    // The .px on disk is kept only when it loads, is not stale, holds one index, and its
    // definition, kind, widths and entries all equal what the blocks in memory give, byte for
    // byte; any difference saves the expected index over it.
    IndexFile::Index expected = primaryIndex(fields().mid(0, m_keyFields));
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
    // Numbers are tried upward from 0; the first number with neither file ends the search, so
    // numbers after a gap are never looked for.
    for (int n = 0; n < kMaxSecondaries; ++n) {
        const QString xPath = secondaryPath(m_path, kEntriesKind, n);
        const QString yPath = secondaryPath(m_path, kNameKind, n);
        if (!QFileInfo::exists(xPath) && !QFileInfo::exists(yPath))
            break;
        // The entries file is kept in the Secondary, so it lives on the heap; the name file is
        // only checked and perhaps rewritten.
        auto x = std::make_unique<IndexFile>();
        IndexFile y;
        const bool xOk = x->load(xPath, dataName) && x->indexes().size() == 1 &&
                         x->index(0).kind == IndexKind::Records;
        const bool yOk = y.load(yPath, dataName) && y.indexes().size() == 1 &&
                         y.index(0).kind == IndexKind::Definition;
        // Either file names the index; with neither readable it is gone.
        if (!xOk && !yOk)
            continue;
        Secondary s;
        // The .xg's definition wins when both files read; otherwise the .yg's.
        s.def = xOk ? x->index(0).def : y.index(0).def;
        IndexFile::Index expected;
        expected.def = s.def;
        // Field names are matched to columns without case; a name with no column leaves `columns`
        // shorter than the field list.
        for (const QString &name : s.def.fields) {
            for (int c = 0; c < m_columns.size(); ++c)
                if (m_columns[c].def.name.compare(name, Qt::CaseInsensitive) == 0) {
                    s.columns.append(c);
                    expected.keyWidth += KeyWidth(m_columns[c].def);
                }
        }
        // Besides missing fields, an unkeyed table and a definition marked primary also drop the
        // index.
        if (m_keyFields == 0 || s.columns.size() != s.def.fields.size() || s.def.primary)
            continue; // an index of fields this table lacks
        s.keyWidth = expected.keyWidth;
        expected.entryWidth = expected.keyWidth + m_keyWidth;
        // Entries are built for every live row in slot order: 100 rows of 28-byte entries make
        // 2800 bytes.
        QByteArray all(qsizetype(m_rows.size()) * expected.entryWidth, Qt::Uninitialized);
        char *out = all.data();
        m_rows.forEach([&](quint32, const Row &row) {
            writeSecondaryEntry(out, s, row);
            out += expected.entryWidth;
        });
        // The .xg is rewritten with the entries sorted unless it loaded, is not stale, its widths
        // match and holdsSorted accepts it against the entries built here.
        const bool current = xOk && !x->isStale() && x->index(0).keyWidth == expected.keyWidth &&
                             x->index(0).entryWidth == expected.entryWidth &&
                             IndexFile::holdsSorted(x->index(0), all);
        if (!current) {
            expected.entries = IndexFile::sorted(all, expected.entryWidth);
            x->trySave(xPath, dataName, {expected});
        }
        // The .yg holds the same definition and widths with no entries, and is saved only when
        // unreadable or different.
        IndexFile::Index definition = expected;
        definition.kind = IndexKind::Definition;
        definition.entries.clear();
        if (!yOk || !sameDefinition(y.index(0).def, s.def) ||
            y.index(0).keyWidth != definition.keyWidth ||
            y.index(0).entryWidth != definition.entryWidth)
            y.trySave(yPath, dataName, {definition});
        s.file = std::move(x);
        m_secondaries.push_back(std::move(s));
    }
}

QVector<quint32> ParadoxFile::indexOrder(const QString &indexName) const
{
    checkOpen();
    QVector<quint32> order;
    order.reserve(m_rows.size());
    // An empty name asks for the primary order of a keyed table.
    if (indexName.isEmpty() && m_keyFields > 0) {
        // The .px is trusted for order only in a regular table whose index lists exactly one entry
        // per block; each entry's block number is looked up in the chain and that block's slots
        // follow in held order.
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
        // Otherwise slots are sorted by their key bytes; the sort is stable, so records with equal
        // keys keep their chain order.
        std::vector<std::pair<QByteArray, quint32>> keyed;
        for (quint32 slot : chainOrder())
            keyed.emplace_back(m_rows.at(slot).key, slot);
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        for (const auto &k : keyed)
            order.append(k.second);
        return order;
    }
    // The first secondary whose name matches without case is used.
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
    // No matching index: the error names "primary" when an unkeyed table was asked for its primary
    // order.
    indexNotFound(indexName.isEmpty() ? QStringLiteral("primary") : indexName);
}

void ParadoxFile::checkUnique(const Row &row, const Row *old) const
{
    // On append `old` is null; on update the primary key is checked only when it changes. Unique
    // secondaries are asked with the old record's entry, or an empty array on append.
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
    // An unsorted table has no order to search, so every row is compared.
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
    // Blocks are searched by their last keys, which needs a sorted chain with no empty block: with
    // last keys 10, 20 and 30, key 15 lands in the second block, then a second search finds its
    // place among that block's records.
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
