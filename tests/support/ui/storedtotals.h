// SPDX-License-Identifier: MIT
#pragma once

#include <QString>
#include <QStringList>

// The three totals under the grid as the stored calculation gives them, recomputed from the
// files of the data folder with a fresh engine: the stored header record's base date and rate,
// and each stored line of that header, in the given interest mode. Texts as the window shows
// them (the system's separators, two decimals).
struct StoredTotals {
    QString value, interest, net;
    int lines = 0;
    // Stored lines without a date or a value, and figures that are not finite.
    QStringList faults;
};
StoredTotals TotalsFromFiles(const QString &dataFolder, bool simple);
