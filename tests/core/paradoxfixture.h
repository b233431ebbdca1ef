// SPDX-License-Identifier: MIT
#pragma once

// What the Paradox table tests share: lines as values, a line table in a temporary folder, lines
// appended in bulk, and a check of a table's block layout straight from its bytes.

#include "core/paradoxfile.h"
#include "support/tempfolder.h"
#include "tablefixtures.h"

#include <QtEndian>

namespace fixtures
{

inline RecordValues line(const QVariant &cod, const QVariant &incr, const QVariant &data,
                         const QVariant &valor)
{
    return {cod, incr, data, valor};
}

inline QVector<RecordValues> valuesOf(const TableFile &file)
{
    QVector<RecordValues> out;
    for (const TableFile::Record &r : file.records())
        out.append(r.values);
    return out;
}

inline quint16 u16(const QByteArray &b, int at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// Walks the blocks of a table of 2 KiB blocks straight from its bytes and checks what every
// Paradox reader relies on: counts that add up, links both ways, no empty block in the chain,
// records in ascending key order (`keyBytes` leading bytes of each record, compared as
// unsigned bytes, which is the key order for alpha and number fields).
inline QString checkLayout(const QByteArray &b, int keyBytes)
{
    const int recordSize = u16(b, 0);
    const int headerSize = u16(b, 2);
    const int blockSize = quint8(b[5]) * 1024;
    const quint32 numRecords = qFromLittleEndian<quint32>(b.constData() + 6);
    const int fileBlocks = u16(b, 0x0C);
    if (b.size() != headerSize + qint64(fileBlocks) * blockSize)
        return QStringLiteral("file size %1 for %2 blocks").arg(b.size()).arg(fileBlocks);
    if (u16(b, 0x0A) != fileBlocks || u16(b, 0x3A) != fileBlocks)
        return QStringLiteral("nextBlock or maxBlocks differ from fileBlocks");
    int blocks = 0, previous = 0;
    quint32 records = 0;
    QByteArray lastKey;
    for (int n = u16(b, 0x0E); n; n = u16(b, headerSize + (n - 1) * blockSize)) {
        if (n > fileBlocks || ++blocks > fileBlocks)
            return QStringLiteral("bad link to %1").arg(n);
        const int at = headerSize + (n - 1) * blockSize;
        if (u16(b, at + 2) != previous)
            return QStringLiteral("block %1 links back to %2").arg(n).arg(u16(b, at + 2));
        const int used = qFromLittleEndian<qint16>(b.constData() + at + 4);
        if (used < 0 || used % recordSize)
            return QStringLiteral("block %1 has count word %2").arg(n).arg(used);
        const int count = used / recordSize + 1;
        for (int i = 0; i < count; ++i) {
            const QByteArray key = b.mid(at + 6 + i * recordSize, keyBytes);
            if (!lastKey.isEmpty() && !(lastKey < key))
                return QStringLiteral("records out of key order in block %1").arg(n);
            lastKey = key;
        }
        records += quint32(count);
        previous = n;
    }
    if (blocks != fileBlocks)
        return QStringLiteral("%1 blocks linked of %2").arg(blocks).arg(fileBlocks);
    if (records != numRecords)
        return QStringLiteral("%1 records in blocks, %2 in the header")
            .arg(records)
            .arg(numRecords);
    if (u16(b, 0x10) != previous)
        return QStringLiteral("lastBlock is %1, the chain ends at %2")
            .arg(u16(b, 0x10))
            .arg(previous);
    return {};
}

struct LineTable {
    TempFolder dir;
    QString path = dir.file(QStringLiteral("Aux_Jur1.db"));
    QString px = dir.file(QStringLiteral("Aux_Jur1.px"));
    QString xg0 = dir.file(QStringLiteral("Aux_Jur1.xg0"));
    QString yg0 = dir.file(QStringLiteral("Aux_Jur1.yg0"));
    LineTable() { TableFile::create(path, lineFields(), lineIndexes()); }
};

// The lines appended with numbers from the table: dates from 1 March 2024 on, every seventh
// without a date, every fifth without a value.
QVector<quint32> appendLines(ParadoxFile &file, int count,
                             const QString &cod = QStringLiteral("000001"))
{
    QVector<quint32> result;
    for (int i = 0; i < count; ++i) {
        RecordValues v = line(cod, {}, i % 7 == 3 ? QVariant() : day(2024, 3, 1 + i % 28),
                              i % 5 == 4 ? QVariant() : QVariant(i * 10.25 - 100));
        result.append(file.append(v));
    }
    return result;
}

} // namespace fixtures
