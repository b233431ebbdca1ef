// SPDX-License-Identifier: MIT
#include "core/businessdays.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/errors.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QTest>

namespace
{

// Turns a dd/mm/yyyy text into the day number that the calendar functions take.
int day(const QString &text)
{
    return DayNumber(StrToDate(text));
}

// Lists holidays as dd/mm, space-separated and in vector order, so comparisons check the order as
// well as the set of dates.
QString dates(const QVector<Holiday> &holidays)
{
    QStringList texts;
    for (const Holiday &h : holidays)
        texts << ShortDateText(h.day).left(5);
    return texts.join(QLatin1Char(' '));
}

// Builds a calendar with the bank-holiday switch and the holidays parsed from feriados text. Lines
// that do not parse are dropped, and empty text gives no local holidays.
BusinessCalendar calendar(bool on, const QString &feriados = {})
{
    BusinessCalendar c;
    c.setBankHolidays(on);
    c.setLocalHolidays(ParseLocalHolidays(feriados).holidays);
    return c;
}

} // namespace

// The business-day calendar: holidays, the date shift, the clearing float and feriados.txt.
class TestBusinessDays : public QObject
{
    Q_OBJECT
private slots:
    // Each test runs with today fixed at 02/06/2025, so results that read the clock stay the same
    // from run to run. cleanup hands back the real clock.
    void init() { setTodayForTesting(QDate(2025, 6, 2)); }
    void cleanup() { setTodayForTesting(std::nullopt); }
    void nationalHolidays_data();
    void nationalHolidays();
    void easter_data();
    void easter();
    void farYears_data();
    void farYears();
    void dateShift_data();
    void dateShift();
    void clearingDay_data();
    void clearingDay();
    void noBusinessDayAtAll();
    void parse_data();
    void parse();
    void holidaysOfYear();
    void appendAndRemoveKeepTheRest();
    void files();
    void note_data();
    void note();
};

// Written by hand from the published calendars of those years, not computed.
void TestBusinessDays::nationalHolidays_data()
{
    // In each row the four movable dates lie 48, 47 and 2 days before Easter and 60 days after it.
    // For 2025, Easter on 20/04 gives 03/03, 04/03, 18/04 and 19/06.
    QTest::addColumn<int>("year");
    QTest::addColumn<QString>("expected");
    QTest::newRow("2023: no 20/11 yet")
        << 2023 << "01/01 20/02 21/02 07/04 21/04 01/05 08/06 07/09 12/10 02/11 15/11 25/12";
    QTest::newRow("2024")
        << 2024 << "01/01 12/02 13/02 29/03 21/04 01/05 30/05 07/09 12/10 02/11 15/11 20/11 25/12";
    QTest::newRow("2025")
        << 2025 << "01/01 03/03 04/03 18/04 21/04 01/05 19/06 07/09 12/10 02/11 15/11 20/11 25/12";
    QTest::newRow("2026")
        << 2026 << "01/01 16/02 17/02 03/04 21/04 01/05 04/06 07/09 12/10 02/11 15/11 20/11 25/12";
    QTest::newRow("2027")
        << 2027 << "01/01 08/02 09/02 26/03 21/04 01/05 27/05 07/09 12/10 02/11 15/11 20/11 25/12";
    QTest::newRow("2028")
        << 2028 << "01/01 28/02 29/02 14/04 21/04 01/05 15/06 07/09 12/10 02/11 15/11 20/11 25/12";
    QTest::newRow("2029")
        << 2029 << "01/01 12/02 13/02 30/03 21/04 01/05 31/05 07/09 12/10 02/11 15/11 20/11 25/12";
    QTest::newRow("2030")
        << 2030 << "01/01 04/03 05/03 19/04 21/04 01/05 20/06 07/09 12/10 02/11 15/11 20/11 25/12";
}

void TestBusinessDays::nationalHolidays()
{
    QFETCH(int, year);
    QFETCH(QString, expected);
    const QVector<Holiday> holidays = NationalHolidays(year);
    QCOMPARE(dates(holidays), expected);
    // Every national holiday must be named, not be marked local, and fall in the requested year.
    for (const Holiday &h : holidays) {
        QVERIFY(!h.name.isEmpty());
        QVERIFY(!h.local);
        QCOMPARE(DateOfDayNumber(h.day).year(), year);
    }
    // With the holidays on, exactly these weekdays of the year are not business days; Ash
    // Wednesday is one.
    const BusinessCalendar on = calendar(true);
    QStringList closed;
    // This collects every Monday-to-Friday date of the year that the calendar, with holidays on,
    // does not count as a business day.
    for (int d = DayNumber(QDate(year, 1, 1)); d <= DayNumber(QDate(year, 12, 31)); ++d)
        if (DateOfDayNumber(d).dayOfWeek() < 6 && !on.IsBusinessDay(d))
            closed << ShortDateText(d).left(5);
    QStringList weekdays;
    // This keeps only the expected holidays that fall on weekdays, since weekend holidays add
    // nothing to the closed days. Equality with the list above means no other weekday is closed.
    for (const QString &text : expected.split(QLatin1Char(' ')))
        if (StrToDate(text + QStringLiteral("/%1").arg(year)).dayOfWeek() < 6)
            weekdays << text;
    QCOMPARE(closed, weekdays);
    // Easter minus 46 is Ash Wednesday, for example 20/04/2025 → 05/03/2025, which must stay open.
    QVERIFY(on.IsBusinessDay(EasterDay(year) - 46));
}

void TestBusinessDays::easter_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<QDate>("sunday");
    // 1900 and 2100 are century years that are not leap years; 2024 has an early Easter on 31/03.
    QTest::newRow("1900") << 1900 << QDate(1900, 4, 15);
    QTest::newRow("2000") << 2000 << QDate(2000, 4, 23);
    QTest::newRow("2019") << 2019 << QDate(2019, 4, 21);
    QTest::newRow("2023") << 2023 << QDate(2023, 4, 9);
    QTest::newRow("2024") << 2024 << QDate(2024, 3, 31);
    QTest::newRow("2025") << 2025 << QDate(2025, 4, 20);
    QTest::newRow("2026") << 2026 << QDate(2026, 4, 5);
    QTest::newRow("2027") << 2027 << QDate(2027, 3, 28);
    QTest::newRow("2028") << 2028 << QDate(2028, 4, 16);
    QTest::newRow("2029") << 2029 << QDate(2029, 4, 1);
    QTest::newRow("2030") << 2030 << QDate(2030, 4, 21);
    QTest::newRow("2100") << 2100 << QDate(2100, 3, 28);
}

void TestBusinessDays::easter()
{
    QFETCH(int, year);
    QFETCH(QDate, sunday);
    QCOMPARE(DateOfDayNumber(EasterDay(year)), sunday);
}

void TestBusinessDays::farYears_data()
{
    QTest::addColumn<int>("year");
    // The years include 1 and 9999, the ends of the accepted range, and 1582.
    for (int year : {1, 2, 1582, 1900, 2100, 9998, 9999})
        QTest::newRow(qPrintable(QString::number(year))) << year;
}

// Every year the program accepts: Easter on a Sunday between 22/03 and 25/04, and the shift
// and the longest float give a business day for every day of the year.
void TestBusinessDays::farYears()
{
    QFETCH(int, year);
    const QDate easter = DateOfDayNumber(EasterDay(year));
    QCOMPARE(easter.year(), year);
    QCOMPARE(easter.dayOfWeek(), 7);
    QVERIFY(easter >= QDate(year, 3, 22) && easter <= QDate(year, 4, 25));
    // Thirteen national holidays from 2024 on, when 20/11 was added, and twelve before.
    QCOMPARE(NationalHolidays(year).size(), year >= 2024 ? 13 : 12);
    for (const bool on : {false, true}) {
        // The local lines add the leap day and the last day of the year, so with holidays on, a
        // walk from late December can reach into the next year.
        const BusinessCalendar c = calendar(on, QStringLiteral("29/02\n31/12\n"));
        for (int d = DayNumber(QDate(year, 1, 1)); d <= DayNumber(QDate(year, 12, 31)); ++d) {
            const int shifted = c.NextBusinessDay(d);
            // The shift never moves a date backwards and always ends on a business day.
            QVERIFY(shifted >= d && c.IsBusinessDay(shifted));
            const int cleared = c.ClearingDay(d, BusinessCalendar::kMaxFloatDays);
            // The clearing day with the longest float is strictly later than the start and is a
            // business day.
            QVERIFY(cleared > d && c.IsBusinessDay(cleared));
        }
    }
}

void TestBusinessDays::dateShift_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("feriados");
    QTest::addColumn<QString>("stored");

    // The stored column is where the date moves to; a date that is already a business day stays
    // put.
    QTest::newRow("Christmas") << "25/12/2024" << true << ""
                               << "26/12/2024";
    // 18/04/2025 is Good Friday, the 19th and 20th are the weekend and the 21st is Tiradentes, so
    // the first business day is Tuesday the 22nd.
    QTest::newRow("Good Friday, a weekend, Tiradentes") << "18/04/2025" << true << ""
                                                        << "22/04/2025";
    QTest::newRow("Carnaval Tuesday") << "04/03/2025" << true << ""
                                      << "05/03/2025";
    // 20/11 only became a national holiday in 2024, so in 2023 it is an ordinary Monday.
    QTest::newRow("20/11 before it existed") << "20/11/2023" << true << ""
                                             << "20/11/2023";
    QTest::newRow("20/11 on a Friday") << "20/11/2026" << true << ""
                                       << "23/11/2026";
    QTest::newRow("holiday on a Friday before a weekend") << "15/11/2024" << true << ""
                                                          << "18/11/2024";
    // Saturday, Sunday and the two days of Carnaval are closed in a row, so 01/03/2025 moves to
    // Wednesday 05/03.
    QTest::newRow("Saturday before Carnaval: a chain of four") << "01/03/2025" << true << ""
                                                               << "05/03/2025";
    QTest::newRow("Saturday after Good Friday, Tiradentes on Easter Sunday")
        << "20/04/2030" << true << ""
        << "22/04/2030";
    QTest::newRow("Saturday before Carnaval in a leap year") << "26/02/2028" << true << ""
                                                             << "01/03/2028";
    QTest::newRow("New Year on a Saturday") << "01/01/2028" << true << ""
                                            << "03/01/2028";
    QTest::newRow("Ash Wednesday is a business day") << "05/03/2025" << true << ""
                                                     << "05/03/2025";
    QTest::newRow("a plain Friday") << "14/03/2025" << true << ""
                                    << "14/03/2025";
    QTest::newRow("off: a holiday stays") << "25/12/2024" << false << ""
                                          << "25/12/2024";
    // With holidays off, weekends still move forward, and Tiradentes on 21/04 is treated as a
    // plain Monday.
    QTest::newRow("off: the weekend shift") << "19/04/2025" << false << ""
                                            << "21/04/2025";
    QTest::newRow("local every year") << "20/01/2025" << true << "20/01 # São Sebastião"
                                      << "21/01/2025";
    QTest::newRow("local every year, another year")
        << "20/01/2026" << true << "20/01 # São Sebastião"
        << "21/01/2026";
    // 20/01/2024 is a Saturday, so it moves to Monday 22/01 whether or not the local holiday
    // counts.
    QTest::newRow("local on a Saturday changes nothing") << "20/01/2024" << true << "20/01"
                                                         << "22/01/2024";
    QTest::newRow("local of one year") << "10/06/2025" << true << "10/06/2025"
                                       << "11/06/2025";
    // A line with a year applies to that year only.
    QTest::newRow("local of one year, not the next") << "10/06/2026" << true << "10/06/2025"
                                                     << "10/06/2026";
    QTest::newRow("local then national: a chain") << "24/12/2025" << true << "24/12 # véspera"
                                                  << "26/12/2025";
    // A local line on a national holiday shifts the date the same way as the national holiday
    // alone.
    QTest::newRow("local that is also national") << "25/12/2025" << true << "25/12 # Natal de novo"
                                                 << "26/12/2025";
    // With holidays off, local holidays are ignored as well.
    QTest::newRow("off: the local file is not read") << "20/01/2025" << false << "20/01"
                                                     << "20/01/2025";
}

void TestBusinessDays::dateShift()
{
    QFETCH(QString, date);
    QFETCH(bool, on);
    QFETCH(QString, feriados);
    QFETCH(QString, stored);
    const BusinessCalendar c = calendar(on, feriados);
    QCOMPARE(ShortDateText(c.NextBusinessDay(day(date))), stored);
    // A date counts as a business day exactly when the shift leaves it unchanged.
    QCOMPARE(c.IsBusinessDay(day(date)), date == stored);
}

void TestBusinessDays::clearingDay_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<int>("floatDays");
    QTest::addColumn<bool>("on");
    QTest::addColumn<QString>("feriados");
    QTest::addColumn<QString>("cleared");

    // The float counts business days after the date. A float of 0 returns the date itself without
    // shifting it, even on a holiday.
    QTest::newRow("float 0 keeps the day") << "17/04/2025" << 0 << true << ""
                                           << "17/04/2025";
    QTest::newRow("float 0 keeps even a holiday") << "25/12/2024" << 0 << true << ""
                                                  << "25/12/2024";
    // With holidays on, the 18th and 21st are holidays and the 19th and 20th are the weekend, so
    // one business day after 17/04 is 22/04.
    QTest::newRow("Thursday before Easter, on") << "17/04/2025" << 1 << true << ""
                                                << "22/04/2025";
    QTest::newRow("Thursday before Easter, off") << "17/04/2025" << 1 << false << ""
                                                 << "18/04/2025";
    QTest::newRow("Friday, 1 day: Monday") << "14/03/2025" << 1 << true << ""
                                           << "17/03/2025";
    QTest::newRow("Friday, 1 day, off") << "14/03/2025" << 1 << false << ""
                                        << "17/03/2025";
    // From Friday 28/02/2025, Carnaval closes 03/03 and 04/03, so the first and second business
    // days are 05/03 and 06/03.
    QTest::newRow("over Carnaval, on") << "28/02/2025" << 2 << true << ""
                                       << "06/03/2025";
    QTest::newRow("over Carnaval, off") << "28/02/2025" << 2 << false << ""
                                        << "04/03/2025";
    // The nine business days are 20, 23, 24, 26, 27, 30 and 31/12, then 02/01 and 03/01. With
    // holidays off, 25/12 and 01/01 count too, ending at 01/01.
    QTest::newRow("9 days over Christmas and New Year, on") << "19/12/2024" << 9 << true << ""
                                                            << "03/01/2025";
    QTest::newRow("9 days over Christmas and New Year, off") << "19/12/2024" << 9 << false << ""
                                                             << "01/01/2025";
    // From a Saturday, the first business day after it is Monday.
    QTest::newRow("from a Saturday") << "15/03/2025" << 1 << true << ""
                                     << "17/03/2025";
    QTest::newRow("over a local holiday") << "17/01/2025" << 1 << true << "20/01 # São Sebastião"
                                          << "21/01/2025";
    QTest::newRow("off: over a local holiday")
        << "17/01/2025" << 1 << false << "20/01 # São Sebastião"
        << "20/01/2025";
}

void TestBusinessDays::clearingDay()
{
    QFETCH(QString, date);
    QFETCH(int, floatDays);
    QFETCH(bool, on);
    QFETCH(QString, feriados);
    QFETCH(QString, cleared);
    BusinessCalendar c = calendar(on, feriados);
    // The float passed as an argument and the float stored with setFloatDays must give the same
    // clearing day.
    QCOMPARE(ShortDateText(c.ClearingDay(day(date), floatDays)), cleared);
    c.setFloatDays(floatDays);
    QCOMPARE(ShortDateText(c.ClearingDay(day(date))), cleared);
}

// A file that makes every day a holiday leaves no business day: a clear error, no endless loop.
void TestBusinessDays::noBusinessDayAtAll()
{
    QString feriados;
    // Each dd/mm of 2000, a leap year, is written as an every-year local line, so all 366 days of
    // any year are holidays.
    for (int d = 0; d < 366; ++d)
        feriados += ShortDateText(QDate(2000, 1, 1).addDays(d)).left(5) + QLatin1Char('\n');
    const BusinessCalendar c = calendar(true, feriados);
    try {
        c.NextBusinessDay(day(QStringLiteral("02/06/2025")));
        QFAIL("found a business day");
    } catch (const Error &e) {
        // Instead of looping forever, the shift throws an Error whose message points at the
        // feriados.txt file.
        QVERIFY2(e.message().contains(QStringLiteral("feriados.txt")), qPrintable(e.message()));
    }
}

void TestBusinessDays::parse_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("holidays"); // "line:dd/mm/yyyy=name", yyyy 0000 every year
    QTest::addColumn<QString>("bad");      // "line:text"

    // The holidays column uses year 0000 for a line that applies every year. Line numbers are
    // 1-based and count comments and blank lines.
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("every year and one year, with names")
        << "20/01 # São Sebastião\n23/04/2025 # São Jorge\n"
        << "1:20/01/0000=São Sebastião 2:23/04/2025=São Jorge"
        << "";
    QTest::newRow("comments, blanks and CR LF")
        << "# feriados da cidade\r\n\r\n   \r\n 1/2 \r\n#01/03\r\n"
        << "4:01/02/0000="
        << "";
    // 29/02 without a year is accepted, because leap years have that day.
    QTest::newRow("29/02 of every year") << "29/02"
                                         << "1:29/02/0000="
                                         << "";
    QTest::newRow("two-digit year by the date window") << "25/01/30"
                                                       << "1:25/01/2030="
                                                       << "";
    // Impossible dates such as 31/02, 32/01, 00/00 and 30/02/2024, lines with too many parts, and
    // text with no date are all reported with their line number and text as written.
    QTest::newRow("bad lines, named by number and text")
        << "20/01\n31/02\nfesta # no date\n10/06/2025\n1/2/3/4\n32/01\n30/02/2024\n00/00"
        << "1:20/01/0000= 4:10/06/2025="
        << "2:31/02 3:festa # no date 5:1/2/3/4 6:32/01 7:30/02/2024 8:00/00";
    QTest::newRow("last line without a line end") << "\n\n07/07"
                                                  << "3:07/07/0000="
                                                  << "";
}

void TestBusinessDays::parse()
{
    QFETCH(QString, text);
    QFETCH(QString, holidays);
    QFETCH(QString, bad);
    const LocalHolidayList list = ParseLocalHolidays(text);
    QStringList got;
    for (const LocalHoliday &h : list.holidays)
        got << QStringLiteral("%1:%2/%3/%4=%5")
                   .arg(h.line)
                   .arg(h.day, 2, 10, QLatin1Char('0'))
                   .arg(h.month, 2, 10, QLatin1Char('0'))
                   .arg(h.year, 4, 10, QLatin1Char('0'))
                   .arg(h.name);
    QCOMPARE(got.join(QLatin1Char(' ')), holidays);
    QStringList gotBad;
    for (const BadHolidayLine &b : list.badLines)
        gotBad << QStringLiteral("%1:%2").arg(b.line).arg(b.text);
    QCOMPARE(gotBad.join(QLatin1Char(' ')), bad);
    // The first line of DescribeBadLines names the first bad line as "linha N: 'text'".
    if (!list.badLines.isEmpty())
        QCOMPARE(DescribeBadLines(list.badLines).split(QLatin1Char('\n')).first(),
                 QStringLiteral("linha %1: '%2'")
                     .arg(list.badLines.first().line)
                     .arg(list.badLines.first().text));
}

void TestBusinessDays::holidaysOfYear()
{
    // Holidays are switched off here, yet HolidaysOfYear still lists the national holidays
    // alongside the local ones.
    const BusinessCalendar c = calendar(
        false, QStringLiteral("20/01 # São Sebastião\n29/02\n10/06/2025 # Só em 2025\n25/12\n"));
    const QVector<Holiday> y2025 = c.HolidaysOfYear(2025);
    // National and local holidays are merged in date order. 25/12 appears twice, and 29/02 is
    // missing because 2025 is not a leap year.
    QCOMPARE(dates(y2025), QStringLiteral("01/01 20/01 03/03 04/03 18/04 21/04 01/05 10/06 19/06 "
                                          "07/09 12/10 02/11 15/11 20/11 25/12 25/12"));
    // Index 1 is 20/01; index 7 is 10/06, which sits between 01/05 and 19/06.
    const Holiday &saint = y2025[1];
    QCOMPARE(saint.name, QStringLiteral("São Sebastião"));
    QVERIFY(saint.local);
    QCOMPARE(saint.line, 1);
    QCOMPARE(y2025[7].name, QStringLiteral("Só em 2025"));
    QCOMPARE(y2025[7].line, 3);
    // The national Christmas first, then the local line of the same day, named by default.
    QCOMPARE(y2025[14].local, false);
    QCOMPARE(y2025[15].name, QStringLiteral("Feriado local"));
    QCOMPARE(y2025[15].line, 4);
    // 29/02 shows in a leap year only; the one-year holiday only in its year.
    QCOMPARE(dates(c.HolidaysOfYear(2028)).count(QStringLiteral("29/02")), 2);
    QVERIFY(!dates(c.HolidaysOfYear(2026)).contains(QStringLiteral("10/06")));
}

void TestBusinessDays::appendAndRemoveKeepTheRest()
{
    const QString text = QStringLiteral("# Feriados de Campinas\r\n"
                                        "\r\n"
                                        "20/01 # São Sebastião\r\n"
                                        "08/12 # Imaculada Conceição");
    const QString added =
        AppendLocalHolidayLine(text, QStringLiteral("10/06/2025"), QStringLiteral("Ponto"));
    // The text has no final line end, so appending first closes the last line with CR LF, the
    // file's own style, then adds "date # name" and CR LF.
    QCOMPARE(added, text + QStringLiteral("\r\n10/06/2025 # Ponto\r\n"));
    QCOMPARE(RemoveLine(added, 3), QStringLiteral("# Feriados de Campinas\r\n"
                                                  "\r\n"
                                                  "08/12 # Imaculada Conceição\r\n"
                                                  "10/06/2025 # Ponto\r\n"));
    QCOMPARE(RemoveLine(added, 5), text + QStringLiteral("\r\n"));
    QCOMPARE(RemoveLine(added, 9), added);
    QCOMPARE(RemoveLine(added, 0), added);
    // A file with plain line ends keeps them; a new file gets CR LF; no name, no comment.
    QCOMPARE(AppendLocalHolidayLine(QStringLiteral("# x\n"), QStringLiteral("01/02"), {}),
             QStringLiteral("# x\n01/02\n"));
    // The name is trimmed before it is written.
    QCOMPARE(AppendLocalHolidayLine({}, QStringLiteral("01/02"), QStringLiteral(" a ")),
             QStringLiteral("01/02 # a\r\n"));
}

void TestBusinessDays::files()
{
    TempFolder folder;
    const QString path = folder.file(kLocalHolidaysFileName);
    // An absent file reads as an empty string, not an error.
    QCOMPARE(ReadLocalHolidaysFile(path), QString()); // absent: nothing
    const QString text = QStringLiteral("20/01 # São Sebastião\r\n");
    WriteLocalHolidaysFile(path, text);
    QCOMPARE(ReadLocalHolidaysFile(path), text);
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // The file is written as UTF-8.
        QCOMPARE(file.readAll(), text.toUtf8());
    }
    {
        // Saved in the Windows code page.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(text.toLatin1());
    }
    // Latin-1 bytes, where ã and ç are not valid UTF-8, still read back as the same text.
    QCOMPARE(ReadLocalHolidaysFile(path), text);

    const QString folderInItsPlace = folder.file(QStringLiteral("sub"));
    QVERIFY(QDir().mkpath(folderInItsPlace));
    // A folder at the file's path makes both reading and writing throw Error.
    QVERIFY_THROWS_EXCEPTION(Error, ReadLocalHolidaysFile(folderInItsPlace));
    QVERIFY_THROWS_EXCEPTION(Error, WriteLocalHolidaysFile(folderInItsPlace, text));
}

void TestBusinessDays::note_data()
{
    QTest::addColumn<bool>("on");
    QTest::addColumn<int>("floatDays");
    QTest::addColumn<QString>("note");
    QTest::newRow("off") << false << 0 << "";
    QTest::newRow("holidays") << true << 0 << "Dias úteis: feriados bancários";
    // The parts are joined with " · "; a float of 1 reads "1 dia", and more reads "dias".
    QTest::newRow("both") << true << 1 << "Dias úteis: feriados bancários · compensação 1 dia";
    QTest::newRow("float only") << false << 2 << "Dias úteis: compensação 2 dias";
}

void TestBusinessDays::note()
{
    QFETCH(bool, on);
    QFETCH(int, floatDays);
    QFETCH(QString, note);
    BusinessCalendar c;
    c.setBankHolidays(on);
    c.setFloatDays(floatDays);
    QCOMPARE(CalendarNote(c), note);
    // The calendar is active exactly when it has a note, which is when holidays are on or the
    // float is above zero.
    QCOMPARE(c.active(), !note.isEmpty());
}

QTEST_GUILESS_MAIN(TestBusinessDays)
#include "tst_businessdays.moc"
