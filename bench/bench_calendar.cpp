// SPDX-License-Identifier: MIT
// What the business-day calendar costs a line. The shift runs on every line stored and the
// float on every line read, and both compute the holidays of the day's year afresh. Measured
// against the same questions answered from a table of each year's holidays built once (the
// per-year cache the calendar does without), and a line's whole calculation with the calendar
// against the plain one.
#include "core/businessdays.h"
#include "core/dates.h"
#include "core/interest.h"
#include "ratioreporter.h"

#include <QCoreApplication>
#include <bitset>
#include <map>
#include <vector>

namespace
{

const int kBase = DayNumber(QDate(2025, 3, 10));
const QString kLocal = QStringLiteral("20/01 # São Sebastião\n09/07/2025\n08/12\n");

// Three years of cheque dates, as a long calculation spreads them.
const std::vector<int> &days()
{
    static const std::vector<int> all = [] {
        std::vector<int> d;
        for (int day = kBase - 60; day < kBase + 1036; ++day)
            d.push_back(day);
        return d;
    }();
    return all;
}

BusinessCalendar calendar(int floatDays)
{
    BusinessCalendar c;
    c.setBankHolidays(true);
    c.setFloatDays(floatDays);
    c.setLocalHolidays(ParseLocalHolidays(kLocal).holidays);
    return c;
}

// The peer: each year's holidays as bits, built from the calendar the first time a year is
// asked for and kept.
class CachedCalendar
{
public:
    explicit CachedCalendar(const BusinessCalendar &calendar) : m_calendar(calendar) {}

    bool IsBusinessDay(int day) const
    {
        const int weekday = ((day + 5) % 7 + 7) % 7;
        if (weekday >= 5)
            return false;
        const QDate date = DateOfDayNumber(day);
        return !yearOf(date.year())[size_t(date.dayOfYear())];
    }
    int ClearingDay(int day, int floatDays) const
    {
        for (int i = 0; i < floatDays; ++i) {
            ++day;
            while (!IsBusinessDay(day))
                ++day;
        }
        return day;
    }

private:
    const std::bitset<367> &yearOf(int year) const
    {
        auto it = m_years.find(year);
        if (it == m_years.end()) {
            std::bitset<367> bits;
            for (const Holiday &h : m_calendar.HolidaysOfYear(year))
                bits.set(size_t(DateOfDayNumber(h.day).dayOfYear()));
            it = m_years.emplace(year, bits).first;
        }
        return it->second;
    }

    const BusinessCalendar &m_calendar;
    mutable std::map<int, std::bitset<367>> m_years;
};

void BM_ClearingDayComputed(benchmark::State &state)
{
    const BusinessCalendar c = calendar(int(state.range(0)));
    for (auto _ : state)
        for (int day : days())
            benchmark::DoNotOptimize(c.ClearingDay(day));
    state.SetItemsProcessed(state.iterations() * qint64(days().size()));
}

void BM_ClearingDayCached(benchmark::State &state)
{
    const BusinessCalendar c = calendar(0);
    const CachedCalendar cached(c);
    const int floatDays = int(state.range(0));
    for (auto _ : state)
        for (int day : days())
            benchmark::DoNotOptimize(cached.ClearingDay(day, floatDays));
    state.SetItemsProcessed(state.iterations() * qint64(days().size()));
}

void BM_DateShift(benchmark::State &state)
{
    const BusinessCalendar c = calendar(0);
    for (auto _ : state)
        for (int day : days())
            benchmark::DoNotOptimize(c.NextBusinessDay(day));
    state.SetItemsProcessed(state.iterations() * qint64(days().size()));
}

void BM_WeekendShift(benchmark::State &state)
{
    for (auto _ : state)
        for (int day : days())
            benchmark::DoNotOptimize(WeekendShift(day));
    state.SetItemsProcessed(state.iterations() * qint64(days().size()));
}

// A line's figures, simple and compound in turn, with the holidays on and a float of 1, and
// without a calendar.
void BM_LineWithCalendar(benchmark::State &state)
{
    const BusinessCalendar c = calendar(1);
    bool simple = true;
    for (auto _ : state) {
        double sum = 0;
        for (int day : days())
            sum += ComputeLine(true, day, 600, kBase, 3, simple, &c).interest;
        benchmark::DoNotOptimize(sum);
        simple = !simple;
    }
    state.SetItemsProcessed(state.iterations() * qint64(days().size()));
}

void BM_LinePlain(benchmark::State &state)
{
    bool simple = true;
    for (auto _ : state) {
        double sum = 0;
        for (int day : days())
            sum += ComputeLine(true, day, 600, kBase, 3, simple).interest;
        benchmark::DoNotOptimize(sum);
        simple = !simple;
    }
    state.SetItemsProcessed(state.iterations() * qint64(days().size()));
}

} // namespace

BENCHMARK(BM_ClearingDayComputed)->Arg(1)->Arg(9)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ClearingDayCached)->Arg(1)->Arg(9)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DateShift)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_WeekendShift)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LineWithCalendar)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinePlain)->Unit(benchmark::kMicrosecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    return RunWithRatios(
        argc, argv,
        {{"clearing_computed_vs_cached", {"BM_ClearingDayComputed/1", "BM_ClearingDayCached/1"}},
         {"line_calendar_vs_plain", {"BM_LineWithCalendar", "BM_LinePlain"}},
         {"date_shift_vs_weekend_shift", {"BM_DateShift", "BM_WeekendShift"}}});
}
