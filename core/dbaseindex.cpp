// SPDX-License-Identifier: MIT
// The production index of a dBase table (.mdx): its tags opened and checked against the
// records, their entries, the order they give and the unique keys.
#include "core/dbasefile.h"

#include "core/dbaselayout.h"
#include "core/errors.h"
#include "core/indexkey.h"

#include <QFileInfo>
#include <QtEndian>

using namespace DbaseLayout;

QVector<IndexDef> DbaseFile::indexes() const
{
    QVector<IndexDef> result;
    for (const IndexFile::Index &index : m_index.indexes())
        result.append(index.def);
    return result;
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
        const quint32 recordNumber =
            qFromBigEndian<quint32>(index.entry(i).data() + index.entryWidth - kEntryTail);
        order.append(m_slotBase + recordNumber + 1);
    }
    return order;
}

QByteArray DbaseFile::entry(int tag, int recordNumber, const RecordValues &values) const
{
    const IndexFile::Index &index = m_index.index(tag);
    QByteArray e;
    e.reserve(index.entryWidth);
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
    QByteArray all;
    for (int i = 0; i < m_rows.size(); ++i)
        if (!m_rows[i].deleted)
            all.append(entry(tag, i));
    return all;
}

void DbaseFile::openIndexes()
{
    m_indexPath = IndexFile::pathBeside(m_path, QLatin1String(kIndexSuffix));
    const QString dataName = QFileInfo(m_path).fileName();
    m_tags.clear();
    // Without a readable index file the tags are unknown; the file is left as it is.
    if (!m_index.load(m_indexPath, dataName))
        return;

    bool rewrite = m_index.isStale();
    QVector<IndexFile::Index> kept;
    for (const IndexFile::Index &index : m_index.indexes()) {
        Tag tag;
        int keyWidth = 0;
        for (const QString &name : index.def.fields) {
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
    if (rewrite)
        m_index.trySave(m_indexPath, dataName, kept);
}

void DbaseFile::checkUnique(const RecordValues &values, int recordNumber) const
{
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
