// SPDX-License-Identifier: MIT
#include "ui/timp.h"

#include "core/calculationstore.h"
#include "core/dates.h"
#include "core/interest.h"
#include "ui/tcheq.h"

#include <QRadioButton>

// The report keeps its own copy of the line table, limited by COD to the owner's current header
// through DataSource1 and ordered by COD then INCR, so it prints the lines of the borderô on
// screen.
TIMP::TIMP(TCHEQ &owner) : QObject(&owner), m_owner(owner)
{
    setObjectName(QStringLiteral("IMP"));
    Table2.setTableName(kLineTableName);
    // The report prints every number through its own mask; the view's format never shows.
    DeclareLineFields(Table2, QStringLiteral("######0.00"));
    Table2.setIndexFieldNames(QStringLiteral("COD;INCR"));
    Table2.setMasterSource(&owner.DataSource1, QStringLiteral("COD"));
    Table2.onCalcFields = [this](Table &table) { Table2CalcFields(table); };
    // The line fields are bound only after DeclareLineFields has created the fields they refer to.
    m_lineFields.emplace(Table2, owner.Table1);
}

TIMP::~TIMP() = default;

void TIMP::Table2CalcFields(Table &)
{
    // Each calculation reads the owner's interest mode and calendar at that moment, so the printed
    // figures follow the window's current settings.
    CalculateLineFields(*m_lineFields, m_owner.RadioButton1->isChecked(),
                        &m_owner.Store.calendar());
}

QString TIMP::lembrete() const
{
    return m_owner.Table1.fieldByName(QStringLiteral("LEMBRETE")).asString();
}

QDate TIMP::dataBase() const
{
    const Field &field = m_owner.Table1.fieldByName(QStringLiteral("DATABASE"));
    // A null base date yields an invalid QDate rather than a converted day number.
    return field.isNull() ? QDate() : DateOfDayNumber(field.asDate());
}

std::optional<double> TIMP::juros() const
{
    const Field &field = m_owner.Table1.fieldByName(QStringLiteral("JUROS"));
    // A null rate comes back as nullopt, kept distinct from a rate of zero.
    if (field.isNull())
        return std::nullopt;
    return field.asFloat();
}

bool TIMP::jurosSimples() const
{
    return m_owner.RadioButton1->isChecked();
}

QString TIMP::calendarNote() const
{
    return CalendarNote(m_owner.Store.calendar());
}
