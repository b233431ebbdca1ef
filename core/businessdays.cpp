// SPDX-License-Identifier: MIT
#include "core/businessdays.h"

#include "core/dates.h"
#include "core/errors.h"
#include "core/interest.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <algorithm>

// The bare file name; callers join it to a folder, and NextBusinessDay names it in its error so
// the user knows which file to look at.
const QString kLocalHolidaysFileName = QStringLiteral("feriados.txt");

namespace
{

// A national holiday kept on the same day and month each year from fromYear on; a fromYear of 1
// keeps it in every year the calendar handles.
struct FixedHoliday {
    int month;
    int day;
    int fromYear; // the first year it is kept
    const char *name;
};

// The national bank holidays on a fixed date.
const FixedHoliday kFixedHolidays[] = {
    {1, 1, 1, "Confraternização Universal"},
    {4, 21, 1, "Tiradentes"},
    {5, 1, 1, "Dia do Trabalho"},
    {9, 7, 1, "Independência do Brasil"},
    {10, 12, 1, "Nossa Senhora Aparecida"},
    {11, 2, 1, "Finados"},
    {11, 15, 1, "Proclamação da República"},
    {11, 20, 2024, "Dia Nacional de Zumbi e da Consciência Negra"},
    {12, 25, 1, "Natal"},
};

// A national holiday at a fixed offset from Easter Sunday, in days; a negative offset falls before
// Easter, so Carnival Monday is 48 days before it.
struct MovableHoliday {
    int fromEaster; // days after Easter Sunday
    const char *name;
};

// The national bank holidays that follow Easter. Ash Wednesday is a business day.
const MovableHoliday kMovableHolidays[] = {
    {-48, "Segunda-feira de Carnaval"},
    {-47, "Terça-feira de Carnaval"},
    {-2, "Sexta-feira Santa"},
    {60, "Corpus Christi"},
};

// They fall between 2 February (22 March − 48) and 24 June (25 April + 60).
constexpr int kFirstMovableMonth = 2;
// isHoliday works out Easter only for days in these months, so days in the other months never run
// the computus.
constexpr int kLastMovableMonth = 6;

// Two years without a business day: only a file that makes every day a holiday does that.
constexpr int kLongestSearch = 732;

// 0 Monday .. 6 Sunday; day number 0 was a Saturday.
int weekdayOf(int day)
{
    // Adding 5 maps day 0 to 5, Saturday. C++ % keeps the sign of a negative day, so day −10 gives
    // −5, which the next line turns into 2, a Wednesday.
    const int r = (day + 5) % 7;
    return r < 0 ? r + 7 : r;
}

void dateParts(int day, int &year, int &month, int &dayOfMonth)
{
    DateOfDayNumber(day).getDate(&year, &month, &dayOfMonth);
}

int dayNumberOf(int year, int month, int day)
{
    return DayNumber(QDate(year, month, day));
}

// The text of a line without its line end.
QString lineText(const QString &text, qsizetype start, qsizetype end)
{
    // Dropping the '\r' of a CRLF line end means a bad line is reported, and a date is read,
    // without it.
    if (end > start && text[end - 1] == QLatin1Char('\r'))
        --end;
    return text.mid(start, end - start);
}

} // namespace

int EasterDay(int year)
{
    // The anonymous Gregorian algorithm (Meeus, Jones, Butcher).
    const int a = year % 19;
    const int b = year / 100;
    const int c = year % 100;
    const int d = b / 4;
    const int e = b % 4;
    const int f = (b + 8) / 25;
    const int g = (b - f + 1) / 3;
    const int h = (19 * a + b - d - g + 15) % 30;
    const int i = c / 4;
    const int k = c % 4;
    const int l = (32 + 2 * e + 2 * i - h - k) % 7;
    const int m = (a + 11 * h + 22 * l) / 451;
    // Worked for 2024: a=10, h=4, l=5, m=0, so h+l−7m+114 is 123, which gives month 123/31 = 3 and
    // day 123%31+1 = 31: Easter falls on 31 March.
    const int month = (h + l - 7 * m + 114) / 31;
    const int day = (h + l - 7 * m + 114) % 31 + 1;
    return dayNumberOf(year, month, day);
}

QVector<Holiday> NationalHolidays(int year)
{
    QVector<Holiday> holidays;
    // Years below 1 give an empty list.
    if (year < 1)
        return holidays;
    // The fromYear filter is what keeps 20 November out before 2024.
    for (const FixedHoliday &h : kFixedHolidays)
        if (year >= h.fromYear)
            holidays.append({dayNumberOf(year, h.month, h.day), QString::fromUtf8(h.name)});
    const int easter = EasterDay(year);
    for (const MovableHoliday &h : kMovableHolidays)
        holidays.append({easter + h.fromEaster, QString::fromUtf8(h.name)});
    // The movable holidays are appended after the fixed ones, so Carnival in February would follow
    // Christmas without this sort by day number.
    std::stable_sort(holidays.begin(), holidays.end(),
                     [](const Holiday &x, const Holiday &y) { return x.day < y.day; });
    return holidays;
}

// --- local holidays --------------------------------------------------------------------------

LocalHolidayList ParseLocalHolidays(const QString &text)
{
    LocalHolidayList list;
    int number = 0;
    qsizetype start = 0;
    // Each pass takes one line up to its '\n'. A text that ends in '\n' stops without an extra
    // empty line. `number` counts every line, including blank lines and comments, so it matches
    // the numbering that RemoveLine uses.
    while (start < text.size()) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), start);
        if (end < 0)
            end = text.size();
        const QString line = lineText(text, start, end);
        start = end + 1;
        ++number;

        // Everything after the first '#' is the name. A line that holds only a comment leaves an
        // empty date and is skipped without being reported.
        const qsizetype hash = line.indexOf(QLatin1Char('#'));
        const QString date = (hash < 0 ? line : line.left(hash)).trimmed();
        if (date.isEmpty())
            continue; // blank or a comment
        const QString name = hash < 0 ? QString() : line.mid(hash + 1).trimmed();
        // dd/mm is read as a day of a leap year, so that 29/02 is a date.
        const bool everyYear = date.count(QLatin1Char('/')) == 1;
        QDate parsed;
        // "25/12 # Natal" has one slash, so it is read as 25/12/2000 and stored with year 0.
        // "01/05/2025" has two slashes and keeps 2025. A text that TryStrToDate rejects goes to
        // badLines as the full line, its comment included.
        if (TryStrToDate(everyYear ? date + QStringLiteral("/2000") : date, &parsed))
            list.holidays.append(
                {parsed.day(), parsed.month(), everyYear ? 0 : parsed.year(), name, number});
        else
            list.badLines.append({number, line});
    }
    return list;
}

QString ReadLocalHolidaysFile(const QString &path)
{
    // A missing file is not an error: it reads as having no local holidays.
    if (!QFileInfo::exists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível ler %1: %2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    // A decoder error means the bytes are not valid UTF-8. Latin-1 maps each byte to one
    // character, so the fallback always yields a text.
    if (utf8.hasError())
        text = QString::fromLatin1(bytes); // a file saved in the Windows code page
    return text;
}

void WriteLocalHolidaysFile(const QString &path, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    // QSaveFile writes to a temporary file and replaces the target only on commit, which is what
    // makes the write whole or nothing. A short write or a failed commit throws with the file's
    // error text.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Não foi possível gravar %1: %2").arg(path, file.errorString()));
}

QString AppendLocalHolidayLine(const QString &text, const QString &date, const QString &name)
{
    // CRLF is chosen when the text already uses it, or when it has no '\n' at all, as with an
    // empty file. A text of LF lines keeps LF: "01/01\n" gets "\n", while "" gets "\r\n".
    const QString end = text.contains(QLatin1String("\r\n")) || !text.contains(QLatin1Char('\n'))
                            ? QStringLiteral("\r\n")
                            : QStringLiteral("\n");
    QString result = text;
    // An unterminated last line gets a line end first, so the new date does not run onto it.
    if (!result.isEmpty() && !result.endsWith(QLatin1Char('\n')))
        result += end;
    result += date.trimmed();
    if (!name.trimmed().isEmpty())
        result += QStringLiteral(" # ") + name.trimmed();
    return result + end;
}

QString RemoveLine(const QString &text, int line)
{
    qsizetype start = 0;
    // Each pass skips past one '\n'. Running out before line `line` means there is no such line,
    // and the text comes back unchanged.
    for (int number = 1; number < line; ++number) {
        start = text.indexOf(QLatin1Char('\n'), start);
        if (start < 0)
            return text;
        ++start;
    }
    if (line < 1 || start >= text.size())
        return text;
    const qsizetype end = text.indexOf(QLatin1Char('\n'), start);
    return text.left(start) + (end < 0 ? QString() : text.mid(end + 1));
}

QString DescribeBadLines(const QVector<BadHolidayLine> &lines)
{
    QStringList described;
    for (const BadHolidayLine &bad : lines)
        described << QStringLiteral("linha %1: '%2'").arg(bad.line).arg(bad.text);
    return described.join(QLatin1Char('\n'));
}

// --- the calendar ----------------------------------------------------------------------------

void BusinessCalendar::setFloatDays(int days)
{
    // Values out of range are clamped, not refused: 12 becomes 9 and −1 becomes 0.
    m_floatDays = std::clamp(days, 0, kMaxFloatDays);
}

void BusinessCalendar::setLocalHolidays(const QVector<LocalHoliday> &holidays)
{
    // The list is kept as given, out-of-range entries included, for localHolidays() and
    // HolidaysOfYear; only the lookup tables rebuilt below skip those entries.
    m_local = holidays;
    m_everyYear.fill(0);
    m_onDays.clear();
    for (const LocalHoliday &h : holidays) {
        if (h.month < 1 || h.month > 12 || h.day < 1 || h.day > 31)
            continue;
        // An every-year date becomes bit `day` of its month's word, so 29/02 marks February in
        // every year and simply never matches in a common year. A one-year date that QDate
        // rejects, such as 31/04/2025, is dropped.
        if (h.year == 0)
            m_everyYear[size_t(h.month)] |= quint32(1) << h.day;
        else if (QDate(h.year, h.month, h.day).isValid())
            m_onDays.append(dayNumberOf(h.year, h.month, h.day));
    }
    // Sorted so that isHoliday can binary-search it.
    std::sort(m_onDays.begin(), m_onDays.end());
}

bool BusinessCalendar::isHoliday(int day) const
{
    int year = 0, month = 0, dayOfMonth = 0;
    dateParts(day, year, month, dayOfMonth);
    // Day numbers before year 1 hold no holiday.
    if (year < 1)
        return false;
    for (const FixedHoliday &h : kFixedHolidays)
        if (h.month == month && h.day == dayOfMonth && year >= h.fromYear)
            return true;
    if (month >= kFirstMovableMonth && month <= kLastMovableMonth) {
        // The offset from this year's Easter is matched against the table. For example, Easter
        // 2024 is 31 March, so 29 March is at −2: Sexta-feira Santa.
        const int fromEaster = day - EasterDay(year);
        for (const MovableHoliday &h : kMovableHolidays)
            if (h.fromEaster == fromEaster)
                return true;
    }
    // Months run from 1 to 12, so word 0 of m_everyYear is never set or read.
    if (m_everyYear[size_t(month)] & (quint32(1) << dayOfMonth))
        return true;
    return !m_onDays.isEmpty() && std::binary_search(m_onDays.begin(), m_onDays.end(), day);
}

bool BusinessCalendar::IsBusinessDay(int day) const
{
    // Saturday (5) and Sunday (6) are never business days, whether holidays are on or off.
    if (weekdayOf(day) >= 5)
        return false;
    return !m_bankHolidays || !isHoliday(day);
}

int BusinessCalendar::NextBusinessDay(int day) const
{
    // With holidays off only weekends are skipped, so the weekend shift answers without a search.
    if (!m_bankHolidays)
        return WeekendShift(day);
    // The search starts at the day itself, so a business day comes back unchanged.
    for (int next = day; next < day + kLongestSearch; ++next)
        if (IsBusinessDay(next))
            return next;
    throw Error(QStringLiteral("Não há dia útil nos %1 dias a partir de %2: veja %3")
                    .arg(kLongestSearch)
                    .arg(ShortDateText(day), kLocalHolidaysFileName));
}

int BusinessCalendar::ClearingDay(int day, int floatDays) const
{
    // Each step moves at least one day and then onto a business day. With a float of 1, a Friday
    // gives the next Monday, or Tuesday when holidays are on and that Monday is one. A float of 0
    // returns the day as it is, even a Sunday.
    for (int i = 0; i < floatDays; ++i)
        day = NextBusinessDay(day + 1);
    return day;
}

QVector<Holiday> BusinessCalendar::HolidaysOfYear(int year) const
{
    QVector<Holiday> holidays = NationalHolidays(year);
    // Local holidays are listed here even while bank holidays are off; only isHoliday depends on
    // the switch.
    for (const LocalHoliday &h : m_local) {
        if (h.year != 0 && h.year != year)
            continue;
        if (!QDate(year, h.month, h.day).isValid())
            continue; // 29/02 of every year, in a common year
        // A local line without a name after '#' is listed as "Feriado local".
        const QString name = h.name.isEmpty() ? QStringLiteral("Feriado local") : h.name;
        holidays.append({dayNumberOf(year, h.month, h.day), name, true, h.line});
    }
    // The sort is stable and the national holidays come first, so on a day that is both, the
    // national holiday is listed above the local one.
    std::stable_sort(holidays.begin(), holidays.end(),
                     [](const Holiday &x, const Holiday &y) { return x.day < y.day; });
    return holidays;
}

QString CalendarNote(const BusinessCalendar &calendar)
{
    QStringList parts;
    if (calendar.bankHolidays())
        parts << QStringLiteral("feriados bancários");
    if (const int days = calendar.floatDays(); days != 0)
        parts << QStringLiteral("compensação %1 %2")
                     .arg(days)
                     .arg(days == 1 ? QStringLiteral("dia") : QStringLiteral("dias"));
    // With holidays off and a float of 0 the note is empty, just as active() is false.
    if (parts.isEmpty())
        return {};
    return QStringLiteral("Dias úteis: ") + parts.join(QStringLiteral(" · "));
}
