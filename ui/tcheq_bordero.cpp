// SPDX-License-Identifier: MIT
// The borderô beyond the grid: Resumo (F5), Exportar (F6), Importar cheques (F7) and Taxa para
// um líquido (F8). The figures, the files and the solvers are the core's and the export
// library's; these handlers gather the borderô from the window and show the results.
#include "ui/tcheq.h"

#include "controls/maskedit.h"
#include "core/borderocsv.h"
#include "core/borderosummary.h"
#include "core/errors.h"
#include "core/interest.h"
#include "core/targetrate.h"
#include "export/xlsxexport.h"
#include "report/borderopdf.h"
#include "shell/messages.h"
#include "ui/borderosummarydialog.h"
#include "ui/targetratedialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QProgressDialog>
#include <QPushButton>
#include <QScopeGuard>
#include <QStandardPaths>

namespace
{

// One entry per export format; the array's order is the order of the filters in the save dialog,
// and the first entry, CSV, is the one taken when neither the path nor the chosen filter names a
// format.
struct ExportType {
    ExportFormat format;
    const char *filter;
};
const ExportType kExportTypes[] = {
    {ExportFormat::Csv, "Planilha CSV (*.csv)"},
    {ExportFormat::Xlsx, "Pasta de trabalho do Excel (*.xlsx)"},
    {ExportFormat::Pdf, "Documento PDF (*.pdf)"},
};
// Qt filter syntax: each filter is separated by ";;", and the last one lets any file be picked;
// the reader then decides whether its lines are cheques.
const char *const kImportFilter = "Cheques em CSV (*.csv *.txt);;Todos os arquivos (*)";
// The import's progress dialog moves on every so many lines.
constexpr int kProgressStep = 250;

// Test overrides for the file dialogs, the modal dialogs and the import's progress steps; while a
// hook is empty, the real Qt dialog or exec() is used.
TCHEQ::BorderoFileDialogs g_fileDialogs;
std::function<int(QDialog &)> g_dialogRunner;
std::function<void(QProgressDialog &, int)> g_progressHook;

// Joins the filters of kExportTypes with ";;" in array order, so the CSV filter comes first and is
// the dialog's initial choice.
QString exportFilters()
{
    QStringList filters;
    for (const ExportType &type : kExportTypes)
        filters << QString::fromUtf8(type.filter);
    return filters.join(QStringLiteral(";;"));
}

// The dialog starts at "bordero.csv" inside the given folder; the filter the user picks comes back
// through selectedFilter, and an empty result means the dialog was cancelled.
QString askSavePath(QWidget *owner, const QString &folder, QString *selectedFilter)
{
    if (g_fileDialogs.save)
        return g_fileDialogs.save(owner, folder, selectedFilter);
    return QFileDialog::getSaveFileName(owner, QStringLiteral("Exportar borderô"),
                                        QDir(folder).filePath(QStringLiteral("bordero.csv")),
                                        exportFilters(), selectedFilter);
}

QString askOpenPath(QWidget *owner, const QString &folder)
{
    if (g_fileDialogs.open)
        return g_fileDialogs.open(owner, folder);
    return QFileDialog::getOpenFileName(owner, QStringLiteral("Importar cheques"), folder,
                                        QString::fromUtf8(kImportFilter));
}

// The dialogs are windows of their own: they take the window's font, laid out as its text is.
int runDialog(QWidget &owner, QDialog &dialog)
{
    // A dialog is a top-level window and takes no font from its owner, so the window's font is set
    // on it by hand.
    dialog.setFont(owner.font());
    return g_dialogRunner ? g_dialogRunner(dialog) : dialog.exec();
}

// The file's format by its extension; a name of another extension takes the chosen filter's
// format and extension.
ExportFormat completeExportPath(QString &path, const QString &selectedFilter)
{
    // A recognised extension wins over the chosen filter, so "x.pdf" saved under the CSV filter is
    // written as PDF and the path is kept unchanged.
    if (const std::optional<ExportFormat> format = ExportFormatOfPath(path))
        return *format;
    // No recognised extension: the format of the filter whose text matches selectedFilter is used,
    // falling back to CSV when none matches; e.g. "resumo" with the PDF filter returns Pdf and the
    // path becomes "resumo." plus the PDF extension.
    ExportFormat format = ExportFormat::Csv;
    for (const ExportType &type : kExportTypes)
        if (selectedFilter == QString::fromUtf8(type.filter))
            format = type.format;
    path += QLatin1Char('.') + ExtensionOf(format);
    return format;
}

// Only a count of exactly 1 takes the singular; any other count, 0 included, is written through
// the default QLocale and takes "cheques".
QString chequeCount(int count)
{
    const QString number = QLocale().toString(count);
    return count == 1 ? QStringLiteral("1 cheque") : number + QStringLiteral(" cheques");
}

} // namespace

void TCHEQ::setFileDialogsForTesting(BorderoFileDialogs dialogs)
{
    g_fileDialogs = std::move(dialogs);
}

void TCHEQ::setDialogRunnerForTesting(std::function<int(QDialog &)> runner)
{
    g_dialogRunner = std::move(runner);
}

void TCHEQ::setProgressHookForTesting(std::function<void(QProgressDialog &, int)> hook)
{
    g_progressHook = std::move(hook);
}

// --- the borderô of the window ---------------------------------------------------------------

Bordero TCHEQ::CurrentBordero()
{
    // A line being edited, or an inserted line the user has changed, is settled through
    // checkBrowseMode before the rows are read, so that line's figures are part of the borderô; an
    // untouched insert is left alone and skipped in the loop.
    const TableState state = Table2.state();
    if (state == TableState::Edit || (state == TableState::Insert && Table2.modified()))
        Table2.checkBrowseMode();

    Bordero bordero;
    bordero.header.reminder = Table1.fieldByName(QStringLiteral("LEMBRETE")).asString();
    bordero.header.baseDate = Table1.fieldByName(QStringLiteral("DATABASE")).asDate();
    bordero.header.rate = Table1.fieldByName(QStringLiteral("JUROS")).asFloat();
    bordero.header.simple = simpleInterest();
    bordero.header.calendarWords = CalendarNote(Store.calendar());
    // With the line table closed, the borderô has only its header and an empty line list.
    if (!Table2.active())
        return bordero;

    // Column indexes are looked up once and then used for every row.
    const int date = Table2.fieldByName(QStringLiteral("DATA")).index();
    const int value = Table2.fieldByName(QStringLiteral("VALOR")).index();
    const int days = Table2.fieldByName(QStringLiteral("DIAS")).index();
    const int interest = Table2.fieldByName(QStringLiteral("JUROS")).index();
    const int net = Table2.fieldByName(QStringLiteral("VALORDESC")).index();
    const int rows = Table2.rowCount();
    bordero.lines.reserve(rows);
    for (int row = 0; row < rows; ++row) {
        if (Table2.rowIsInserting(row))
            continue; // an untouched new line is no cheque yet
        BorderoLine line;
        line.date = Table2.rowValue(row, date).toInt();
        line.value = Table2.rowValue(row, value).toDouble();
        line.days = Table2.rowValue(row, days).toString().toInt(); // DIAS as a number
        line.interest = Table2.rowValue(row, interest).toDouble();
        line.net = Table2.rowValue(row, net).toDouble();
        bordero.lines.append(line);
    }
    return bordero;
}

// --- F5: Resumo do borderô -------------------------------------------------------------------

void TCHEQ::ResumoClick()
{
    // The summary is computed once from the borderô as the window holds it now; the dialog's
    // result is not used.
    BorderoSummaryDialog dialog(SummarizeBordero(CurrentBordero()), this);
    runDialog(*this, dialog);
}

// --- F6: Exportar ----------------------------------------------------------------------------

void TCHEQ::ExportarClick()
{
    // Exporting is refused while the header has unsaved changes, so the file never mixes a typed
    // header with lines computed from the stored one.
    if (headerPending()) {
        Messages::ShowMessage(kHeaderPendingMessage);
        return;
    }
    // On the first export the Documents folder is offered; after that, the folder of the last
    // exported or imported file is offered.
    const QString folder = m_borderoFolder.isEmpty()
                               ? QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)
                               : m_borderoFolder;
    QString filter;
    QString path = askSavePath(this, folder, &filter);
    // An empty path means the dialog was cancelled; nothing is written and the remembered folder
    // is kept.
    if (path.isEmpty())
        return;
    const ExportFormat format = completeExportPath(path, filter);
    // The folder is remembered before the file is written, so it is kept even if writing then
    // throws.
    m_borderoFolder = QFileInfo(path).absolutePath();
    ExportBordero(path, format);
}

void TCHEQ::ExportBordero(const QString &path, ExportFormat format)
{
    const Bordero bordero = CurrentBordero();
    // CSV gets only the lines, while XLSX and PDF also receive the header: reminder, base date,
    // rate, interest mode and calendar note.
    switch (format) {
    case ExportFormat::Csv:
        WriteBorderoCsv(bordero.lines, path);
        break;
    case ExportFormat::Xlsx:
        WriteBorderoXlsx(bordero, path);
        break;
    case ExportFormat::Pdf:
        WriteBorderoPdf(bordero, path);
        break;
    }
}

// --- F7: Importar cheques --------------------------------------------------------------------

void TCHEQ::ImportarClick()
{
    if (headerPending()) {
        Messages::ShowMessage(kHeaderPendingMessage);
        return;
    }
    // The last folder used is offered, which may be empty before any export or import.
    const QString path = askOpenPath(this, m_borderoFolder);
    if (path.isEmpty())
        return;
    // The folder is remembered as soon as a file is chosen, even when the file later proves
    // unreadable or empty.
    m_borderoFolder = QFileInfo(path).absolutePath();
    const ChequeFile file = ReadChequeCsvFile(path);
    const QString name = QFileInfo(path).fileName();
    // Any problem reported by the reader aborts the whole import, so no cheque is stored from a
    // file that has errors.
    if (!file.problems.isEmpty()) {
        Messages::ShowMessage(ProblemsMessage(file.problems, name));
        return;
    }
    if (file.cheques.isEmpty()) {
        Messages::ShowMessage(QStringLiteral("O arquivo \"%1\" não tem cheques.").arg(name));
        return;
    }
    // ImportCheques returns fewer than the total only when its progress dialog was cancelled,
    // since errors leave it by throwing; e.g. 600 cheques cancelled at 500 gives "Importação
    // cancelada: 500 cheques de 600 importados.".
    const int total = int(file.cheques.size());
    const int stored = ImportCheques(file.cheques);
    if (stored < total)
        Messages::ShowMessage(QStringLiteral("Importação cancelada: %1 de %2 importados.")
                                  .arg(chequeCount(stored), QLocale().toString(total)));
    else
        Messages::ShowMessage(chequeCount(stored) + (stored == 1 ? QStringLiteral(" importado.")
                                                                 : QStringLiteral(" importados.")));
}

int TCHEQ::ImportCheques(const QVector<ChequeEntry> &cheques)
{
    const int total = int(cheques.size());
    std::unique_ptr<QProgressDialog> progress;
    // Only imports longer than kImportProgressLines show a progress dialog; shorter ones run
    // without one, and cancelling is then impossible.
    if (total > kImportProgressLines) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Importando cheques…"),
                                                     QStringLiteral("Cancelar"), 0, total, this);
        progress->setWindowTitle(QStringLiteral("Importar cheques"));
        progress->setFont(font());
        progress->setWindowModality(Qt::WindowModal);
        // Minimum duration 0 shows the dialog at once; with auto-close and auto-reset off,
        // setValue never hides or resets it, so wasCanceled stays reliable until the dialog is
        // destroyed.
        progress->setMinimumDuration(0);
        progress->setAutoClose(false);
        progress->setAutoReset(false);
        progress->show();
    }
    // The grid and the totals are painted once the import ends, not line by line.
    Panel3->setUpdatesEnabled(false);
    // The guard turns painting back on however the function ends, including when an Error is
    // rethrown below.
    const auto paintAgain = qScopeGuard([this] { Panel3->setUpdatesEnabled(true); });
    // The field references are taken once and reused for every appended row.
    Field &value = Table2.fieldByName(QStringLiteral("VALOR"));
    Field &date = Table2.fieldByName(QStringLiteral("DATA"));
    int stored = 0;
    try {
        for (const ChequeEntry &cheque : cheques) {
            if (progress && stored % kProgressStep == 0) {
                progress->setValue(stored);
                if (g_progressHook)
                    g_progressHook(*progress, stored);
                if (progress->wasCanceled())
                    break;
            }
            // Each cheque becomes one appended and posted line carrying only its value and date;
            // the other columns are left to the table.
            Table2.append();
            value.setAsFloat(cheque.value);
            date.setAsDate(cheque.date);
            Table2.post();
            ++stored;
        }
    } catch (const Error &error) {
        // The lines stored so far stay, as a cancel keeps them.
        Table2.cancel();
        // The rethrown Error keeps the original message and adds how many were stored, e.g. "\n300
        // cheques de 1.000 foram importados antes do erro." under a locale that groups thousands
        // with dots.
        throw Error(error.message() + QStringLiteral("\n%1 de %2 foram importados antes do erro.")
                                          .arg(chequeCount(stored), QLocale().toString(total)));
    }
    return stored;
}

// --- F8: Taxa para um líquido ----------------------------------------------------------------

void TCHEQ::TaxaLiquidoClick()
{
    const Bordero bordero = CurrentBordero();
    // An empty borderô, either with the line table closed or with no stored lines, never opens the
    // solver dialog.
    if (bordero.lines.isEmpty()) {
        Messages::ShowMessage(QStringLiteral("Não há cheques no borderô."));
        return;
    }
    TargetRateDialog dialog(bordero.lines, bordero.header.simple, this);
    // Both a rejected dialog and an accepted one with no rate chosen leave TAXA untouched.
    if (runDialog(*this, dialog) != QDialog::Accepted || !dialog.chosenRate())
        return;
    // A change of TAXA like any other: the header is pending until Gravar stores it.
    TAXA->setMaskedText(RateFieldText(*dialog.chosenRate()));
    // Focus moves to Gravar only when it is enabled, which the TAXA change above normally does
    // through DATABASEChange.
    if (BT1->isEnabled())
        BT1->setFocus();
}
