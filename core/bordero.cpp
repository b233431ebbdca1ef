// SPDX-License-Identifier: MIT
#include "core/bordero.h"

#include "core/interest.h"

#include <QFileInfo>

// Adds the three figures of each line in order, with no rounding, so the totals can differ in the
// last cent from sums of the rounded figures shown; no lines gives zeros.
BorderoTotals TotalsOf(const QVector<BorderoLine> &lines)
{
    BorderoTotals totals;
    for (const BorderoLine &line : lines) {
        totals.value += line.value;
        totals.interest += line.interest;
        totals.net += line.net;
    }
    return totals;
}

// Copies the date and value as given and takes days, interest and net from the engine's result;
// `fault` is written only when a pointer is passed, whether or not the line has one.
BorderoLine CalculateBorderoLine(int date, double value, const BorderoHeader &header,
                                 const BusinessCalendar *calendar, LineFault *fault)
{
    const LineFigures figures =
        ComputeLine(true, date, value, header.baseDate, header.rate, header.simple, calendar);
    BorderoLine line;
    line.date = date;
    line.value = value;
    line.days = figures.days.days;
    line.interest = figures.interest;
    line.net = figures.net;
    if (fault)
        *fault = figures.fault;
    return line;
}

QString ConventionText(bool simple)
{
    return simple ? QStringLiteral("juros simples")
                  : QStringLiteral("juros compostos (períodos de 30 dias, fração pro rata)");
}

namespace
{
struct FormatRow {
    ExportFormat format;
    const char *extension;
};
// One table serves both directions. The lookup by extension ignores case, so "x.CSV" asks for Csv,
// and a path without a suffix asks for none.
const FormatRow kFormats[] = {
    {ExportFormat::Csv, "csv"},
    {ExportFormat::Xlsx, "xlsx"},
    {ExportFormat::Pdf, "pdf"},
};
} // namespace

std::optional<ExportFormat> ExportFormatOfPath(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix();
    for (const FormatRow &row : kFormats)
        if (suffix.compare(QLatin1String(row.extension), Qt::CaseInsensitive) == 0)
            return row.format;
    return std::nullopt;
}

QString ExtensionOf(ExportFormat format)
{
    for (const FormatRow &row : kFormats)
        if (row.format == format)
            return QLatin1String(row.extension);
    return {};
}
