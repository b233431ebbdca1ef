// SPDX-License-Identifier: MIT
#include "storedtotals.h"

#include "core/calculationstore.h"
#include "core/interest.h"
#include "core/numbers.h"
#include "core/table.h"
#include "support/linetables.h"

#include <QLocale>
#include <cmath>
#include <limits>

// ProgramTables opens the folder's files with new Table objects, so the figures come from disk and
// not from the window's store.
StoredTotals TotalsFromFiles(const QString &dataFolder, bool simple)
{
    ProgramTables tables(dataFolder);
    Table &heads = tables.heads;
    Table &lines = tables.lines;

    StoredTotals totals;
    double value = 0, interest = 0, net = 0;
    // The calculation is the header record the window starts ("000001").
    QString cod;
    int baseDay = 0;
    double rate = 0;
    // Every header is scanned and the last one with COD "000001" wins; if none has it, cod stays
    // empty, no line is counted and all three totals are zero.
    for (heads.first(); !heads.eof(); heads.next())
        if (heads.fieldByName(QStringLiteral("COD")).asString() == QLatin1String("000001")) {
            cod = QStringLiteral("000001");
            baseDay = heads.fieldByName(QStringLiteral("DATABASE")).asDate();
            rate = heads.fieldByName(QStringLiteral("JUROS")).asFloat();
        }
    Field &lineCod = lines.fieldByName(QStringLiteral("COD"));
    Field &date = lines.fieldByName(QStringLiteral("DATA"));
    Field &amount = lines.fieldByName(QStringLiteral("VALOR"));
    for (lines.first(); !lines.eof(); lines.next()) {
        // This fault is noted for every line of the file, whatever its COD, since the check comes
        // before the COD filter.
        if (date.isNull() || amount.isNull())
            totals.faults
                << QStringLiteral("line %1 without date or value").arg(lines.currentRow());
        if (cod.isEmpty() || lineCod.asString() != cod)
            continue;
        const LineFigures f =
            ComputeLine(!date.isNull(), date.asDate(), amount.asFloat(), baseDay, rate, simple);
        // A line with a non-finite figure is reported but still added, so its figure also shows in
        // the totals.
        if (!std::isfinite(amount.asFloat()) || !std::isfinite(f.interest) || !std::isfinite(f.net))
            totals.faults << QStringLiteral("line %1 has a figure that is not finite")
                                 .arg(lines.currentRow());
        value += amount.asFloat();
        interest += f.interest;
        net += f.net;
        // Each sum is kept twice: in doubles, which give the texts, and in long double for
        // SameToTheCent.
        totals.exactValue += amount.asFloat();
        totals.exactInterest += f.interest;
        totals.exactNet += f.net;
        ++totals.lines;
    }
    const QString mask = QStringLiteral("#,##0.00");
    totals.value = FormatFloat(mask, value);
    totals.interest = FormatFloat(mask, interest);
    totals.net = FormatFloat(mask, net);
    return totals;
}

long double ShownFigure(const QString &text)
{
    const QLocale locale;
    QString plain = text;
    // With the default locale as Brazilian Portuguese, "1.234,56" loses its group separator to
    // give "1234,56", then the comma becomes a point to give "1234.56", which reads as 1234.56;
    // text that is no number reads as 0.
    plain.remove(locale.groupSeparator()).replace(locale.decimalPoint(), QLatin1String("."));
    return plain.toDouble();
}

bool SameToTheCent(const QString &text, long double exact, long double held)
{
    const QString mask = QStringLiteral("#,##0.00");
    // A text equal to the exact sum's own formatting is accepted without any tolerance.
    if (text == FormatFloat(mask, double(exact)))
        return true;
    // The allowance grows with both sums: for held = 1e13 the last term is about 16 * 2.22e-16 *
    // 1e13 = 0.0355, so the text may differ from exact by about 0.0405; for exact = 0 and held = 0
    // it is just 0.005 plus 1e-9.
    const long double noise = 1e-9L * std::fabs(exact) + 1e-9L +
                              16 * std::numeric_limits<double>::epsilon() * std::fabs(held);
    return std::fabs(ShownFigure(text) - exact) <= 0.005L + noise;
}
