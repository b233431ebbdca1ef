// SPDX-License-Identifier: MIT
#include "core/bordero.h"
#include "core/clock.h"
#include "core/errors.h"
#include "export/xlsxcheck.h"
#include "export/xlsxexport.h"
#include "support/filesizelimit.h"
#include "support/tempfolder.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTest>

// The XLSX export read back by another program: openpyxl, run by Debian's own interpreter,
// gives every cell's value, type and number format, the formulas and the values stored with
// them, the merged header cells and the column widths.
class TestXlsxExport : public QObject
{
    Q_OBJECT

private:
    // The day number of the base date; each cheque's date is this plus its day offset.
    static constexpr int kBase = 45726; // 10/03/2025
    // A Python program run by readBack with the workbook path as its argument; it prints a single
    // JSON object.
    static const char *const kReader;

    // Four cheques: positive day offsets, a negative one dated before the base, zero days, and a
    // tiny value of 0.1; the lines come from CalculateBorderoLine, so expected cells use the same
    // figures the export writes.
    static Bordero bordero(bool simple)
    {
        Bordero b;
        b.header.reminder = QStringLiteral("CLIENTE JOSÉ");
        b.header.baseDate = kBase;
        b.header.rate = 3;
        b.header.simple = simple;
        const QPair<double, int> cheques[] = {{600, 45}, {800, 90}, {1234.56, -45}, {0.1, 0}};
        for (const auto &[value, days] : cheques)
            b.lines.append(CalculateBorderoLine(kBase + days, value, b.header));
        return b;
    }

    // The workbook as openpyxl reads it.
    static QJsonObject readBack(const QString &path)
    {
        QProcess python;
        python.start(QStringLiteral("/usr/bin/python3"),
                     {QStringLiteral("-c"), QString::fromLatin1(kReader), path});
        // Waits up to 60 s; on failure stderr is logged and an empty object returned, so each
        // later check fails on an empty cell instead of crashing.
        if (!python.waitForFinished(60000) || python.exitCode() != 0) {
            qWarning("openpyxl failed: %s", python.readAllStandardError().constData());
            return {};
        }
        return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
    }

    static QJsonObject cell(const QJsonObject &book, const QString &name)
    {
        // A cell missing from the JSON, and any cell whose value is None, which the reader skips,
        // comes back as an empty object.
        return book.value(QStringLiteral("cells")).toObject().value(name).toObject();
    }

    static void checkCell(const QJsonObject &book, const QString &name, const QJsonValue &value,
                          const QString &type, const QString &format)
    {
        // Checks the value, openpyxl's data type letter ("s" text, "n" number, "d" date, "f"
        // formula) and the number format.
        const QJsonObject c = cell(book, name);
        QVERIFY2(!c.isEmpty(), qPrintable(name + QStringLiteral(" is empty")));
        QCOMPARE(c.value(QStringLiteral("value")), value);
        QCOMPARE(c.value(QStringLiteral("type")).toString(), type);
        QCOMPARE(c.value(QStringLiteral("format")).toString(), format);
    }

    static QString errorOf(const std::function<void()> &action)
    {
        // Returns the message of any Error thrown, or a fixed marker text that no expected message
        // will match.
        try {
            action();
        } catch (const Error &e) {
            return e.message();
        }
        return QStringLiteral("<no error>");
    }

    static QStringList folderEntries(const QString &folder)
    {
        // Hidden entries are listed too, so a dot-named leftover still counts.
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

private slots:
    void initTestCase()
    {
        // Every test reads the workbook back through this interpreter, so the whole suite fails
        // when it is missing.
        QVERIFY2(QFile::exists(QStringLiteral("/usr/bin/python3")), "Debian's python3 is needed");
    }
    // "Exportado em" in B6 is the pinned today.
    void init() { setTodayForTesting(QDate(2025, 3, 12)); }
    void cleanup() { setTodayForTesting(std::nullopt); }

    void cellsTypesAndFormats_data()
    {
        QTest::addColumn<bool>("simple");
        QTest::newRow("simple") << true;
        QTest::newRow("compound") << false;
    }

    void cellsTypesAndFormats()
    {
        QFETCH(bool, simple);
        TempFolder folder;
        const QString path = folder.file(QStringLiteral("bordero.xlsx"));
        const Bordero b = bordero(simple);
        WriteBorderoXlsx(b, path);
        const QJsonObject book = readBack(path);
        QCOMPARE(book.value(QStringLiteral("sheets")).toArray(),
                 QJsonArray{QStringLiteral("Borderô")});

        // The header: labels in A, values beside them, the texts merged across the table.
        checkCell(book, "A1", "Observação", "s", "General");
        checkCell(book, "B1", "CLIENTE JOSÉ", "s", "General");
        checkCell(book, "A2", "Data base", "s", "General");
        // A date cell is a true date with a day format; openpyxl returns a datetime, which the
        // reader sends as ISO text with a midnight time.
        checkCell(book, "B2", "2025-03-10T00:00:00", "d", "dd/mm/yyyy");
        checkCell(book, "A3", "Taxa % a.m.", "s", "General");
        checkCell(book, "B3", 3, "n", "0.00");
        checkCell(book, "A4", "Regime", "s", "General");
        checkCell(book, "B4",
                  simple ? "juros simples"
                         : "juros compostos (períodos de 30 dias, fração pro rata)",
                  "s", "General");
        checkCell(book, "A5", "Dias úteis", "s", "General");
        checkCell(book, "B5", "só fins de semana", "s", "General");
        checkCell(book, "A6", "Exportado em", "s", "General");
        checkCell(book, "B6", "2025-03-12T00:00:00", "d", "dd/mm/yyyy");
        const QJsonArray merged = book.value(QStringLiteral("merged")).toArray();
        // The header texts span columns B to E.
        for (const char *range : {"B1:E1", "B4:E4", "B5:E5"})
            QVERIFY2(merged.contains(QLatin1String(range)), range);

        // The table: titles, then the lines in order with numbers, dates and whole days.
        const char *const titles[] = {"Valor", "Data", "Dias", "Juros", "Vlr.Apurado"};
        for (int c = 0; c < 5; ++c)
            checkCell(book, QStringLiteral("%1%2").arg(QChar('A' + c)).arg(kXlsxTableTitleRow + 1),
                      QLatin1String(titles[c]), "s", "General");
        const int first = kXlsxTableTitleRow + 2;
        for (int i = 0; i < b.lines.size(); ++i) {
            const BorderoLine &line = b.lines[i];
            const QString row = QString::number(first + i);
            checkCell(book, "A" + row, line.value, "n", "#,##0.00");
            checkCell(book, "B" + row,
                      QDate(1899, 12, 30).addDays(line.date).toString(Qt::ISODate) +
                          QStringLiteral("T00:00:00"),
                      "d", "dd/mm/yyyy");
            checkCell(book, "C" + row, line.days, "n", "0");
            checkCell(book, "D" + row, line.interest, "n", "#,##0.00");
            checkCell(book, "E" + row, line.net, "n", "#,##0.00");
        }

        // The totals: SUM formulas over the lines, with their values stored.
        const QString total = QString::number(first + b.lines.size());
        const BorderoTotals totals = TotalsOf(b.lines);
        checkCell(book, "B" + total, "Total", "s", "General");
        const std::pair<const char *, double> sums[] = {
            {"A", totals.value}, {"D", totals.interest}, {"E", totals.net}};
        for (const auto &[column, sum] : sums) {
            const QString name = QLatin1String(column) + total;
            const QString formula = QStringLiteral("=SUM(%1%2:%1%3)")
                                        .arg(QLatin1String(column))
                                        .arg(first)
                                        .arg(first + b.lines.size() - 1);
            // The totals cell holds the SUM formula over exactly the line rows, e.g. A7:A10 for
            // four lines starting at row 7.
            checkCell(book, name, formula, "f", "#,##0.00");
            // The second load with data_only=True returns the result stored in the file beside the
            // formula, which must equal TotalsOf exactly.
            QCOMPARE(book.value(QStringLiteral("stored")).toObject().value(name).toDouble(), sum);
        }
        // Nothing is written below the totals row.
        QVERIFY(cell(book, "A" + QString::number(first + b.lines.size() + 1)).isEmpty());

        // Each column at least as wide as the longest text it shows.
        const QJsonObject widths = book.value(QStringLiteral("widths")).toObject();
        // Lower bounds: the longest label in A, ten characters for a dd/mm/yyyy date in B, then
        // the longest title or value in the rest; a column with no stored width reads as 0 and
        // fails.
        const std::pair<const char *, int> longest[] = {
            {"A", int(QStringLiteral("Exportado em").size())},
            {"B", 10},
            {"C", 4},
            {"D", 5},
            {"E", int(QStringLiteral("Vlr.Apurado").size())}};
        for (const auto &[column, chars] : longest)
            QVERIFY2(widths.value(QLatin1String(column)).toDouble() >= chars, column);
    }

    void calendarWordsAndAnEmptyBordero()
    {
        TempFolder folder;
        const QString path = folder.file(QStringLiteral("vazio.xlsx"));
        Bordero b = bordero(true);
        b.lines.clear();
        // calendarWords replaces the default text in B5.
        b.header.calendarWords = QStringLiteral("feriados bancários");
        WriteBorderoXlsx(b, path);
        const QJsonObject book = readBack(path);
        checkCell(book, "B5", "feriados bancários", "s", "General");
        // With no lines the totals row comes straight after the titles, and its sums are the
        // number 0, type "n", not SUM formulas.
        const QString total = QString::number(kXlsxTableTitleRow + 2);
        checkCell(book, "B" + total, "Total", "s", "General");
        for (const char *column : {"A", "D", "E"})
            checkCell(book, QLatin1String(column) + total, 0, "n", "#,##0.00");
    }

    void replacesAnExistingFile()
    {
        TempFolder folder;
        const QString path = folder.file(QStringLiteral("bordero.xlsx"));
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("old");
        old.close();
        WriteBorderoXlsx(bordero(true), path);
        QCOMPARE(cell(readBack(path), "A1").value("value").toString(),
                 QStringLiteral("Observação"));
        // The old file is replaced in place and no other entry remains beside it.
        QCOMPARE(folderEntries(folder.path()), QStringList{QStringLiteral("bordero.xlsx")});
    }

    void failedExportLeavesNothing()
    {
        TempFolder folder;
        const QString missing = folder.file(QStringLiteral("nao-existe/b.xlsx"));
        QVERIFY(errorOf([&] {
                    WriteBorderoXlsx(bordero(true), missing);
                }).endsWith(QStringLiteral("não existe.")));
        QVERIFY(folderEntries(folder.path()).isEmpty());

        // A full disk: no file of this process may grow past a few kilobytes.
        const QString path = folder.file(QStringLiteral("b.xlsx"));
        Bordero big = bordero(true);
        for (int i = 0; i < 12; ++i)
            big.lines += big.lines;
        QString message;
        {
            // The limit lasts only for this block, so the later checks run without it.
            FullDisk full(8192);
            message = errorOf([&] { WriteBorderoXlsx(big, path); });
        }
        QVERIFY2(message.startsWith(
                     QStringLiteral("Não foi possível gravar o arquivo \"%1\": ").arg(path)),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("o disco pode estar cheio")), qPrintable(message));
        // The cut-short file must not be left behind.
        QVERIFY(folderEntries(folder.path()).isEmpty());
    }

    void packageCheck()
    {
        TempFolder folder;
        const QString path = folder.file(QStringLiteral("b.xlsx"));
        WriteBorderoXlsx(bordero(false), path);
        // An empty string means the package is complete.
        QCOMPARE(IncompleteXlsxPart(path), QString());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        file.close();
        // A package cut short is no complete one, nor is a missing file. (A sound package of
        // parts cut short is the full disk's case above.)
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // Half the bytes of a complete package must be reported as incomplete.
        file.write(whole.left(whole.size() / 2));
        file.close();
        QVERIFY(!IncompleteXlsxPart(path).isEmpty());
        // A missing file is reported too, not taken as complete.
        QVERIFY(!IncompleteXlsxPart(folder.file(QStringLiteral("none.xlsx"))).isEmpty());
    }
};

// The workbook is opened twice: once for formulas and formats, once with data_only=True for the
// values stored with the formulas; only numeric stored values are kept, dates are sent as ISO
// text, and widths are keyed by column letter.
const char *const TestXlsxExport::kReader = R"(
import json, sys, openpyxl
path = sys.argv[1]
book = openpyxl.load_workbook(path)
stored = openpyxl.load_workbook(path, data_only=True)
sheet = book.worksheets[0]
cells = {}
for row in sheet.iter_rows():
    for c in row:
        if c.value is None:
            continue
        value = c.value
        if hasattr(value, "isoformat"):
            value = value.isoformat()
        cells[c.coordinate] = {"value": value, "type": c.data_type, "format": c.number_format}
values = {}
for row in stored.worksheets[0].iter_rows():
    for c in row:
        if isinstance(c.value, (int, float)):
            values[c.coordinate] = c.value
widths = {k: v.width for k, v in sheet.column_dimensions.items()}
print(json.dumps({"sheets": book.sheetnames, "cells": cells, "stored": values,
                  "merged": [str(r) for r in sheet.merged_cells.ranges], "widths": widths}))
)";

QTEST_GUILESS_MAIN(TestXlsxExport)
#include "tst_xlsxexport.moc"
