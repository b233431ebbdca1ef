// SPDX-License-Identifier: MIT
#include "core/dates.h"
#include "core/interest.h"
#include "core/numbers.h"

#include <QLocale>
#include <QTest>

// Each private slot is run by QTest. A slot ending in _data fills a table of named rows, and the
// slot of the same name without that suffix runs once per row, reading the row's columns through
// QFETCH.
class TestInterest : public QObject
{
    Q_OBJECT
private slots:
    void lineFigures_data();
    void lineFigures();
    void extendedSteps_data();
    void extendedSteps();
    void lineFaults_data();
    void lineFaults();
    void dayCountText_data();
    void dayCountText();
    void weekendShift_data();
    void weekendShift();
};

void TestInterest::lineFigures_data()
{
    // Each row is one ComputeLine case. The rate is a percentage per 30 days, and days is how far
    // the cheque lies from the base day, negative when it lies before it.
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("hasDate");
    QTest::addColumn<bool>("simple");
    QTest::addColumn<double>("interest");
    QTest::addColumn<QString>("shown"); // interest through "##,###,##0.00", pt_BR separators
    QTest::addColumn<double>("net");
    QTest::addColumn<double>("gross");

    // value rate days date? simple interest shown net gross
    QTest::newRow("600 3% 45d simple")
        << 600.0 << 3.0 << 45 << true << true << 27.0 << "27,00" << 573.0 << 627.0;
    // Compound interest takes whole 30-day periods, each on the amount grown so far, then the
    // leftover days pro rata: 600 × 3% = 18 for the first 30 days, then 618 × 3% × 15/30 = 9.27,
    // so 27.27.
    QTest::newRow("600 3% 45d compound")
        << 600.0 << 3.0 << 45 << true << false << 27.27 << "27,27" << 572.73 << 627.27;
    QTest::newRow("600 3% 30d simple")
        << 600.0 << 3.0 << 30 << true << true << 18.0 << "18,00" << 582.0 << 618.0;
    // Exactly one period, so simple and compound interest agree at 18.
    QTest::newRow("600 3% 30d compound")
        << 600.0 << 3.0 << 30 << true << false << 18.0 << "18,00" << 582.0 << 618.0;
    QTest::newRow("600 3% 31d simple")
        << 600.0 << 3.0 << 31 << true << true << 18.6 << "18,60" << 581.4 << 618.6;
    // One period and one day: 18 + 618 × 3% / 30 = 18 + 0.618 = 18.618, shown rounded to 18,62.
    QTest::newRow("600 3% 31d compound")
        << 600.0 << 3.0 << 31 << true << false << 18.618 << "18,62" << 581.382 << 618.618;
    QTest::newRow("600 3% 60d simple")
        << 600.0 << 3.0 << 60 << true << true << 36.0 << "36,00" << 564.0 << 636.0;
    // Two full periods: 18, then 618 × 3% = 18.54, so 36.54 against 36 simple.
    QTest::newRow("600 3% 60d compound")
        << 600.0 << 3.0 << 60 << true << false << 36.54 << "36,54" << 563.46 << 636.54;
    // 75 days is two periods and a half: 18 + 18.54, then 636.54 × 3% × 15/30 = 9.5481, giving
    // 46.0881.
    QTest::newRow("600 3% 75d compound")
        << 600.0 << 3.0 << 75 << true << false << 46.0881 << "46,09" << 553.9119 << 646.0881;
    // A cheque before the base day gives negative interest, so net and gross trade places.
    QTest::newRow("600 3% -45d simple")
        << 600.0 << 3.0 << -45 << true << true << -27.0 << "-27,00" << 627.0 << 573.0;
    // Negative compound days give exactly the 45-day figure negated, -27.27.
    QTest::newRow("600 3% -45d compound")
        << 600.0 << 3.0 << -45 << true << false << -27.27 << "-27,27" << 627.27 << 572.73;
    QTest::newRow("800 2.5% 90d simple")
        << 800.0 << 2.5 << 90 << true << true << 60.0 << "60,00" << 740.0 << 860.0;
    // 90 days at 2.5%: 20, then 820 × 2.5% = 20.5, then 840.5 × 2.5% = 21.0125, in all 61.5125
    // where simple interest gives 60.
    QTest::newRow("800 2.5% 90d compound")
        << 800.0 << 2.5 << 90 << true << false << 61.5125 << "61,51" << 738.4875 << 861.5125;
    // Zero days bears nothing in either mode, and net and gross equal the value.
    QTest::newRow("0 days simple")
        << 600.0 << 3.0 << 0 << true << true << 0.0 << "0,00" << 600.0 << 600.0;
    QTest::newRow("0 days compound")
        << 600.0 << 3.0 << 0 << true << false << 0.0 << "0,00" << 600.0 << 600.0;
    // An empty date is day 0: in simple mode it counts days from the base date's day number,
    // in compound mode it bears nothing.
    QTest::newRow("no date compound")
        << 600.0 << 3.0 << 0 << false << false << 0.0 << "0,00" << 600.0 << 600.0;
}

void TestInterest::lineFigures()
{
    QFETCH(double, value);
    QFETCH(double, rate);
    QFETCH(int, days);
    QFETCH(bool, hasDate);
    QFETCH(bool, simple);
    QFETCH(double, interest);
    QFETCH(QString, shown);
    QFETCH(double, net);
    QFETCH(double, gross);

    // Days are laid on top of a base day number, so only the difference reaches ComputeLine.
    const int base = DayNumber(QDate(2024, 3, 5));
    // The arguments run: whether the cheque has a date, its day number, the face value, the base
    // day number, the rate, and simple versus compound.
    const LineFigures f = ComputeLine(hasDate, base + days, value, base, rate, simple);
    // Without a date the day count text is not checked; such a row only pins the zero figures.
    if (hasDate)
        QCOMPARE(f.days.sharedText(), QString::number(days));
    // On failure, the message prints the interest with 17 significant digits so the exact double
    // shows.
    QVERIFY2(qAbs(f.interest - interest) < 1e-9, qPrintable(QString::number(f.interest, 'g', 17)));
    QVERIFY(qAbs(f.net - net) < 1e-9);
    QVERIFY(qAbs(f.gross - gross) < 1e-9);
    // The format rounds to two places with '.' grouping and ',' as the decimal mark, so 18.618
    // reads "18,62" and 46.0881 reads "46,09".
    QCOMPARE(FormatFloat(QStringLiteral("##,###,##0.00"), f.interest, {'.', ','}), shown);
    // Net and gross are built from the interest itself: the value minus it, and the value plus it.
    QCOMPARE(f.net, value - f.interest);
    QCOMPARE(f.gross, value + f.interest);
}

// Each step of a formula runs in 80-bit extended precision and is rounded to double once.
// In these rows plain double arithmetic gives another double (`plain`), sometimes another cent.
void TestInterest::extendedSteps_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rate");
    QTest::addColumn<int>("days");
    QTest::addColumn<bool>("simple");
    QTest::addColumn<double>("interest");
    QTest::addColumn<double>("plain");
    QTest::addColumn<double>("net");
    QTest::addColumn<double>("gross");

    // value rate days simple interest plain net gross
    QTest::newRow("600 3% 3d simple")
        << 600.0 << 3.0 << 3 << true << 1.8 << 1.8000000000000003 << 598.2 << 601.8;
    // 0,13 where plain double shows 0,12.
    QTest::newRow("150 0.5% 5d simple")
        << 150.0 << 0.5 << 5 << true << 0.125 << 0.12499999999999999 << 149.875 << 150.125;
    // 150 × 0.5% × 47/30 is exactly 1.175 in decimal. Plain double steps end just below the double
    // nearest to it.
    QTest::newRow("150 0.5% 47d simple")
        << 150.0 << 0.5 << 47 << true << 1.175 << 1.1749999999999998 << 148.825 << 151.175;
    QTest::newRow("250 1% 21d simple")
        << 250.0 << 1.0 << 21 << true << 1.75 << 1.7499999999999998 << 248.25 << 251.75;
    QTest::newRow("150 0.5% -5d simple")
        << 150.0 << 0.5 << -5 << true << -0.125 << -0.12499999999999999 << 150.125 << 149.875;
    // Compound, the pro-rata step alone.
    QTest::newRow("600 3% 3d compound")
        << 600.0 << 3.0 << 3 << false << 1.8 << 1.8000000000000003 << 598.2 << 601.8;
    // 21 days is less than one period, so compound interest is the pro-rata step alone: 750 × 0.5%
    // × 21/30 = 2.625.
    QTest::newRow("750 0.5% 21d compound")
        << 750.0 << 0.5 << 21 << false << 2.625 << 2.6249999999999996 << 747.375 << 752.625;
    // Compound through the loop: each period's interest and the amount bearing interest are
    // kept as doubles; here plain arithmetic in the loop alone already changes the result.
    QTest::newRow("600 3.5% 60d compound")
        << 600.0 << 3.5 << 60 << false << 42.735 << 42.73500000000001 << 557.265 << 642.735;
    // 1200 × 1.75% = 21 for one period, then 1221 × 1.75% × 20/30 = 14.245, giving 35.245.
    QTest::newRow("1200 1.75% 50d compound")
        << 1200.0 << 1.75 << 50 << false << 35.245 << 35.245000000000005 << 1164.755 << 1235.245;
    // Two periods and a day: 55, then 55.55, then 5610.55 × 1% / 30 = 1.8701833…, in all
    // 112.4201833….
    QTest::newRow("5500 1% 61d compound")
        << 5500.0 << 1.0 << 61 << false << 112.42018333333333 << 112.42018333333334
        << 5387.579816666666 << 5612.420183333334;
    // Four periods on 100, 101, 102.01 and 103.0301, then one day on 104.060401, giving
    // 4.0950878….
    QTest::newRow("100 1% 121d compound")
        << 100.0 << 1.0 << 121 << false << 4.095087800333333 << 4.095087800333334
        << 95.90491219966667 << 104.09508780033333;
    QTest::newRow("600 3.5% -60d compound")
        << 600.0 << 3.5 << -60 << false << -42.735 << -42.73500000000001 << 642.735 << 557.265;
}

// The shortest text that reads back as the same double: equal texts, equal doubles. QCOMPARE
// on two doubles forgives a relative difference of about 1e-12, far more than these rows need.
static QString exact(double x)
{
    return QString::number(x, 'g', QLocale::FloatingPointShortest);
}

void TestInterest::extendedSteps()
{
    QFETCH(double, value);
    QFETCH(double, rate);
    QFETCH(int, days);
    QFETCH(bool, simple);
    QFETCH(double, interest);
    QFETCH(double, plain);
    QFETCH(double, net);
    QFETCH(double, gross);
    // A row whose two values printed alike could not show which arithmetic ComputeLine used.
    QVERIFY(exact(plain) != exact(interest)); // the row tells the two kinds of arithmetic apart

    const int base = DayNumber(QDate(2024, 3, 5));
    const LineFigures f = ComputeLine(true, base + days, value, base, rate, simple);
    // Equal shortest texts mean the very same double, where QCOMPARE on doubles would let either
    // arithmetic pass.
    QCOMPARE(exact(f.interest), exact(interest));
    QCOMPARE(exact(f.net), exact(net));
    QCOMPARE(exact(f.gross), exact(gross));
}

// A line that cannot be figured carries no figures, and says why.
void TestInterest::lineFaults_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rate");
    QTest::addColumn<QDate>("base");
    QTest::addColumn<QDate>("cheque");
    QTest::addColumn<bool>("simple");
    QTest::addColumn<int>("fault"); // LineFault

    // The fault column is an int column, so the enum values are stored as ints.
    const int none = int(LineFault::None), tooLong = int(LineFault::DayCountTooLong),
              tooLarge = int(LineFault::TooLarge);
    const QDate base(2024, 3, 4);
    // 999.99% compounded over about 8000 years of 30-day periods grows past the largest double.
    QTest::newRow("compound overflows to infinity")
        << 1000.0 << 999.99 << base << QDate(9999, 12, 31) << false << tooLarge;
    // Simple interest grows only linearly with the days, so the same dates stay finite.
    QTest::newRow("the same in simple interest")
        << 1000.0 << 999.99 << base << QDate(9999, 12, 31) << true << none;
    // Every figure here is finite, yet the line is still refused as too large.
    QTest::newRow("finite, but beyond what the totals can hold")
        << 1e300 << 3.0 << base << base.addDays(45) << true << tooLarge;
    // The cheque lies 76 years before the base day, so the overflow runs to minus infinity.
    QTest::newRow("a negative overflow")
        << 1000.0 << 999.99 << QDate(2100, 1, 1) << base << false << tooLarge;
    // The day difference -3615899 needs eight characters as text. ComputeLine refuses it, while
    // CountDays alone only cuts such text to seven.
    QTest::newRow("eight characters: -3615899")
        << 600.0 << 3.0 << QDate(9999, 12, 31) << QDate(100, 1, 1) << true << tooLong;
    QTest::newRow("seven characters: 2913110")
        << 600.0 << 3.0 << base << QDate(9999, 12, 31) << true << none;
}

void TestInterest::lineFaults()
{
    QFETCH(double, value);
    QFETCH(double, rate);
    QFETCH(QDate, base);
    QFETCH(QDate, cheque);
    QFETCH(bool, simple);
    QFETCH(int, fault);
    const LineFigures f =
        ComputeLine(true, DayNumber(cheque), value, DayNumber(base), rate, simple);
    QCOMPARE(int(f.fault), fault);
    // A faulted line has all three figures zero, never partial or infinite values.
    if (f.fault != LineFault::None) {
        QCOMPARE(f.interest, 0.0);
        QCOMPARE(f.net, 0.0);
        QCOMPARE(f.gross, 0.0);
    } else {
        // A line without a fault must have finite figures, even when the rate is extreme.
        QVERIFY(qIsFinite(f.interest) && qIsFinite(f.net) && qIsFinite(f.gross));
    }
}

void TestInterest::dayCountText_data()
{
    QTest::addColumn<int>("cheque");
    QTest::addColumn<int>("base");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("readBack");
    QTest::newRow("forward") << 45030 << 45000 << "30" << 30;
    QTest::newRow("back") << 44988 << 45000 << "-12" << -12;
    QTest::newRow("same") << 45000 << 45000 << "0" << 0;
    // An empty date is day 0, so its count is minus the base day number.
    QTest::newRow("empty date") << 0 << 45000 << "-45000" << -45000;
    // Dates thousands of years apart: the text keeps its first seven characters.
    QTest::newRow("cut") << -600000 << 2900000 << "-350000" << -350000;
}

void TestInterest::dayCountText()
{
    QFETCH(int, cheque);
    QFETCH(int, base);
    QFETCH(QString, text);
    QFETCH(int, readBack);
    // The count is cheque minus base, kept both as text and as a number.
    const DayCount count = CountDays(cheque, base);
    // view() and sharedText() must give the same text.
    QCOMPARE(QString(count.view()), text);
    QCOMPARE(count.sharedText(), text);
    // days is read back from the text, so after a cut it is -350000 rather than the true -3500000.
    QCOMPARE(count.days, readBack);
}

void TestInterest::weekendShift_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QDate>("stored");
    // Saturday and Sunday both move on to the following Monday; weekdays stay as they are.
    QTest::newRow("saturday") << QDate(2024, 3, 9) << QDate(2024, 3, 11);
    QTest::newRow("sunday") << QDate(2024, 3, 10) << QDate(2024, 3, 11);
    QTest::newRow("monday") << QDate(2024, 3, 11) << QDate(2024, 3, 11);
    QTest::newRow("friday") << QDate(2024, 3, 8) << QDate(2024, 3, 8);
    // The shift works on day numbers, so it carries across a year end.
    QTest::newRow("saturday across the year") << QDate(2022, 12, 31) << QDate(2023, 1, 2);
}

void TestInterest::weekendShift()
{
    QFETCH(QDate, date);
    QFETCH(QDate, stored);
    // The date becomes a day number, is shifted, and is turned back into a date for the
    // comparison.
    QCOMPARE(DateOfDayNumber(WeekendShift(DayNumber(date))), stored);
}

// QTEST_GUILESS_MAIN supplies main with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestInterest)
#include "tst_interest.moc"
