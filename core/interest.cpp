// SPDX-License-Identifier: MIT
#include "core/interest.h"

#include "core/dates.h"
#include "core/table.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

DayCount CountDays(int chequeDay, int baseDay)
{
    char buffer[24];
    // The difference is printed from a 64-bit value, and the 24-byte buffer holds any qint64 in
    // decimal. Only the first seven characters are kept. A difference of 45 gives "45", length 2,
    // days 45. A difference of -12345678 gives nine characters; "-123456" is kept, cut is set and
    // the count reads back as -123456.
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, qint64(chequeDay) - baseDay).ptr;
    DayCount count;
    // Seven is the most the eight-byte text can take with a zero byte still after it.
    count.length = std::min(int(written - buffer), 7);
    std::memcpy(count.text, buffer, size_t(count.length));
    count.cut = written - buffer > 7;
    // Read back from the text that was kept: a text that was not cut reads as the number itself.
    if (!count.cut)
        count.days = chequeDay - baseDay;
    else
        std::from_chars(count.text, count.text + count.length, count.days);
    return count;
}

const QString &DayCount::sharedText() const
{
    // The text and the number read back from it determine each other. The texts made last are
    // kept by their number, one place each; the lines keep their own copies.
    struct Kept {
        int days = 0;
        QString text;
    };
    // Each thread keeps 1024 places, chosen by the count modulo 1024. size_t of a negative count
    // wraps, so -1 lands in place 1023. A count whose place holds another count replaces it. The
    // returned reference therefore holds only until the next call on this thread that lands on the
    // same place. The null test stops an unused place, whose number is 0, from passing for the
    // text of a count of 0.
    thread_local std::array<Kept, 1024> kept;
    Kept &place = kept[size_t(days) % kept.size()];
    if (place.text.isNull() || place.days != days) {
        place.days = days;
        place.text = QString(view());
    }
    return place.text;
}

double SimpleInterest(double value, int days, double rate)
{
    // Every step runs in long double and only the result is rounded to double. Example: value
    // 1000, 45 days, rate 3 gives 3/30 = 0.1, then 4.5, then 0.045, then 45.
    long double step = (long double)rate / 30;
    step = days * step;
    step = step / 100;
    step = value * step;
    return double(step);
}

double CompoundInterest(double value, int days, double rate)
{
    const bool negative = days < 0;
    // Kept as long long so the magnitude of the most negative int still fits. A negative count is
    // worked on its magnitude and the sign is put back at the end.
    long long n = days < 0 ? -(long long)days : days;
    double interest = 0; // S: interest so far
    double base = value; // B: amount that bears interest
    // Only counts above 30 take a whole period, so exactly 30 days goes to the pro-rata step,
    // which at n = 30 bears the full rate. Example: value 1000, 75 days, rate 2. The first period
    // gives interest 20 and base 1020, the second 40.4 and base 1040.4. Then 15 days at 1% of
    // 1040.4 add 10.404, for 50.804.
    while (n > 30) {
        interest = double(interest + ((long double)rate / 100) * base);
        base = double(value + (long double)interest);
        n -= 30;
    }
    if (n > 0)
        interest = double(interest + ((((long double)rate / 30) * n) / 100) * base);
    return negative ? -interest : interest;
}

double LineInterest(bool hasDate, int days, double value, double rate, bool simple)
{
    if (simple)
        return SimpleInterest(value, days, rate);
    return hasDate ? CompoundInterest(value, days, rate) : 0.0;
}

LineFigures ComputeLine(bool hasDate, int chequeDay, double value, int baseDay, double rate,
                        bool simple)
{
    LineFigures figures;
    // A line without a date counts from day 0. A cut text stops the line before any interest,
    // since the number read back from it would be wrong.
    figures.days = CountDays(hasDate ? chequeDay : 0, baseDay);
    if (figures.days.cut) {
        figures.fault = LineFault::DayCountTooLong;
        return figures;
    }
    const double interest = LineInterest(hasDate, figures.days.days, value, rate, simple);
    const double net = value - interest;
    const double gross = value + interest;
    // Not finite or too large: NaN fails the test as well.
    const auto fits = [](double x) { return std::abs(x) <= kLargestFigure; };
    // Net and gross are tested as well: a finite interest can still push value plus or minus
    // interest past kLargestFigure.
    if (!fits(interest) || !fits(net) || !fits(gross)) {
        figures.fault = LineFault::TooLarge;
        return figures;
    }
    figures.interest = interest;
    figures.net = net;
    figures.gross = gross;
    return figures;
}

int WeekendShift(int dayNumber)
{
    // Both Saturday and Sunday land on the following Monday.
    const int weekday = DateOfDayNumber(dayNumber).dayOfWeek(); // 1 Monday .. 7 Sunday
    if (weekday == 7)
        return dayNumber + 1;
    if (weekday == 6)
        return dayNumber + 2;
    return dayNumber;
}

// JUROS is read from both tables. In the line table it is the interest written; in the header it
// is the rate read.
LineFields::LineFields(Table &lines, Table &header)
    : date(lines.fieldByName(QStringLiteral("DATA"))),
      value(lines.fieldByName(QStringLiteral("VALOR"))),
      days(lines.fieldByName(QStringLiteral("DIAS"))),
      interest(lines.fieldByName(QStringLiteral("JUROS"))),
      net(lines.fieldByName(QStringLiteral("VALORDESC"))),
      gross(lines.fieldByName(QStringLiteral("VALORACUM"))),
      baseDate(header.fieldByName(QStringLiteral("DATABASE"))),
      rate(header.fieldByName(QStringLiteral("JUROS")))
{
}

LineFigures FiguresOfLine(const LineFields &fields, bool simple)
{
    const Field &date = fields.date;
    // A null DATA still passes its asDate value, but ComputeLine counts from day 0 whenever
    // hasDate is false.
    return ComputeLine(!date.isNull(), date.asDate(), fields.value.asFloat(),
                       fields.baseDate.asDate(), fields.rate.asFloat(), simple);
}

void CalculateLineFields(const LineFields &fields, bool simple)
{
    const LineFigures figures = FiguresOfLine(fields, simple);
    if (figures.fault != LineFault::None) {
        // All four are cleared so that no figure from an earlier calculation stays beside a line
        // that now has a fault.
        for (Field *field : {&fields.days, &fields.interest, &fields.net, &fields.gross})
            field->clear();
        return;
    }
    // sharedText hands back a string already made for an earlier line with the same count, so
    // repeated counts do not each build a new string.
    fields.days.setAsString(figures.days.sharedText());
    fields.interest.setAsFloat(figures.interest);
    fields.net.setAsFloat(figures.net);
    fields.gross.setAsFloat(figures.gross);
}

void CalculateLineFields(Table &lines, Table &header, bool simple)
{
    CalculateLineFields(LineFields(lines, header), simple);
}
