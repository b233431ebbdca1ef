// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QVector>
#include <array>

// The business-day calendar: the banks' national holidays, the user's local holidays and the
// clearing float. Days are day numbers (core/dates.h).

// A holiday of one year, as the calendar dialog lists it.
struct Holiday {
    int day = 0; // day number
    QString name;
    bool local = false; // from feriados.txt
    int line = 0;       // local: its line in the file, from 1
    friend bool operator==(const Holiday &, const Holiday &) = default;
};

// Easter Sunday of a year (1..9999) by the Gregorian computus, as a day number.
int EasterDay(int year);
// The national bank holidays of a year, in date order.
QVector<Holiday> NationalHolidays(int year);

// --- local holidays: feriados.txt ------------------------------------------------------------

extern const QString kLocalHolidaysFileName; // feriados.txt, in the working folder

// One line of feriados.txt that holds a date: "dd/mm" (every year) or "dd/mm/aaaa" (that day
// only); the text after "#" on the same line is its name.
struct LocalHoliday {
    int day = 0;
    int month = 0;
    int year = 0; // 0: every year
    QString name;
    int line = 0; // from 1
    friend bool operator==(const LocalHoliday &, const LocalHoliday &) = default;
};

// A line that is neither blank, nor a comment, nor such a date.
struct BadHolidayLine {
    int line = 0; // from 1
    QString text;
    friend bool operator==(const BadHolidayLine &, const BadHolidayLine &) = default;
};

struct LocalHolidayList {
    QVector<LocalHoliday> holidays;
    QVector<BadHolidayLine> badLines;
};

// Reads the text of feriados.txt: text after "#" and blank lines are ignored; a year is read
// by the program's date conversion (so "25/01/25" is 2025).
LocalHolidayList ParseLocalHolidays(const QString &text);
// The text of the file, or an empty text when it does not exist. UTF-8, or Latin-1 when the
// bytes are not UTF-8. Throws Error when the file exists but cannot be read.
QString ReadLocalHolidaysFile(const QString &path);
// Writes the text as UTF-8, whole or not at all. Throws Error when it cannot.
void WriteLocalHolidaysFile(const QString &path, const QString &text);
// The text with one more line "dd/mm[/aaaa] # name" at its end, in the text's own line ends.
QString AppendLocalHolidayLine(const QString &text, const QString &date, const QString &name);
// The text without its line `line` (from 1); the other lines and their ends stay as they are.
QString RemoveLine(const QString &text, int line);
// "linha 3: 'texto'" for each line, one a line.
QString DescribeBadLines(const QVector<BadHolidayLine> &lines);

// --- the calendar ----------------------------------------------------------------------------

class BusinessCalendar
{
public:
    static constexpr int kMaxFloatDays = 9;

    // Off (the default): a business day is any Monday to Friday. On: one that is neither a
    // national nor a local holiday.
    bool bankHolidays() const { return m_bankHolidays; }
    void setBankHolidays(bool on) { m_bankHolidays = on; }
    // The clearing float, 0..kMaxFloatDays business days.
    int floatDays() const { return m_floatDays; }
    void setFloatDays(int days);
    const QVector<LocalHoliday> &localHolidays() const { return m_local; }
    void setLocalHolidays(const QVector<LocalHoliday> &holidays);

    // True when it changes anything: the holidays are on or the float is not 0.
    bool active() const { return m_bankHolidays || m_floatDays != 0; }

    bool IsBusinessDay(int day) const;
    // The date shift: the day itself when it is a business day, else the next business day.
    // Off, this is the weekend shift. Throws Error when no business day comes within two years.
    int NextBusinessDay(int day) const;
    // The clearing day: `floatDays` business days after the day (0: the day itself).
    int ClearingDay(int day, int floatDays) const;
    int ClearingDay(int day) const { return ClearingDay(day, m_floatDays); }

    // The national and local holidays of a year, in date order (for the calendar dialog;
    // listed whether the holidays are on or not).
    QVector<Holiday> HolidaysOfYear(int year) const;

    friend bool operator==(const BusinessCalendar &, const BusinessCalendar &) = default;

private:
    bool isHoliday(int day) const;

    bool m_bankHolidays = false;
    int m_floatDays = 0;
    QVector<LocalHoliday> m_local;
    // Local holidays of every year as bits: bit d of m_everyYear[m].
    std::array<quint32, 13> m_everyYear{};
    QVector<int> m_onDays; // local holidays of one year only, sorted day numbers
};

// What the window's label and the report's footer say while the calendar is active:
// "Dias úteis: feriados bancários · compensação 1 dia"; empty when it is not.
QString CalendarNote(const BusinessCalendar &calendar);
