// SPDX-License-Identifier: MIT
#include "report/reportprinting.h"

#include "core/errors.h"
#include "core/safewrite.h"
#include "report/reportpages.h"
#include "report/reportunits.h"

#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace
{

// Any resolution gives the same PDF; this one keeps rounding inside the engine negligible.
constexpr int kPdfResolution = 1200;

// Printer and PDF writer both take their paper from here, so a sheet is exactly the page size the
// pages report, in millimetres, with no rounding to a named paper.
QPageSize pageSizeOf(const ReportPages &pages)
{
    return QPageSize(pages.pageSize(), QPageSize::Millimeter);
}

// Paper of the pages' size, portrait, positions from the paper's corner.
void usePagesPaper(QPrinter &printer, const ReportPages &pages)
{
    printer.setPageSize(pageSizeOf(pages));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setFullPage(true);
}

// Printing to a file names the file, otherwise the printer's own name; this is only used to fill
// the message when PrintPages fails.
QString printerDescription(const QPrinter &printer)
{
    if (!printer.outputFileName().isEmpty())
        return printer.outputFileName();
    return printer.printerName();
}

} // namespace

// From the dialog's range and copy settings to 0-based indexes, e.g. pageCount 5, range 2 to 9:
// from 2, to min(5, 9) = 5, indexes 1, 2, 3, 4; with two copies made here, collated gives 1 2 3 4
// 1 2 3 4 and uncollated 1 1 2 2 3 3 4 4.
QVector<int> PrintOrder(const QPrinter &printer, int pageCount)
{
    int from = 1, to = pageCount;
    // A PageRange whose fromPage is 0 keeps every page, and a toPage of 0 runs to the last page; a
    // range that starts past the last page leaves the order empty.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(pageCount, printer.toPage() > 0 ? printer.toPage() : pageCount);
    }
    QVector<int> range;
    for (int page = from; page <= to; ++page)
        range.append(page - 1);
    // Reversed before copies are added, so each collated set runs last page first.
    if (printer.pageOrder() == QPrinter::LastPageFirst)
        std::reverse(range.begin(), range.end());

    // A printer that makes its own copies gets each page once.
    const int copies = printer.supportsMultipleCopies() ? 1 : std::max(1, printer.copyCount());
    QVector<int> order;
    if (printer.collateCopies()) {
        for (int c = 0; c < copies; ++c)
            order += range;
    } else {
        for (int page : range)
            for (int c = 0; c < copies; ++c)
                order.append(page);
    }
    return order;
}

// Scaling maps report units to device pixels: logical DPI divided by (kMmPerInch ×
// kReportUnitsPerMm) gives pixels per report unit, so pages draw in report units whatever the
// device's resolution.
void PaintPages(const ReportPages &pages, QPagedPaintDevice &device, const QVector<int> &order)
{
    QPainter painter;
    if (!painter.begin(&device))
        throw Error(QStringLiteral("Não foi possível iniciar a impressão."));
    const double sx = device.logicalDpiX() / (kMmPerInch * kReportUnitsPerMm);
    const double sy = device.logicalDpiY() / (kMmPerInch * kReportUnitsPerMm);
    // begin() already opens the first sheet; calling newPage() before it would put a blank sheet
    // at the front.
    bool firstSheet = true;
    for (int index : order) {
        if (!firstSheet && !device.newPage()) {
            // The painter is ended before throwing so the device is not left with a painter still
            // active.
            painter.end();
            throw Error(QStringLiteral("Não foi possível passar à página seguinte da impressão."));
        }
        firstSheet = false;
        // save/restore undoes the scale after each page; without it the scale would multiply from
        // sheet to sheet.
        painter.save();
        painter.scale(sx, sy);
        pages.paintPage(painter, index);
        painter.restore();
    }
    // end() can still fail after every page was drawn, so its result is checked too.
    if (!painter.end())
        throw Error(QStringLiteral("Não foi possível concluir a impressão."));
}

// Sets the job name and paper; PrintPages applies the paper again itself, so a printer changed in
// between still prints on the pages' own size.
void PreparePrinter(QPrinter &printer, const ReportPages &pages, const QString &documentName)
{
    printer.setDocName(documentName);
    usePagesPaper(printer, pages);
}

void PrintPages(const ReportPages &pages, QPrinter &printer)
{
    // The pages' own paper, upright, whatever the printer setup or the print dialog was left
    // at: on a sheet turned sideways the foot of every page, with its number, falls off.
    usePagesPaper(printer, pages);
    // Pages that ask for a resolution get it; otherwise the printer keeps its own.
    if (pages.requiredResolution() > 0 && printer.resolution() != pages.requiredResolution())
        printer.setResolution(pages.requiredResolution());
    const QVector<int> order = PrintOrder(printer, pages.pageCount());
    // An empty order (a range past the last page) returns before a painter is begun, so no job is
    // started.
    if (order.isEmpty())
        return;
    // PaintPages' own message is replaced by one that names the printer or output file.
    try {
        PaintPages(pages, printer, order);
    } catch (const Error &) {
        throw Error(QStringLiteral("Não foi possível imprimir em \"%1\".")
                        .arg(printerDescription(printer)));
    }
}

void WritePdf(const ReportPages &pages, const QString &path, const QString &title)
{
    // QSaveFile writes beside the target and only commit() puts the new file in its place, so a
    // throw anywhere before commit leaves an existing file at `path` as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(WriteFailureMessage(path, FileErrorReason(file.error(), file.errorString())));
    {
        // The writer lives in this block so its destructor finishes the PDF into the file before
        // commit() runs.
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Cheques"));
        writer.setResolution(pages.requiredResolution() > 0 ? pages.requiredResolution()
                                                            : kPdfResolution);
        writer.setPageSize(pageSizeOf(pages));
        // Zero margins, like setFullPage on a printer, so positions count from the paper's corner.
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        // Every page once, in order: the PDF ignores ranges and copies.
        QVector<int> all;
        for (int i = 0; i < pages.pageCount(); ++i)
            all.append(i);
        PaintPages(pages, writer, all);
    }
    if (!file.commit())
        throw Error(WriteFailureMessage(path, FileErrorReason(file.error(), file.errorString())));
}
