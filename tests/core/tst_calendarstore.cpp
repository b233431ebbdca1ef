// SPDX-License-Identifier: MIT
#include "core/businessdays.h"
#include "core/calculationstore.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/interest.h"
#include "support/storefixture.h"

#include <QLocale>
#include <QRandomGenerator>
#include <QTest>
#include <memory>

namespace
{

BusinessCalendar calendar(bool on, int floatDays, const QString &feriados = {})
{
    BusinessCalendar c;
    c.setBankHolidays(on);
    c.setFloatDays(floatDays);
    c.setLocalHolidays(ParseLocalHolidays(feriados).holidays);
    return c;
}

bool near(double a, double b)
{
    return qAbs(a - b) <= 1e-9 * qMax(1.0, qAbs(b));
}

} // namespace

// The calculation store with a business-day calendar: the date shift, the day count from the
// clearing day in both interest modes, and the calendar changed with lines present.
class TestCalendarStore : public QObject
{
    Q_OBJECT
private slots:
    void init();
    void cleanup();
    void floatLines_data();
    void floatLines();
    void changeRecomputesLikeTheModeSwitch();
    void shiftOnStore_data();
    void shiftOnStore();
    void offAndNoFloatIsThePlainCount();
    void lineWithoutDate();
    void randomSequenceKeepsTotalsInStep();

private:
    CalculationStore &start();
    void addLine(double value, const QDate &date);
    QString days() { return m_store->Table2.fieldByName(QStringLiteral("DIAS")).asString(); }
    double interest() { return m_store->Table2.fieldByName(QStringLiteral("JUROS")).asFloat(); }

    std::unique_ptr<StoreFixture> m_fixture;
    TempFolder *m_data = nullptr;
    TempFolder *m_work = nullptr;
    FakeHost *m_host = nullptr;
    CalculationStore *m_store = nullptr;
};

void TestCalendarStore::init()
{
    m_fixture = std::make_unique<StoreFixture>(QDate(2025, 3, 10));
    m_data = &m_fixture->data;
    m_work = &m_fixture->work;
    m_host = &m_fixture->host;
}

void TestCalendarStore::cleanup()
{
    delete m_store;
    m_store = nullptr;
    m_fixture.reset();
}

// A calculation with base date Monday 10/03/2025 and rate 3 stored.
CalculationStore &TestCalendarStore::start()
{
    m_store = new CalculationStore(*m_host);
    m_fixture->start(*m_store);
    m_fixture->saveHeader(*m_store, QDate(2025, 3, 10), 3);
    return *m_store;
}

void TestCalendarStore::addLine(double value, const QDate &date)
{
    StoreFixture::addLine(*m_store, value, date);
}

// Float 1: Thursday 17/04/2025 clears on Friday 18/04 (39 days) with the holidays off and on
// Tuesday 22/04 (43 days) with them on; Thursday 24/04 clears on Friday 25/04 (46 days).
void TestCalendarStore::floatLines_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("simple");
    QTest::addColumn<QString>("days");
    QTest::addColumn<double>("interest");      // of the first line
    QTest::addColumn<double>("otherInterest"); // of the second
    QTest::addColumn<QString>("shownInterest");
    QTest::addColumn<QString>("shownNet");
    QTest::newRow("off, simple") << false << true << "39" << 23.40 << 46.00 << "69,40"
                                 << "1.530,60";
    QTest::newRow("on, simple") << true << true << "43" << 25.80 << 46.00 << "71,80"
                                << "1.528,20";
    // 30 days on 600 give 18.00, then 9 or 13 days pro rata on 618.00; 30 days on 1000 give
    // 30.00, then 16 days on 1030.00 give 16.48.
    QTest::newRow("off, compound") << false << false << "39" << 23.562 << 46.48 << "70,04"
                                   << "1.529,96";
    QTest::newRow("on, compound") << true << false << "43" << 26.034 << 46.48 << "72,51"
                                  << "1.527,49";
}

void TestCalendarStore::floatLines()
{
    QFETCH(bool, on);
    QFETCH(bool, simple);
    QFETCH(QString, days);
    QFETCH(double, interest);
    QFETCH(double, otherInterest);
    QFETCH(QString, shownInterest);
    QFETCH(QString, shownNet);
    CalculationStore &store = start();
    m_host->simple = simple;
    // With a float of one day and holidays on or off, the line dated Thursday 24/04 still clears a
    // day later, on Friday 25/04, as the data comment says.
    store.SetCalendar(calendar(on, 1));
    addLine(600, QDate(2025, 4, 17));
    addLine(1000, QDate(2025, 4, 24));
    Table &t = store.Table2;
    t.first();
    QCOMPARE(t.fieldByName(QStringLiteral("DATA")).asDate(), DayNumber(QDate(2025, 4, 17)));
    QCOMPARE(this->days(), days);
    QVERIFY2(near(this->interest(), interest), qPrintable(QString::number(this->interest())));
    // Net and accrued values are derived from the interest just read, so they are checked exactly
    // against it, not against the expected figure of the row.
    QCOMPARE(t.fieldByName(QStringLiteral("VALORDESC")).asFloat(), 600 - this->interest());
    QCOMPARE(t.fieldByName(QStringLiteral("VALORACUM")).asFloat(), 600 + this->interest());
    t.next();
    QCOMPARE(this->days(), QStringLiteral("46"));
    QVERIFY(near(this->interest(), otherInterest));
    // SumJUROS must be the sum of the two line interests; with the holidays on in compound mode,
    // for example, 26.034 + 46.48 = 72.514.
    QVERIFY(near(store.SumJUROS, interest + otherInterest));
    // The host shows the totals with dot thousands and comma decimals; the value is 1.600,00 in
    // every row, whatever the calendar or mode.
    QCOMPARE(m_host->value, QStringLiteral("1.600,00"));
    QCOMPARE(m_host->interest, shownInterest);
    QCOMPARE(m_host->net, shownNet);
}

// Setting the calendar with lines present, even one being typed, does what the mode switch
// does: the line is stored, every line recomputed, the totals added up again.
void TestCalendarStore::changeRecomputesLikeTheModeSwitch()
{
    CalculationStore &store = start();
    addLine(600, QDate(2025, 4, 17));
    addLine(1000, QDate(2025, 4, 24));
    // The third line is left being inserted, with its fields set but not posted; the shown total
    // covers only the two posted lines: 600 for 38 days gives 22.80, plus 45.00 for 1000 over 45
    // days.
    store.Table2.append();
    store.Table2.fieldByName(QStringLiteral("VALOR")).setAsFloat(400);
    store.Table2.fieldByName(QStringLiteral("DATA")).setAsDate(DayNumber(QDate(2025, 5, 2)));
    QCOMPARE(m_host->interest, QStringLiteral("67,80")); // 38 and 45 days

    // Setting the calendar must first post the pending line (state back to Browse, three records),
    // then recompute all three: 25.80 + 46.00 + 22.40 = 94.20.
    store.SetCalendar(calendar(true, 1));
    QCOMPARE(store.Table2.state(), TableState::Browse);
    QCOMPARE(store.Table2.recordCount(), 3);
    // 02/05 clears on Monday 05/05: 56 days, 22.40.
    QCOMPARE(m_host->interest, QStringLiteral("94,20"));
    // Two mode switches that end in the starting mode must give back exactly the same sum, not
    // merely a near one.
    const double sum = store.SumJUROS;
    m_host->simple = false;
    store.ModeSwitch();
    m_host->simple = true;
    store.ModeSwitch();
    QCOMPARE(store.SumJUROS, sum);

    // A default-built calendar drops the holidays and the float: 22.80 + 45.00 + 21.20 = 89.00,
    // and the first line's count returns to the plain 38.
    store.SetCalendar(BusinessCalendar());
    QCOMPARE(m_host->interest, QStringLiteral("89,00")); // 38, 45 and 53 days
    store.Table2.first();
    QCOMPARE(days(), QStringLiteral("38"));
}

void TestCalendarStore::shiftOnStore_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QDate>("stored");
    QTest::addColumn<QString>("days");
    QTest::newRow("Good Friday, on") << QDate(2025, 4, 18) << true << QDate(2025, 4, 22) << "43";
    QTest::newRow("Good Friday, off") << QDate(2025, 4, 18) << false << QDate(2025, 4, 18) << "39";
    QTest::newRow("Saturday before Tiradentes, on")
        << QDate(2025, 4, 19) << true << QDate(2025, 4, 22) << "43";
    QTest::newRow("Saturday before Tiradentes, off")
        << QDate(2025, 4, 19) << false << QDate(2025, 4, 21) << "42";
}

void TestCalendarStore::shiftOnStore()
{
    QFETCH(QDate, date);
    QFETCH(bool, on);
    QFETCH(QDate, stored);
    QFETCH(QString, days);
    CalculationStore &store = start();
    // No float here, so only the shift of a date that is not a business day is tested. With the
    // holidays on, both Friday and Saturday skip Monday 21/04. With them off, Friday stays and
    // Saturday moves to Monday.
    store.SetCalendar(calendar(on, 0));
    addLine(600, date);
    QCOMPARE(store.Table2.fieldByName(QStringLiteral("DATA")).asDate(), DayNumber(stored));
    QCOMPARE(this->days(), days);
    // The total equals the simple interest for the count from the stored date, which ties the
    // shifted date to the figures.
    QCOMPARE(store.SumJUROS, SimpleInterest(600, days.toInt(), 3));
    // The file holds the shifted date.
    store.Table2.close();
    store.Table2.open();
    QCOMPARE(store.Table2.fieldByName(QStringLiteral("DATA")).asDate(), DayNumber(stored));
}

// The calendar's default is the plain day count and the weekend shift, line for line.
void TestCalendarStore::offAndNoFloatIsThePlainCount()
{
    // A default calendar, with no bank holidays and no float, must give the same figures as
    // passing no calendar at all.
    const BusinessCalendar off;
    const int base = DayNumber(QDate(2025, 3, 10));
    // Steps of 3 over 800 days reach dates both before and after the base. Since 3 and 7 share no
    // factor, they also land on every weekday.
    for (int day = base - 400; day < base + 400; day += 3) {
        for (const bool simple : {true, false}) {
            const LineFigures plain = ComputeLine(true, day, 1234.56, base, 2.75, simple);
            const LineFigures withCalendar =
                ComputeLine(true, day, 1234.56, base, 2.75, simple, &off);
            QCOMPARE(withCalendar.interest, plain.interest); // the interest grows with the days
            QCOMPARE(withCalendar.net, plain.net);
        }
        QCOMPARE(off.NextBusinessDay(day), WeekendShift(day));
    }
}

// A line without a date has no clearing day: its count is the plain one, whatever the float.
void TestCalendarStore::lineWithoutDate()
{
    // Holidays on and a float of 3 days, which would change the count of any line that has a date.
    const BusinessCalendar c = calendar(true, 3);
    const int base = DayNumber(QDate(2025, 3, 10));
    for (const bool simple : {true, false}) {
        // The first argument says the line has no date, so the figures must not depend on the
        // calendar passed.
        const LineFigures plain = ComputeLine(false, 0, 600, base, 3, simple);
        const LineFigures withFloat = ComputeLine(false, 0, 600, base, 3, simple, &c);
        QCOMPARE(withFloat.interest, plain.interest);
        QCOMPARE(withFloat.net, plain.net);
    }
}

void TestCalendarStore::randomSequenceKeepsTotalsInStep()
{
    CalculationStore &store = start();
    // A fixed seed makes the 1500 steps the same on every run, so a failure can be repeated.
    QRandomGenerator random(20250310);
    Table &t = store.Table2;
    for (int step = 0; step < 1500; ++step) {
        // Twelve outcomes: 0..3 add a line, 4..5 edit one, 6..7 delete one, 8..9 set a random
        // calendar, 10..11 flip the mode. An empty table always gets an add, so the moves below
        // have a row to land on.
        const int action = random.bounded(12);
        // Values run from 0.00 to 999.99 in cents. Dates run from 60 days before the base to 399
        // days after, so some lines fall before the base date.
        const double value = random.bounded(100000) / 100.0;
        const QDate date = QDate(2025, 3, 10).addDays(random.bounded(-60, 400));
        if (action < 4 || t.isEmpty()) {
            addLine(value, date);
        } else if (action < 6) {
            t.moveTo(random.bounded(t.rowCount()));
            t.edit();
            t.fieldByName(QStringLiteral("VALOR")).setAsFloat(value);
            t.fieldByName(QStringLiteral("DATA")).setAsDate(DayNumber(date));
            t.post();
        } else if (action < 8) {
            t.moveTo(random.bounded(t.rowCount()));
            t.deleteRecord();
        } else if (action < 10) {
            // Holidays on or off, a float of 0 to 9 days, and two local holidays: one given as day
            // and month only, one with a year.
            store.SetCalendar(calendar(random.bounded(2) == 1, random.bounded(10),
                                       QStringLiteral("20/01\n09/07/2025\n")));
        } else {
            m_host->simple = !m_host->simple;
            store.ModeSwitch();
        }
    }
    // The running totals kept through every change must match a full recount. The interest gap is
    // printed when they differ.
    const double value = store.SumVALOR, interest = store.SumJUROS, net = store.SumVALORDESC;
    store.RecomputeTotals();
    QVERIFY(near(value, store.SumVALOR));
    QVERIFY2(near(interest, store.SumJUROS),
             qPrintable(QString::number(interest - store.SumJUROS)));
    QVERIFY(near(net, store.SumVALORDESC));
}

QTEST_GUILESS_MAIN(TestCalendarStore)
#include "tst_calendarstore.moc"
