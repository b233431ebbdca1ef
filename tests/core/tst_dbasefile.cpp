// SPDX-License-Identifier: MIT
#include "core/clock.h"
#include "core/dbasefile.h"
#include "core/errors.h"
#include "support/tempfolder.h"
#include "tablefixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <QtTest>
#include <functional>

using namespace fixtures;

namespace
{

// A 32-byte field descriptor as dBase writers lay it out, the field's offset in the record at
// bytes 12..15 as python-dbf writes it.
QByteArray descriptor(const char *name, char type, int offset, int length, int decimals)
{
    // The name is copied without its NUL into the zero-filled block, so a short name is followed
    // by NULs. Byte 11 holds the type, 16 the length and 17 the decimals.
    QByteArray d(32, '\0');
    std::memcpy(d.data(), name, std::strlen(name));
    d[11] = type;
    qToLittleEndian<quint32>(quint32(offset), d.data() + 12);
    d[16] = char(length);
    d[17] = char(decimals);
    return d;
}

// The six values follow the field order that the worked example's descriptors spell out: COD,
// LEMBRETE, DATA, DATABASE, JUROS, VALOR.
RecordValues headerRecord(const QVariant &cod, const QVariant &lembrete, const QVariant &data,
                          const QVariant &database, const QVariant &juros, const QVariant &valor)
{
    return {cod, lembrete, data, database, juros, valor};
}

// Values in the order that records() gives them. As the tests show, removed records are not in
// that list.
QVector<RecordValues> valuesOf(const TableFile &file)
{
    QVector<RecordValues> out;
    for (const TableFile::Record &r : file.records())
        out.append(r.values);
    return out;
}

// Maps each record's slot to its COD, then walks the tag's slot order, listing the keys as the
// index sorts them. A slot with no live record would show as an empty string.
QStringList codsInOrder(const DbaseFile &file, const QString &tag)
{
    QHash<quint32, QString> bySlot;
    for (const TableFile::Record &r : file.records())
        bySlot.insert(r.slot, r.values[0].toString());
    QStringList out;
    for (quint32 slot : file.indexOrder(tag))
        out.append(bySlot.value(slot));
    return out;
}

} // namespace

class TestDbaseFile : public QObject
{
    Q_OBJECT

private slots:
    // Every test runs with today fixed, so the last-update date that create writes into the header
    // is predictable. Cleanup gives the clock back.
    void init() { setTodayForTesting(QDate(2026, 12, 10)); }
    void cleanup() { setTodayForTesting(std::nullopt); }

    void headerBytesMatchTheWorkedExample();
    void valuesRoundTrip_data();
    void valuesRoundTrip();
    void textAndNumbersThatDoNotFitAreRefused_data();
    void textAndNumbersThatDoNotFitAreRefused();
    void badDefinitionsAreRefusedBeforeAnythingIsWritten_data();
    void badDefinitionsAreRefusedBeforeAnythingIsWritten();
    void appendUpdateRemoveEmptyKeepTheFileExact();
    void slotsStayUniqueAcrossEmpty();
    void tagIsKeptInStepOnEveryWrite();
    void staleTagIsRebuiltFromTheData();
    void unreadableIndexFileNeverStopsTheTable_data();
    void unreadableIndexFileNeverStopsTheTable();
    void namesAreFoundWithoutRegardToCase();
    void badFilesAreRefusedNamingTheFile_data();
    void badFilesAreRefusedNamingTheFile();
    void unfinishedAppendIsCutBackOnOpen();
    void foreignFieldTypesAreRead();
    void dbfreadAndPythonDbfReadOurFiles();
    void weReadWhatPythonDbfWrites();
};

void TestDbaseFile::headerBytesMatchTheWorkedExample()
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("cal.dbf"));
    // Only create has touched the file so far, so the first comparison sees exactly what create
    // writes.
    TableFile::create(path, headerFields(), headerIndexes());

    // Version 3, updated 2026-12-10, no records, header 225, record 101, code page 1252.
    QByteArray header = QByteArray::fromHex("037e0c0a"
                                            "00000000"
                                            "e100"
                                            "6500");
    // The header proper is 32 bytes: the 12 given in hex, 17 zeros, the 0x03 byte and 2 zeros. Six
    // 32-byte descriptors and the 0x0D end of the list bring it to 32 + 192 + 1 = 225.
    header.append(QByteArray(17, '\0')).append('\x03').append(QByteArray(2, '\0'));
    // Offsets start at 1 because byte 0 of each record is the deletion flag. Each offset is the
    // previous one plus its length: 1+6 = 7, 7+40 = 47, 47+8 = 55, 55+8 = 63, 63+19 = 82, and
    // 82+19 = 101 is the record length.
    header.append(descriptor("COD", 'C', 1, 6, 0));
    header.append(descriptor("LEMBRETE", 'C', 7, 40, 0));
    header.append(descriptor("DATA", 'D', 47, 8, 0));
    header.append(descriptor("DATABASE", 'D', 55, 8, 0));
    header.append(descriptor("JUROS", 'N', 63, 19, 4));
    header.append(descriptor("VALOR", 'N', 82, 19, 4));
    header.append('\x0d');
    QCOMPARE(header.size(), 225);
    QCOMPARE(readFile(path), header + '\x1a'); // empty table: 226 bytes

    DbaseFile file;
    file.open(path);
    RecordValues values = headerRecord(QStringLiteral("000001"), QStringLiteral("Simulação março"),
                                       {}, day(2024, 3, 5), 3.0, 0.0);
    file.append(values);
    file.close();

    // The leading space marks a live record. The accented letters take one byte each in the code
    // page, so the text still pads with spaces to 40. The empty DATA is eight spaces, and DATABASE
    // is written as YYYYMMDD.
    QByteArray record(" 000001");
    record.append(QByteArray("Simula\xe7\xe3o mar\xe7o").leftJustified(40, ' '));
    record.append(QByteArray(8, ' '));
    record.append("20240305");
    // Numbers are right-aligned in 19 characters with 4 decimals, empty or not: 0.0 is written,
    // not left blank.
    record.append(QByteArray("3.0000").rightJustified(19, ' '));
    record.append(QByteArray("0.0000").rightJustified(19, ' '));
    // Byte 4 starts the record count, now 1; the rest of the header stays as created.
    header[4] = 1;
    QCOMPARE(readFile(path), header + record + '\x1a'); // 327 bytes, as python-dbf writes it
}

void TestDbaseFile::valuesRoundTrip_data()
{
    QTest::addColumn<RecordValues>("values");
    QTest::newRow("all empty") << headerRecord({}, {}, {}, {}, {}, {});
    QTest::newRow("typical") << headerRecord(QStringLiteral("000001"),
                                             QStringLiteral("Cheques de março, açúcar €"),
                                             day(1999, 12, 31), day(2024, 2, 29), 2.35, 0.0);
    QTest::newRow("rates with two decimals")
        << headerRecord(QStringLiteral("A"), QStringLiteral("x"), {}, day(1, 1, 1), 12.99, 0.01);
    // 99999999999999 has 14 digits, so with the point and 4 decimals it fills the 19 characters
    // exactly. The 40 letters fill LEMBRETE exactly, and the dates at both ends of the range are
    // tried.
    QTest::newRow("negative and wide")
        << headerRecord(QStringLiteral("ABCDEF"), QString(40, QLatin1Char('z')), day(9999, 12, 31),
                        {}, -1234.5678, 99999999999999.0);
    QTest::newRow("zero is not empty") << headerRecord({}, {}, {}, {}, 0.0, -0.0);
}

void TestDbaseFile::valuesRoundTrip()
{
    QFETCH(RecordValues, values);
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("Cal_jur1.dbf"));
    TableFile::create(path, headerFields(), headerIndexes());
    DbaseFile file;
    file.open(path);
    // Appending from a copy shows that append leaves the values it was given as they were.
    RecordValues given = values;
    file.append(given);
    QCOMPARE(given, values);
    file.close();
    file.open(path);
    QCOMPARE(file.records().size(), 1);
    const RecordValues back = file.records().front().values;
    // An empty value must come back empty and a set one equal. The zero row makes sure 0.0 and
    // -0.0 are not read back as empty.
    for (int i = 0; i < values.size(); ++i) {
        QCOMPARE(back[i].isValid(), values[i].isValid());
        if (values[i].isValid())
            QCOMPARE(back[i], values[i]);
    }
}

void TestDbaseFile::textAndNumbersThatDoNotFitAreRefused_data()
{
    QTest::addColumn<RecordValues>("values");
    QTest::addColumn<QString>("message");
    // Each row goes one step past a limit. Seven characters exceed COD's 6. 1e15 needs 16 digits
    // plus point and 4 decimals, 21 characters for a width of 19. NaN has no digits. The day after
    // 9999-12-31 has no eight-digit YYYYMMDD form. One value is given for six fields.
    QTest::newRow("code too long") << headerRecord(QStringLiteral("0000001"), {}, {}, {}, {}, {})
                                   << QStringLiteral("Text too long for field COD");
    QTest::newRow("number too wide")
        << headerRecord({}, {}, {}, {}, 1e15, {}) << QStringLiteral("does not fit field JUROS");
    QTest::newRow("not a number") << headerRecord({}, {}, {}, {}, qQNaN(), {})
                                  << QStringLiteral("does not fit field JUROS");
    QTest::newRow("year 10000") << headerRecord({}, {}, day(9999, 12, 31).toInt() + 1, {}, {}, {})
                                << QStringLiteral("does not fit field DATA");
    QTest::newRow("wrong count") << RecordValues{QStringLiteral("1")}
                                 << QStringLiteral("1 values for 6 fields");
}

void TestDbaseFile::textAndNumbersThatDoNotFitAreRefused()
{
    QFETCH(RecordValues, values);
    QFETCH(QString, message);
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("t.dbf"));
    TableFile::create(path, headerFields(), headerIndexes());
    // The bytes are taken before the failing append, so the test can show that a refusal leaves
    // both the file and the record list untouched.
    const QByteArray before = readFile(path);
    DbaseFile file;
    file.open(path);
    try {
        file.append(values);
        QFAIL("no error");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        // The message must name the file's path as well as the field.
        QVERIFY(e.message().contains(path));
    }
    QCOMPARE(readFile(path), before);
    QVERIFY(file.records().isEmpty());
}

void TestDbaseFile::badDefinitionsAreRefusedBeforeAnythingIsWritten_data()
{
    QTest::addColumn<QVector<FieldDef>>("fields");
    QTest::addColumn<QVector<IndexDef>>("indexes");
    QTest::addColumn<QString>("reason");
    const FieldDef cod = MakeFieldDef(QStringLiteral("COD"), FieldType::String, 6);
    const auto index = [](const QString &name, const QString &field) {
        IndexDef def;
        def.name = name;
        def.fields = {field};
        return def;
    };
    // A NUL would end the name early on reading, leaving another name than the one given.
    QTest::newRow("name with a NUL")
        << QVector<FieldDef>{MakeFieldDef(QString::fromLatin1("CO\0D", 4), FieldType::String, 6)}
        << QVector<IndexDef>{} << QStringLiteral("must have 1 to 10 characters");
    // LEMBRETES_X has 11 characters, one more than a name may have.
    QTest::newRow("name too long")
        << QVector<FieldDef>{MakeFieldDef(QStringLiteral("LEMBRETES_X"), FieldType::String, 6)}
        << QVector<IndexDef>{} << QStringLiteral("field name 'LEMBRETES_X' must have 1 to 10");
    // Names clash without regard to case, and the message quotes the later spelling, cod.
    QTest::newRow("name twice, other case")
        << QVector<FieldDef>{cod, MakeFieldDef(QStringLiteral("cod"), FieldType::Date)}
        << QVector<IndexDef>{} << QStringLiteral("field name cod appears twice");
    // 254 is the widest text accepted, so 255 is refused.
    QTest::newRow("text too long")
        << QVector<FieldDef>{MakeFieldDef(QStringLiteral("NOME"), FieldType::String, 255)}
        << QVector<IndexDef>{} << QStringLiteral("text field NOME must have 1 to 254 characters");
    QTest::newRow("auto-increment")
        << QVector<FieldDef>{cod, MakeFieldDef(QStringLiteral("INCR"), FieldType::AutoInc)}
        << QVector<IndexDef>{} << QStringLiteral("no auto-increment fields");
    // Index fields are checked against the table's own field list.
    QTest::newRow("index on a missing field")
        << QVector<FieldDef>{cod}
        << QVector<IndexDef>{index(QStringLiteral("IX"), QStringLiteral("DATA"))}
        << QStringLiteral("index IX names a field the table lacks: DATA");
    // Index names also clash without regard to case.
    QTest::newRow("index name twice, other case")
        << QVector<FieldDef>{cod}
        << QVector<IndexDef>{index(QStringLiteral("IX"), QStringLiteral("COD")),
                             index(QStringLiteral("ix"), QStringLiteral("cod"))}
        << QStringLiteral("index name ix appears twice");
}

void TestDbaseFile::badDefinitionsAreRefusedBeforeAnythingIsWritten()
{
    QFETCH(QVector<FieldDef>, fields);
    QFETCH(QVector<IndexDef>, indexes);
    QFETCH(QString, reason);
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("t.dbf"));
    try {
        TableFile::create(path, fields, indexes);
        QFAIL("no error");
    } catch (const EngineError &e) {
        // Every refusal starts with the path and a colon, then gives the reason.
        QVERIFY2(e.message().startsWith(QStringLiteral("Cannot create table %1: ").arg(path)),
                 qPrintable(e.message()));
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
    // Neither the table nor its index file may exist after a refused create.
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(!QFileInfo::exists(dir.file(QStringLiteral("t.mdx"))));
}

void TestDbaseFile::appendUpdateRemoveEmptyKeepTheFileExact()
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("t.dbf"));
    TableFile::create(path, headerFields(), headerIndexes());
    DbaseFile file;
    file.open(path);
    QVector<quint32> stored;
    for (int i = 0; i < 3; ++i) {
        RecordValues v =
            headerRecord(QStringLiteral("00000%1").arg(i + 1), QStringLiteral("n%1").arg(i), {},
                         day(2024, 1, i + 1), double(i), 0.0);
        // append returns the record's slot, which update and remove take to find the record again.
        stored.append(file.append(v));
    }
    // Three records of 101 bytes after the 225-byte header, plus the end marker: 529 bytes.
    QCOMPARE(QFileInfo(path).size(), 225 + 3 * 101 + 1);
    // The update leaves both dates empty, and they must read back as empty.
    file.update(stored[1], headerRecord(QStringLiteral("000009"), QStringLiteral("changed"), {}, {},
                                        7.5, 1.0));
    file.remove(stored[0]);
    // A deleted record stays on disk, marked and counted, as dBase does.
    const QByteArray bytes = readFile(path);
    // Removing does not shrink the file. The count at byte 4 stays 3, and only the first record's
    // flag at byte 225 turns to '*'; the second's, at 225 + 101, stays a space.
    QCOMPARE(bytes.size(), 225 + 3 * 101 + 1);
    QCOMPARE(qFromLittleEndian<quint32>(bytes.constData() + 4), 3u);
    QCOMPARE(bytes.at(225), '*');
    QCOMPARE(bytes.at(225 + 101), ' ');
    QCOMPARE(bytes.back(), '\x1a');
    QCOMPARE(file.records().size(), 2);
    // A removed slot cannot be updated any more.
    QVERIFY_THROWS_EXCEPTION(EngineError, file.update(stored[0], file.records().front().values));

    file.close();
    file.open(path);
    const QVector<RecordValues> back = valuesOf(file);
    // Reopening reads the records in file order without the removed one: the updated second record
    // first, then the third.
    QCOMPARE(back.size(), 2);
    QCOMPARE(back[0][0].toString(), QStringLiteral("000009"));
    QCOMPARE(back[0][1].toString(), QStringLiteral("changed"));
    QVERIFY(!back[0][2].isValid());
    QVERIFY(!back[0][3].isValid());
    QCOMPARE(back[0][4].toDouble(), 7.5);
    QCOMPARE(back[1][0].toString(), QStringLiteral("000003"));

    // empty() cuts the file back to the header and the end marker, 226 bytes, and clears the tag.
    // It keeps the field and index definitions, as the reopen shows.
    file.empty();
    QCOMPARE(QFileInfo(path).size(), 226);
    QVERIFY(file.records().isEmpty());
    QVERIFY(file.indexOrder(QStringLiteral("COD")).isEmpty());
    file.close();
    file.open(path);
    QVERIFY(file.records().isEmpty());
    QCOMPARE(file.fields().size(), 6);
    QCOMPARE(file.indexes().size(), 1);
}

void TestDbaseFile::slotsStayUniqueAcrossEmpty()
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("t.dbf"));
    TableFile::create(path, headerFields(), headerIndexes());
    DbaseFile file;
    file.open(path);
    RecordValues v = headerRecord(QStringLiteral("000001"), {}, {}, {}, {}, {});
    // The first slot handed out is above 0.
    const quint32 before = file.append(v);
    QVERIFY(before > 0);
    file.empty();
    // After empty, a new record gets a slot not handed out before. A slot kept from before the
    // empty therefore reaches nothing: remove with it throws, and the only record has the new
    // slot.
    const quint32 after = file.append(v);
    QVERIFY(after != before);
    QVERIFY_THROWS_EXCEPTION(EngineError, file.remove(before));
    QCOMPARE(file.records().front().slot, after);
}

void TestDbaseFile::tagIsKeptInStepOnEveryWrite()
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("Cal_jur1.dbf"));
    const QString mdx = dir.file(QStringLiteral("Cal_jur1.mdx"));
    TableFile::create(path, headerFields(), headerIndexes());
    DbaseFile file;
    file.open(path);
    QHash<QString, quint32> slot;
    // Keys arrive out of order and 000002 comes twice; the hash keeps the slot of the later one.
    for (const char *cod : {"000005", "000002", "000009", "000001", "000002"}) {
        RecordValues v = headerRecord(QString::fromLatin1(cod), {}, {}, {}, {}, {});
        slot.insert(QString::fromLatin1(cod), file.append(v));
    }
    // The tag name is matched without regard to case. The order is by key, with both duplicates
    // kept.
    QCOMPARE(codsInOrder(file, QStringLiteral("cod")),
             QStringList({"000001", "000002", "000002", "000005", "000009"}));
    // Changing 000009 to 000000 must move that entry to the front, and removing 000005 must drop
    // it.
    file.update(slot.value(QStringLiteral("000009")),
                headerRecord(QStringLiteral("000000"), {}, {}, {}, {}, {}));
    file.remove(slot.value(QStringLiteral("000005")));
    const QStringList expected{"000000", "000001", "000002", "000002"};
    QCOMPARE(codsInOrder(file, QStringLiteral("COD")), expected);
    file.close();

    // The file written change by change is exactly what the next open checks and keeps.
    const QByteArray written = readFile(mdx);
    file.open(path);
    QCOMPARE(codsInOrder(file, QStringLiteral("COD")), expected);
    file.close();
    QCOMPARE(readFile(mdx), written);
    // Only live keys are stored: four entries of 6 key bytes plus 4 more each, after 96 + 176
    // bytes; the removed key leaves no entry.
    QCOMPARE(written.size(), 96 + 176 + 4 * (6 + 4));
    // Once the file is closed, the tag can no longer be asked for.
    QVERIFY_THROWS_EXCEPTION(EngineError, file.indexOrder(QStringLiteral("COD")));
}

void TestDbaseFile::staleTagIsRebuiltFromTheData()
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("t.dbf"));
    const QString mdx = dir.file(QStringLiteral("t.mdx"));
    TableFile::create(path, headerFields(), headerIndexes());
    {
        DbaseFile file;
        file.open(path);
        for (const char *cod : {"000003", "000001"}) {
            RecordValues v = headerRecord(QString::fromLatin1(cod), {}, {}, {}, {}, {});
            file.append(v);
        }
    }
    const QByteArray fresh = readFile(mdx);
    // Another program changes a key behind the index's back.
    QByteArray data = readFile(path);
    // Offset 225 + 1 is the first record's COD, right after its deletion flag. 000003 becomes
    // 000007 while the index still holds 000003.
    data.replace(225 + 1, 6, "000007");
    QVERIFY(writeFile(path, data));
    DbaseFile file;
    file.open(path);
    // Opening finds the tag out of step with the data, rebuilds it from the records and writes the
    // index file anew.
    QCOMPARE(codsInOrder(file, QStringLiteral("COD")), QStringList({"000001", "000007"}));
    QVERIFY(readFile(mdx) != fresh);
    file.close();
    const QByteArray rebuilt = readFile(mdx);
    file.open(path);
    file.close();
    // A second open of an index already in step leaves its bytes exactly as they were.
    QCOMPARE(readFile(mdx), rebuilt);

    // An index cut short (a change that did not finish) keeps its tags and gets its entries back.
    QVERIFY(writeFile(mdx, rebuilt.left(rebuilt.size() - 3)));
    file.open(path);
    QCOMPARE(codsInOrder(file, QStringLiteral("COD")), QStringList({"000001", "000007"}));
    file.close();
    QCOMPARE(readFile(mdx), rebuilt);
}

void TestDbaseFile::unreadableIndexFileNeverStopsTheTable_data()
{
    QTest::addColumn<QByteArray>("index");
    QTest::addColumn<bool>("present");
    // The rows cover no index file, an empty one, 700 bytes of filler, and a file whose first
    // bytes look like an index header followed by zeros.
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("zero length") << QByteArray() << true;
    QTest::newRow("garbage") << QByteArray(700, '\x5a') << true;
    QTest::newRow("a dBase index")
        << QByteArray::fromHex("0206071a") + QByteArray(1020, '\0') << true;
}

void TestDbaseFile::unreadableIndexFileNeverStopsTheTable()
{
    QFETCH(QByteArray, index);
    QFETCH(bool, present);
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("t.dbf"));
    const QString mdx = dir.file(QStringLiteral("t.mdx"));
    TableFile::create(path, headerFields(), headerIndexes());
    {
        DbaseFile file;
        file.open(path);
        RecordValues v =
            headerRecord(QStringLiteral("000001"), QStringLiteral("x"), {}, {}, {}, {});
        file.append(v);
    }
    // The index written by the first handle is replaced by the row's bytes, or left missing.
    QFile::remove(mdx);
    if (present)
        QVERIFY(writeFile(mdx, index));
    DbaseFile file;
    file.open(path);
    QCOMPARE(file.records().size(), 1);
    // Without a readable index file the tags are unknown; the file is not touched.
    QVERIFY(file.indexes().isEmpty());
    QVERIFY_THROWS_EXCEPTION(EngineError, file.indexOrder(QStringLiteral("COD")));
    RecordValues v = headerRecord(QStringLiteral("000002"), {}, {}, {}, {}, {});
    // Appending still works without a tag. The index file is neither created nor rewritten, as the
    // two checks below show.
    file.append(v);
    QCOMPARE(QFileInfo::exists(mdx), present);
    if (present)
        QCOMPARE(readFile(mdx), index);
}

void TestDbaseFile::namesAreFoundWithoutRegardToCase()
{
    TempFolder dir;
    // The table is created with an upper-case extension and its index renamed to all capitals, so
    // neither matches the spelling opened below.
    TableFile::create(dir.file(QStringLiteral("Cal_jur1.DBF")), headerFields(), headerIndexes());
    QVERIFY(QFile::rename(dir.file(QStringLiteral("Cal_jur1.mdx")),
                          dir.file(QStringLiteral("CAL_JUR1.MDX"))));
    DbaseFile file;
    file.open(dir.file(QStringLiteral("Cal_jur1.dbf")));
    // path() gives the name as it is on disk, not as asked for.
    QCOMPARE(file.path(), dir.file(QStringLiteral("Cal_jur1.DBF")));
    QCOMPARE(file.indexes().size(), 1);
    RecordValues v = headerRecord(QStringLiteral("000001"), {}, {}, {}, {}, {});
    file.append(v);
    QCOMPARE(file.indexOrder(QStringLiteral("COD")).size(), 1);
    file.close();
    // Creating again under another spelling replaces the same files.
    TableFile::create(dir.file(QStringLiteral("cal_jur1.dbf")), headerFields(), headerIndexes());
    // QStringList::sort is case-sensitive, so CAL_JUR1.MDX sorts before Cal_jur1.DBF. The list
    // shows that both files kept their spellings and no third file appeared.
    QStringList names = QDir(dir.path()).entryList(QDir::Files);
    names.sort();
    QCOMPARE(names, QStringList({"CAL_JUR1.MDX", "Cal_jur1.DBF"}));
    // Opened under yet another spelling, the recreated table is found and is empty.
    file.open(dir.file(QStringLiteral("CAL_JUR1.dbf")));
    QVERIFY(file.records().isEmpty());
}

void TestDbaseFile::badFilesAreRefusedNamingTheFile_data()
{
    using Damage = std::function<void(QByteArray &)>;
    // Each row damages a valid one-record file in one place and gives the words the error must
    // contain.
    QTest::addColumn<Damage>("damage");
    QTest::addColumn<QString>("message");
    // Writes a little-endian 16-bit value. Bytes 8 and 10 hold the header and record lengths, 225
    // and 101 in the undamaged file.
    auto put16 = [](int at, int v) {
        return Damage(
            [at, v](QByteArray &b) { qToLittleEndian<quint16>(quint16(v), b.data() + at); });
    };
    QTest::newRow("zero length") << Damage([](QByteArray &b) { b.clear(); })
                                 << QStringLiteral("the file is empty");
    // 20 bytes stop short of the 32-byte header; 100 bytes end inside the field list.
    QTest::newRow("cut in the header")
        << Damage([](QByteArray &b) { b.truncate(20); }) << QStringLiteral("header is cut short");
    QTest::newRow("cut in the fields") << Damage([](QByteArray &b) { b.truncate(100); })
                                       << QStringLiteral("header length does not fit the file");
    QTest::newRow("wrong version") << Damage([](QByteArray &b) { b[0] = char(0x99); })
                                   << QStringLiteral("unknown version byte 0x99");
    // A count of 3 asks for 3 × 101 record bytes where the file holds one record.
    QTest::newRow("count too big") << Damage([](QByteArray &b) { b[4] = 3; })
                                   << QStringLiteral("record count does not fit the file");
    // 0xFFFFFFFF records of 101 bytes lie far past the end of the file, and draw the same message
    // as 3.
    QTest::newRow("count far too big")
        << Damage([](QByteArray &b) { qToLittleEndian<quint32>(0xFFFFFFFF, b.data() + 4); })
        << QStringLiteral("record count does not fit the file");
    QTest::newRow("header length past the end")
        << put16(8, 0xFFFF) << QStringLiteral("header length does not fit the file");
    // 40 falls inside the first descriptor and 200 inside the sixth. Each ends before the 0x0D at
    // byte 224, yet they draw different messages.
    QTest::newRow("header length too small")
        << put16(8, 40) << QStringLiteral("header length does not fit the file");
    QTest::newRow("header length inside the fields")
        << put16(8, 200) << QStringLiteral("header length does not fit the field list");
    // 100 is one byte short of the 101 that the fields add up to.
    QTest::newRow("record length")
        << put16(10, 100) << QStringLiteral("record length does not match the fields");
    // 32 + 32 + 11 is the type byte of the second descriptor, LEMBRETE.
    QTest::newRow("unknown field type")
        << Damage([](QByteArray &b) { b[32 + 32 + 11] = 'X'; })
        << QStringLiteral("unknown field type 0x58 in field LEMBRETE");
    QTest::newRow("memo field") << Damage([](QByteArray &b) { b[32 + 32 + 11] = 'M'; })
                                << QStringLiteral("LEMBRETE is a memo");
    // A length of 250 for LEMBRETE makes the fields add up to 101 - 40 + 250 = 311, past the
    // stated record length.
    QTest::newRow("field sizes overflow the record")
        << Damage([](QByteArray &b) { b[32 + 32 + 16] = char(250); })
        << QStringLiteral("record length does not match the fields");
    // The third descriptor is DATA, and a date must be 8 long.
    QTest::newRow("date of another length") << Damage([](QByteArray &b) { b[32 + 64 + 16] = 9; })
                                            << QStringLiteral("date field DATA has length 9");
    // Byte 224 is the 0x0D that ends the field list; losing it leaves the list without an end
    // inside the header.
    QTest::newRow("no end of the field list")
        << Damage([](QByteArray &b) { b[224] = 'Q'; })
        << QStringLiteral("header length does not fit the field list");
    // 225 + 47 is DATA of the first record, and month 13 is not a date.
    QTest::newRow("bad date") << Damage([](QByteArray &b) { b.replace(225 + 47, 8, "20241341"); })
                              << QStringLiteral("bad date '20241341' in field DATA of record 1");
    // 225 + 63 + 15 lands on the last four of JUROS's 19 characters, the decimals of 1.0000.
    QTest::newRow("bad number") << Damage([](QByteArray &b) {
        b.replace(225 + 63 + 15, 4, "1x00");
    }) << QStringLiteral("bad number");
}

void TestDbaseFile::badFilesAreRefusedNamingTheFile()
{
    using Damage = std::function<void(QByteArray &)>;
    QFETCH(Damage, damage);
    QFETCH(QString, message);
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("Cal_jur1.dbf"));
    TableFile::create(path, headerFields(), headerIndexes());
    {
        DbaseFile file;
        file.open(path);
        RecordValues v = headerRecord(QStringLiteral("000001"), QStringLiteral("x"),
                                      day(2024, 1, 1), {}, 1.0, 2.0);
        file.append(v);
    }
    QByteArray bytes = readFile(path);
    damage(bytes);
    QVERIFY(writeFile(path, bytes));
    DbaseFile file;
    try {
        file.open(path);
        QFAIL("opened");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        QVERIFY2(e.message().contains(path), qPrintable(e.message()));
    }
    // A refused file leaves the handle closed and the file's bytes as they were.
    QVERIFY(!file.isOpen());
    QCOMPARE(readFile(path), bytes);
}

void TestDbaseFile::unfinishedAppendIsCutBackOnOpen()
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("t.dbf"));
    TableFile::create(path, headerFields(), headerIndexes());
    DbaseFile file;
    file.open(path);
    RecordValues v = headerRecord(QStringLiteral("000001"), {}, {}, {}, {}, {});
    file.append(v);
    file.close();
    // The record bytes of a second append made it to the file, the count did not.
    QByteArray bytes = readFile(path);
    bytes.chop(1);
    // The end marker is dropped, a copy of the first record's 101 bytes is added after it, and the
    // marker is put back. The count at byte 4 still says 1.
    bytes.append(bytes.mid(225, 101)).append('\x1a');
    QVERIFY(writeFile(path, bytes));
    file.open(path);
    QCOMPARE(file.records().size(), 1);
    // Open trims the uncounted record, leaving 225 + 101 + 1 = 327 bytes that end in the marker.
    QCOMPARE(QFileInfo(path).size(), 225 + 101 + 1);
    QCOMPARE(readFile(path).back(), '\x1a');
}

void TestDbaseFile::foreignFieldTypesAreRead()
{
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("f.dbf"));
    // The header proper is these 12 bytes plus 20 zeros. Four descriptors and the terminator make
    // 32 + 128 + 1 = 161 bytes, and each record takes 1 + 1 + 5 + 10 + 6 = 23 bytes.
    QByteArray bytes = QByteArray::fromHex("03790101"
                                           "02000000"
                                           "a100"
                                           "1700");
    bytes.append(QByteArray(20, '\0'));
    bytes.append(descriptor("OK", 'L', 1, 1, 0));
    bytes.append(descriptor("QTD", 'N', 2, 5, 0));
    bytes.append(descriptor("PRECO", 'F', 7, 10, 2));
    bytes.append(descriptor("NOME", 'C', 17, 6, 0));
    bytes.append('\x0d');
    // A live record: logical T, QTD 12, PRECO -1.50, and NOME 'ab' padded first with NULs, then
    // with spaces; the NULs must not reach the value.
    bytes.append(" T   12     -1.50ab\0\0  ", 23);
    // Here the logical is '?', QTD is stars and the rest is blank, and every value must read as
    // empty.
    bytes.append(" ?*****                ", 23);
    bytes.append('\x1a');
    QVERIFY(writeFile(path, bytes));
    DbaseFile file;
    file.open(path);
    const QVector<FieldDef> fields = file.fields();
    // A logical is read as a one-character text and an N with no decimals as Float, while F keeps
    // its 2 decimals.
    QCOMPARE(fields[0].type, FieldType::String);
    QCOMPARE(fields[0].size, 1);
    QCOMPARE(fields[1].type, FieldType::Float);
    QCOMPARE(fields[2].decimals, 2);
    const QVector<RecordValues> rows = valuesOf(file);
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows[0], RecordValues({QStringLiteral("T"), 12.0, -1.5, QStringLiteral("ab")}));
    for (const QVariant &v : rows[1])
        QVERIFY(!v.isValid());
    // On writing back, 3 goes into QTD right-aligned, 2.25 into PRECO with 2 decimals, and the
    // empty NOME becomes six spaces.
    RecordValues change{QStringLiteral("F"), 3, 2.25, {}};
    file.update(file.records()[1].slot, change);
    file.close();
    // The second record starts at 161 + 23.
    QCOMPARE(readFile(path).mid(161 + 23, 23), QByteArray(" F    3      2.25      ", 23));
}

void TestDbaseFile::dbfreadAndPythonDbfReadOurFiles()
{
    // Both Python packages must be installed; without them the test fails rather than being
    // skipped.
    QVERIFY2(pythonHas(QStringLiteral("dbfread")) && pythonHas(QStringLiteral("dbf")),
             "python3-dbfread and python3-dbf are needed");
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("Cal_jur1.dbf"));
    TableFile::create(path, headerFields(), headerIndexes());
    DbaseFile file;
    file.open(path);
    const QVector<RecordValues> rows{
        headerRecord(QStringLiteral("000001"), QStringLiteral("Simulação março"), {},
                     day(2024, 3, 5), 3.0, 0.0),
        headerRecord({}, {}, {}, {}, {}, {}),
        headerRecord(QStringLiteral("000003"), QStringLiteral("apagado"), {}, {}, 1.0, 1.0),
        headerRecord(QStringLiteral("000004"), QStringLiteral("Ação € ü"), day(1900, 1, 1),
                     day(2099, 12, 31), -12.25, 1234567.89)};
    QVector<quint32> stored;
    for (RecordValues v : rows)
        stored.append(file.append(v));
    // The third record is removed, so both readers must report only the other three, in order.
    file.remove(stored[2]);
    file.close();
    const QVector<RecordValues> live{rows[0], rows[1], rows[3]};

    // Each reader prints the live records as JSON: texts, dates as ISO text, numbers, null.
    const QString dbfread = QStringLiteral(R"(
import sys, json, datetime, dbfread
t = dbfread.DBF(sys.argv[1])
conv = lambda v: v.isoformat() if isinstance(v, datetime.date) else v
print(json.dumps([[conv(v) for v in r.values()] for r in t]))
)");
    const QString pythonDbf = QStringLiteral(R"(
import sys, json, datetime, dbf
t = dbf.Table(sys.argv[1])
t.open()
def conv(v):
    if v is None: return None
    if isinstance(v, (datetime.date, dbf.Date)): return v.isoformat() if v else None
    if isinstance(v, str): return v.rstrip() or None
    return float(v)
print(json.dumps([[conv(v) for v in r] for r in t if not dbf.is_deleted(r)]))
)");
    // Each script takes the file path as its argument and prints one JSON array per live record.
    for (const QString &script : {dbfread, pythonDbf}) {
        const ToolRun run = runTool(python, {QStringLiteral("-c"), script, path});
        QVERIFY2(run.exitCode == 0, run.err.constData());
        const QJsonArray records = QJsonDocument::fromJson(run.out).array();
        QCOMPARE(records.size(), live.size());
        for (int r = 0; r < live.size(); ++r) {
            const QJsonArray got = records[r].toArray();
            QCOMPARE(got.size(), 6);
            for (int f = 0; f < 6; ++f) {
                const QVariant &want = live[r][f];
                const QJsonValue value = got[f];
                // An empty value may come back as null or as an empty string, as the two readers
                // differ there.
                if (!want.isValid()) {
                    QVERIFY2(value.isNull() || value.toString().isEmpty(),
                             qPrintable(QStringLiteral("record %1 field %2").arg(r).arg(f)));
                } else if (f == 2 || f == 3) {
                    // Fields 2 and 3 are dates, compared as ISO text; fields 4 and 5 are compared
                    // as numbers, the rest as text.
                    QCOMPARE(value.toString(), DateOfDayNumber(want.toInt()).toString(Qt::ISODate));
                } else if (f >= 4) {
                    QCOMPARE(value.toDouble(), want.toDouble());
                } else {
                    QCOMPARE(value.toString(), want.toString());
                }
            }
        }
    }
}

void TestDbaseFile::weReadWhatPythonDbfWrites()
{
    // python-dbf must be present to write the file this test reads.
    QVERIFY2(pythonHas(QStringLiteral("dbf")), "python3-dbf is needed");
    TempFolder dir;
    const QString path = dir.file(QStringLiteral("made.dbf"));
    // The table has our six fields plus an N(5,0), a logical and an F(12,2), with cp1252 text. The
    // third record is deleted before closing.
    const QString script = QStringLiteral(R"(
import sys, dbf
t = dbf.Table(sys.argv[1], 'COD C(6); LEMBRETE C(40); DATA D; DATABASE D; JUROS N(19,4); '
              'VALOR N(19,4); QTD N(5,0); ATIVO L; PRECO F(12,2)', codepage='cp1252')
t.open(dbf.READ_WRITE)
t.append(('000001', 'Simulação março', None, dbf.Date(2024, 3, 5), 3.0, 0.0, 12, True, 1.5))
t.append(('000002', None, dbf.Date(1999, 12, 31), None, -2.35, 100.25, None, None, None))
t.append(('000003', 'apagado', None, None, 1.0, 1.0, 1, False, 0.0))
dbf.delete(t[2])
t.close()
)");
    const ToolRun run = runTool(python, {QStringLiteral("-c"), script, path});
    QVERIFY2(run.exitCode == 0, run.err.constData());
    DbaseFile file;
    file.open(path);
    // All nine fields are read, and the logical ATIVO comes back as text.
    QCOMPARE(file.fields().size(), 9);
    QCOMPARE(file.fields()[7].type, FieldType::String);
    const QVector<RecordValues> rows = valuesOf(file);
    // The deleted record is left out.
    QCOMPARE(rows.size(), 2);
    // QTD's 12 reads as a double, True as 'T', and the None DATA as an empty value.
    QCOMPARE(rows[0],
             RecordValues({QStringLiteral("000001"), QStringLiteral("Simulação março"), QVariant(),
                           day(2024, 3, 5), 3.0, 0.0, 12.0, QStringLiteral("T"), 1.5}));
    QCOMPARE(rows[1][0], QVariant(QStringLiteral("000002")));
    // A None written by python-dbf reads as empty in each field type: text, date, number, logical
    // and float.
    QVERIFY(!rows[1][1].isValid());
    QCOMPARE(rows[1][2], day(1999, 12, 31));
    QVERIFY(!rows[1][3].isValid());
    QCOMPARE(rows[1][4].toDouble(), -2.35);
    QCOMPARE(rows[1][5].toDouble(), 100.25);
    QVERIFY(!rows[1][6].isValid());
    QVERIFY(!rows[1][7].isValid());
    QVERIFY(!rows[1][8].isValid());
    // And we can go on writing into it.
    RecordValues more{QStringLiteral("000004"), {}, {}, {}, 1.0, {}, 7, QStringLiteral("F"), 2.5};
    file.append(more);
    file.close();
    file.open(path);
    QCOMPARE(file.records().size(), 3);
}

QTEST_GUILESS_MAIN(TestDbaseFile)
#include "tst_dbasefile.moc"
