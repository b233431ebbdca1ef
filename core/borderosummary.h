// SPDX-License-Identifier: MIT
#pragma once

#include "core/bordero.h"
#include "core/numbers.h"

#include <QString>
#include <QVector>
#include <optional>

// What a borderô really costs: the totals, the face-value-weighted average term, the rate of
// the period and the effective monthly rate. A figure that does not exist is empty and its
// reason says why.
struct BorderoSummary {
    int count = 0;
    BorderoTotals totals;
    std::optional<double> averageDays; // prazo médio: Σ(VALOR·DIAS) ÷ ΣVALOR
    QString averageDaysReason;
    std::optional<double> periodRate; // taxa do período: ΣJUROS ÷ ΣVALORDESC, in percent
    QString periodRateReason;
    std::optional<double> effectiveRate; // taxa efetiva mensal, in percent
    QString effectiveRateReason;
    QString convention;    // ConventionText of the header's mode
    QString calendarWords; // the header's business-day words; empty while off
};

BorderoSummary SummarizeBordero(const Bordero &bordero);

// The monthly rate r, in percent, that discounts the cheques to what is paid out:
// Σ VALORᵢ·(1+r)^(−DIASᵢ/30) = Σ VALORDESCᵢ, solved to 1e-10. Where several rates solve it, the
// one nearest `nominalRate` (percent) is taken. None, with the reason, when no rate solves it
// (no cheques, every line at zero days, values that add up to zero, or a paid-out amount no
// rate reaches).
std::optional<double> EffectiveMonthlyRate(const QVector<BorderoLine> &lines, double nominalRate,
                                           QString *reason = nullptr);

// One figure of the summary as it is shown: a key for scripts, the label of the dialog, and the
// value with its unit, numbers with the given separators ("—" and the reason for a figure
// that does not exist).
struct SummaryRow {
    QString key;
    QString label;
    QString value;
};
QVector<SummaryRow> SummaryRows(const BorderoSummary &summary, NumberSeparators separators);
// The rows as text, one "label: value" a line: what "Copiar" puts on the clipboard.
QString SummaryText(const QVector<SummaryRow> &rows);
