// SPDX-License-Identifier: MIT
#include "report/borderopdf.h"

#include "core/dates.h"
#include "core/errors.h"
#include "core/safewrite.h"
#include "report/calculationheader.h"
#include "report/calculationreport.h"
#include "report/laidoutpages.h"
#include "report/memorydataset.h"
#include "report/previewwindow.h"
#include "report/reportprinting.h"

namespace
{

// The borderô's header as the report reads it.
class BorderoReportHeader : public CalculationHeader
{
public:
    // Holds a reference to the borderô's header, so it must not outlive it; every answer is read
    // from the header when asked.
    explicit BorderoReportHeader(const BorderoHeader &header) : m_header(header) {}
    QString lembrete() const override { return m_header.reminder; }
    QDate dataBase() const override { return DateOfDayNumber(m_header.baseDate); }
    // The rate is always present here, so the report's JUROS field is never null.
    std::optional<double> juros() const override { return m_header.rate; }
    bool jurosSimples() const override { return m_header.simple; }
    QString calendarNote() const override { return m_header.calendarWords; }

private:
    const BorderoHeader &m_header;
};

// The lines as the report's view of the line table gives them.
MemoryDataSet reportLines(const QVector<BorderoLine> &lines)
{
    // Each line becomes one row keyed by the field names the detail band reads; the date goes over
    // as a QDate and the days as text.
    MemoryDataSet rows;
    for (const BorderoLine &line : lines)
        rows.append({{QStringLiteral("VALOR"), line.value},
                     {QStringLiteral("DATA"), DateOfDayNumber(line.date)},
                     {QStringLiteral("DIAS"), QString::number(line.days)},
                     {QStringLiteral("JUROS"), line.interest},
                     {QStringLiteral("VALORDESC"), line.net},
                     {QStringLiteral("VALORACUM"), line.value + line.interest}});
    return rows;
}

} // namespace

void WriteBorderoPdf(const Bordero &bordero, const QString &path)
{
    const QString problem = FolderProblem(path);
    if (!problem.isEmpty())
        throw Error(WriteFailureMessage(path, problem));
    // The report keeps references to `lines` and `header`, which both live until the PDF is
    // written.
    MemoryDataSet lines = reportLines(bordero.lines);
    const BorderoReportHeader header(bordero.header);
    CalculationReport report(lines, header);
    // generate is called with its default layout context.
    WritePdf(LaidOutPages(report.generate()), path, PreviewWindow::kCaption);
}
