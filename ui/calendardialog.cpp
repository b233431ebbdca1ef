// SPDX-License-Identifier: MIT
#include "ui/calendardialog.h"

#include "core/businessdays.h"
#include "core/dates.h"
#include "shell/application.h"
#include "shell/messages.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace
{

// Indexed by QDate::dayOfWeek() minus one: Qt numbers Monday 1 through Sunday 7, so index 0 is
// Monday and 6 is Sunday.
const char *const kWeekdays[] = {"seg", "ter", "qua", "qui", "sex", "sáb", "dom"};

// The date as typed, "dd/mm" or "dd/mm/aaaa" written in full; empty when it is neither.
QString normalDate(const QString &typed)
{
    // Text with a '#' or a line break is refused outright; the rest must parse to exactly one
    // holiday and no bad line, so the date typed alone decides what is added.
    if (typed.contains(QLatin1Char('#')) || typed.contains(QLatin1Char('\n')))
        return {};
    const LocalHolidayList parsed = ParseLocalHolidays(typed);
    if (parsed.holidays.size() != 1 || !parsed.badLines.isEmpty())
        return {};
    const LocalHoliday &h = parsed.holidays.first();
    // Written back zero-padded from the parsed numbers, so a day 5 of month 1 becomes "05/01", or
    // "05/01/2024" with a year; a parsed year of 0 adds no year.
    QString text = QStringLiteral("%1/%2")
                       .arg(h.day, 2, 10, QLatin1Char('0'))
                       .arg(h.month, 2, 10, QLatin1Char('0'));
    if (h.year != 0)
        text += QStringLiteral("/%1").arg(h.year, 4, 10, QLatin1Char('0'));
    return text;
}

} // namespace

CalendarDialog::CalendarDialog(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CalendarioBancario"));
    setWindowTitle(QStringLiteral("Calendário bancário"));

    // Ranged to what BusinessCalendar accepts, the same bound the settings file's reader enforces.
    floatSpin = new QSpinBox(this);
    floatSpin->setObjectName(QStringLiteral("DiasCompensacao"));
    floatSpin->setRange(0, BusinessCalendar::kMaxFloatDays);
    yearSpin = new QSpinBox(this);
    yearSpin->setObjectName(QStringLiteral("Ano"));
    yearSpin->setRange(1, 9999);

    holidayList = new QTreeWidget(this);
    holidayList->setObjectName(QStringLiteral("Feriados"));
    holidayList->setHeaderLabels(
        {QStringLiteral("Data"), QStringLiteral("Feriado"), QStringLiteral("Origem")});
    holidayList->setRootIsDecorated(false);
    holidayList->setAllColumnsShowFocus(true);
    holidayList->header()->setStretchLastSection(false);
    holidayList->header()->setSectionResizeMode(1, QHeaderView::Stretch);

    dateEdit = new QLineEdit(this);
    dateEdit->setObjectName(QStringLiteral("DataFeriado"));
    dateEdit->setPlaceholderText(QStringLiteral("dd/mm ou dd/mm/aaaa"));
    dateEdit->setMaxLength(10);
    nameEdit = new QLineEdit(this);
    nameEdit->setObjectName(QStringLiteral("NomeFeriado"));
    addButton = new QPushButton(QStringLiteral("&Incluir"), this);
    // Not auto-default, so focusing these buttons does not make Enter press them; Enter in the
    // inputs reaches AddHoliday through keyPressEvent instead.
    addButton->setAutoDefault(false);
    removeButton = new QPushButton(QStringLiteral("E&xcluir feriado local"), this);
    removeButton->setAutoDefault(false);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));

    auto *top = new QFormLayout;
    top->addRow(QStringLiteral("&Compensação (dias úteis):"), floatSpin);
    top->addRow(QStringLiteral("&Ano:"), yearSpin);
    auto *listLabel = new QLabel(QStringLiteral("&Feriados do ano:"), this);
    listLabel->setBuddy(holidayList);

    auto *newHoliday = new QGroupBox(QStringLiteral("Novo feriado local"), this);
    auto *form = new QFormLayout(newHoliday);
    form->addRow(QStringLiteral("&Data:"), dateEdit);
    form->addRow(QStringLiteral("&Nome:"), nameEdit);
    auto *commands = new QHBoxLayout;
    commands->addWidget(addButton);
    commands->addStretch();
    commands->addWidget(removeButton);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(listLabel);
    layout->addWidget(holidayList, 1);
    layout->addWidget(newHoliday);
    layout->addLayout(commands);
    layout->addWidget(buttons);
    resize(480, 460);

    // Changing the year rebuilds the list from m_text; the local holidays change only through the
    // text.
    connectGuarded(yearSpin, &QSpinBox::valueChanged, this, [this] { showHolidays(); });
    connectGuarded(holidayList, &QTreeWidget::currentItemChanged, this,
                   [this] { updateRemoveButton(); });
    connectGuarded(addButton, &QPushButton::clicked, this, [this] { AddHoliday(); });
    connectGuarded(removeButton, &QPushButton::clicked, this, [this] { RemoveHoliday(); });
    connectGuarded(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connectGuarded(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    setTabOrder(floatSpin, yearSpin);
    setTabOrder(yearSpin, holidayList);
    setTabOrder(holidayList, dateEdit);
    setTabOrder(dateEdit, nameEdit);
    setTabOrder(nameEdit, addButton);
    setTabOrder(addButton, removeButton);
    // Called once here so Excluir starts disabled while the list is still empty.
    floatSpin->setFocus();
    updateRemoveButton();
}

void CalendarDialog::setFloatDays(int days)
{
    floatSpin->setValue(days);
}

int CalendarDialog::floatDays() const
{
    return floatSpin->value();
}

void CalendarDialog::setYear(int year)
{
    // setValue emits valueChanged only when the value differs, so the explicit call fills the list
    // even when the year is already the spin's value.
    yearSpin->setValue(year);
    showHolidays();
}

int CalendarDialog::year() const
{
    return yearSpin->value();
}

void CalendarDialog::setLocalHolidaysText(const QString &text)
{
    // Every later edit works on this string, and the list is only a view rebuilt from it.
    m_text = text;
    showHolidays();
}

void CalendarDialog::showHolidays()
{
    // A fresh calendar each time, fed only the holidays parsed from m_text; lines that fail to
    // parse are dropped here without a word.
    BusinessCalendar calendar;
    calendar.setLocalHolidays(ParseLocalHolidays(m_text).holidays);
    holidayList->clear();
    for (const Holiday &h : calendar.HolidaysOfYear(year())) {
        const QDate date = DateOfDayNumber(h.day);
        auto *item = new QTreeWidgetItem(holidayList);
        item->setText(0, ShortDateText(date) + QLatin1Char(' ') +
                             QString::fromUtf8(kWeekdays[date.dayOfWeek() - 1]));
        item->setText(1, h.name);
        item->setText(2, h.local ? QStringLiteral("local") : QStringLiteral("nacional"));
        // National holidays store 0 and local ones their line in m_text, so a value above 0 is
        // what marks a row removable and tells RemoveLine which line to take out.
        item->setData(0, Qt::UserRole, h.local ? h.line : 0);
    }
    holidayList->resizeColumnToContents(0);
    holidayList->resizeColumnToContents(2);
    // Clearing the list can drop the current item, so the button's state is recomputed after the
    // rebuild.
    updateRemoveButton();
}

void CalendarDialog::updateRemoveButton()
{
    const QTreeWidgetItem *item = holidayList->currentItem();
    // Enabled only for a current row that holds a local holiday's line number.
    removeButton->setEnabled(item && item->data(0, Qt::UserRole).toInt() > 0);
}

bool CalendarDialog::AddHoliday()
{
    const QString date = normalDate(dateEdit->text());
    if (date.isEmpty()) {
        // The message quotes the text as typed; focus and selection go back to the date so it can
        // be retyped at once.
        Messages::ShowMessage(
            QStringLiteral("'%1' não é uma data: escreva dd/mm (todo ano) ou dd/mm/aaaa.")
                .arg(dateEdit->text()));
        dateEdit->setFocus();
        dateEdit->selectAll();
        return false;
    }
    m_text = AppendLocalHolidayLine(m_text, date, nameEdit->text());
    // The inputs are cleared only after a successful add, and focus returns to the date for the
    // next one.
    dateEdit->clear();
    nameEdit->clear();
    showHolidays();
    dateEdit->setFocus();
    return true;
}

bool CalendarDialog::RemoveHoliday()
{
    const QTreeWidgetItem *item = holidayList->currentItem();
    const int line = item ? item->data(0, Qt::UserRole).toInt() : 0;
    if (line <= 0)
        return false;
    // The row is taken before the rebuild, which destroys the item.
    const int row = holidayList->indexOfTopLevelItem(const_cast<QTreeWidgetItem *>(item));
    m_text = RemoveLine(m_text, line);
    showHolidays();
    // The selection moves to the same row, or to the last one when the list got shorter: removing
    // row 5 of 6 (counted from 0) leaves 5 rows and selects min(5, 4) = 4.
    if (holidayList->topLevelItemCount() > 0)
        holidayList->setCurrentItem(
            holidayList->topLevelItem(std::min(row, holidayList->topLevelItemCount() - 1)));
    holidayList->setFocus();
    return true;
}

void CalendarDialog::keyPressEvent(QKeyEvent *event)
{
    // Enter in the new holiday's inputs adds it; Delete in the list removes the local one.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    QWidget *focus = focusWidget();
    // Handled here and not passed on, since QDialog would otherwise press its default button, OK,
    // and accept the dialog.
    if (enter && (focus == dateEdit || focus == nameEdit)) {
        Application::runGuarded([this] { AddHoliday(); });
        return;
    }
    if (event->key() == Qt::Key_Delete && focus == holidayList) {
        Application::runGuarded([this] { RemoveHoliday(); });
        return;
    }
    QDialog::keyPressEvent(event);
}
