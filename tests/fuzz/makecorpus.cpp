// SPDX-License-Identifier: MIT
// Writes the seed corpus of the two fuzz targets: small tables made by the file layer, each
// data file with its index files in one input (see fuzztables.h).
//
//   makecorpus <corpus folder>     writes <folder>/dbase/*, <folder>/paradox/* and
//                                  <folder>/indexfiles/* (an index file's number, then its bytes)
#include "core/calculationstore.h"
#include "fuzztables.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>

namespace
{

// Gives back an empty array when the file cannot be opened, so a file of the set that is not on
// disk reads the same as an empty one.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// One seed input: a table created with these fields and indexes, `records` sample rows appended,
// then some of them removed; `paradox` picks the .db file set over the .dbf/.mdx one.
struct Seed {
    const char *name;
    bool paradox;
    std::function<QVector<FieldDef>()> fields;
    std::function<QVector<IndexDef>()> indexes;
    int records;
    int removed; // every n-th record deleted again; 0 for none
};

QVector<IndexDef> noIndexes()
{
    return {};
}

// One named unique tag over NAME then AMOUNT, and no primary index.
QVector<IndexDef> unkeyedWithTag()
{
    IndexDef tag;
    tag.name = QStringLiteral("BYNAME");
    tag.fields = {QStringLiteral("NAME"), QStringLiteral("AMOUNT")};
    tag.unique = true;
    return {tag};
}

QVector<FieldDef> otherFields()
{
    return {MakeFieldDef(QStringLiteral("NAME"), FieldType::String, 12),
            MakeFieldDef(QStringLiteral("AMOUNT"), FieldType::Float, 12, 2),
            MakeFieldDef(QStringLiteral("COUNT"), FieldType::Integer),
            MakeFieldDef(QStringLiteral("WHEN"), FieldType::Date)};
}

// An unnamed primary, unique index on NAME, and a secondary BYDATE ordered by WHEN then COUNT.
QVector<IndexDef> keyedOnName()
{
    IndexDef primary;
    primary.fields = {QStringLiteral("NAME")};
    primary.primary = primary.unique = true;
    IndexDef byDate;
    byDate.name = QStringLiteral("BYDATE");
    byDate.fields = {QStringLiteral("WHEN"), QStringLiteral("COUNT")};
    return {primary, byDate};
}

const Seed kSeeds[] = {
    {"header-empty", false, HeaderFileFields, HeaderFileIndexes, 0, 0},
    {"header-one", false, HeaderFileFields, HeaderFileIndexes, 1, 0},
    {"header-some-deleted", false, HeaderFileFields, HeaderFileIndexes, 6, 2},
    {"header-no-index", false, HeaderFileFields, noIndexes, 2, 0},
    {"other-unique-tag", false, otherFields, unkeyedWithTag, 4, 0},
    {"lines-empty", true, LineFileFields, LineFileIndexes, 0, 0},
    {"lines-one", true, LineFileFields, LineFileIndexes, 1, 0},
    {"lines-two-blocks", true, LineFileFields, LineFileIndexes, 100, 7},
    {"other-keyed", true, otherFields, keyedOnName, 5, 0},
    {"other-unkeyed", true, otherFields, noIndexes, 3, 0},
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Exits 2 on wrong usage, 1 when any Error is thrown while writing, 0 otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: makecorpus <corpus folder>\n");
        return 2;
    }
    const QDir corpus(QString::fromLocal8Bit(argv[1]));
    try {
        for (const Seed &seed : kSeeds) {
            // A fresh folder for each seed, so no file of an earlier seed can land in this input.
            QTemporaryDir dir;
            // The data file comes first and the index files follow, in the order the fuzz targets
            // split an input back into files.
            const QStringList names =
                seed.paradox ? QStringList{QStringLiteral("T.db"), QStringLiteral("T.px"),
                                           QStringLiteral("T.xg0"), QStringLiteral("T.yg0")}
                             : QStringList{QStringLiteral("T.dbf"), QStringLiteral("T.mdx")};
            const QString path = QDir(dir.path()).filePath(names.front());
            TableFile::create(path, seed.fields(), seed.indexes());
            std::unique_ptr<TableFile> file = TableFile::forPath(path);
            file->open(path);
            // Keeps the slot each append gives back, so removal goes by the file's own slots, not
            // by position.
            QVector<quint32> stored;
            for (int i = 0; i < seed.records; ++i) {
                RecordValues values = fuzz::sampleRecord(file->fields(), i);
                stored.append(file->append(values));
            }
            // With removed 2 over 6 records, i is 0, 2, 4: three removed, three kept; with 7 over
            // 100, i runs 0, 7, …, 98: fifteen removed; removed 0 skips the loop.
            for (int i = 0; seed.removed && i < stored.size(); i += seed.removed)
                file->remove(stored[i]);
            file->close();
            QList<QByteArray> files;
            for (const QString &name : names)
                files.append(readFile(QDir(dir.path()).filePath(name)));
            // Only trailing empty files are dropped, so they stay absent when splitFiles reads the
            // input back; an empty file in the middle keeps its place.
            while (!files.isEmpty() && files.back().isEmpty())
                files.removeLast();
            const QString kind = seed.paradox ? QStringLiteral("paradox") : QStringLiteral("dbase");
            corpus.mkpath(kind);
            // The input goes to <corpus>/dbase/<seed name> or <corpus>/paradox/<seed name>.
            QFile out(corpus.filePath(kind + QLatin1Char('/') + QLatin1String(seed.name)));
            if (!out.open(QIODevice::WriteOnly) || out.write(fuzz::joinFiles(files)) < 0)
                throw EngineError(QStringLiteral("Cannot write %1").arg(out.fileName()));
        }
        // The index files of the program's tables, each after the byte that picks it in
        // fuzz_indexfiles.
        const fuzz::ProgramTables tables = fuzz::programTables();
        // This order matches kKinds in fuzz_indexfiles, where the first byte modulo four picks the
        // entry, so byte i picks index file i.
        const QStringList indexes = {QStringLiteral("Cal_jur1.mdx"), QStringLiteral("Aux_Jur1.px"),
                                     QStringLiteral("Aux_Jur1.xg0"),
                                     QStringLiteral("Aux_Jur1.yg0")};
        corpus.mkpath(QStringLiteral("indexfiles"));
        for (int i = 0; i < indexes.size(); ++i) {
            QFile out(corpus.filePath(QStringLiteral("indexfiles/") + indexes[i].toLower()));
            // One leading byte that picks the index file, then that file's bytes as the file layer
            // wrote them.
            const QByteArray bytes =
                QByteArray(1, char(i)) + tables.files[tables.names.indexOf(indexes[i])];
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) < 0)
                throw EngineError(QStringLiteral("Cannot write %1").arg(out.fileName()));
        }
    } catch (const Error &e) {
        // EngineError thrown for a failed write is caught here too, and reported with its message.
        std::fprintf(stderr, "makecorpus: %s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
