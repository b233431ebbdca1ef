// SPDX-License-Identifier: MIT
#pragma once

#include "core/bordero.h"

#include <QString>
#include <QVector>
#include <optional>

// The monthly rate that gives a borderô a target total net (Vlr.Apurado), for "Taxa para um
// líquido". Every net is worked out by the interest engine's own line interest, on the lines'
// values and day counts.

// The highest rate TAXA holds, in percent a month; the lowest is 0.
constexpr double kHighestRate = 999.99;

struct RateForNet {
    std::optional<double> rate; // percent a month, unrounded; none when no rate gives the net
    double roundedRate = 0;     // the rate rounded to the two decimals TAXA holds
    double roundedNet = 0;      // the total net the rounded rate gives
    QString reason;             // why no rate gives the net
};

// The total net of the lines at `rate` (percent a month) in the given mode, added in line order.
double TotalNetAt(const QVector<BorderoLine> &lines, double rate, bool simple);

// The rate in 0..999.99 that gives the total net `target`. Simple interest solves it exactly;
// compound interest by bracketing the lowest rate that reaches it and halving the bracket to
// 1e-10.
RateForNet RateForTargetNet(const QVector<BorderoLine> &lines, double target, bool simple);

// TAXA's text for a rate of two decimals: three places for the whole part, aligned to the
// right, the point and two decimals ("  2.73").
QString RateFieldText(double rate);
