// SPDX-License-Identifier: MIT
#include "support/storefixture.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/table.h"

#include <QLocale>

// The locale is set before any number or date text is made, the clock is fixed before anything
// reads today, and the templates go into the working folder that prepare() later hands to the
// store.
StoreFixture::StoreFixture(const QDate &today)
{
    QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil));
    setTodayForTesting(today);
    WriteEmptyTables(work.path());
}

// Only the clock is put back; the default locale set by the constructor stays in force.
StoreFixture::~StoreFixture()
{
    setTodayForTesting(std::nullopt);
}

void StoreFixture::prepare(CalculationStore &store)
{
    store.setWorkingFolder(work.path());
    store.PrepareDataFolder(data.path());
}

void StoreFixture::start(CalculationStore &store)
{
    prepare(store);
    store.StartNewCalculation();
}

// The header is put into edit only from Browse; in Insert or Edit it is written as it stands.
void StoreFixture::saveHeader(CalculationStore &store, const QDate &base, double rate)
{
    Table &h = store.Table1;
    if (h.state() == TableState::Browse)
        h.edit();
    h.fieldByName(QStringLiteral("DATABASE")).setAsDate(DayNumber(base));
    h.fieldByName(QStringLiteral("JUROS")).setAsFloat(rate);
    h.fieldByName(QStringLiteral("VALOR")).setAsFloat(0);
    h.post();
    // Totals are recomputed after the post so they include the header just stored;
    // setSaveEnabled(false) then also clears the fake host's pending flag.
    store.RecomputeTotals();
    host.setSaveEnabled(false);
}

// Each line is appended and posted at once, so it is stored before the next one starts.
void StoreFixture::addLine(CalculationStore &store, double value, const QDate &date)
{
    store.Table2.append();
    store.Table2.fieldByName(QStringLiteral("VALOR")).setAsFloat(value);
    store.Table2.fieldByName(QStringLiteral("DATA")).setAsDate(DayNumber(date));
    store.Table2.post();
}
