// SPDX-License-Identifier: MIT
#pragma once

#include <QLatin1StringView>
#include <QString>
#include <limits>

class Table;

// The day count of a line: its text, the difference in plain decimal cut to its first 7
// characters, and the number every formula reads back from that text.
struct DayCount {
    char text[8] = {};
    int length = 0;
    int days = 0;
    bool cut = false; // the difference has more than 7 characters
    QLatin1StringView view() const { return QLatin1StringView(text, length); }
    // The text as a string. Day counts repeat from line to line: each text is made once and
    // shared by every line that shows it.
    const QString &sharedText() const;
};
DayCount CountDays(int chequeDay, int baseDay);

// Why a line has no figures. Such a line cannot be stored; a stored line that comes to it
// (a new base date, rate or mode) shows its figures empty and stays out of the totals.
enum class LineFault {
    None,
    DayCountTooLong, // the day count does not fit its 7 characters: read back it would be wrong
    TooLarge,        // a figure is not finite, or too large for the totals to stay finite
};

// The largest figure a line may carry: far beyond any sum of money, and small enough that the
// totals of as many lines as a table can hold (fewer than 2^32) stay finite.
inline constexpr double kLargestFigure = std::numeric_limits<double>::max() / 4294967296.0;

// The figures of one cheque line; the three amounts are 0 when the line has a fault.
struct LineFigures {
    DayCount days;       // DIAS, and the number the formulas read back from it
    double interest = 0; // JUROS
    double net = 0;      // VALORDESC: value less interest
    double gross = 0;    // VALORACUM: value plus interest
    LineFault fault = LineFault::None;
};

// Simple interest: value * ((n * (rate / 30)) / 100), in extended precision, one rounding.
double SimpleInterest(double value, int days, double rate);
// Compound interest: 30-day periods on the value plus interest so far, the rest pro rata.
double CompoundInterest(double value, int days, double rate);

// The interest of a line whose day count reads back as `days`. In compound mode a line
// without a cheque date bears no interest; in simple mode its empty date counts as day 0.
double LineInterest(bool hasDate, int days, double value, double rate, bool simple);

// A line's four figures from its inputs: the one calculation of a line, whoever shows it.
LineFigures ComputeLine(bool hasDate, int chequeDay, double value, int baseDay, double rate,
                        bool simple);

// The weekend shift: a Sunday moves to the next day, a Saturday two days on.
int WeekendShift(int dayNumber);

class Field;

// The fields the line calculation reads and writes, looked up once. Both tables declare their
// fields, so the fields live as long as the tables do.
struct LineFields {
    LineFields(Table &lines, Table &header);
    const Field &date;     // DATA
    const Field &value;    // VALOR
    Field &days;           // DIAS
    Field &interest;       // JUROS
    Field &net;            // VALORDESC
    Field &gross;          // VALORACUM
    const Field &baseDate; // the header's DATABASE
    const Field &rate;     // the header's JUROS
};

// The figures of the line table's current record: ComputeLine on its DATA and VALOR and the base
// date and rate of the header table's current record.
LineFigures FiguresOfLine(const LineFields &fields, bool simple);

// The calculated fields of the line table's current record (DIAS, JUROS, VALORDESC,
// VALORACUM): its FiguresOfLine, or all four empty when the line has a fault. Every view of the
// line table calculates with it.
void CalculateLineFields(const LineFields &fields, bool simple);
void CalculateLineFields(Table &lines, Table &header, bool simple);
