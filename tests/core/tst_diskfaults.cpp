// SPDX-License-Identifier: MIT
// Faults of the disk under the table engine, injected through its file calls: a full disk at
// every write of an operation (the write failing outright or cut short), a failed rename, a
// failed read, and a stop of the process at every change to a file. A failed operation reports
// an error that names the file and the reason, leaves the table as it was (a line being posted
// stays in insert or edit with what was typed) and leaves files that open with every record
// stored before; once the disk works again the same operation goes through. A stop leaves the
// files as they were before the operation or as they are after it, and nothing to repair twice.
#include "core/calculationstore.h"
#include "core/dates.h"
#include "core/errors.h"
#include "core/table.h"
#include "support/faultydisk.h"
#include "support/linetables.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QMap>
#include <QtTest>
#include <functional>
#include <map>
#include <memory>

namespace
{

using Fault = FaultyDisk::Fault;

const QString kOther = QStringLiteral("000002");

using Tables = ProgramTables;

void setLine(Table &t, const QString &cod, int day, double value)
{
    t.fieldByName(QStringLiteral("COD")).setAsString(cod);
    t.fieldByName(QStringLiteral("DATA")).setAsDate(day);
    t.fieldByName(QStringLiteral("VALOR")).setAsFloat(value);
}

void postLine(Table &t, const QString &cod, int day, double value)
{
    t.append();
    setLine(t, cod, day, value);
    t.post();
}

void setHead(Table &t, const QString &reminder, int day, double rate)
{
    t.fieldByName(QStringLiteral("LEMBRETE")).setAsString(reminder);
    t.fieldByName(QStringLiteral("DATABASE")).setAsDate(day);
    t.fieldByName(QStringLiteral("JUROS")).setAsFloat(rate);
}

// The current record of a table as text, field by field (the edit buffer while editing).
QString current(Table &t)
{
    QStringList parts;
    for (const auto &f : t.fields())
        if (!f->isCalculated())
            parts << f->asString();
    return parts.join(QLatin1Char('/'));
}

QStringList rows(Table &t)
{
    QStringList out;
    for (t.first(); !t.eof(); t.next())
        out << current(t);
    return out;
}

// What a fresh engine reads from the folder: the lines in the table's order and in the order of
// the date index, the header records in code order.
struct Stored {
    QStringList lines, byDate, heads;
    bool operator==(const Stored &) const = default;
    QString text() const
    {
        return QStringLiteral("lines [%1] by date [%2] heads [%3]")
            .arg(lines.join(QLatin1Char(' ')), byDate.join(QLatin1Char(' ')),
                 heads.join(QLatin1Char(' ')));
    }
};

Stored readStored(const QString &folder)
{
    Stored s;
    Tables t(folder);
    s.lines = rows(t.lines);
    s.heads = rows(t.heads);
    Table byDate;
    byDate.setDatabaseName(folder);
    byDate.setTableName(kLineTableName);
    DeclareLineFields(byDate);
    byDate.setIndexName(QStringLiteral("COD_DATA"));
    byDate.open();
    s.byDate = rows(byDate);
    for (const QString &line : s.lines)
        if (line.split(QLatin1Char('/')).value(2).isEmpty() ||
            line.split(QLatin1Char('/')).value(3).isEmpty())
            throw EngineError(QStringLiteral("a stored line without date or value: ") + line);
    return s;
}

void copyFolder(const QString &from, const QString &to)
{
    for (const QFileInfo &info : QDir(from).entryInfoList(QDir::Files))
        QFile::copy(info.filePath(), QDir(to).filePath(info.fileName()));
}

// The operations under test. Each starts on a folder seeded for it: `begin` readies the change
// without writing, `finish` is the one call that writes (a post, a delete, an empty).
enum class Kind { Post, Delete, Empty };
struct Operation {
    const char *name;
    bool lines;    // on the line table, else on the header table
    int seedLines; // lines stored first; -1: as many as fill a block, -2: one more than that
    QString seedCod;
    Kind kind;
    std::function<void(Table &)> begin;
};

const int kDay = DayNumber(QDate(2024, 4, 15));

const std::vector<Operation> &operations()
{
    static const std::vector<Operation> ops = {
        {"line appended", true, 5, QStringLiteral("000001"), Kind::Post,
         [](Table &t) {
             t.append();
             setLine(t, QStringLiteral("000001"), kDay + 9, 999.5);
         }},
        {"line opening a new block", true, -1, QStringLiteral("000001"), Kind::Post,
         [](Table &t) {
             t.append();
             setLine(t, QStringLiteral("000001"), kDay + 9, 999.5);
         }},
        {"line sorted before the others", true, 5, kOther, Kind::Post,
         [](Table &t) {
             t.append();
             setLine(t, QStringLiteral("000001"), kDay + 9, 999.5);
         }},
        {"line edited in place", true, 5, QStringLiteral("000001"), Kind::Post,
         [](Table &t) {
             t.moveTo(2);
             t.edit();
             setLine(t, QStringLiteral("000001"), kDay + 20, 777.25);
         }},
        {"line edited to another place", true, 5, QStringLiteral("000001"), Kind::Post,
         [](Table &t) {
             t.moveTo(0);
             t.edit();
             setLine(t, QStringLiteral("000003"), kDay + 20, 777.25);
         }},
        {"line deleted", true, 5, QStringLiteral("000001"), Kind::Delete,
         [](Table &t) { t.moveTo(2); }},
        {"last line of a block deleted", true, -2, QStringLiteral("000001"), Kind::Delete,
         [](Table &t) { t.last(); }},
        {"lines emptied", true, 5, QStringLiteral("000001"), Kind::Empty, [](Table &) {}},
        {"header appended",
         false,
         0,
         {},
         Kind::Post,
         [](Table &t) {
             t.append();
             t.fieldByName(QStringLiteral("COD")).setAsString(QStringLiteral("000009"));
             setHead(t, QStringLiteral("NOVO"), kDay, 2.5);
         }},
        {"header edited",
         false,
         0,
         {},
         Kind::Post,
         [](Table &t) {
             t.moveTo(1);
             t.edit();
             setHead(t, QStringLiteral("MUDADO"), kDay + 3, 4.75);
         }},
        {"header deleted", false, 0, {}, Kind::Delete, [](Table &t) { t.moveTo(1); }},
        {"headers emptied", false, 0, {}, Kind::Empty, [](Table &) {}},
    };
    return ops;
}

void finish(Table &t, Kind kind)
{
    switch (kind) {
    case Kind::Post:
        t.post();
        break;
    case Kind::Delete:
        t.deleteRecord();
        break;
    case Kind::Empty:
        t.emptyTable();
        break;
    }
}

// What an operation does to a folder when nothing fails, measured once.
struct Measured {
    std::unique_ptr<TempFolder> seeded;
    Stored before, after;
    int writes = 0, changes = 0;
    bool renames = false;
};

} // namespace

class TestDiskFaults : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void failedWriteLeavesTableAndFiles_data();
    void failedWriteLeavesTableAndFiles();
    void failedRenameLeavesTableAndFiles_data();
    void failedRenameLeavesTableAndFiles();
    void stopAtEveryChangeLeavesBeforeOrAfter_data();
    void stopAtEveryChangeLeavesBeforeOrAfter();
    void writesTakenInPartsAreWhole();
    void readErrorOnOpen_data();
    void readErrorOnOpen();
    void readErrorOnRereadKeepsTheTable();

private:
    // Runs operation `op` on a copy of its seeded folder with `fault` armed; checks what a
    // failure must leave, frees the disk and runs the operation again.
    void runFailing(int op, Fault fault, int at, const QString &reason);
    void seed(const Operation &op, Measured &m);

    int m_perBlock = 0;
    std::map<int, Measured> m_measured;
};

void TestDiskFaults::initTestCase()
{
    // How many lines fill a block: the data file grows at the first line and at the first line
    // of the second block.
    TempFolder scratch;
    WriteEmptyTables(scratch.path());
    {
        Tables t(scratch.path());
        const QString data = QDir(scratch.path()).filePath(kLineTableName);
        qint64 size = QFileInfo(data).size();
        int grown = 0;
        for (int n = 1; grown < 2 && n < 10000; ++n) {
            postLine(t.lines, QStringLiteral("000001"), kDay, n);
            const qint64 now = QFileInfo(data).size();
            if (now != size && ++grown == 2)
                m_perBlock = n - 1;
            size = now;
        }
    }
    QVERIFY(m_perBlock > 1);

    for (int i = 0; i < int(operations().size()); ++i) {
        const Operation &op = operations()[size_t(i)];
        Measured &m = m_measured[i];
        seed(op, m);
        m.before = readStored(m.seeded->path());
        TempFolder run;
        copyFolder(m.seeded->path(), run.path());
        {
            FaultyDisk disk;
            Tables t(run.path());
            Table &table = op.lines ? t.lines : t.heads;
            op.begin(table);
            disk.arm(Fault::None);
            finish(table, op.kind);
            m.writes = disk.writes();
            m.changes = disk.changes();
        }
        m.after = readStored(run.path());
        QVERIFY2(m.after != m.before, op.name);
        QVERIFY2(m.writes > 0, op.name);
        // Whether the operation puts a file in place by a rename.
        TempFolder again;
        copyFolder(m.seeded->path(), again.path());
        FaultyDisk disk;
        Tables t(again.path());
        Table &table = op.lines ? t.lines : t.heads;
        op.begin(table);
        disk.arm(Fault::RenameFails);
        try {
            finish(table, op.kind);
        } catch (const EngineError &) {
        }
        m.renames = disk.tripped();
        qInfo("%s: %d writes, %d changes%s", op.name, m.writes, m.changes,
              m.renames ? ", a rename" : "");
    }
}

void TestDiskFaults::seed(const Operation &op, Measured &m)
{
    m.seeded = std::make_unique<TempFolder>();
    WriteEmptyTables(m.seeded->path());
    Tables t(m.seeded->path());
    const int lines = op.seedLines == -1   ? m_perBlock
                      : op.seedLines == -2 ? m_perBlock + 1
                                           : op.seedLines;
    for (int n = 0; n < lines; ++n)
        postLine(t.lines, op.seedCod, kDay + n % 7, 100 + n);
    for (int n = 1; n <= 3; ++n) {
        t.heads.append();
        t.heads.fieldByName(QStringLiteral("COD")).setAsString(QStringLiteral("00000%1").arg(n));
        setHead(t.heads, QStringLiteral("CLIENTE %1").arg(n), kDay - n, n + 0.5);
        t.heads.post();
    }
}

void TestDiskFaults::runFailing(int opIndex, Fault fault, int at, const QString &reason)
{
    const Operation &op = operations()[size_t(opIndex)];
    const Measured &m = m_measured.at(opIndex);
    TempFolder run;
    copyFolder(m.seeded->path(), run.path());
    FaultyDisk disk;
    Tables t(run.path());
    Table &table = op.lines ? t.lines : t.heads;
    op.begin(table);
    const TableState state = table.state();
    const QString typed = current(table);
    const int count = table.recordCount();
    disk.arm(fault, at);
    bool failed = false;
    try {
        finish(table, op.kind);
    } catch (const EngineError &e) {
        failed = true;
        // The error names the file and what went wrong.
        QVERIFY2(e.message().contains(run.path()), qPrintable(e.message()));
        QVERIFY2(e.message().contains(reason), qPrintable(e.message()));
    }
    QVERIFY(disk.tripped());
    if (failed) {
        // The table as it was: the line still being posted, with what was typed.
        QCOMPARE(table.state(), state);
        QCOMPARE(current(table), typed);
        QCOMPARE(table.recordCount(), count);
        // The files, as another program would find them now, hold what was stored before.
        TempFolder now;
        copyFolder(run.path(), now.path());
        disk.disarm();
        QCOMPARE(readStored(now.path()).text(), m.before.text());
        // With the disk working again the same operation goes through.
        finish(table, op.kind);
    }
    // Whether it failed and was done again, or the failure did not matter, the change is in.
    disk.disarm();
    QVERIFY(table.state() == TableState::Browse);
    t.lines.close();
    t.heads.close();
    QCOMPARE(readStored(run.path()).text(), m.after.text());
}

void TestDiskFaults::failedWriteLeavesTableAndFiles_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("fault");
    QTest::addColumn<int>("at");
    for (const auto &[op, m] : m_measured)
        for (const Fault fault : {Fault::NoSpace, Fault::ShortWrite})
            for (int at = 1; at <= m.writes; ++at)
                QTest::addRow("%s, %s at write %d", operations()[size_t(op)].name,
                              fault == Fault::NoSpace ? "disk full" : "write cut short", at)
                    << op << int(fault) << at;
}

void TestDiskFaults::failedWriteLeavesTableAndFiles()
{
    QFETCH(int, op);
    QFETCH(int, fault);
    QFETCH(int, at);
    runFailing(op, Fault(fault), at, QStringLiteral("No space left on device"));
}

void TestDiskFaults::failedRenameLeavesTableAndFiles_data()
{
    QTest::addColumn<int>("op");
    for (const auto &[op, m] : m_measured)
        if (m.renames)
            QTest::addRow("%s", operations()[size_t(op)].name) << op;
}

void TestDiskFaults::failedRenameLeavesTableAndFiles()
{
    QFETCH(int, op);
    runFailing(op, Fault::RenameFails, 1, QStringLiteral("Permission denied"));
}

void TestDiskFaults::stopAtEveryChangeLeavesBeforeOrAfter_data()
{
    QTest::addColumn<int>("op");
    QTest::addColumn<int>("at");
    for (const auto &[op, m] : m_measured)
        for (int at = 1; at <= m.changes; ++at)
            QTest::addRow("%s, stopped at change %d", operations()[size_t(op)].name, at)
                << op << at;
}

void TestDiskFaults::stopAtEveryChangeLeavesBeforeOrAfter()
{
    QFETCH(int, op);
    QFETCH(int, at);
    const Operation &operation = operations()[size_t(op)];
    const Measured &m = m_measured.at(op);
    TempFolder run;
    copyFolder(m.seeded->path(), run.path());
    {
        FaultyDisk disk;
        {
            Tables t(run.path());
            Table &table = operation.lines ? t.lines : t.heads;
            operation.begin(table);
            disk.arm(Fault::Crash, at);
            try {
                finish(table, operation.kind);
            } catch (const FaultyDisk::Stopped &) {
            }
            QVERIFY(disk.tripped());
        } // what the stopped process held goes; none of it reaches the disk
    }
    const Stored found = readStored(run.path());
    QVERIFY2(found == m.before || found == m.after,
             qPrintable(QStringLiteral("\n found:  %1\n before: %2\n after:  %3")
                            .arg(found.text(), m.before.text(), m.after.text())));
    // The first open repaired what there was to repair; a second finds nothing.
    const QMap<QString, QByteArray> repaired = FilesOfFolder(run.path());
    readStored(run.path());
    QVERIFY(FilesOfFolder(run.path()) == repaired);
    QVERIFY2(!QDir(run.path()).entryList(QDir::Files).join(' ').contains(QLatin1String(".part")),
             "a replacement was left behind");
}

// The system may take a write in parts; every part is written, and the files are whole.
void TestDiskFaults::writesTakenInPartsAreWhole()
{
    for (int op = 0; op < int(operations().size()); ++op) {
        const Operation &operation = operations()[size_t(op)];
        const Measured &m = m_measured.at(op);
        TempFolder run;
        copyFolder(m.seeded->path(), run.path());
        {
            FaultyDisk disk;
            Tables t(run.path());
            Table &table = operation.lines ? t.lines : t.heads;
            operation.begin(table);
            disk.arm(Fault::Halves);
            finish(table, operation.kind);
        }
        QCOMPARE(readStored(run.path()).text(), m.after.text());
    }
}

void TestDiskFaults::readErrorOnOpen_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("refusal");
    // A data file that cannot be read is refused; a Paradox index file is built again from its
    // data. The header table's tags are named only in its index file: without it the table
    // has no COD order, and the program's open is refused for that.
    const QString io = QStringLiteral("Input/output error");
    QTest::newRow("line data") << QStringLiteral(".db") << io;
    QTest::newRow("primary index") << QStringLiteral(".px") << QString();
    QTest::newRow("date index entries") << QStringLiteral(".xg0") << QString();
    QTest::newRow("date index name") << QStringLiteral(".yg0") << QString();
    QTest::newRow("header data") << QStringLiteral(".dbf") << io;
    QTest::newRow("header index") << QStringLiteral(".mdx")
                                  << QStringLiteral("Index 'COD' not found");
}

void TestDiskFaults::readErrorOnOpen()
{
    QFETCH(QString, file);
    QFETCH(QString, refusal);
    const Measured &m = m_measured.at(0);
    TempFolder run;
    copyFolder(m.seeded->path(), run.path());
    {
        FaultyDisk disk;
        disk.arm(Fault::ReadError, 1, file);
        try {
            const Stored found = readStored(run.path());
            QVERIFY2(refusal.isEmpty(), "a file that cannot be read was taken as read");
            QCOMPARE(found.text(), m.before.text());
        } catch (const EngineError &e) {
            QVERIFY2(!refusal.isEmpty(), qPrintable(e.message()));
            QVERIFY2(e.message().contains(run.path()) && e.message().contains(refusal),
                     qPrintable(e.message()));
        }
        QVERIFY(disk.tripped());
    }
    // Nothing was lost: once the disk reads again, every record is there.
    QCOMPARE(readStored(run.path()).text(), m.before.text());
}

// Another cursor changed the line file and this one reads it again: a read that fails leaves the
// table open with the lines it had, and the next read gets the change.
void TestDiskFaults::readErrorOnRereadKeepsTheTable()
{
    const Measured &m = m_measured.at(0);
    TempFolder run;
    copyFolder(m.seeded->path(), run.path());
    FaultyDisk disk;
    Tables mine(run.path());
    const QStringList had = rows(mine.lines);
    {
        Tables other(run.path());
        postLine(other.lines, QStringLiteral("000001"), kDay, 4321);
    }
    disk.arm(Fault::ReadError, 1, QStringLiteral(".db"));
    QVERIFY_THROWS_EXCEPTION(EngineError, mine.lines.refresh());
    QVERIFY(disk.tripped());
    QVERIFY(mine.lines.active());
    QCOMPARE(rows(mine.lines), had);
    disk.disarm();
    mine.lines.refresh();
    QCOMPARE(mine.lines.recordCount(), had.size() + 1);
    postLine(mine.lines, QStringLiteral("000001"), kDay, 5432);
    QCOMPARE(readStored(run.path()).lines.size(), had.size() + 2);
}

QTEST_GUILESS_MAIN(TestDiskFaults)
#include "tst_diskfaults.moc"
