// SPDX-License-Identifier: MIT
// libFuzzer target: the index files read when a table opens (.mdx beside the header table; .px,
// .xg0 and .yg0 beside the line table), each of any bytes beside a sound data file. The first
// byte of the input picks the index file, the rest is its content. A data file is never refused
// over an index file: the table opens with every record, each of its indexes lists every record
// once, and what the file layer writes then opens again.
#include "fuzztables.h"

#include <algorithm>

namespace
{

struct Kind {
    const char *data;  // the data file
    const char *index; // the index file the input stands for
};
const Kind kKinds[] = {
    {"Cal_jur1.dbf", "Cal_jur1.mdx"},
    {"Aux_Jur1.db", "Aux_Jur1.px"},
    {"Aux_Jur1.db", "Aux_Jur1.xg0"},
    {"Aux_Jur1.db", "Aux_Jur1.yg0"},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size == 0)
        return 0;
    const Kind &kind = kKinds[data[0] % std::size(kKinds)];
    static const fuzz::ProgramTables sound = fuzz::programTables();
    QList<QByteArray> files = sound.files;
    files[sound.names.indexOf(QLatin1String(kind.index))] =
        QByteArray(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    fuzz::placeFiles(sound.names, files);

    const QString path = QDir(fuzz::folder()).filePath(QLatin1String(kind.data));
    const int expected = QLatin1String(kind.data).endsWith(QLatin1String(".dbf"))
                             ? fuzz::kProgramHeaders
                             : fuzz::kProgramLines;
    {
        std::unique_ptr<TableFile> file = TableFile::forPath(path);
        try {
            file->open(path);
        } catch (const EngineError &) {
            __builtin_trap(); // a sound data file refused over its index file
        }
        const QVector<TableFile::Record> records = file->records();
        if (records.size() != expected)
            __builtin_trap(); // records lost or gained over an index file
        QVector<quint32> live;
        for (const TableFile::Record &r : records)
            live.append(r.slot);
        std::sort(live.begin(), live.end());
        QStringList orders;
        for (const IndexDef &index : file->indexes())
            orders.append(index.primary ? QString() : index.name);
        for (const QString &name : orders) {
            QVector<quint32> order = file->indexOrder(name);
            std::sort(order.begin(), order.end());
            if (order != live)
                __builtin_trap(); // an index that does not list every record once
        }
    }
    fuzz::exercise(QLatin1String(kind.data));
    return 0;
}
