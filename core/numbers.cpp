// SPDX-License-Identifier: MIT
#include "core/numbers.h"

#include <QLocale>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

NumberSeparators SystemSeparators()
{
    // The default locale is the system's unless the program (or a test) sets another.
    const QLocale locale;
    NumberSeparators s;
    const QString group = locale.groupSeparator();
    const QString decimal = locale.decimalPoint();
    s.group = group.isEmpty() ? QLatin1Char(' ') : group.front();
    s.decimal = decimal.isEmpty() ? QLatin1Char('.') : decimal.front();
    return s;
}

namespace
{

struct Mask {
    int decimals = 0;
    int minIntegerDigits = 0;
    bool grouping = false;
};

Mask parseMask(const QString &mask)
{
    Mask m;
    const int point = mask.indexOf(QLatin1Char('.'));
    const QString integerPart = point < 0 ? mask : mask.left(point);
    for (QChar c : integerPart) {
        if (c == QLatin1Char('0'))
            ++m.minIntegerDigits;
        else if (c == QLatin1Char(','))
            m.grouping = true;
    }
    if (point >= 0) {
        for (int i = point + 1; i < mask.size(); ++i)
            if (mask[i] == QLatin1Char('0') || mask[i] == QLatin1Char('#'))
                ++m.decimals;
    }
    return m;
}

// The exact decimal digits of |value| rounded to `decimals` places, halves away from zero.
// Returns the digit string without a point (integer digits followed by the decimals).
QByteArray roundedDigits(double value, int decimals)
{
    // Up to four decimals, |value| * 10^decimals is exact in 80-bit extended precision: the
    // 53 bits of the double times the at most 10 bits of 5^decimals fit in its 64-bit mantissa.
    // Below 2^63 the whole part and the exact remainder then decide the rounding without
    // printing the binary value out in full, which is most of the time of an export.
    if constexpr (std::numeric_limits<long double>::digits >= 64) {
        static constexpr unsigned long long kScale[] = {1, 10, 100, 1000, 10000};
        if (decimals >= 0 && decimals <= 4) {
            const long double scaled = std::fabs((long double)value) * kScale[decimals];
            if (scaled < 0x1p63L) {
                const long double whole = std::floor(scaled);
                const unsigned long long rounded =
                    (unsigned long long)whole + (scaled - whole >= 0.5L ? 1 : 0);
                // Its digits, at least one before the decimals.
                char buffer[24];
                char *end = buffer + sizeof buffer, *p = end;
                for (unsigned long long rest = rounded; rest != 0 || end - p <= decimals;
                     rest /= 10)
                    *--p = char('0' + rest % 10);
                return QByteArray(p, end - p);
            }
        }
    }
    // glibc prints the exact binary value; 80 places are far beyond any double that matters
    // here, so the digit after the kept ones and whatever follows decide the rounding exactly.
    char buffer[512];
    std::snprintf(buffer, sizeof buffer, "%.80f", std::fabs(value));
    QByteArray text(buffer);
    const int point = text.indexOf('.');
    QByteArray digits = text.left(point) + text.mid(point + 1, decimals);
    const QByteArray rest = text.mid(point + 1 + decimals);
    const bool roundUp = !rest.isEmpty() && rest[0] >= '5';
    if (roundUp) {
        int i = digits.size() - 1;
        while (i >= 0) {
            if (digits[i] == '9') {
                digits[i] = '0';
                --i;
            } else {
                digits[i] = char(digits[i] + 1);
                break;
            }
        }
        if (i < 0)
            digits.prepend('1');
    }
    return digits;
}

} // namespace

QString FormatFloat(const QString &mask, double value, NumberSeparators separators)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    const Mask m = parseMask(mask);
    const QByteArray digits = roundedDigits(value, m.decimals);
    const qsizetype integerEnd = digits.size() - m.decimals;
    // The whole part without its leading zeros, padded to the mask's required digits.
    qsizetype first = 0;
    while (first < integerEnd && digits[first] == '0')
        ++first;
    const qsizetype significant = integerEnd - first;
    const qsizetype padding = std::max<qsizetype>(0, m.minIntegerDigits - significant);
    const qsizetype integerDigits = padding + significant;
    const bool isZero = digits.count('0') == digits.size();

    QVarLengthArray<QChar, 64> text;
    if (value < 0 && !isZero)
        text.append(QLatin1Char('-'));
    for (qsizetype i = 0; i < integerDigits; ++i) {
        if (m.grouping && i > 0 && (integerDigits - i) % 3 == 0)
            text.append(separators.group);
        text.append(QLatin1Char(i < padding ? '0' : digits[first + i - padding]));
    }
    if (m.decimals > 0) {
        text.append(separators.decimal);
        for (qsizetype i = integerEnd; i < digits.size(); ++i)
            text.append(QLatin1Char(digits[i]));
    }
    return QString(text.constData(), text.size());
}

QString FormatFloat(const QString &mask, double value)
{
    return FormatFloat(mask, value, SystemSeparators());
}

bool ParseDecimal(const QString &text, double *value, QChar decimalPoint)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    if (decimalPoint != QLatin1Char('.')) {
        if (t.contains(QLatin1Char('.')))
            return false;
        t.replace(decimalPoint, QLatin1Char('.'));
    }
    // Digits, one optional sign in front, at most one point; nothing else.
    int i = 0;
    if (t[0] == QLatin1Char('+') || t[0] == QLatin1Char('-'))
        ++i;
    bool anyDigit = false, point = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c.unicode() >= '0' && c.unicode() <= '9')
            anyDigit = true;
        else if (c == QLatin1Char('.') && !point)
            point = true;
        else
            return false;
    }
    if (!anyDigit)
        return false;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok)
        return false;
    if (value)
        *value = v;
    return true;
}
