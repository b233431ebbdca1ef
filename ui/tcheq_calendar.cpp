// SPDX-License-Identifier: MIT
// The main window's business-day calendar: its options, its commands and its label.
#include "ui/tcheq.h"

#include "controls/maskedit.h"
#include "core/clock.h"
#include "core/dates.h"
#include "core/errors.h"
#include "shell/messages.h"
#include "ui/calendardialog.h"
#include "ui/settingsfile.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QScopeGuard>

namespace
{

// Test hook that replaces the calendar dialog's exec(); while it is empty, the dialog runs
// modally.
std::function<int(CalendarDialog &)> g_dialogRunner;

// No problems means no message; several problems are shown in one box, separated by a blank line.
void showProblems(const QStringList &problems)
{
    if (!problems.isEmpty())
        Messages::ShowMessage(problems.join(QStringLiteral("\n\n")));
}

} // namespace

void TCHEQ::setCalendarDialogRunnerForTesting(std::function<int(CalendarDialog &)> run)
{
    g_dialogRunner = std::move(run);
}

QString TCHEQ::workingFile(const QString &name) const
{
    return QDir(workingFolder()).filePath(name);
}

// A read or parse Error is collected rather than thrown, and the default list is still applied, so
// the calendar never keeps holidays the file no longer gives; lines that are not dates are
// reported, while the valid lines still count.
void TCHEQ::readLocalHolidays(BusinessCalendar &calendar, QStringList &problems) const
{
    const QString path = workingFile(kLocalHolidaysFileName);
    LocalHolidayList list;
    try {
        list = ParseLocalHolidays(ReadLocalHolidaysFile(path));
    } catch (const Error &e) {
        problems << e.message();
    }
    calendar.setLocalHolidays(list.holidays);
    if (!list.badLines.isEmpty())
        problems << QStringLiteral("%1: linhas ignoradas, que não são datas dd/mm nem "
                                   "dd/mm/aaaa:\n%2")
                        .arg(kLocalHolidaysFileName, DescribeBadLines(list.badLines));
}

// Missing or faulty options are collected into problems by the reader, and all problems are shown
// once, after the label is updated.
void TCHEQ::LoadCalendarSettings()
{
    QStringList problems;
    const CalendarSettings settings =
        ReadCalendarSettings(workingFile(kOptionsFileName), &problems);
    BusinessCalendar calendar;
    calendar.setBankHolidays(settings.bankHolidays);
    calendar.setFloatDays(settings.floatDays);
    // The local holidays file is read only while bank holidays are on.
    if (calendar.bankHolidays())
        readLocalHolidays(calendar, problems);
    // SetCalendar is called only when the loaded calendar differs from the stored one.
    if (!(calendar == Store.calendar()))
        Store.SetCalendar(calendar);
    ShowCalendarState();
    showProblems(problems);
}

void TCHEQ::SaveCalendarSettings()
{
    const BusinessCalendar &calendar = Store.calendar();
    WriteCalendarSettings(workingFile(kOptionsFileName),
                          {calendar.bankHolidays(), calendar.floatDays()});
}

// The label is hidden when the note is empty; the menu action is null until createMenu has run, so
// its check mark is set only once the action exists.
void TCHEQ::ShowCalendarState()
{
    const QString note = CalendarNote(Store.calendar());
    lCALENDARIO->setText(note);
    lCALENDARIO->setVisible(!note.isEmpty());
    if (m_bankHolidaysAction)
        m_bankHolidaysAction->setChecked(Store.calendar().bankHolidays());
}

// QAction toggles its own check mark on trigger, so the guard puts the mark back in line with the
// store even if SetCalendar or the file reading throws.
void TCHEQ::FeriadosBancariosClick()
{
    // The menu's check mark follows the calendar, whatever happens here.
    const auto showState = qScopeGuard([this] { ShowCalendarState(); });
    BusinessCalendar calendar = Store.calendar();
    calendar.setBankHolidays(!calendar.bankHolidays());
    QStringList problems;
    // Turning bank holidays on rereads the local holidays file, so edits made to it outside the
    // program take effect.
    if (calendar.bankHolidays())
        readLocalHolidays(calendar, problems); // as the file is now
    Store.SetCalendar(calendar);
    ShowCalendarState();
    showProblems(problems);
}

// The dialog edits the local holidays text and the float days; the holidays file is rewritten only
// when the text changed, and the store only when the calendar changed.
void TCHEQ::CalendarioBancarioClick()
{
    const QString path = workingFile(kLocalHolidaysFileName);
    const QString text = ReadLocalHolidaysFile(path);
    // The year of the stored base date, else of the one typed, else this year.
    int year = Today().year();
    QDate typed;
    // A stored base date wins over the one typed in DATABASE; if neither exists or the typed text
    // is not a date, the current year is used.
    if (Table1.active() && !Table1.fieldByName(QStringLiteral("DATABASE")).isNull())
        year = DateOfDayNumber(Table1.fieldByName(QStringLiteral("DATABASE")).asDate()).year();
    else if (TryStrToDate(DATABASE->maskedText(), &typed))
        year = typed.year();

    CalendarDialog dialog(this);
    dialog.setFloatDays(Store.calendar().floatDays());
    dialog.setLocalHolidaysText(text);
    dialog.setYear(year);
    const int result = g_dialogRunner ? g_dialogRunner(dialog) : dialog.exec();
    if (result != QDialog::Accepted)
        return;
    if (dialog.localHolidaysText() != text)
        WriteLocalHolidaysFile(path, dialog.localHolidaysText());
    BusinessCalendar calendar = Store.calendar();
    calendar.setFloatDays(dialog.floatDays());
    // Lines of the edited text that are not dates are silently ignored here; only the valid dates
    // become local holidays.
    calendar.setLocalHolidays(ParseLocalHolidays(dialog.localHolidaysText()).holidays);
    if (!(calendar == Store.calendar()))
        Store.SetCalendar(calendar);
    ShowCalendarState();
}
