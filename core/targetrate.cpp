// SPDX-License-Identifier: MIT
#include "core/targetrate.h"

#include "core/bisection.h"
#include "core/interest.h"
#include "core/numbers.h"

#include <cmath>

namespace
{

// Shared by both modes, so the message does not depend on how the rate was sought.
const QString kNoRate = QStringLiteral("nenhuma taxa de 0 a 999,99 % a.m. dá esse líquido");

// The rate rounded to two decimals from its exact decimal value, as every figure is shown.
double roundedToCents(double rate)
{
    double rounded = 0;
    // Formatting to two decimals and parsing back makes the rate round as the shown figure does,
    // rather than by binary arithmetic.
    ParseDecimal(FormatFloat(QStringLiteral("0.00"), rate, {QLatin1Char(','), QLatin1Char('.')}),
                 &rounded);
    return rounded;
}

// The net at a rate r is the total value less r·slope. Solving value − r·slope = target gives r.
// For one line of 3000 over 30 days, slope = 3000·30/3000 = 30, and a target of 2910 gives r =
// (3000 − 2910)/30 = 3.
std::optional<double> simpleRate(const QVector<BorderoLine> &lines, double target, QString *reason)
{
    // The net falls by VALOR·DIAS/3000 for every point of rate: a straight line in the rate.
    long double value = 0, slope = 0;
    for (const BorderoLine &line : lines) {
        value += line.value;
        slope += (long double)line.value * line.days / 3000;
    }
    if (slope == 0) {
        *reason = QStringLiteral("o líquido não muda com a taxa");
        return std::nullopt;
    }
    const long double rate = (value - target) / slope;
    // Written as a negated range test so that a NaN rate is refused as well.
    if (!(rate >= 0 && rate <= kHighestRate)) {
        *reason = kNoRate;
        return std::nullopt;
    }
    return double(rate);
}

std::optional<double> compoundRate(const QVector<BorderoLine> &lines, double target,
                                   QString *reason)
{
    auto excess = [&](double rate) { return TotalNetAt(lines, rate, false) - target; };
    // 0, then rates from 0.01 up by 5 % a step, and 999.99: the first change of sign brackets
    // the lowest rate that reaches the target.
    double previousRate = 0, previous = excess(0);
    if (previous == 0)
        return 0.0;
    // The sequence runs 0.01, 0.0105, … and is clipped to 999.99, about 236 steps in all. Each
    // step compares the net with the one before it.
    for (double rate = 0.01;; rate *= 1.05) {
        rate = std::min(rate, kHighestRate);
        const double current = excess(rate);
        if (current == 0)
            return rate;
        // A NaN on either side is never taken as a change of sign. The bracket is handed over with
        // the excess already known at its lower end.
        if (!std::isnan(current) && !std::isnan(previous) && (current < 0) != (previous < 0)) {
            return Bisect(excess, previousRate, rate, previous,
                          [](double lo, double hi) { return hi - lo <= 1e-10; });
        }
        // Stops once the clipped top rate has been tried.
        if (rate >= kHighestRate)
            break;
        previousRate = rate;
        previous = current;
    }
    *reason = kNoRate;
    return std::nullopt;
}

} // namespace

double TotalNetAt(const QVector<BorderoLine> &lines, double rate, bool simple)
{
    double total = 0;
    for (const BorderoLine &line : lines)
        total += line.value - LineInterest(true, line.days, line.value, rate, simple);
    return total;
}

RateForNet RateForTargetNet(const QVector<BorderoLine> &lines, double target, bool simple)
{
    RateForNet result;
    // These early cases leave `rate` empty and fill only `reason`.
    if (lines.isEmpty()) {
        result.reason = QStringLiteral("não há cheques");
        return result;
    }
    bool anyDays = false;
    for (const BorderoLine &line : lines)
        anyDays = anyDays || line.days != 0;
    if (!anyDays) {
        result.reason = QStringLiteral("o líquido não muda com a taxa");
        return result;
    }
    result.rate = simple ? simpleRate(lines, target, &result.reason)
                         : compoundRate(lines, target, &result.reason);
    if (result.rate) {
        result.roundedRate = roundedToCents(*result.rate);
        // The net is worked out again at the rounded rate, because rounding usually moves it off
        // the target.
        result.roundedNet = TotalNetAt(lines, result.roundedRate, simple);
    }
    return result;
}

QString RateFieldText(double rate)
{
    // 2.73 gives "2.73", padded to "  2.73". At 999.99 the text is already six characters and
    // needs no padding.
    return FormatFloat(QStringLiteral("0.00"), rate, {QLatin1Char(' '), QLatin1Char('.')})
        .rightJustified(6, QLatin1Char(' '));
}
