// SPDX-License-Identifier: MIT
#include "cli/clirun.h"
#include "controls/dbgrid.h"
#include "controls/maskedit.h"
#include "core/businessdays.h"
#include "core/clock.h"
#include "support/gui/appmain.h"
#include "support/tempfolder.h"
#include "support/ui/windowfixture.h"
#include "ui/tcheq.h"

#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QRadioButton>
#include <QTest>

namespace
{

// A borderô as a clerk types it: the header, then value and date of every cheque. The dates
// include a Saturday, a Sunday, the base date itself, cheques before it, one far ahead, and
// bank holidays (Christmas, Good Friday, Carnaval, Tiradentes).
struct TypedCheque {
    const char *value;
    const char *date;
};
const char kBase[] = "05/03/2024";
const char kRate[] = "3,5";
const TypedCheque kCheques[] = {
    {"600", "19/04/2024"},    {"1234567,89", "13/04/2024"}, {"250,5", "14/04/2024"},
    {"75,25", "05/03/2024"},  {"1000", "20/02/2024"},       {"0,01", "02/02/2025"},
    {"999,99", "01/03/2024"}, {"480", "05/04/2024"},        {"12345,67", "31/12/2024"},
    {"33,33", "06/03/2024"},  {"700", "25/12/2024"},        {"800", "18/04/2025"},
    {"900", "04/03/2025"},    {"150", "21/04/2025"},        {"222,22", "29/03/2024"},
};

QWidget *focused()
{
    return QApplication::focusWidget();
}

void type(const QString &text)
{
    for (QChar c : text)
        QTest::keyClick(focused(), c.toLatin1());
}

void press(Qt::Key key)
{
    QTest::keyClick(focused(), key);
}

QString digitsOf(const char *date)
{
    return QString::fromLatin1(date).remove(QLatin1Char('/'));
}

// Types the borderô into the window from the keyboard: base date, rate, Gravar, then every
// cheque, value, Enter, date, Enter.
void typeBordero(TCHEQ &w)
{
    w.DATABASE->setFocus();
    type(digitsOf(kBase));
    press(Qt::Key_Return);
    type(QLatin1String(kRate));
    press(Qt::Key_Return);
    press(Qt::Key_Return);
    press(Qt::Key_Return); // Gravar
    press(Qt::Key_Return); // the first line
    for (const TypedCheque &cheque : kCheques) {
        type(QLatin1String(cheque.value));
        press(Qt::Key_Return);
        type(digitsOf(cheque.date));
        press(Qt::Key_Return);
    }
    press(Qt::Key_Escape); // drop the empty line the grid opened after the last one
}

QByteArray chequesCsv()
{
    QByteArray csv = "Valor;Data\n";
    for (const TypedCheque &cheque : kCheques)
        csv += QByteArray(cheque.value) + ';' + cheque.date + '\n';
    return csv;
}

// The grid's cells as the export CSV writes them: the grid groups thousands, the CSV does not.
QList<QByteArray> gridRows(const TCHEQ &w)
{
    const QAbstractItemModel *model = w.DBGrid1->gridModel();
    QList<QByteArray> rows;
    for (int row = 0; row < model->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < 5; ++column) {
            QString text = model->index(row, column).data().toString().trimmed();
            if (column != 1)
                text.remove(QLatin1Char('.'));
            cells << text;
        }
        rows << cells.join(QLatin1Char(';')).toUtf8();
    }
    return rows;
}

// The "chave: valor" lines of a summary, by key.
QHash<QString, QString> summaryOf(const QByteArray &text)
{
    QHash<QString, QString> figures;
    for (const QString &line :
         QString::fromUtf8(text).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype colon = line.indexOf(QStringLiteral(": "));
        figures.insert(line.left(colon), line.mid(colon + 2));
    }
    return figures;
}

// Every cell of a workbook's sheet, with its type and number format, one row a line, as
// openpyxl reads it; the row of the date of export is left out (the window's today is the
// test's).
QString workbookCells(const QString &path)
{
    static const char script[] = "import sys, openpyxl\n"
                                 "sheet = openpyxl.load_workbook(sys.argv[1]).active\n"
                                 "print(sheet.title)\n"
                                 "for row in sheet.iter_rows():\n"
                                 "    if row[0].value == 'Exportado em':\n"
                                 "        continue\n"
                                 "    print(' | '.join('%r %s %s' % (c.value, c.data_type, "
                                 "c.number_format) for c in row))\n";
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"), QString::fromLatin1(script), path});
    if (!python.waitForFinished(60000) || python.exitCode() != 0)
        return QStringLiteral("openpyxl failed: ") +
               QString::fromUtf8(python.readAllStandardError());
    return QString::fromUtf8(python.readAllStandardOutput());
}

} // namespace

// The same borderô typed into the window and given to cheques-calc: the same lines, days and
// figures, cell for cell, and the same totals, in both modes.
class TestCliWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Portuguese, QLocale::Brazil)); }
    void cleanupTestCase() { QLocale::setDefault(QLocale::c()); }
    void init() { setTodayForTesting(QDate(2024, 3, 5)); }
    void cleanup() { setTodayForTesting(std::nullopt); }

    void sameAsTheWindow_data()
    {
        QTest::addColumn<bool>("compound");
        QTest::addColumn<bool>("bankHolidays");
        QTest::addColumn<int>("floatDays");
        QTest::newRow("simple") << false << false << 0;
        QTest::newRow("compound") << true << false << 0;
        QTest::newRow("simple, bank holidays") << false << true << 0;
        QTest::newRow("compound, bank holidays") << true << true << 0;
        QTest::newRow("simple, bank holidays, float 1") << false << true << 1;
        QTest::newRow("compound, bank holidays, float 2") << true << true << 2;
        QTest::newRow("compound, float 3 over weekends only") << true << false << 3;
    }

    void sameAsTheWindow()
    {
        QFETCH(bool, compound);
        QFETCH(bool, bankHolidays);
        QFETCH(int, floatDays);
        WindowFixture f;
        TCHEQ &w = f.start();
        BusinessCalendar calendar;
        calendar.setBankHolidays(bankHolidays);
        calendar.setFloatDays(floatDays);
        w.Store.SetCalendar(calendar);
        typeBordero(w);
        QCOMPARE(w.Table2.recordCount(), int(std::size(kCheques)));
        if (compound)
            QTest::mouseClick(w.RadioButton2, Qt::LeftButton);
        QCOMPARE(w.RadioButton1->isChecked(), !compound);
        QCOMPARE(f.boxes, QStringList());

        QStringList arguments{QStringLiteral("--base"), QLatin1String(kBase),
                              QStringLiteral("--taxa"), QLatin1String(kRate)};
        if (compound)
            arguments << QStringLiteral("--compostos");
        if (bankHolidays)
            arguments << QStringLiteral("--feriados");
        arguments << QStringLiteral("--compensacao") << QString::number(floatDays);
        const CalcRun csv = RunCalc(QStringList(arguments) << QStringLiteral("-"), chequesCsv());
        QCOMPARE(csv.errText(), QString());
        QCOMPARE(csv.exitCode, 0);
        QCOMPARE(csv.out, ExportCsv(gridRows(w)));

        // The window's own export writes the same bytes, and the same spreadsheet.
        TempFolder folder;
        const QString windowCsv = folder.file(QStringLiteral("janela.csv"));
        w.ExportBordero(windowCsv, ExportFormat::Csv);
        QCOMPARE(ReadTextFile(windowCsv), csv.out);
        const QString windowXlsx = folder.file(QStringLiteral("janela.xlsx"));
        const QString cliXlsx = folder.file(QStringLiteral("cli.xlsx"));
        w.ExportBordero(windowXlsx, ExportFormat::Xlsx);
        QCOMPARE(RunCalc(QStringList(arguments)
                             << QStringLiteral("-o") << cliXlsx << QStringLiteral("-"),
                         chequesCsv())
                     .exitCode,
                 0);
        const QString cells = workbookCells(cliXlsx);
        QVERIFY2(cells.contains(QStringLiteral("'Vlr.Apurado'")), qPrintable(cells));
        QCOMPARE(cells, workbookCells(windowXlsx));

        const CalcRun summary =
            RunCalc(QStringList(arguments) << QStringLiteral("--resumo") << QStringLiteral("-"),
                    chequesCsv());
        QCOMPARE(summary.exitCode, 0);
        const QHash<QString, QString> figures = summaryOf(summary.out);
        QCOMPARE(figures.value(QStringLiteral("cheques")), QString::number(std::size(kCheques)));
        QCOMPARE(figures.value(QStringLiteral("valor")), w.lVALOR->text());
        QCOMPARE(figures.value(QStringLiteral("juros")), w.lJUROS->text());
        QCOMPARE(figures.value(QStringLiteral("vlr_apurado")), w.lVALORACUM->text());
    }
};

CHEQUES_APP_TEST_MAIN(TestCliWindow)
#include "tst_cliwindow.moc"
