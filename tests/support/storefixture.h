// SPDX-License-Identifier: MIT
#pragma once

#include "support/linetables.h"
#include "support/tempfolder.h"

#include <QDate>

// What a calculation store needs around it in a test: a data folder, a working folder holding
// the empty templates, a fake window, Brazilian Portuguese and a fixed day for "today" (put
// back when the fixture goes).
class StoreFixture
{
public:
    explicit StoreFixture(const QDate &today);
    ~StoreFixture();
    StoreFixture(const StoreFixture &) = delete;
    StoreFixture &operator=(const StoreFixture &) = delete;

    // Points `store` at the two folders and seeds the data folder, as the window's creation does.
    void prepare(CalculationStore &store);
    // prepare(), then a new calculation with its header being typed.
    void start(CalculationStore &store);
    // What Gravar does with the header record: base date and rate stored, totals added up.
    void saveHeader(CalculationStore &store, const QDate &base, double rate);
    // One line typed and stored.
    static void addLine(CalculationStore &store, double value, const QDate &date);

    TempFolder data;
    TempFolder work;
    FakeHost host;
};
