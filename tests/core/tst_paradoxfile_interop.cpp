// SPDX-License-Identifier: MIT
#include "core/errors.h"
#include "core/paradoxfile.h"
#include "paradoxfixture.h"
#include "support/tempfolder.h"
#include "tablefixtures.h"

#include <QtTest>
#include <algorithm>
#include <functional>

using namespace fixtures;

namespace
{

// Builds the records' values in the order an index lists their slots: records are first hashed by
// slot, then looked up in index order. A slot the index names but no record holds comes out as an
// empty RecordValues, so a stale index shows up as a mismatch. The empty name stands for the
// primary order.
QVector<RecordValues> inOrder(const TableFile &file, const QString &index)
{
    QHash<quint32, RecordValues> bySlot;
    for (const TableFile::Record &r : file.records())
        bySlot.insert(r.slot, r.values);
    QVector<RecordValues> out;
    for (quint32 slot : file.indexOrder(index))
        out.append(bySlot.value(slot));
    return out;
}

#ifdef CHEQUES_PXREADER
// The records as pxlib reads them, one text per record: fields joined by '|'.
QStringList pxlibRecords(const QString &path)
{
    // Any non-zero exit or any text on stderr becomes a one-item list starting "pxlib failed: ". A
    // comparison against the expected records then fails and prints the helper's error.
    const ToolRun run = runTool(QStringLiteral(CHEQUES_PXREADER), {path});
    if (run.exitCode != 0 || !run.err.isEmpty())
        return {QStringLiteral("pxlib failed: ") + QString::fromUtf8(run.err)};
    QStringList lines = QString::fromUtf8(run.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // Only what follows the first two non-empty lines of the helper's output is taken as records.
    return lines.mid(2);
}
#endif

// A record as the pxlib reader prints it.
QString asPxlibText(const RecordValues &v)
{
    QStringList parts;
    // Fields go in the order COD, INCR, DATA, VALOR, and a null (invalid) value prints as "NULL",
    // as the helper prints it.
    parts << (v[0].isValid() ? v[0].toString() : QStringLiteral("NULL"));
    parts << (v[1].isValid() ? QString::number(v[1].toInt()) : QStringLiteral("NULL"));
    // A date is held as a day number and shown in ISO form, for example 2024-03-05.
    parts << (v[2].isValid() ? DateOfDayNumber(v[2].toInt()).toString(Qt::ISODate)
                             : QStringLiteral("NULL"));
    // 17 significant digits are enough for any double to read back as the same value, so no
    // rounding hides a difference.
    parts << (v[3].isValid() ? QString::number(v[3].toDouble(), 'g', 17) : QStringLiteral("NULL"));
    return parts.join(QLatin1Char('|'));
}

} // namespace

// What other Paradox readers rely on besides the table: its index files kept in step, rebuilt
// when damaged, and pxlib reading our tables as we read its own.
class TestParadoxFileInterop : public QObject
{
    Q_OBJECT

private slots:
    void indexesAreKeptInStep();
    void damagedIndexFilesAreRebuilt_data();
    void damagedIndexFilesAreRebuilt();
    void indexWithoutAnyDefinitionIsDropped();
    void pxlibReadsOurFiles();
    void weReadWhatPxlibWrites();
};

void TestParadoxFileInterop::indexesAreKeptInStep()
{
    LineTable t;
    ParadoxFile file;
    file.open(t.path);
    // A new line table comes with a primary index and a secondary COD_DATA index that ignores
    // letter case.
    QCOMPARE(file.indexes().size(), 2);
    QVERIFY(file.indexes()[0].primary);
    QCOMPARE(file.indexes()[1].name, QStringLiteral("COD_DATA"));
    QVERIFY(file.indexes()[1].caseInsensitive);
    // The returned slots let later steps update or remove particular stored lines.
    QVector<quint32> stored = appendLines(file, 150);
    // Compared by upper case, "ABC" sorts before "ABD", so "abc" precedes "ABD" despite its later
    // date. A plain byte order would put "ABD" first.
    RecordValues lower = line(QStringLiteral("abc"), {}, day(2024, 1, 2), 1.0);
    RecordValues upper = line(QStringLiteral("ABD"), {}, day(2024, 1, 1), 1.0);
    file.append(lower);
    file.append(upper);
    // Texts outside ASCII go through the code page, and ignore letter case all the same.
    RecordValues accented = line(QStringLiteral("ação"), {}, day(2024, 1, 2), 1.0);
    RecordValues accentedUpper = line(QStringLiteral("AÇÃO"), {}, day(2024, 1, 3), 1.0);
    file.append(accented);
    file.append(accentedUpper);
    // Changing the key fields of a stored line moves it within both indexes. The two removals
    // leave 150 + 4 − 2 = 152 records.
    file.update(stored[3], line(QStringLiteral("000001"), 4, day(2020, 1, 1), 2.0));
    file.remove(stored[7]);
    file.remove(stored[100]);

    // Rebuilds the COD_DATA order independently to compare against the file's. The sort key is
    // code in upper case, then date with null dates first, then INCR. A null date maps to 0 and a
    // valid one to its day number plus 1000000, so day 0 gives 1000000 and sorts after every null.
    auto check = [&]() {
        QVector<RecordValues> rows = valuesOf(file);
        QCOMPARE(inOrder(file, QString()), rows); // the table is in key order
        std::stable_sort(
            rows.begin(), rows.end(), [](const RecordValues &a, const RecordValues &b) {
                const QString ca = a[0].toString().toUpper(), cb = b[0].toString().toUpper();
                if (ca != cb)
                    return ca < cb;
                const int da = a[2].isValid() ? a[2].toInt() + 1000000 : 0;
                const int db = b[2].isValid() ? b[2].toInt() + 1000000 : 0;
                if (da != db)
                    return da < db;
                return a[1].toInt() < b[1].toInt();
            });
        // The index name is looked up without regard to letter case.
        QCOMPARE(inOrder(file, QStringLiteral("cod_data")), rows);
    };
    check();
    const QVector<RecordValues> byDate = inOrder(file, QStringLiteral("COD_DATA"));
    // Both accented codes upper-case to "AÇÃO", which sorts after "ABD". Between the two, the
    // dates (January 2 before January 3) put "ação" before "AÇÃO".
    QCOMPARE(byDate.back()[0], QVariant(QStringLiteral("AÇÃO")));
    QCOMPARE(byDate[byDate.size() - 2][0], QVariant(QStringLiteral("ação")));
    QCOMPARE(byDate[byDate.size() - 3][0], QVariant(QStringLiteral("ABD")));
    file.close();
    // The bytes are taken before the reopen, so the comparisons below catch any rewrite done by
    // open.
    const QByteArray px = readFile(t.px), xg0 = readFile(t.xg0), yg0 = readFile(t.yg0);
    file.open(t.path);
    check();
    file.close();
    // What was written change by change is what the open checks and keeps.
    QCOMPARE(readFile(t.px), px);
    QCOMPARE(readFile(t.xg0), xg0);
    QCOMPARE(readFile(t.yg0), yg0);
    // The primary file is the 96 + 176 header plus two 14-byte entries. The entries file has one
    // 20-byte entry for each of the 152 records.
    QCOMPARE(px.size(), 96 + 176 + 2 * (10 + 4));
    QCOMPARE(xg0.size(), 96 + 176 + 152 * (10 + 10));
    // A closed file throws on any order request; once open, an unknown index name throws.
    QVERIFY_THROWS_EXCEPTION(EngineError, file.indexOrder(QString()));
    file.open(t.path);
    QVERIFY_THROWS_EXCEPTION(EngineError, file.indexOrder(QStringLiteral("NOPE")));
}

// Each row damages one index file, or the data file itself, after 120 lines have been stored.
void TestParadoxFileInterop::damagedIndexFilesAreRebuilt_data()
{
    using Damage = std::function<void(const LineTable &)>;
    QTest::addColumn<Damage>("damage");
    QTest::newRow("primary missing") << Damage([](const LineTable &t) { QFile::remove(t.px); });
    QTest::newRow("primary garbage")
        << Damage([](const LineTable &t) { writeFile(t.px, QByteArray(4096, '\x11')); });
    QTest::newRow("primary cut short")
        << Damage([](const LineTable &t) { writeFile(t.px, readFile(t.px).left(280)); });
    QTest::newRow("primary of pxlib's kind") << Damage([](const LineTable &t) {
        // 14 header bytes followed by zeros make 4096 bytes in all.
        writeFile(t.px, QByteArray::fromHex("1000000801020100000001000100") + QByteArray(4082, 0));
    });
    // Emptying writes an index over its old self and then cuts it: a process that died in
    // between leaves the empty index's start followed by the old entries.
    QTest::newRow("primary emptied, not cut") << Damage([](const LineTable &t) {
        QByteArray b = readFile(t.px);
        // A fresh empty table gives the bytes to lay over the start of the full file, leaving the
        // file's length unchanged.
        const QByteArray empty = readFile(LineTable().px);
        writeFile(t.px, b.replace(0, empty.size(), empty));
    });
    QTest::newRow("entries emptied, not cut") << Damage([](const LineTable &t) {
        QByteArray b = readFile(t.xg0);
        const QByteArray empty = readFile(LineTable().xg0);
        writeFile(t.xg0, b.replace(0, empty.size(), empty));
    });
    QTest::newRow("entries missing") << Damage([](const LineTable &t) { QFile::remove(t.xg0); });
    QTest::newRow("entries garbage")
        << Damage([](const LineTable &t) { writeFile(t.xg0, QByteArray(3000, '\xff')); });
    QTest::newRow("entries zero length")
        << Damage([](const LineTable &t) { writeFile(t.xg0, QByteArray()); });
    QTest::newRow("entries of another table") << Damage([](const LineTable &t) {
        // A well-formed entries file, but one that lists three records of a different table.
        LineTable other;
        ParadoxFile f;
        f.open(other.path);
        appendLines(f, 3);
        f.close();
        writeFile(t.xg0, readFile(other.xg0));
    });
    QTest::newRow("definition missing") << Damage([](const LineTable &t) { QFile::remove(t.yg0); });
    QTest::newRow("definition garbage")
        << Damage([](const LineTable &t) { writeFile(t.yg0, QByteArray(10, 'y')); });
    QTest::newRow("data changed behind the index") << Damage([](const LineTable &t) {
        QByteArray b = readFile(t.path);
        // Four bytes inside the data file are overwritten, so the stored values no longer match
        // what the index files recorded.
        b.replace(2048 + 6 + 22 * 5 + 10, 4, QByteArray::fromHex("800b4000"));
        writeFile(t.path, b);
    });
    // The entries of COD_DATA (20 bytes each) begin after the header and its one directory entry.
    QTest::newRow("entries out of order") << Damage([](const LineTable &t) {
        QByteArray b = readFile(t.xg0);
        // Swaps entry 0 with entry 60, so each entry stays valid while the order breaks.
        const QByteArray first = b.mid(96 + 176, 20);
        b.replace(96 + 176, 20, b.mid(96 + 176 + 20 * 60, 20));
        b.replace(96 + 176 + 20 * 60, 20, first);
        writeFile(t.xg0, b);
    });
    QTest::newRow("an entry in place of its neighbour") << Damage([](const LineTable &t) {
        QByteArray b = readFile(t.xg0);
        // Entry 31 becomes a copy of entry 30, so one record is listed twice and another not at
        // all.
        b.replace(96 + 176 + 20 * 31, 20, b.mid(96 + 176 + 20 * 30, 20));
        writeFile(t.xg0, b);
    });
    QTest::newRow("entry count cut") << Damage([](const LineTable &t) {
        QByteArray b = readFile(t.xg0);
        // The count at header offset 40 says 5 while 120 entries follow.
        qToLittleEndian<quint32>(5, b.data() + 96 + 40);
        writeFile(t.xg0, b);
    });
}

void TestParadoxFileInterop::damagedIndexFilesAreRebuilt()
{
    using Damage = std::function<void(const LineTable &)>;
    QFETCH(Damage, damage);
    LineTable t;
    {
        // The inner scope destroys the file object, closing the table before it is damaged.
        ParadoxFile file;
        file.open(t.path);
        appendLines(file, 120);
    }
    const QByteArray data = readFile(t.path);
    damage(t);
    // The damage may have touched the data file. Opening must leave the data exactly as it is now.
    const QByteArray changedData = readFile(t.path);
    ParadoxFile file;
    file.open(t.path);
    QCOMPARE(file.records().size(), 120);
    QCOMPARE(file.indexes().size(), 2);
    const QVector<RecordValues> byDate = inOrder(file, QStringLiteral("COD_DATA"));
    QCOMPARE(byDate.size(), 120);
    // Only pairs of valid dates are checked for order. Null dates are not constrained here.
    for (int i = 1; i < byDate.size(); ++i)
        QVERIFY(
            !byDate[i][2].isValid() ||
            (byDate[i - 1][2].isValid() ? byDate[i - 1][2].toInt() <= byDate[i][2].toInt() : true));
    QCOMPARE(inOrder(file, QString()), valuesOf(file));
    file.close();
    QCOMPARE(readFile(t.path), changedData);
    // The data file is untouched, so the rebuilt index files must match byte for byte those of a
    // table that received the same 120 appends.
    if (changedData == data) {
        // The rebuilt files are the ones the table writes itself.
        LineTable fresh;
        ParadoxFile f;
        f.open(fresh.path);
        appendLines(f, 120);
        f.close();
        QCOMPARE(readFile(t.px), readFile(fresh.px).replace("Aux_Jur1.db", "Aux_Jur1.db"));
        QCOMPARE(readFile(t.xg0), readFile(fresh.xg0));
        QCOMPARE(readFile(t.yg0), readFile(fresh.yg0));
    }
    // Once rebuilt, an open leaves them alone.
    const QByteArray px = readFile(t.px), xg0 = readFile(t.xg0), yg0 = readFile(t.yg0);
    // The file was closed above. This second open must find the rebuilt files sound and write
    // nothing.
    file.open(t.path);
    file.close();
    QCOMPARE(readFile(t.px), px);
    QCOMPARE(readFile(t.xg0), xg0);
    QCOMPARE(readFile(t.yg0), yg0);
}

void TestParadoxFileInterop::indexWithoutAnyDefinitionIsDropped()
{
    LineTable t;
    {
        ParadoxFile file;
        file.open(t.path);
        appendLines(file, 5);
    }
    // The entries are garbage and no definition file remains, so the secondary index cannot be
    // rebuilt.
    writeFile(t.xg0, QByteArray(500, 'x'));
    QFile::remove(t.yg0);
    ParadoxFile file;
    file.open(t.path);
    QCOMPARE(file.records().size(), 5);
    // Only the primary index is left.
    QCOMPARE(file.indexes().size(), 1);
    // COD alone is set, and INCR, DATA and VALOR stay null.
    RecordValues v = line(QStringLiteral("000001"), {}, {}, {});
    file.append(v);
    // The dropped index's file is no longer written to.
    QCOMPARE(readFile(t.xg0), QByteArray(500, 'x'));
}

void TestParadoxFileInterop::pxlibReadsOurFiles()
{
#ifndef CHEQUES_PXREADER
    // Without the helper the test fails rather than skips, so a missing pxlib is never mistaken
    // for a pass.
    QFAIL("pxlib is not installed (pxlib-dev): the build made no pxlib helper to check against");
#else
    LineTable t;
    ParadoxFile file;
    file.open(t.path);
    // An empty table reads as no records at all.
    QCOMPARE(pxlibRecords(t.path), QStringList());
    QVector<quint32> stored = appendLines(file, 200);
    // pxlib must list the same records in the same order as our reader, and checkLayout must
    // report no problem.
    auto same = [&]() {
        QStringList ours;
        for (const RecordValues &v : valuesOf(file))
            ours.append(asPxlibText(v));
        QCOMPARE(pxlibRecords(t.path), ours);
        QCOMPARE(checkLayout(readFile(t.path), 10), QString());
    };
    same();
    file.update(stored[5], line(QStringLiteral("000001"), 6, {}, -0.5));
    file.remove(stored[100]);
    // Removes the last 16 stored lines, so the table shrinks from its end.
    for (int i = 184; i < 200; ++i)
        file.remove(stored[i]);
    same();
    RecordValues front = line(QStringLiteral("000000"), {}, day(1999, 1, 1), 3.25);
    RecordValues accented = line(QStringLiteral("Ação"), {}, day(2024, 12, 31), 1e-3);
    file.append(front);
    file.append(accented);
    same();
    // After emptying, pxlib must also read no records.
    file.empty();
    same();
#endif
}

void TestParadoxFileInterop::weReadWhatPxlibWrites()
{
#ifndef CHEQUES_PXWRITER
    QFAIL("pxlib is not installed (pxlib-dev): the build made no pxlib helper to check against");
#else
    TempFolder dir;
    const QString lines = dir.file(QStringLiteral("LINES.DB"));
    // Fields are given as name:type:size. Each input line is one record with fields separated by
    // '|', and an empty field means null.
    ToolRun run =
        runTool(QStringLiteral(CHEQUES_PXWRITER),
                {lines, QStringLiteral("COD:A:6,INCR:+:4,DATA:D:4,VALOR:N:8"), QStringLiteral("2")},
                "000001||2024-03-05|600\n000001|||\n000002||1899-12-30|-12.75\n");
    QVERIFY2(run.exitCode == 0 && run.err.isEmpty(), run.err.constData());
    ParadoxFile file;
    file.open(lines);
    QCOMPARE(file.fields().size(), 4);
    QCOMPARE(file.fields()[1].type, FieldType::AutoInc);
    QCOMPARE(file.indexes().size(), 1);
    // The INCR column was left empty in the input, yet it reads 1, 2, 3. 1899-12-30 reads as day
    // number 0.
    QCOMPARE(valuesOf(file),
             QVector<RecordValues>({line(QStringLiteral("000001"), 1, day(2024, 3, 5), 600.0),
                                    line(QStringLiteral("000001"), 2, {}, {}),
                                    line(QStringLiteral("000002"), 3, 0, -12.75)}));
    RecordValues more = line(QStringLiteral("000002"), {}, day(2025, 1, 1), 7.0);
    file.append(more);
    // Appending fills the passed values with the next auto-increment number, 4.
    QCOMPARE(more[1], QVariant(4));
    file.close();
    QCOMPARE(pxlibRecords(lines).size(), 4);
    // Our appended record must read back through pxlib, with 7.0 printed as "7".
    QCOMPARE(pxlibRecords(lines).back(), QStringLiteral("000002|4|2025-01-01|7"));

    const QString types = dir.file(QStringLiteral("TYPES.DB"));
    run = runTool(QStringLiteral(CHEQUES_PXWRITER),
                  {types,
                   QStringLiteral("NOME:A:10,QTD:S:2,TOTAL:I:4,PRECO:$:8,TAXA:N:8,OK:L:1,DIA:D:4"),
                   QStringLiteral("0")},
                  "Açúcar|-3|70000|12.5|-0.25|T|2024-02-29\n||||||\nz|0|0|0|0|F|0001-01-01\n");
    QVERIFY2(run.exitCode == 0 && run.err.isEmpty(), run.err.constData());
    file.open(types);
    QVERIFY(file.indexes().isEmpty());
    const QVector<FieldDef> f = file.fields();
    // The S type reads as Integer, $ as Float, and L as String.
    QCOMPARE(f[1].type, FieldType::Integer);
    QCOMPARE(f[3].type, FieldType::Float);
    QCOMPARE(f[5].type, FieldType::String);
    const QVector<RecordValues> rows = valuesOf(file);
    QCOMPARE(rows.size(), 3);
    // The row covers a non-ASCII text, a negative short, 70000 and the leap day 2024-02-29.
    QCOMPARE(rows[0], RecordValues({QStringLiteral("Açúcar"), -3, 70000, 12.5, -0.25,
                                    QStringLiteral("T"), day(2024, 2, 29)}));
    // A line of empty fields reads back with every value null.
    for (const QVariant &v : rows[1])
        QVERIFY(!v.isValid());
    // Zeros stay zeros rather than nulls, and 0001-01-01 survives as a date.
    QCOMPARE(rows[2], RecordValues({QStringLiteral("z"), 0, 0, 0.0, 0.0, QStringLiteral("F"),
                                    day(1, 1, 1)}));
#endif
}

QTEST_GUILESS_MAIN(TestParadoxFileInterop)
#include "tst_paradoxfile_interop.moc"
