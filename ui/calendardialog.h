// SPDX-License-Identifier: MIT
#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;

// "Calendário bancário": the clearing float, the holidays of a year (the national ones
// computed, the local ones of feriados.txt, each with its name) and the commands that add and
// remove local holidays. It edits the text of feriados.txt line by line, so the user's comments
// and every other line stay as they are; the window writes the text back when it is accepted.
class CalendarDialog : public QDialog
{
    Q_OBJECT
public:
    explicit CalendarDialog(QWidget *parent = nullptr);

    void setFloatDays(int days);
    int floatDays() const;
    void setYear(int year);
    int year() const;
    void setLocalHolidaysText(const QString &text);
    QString localHolidaysText() const { return m_text; }

    // The commands behind Incluir and Excluir. AddHoliday reads the date and name inputs and
    // says so in a message when the date is not dd/mm or dd/mm/aaaa; RemoveHoliday takes the
    // selected local holiday out. Both return whether the text changed.
    bool AddHoliday();
    bool RemoveHoliday();

    QSpinBox *floatSpin = nullptr;
    QSpinBox *yearSpin = nullptr;
    QTreeWidget *holidayList = nullptr;
    QLineEdit *dateEdit = nullptr;
    QLineEdit *nameEdit = nullptr;
    QPushButton *addButton = nullptr;
    QPushButton *removeButton = nullptr;
    QDialogButtonBox *buttons = nullptr;

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void showHolidays();
    void updateRemoveButton();

    QString m_text;
};
