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
    // The same sums in extended precision, for judging a total that sits on a half cent.
    long double exactValue = 0, exactInterest = 0, exactNet = 0;
    // Stored lines without a date or a value, and figures that are not finite.
    QStringList faults;
};
StoredTotals TotalsFromFiles(const QString &dataFolder, bool simple);

// Whether a total shown as `text` is `exact` to the cent: the text is the exact sum's, or it is
// within the rounding of double arithmetic of it. That rounding grows with the largest figure
// the running totals have held (`held`): a line of ten trillion taken off a total leaves the
// cents of what remains to the last bits of a double.
bool SameToTheCent(const QString &text, long double exact, long double held = 0);
// The figure a total shows as text; 0 for no number.
long double ShownFigure(const QString &text);
