// SPDX-License-Identifier: MIT
#include "core/errors.h"
#include "core/paradoxfile.h"
#include "paradoxfixture.h"
#include "support/tempfolder.h"
#include "tablefixtures.h"

#include <QtEndian>
#include <QtTest>
#include <algorithm>
#include <functional>

using namespace fixtures;

namespace
{

// True when every byte equals value. Because std::all_of holds over an empty range, an empty array
// also gives true.
bool allOf(const QByteArray &bytes, char value)
{
    return std::all_of(bytes.begin(), bytes.end(), [value](char c) { return c == value; });
}

} // namespace

// The Paradox table file itself: its header bytes, values, keys, records in their blocks, and
// the files it refuses or repairs.
class TestParadoxFile : public QObject
{
    Q_OBJECT

private slots:
    void headerBytesMatchTheWorkedExample();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void refusedValuesLeaveTheFileAlone_data();
    void refusedValuesLeaveTheFileAlone();
    void keyViolationIsFoundWhereverTheKeyIs_data();
    void keyViolationIsFoundWhereverTheKeyIs();
    void recordsStaySortedInFullBlocks();
    void autoIncrementNumbersNewLines();
    void namesAreFoundWithoutRegardToCase();
    void badFilesAreRefusedNamingTheFile_data();
    void badFilesAreRefusedNamingTheFile();
    void unfinishedWritesAreRepairedOnOpen();
};

void TestParadoxFile::headerBytesMatchTheWorkedExample()
{
    // TempFolder gives the test a folder of its own for the table files.
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("TESTE.DB"));
    // create writes only the header, using the field and index definitions from the fixtures.
    TableFile::create(path, lineFields(), lineIndexes());
    QCOMPARE(QFileInfo(path).size(), 2048); // an empty table is its header
    ParadoxFile file;
    file.open(path);
    RecordValues v = line(QStringLiteral("000001"), {}, day(2024, 3, 5), 600.0);
    // append fills the empty INCR value in place, giving the first line the number 1.
    file.append(v);
    QCOMPARE(v[1], QVariant(1));
    file.close();

    QByteArray bytes = readFile(path);
    // A single record costs a whole 2048-byte block after the 2048-byte header.
    QCOMPARE(bytes.size(), 4096);
    QByteArray expected = QByteArray::fromHex("1600"
                                              "0008"
                                              "00"
                                              "02"
                                              "01000000"
                                              "0100"
                                              "0100"
                                              "0100"
                                              "0100"
                                              "0c00"
                                              "00"
                                              "00"
                                              "9c78620a"
                                              "0c77620a"
                                              "0000"
                                              "00"
                                              "0400"
                                              "0200"
                                              "00ff00ff"
                                              "62"
                                              "00"
                                              "0000"
                                              "02"
                                              "01"
                                              "00"
                                              "8079620a"
                                              "7879620a"
                                              "00"
                                              "0c"
                                              "0100"
                                              "00"
                                              "00"
                                              "1f0f"
                                              "00000000"
                                              "00000000"
                                              "00"
                                              "01000000"
                                              "0000"
                                              "00"
                                              "00"
                                              "be01"
                                              "0000"
                                              "f0"
                                              "20"
                                              "00"
                                              "0c01"
                                              "0c01"
                                              "00000000"
                                              "257f1a6b"
                                              "0500"
                                              "5501"
                                              "0000"
                                              "e404"
                                              "0101"
                                              "5d01"
                                              "0000"
                                              "000000000000"
                                              "01061604"
                                              "02040608");
    // The expected bytes must cover the whole 0x80-byte fixed part of the header.
    QCOMPARE(expected.size(), 0x80);
    // Run-time pointers, an uninitialised byte and the update time vary from writer to writer.
    for (auto [from, to] : {std::pair{0x16, 0x1E}, {0x30, 0x38}, {0x55, 0x56}, {0x60, 0x64}})
        expected.replace(from, to - from, bytes.mid(from, to - from));
    // Comparing spaced hex makes a mismatch print byte by byte.
    QCOMPARE(bytes.left(0x80).toHex(' '), expected.toHex(' '));
    // The table's file name comes padded with NULs to 261 bytes. The field names follow, each
    // ended by a NUL, then fixed bytes, then the sort order's name.
    QByteArray names = QByteArray("TESTE.DB").leftJustified(261, '\0');
    names.append(QByteArray("COD\0INCR\0DATA\0VALOR\0", 20));
    names.append(QByteArray::fromHex("0100020003000400"));
    names.append("ANSIINTL");
    QCOMPARE(bytes.mid(0x94, names.size()), names);
    // Everything after those names, up to the end of the 0x800-byte header, must be zero.
    QVERIFY(allOf(bytes.mid(0x94 + names.size(), 0x800 - 0x94 - names.size()), '\0'));
    // The first data block starts right after the header: its 6 header bytes, then the one 22-byte
    // record.
    QCOMPARE(bytes.mid(0x800, 28).toHex(' '), QByteArray::fromHex("000000000000"
                                                                  "303030303031"
                                                                  "80000001"
                                                                  "800b4686"
                                                                  "c082c00000000000")
                                                  .toHex(' '));
}

void TestParadoxFile::valuesRoundTrip_data()
{
    QTest::addColumn<RecordValues>("values");
    QTest::newRow("typical") << line(QStringLiteral("000001"), 1, day(2024, 3, 5), 600.0);
    // A default QVariant stands for an empty field, and it must come back empty rather than as
    // zero.
    QTest::newRow("empty values") << line(QStringLiteral("000001"), 2, {}, {});
    QTest::newRow("negative, zero, old and late")
        << line(QStringLiteral("Ação!"), 3, day(1, 1, 1), -1234.5625);
    // Zero values are values. They must come back valid, not as empty fields.
    QTest::newRow("zero is not empty") << line(QStringLiteral("z"), 0, day(1899, 12, 30), 0.0);
    // The largest int, the latest date and the most negative finite double, with a six-character
    // non-ASCII code.
    QTest::newRow("extremes") << line(QStringLiteral("€€€€€€"), INT_MAX, day(9999, 12, 31),
                                      -1.7976931348623157e308);
    QTest::newRow("negative number") << line(QStringLiteral("n"), -5, day(2000, 2, 29), -0.001);
}

void TestParadoxFile::valuesRoundTrip()
{
    QFETCH(RecordValues, values);
    LineTable t;
    ParadoxFile file;
    file.open(t.path);
    RecordValues given = values;
    file.append(given);
    // When INCR is given, append leaves the caller's values untouched.
    QCOMPARE(given, values);
    file.close();
    // Reopening makes the values come back from disk rather than from what the object kept.
    file.open(t.path);
    const RecordValues back = file.records().front().values;
    for (int i = 0; i < values.size(); ++i) {
        // An empty field must come back empty, and a filled one must come back with the same
        // value.
        QCOMPARE(back[i].isValid(), values[i].isValid());
        if (values[i].isValid())
            QCOMPARE(back[i], values[i]);
    }
}

void TestParadoxFile::refusedValuesLeaveTheFileAlone_data()
{
    QTest::addColumn<RecordValues>("values");
    QTest::addColumn<QString>("message");
    // Seven characters, one more than COD holds.
    QTest::newRow("code too long") << line(QStringLiteral("0000001"), {}, {}, {})
                                   << QStringLiteral("Text too long for field COD");
    // The one line already in the table has this same key.
    QTest::newRow("duplicate key")
        << line(QStringLiteral("000001"), 1, {}, {}) << QStringLiteral("Key violation");
    QTest::newRow("number is infinite")
        << line(QStringLiteral("1"), {}, {}, qInf()) << QStringLiteral("does not fit field VALOR");
    // The row's DATA value lies below the first date the field can store.
    QTest::newRow("date before year 1")
        << line(QStringLiteral("1"), {}, -693594, {}) << QStringLiteral("does not fit field DATA");
    // INT_MIN is refused for INCR, though INT_MAX round-trips.
    QTest::newRow("number out of range")
        << line(QStringLiteral("1"), INT_MIN, {}, {}) << QStringLiteral("does not fit field INCR");
}

void TestParadoxFile::refusedValuesLeaveTheFileAlone()
{
    QFETCH(RecordValues, values);
    QFETCH(QString, message);
    LineTable t;
    ParadoxFile file;
    file.open(t.path);
    // One line goes in first, so a refused append has bytes it must leave untouched.
    appendLines(file, 1);
    const QByteArray before = readFile(t.path);
    // The index file is snapshotted too: a refused append must not touch it either.
    const QByteArray index = readFile(t.xg0);
    try {
        file.append(values);
        QFAIL("no error");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        // The error names the table's path as well as the cause.
        QVERIFY(e.message().contains(t.path));
    }
    // Neither file changed by a single byte, and the object still lists only the one record.
    QCOMPARE(readFile(t.path), before);
    QCOMPARE(readFile(t.xg0), index);
    QCOMPARE(file.records().size(), 1);
}

void TestParadoxFile::keyViolationIsFoundWhereverTheKeyIs_data()
{
    QTest::addColumn<int>("taken");     // the number of the line whose key is used again
    QTest::addColumn<bool>("byUpdate"); // by changing another line rather than a new line
    QTest::addColumn<bool>("unsorted"); // the last two lines swapped on disk by another program
    QTest::newRow("first line") << 1 << false << false;
    QTest::newRow("inside the second block") << 130 << false << false;
    QTest::newRow("last line") << 200 << false << false;
    QTest::newRow("by an update") << 100 << true << false;
    QTest::newRow("unsorted table") << 120 << false << true;
    QTest::newRow("unsorted table, the key in front of the last") << 200 << false << true;
    QTest::newRow("unsorted table, by an update") << 1 << true << true;
}

void TestParadoxFile::keyViolationIsFoundWhereverTheKeyIs()
{
    QFETCH(int, taken);
    QFETCH(bool, byUpdate);
    QFETCH(bool, unsorted);
    LineTable t;
    {
        ParadoxFile file;
        file.open(t.path);
        // The inner scope ends this ParadoxFile before the file's bytes are read and changed.
        appendLines(file, 200);
    }
    if (unsorted) {
        // Lines 199 and 200 are the last two of the third block.
        QByteArray bytes = readFile(t.path);
        const int at = 2048 + 2 * 2048 + 6 + 14 * 22;
        // The two adjacent 22-byte records are swapped through a copy of the first.
        const QByteArray first = bytes.mid(at, 22);
        bytes.replace(at, 22, bytes.mid(at + 22, 22));
        bytes.replace(at + 22, 22, first);
        QVERIFY(writeFile(t.path, bytes));
    }
    ParadoxFile file;
    file.open(t.path);
    quint32 other = 0;
    for (const TableFile::Record &r : file.records())
        if (r.values[1].toInt() == (taken == 50 ? 51 : 50))
            other = r.slot;
    const QByteArray before = readFile(t.path);
    // Code 000001 with the taken number repeats that line's key.
    RecordValues again = line(QStringLiteral("000001"), taken, day(2025, 1, 1), 1.0);
    try {
        if (byUpdate)
            file.update(other, again);
        else
            file.append(again);
        QFAIL("no key violation");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("Key violation")), qPrintable(e.message()));
    }
    // The refused write leaves the file byte for byte as it was.
    QCOMPARE(readFile(t.path), before);
    QCOMPARE(file.records().size(), 200);
}

void TestParadoxFile::recordsStaySortedInFullBlocks()
{
    LineTable t;
    ParadoxFile file;
    file.open(t.path);
    QVector<quint32> stored = appendLines(file, 200);
    QByteArray bytes = readFile(t.path);
    // 92 records fit a 2 KiB block: 92 + 92 + 16, as pxlib lays them out.
    QCOMPARE(bytes.size(), 2048 + 3 * 2048);
    // checkLayout's result is compared with an empty string, so any text it returns shows in the
    // failure.
    QCOMPARE(checkLayout(bytes, 10), QString());
    // The third block holds 16 records, and its word at offset 4 reads 15 × 22: the offset of its
    // last record, not a count.
    QCOMPARE(qFromLittleEndian<qint16>(bytes.constData() + 2048 + 2 * 2048 + 4), 15 * 22);

    // A record whose key belongs in front: the table is written anew, still sorted.
    RecordValues first = line(QStringLiteral("000000"), {}, day(2024, 1, 1), 1.0);
    // The empty INCR becomes 201, one past the 200 lines already numbered.
    const quint32 early = file.append(first);
    QCOMPARE(first[1], QVariant(201));
    QCOMPARE(checkLayout(readFile(t.path), 10), QString());
    // Code 000000 sorts ahead of every 000001 line, so this record now comes first.
    QCOMPARE(valuesOf(file).front()[0], QVariant(QStringLiteral("000000")));

    // Changing a value rewrites the record in place.
    const QByteArray beforeEdit = readFile(t.path);
    RecordValues edit = line(QStringLiteral("000001"), 50, day(2030, 1, 1), 5.5);
    file.update(stored[49], edit);
    const QByteArray afterEdit = readFile(t.path);
    QCOMPARE(afterEdit.size(), beforeEdit.size());
    // Bytes are counted from 0x80 on, past the fixed header whose update time changes on every
    // write.
    int changed = 0;
    for (int i = 0x80; i < afterEdit.size(); ++i)
        changed += afterEdit[i] != beforeEdit[i];
    // Only one record's date and value change, so a few bytes differ rather than a rewritten
    // block.
    QVERIFY2(changed > 0 && changed <= 12, qPrintable(QString::number(changed)));

    // A key moved past its neighbours takes the record to its new place.
    file.update(early, line(QStringLiteral("000002"), 201, day(2024, 1, 1), 1.0));
    QCOMPARE(checkLayout(readFile(t.path), 10), QString());
    QCOMPARE(valuesOf(file).back()[0], QVariant(QStringLiteral("000002")));

    // A delete inside a block rewrites only that block; emptying a block drops it.
    file.remove(stored[10]);
    QCOMPARE(checkLayout(readFile(t.path), 10), QString());
    QCOMPARE(QFileInfo(t.path).size(), 2048 + 3 * 2048);
    // Once the rest are removed, only the record moved to the end is left, and the emptied blocks
    // are dropped.
    for (int i = 0; i < 200; ++i)
        if (i != 10)
            file.remove(stored[i]);
    bytes = readFile(t.path);
    QCOMPARE(checkLayout(bytes, 10), QString());
    QCOMPARE(bytes.size(), 2048 + 2048);
    QCOMPARE(file.records().size(), 1);
    file.close();
    file.open(t.path);
    QCOMPARE(valuesOf(file),
             QVector<RecordValues>({line(QStringLiteral("000002"), 201, day(2024, 1, 1), 1.0)}));
    // Removing the last record leaves the header alone.
    file.remove(file.records().front().slot);
    QCOMPARE(QFileInfo(t.path).size(), 2048);
    QCOMPARE(checkLayout(readFile(t.path), 10), QString());

    appendLines(file, 95);
    // empty removes every record in one call, dropping all 95 lines' blocks.
    file.empty();
    QCOMPARE(QFileInfo(t.path).size(), 2048);
    QCOMPARE(checkLayout(readFile(t.path), 10), QString());
    QVERIFY(file.records().isEmpty());
    file.close();
    // Reopening checks that the emptied file itself reads back with no records.
    file.open(t.path);
    QVERIFY(file.records().isEmpty());
}

void TestParadoxFile::autoIncrementNumbersNewLines()
{
    LineTable t;
    ParadoxFile file;
    file.open(t.path);
    QVector<quint32> stored = appendLines(file, 3);
    // Three new lines take the numbers 1, 2 and 3.
    QCOMPARE(valuesOf(file)[2][1], QVariant(3));
    // A number given with the record is kept; the next ones go on from the largest.
    RecordValues given = line(QStringLiteral("000001"), 10, {}, {});
    file.append(given);
    RecordValues next = line(QStringLiteral("000001"), {}, {}, {});
    const quint32 eleven = file.append(next);
    QCOMPARE(next[1], QVariant(11));
    // The header keeps the counter as a little-endian 32-bit word at 0x49, here 11.
    QCOMPARE(qFromLittleEndian<quint32>(readFile(t.path).constData() + 0x49), 11u);
    // A deleted last number is not given again, not even after reopening.
    file.remove(eleven);
    file.close();
    file.open(t.path);
    next = line(QStringLiteral("000001"), {}, {}, {});
    file.append(next);
    QCOMPARE(next[1], QVariant(12));
    // An update that leaves the number empty keeps it.
    file.update(stored[0], line(QStringLiteral("000001"), {}, day(2024, 5, 5), 1.0));
    QCOMPARE(valuesOf(file)[0][1], QVariant(1));
    // A file whose counter was never kept (pxlib's raw writes) numbers after its largest line.
    file.close();
    QByteArray bytes = readFile(t.path);
    // The header counter is zeroed as a writer that never kept it would leave it.
    qToLittleEndian<quint32>(0, bytes.data() + 0x49);
    QVERIFY(writeFile(t.path, bytes));
    file.open(t.path);
    next = line(QStringLiteral("000001"), {}, {}, {});
    file.append(next);
    // The largest number left in the table is 12, so the next line gets 13.
    QCOMPARE(next[1], QVariant(13));
    // Emptying keeps the counter: numbers are never given twice.
    file.empty();
    next = line(QStringLiteral("000001"), {}, {}, {});
    file.append(next);
    // The counter survives empty, so the next number is 14, not 1.
    QCOMPARE(next[1], QVariant(14));
}

void TestParadoxFile::namesAreFoundWithoutRegardToCase()
{
    LineTable t;
    // Each companion file is renamed to upper case, extension included.
    for (const char *ext : {".px", ".xg0", ".yg0"})
        QVERIFY(QFile::rename(
            t.dir.file(QStringLiteral("Aux_Jur1") + QLatin1String(ext)),
            t.dir.file(QStringLiteral("AUX_JUR1") + QString::fromLatin1(ext).toUpper())));
    // The table itself is renamed too, while t.path still holds the old mixed-case name.
    QVERIFY(QFile::rename(t.path, t.dir.file(QStringLiteral("AUX_JUR1.DB"))));
    ParadoxFile file;
    // open is given the old name and must find the upper-case file.
    file.open(t.path);
    // path() reports the name as it stands on disk.
    QCOMPARE(file.path(), t.dir.file(QStringLiteral("AUX_JUR1.DB")));
    appendLines(file, 3);
    // The COD_DATA index holds the three lines written through the upper-case files.
    QCOMPARE(file.indexOrder(QStringLiteral("COD_DATA")).size(), 3);
    file.close();
    // Still four files: no second copy was made under the old name.
    QCOMPARE(QDir(t.dir.path()).entryList(QDir::Files).size(), 4);
    // The upper-case index file is the one that was written to.
    QVERIFY(readFile(t.dir.file(QStringLiteral("AUX_JUR1.XG0"))).size() > 96 + 176);
}

void TestParadoxFile::badFilesAreRefusedNamingTheFile_data()
{
    using Damage = std::function<void(QByteArray &)>;
    // Each row carries a function that spoils a good file's bytes in place.
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("message");
    // put8 writes one byte and put16 a little-endian 16-bit word at a given offset.
    auto put8 = [](int at, int v) { return Damage([at, v](QByteArray &b) { b[at] = char(v); }); };
    auto put16 = [](int at, int v) {
        return Damage(
            [at, v](QByteArray &b) { qToLittleEndian<quint16>(quint16(v), b.data() + at); });
    };
    QTest::newRow("zero length") << Damage([](QByteArray &b) { b.clear(); })
                                 << QStringLiteral("the file is empty");
    QTest::newRow("cut in the header")
        << Damage([](QByteArray &b) { b.truncate(40); }) << QStringLiteral("header is cut short");
    QTest::newRow("cut in the field list") << Damage([](QByteArray &b) { b.truncate(300); })
                                           << QStringLiteral("header length does not fit the file");
    // 5000 bytes ends inside the last block of the 6144-byte file, which is the header plus two
    // blocks.
    QTest::newRow("cut in a block") << Damage([](QByteArray &b) { b.truncate(5000); })
                                    << QStringLiteral("block count does not fit the file");
    QTest::newRow("wrong version")
        << put8(0x39, 0x20) << QStringLiteral("unknown version byte 0x20");
    QTest::newRow("primary index file")
        << put8(0x04, 1) << QStringLiteral("an index file, not a table");
    QTest::newRow("unknown file type") << put8(0x04, 9) << QStringLiteral("unknown file type 9");
    QTest::newRow("header length")
        << put16(0x02, 0x4000) << QStringLiteral("header length does not fit the file");
    QTest::newRow("record count") << put16(0x06, 500)
                                  << QStringLiteral("record count does not match the data blocks");
    QTest::newRow("block count") << put16(0x0C, 9)
                                 << QStringLiteral("block count does not fit the file");
    QTest::newRow("first block past the end")
        << put16(0x0E, 7) << QStringLiteral("block link points past the end of the file");
    // Writing 1 into the second block's first word sends the chain back to block 1.
    QTest::newRow("chain in a circle")
        << put16(0x800 + 2048, 1) << QStringLiteral("runs in a circle");
    // 5 is not a multiple of the 22-byte record length.
    QTest::newRow("block count word")
        << put16(0x800 + 4, 5) << QStringLiteral("block 1 gives a record count");
    // 200 records' worth of bytes is more than one block can hold.
    QTest::newRow("block count word too big")
        << put16(0x800 + 4, 200 * 22) << QStringLiteral("block 1 gives a record count");
    // 23 against the 22 bytes the fields add up to.
    QTest::newRow("record length")
        << put16(0x00, 23) << QStringLiteral("record length does not match the fields");
    QTest::newRow("unknown field type")
        << put8(0x78, 0x33) << QStringLiteral("unknown field type 0x33 in field COD");
    QTest::newRow("memo field") << put8(0x78, 0x0C) << QStringLiteral("COD is a memo field");
    QTest::newRow("field sizes overflow the record")
        << put8(0x79, 0xFF) << QStringLiteral("record length does not match the fields");
    QTest::newRow("date of another size")
        << put8(0x7D, 8) << QStringLiteral("field DATA has size 8");
    QTest::newRow("no fields") << put16(0x21, 0) << QStringLiteral("gives 0 fields");
    // Two hundred fields draws only the general corruption message.
    QTest::newRow("too many fields") << put16(0x21, 200) << QStringLiteral("Corrupt table file");
    QTest::newRow("no block size") << put8(0x05, 0) << QStringLiteral("unknown block size");
    QTest::newRow("encrypted") << put8(0x5C, 1) << QStringLiteral("encrypted");
    // The first record's DATA bytes are overwritten with all ones.
    QTest::newRow("bad date") << Damage([](QByteArray &b) {
        b.replace(0x800 + 6 + 10, 4, QByteArray::fromHex("ffffffff"));
    }) << QStringLiteral("bad date in field DATA of record 1");
}

void TestParadoxFile::badFilesAreRefusedNamingTheFile()
{
    using Damage = std::function<void(QByteArray &)>;
    QFETCH(Damage, damage);
    QFETCH(QString, message);
    LineTable t;
    {
        ParadoxFile file;
        file.open(t.path);
        appendLines(file, 100); // two blocks
    }
    QByteArray bytes = readFile(t.path);
    // The damaged bytes are written back over the good file before it is opened.
    damage(bytes);
    QVERIFY(writeFile(t.path, bytes));
    ParadoxFile file;
    try {
        file.open(t.path);
        QFAIL("opened");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        QVERIFY2(e.message().contains(t.path), qPrintable(e.message()));
    }
    // A refused open leaves the object closed.
    QVERIFY(!file.isOpen());
    // The refused file is left byte for byte as damaged: nothing is repaired or written.
    QCOMPARE(readFile(t.path), bytes);
}

void TestParadoxFile::unfinishedWritesAreRepairedOnOpen()
{
    LineTable t;
    {
        ParadoxFile file;
        file.open(t.path);
        // 92 lines exactly fill one block.
        appendLines(file, 92);
    }
    const QByteArray good = readFile(t.path);
    ParadoxFile file;

    // The block took the record, the header's count did not.
    QByteArray bytes = good;
    // The header's record count at offset 6 is set one short.
    qToLittleEndian<quint32>(91, bytes.data() + 6);
    QVERIFY(writeFile(t.path, bytes));
    // Open takes the count from the block, and close writes the repaired header, so the good file
    // comes back byte for byte.
    file.open(t.path);
    QCOMPARE(file.records().size(), 92);
    file.close();
    QCOMPARE(readFile(t.path), good);

    // A new block was written at the end but never linked.
    bytes = good + QByteArray(2048, '\x07');
    QVERIFY(writeFile(t.path, bytes));
    // Open drops the unlinked block, and close leaves the good file.
    file.open(t.path);
    QCOMPARE(file.records().size(), 92);
    file.close();
    QCOMPARE(readFile(t.path), good);

    // A new block was linked, the header was not told.
    {
        ParadoxFile f;
        f.open(t.path);
        // A 93rd line starts a second block.
        appendLines(f, 1);
    }
    const QByteArray three = readFile(t.path);
    bytes = three;
    // The header is told 92 records, and four header words are set to 1, so it no longer reflects
    // the linked second block.
    qToLittleEndian<quint32>(92, bytes.data() + 6);
    for (int at : {0x0A, 0x0C, 0x10, 0x3A})
        qToLittleEndian<quint16>(1, bytes.data() + at);
    QVERIFY(writeFile(t.path, bytes));
    file.open(t.path);
    // The linked block is still found and its record counted.
    QCOMPARE(file.records().size(), 93);
    file.close();
    // After close, the repaired file passes the layout check.
    QCOMPARE(checkLayout(readFile(t.path), 10), QString());
}

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication and runs every slot.
QTEST_GUILESS_MAIN(TestParadoxFile)
#include "tst_paradoxfile.moc"
