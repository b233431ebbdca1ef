// SPDX-License-Identifier: MIT
#include "core/borderosummary.h"

#include "core/bisection.h"

#include <QStringList>
#include <algorithm>
#include <cmath>
#include <limits>

namespace
{

// The reason both the summary and the effective rate give for an empty borderô.
const QString kNoCheques = QStringLiteral("não há cheques");

// Σ VALORᵢ·e^(−x·DIASᵢ/30) − paid, with x = ln(1 + r): the present value of the cheques at the
// monthly rate r less what is paid out for them.
long double discountedLess(const QVector<BorderoLine> &lines, long double x, long double paid)
{
    long double sum = 0;
    for (const BorderoLine &line : lines)
        sum += line.value * std::exp(-x * line.days / 30.0L);
    return sum - paid;
}

// Halves [lo, hi] (in x), where the function changes sign, until the rates at its ends are
// within 1e-12 of each other.
long double bisect(const QVector<BorderoLine> &lines, long double paid, long double lo,
                   long double hi, long double atLo)
{
    // Closeness is judged on the rates, expm1 of the ends, not on x, so the answer is good to
    // 1e-12 in the rate itself.
    return Bisect(
        [&](long double x) { return discountedLess(lines, x, paid); }, lo, hi, atLo,
        [](long double a, long double b) { return std::expm1(b) - std::expm1(a) <= 1e-12L; });
}

} // namespace

std::optional<double> EffectiveMonthlyRate(const QVector<BorderoLine> &lines, double nominalRate,
                                           QString *reason)
{
    auto none = [reason](const QString &why) {
        if (reason)
            *reason = why;
        return std::optional<double>();
    };
    if (lines.isEmpty())
        return none(kNoCheques);
    bool anyDays = false;
    for (const BorderoLine &line : lines)
        anyDays = anyDays || line.days != 0;
    // With every DIAS at 0 the function is the same at every rate, so no rate can be found.
    if (!anyDays)
        return none(QStringLiteral("todos os cheques vencem na data base"));

    const BorderoTotals totals = TotalsOf(lines);
    if (totals.value == 0)
        return none(QStringLiteral("o valor total é zero"));
    const long double paid = totals.net;
    // Rates from -99 % to 1,000,000 % a month, on an even scale of ln(1 + r), with the rates 0
    // and the nominal one among the points; every change of sign between two points brackets a
    // solution.
    constexpr int kPoints = 240;
    // ln 0.01 and ln 10001 are the rates −99 % and 1,000,000 %; the 240 even steps are about 0.058
    // wide in x. The nominal rate is added only above −99 %, where log1p stays finite.
    const long double low = std::log(0.01L), high = std::log(10001.0L);
    QVector<long double> points;
    for (int i = 0; i <= kPoints; ++i)
        points.append(low + (high - low) * i / kPoints);
    points.append(0);
    if (nominalRate / 100 > -0.99)
        points.append(std::log1p((long double)nominalRate / 100));
    std::sort(points.begin(), points.end());

    const long double nominal = nominalRate / 100.0L;
    std::optional<long double> best;
    // Several sign changes can bracket several rates; the one nearest the nominal rate wins, and a
    // tie keeps the first found, the lowest, since the points are sorted.
    auto consider = [&](long double x) {
        const long double rate = std::expm1(x);
        if (!best || std::fabs(rate - nominal) < std::fabs(*best - nominal))
            best = rate;
    };
    // The NaN start keeps the first point from bracketing. A point whose value is exactly 0 is
    // taken as it is, and, its value becoming the previous one, it opens no bracket with the next
    // point; pairs with NaN, such as from overflowing exponentials, are skipped.
    long double previousX = 0, previousValue = std::numeric_limits<long double>::quiet_NaN();
    for (long double x : points) {
        const long double value = discountedLess(lines, x, paid);
        if (value == 0)
            consider(x);
        else if (!std::isnan(value) && !std::isnan(previousValue) && previousValue != 0 &&
                 (value < 0) != (previousValue < 0))
            consider(bisect(lines, paid, previousX, x, previousValue));
        previousX = x;
        previousValue = value;
    }
    if (!best)
        return none(QStringLiteral("nenhuma taxa desconta os cheques ao valor apurado"));
    return double(*best * 100);
}

BorderoSummary SummarizeBordero(const Bordero &bordero)
{
    const QVector<BorderoLine> &lines = bordero.lines;
    BorderoSummary s;
    s.count = int(lines.size());
    s.totals = TotalsOf(lines);
    s.convention = ConventionText(bordero.header.simple);
    s.calendarWords = bordero.header.calendarWords;

    long double weighted = 0;
    for (const BorderoLine &line : lines)
        weighted += (long double)line.value * line.days;
    if (lines.isEmpty())
        s.averageDaysReason = kNoCheques;
    else if (s.totals.value == 0)
        s.averageDaysReason = QStringLiteral("o valor total é zero");
    else
        s.averageDays = double(weighted / s.totals.value);

    if (lines.isEmpty())
        s.periodRateReason = kNoCheques;
    else if (s.totals.net == 0)
        s.periodRateReason = QStringLiteral("o valor apurado é zero");
    else
        s.periodRate = double((long double)s.totals.interest / s.totals.net * 100);

    s.effectiveRate = EffectiveMonthlyRate(lines, bordero.header.rate, &s.effectiveRateReason);
    return s;
}

QVector<SummaryRow> SummaryRows(const BorderoSummary &s, NumberSeparators separators)
{
    const QString money = QStringLiteral("#,##0.00");
    auto figure = [&](const std::optional<double> &value, const QString &mask, const QString &unit,
                      const QString &reason) {
        // A figure that could not be worked out shows a dash and its reason, never a number.
        if (!value)
            return QStringLiteral("— (%1)").arg(reason);
        return FormatFloat(mask, *value, separators) + unit;
    };
    // Each row holds a key, a label and its text; the average days take the money mask, so two
    // decimals, and the effective rate four.
    QVector<SummaryRow> rows = {
        {QStringLiteral("cheques"), QStringLiteral("Cheques"),
         FormatFloat(QStringLiteral("#,##0"), s.count, separators)},
        {QStringLiteral("valor"), QStringLiteral("Valor total"),
         FormatFloat(money, s.totals.value, separators)},
        {QStringLiteral("juros"), QStringLiteral("Juros"),
         FormatFloat(money, s.totals.interest, separators)},
        {QStringLiteral("vlr_apurado"), QStringLiteral("Vlr. apurado"),
         FormatFloat(money, s.totals.net, separators)},
        {QStringLiteral("prazo_medio"), QStringLiteral("Prazo médio"),
         figure(s.averageDays, money, QStringLiteral(" dias"), s.averageDaysReason)},
        {QStringLiteral("taxa_periodo"), QStringLiteral("Taxa do período"),
         figure(s.periodRate, money, QStringLiteral(" %"), s.periodRateReason)},
        {QStringLiteral("taxa_efetiva_mensal"), QStringLiteral("Taxa efetiva mensal"),
         figure(s.effectiveRate, QStringLiteral("#,##0.0000"), QStringLiteral(" %"),
                s.effectiveRateReason)},
        {QStringLiteral("convencao"), QStringLiteral("Convenção"), s.convention},
    };
    // The business-day row comes last and only while an option is on.
    if (!s.calendarWords.isEmpty())
        rows.append({QStringLiteral("dias_uteis"), QStringLiteral("Dias úteis"), s.calendarWords});
    return rows;
}

QString SummaryText(const QVector<SummaryRow> &rows)
{
    QStringList lines;
    for (const SummaryRow &row : rows)
        lines << row.label + QStringLiteral(": ") + row.value;
    // Every row ends in a line feed, the last one too.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}
