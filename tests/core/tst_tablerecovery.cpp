// SPDX-License-Identifier: MIT
#include "core/calculationstore.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/errors.h"
#include "core/tablerecovery.h"
#include "support/storefixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRegularExpression>
#include <QTest>
#include <memory>

// Starting a calculation over damaged table files in the data folder: each damaged file is set
// aside under a new name, taken again from its template, reported once, and the calculation
// starts. Only a template that is missing or unusable stops it.
class TestTableRecovery : public QObject
{
    Q_OBJECT
private slots:
    // Each test gets a fresh fixture dated 2024-03-05; init must run before any test body because
    // every member below points into that fixture.
    void init();
    void cleanup();
    void asideName();
    void damagedFileIsSetAside_data();
    void damagedFileIsSetAside();
    void damagedAgainIsSetAsideAgain();
    void severalFilesOneMessage();
    void missingTemplateStopsTheStart();
    void damagedTemplateStopsTheStart();
    void unwritableFolderIsReported();

private:
    // A data folder seeded from the templates, as the window's creation leaves it.
    void seed();
    void damage(const QString &name, const QString &how);
    QStringList asideFiles(const QString &name) const;

    // Owns the data folder, the working folder and the host; the three raw pointers below point
    // into it and dangle after cleanup until the next init.
    std::unique_ptr<StoreFixture> m_fixture;
    TempFolder *m_data = nullptr;
    TempFolder *m_work = nullptr;
    FakeHost *m_host = nullptr;
};

void TestTableRecovery::init()
{
    m_fixture = std::make_unique<StoreFixture>(QDate(2024, 3, 5));
    m_data = &m_fixture->data;
    m_work = &m_fixture->work;
    m_host = &m_fixture->host;
}

void TestTableRecovery::cleanup()
{
    // Resetting the fixture removes its folders, so each test starts from nothing on disk.
    m_fixture.reset();
}

void TestTableRecovery::seed()
{
    CalculationStore store(*m_host);
    m_fixture->prepare(store);
}

// Damages one seeded file in the data folder in the way `how` names; any `how` not handled below
// leaves `bytes` empty, so the file is truncated to zero length.
void TestTableRecovery::damage(const QString &name, const QString &how)
{
    const QString path = ResolveFileName(m_data->path(), name);
    // Replaces the file with a directory of the same path holding a file named "kept", so the test
    // can later check that the whole folder was moved aside, not emptied.
    if (how == QLatin1String("folder")) {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkpath(path));
        QFile inside(QDir(path).filePath(QStringLiteral("kept")));
        // Opening for writing creates the empty file; `inside` closes it when this branch returns.
        QVERIFY(inside.open(QIODevice::WriteOnly));
        return;
    }
    QByteArray bytes;
    if (how == QLatin1String("garbage")) {
        bytes = QByteArray(3000, 'x');
    } else if (how.startsWith(QLatin1String("copy of "))) {
        // mid(8) drops "copy of ", so "copy of Cal_jur1.DBF" reads Cal_jur1.DBF from the working
        // folder: the result is a well-formed file of another table.
        QFile other(ResolveFileName(m_work->path(), how.mid(8)));
        QVERIFY(other.open(QIODevice::ReadOnly));
        bytes = other.readAll();
    } else if (how == QLatin1String("without its tag")) {
        // A sound index file of this table whose one tag is not the one the table orders by.
        TempFolder elsewhere;
        // The index is built in a throwaway folder under the header table's name, so the index
        // file is a sound one of the same name whose only tag, OUTRO on LEMBRETE, is not COD.
        IndexDef other;
        other.name = QStringLiteral("OUTRO");
        other.fields = {QStringLiteral("LEMBRETE")};
        const QString table = QDir(elsewhere.path()).filePath(QStringLiteral("Cal_jur1.DBF"));
        TableFile::create(table, HeaderFileFields(), {other});
        QFile made(ResolveFileName(elsewhere.path(), QStringLiteral("Cal_jur1.mdx")));
        QVERIFY(made.open(QIODevice::ReadOnly));
        bytes = made.readAll();
    }
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Lists what was set aside for `name`: entries named name + ".danificado-*", folders and hidden
// entries included, sorted by name.
QStringList TestTableRecovery::asideFiles(const QString &name) const
{
    return QDir(m_data->path())
        .entryList({name + QStringLiteral(".danificado-*")}, QDir::AllEntries | QDir::Hidden,
                   QDir::Name);
}

void TestTableRecovery::asideName()
{
    // The timestamp follows ".danificado-" as date then time: 2024-03-05 14:07:09 gives
    // 20240305-140709.
    QCOMPARE(TableRecovery::asideName(QStringLiteral("Aux_Jur1.db"),
                                      QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9))),
             QStringLiteral("Aux_Jur1.db.danificado-20240305-140709"));
}

// Each row pairs a file and a way to damage it with the reason the message must give.
void TestTableRecovery::damagedFileIsSetAside_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("reason"); // what the message says of it

    const QString damaged = QStringLiteral("está danificado");
    const QString empty = QStringLiteral("está vazio");
    const QString folder = QStringLiteral("é uma pasta, não um arquivo");
    const struct {
        const char *file;
        const char *how;
        QString reason;
    } rows[] = {
        {"Aux_Jur1.db", "garbage", damaged},
        {"Aux_Jur1.db", "", empty},
        {"Aux_Jur1.db", "folder", folder},
        {"Aux_Jur1.db", "copy of Cal_jur1.DBF", damaged},
        {"Aux_Jur1.px", "garbage", damaged},
        {"Aux_Jur1.px", "folder", folder},
        {"Aux_Jur1.xg0", "garbage", damaged},
        {"Aux_Jur1.yg0", "", empty},
        {"Cal_jur1.DBF", "garbage", damaged},
        {"Cal_jur1.DBF", "", empty},
        {"Cal_jur1.DBF", "folder", folder},
        {"Cal_jur1.mdx", "garbage", damaged},
        {"Cal_jur1.mdx", "", empty},
        {"Cal_jur1.mdx", "folder", folder},
        {"Cal_jur1.mdx", "copy of Aux_Jur1.px", damaged},
        {"Cal_jur1.mdx", "without its tag", QStringLiteral("não tem o índice COD")},
    };
    // An empty `how` gives an empty C string, so its row is named "empty" instead.
    for (const auto &row : rows)
        QTest::addRow("%s %s", row.file, row.how[0] ? row.how : "empty")
            << QString::fromLatin1(row.file) << QString::fromLatin1(row.how) << row.reason;
}

// Damages one file, starts a calculation, and checks that the file was set aside with its content,
// reported once, restored from its template, and that the calculation then works.
void TestTableRecovery::damagedFileIsSetAside()
{
    QFETCH(QString, file);
    QFETCH(QString, how);
    QFETCH(QString, reason);
    seed();
    damage(file, how);
    const QString path = ResolveFileName(m_data->path(), file);
    QByteArray original;
    // A folder has no bytes to read, so its check below looks for the "kept" file instead.
    if (how != QLatin1String("folder")) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        original = f.readAll();
    }

    // The working folder is set before the start because the templates come from it, as the
    // missing-template test shows.
    CalculationStore store(*m_host);
    store.setWorkingFolder(m_work->path());
    store.PrepareDataFolder(m_data->path());
    store.StartNewCalculation();

    // One message: the file, why, and the name it was kept under.
    const QStringList aside = asideFiles(file);
    // Exactly one entry is set aside, named after the file with an 8-digit date and a 6-digit
    // time.
    QCOMPARE(aside.size(), 1);
    QVERIFY2(
        QRegularExpression(
            QStringLiteral("^%1\\.danificado-\\d{8}-\\d{6}$").arg(QRegularExpression::escape(file)))
            .match(aside.first())
            .hasMatch(),
        qPrintable(aside.first()));
    // One damaged file gives exactly one message, which must contain the file name, the reason and
    // the aside name.
    QCOMPARE(m_host->messages.size(), 1);
    const QString message = m_host->messages.first();
    for (const QString &part : {QStringLiteral("O arquivo \"%1\"").arg(file), reason,
                                QStringLiteral("guardado como \"%1\"").arg(aside.first())})
        QVERIFY2(message.contains(part), qPrintable(part + QStringLiteral(" | ") + message));

    // Nothing is lost: the original keeps its content under the new name.
    const QString kept = QDir(m_data->path()).filePath(aside.first());
    if (how == QLatin1String("folder")) {
        QVERIFY(QFileInfo(kept).isDir());
        QVERIFY(QFile::exists(QDir(kept).filePath(QStringLiteral("kept"))));
    } else {
        QFile f(kept);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), original);
    }
    // The original path is a regular file again, taken from the template.
    QVERIFY(QFileInfo(path).isFile());

    // The calculation started and works.
    QVERIFY(store.Table1.active());
    QVERIFY(store.Table2.active());
    // Table1 in Insert state shows the new calculation began with its header record open for
    // entry.
    QCOMPARE(store.Table1.state(), TableState::Insert);
    QVERIFY(m_host->calls.contains(QStringLiteral("focusBaseDate")));
    Table &h = store.Table1;
    // Posts a header and one line, then checks the interest the host shows, proving the restored
    // tables work in a calculation.
    h.fieldByName(QStringLiteral("DATABASE")).setAsDate(DayNumber(QDate(2024, 3, 4)));
    h.fieldByName(QStringLiteral("JUROS")).setAsFloat(3);
    h.post();
    store.RecomputeTotals();
    m_host->setSaveEnabled(false);
    store.Table2.append();
    store.Table2.fieldByName(QStringLiteral("VALOR")).setAsFloat(600);
    store.Table2.fieldByName(QStringLiteral("DATA")).setAsDate(DayNumber(QDate(2024, 4, 18)));
    store.Table2.post();
    QCOMPARE(m_host->interest, QStringLiteral("27,00"));
    // Closing and reopening reads the line back from the restored file, and the message count
    // stays at one, so reopening reports nothing again.
    store.Table2.close();
    store.Table2.open();
    QCOMPARE(store.Table2.recordCount(), 1);
    QCOMPARE(m_host->messages.size(), 1);
}

// The same file damaged at two starts in a row keeps both originals.
void TestTableRecovery::damagedAgainIsSetAsideAgain()
{
    // Damages the same file at two starts in a row; both originals must be kept under distinct
    // aside names.
    seed();
    CalculationStore store(*m_host);
    store.setWorkingFolder(m_work->path());
    store.PrepareDataFolder(m_data->path());
    for (const char *content : {"first", "second"}) {
        // Both tables are closed before the file is overwritten, so the next start opens it anew.
        store.Table2.close();
        store.Table1.close();
        QFile file(QDir(m_data->path()).filePath(QStringLiteral("Aux_Jur1.db")));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(content);
        file.close();
        store.StartNewCalculation();
    }
    const QStringList aside = asideFiles(QStringLiteral("Aux_Jur1.db"));
    QCOMPARE(aside.size(), 2);
    QStringList contents;
    for (const QString &name : aside) {
        QFile f(QDir(m_data->path()).filePath(name));
        QVERIFY(f.open(QIODevice::ReadOnly));
        contents << QString::fromLatin1(f.readAll());
    }
    // Sorting the contents keeps the check independent of the order of the aside names.
    contents.sort();
    QCOMPARE(contents, (QStringList{"first", "second"}));
    // One message for each start.
    QCOMPARE(m_host->messages.size(), 2);
}

void TestTableRecovery::severalFilesOneMessage()
{
    // Two files damaged at one start give a single message that begins with the folder heading and
    // names each file with its aside name.
    seed();
    damage(QStringLiteral("Aux_Jur1.db"), QStringLiteral("garbage"));
    damage(QStringLiteral("Cal_jur1.mdx"), QStringLiteral("folder"));
    CalculationStore store(*m_host);
    store.setWorkingFolder(m_work->path());
    store.PrepareDataFolder(m_data->path());
    store.StartNewCalculation();
    QCOMPARE(m_host->messages.size(), 1);
    const QString message = m_host->messages.first();
    QVERIFY2(message.startsWith(QStringLiteral("Arquivos da pasta de dados ")),
             qPrintable(message));
    for (const char *name : {"Aux_Jur1.db", "Cal_jur1.mdx"}) {
        const QStringList aside = asideFiles(QLatin1String(name));
        QCOMPARE(aside.size(), 1);
        QVERIFY2(message.contains(QStringLiteral("\"%1\"").arg(QLatin1String(name))) &&
                     message.contains(aside.first()),
                 qPrintable(message));
    }
    // The start still goes on after both repairs.
    QCOMPARE(store.Table1.state(), TableState::Insert);
}

// A damaged file without a template stays as it is, and the message names the template.
void TestTableRecovery::missingTemplateStopsTheStart()
{
    // The data file is damaged and its template removed; the start must throw and touch nothing.
    seed();
    damage(QStringLiteral("Aux_Jur1.db"), QStringLiteral("garbage"));
    QVERIFY(QFile::remove(ResolveFileName(m_work->path(), QStringLiteral("Aux_Jur1.db"))));
    CalculationStore store(*m_host);
    store.setWorkingFolder(m_work->path());
    store.PrepareDataFolder(m_data->path());
    try {
        store.StartNewCalculation();
        QFAIL("started without the template");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral(
                     "O cálculo não pode começar: falta o modelo \"Aux_Jur1.db\" na pasta de "
                     "trabalho")),
                 qPrintable(e.message()));
    }
    // Nothing is set aside, and the file still holds the 3000 'x' bytes written by "garbage".
    QVERIFY(asideFiles(QStringLiteral("Aux_Jur1.db")).isEmpty());
    QFile file(ResolveFileName(m_data->path(), QStringLiteral("Aux_Jur1.db")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray(3000, 'x'));
    // No table is open and the base date was never focused, so RequireCalculation must refuse
    // afterwards.
    QVERIFY(!store.Table2.active());
    QVERIFY(!m_host->calls.contains(QStringLiteral("focusBaseDate")));
    try {
        store.RequireCalculation();
        QFAIL("no calculation is open");
    } catch (const EngineError &e) {
        QCOMPARE(e.message(), QStringLiteral("Não há cálculo aberto: reinicie o programa."));
    }
}

void TestTableRecovery::damagedTemplateStopsTheStart()
{
    seed();
    damage(QStringLiteral("Cal_jur1.DBF"), QStringLiteral("garbage"));
    // The template itself is overwritten with bytes that are not a table, so restoring from it
    // fails.
    QFile model(ResolveFileName(m_work->path(), QStringLiteral("Cal_jur1.DBF")));
    QVERIFY(model.open(QIODevice::WriteOnly | QIODevice::Truncate));
    model.write("not a table");
    model.close();
    CalculationStore store(*m_host);
    store.setWorkingFolder(m_work->path());
    store.PrepareDataFolder(m_data->path());
    try {
        store.StartNewCalculation();
        QFAIL("started from a damaged template");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().startsWith(QStringLiteral(
                     "O cálculo não pode começar: o modelo \"Cal_jur1.DBF\" da pasta de trabalho")),
                 qPrintable(e.message()));
        QVERIFY(e.message().contains(QStringLiteral("não pode ser usado")));
    }
    QVERIFY(!store.Table1.active());
    QCOMPARE(asideFiles(QStringLiteral("Cal_jur1.DBF")).size(), 1); // the damaged one is kept
}

// A data folder that cannot be written stops the start with one message giving the system's
// reason (here the folder is gone, so nothing can be written into it).
void TestTableRecovery::unwritableFolderIsReported()
{
    // The folder "gone" is never created, so the start cannot write into it.
    const QString gone = QDir(m_data->path()).filePath(QStringLiteral("gone"));
    CalculationStore store(*m_host);
    store.setWorkingFolder(m_work->path());
    store.PrepareDataFolder(gone);
    try {
        store.StartNewCalculation();
        QFAIL("started in a folder that cannot be written");
    } catch (const EngineError &e) {
        // The message shows the path with native separators, followed by the system's reason.
        const QString expected = QStringLiteral("A pasta de dados %1 não pode ser gravada: ")
                                     .arg(QDir::toNativeSeparators(gone));
        QVERIFY2(e.message().startsWith(expected), qPrintable(e.message()));
        QVERIFY(e.message().size() > expected.size() + 3); // the system's reason
    }
    // The fault is thrown, not sent to the host, and no table is opened.
    QVERIFY(m_host->messages.isEmpty());
    QVERIFY(!store.Table1.active());
}

QTEST_GUILESS_MAIN(TestTableRecovery)
#include "tst_tablerecovery.moc"
