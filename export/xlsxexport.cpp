// SPDX-License-Identifier: MIT
#include "export/xlsxexport.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/errors.h"
#include "core/numbers.h"
#include "core/safewrite.h"
#include "export/xlsxcheck.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <xlsxwriter.h>

namespace
{

const char *const kSheetName = "Borderô";
// The same mask serves the money cells and moneyText, so widths are measured on the text the cells
// show.
const char *const kMoneyFormat = "#,##0.00";
const char *const kDateFormat = "dd/mm/yyyy";
// The first day the spreadsheet's serial numbers and our day numbers agree on (01/03/1900).
constexpr int kFirstSerialDay = 61;

// The enumerators double as column indices, A (Valor) to E (Vlr.Apurado); ColumnCount sizes the
// per-column arrays.
enum Column { Valor, Data, Dias, Juros, VlrApurado, ColumnCount };
const char *const kTitles[ColumnCount] = {"Valor", "Data", "Dias", "Juros", "Vlr.Apurado"};

struct Formats {
    lxw_format *bold, *money, *boldMoney, *date, *days, *rate;
};

Formats addFormats(lxw_workbook *book)
{
    // Each call adds a new format to the workbook; the six in the return follow the order of
    // Formats' fields: bold, money, boldMoney, date, days, rate.
    auto make = [book](const char *number, bool bold) {
        lxw_format *format = workbook_add_format(book);
        if (number)
            format_set_num_format(format, number);
        if (bold)
            format_set_bold(format);
        return format;
    };
    return {make(nullptr, true),      make(kMoneyFormat, false), make(kMoneyFormat, true),
            make(kDateFormat, false), make("0", false),          make("0.00", false)};
}

// Widths in characters, grown to the longest text each column shows.
struct Widths {
    double column[ColumnCount] = {};
    void fit(int column, const QString &shown) { fit(column, double(shown.size())); }
    // Two characters of room are added: 'Vlr.Apurado' (11) gives at least 13, and a column only
    // ever grows.
    void fit(int c, double chars) { column[c] = std::max(column[c], chars + 2); }
};

QString moneyText(double value)
{
    return FormatFloat(QString::fromLatin1(kMoneyFormat), value);
}

class SheetWriter
{
public:
    SheetWriter(lxw_workbook *book, lxw_worksheet *sheet)
        : m_sheet(sheet), m_formats(addFormats(book))
    {
    }

    // Rows 0 to 5 hold a bold caption in column A and the value in column B or merged across B to
    // E, leaving row 6 empty above the titles on row 7.
    void header(const BorderoHeader &header)
    {
        label(0, "Observação");
        text(0, header.reminder);
        label(1, "Data base");
        date(1, Data, header.baseDate);
        label(2, "Taxa % a.m.");
        worksheet_write_number(m_sheet, 2, Data, header.rate, m_formats.rate);
        label(3, "Regime");
        text(3, ConventionText(header.simple));
        label(4, "Dias úteis");
        text(4, header.calendarWords.isEmpty() ? QStringLiteral("só fins de semana")
                                               : header.calendarWords);
        label(5, "Exportado em");
        date(5, Data, DayNumber(Today()));
    }

    void table(const QVector<BorderoLine> &lines)
    {
        for (int c = 0; c < ColumnCount; ++c) {
            worksheet_write_string(m_sheet, kXlsxTableTitleRow, lxw_col_t(c), kTitles[c],
                                   m_formats.bold);
            m_widths.fit(c, QString::fromUtf8(kTitles[c]));
        }
        // With the titles on row 7 the first line goes on row 8, which the spreadsheet numbers 9.
        lxw_row_t row = kXlsxTableTitleRow + 1;
        for (const BorderoLine &line : lines) {
            money(row, Valor, line.value, m_formats.money);
            date(row, Data, line.date);
            worksheet_write_number(m_sheet, row, Dias, line.days, m_formats.days);
            m_widths.fit(Dias, QString::number(line.days));
            money(row, Juros, line.interest, m_formats.money);
            money(row, VlrApurado, line.net, m_formats.money);
            ++row;
        }
        // Widths are set only after every fit has run, the totals' included.
        totals(lines, row);
        for (int c = 0; c < ColumnCount; ++c)
            worksheet_set_column(m_sheet, lxw_col_t(c), lxw_col_t(c), m_widths.column[c], nullptr);
    }

private:
    void label(lxw_row_t row, const char *caption)
    {
        worksheet_write_string(m_sheet, row, Valor, caption, m_formats.bold);
        m_widths.fit(Valor, QString::fromUtf8(caption));
    }

    // A header value across the table's other columns, so that a long text widens none.
    void text(lxw_row_t row, const QString &value)
    {
        worksheet_merge_range(m_sheet, row, Data, row, VlrApurado, value.toUtf8().constData(),
                              nullptr);
    }

    void money(lxw_row_t row, int column, double value, lxw_format *format)
    {
        worksheet_write_number(m_sheet, row, lxw_col_t(column), value, format);
        m_widths.fit(column, moneyText(value));
    }

    // A date as the spreadsheet's date serial, which is our day number from 01/03/1900 on;
    // before that the spreadsheet has no real dates and gets the text.
    void date(lxw_row_t row, int column, int day)
    {
        // The text is built either way because it sizes the column even when a serial number is
        // written.
        const QString shown = ShortDateText(day);
        if (day >= kFirstSerialDay)
            worksheet_write_number(m_sheet, row, lxw_col_t(column), day, m_formats.date);
        else
            worksheet_write_string(m_sheet, row, lxw_col_t(column), shown.toUtf8().constData(),
                                   nullptr);
        m_widths.fit(column, shown);
    }

    void totals(const QVector<BorderoLine> &lines, lxw_row_t row)
    {
        const BorderoTotals totals = TotalsOf(lines);
        worksheet_write_string(m_sheet, row, Data, "Total", m_formats.bold);
        const std::pair<int, double> sums[] = {
            {Valor, totals.value}, {Juros, totals.interest}, {VlrApurado, totals.net}};
        for (const auto &[column, sum] : sums) {
            m_widths.fit(column, moneyText(sum));
            // With no lines the range would run backwards, as =SUM(A9:A8), so a plain 0 is
            // written.
            if (lines.isEmpty()) {
                worksheet_write_number(m_sheet, row, lxw_col_t(column), 0, m_formats.boldMoney);
                continue;
            }
            // 'A' plus the column index gives the letter: Valor A, Juros D, Vlr.Apurado E.
            const QChar letter(QLatin1Char(char('A' + column)));
            // Example with three lines on rows 8 to 10 and totals on row 11: kXlsxTableTitleRow +
            // 2 is 9, the first line's 1-based row, and the 0-based totals row 11 equals the last
            // line's 1-based row, giving =SUM(A9:A11).
            const QString formula = QStringLiteral("=SUM(%1%2:%1%3)")
                                        .arg(letter)
                                        .arg(kXlsxTableTitleRow + 2)
                                        .arg(row); // the rows are numbered from 1 there
            // The formula is stored with its computed value, so a reader that does not recalculate
            // still shows the sum.
            worksheet_write_formula_num(m_sheet, row, lxw_col_t(column),
                                        formula.toLatin1().constData(), m_formats.boldMoney, sum);
        }
    }

    lxw_worksheet *m_sheet;
    Formats m_formats;
    Widths m_widths;
};

// Why the library could not write the file: the system's reason where it left one.
QString libraryReason(lxw_error error, int systemError)
{
    // A system error number captured by the caller wins over the library's own message.
    if (systemError != 0)
        return SystemErrorReason(systemError);
    return QStringLiteral("a biblioteca de planilhas falhou (%1)")
        .arg(QString::fromUtf8(lxw_strerror(error)));
}

} // namespace

void WriteBorderoXlsx(const Bordero &bordero, const QString &path)
{
    // The folder is checked first so an unusable folder is reported before any file is made.
    const QString problem = FolderProblem(path);
    if (!problem.isEmpty())
        throw Error(WriteFailureMessage(path, problem));

    // The temporary file sits in the target's folder, so the final rename stays within one file
    // system; QTemporaryFile fills in the XXXXXX and removes the file when it goes out of scope,
    // which cleans up after every throw below.
    QTemporaryFile temporary(QFileInfo(path).absolutePath() + QStringLiteral("/.borderoXXXXXX"));
    if (!temporary.open())
        throw Error(
            WriteFailureMessage(path, FileErrorReason(temporary.error(), temporary.errorString())));
    const QString temporaryPath = temporary.fileName();
    temporary.close(); // the library writes it by its name

    const QByteArray encodedPath = QFile::encodeName(temporaryPath);
    // The library's own temporary parts go beside the target: a disk that fills up then stops
    // the package itself, which the library does report.
    QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    lxw_workbook_options options{};
    // tmpdir points into `folder`, which must stay alive until workbook_close has run.
    options.tmpdir = folder.data();
    // errno is cleared so a value left by earlier calls is not taken as the library's reason; a
    // null workbook with errno still 0 is reported as out of memory.
    errno = 0;
    lxw_workbook *book = workbook_new_opt(encodedPath.constData(), &options);
    if (!book)
        throw Error(WriteFailureMessage(path, SystemErrorReason(errno ? errno : ENOMEM)));
    lxw_worksheet *sheet = workbook_add_worksheet(book, kSheetName);
    SheetWriter writer(book, sheet);
    writer.header(bordero.header);
    writer.table(bordero.lines);
    errno = 0;
    // workbook_close writes the whole package and releases the workbook; `book` is not used after
    // it.
    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR)
        throw Error(WriteFailureMessage(path, libraryReason(closed, errno)));
    // The package is read back because a workbook that closed without error can still hold cut
    // parts.
    const QString cut = IncompleteXlsxPart(temporaryPath);
    if (!cut.isEmpty())
        throw Error(WriteFailureMessage(
            path, QStringLiteral("a parte \"%1\" da planilha ficou incompleta; o disco pode estar "
                                 "cheio")
                      .arg(cut)));

    // The error-code overload of rename reports failure through `renamed` instead of throwing.
    std::error_code renamed;
    std::filesystem::rename(std::filesystem::path(encodedPath.constData()),
                            std::filesystem::path(QFile::encodeName(path).constData()), renamed);
    if (renamed)
        throw Error(WriteFailureMessage(path, SystemErrorReason(renamed.value())));
    temporary.setAutoRemove(false); // it is the target now
}
