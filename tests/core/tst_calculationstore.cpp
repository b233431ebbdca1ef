// SPDX-License-Identifier: MIT
#include "core/calculationstore.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/errors.h"
#include "core/interest.h"
#include "support/storefixture.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QRandomGenerator>
#include <QTest>
#include <memory>

// The calculation store with its interest engine, on real table files and a fake window.
class TestCalculationStore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void startNewCalculationOrder();
    void seeding_data();
    void seeding();
    void noFilesNoTemplates();
    void linesInBothModes();
    void linesTakeTheExtendedSteps();
    void weekendShift_data();
    void weekendShift();
    void lineGuard_data();
    void lineGuard();
    void editChangesTotalsByTheDifference();
    void addAndDeleteBringsTotalsToZero();
    void lineWithoutFiguresIsRefused_data();
    void lineWithoutFiguresIsRefused();
    void storedLineWithoutFiguresIsLeftOut_data();
    void storedLineWithoutFiguresIsLeftOut();
    void totalsPassLeavesTheCursor_data();
    void totalsPassLeavesTheCursor();
    void randomSequenceKeepsTotalsInStep();
    void restartDropsLines();
    void closeDropsUnstoredLine();
    void headerDeleteTakesItsLines();

private:
    void start(CalculationStore &store);
    void saveHeader(CalculationStore &store, const QDate &base, double rate);
    void addLine(CalculationStore &store, double value, const QDate &date);

    std::unique_ptr<StoreFixture> m_fixture;
    TempFolder *m_data = nullptr;
    TempFolder *m_work = nullptr;
    FakeHost *m_host = nullptr;
};

// QTest runs init before and cleanup after every test function, so each test gets a fresh
// StoreFixture built on the fixed date 2024-03-05, with its own folders and fake host. The three
// pointers below are then taken into that fixture's members.
void TestCalculationStore::init()
{
    m_fixture = std::make_unique<StoreFixture>(QDate(2024, 3, 5));
    m_data = &m_fixture->data;
    m_work = &m_fixture->work;
    m_host = &m_fixture->host;
}

// Destroying the fixture ends the folders and host that m_data, m_work and m_host point to, so
// those pointers must not be used again until the next init sets them.
void TestCalculationStore::cleanup()
{
    m_fixture.reset();
}

// The three helpers only forward to the fixture. addLine goes to a static StoreFixture member, so
// it needs no fixture state.
void TestCalculationStore::start(CalculationStore &store)
{
    m_fixture->start(store);
}

void TestCalculationStore::saveHeader(CalculationStore &store, const QDate &base, double rate)
{
    m_fixture->saveHeader(store, base, rate);
}

void TestCalculationStore::addLine(CalculationStore &store, double value, const QDate &date)
{
    StoreFixture::addLine(store, value, date);
}

// Starting a calculation must call the host in exactly this order: show the header panel, hide the
// line panel, enable saving, clear the header fields, then focus the base date. It must also leave
// both tables open, the header inserting with the first code "000001", no lines, and the header
// marked pending.
void TestCalculationStore::startNewCalculationOrder()
{
    CalculationStore store(*m_host);
    start(store);
    QCOMPARE(m_host->calls, (QStringList{"headerPanel 1", "linePanel 0", "save 1",
                                         "resetHeaderFields", "focusBaseDate"}));
    QVERIFY(store.Table1.active());
    QVERIFY(store.Table2.active());
    QCOMPARE(store.Table1.state(), TableState::Insert);
    QCOMPARE(store.Table1.fieldByName(QStringLiteral("COD")).asString(), QStringLiteral("000001"));
    QVERIFY(store.Table2.isEmpty());
    QVERIFY(m_host->pending);
}

void TestCalculationStore::seeding_data()
{
    QTest::addColumn<bool>("present");
    QTest::newRow("files present are left alone") << true;
    QTest::newRow("templates copied") << false;
}

// Each row checks both branches of PrepareDataFolder. Files already in the data folder keep their
// "kept" bytes untouched, while missing files get exactly the bytes of the template in the working
// folder.
void TestCalculationStore::seeding()
{
    QFETCH(bool, present);
    if (present) {
        for (const QString &name : kSeedFiles) {
            QFile f(QDir(m_data->path()).filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kept");
        }
    }
    CalculationStore store(*m_host);
    store.setWorkingFolder(m_work->path());
    store.PrepareDataFolder(m_data->path());
    // Both tables must be pointed at the data folder whatever the branch.
    QCOMPARE(store.Table1.databaseName(), m_data->path());
    QCOMPARE(store.Table2.databaseName(), m_data->path());
    for (const QString &name : kSeedFiles) {
        QFile f(ResolveFileName(m_data->path(), name));
        QVERIFY2(f.open(QIODevice::ReadOnly), qPrintable(name));
        QFile t(ResolveFileName(m_work->path(), name));
        QVERIFY(t.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), present ? QByteArray("kept") : t.readAll());
    }
}

// The working folder is empty, so there are no templates and the data folder stays without tables.
// Preparing passes, and the failure only comes when StartNewCalculation opens the tables. The
// error must name the missing table Cal_jur1, and the start must stop before the header table
// opens or the base date is focused.
void TestCalculationStore::noFilesNoTemplates()
{
    TempFolder emptyWork;
    CalculationStore store(*m_host);
    store.setWorkingFolder(emptyWork.path());
    store.PrepareDataFolder(m_data->path()); // nothing to copy: passed over silently
    try {
        store.StartNewCalculation();
        QFAIL("started without tables");
    } catch (const EngineError &e) {
        QVERIFY2(e.message().contains(QStringLiteral("Cal_jur1")), qPrintable(e.message()));
    }
    QVERIFY(!store.Table1.active());
    QVERIFY(!m_host->calls.contains(QStringLiteral("focusBaseDate")));
}

// The header saved on Monday 04/03 at 3% and a cheque on 18/04 give DIAS 45. The figures fit 3%
// per 30 days: 600 × 0.03 × 45 / 30 = 27, net 600 − 27 = 573, accumulated 600 + 27 = 627. The host
// shows them with a comma decimal separator.
void TestCalculationStore::linesInBothModes()
{
    CalculationStore store(*m_host);
    start(store);
    const QDate base(2024, 3, 4); // a Monday
    saveHeader(store, base, 3);
    addLine(store, 600, base.addDays(45)); // Thursday 18/04
    QCOMPARE(store.Table2.fieldByName(QStringLiteral("DIAS")).asString(), QStringLiteral("45"));
    QCOMPARE(store.Table2.fieldByName(QStringLiteral("JUROS")).asFloat(), 27.0);
    QCOMPARE(store.Table2.fieldByName(QStringLiteral("VALORDESC")).asFloat(), 573.0);
    QCOMPARE(store.Table2.fieldByName(QStringLiteral("VALORACUM")).asFloat(), 627.0);
    QCOMPARE(m_host->value, QStringLiteral("600,00"));
    QCOMPARE(m_host->interest, QStringLiteral("27,00"));
    QCOMPARE(m_host->net, QStringLiteral("573,00"));

    // Switching to compound must recompute the stored line. Its interest of 27.27 is compared
    // within 1e-9, and the shown net is 600 − 27.27 = 572.73.
    m_host->simple = false;
    store.ModeSwitch();
    store.Table2.first();
    QVERIFY(qAbs(store.Table2.fieldByName(QStringLiteral("JUROS")).asFloat() - 27.27) < 1e-9);
    QCOMPARE(m_host->interest, QStringLiteral("27,27"));
    QCOMPARE(m_host->net, QStringLiteral("572,73"));
    // Switching back must give the simple 27,00 again, so the switch does not keep compound
    // figures.
    m_host->simple = true;
    store.ModeSwitch();
    QCOMPARE(m_host->interest, QStringLiteral("27,00"));

    // A new base date shows in every line once the header is stored again.
    saveHeader(store, base.addDays(15), 3);
    // With the base moved 15 days later, the same cheque is 30 days away: 600 × 0.03 × 30 / 30 =
    // 18.
    store.Table2.first();
    QCOMPARE(store.Table2.fieldByName(QStringLiteral("DIAS")).asString(), QStringLiteral("30"));
    QCOMPARE(m_host->interest, QStringLiteral("18,00"));
}

// The store's lines are figured by the interest engine's own steps, to the last bit: here
// plain double arithmetic would give 1.8000000000000003 and 42.73500000000001.
void TestCalculationStore::linesTakeTheExtendedSteps()
{
    // Printing the shortest round-trip form shows any difference in the last bit, so "1.8" matches
    // only the double nearest 1.8.
    const auto exact = [](double x) {
        return QString::number(x, 'g', QLocale::FloatingPointShortest);
    };
    const auto field = [](CalculationStore &store, const char *name) {
        return store.Table2.fieldByName(QLatin1String(name)).asFloat();
    };
    CalculationStore store(*m_host);
    start(store);
    const QDate base(2024, 3, 4); // a Monday
    saveHeader(store, base, 3);
    addLine(store, 600, base.addDays(3));
    QCOMPARE(exact(field(store, "JUROS")), QStringLiteral("1.8"));
    QCOMPARE(exact(field(store, "VALORDESC")), QStringLiteral("598.2"));
    QCOMPARE(exact(field(store, "VALORACUM")), QStringLiteral("601.8"));
    QCOMPARE(exact(store.SumJUROS), QStringLiteral("1.8"));

    // The rate becomes 3.5 and the line is moved 60 days after the base. In compound mode its
    // interest and the running total must both be exactly 42.735.
    saveHeader(store, base, 3.5);
    store.Table2.first();
    store.Table2.edit();
    store.Table2.fieldByName(QStringLiteral("DATA")).setAsDate(DayNumber(base.addDays(60)));
    store.Table2.post();
    m_host->simple = false;
    store.ModeSwitch();
    store.Table2.first();
    QCOMPARE(exact(field(store, "JUROS")), QStringLiteral("42.735"));
    QCOMPARE(exact(store.SumJUROS), QStringLiteral("42.735"));
}

// Saturday 13/04 and Sunday 14/04 both move to Monday 15/04, which is 42 days after 04/03 (27 days
// to the end of March plus 15). Friday 12/04 stays as it is, 39 days out.
void TestCalculationStore::weekendShift_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("stored");
    QTest::addColumn<QString>("days");
    QTest::newRow("saturday") << QDate(2024, 4, 13) << QDate(2024, 4, 15) << "42";
    QTest::newRow("sunday") << QDate(2024, 4, 14) << QDate(2024, 4, 15) << "42";
    QTest::newRow("friday") << QDate(2024, 4, 12) << QDate(2024, 4, 12) << "39";
}

void TestCalculationStore::weekendShift()
{
    QFETCH(QDate, date);
    QFETCH(QDate, stored);
    QFETCH(QString, days);
    CalculationStore store(*m_host);
    start(store);
    saveHeader(store, QDate(2024, 3, 4), 3);
    addLine(store, 600, date);
    QCOMPARE(store.Table2.fieldByName(QStringLiteral("DATA")).asDate(), DayNumber(stored));
    QCOMPARE(store.Table2.fieldByName(QStringLiteral("DIAS")).asString(), days);
    // The total must equal the engine's own SimpleInterest for the shifted day count bit for bit:
    // 600 × 0.03 × 42 / 30 = 25.2 on a weekend row.
    const double interest = SimpleInterest(600, days.toInt(), 3);
    QCOMPARE(store.SumJUROS, interest);
    // The file holds the shifted date too.
    store.Table2.close();
    store.Table2.open();
    QCOMPARE(store.Table2.fieldByName(QStringLiteral("DATA")).asDate(), DayNumber(stored));
}

void TestCalculationStore::lineGuard_data()
{
    QTest::addColumn<QString>("operation");
    QTest::newRow("insert") << "insert";
    QTest::newRow("edit") << "edit";
    QTest::newRow("delete") << "delete";
}

// With the header marked as changed but not saved, each of insert, edit and delete on a line must
// throw Abort after exactly one message. The line table must stay in browse mode with its one
// record, and the totals must be unchanged.
void TestCalculationStore::lineGuard()
{
    QFETCH(QString, operation);
    CalculationStore store(*m_host);
    start(store);
    saveHeader(store, QDate(2024, 3, 4), 3);
    addLine(store, 600, QDate(2024, 4, 18));
    const double sum = store.SumVALOR, interest = store.SumJUROS;
    m_host->pending = true; // a header input changed
    try {
        if (operation == QLatin1String("insert"))
            store.Table2.append();
        else if (operation == QLatin1String("edit"))
            store.Table2.edit();
        else
            store.Table2.deleteRecord();
        QFAIL("the guard let it pass");
    } catch (const Abort &) {
    }
    QCOMPARE(m_host->messages, QStringList{QStringLiteral("Grave o cabeçário primeiro.")});
    QCOMPARE(store.Table2.state(), TableState::Browse);
    QCOMPARE(store.Table2.recordCount(), 1);
    QCOMPARE(store.SumVALOR, sum);
    QCOMPARE(store.SumJUROS, interest);
}

// Editing must move each total by the line's change and not rebuild it. VALOR goes from 600 to
// 900, adding exactly 300. The interest total must move by the line's own JUROS change within
// 1e-12.
void TestCalculationStore::editChangesTotalsByTheDifference()
{
    CalculationStore store(*m_host);
    start(store);
    saveHeader(store, QDate(2024, 3, 4), 3);
    addLine(store, 600, QDate(2024, 4, 18));
    addLine(store, 250, QDate(2024, 5, 6));
    const double value = store.SumVALOR, interest = store.SumJUROS;
    store.Table2.first();
    const double oldInterest = store.Table2.fieldByName(QStringLiteral("JUROS")).asFloat();
    store.Table2.edit();
    store.Table2.fieldByName(QStringLiteral("VALOR")).setAsFloat(900);
    // The new interest is read before post. The line's figures are already refreshed once VALOR is
    // set.
    const double newInterest = store.Table2.fieldByName(QStringLiteral("JUROS")).asFloat();
    store.Table2.post();
    QCOMPARE(store.SumVALOR - value, 300.0);
    QVERIFY(qAbs((store.SumJUROS - interest) - (newInterest - oldInterest)) < 1e-12);
    // A cancelled edit changes nothing.
    const double after = store.SumVALOR;
    store.Table2.edit();
    store.Table2.fieldByName(QStringLiteral("VALOR")).setAsFloat(1);
    store.Table2.cancel();
    QCOMPARE(store.SumVALOR, after);
}

// A single line added and then deleted must leave all three totals at 0.0, and the shown value at
// 0,00. 2.75% and 1234.56 are chosen so the interest is not a round number.
void TestCalculationStore::addAndDeleteBringsTotalsToZero()
{
    CalculationStore store(*m_host);
    start(store);
    saveHeader(store, QDate(2024, 3, 4), 2.75);
    addLine(store, 1234.56, QDate(2024, 6, 19));
    QVERIFY(store.SumJUROS != 0);
    store.Table2.deleteRecord();
    QCOMPARE(store.SumVALOR, 0.0);
    QCOMPARE(store.SumJUROS, 0.0);
    QCOMPARE(store.SumVALORDESC, 0.0);
    QCOMPARE(m_host->value, QStringLiteral("0,00"));
}

// A line whose figures would not be finite, or whose day count does not fit the 7 characters of
// DIAS, is not stored: one message naming it, the line stays in insertion, the totals stay; and
// a line added and deleted afterwards leaves the totals at exactly 0.
void TestCalculationStore::lineWithoutFiguresIsRefused_data()
{
    QTest::addColumn<QDate>("base");
    QTest::addColumn<double>("rate");
    QTest::addColumn<bool>("simple");
    QTest::addColumn<QDate>("cheque");
    QTest::addColumn<QStringList>("named"); // what the message says of the line

    // 999.99% compounded up to 31/12/9999 gives figures too large to be finite. The other two rows
    // use a base of 31/12/9999 and a cheque on 01/01/0100: the count -3615899 has eight characters
    // with its sign, one more than DIAS holds, in both modes.
    QTest::newRow("figures overflow")
        << QDate(2024, 3, 4) << 999.99 << false << QDate(9999, 12, 31)
        << QStringList{"1.000,00", "31/12/9999", "999,99 %", "juros compostos", "grandes demais"};
    QTest::newRow("eight-character day count, simple")
        << QDate(9999, 12, 31) << 3.0 << true << QDate(100, 1, 1)
        << QStringList{"1.000,00", "01/01/0100", "-3615899 dias", "31/12/9999", "7 caracteres"};
    QTest::newRow("eight-character day count, compound")
        << QDate(9999, 12, 31) << 3.0 << false << QDate(100, 1, 1)
        << QStringList{"01/01/0100", "-3615899 dias", "juros compostos"};
}

void TestCalculationStore::lineWithoutFiguresIsRefused()
{
    QFETCH(QDate, base);
    QFETCH(double, rate);
    QFETCH(bool, simple);
    QFETCH(QDate, cheque);
    QFETCH(QStringList, named);
    CalculationStore store(*m_host);
    start(store);
    m_host->simple = simple;
    saveHeader(store, base, rate);
    // Clearing the messages drops anything the start or the header save put there, so the count
    // below sees only the refusal.
    m_host->messages.clear();

    Table &t = store.Table2;
    t.append();
    t.fieldByName(QStringLiteral("VALOR")).setAsFloat(1000);
    t.fieldByName(QStringLiteral("DATA")).setAsDate(DayNumber(cheque));
    // While it is typed the line shows no figures.
    for (const char *name : {"DIAS", "JUROS", "VALORDESC", "VALORACUM"})
        QVERIFY2(t.fieldByName(QLatin1String(name)).isNull(), name);
    // The refusal is thrown as Abort from post. The table must stay in insertion with no record
    // stored and all totals still exactly zero.
    QVERIFY_THROWS_EXCEPTION(Abort, t.post());
    QCOMPARE(m_host->messages.size(), 1);
    const QString message = m_host->messages.first();
    QVERIFY2(message.startsWith(QStringLiteral("Esta linha não pode ser gravada: o cheque de ")),
             qPrintable(message));
    for (const QString &part : named)
        QVERIFY2(message.contains(part), qPrintable(part + QStringLiteral(" | ") + message));
    QCOMPARE(t.state(), TableState::Insert);
    QCOMPARE(t.recordCount(), 0);
    QVERIFY(store.SumVALOR == 0 && store.SumJUROS == 0 && store.SumVALORDESC == 0);
    t.cancel();

    // A date 45 days before the base fits DIAS even when the base is 31/12/9999. Adding and
    // deleting this line checks that the refused line left no trace in the running totals.
    addLine(store, 1234.56, base.addDays(-45));
    QVERIFY(store.SumJUROS != 0);
    t.deleteRecord();
    // Comparing the text form demands an exact "0", so any residue left by adding and then
    // subtracting would fail.
    QCOMPARE(QString::number(store.SumVALOR), QStringLiteral("0"));
    QCOMPARE(QString::number(store.SumJUROS), QStringLiteral("0"));
    QCOMPARE(QString::number(store.SumVALORDESC), QStringLiteral("0"));
    QCOMPARE(m_host->interest, QStringLiteral("0,00"));
    QCOMPARE(m_host->net, QStringLiteral("0,00"));
}

// A stored line that a mode switch or Gravar leaves without figures shows them empty and stays
// out of the interest and net totals, with one message; deleting it takes only its value away.
void TestCalculationStore::storedLineWithoutFiguresIsLeftOut_data()
{
    QTest::addColumn<QString>("change"); // "compound" or a new base date "dd/MM/yyyy"
    QTest::addColumn<double>("rate");
    QTest::addColumn<QDate>("left");  // the line that will have no figures
    QTest::addColumn<QDate>("other"); // a line that keeps them
    QTest::addColumn<QStringList>("named");

    // In the third row both lines overflow under compound mode. The message then counts them and
    // names only the first. In the second row, 16/11/9999 is 45 days before the new base and keeps
    // its figures.
    QTest::newRow("compound overflows")
        << "compound" << 999.99 << QDate(9999, 12, 31) << QDate(2024, 4, 18)
        << QStringList{"Uma linha ficou sem cálculo: o cheque de 1.000,00 com data 31/12/9999",
                       "juros compostos", "grandes demais", "fora dos totais"};
    QTest::newRow("a new base date makes eight characters")
        << "31/12/9999" << 3.0 << QDate(100, 1, 1) << QDate(9999, 11, 16)
        << QStringList{"Uma linha ficou sem cálculo: o cheque de 1.000,00 com data 01/01/0100",
                       "-3615899 dias", "fora dos totais"};
    QTest::newRow("two lines, one message")
        << "compound" << 999.99 << QDate(9999, 12, 31) << QDate(9999, 12, 30)
        << QStringList{"2 linhas ficaram sem cálculo; a primeira: o cheque de 1.000,00"};
}

void TestCalculationStore::storedLineWithoutFiguresIsLeftOut()
{
    QFETCH(QString, change);
    QFETCH(double, rate);
    QFETCH(QDate, left);
    QFETCH(QDate, other);
    QFETCH(QStringList, named);
    // The two-line row is recognised by its message starting with "2". In that case neither line
    // keeps figures.
    const bool both = named.first().startsWith(QLatin1Char('2'));
    CalculationStore store(*m_host);
    start(store);
    const QDate base(2024, 3, 4);
    saveHeader(store, base, rate);
    addLine(store, 1000, left);
    addLine(store, 600, other);
    QVERIFY(m_host->messages.isEmpty());

    // The change comes either from switching to compound or from saving the header again with a
    // new base date. Both paths must report once, with the same wording.
    if (change == QLatin1String("compound")) {
        m_host->simple = false;
        store.ModeSwitch();
    } else {
        saveHeader(store, StrToDate(change), rate);
    }
    QCOMPARE(m_host->messages.size(), 1);
    for (const QString &part : named)
        QVERIFY2(m_host->messages.first().contains(part),
                 qPrintable(part + QStringLiteral(" | ") + m_host->messages.first()));

    Table &t = store.Table2;
    t.first();
    for (const char *name : {"DIAS", "JUROS", "VALORDESC", "VALORACUM"})
        QVERIFY2(t.fieldByName(QLatin1String(name)).isNull(), name);
    t.next();
    // With both lines empty, the expected interest and net are 0. Otherwise they are the second
    // line's own figures, since the empty line is left out.
    const double interest = both ? 0 : t.fieldByName(QStringLiteral("JUROS")).asFloat();
    const double net = both ? 0 : t.fieldByName(QStringLiteral("VALORDESC")).asFloat();
    QCOMPARE(t.fieldByName(QStringLiteral("JUROS")).isNull(), both);
    // The value total still holds both cheques, 1000 + 600 = 1600. Only interest and net drop the
    // line without figures.
    QVERIFY(store.SumVALOR == 1600);
    QVERIFY(store.SumJUROS == interest);
    QVERIFY(store.SumVALORDESC == net);
    // None of the shown totals may carry an infinity or not-a-number text.
    for (const QString &shown : {m_host->value, m_host->interest, m_host->net})
        QVERIFY2(!shown.contains(QLatin1String("INF")) && !shown.contains(QLatin1String("NAN")),
                 qPrintable(shown));

    t.first();
    // Deleting the line without figures must take its 1000 from the value total and leave the
    // interest total as it was.
    t.deleteRecord(); // the line without figures: only its value leaves the totals
    QVERIFY(store.SumVALOR == 600);
    QVERIFY(store.SumJUROS == interest);
    t.deleteRecord();
    QCOMPARE(QString::number(store.SumVALOR), QStringLiteral("0"));
    QCOMPARE(QString::number(store.SumJUROS), QStringLiteral("0"));
    QCOMPARE(QString::number(store.SumVALORDESC), QStringLiteral("0"));
    // Neither delete may add a message: the single one from the change is all.
    QCOMPARE(m_host->messages.size(), 1);
}

void TestCalculationStore::totalsPassLeavesTheCursor_data()
{
    QTest::addColumn<bool>("modeSwitch");
    QTest::addColumn<int>("failing"); // the line whose calculation fails, or -1

    QTest::newRow("Gravar's totals") << false << -1;
    QTest::newRow("mode switch") << true << -1;
    QTest::newRow("Gravar's totals, the second line fails") << false << 1;
    QTest::newRow("mode switch, the second line fails") << true << 1;
    QTest::newRow("mode switch, the last line fails") << true << 2;
}

// The pass over the lines leaves the cursor on the last line, or on the line whose calculation
// failed, with the totals of the lines before it.
void TestCalculationStore::totalsPassLeavesTheCursor()
{
    QFETCH(bool, modeSwitch);
    QFETCH(int, failing);
    CalculationStore store(*m_host);
    start(store);
    saveHeader(store, QDate(2024, 3, 4), 3);
    const double values[] = {600, 250.5, 1000};
    for (double value : values)
        addLine(store, value, QDate(2024, 4, 15));
    Table &t = store.Table2;
    t.first();
    if (failing >= 0) {
        // The wrapper keeps the table's own calculation handler and calls it first. It then throws
        // for the line whose value matches the failing index. The three values differ, so the
        // value picks out one line.
        t.onCalcFields = [&store, calculate = t.onCalcFields,
                          fails = values[failing]](Table &table) {
            calculate(table);
            if (store.Table2.fieldByName(QStringLiteral("VALOR")).asFloat() == fails)
                throw EngineError(QStringLiteral("a line that cannot be calculated"));
        };
    }
    // For the Gravar rows the mode stays simple. For the mode-switch rows the host turns to
    // compound, so ModeSwitch has a new mode to apply.
    m_host->simple = !modeSwitch;
    if (!modeSwitch)
        t.recalculate(); // as storing the header makes the lines be read again
    bool failed = false;
    try {
        modeSwitch ? store.ModeSwitch() : store.RecomputeTotals();
    } catch (const EngineError &) {
        failed = true;
    }
    // RecomputeTotals lets the error out, while ModeSwitch catches it. So only a failing Gravar
    // row sees the throw.
    QCOMPARE(failed, failing >= 0 && !modeSwitch); // the mode switch drops its failures
    if (failing < 0) {
        // With no failure the pass ends on row 2 at end of file, having summed 600 + 250.5 + 1000
        // = 1850.5.
        QCOMPARE(t.currentRow(), 2);
        QVERIFY(t.eof());
        QCOMPARE(store.SumVALOR, 1850.5);
        return;
    }
    // The cursor stays on the failing line and only the lines before it are summed. For example,
    // failing 1 leaves row 1 and a value total of 600.
    QCOMPARE(t.currentRow(), failing);
    double before = 0;
    for (int line = 0; line < failing; ++line)
        before += values[line];
    QCOMPARE(store.SumVALOR, before);
}

void TestCalculationStore::randomSequenceKeepsTotalsInStep()
{
    CalculationStore store(*m_host);
    start(store);
    saveHeader(store, QDate(2024, 3, 4), 3.25);
    // The fixed seed makes the 3000 steps repeat on every run. Per step, 40% add (or add whenever
    // the table is empty), 20% edit, 20% delete, 10% append then cancel, and 10% toggle the mode.
    QRandomGenerator random(20241210);
    Table &t = store.Table2;
    for (int step = 0; step < 3000; ++step) {
        const int action = random.bounded(10);
        // Values are whole cents from 0 to 999.99. Dates run from 60 days before the base to 399
        // days after, since the upper bound is exclusive.
        const double value = random.bounded(100000) / 100.0;
        const QDate date = QDate(2024, 3, 4).addDays(random.bounded(-60, 400));
        if (action < 4 || t.isEmpty()) {
            addLine(store, value, date);
        } else if (action < 6) {
            t.moveTo(random.bounded(t.rowCount()));
            t.edit();
            t.fieldByName(QStringLiteral("VALOR")).setAsFloat(value);
            t.fieldByName(QStringLiteral("DATA")).setAsDate(DayNumber(date));
            t.post();
        } else if (action < 8) {
            t.moveTo(random.bounded(t.rowCount()));
            t.deleteRecord();
        } else if (action < 9) {
            t.append();
            t.fieldByName(QStringLiteral("VALOR")).setAsFloat(value);
            t.cancel();
        } else {
            m_host->simple = !m_host->simple;
            store.ModeSwitch();
        }
    }
    // The running totals kept through all the steps must match a full pass by RecomputeTotals. The
    // tolerance is 1e-9 relative to the recomputed total, or absolute below 1.
    const double value = store.SumVALOR, interest = store.SumJUROS, net = store.SumVALORDESC;
    store.RecomputeTotals();
    auto close = [](double a, double b) { return qAbs(a - b) <= 1e-9 * qMax(1.0, qAbs(b)); };
    QVERIFY2(close(value, store.SumVALOR), qPrintable(QString::number(value - store.SumVALOR)));
    QVERIFY(close(interest, store.SumJUROS));
    QVERIFY(close(net, store.SumVALORDESC));
}

void TestCalculationStore::restartDropsLines()
{
    {
        // This store is destroyed at the end of the block, while the fixture and its data folder
        // live on.
        CalculationStore store(*m_host);
        start(store);
        saveHeader(store, QDate(2024, 3, 4), 3);
        addLine(store, 600, QDate(2024, 4, 18));
        addLine(store, 700, QDate(2024, 4, 19));
    }
    // The files stay in the data folder, the lines do not.
    QVERIFY(QFile::exists(ResolveFileName(m_data->path(), kLineTableName)));
    // A fresh store started on the same folder must show no lines, and its header must still be
    // inserting with no record stored.
    CalculationStore store(*m_host);
    start(store);
    QVERIFY(store.Table2.isEmpty());
    QCOMPARE(store.Table1.recordCount(), 0); // the new header is still being inserted
    QCOMPARE(store.Table1.state(), TableState::Insert);
    // Reiniciar before the first Gravar: the header table never holds more than one record.
    store.StartNewCalculation();
    saveHeader(store, QDate(2024, 3, 4), 3);
    QCOMPARE(store.Table1.recordCount(), 1);
}

void TestCalculationStore::closeDropsUnstoredLine()
{
    CalculationStore store(*m_host);
    start(store);
    saveHeader(store, QDate(2024, 3, 4), 3);
    addLine(store, 600, QDate(2024, 4, 18));
    // The appended line with 999 is never posted, so closing discards it and reopening finds only
    // the stored 600 line.
    store.Table2.append();
    store.Table2.fieldByName(QStringLiteral("VALOR")).setAsFloat(999);
    store.Table2.close();
    store.Table2.open();
    QCOMPARE(store.Table2.recordCount(), 1);
}

void TestCalculationStore::headerDeleteTakesItsLines()
{
    CalculationStore store(*m_host);
    start(store);
    saveHeader(store, QDate(2024, 3, 4), 3);
    addLine(store, 600, QDate(2024, 4, 18));
    addLine(store, 700, QDate(2024, 4, 19));
    // Deleting the header must empty the line table and the value total. Reopening from the file
    // shows the lines are gone from disk too.
    store.Table1.deleteRecord();
    QVERIFY(store.Table2.isEmpty());
    QCOMPARE(store.SumVALOR, 0.0);
    store.Table2.close();
    store.Table2.open();
    QVERIFY(store.Table2.isEmpty());
}

// QTEST_GUILESS_MAIN runs the tests without a GUI application object, and the moc include supplies
// the slot table for this file's class.
QTEST_GUILESS_MAIN(TestCalculationStore)
#include "tst_calculationstore.moc"
