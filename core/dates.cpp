// SPDX-License-Identifier: MIT
#include "core/dates.h"

#include "core/clock.h"
#include "core/errors.h"

// Subtracts the offset from the Julian day, so 30/12/1899 is day 0, 31/12/1899 is day 1, and
// earlier dates give negative numbers.
int DayNumber(const QDate &date)
{
    return int(date.toJulianDay() - kDayNumberOffset);
}

// Reverses DayNumber. The number is widened to qint64 before the offset is added, so a large day
// number cannot overflow int on the way to QDate.
QDate DateOfDayNumber(int dayNumber)
{
    return QDate::fromJulianDay(qint64(dayNumber) + kDayNumberOffset);
}

QString ShortDateText(const QDate &date)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    // The fast path needs a valid date whose year fits four digits. For example, 5 March 2024
    // becomes the characters 0,5,/,0,3,/,2,0,2,4, which is "05/03/2024".
    if (date.isValid() && year > 0 && year <= 9999) {
        // The common case digit by digit: exports write one date a line.
        const QChar text[] = {QLatin1Char(char('0' + day / 10)),
                              QLatin1Char(char('0' + day % 10)),
                              QLatin1Char('/'),
                              QLatin1Char(char('0' + month / 10)),
                              QLatin1Char(char('0' + month % 10)),
                              QLatin1Char('/'),
                              QLatin1Char(char('0' + year / 1000)),
                              QLatin1Char(char('0' + year / 100 % 10)),
                              QLatin1Char(char('0' + year / 10 % 10)),
                              QLatin1Char(char('0' + year % 10))};
        return QString(text, 10);
    }
    // An invalid date, or a year outside 1..9999, takes this slower path, which pads each part to
    // at least two or four digits.
    return QStringLiteral("%1/%2/%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year(), 4, 10, QLatin1Char('0'));
}

QString ShortDateText(int dayNumber)
{
    return ShortDateText(DateOfDayNumber(dayNumber));
}

QString InvalidDateMessage(const QString &text)
{
    // StrToDate uses this message in the ConvertError it throws, so the text appears in quotes
    // exactly as typed.
    return QStringLiteral("'%1' is not a valid date").arg(text);
}

namespace
{

// Reads one number of the date: blanks, then 1..maxDigits digits, then blanks.
bool scanNumber(const QString &text, int &pos, int maxDigits, int &value, int &digits)
{
    // Blanks are skipped both before and after the digits, so " 5 / 3 / 24" scans like "5/3/24".
    while (pos < text.size() && text[pos] == QLatin1Char(' '))
        ++pos;
    value = 0;
    digits = 0;
    // Only ASCII digits count. Subtracting '0' gives the right value only for those, while isDigit
    // alone would also accept digits of other scripts.
    while (pos < text.size() && text[pos].isDigit() && text[pos].unicode() < 128) {
        // A number longer than allowed fails as soon as the extra digit appears, so "123/1/2000"
        // fails on the day.
        if (++digits > maxDigits)
            return false;
        value = value * 10 + (text[pos].unicode() - '0');
        ++pos;
    }
    while (pos < text.size() && text[pos] == QLatin1Char(' '))
        ++pos;
    // A part made only of blanks, or empty, fails here.
    return digits > 0;
}

} // namespace

bool TryStrToDate(const QString &text, QDate *result)
{
    int pos = 0, day = 0, month = 0, year = 0, digits = 0;
    if (!scanNumber(text, pos, 2, day, digits) || pos >= text.size() ||
        text[pos] != QLatin1Char('/'))
        return false;
    ++pos;
    if (!scanNumber(text, pos, 2, month, digits) || pos >= text.size() ||
        text[pos] != QLatin1Char('/'))
        return false;
    ++pos;
    // The year must run to the end of the text. Afterwards `digits` holds the year's digit count,
    // which is tested next.
    if (!scanNumber(text, pos, 4, year, digits) || pos != text.size())
        return false;
    // Worked example: if today is in 2024, then centuryBase is 1974. "30" becomes 1930, which is
    // below 1974, so it becomes 2030. "80" becomes 1980 and stays. The window is therefore
    // 1974..2073.
    if (digits <= 2) {
        // A year typed with one or two digits is completed into the 50-year window: the century
        // that puts it no more than 50 years back. Three or four digits stand as typed: 0001 is
        // the year 1.
        const int centuryBase = Today().year() - 50;
        year += centuryBase / 100 * 100;
        if (year < centuryBase)
            year += 100;
    }
    // QDate refuses impossible dates such as 31/02/2024, or a month of 0 or 13, so these return
    // false and are not thrown.
    const QDate date(year, month, day);
    if (!date.isValid() || year < 1)
        return false;
    // A null `result` lets a caller test whether the text is a date without keeping the result.
    if (result)
        *result = date;
    return true;
}

QDate StrToDate(const QString &text)
{
    QDate date;
    // StrToDate is the throwing form of TryStrToDate; both accept exactly the same texts.
    if (!TryStrToDate(text, &date))
        throw ConvertError(InvalidDateMessage(text));
    return date;
}
