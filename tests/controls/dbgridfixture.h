// SPDX-License-Identifier: MIT
#pragma once

// The data grid over a line table in a temporary folder, inside a small form with an input
// before and after it in the tab chain: what the grid's look-and-keys and editing tests share.

#include "controls/dbgrid.h"
#include "controls/dbgridmodel.h"
#include "controls/maskedit.h"
#include "core/calculationstore.h"
#include "core/dates.h"
#include "core/errors.h"
#include "core/table.h"
#include "shell/messages.h"
#include "support/gui/boxsink.h"
#include "support/linetables.h"
#include "support/tempfolder.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

// Builds the shared scene for the data grid tests: a line table in a temporary folder with
// calculated fields and refusable before-handlers, a data source over it, and a form whose grid
// sits between two line edits in the tab chain. setUp must run before each test and tearDown after
// it. tearDown releases the model tester first, then the form with the grid, then the source, the
// table, the folder and the message sink, so nothing outlives what it watches. The helpers reach
// the grid only through the focused widget, the way keys do, and read back the editor text and
// each row's indicator.
inline QFont sans(int pixels, bool bold)
{
    QFont font;
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// Names a single family, unlike sans, which gives a fallback list; the JUROS column title uses it
// at 15 pixels bold.
inline QFont serif(int pixels, bool bold)
{
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

// The cheque grid's columns, as the main window lays them out.
inline QVector<DBGridColumn> lineColumns()
{
    const Qt::Alignment right = Qt::AlignRight | Qt::AlignVCenter;
    const Qt::Alignment left = Qt::AlignLeft | Qt::AlignVCenter;
    return {
        {"VALOR", "Valor", 87, false, {}, QColor(), left, QColor(128, 0, 0), {}},
        {"DATA", "Data", 81, false, left, QColor(), Qt::AlignCenter, QColor(), {}},
        {"DIAS", "Dias", 47, true, Qt::AlignCenter, QColor(), Qt::AlignCenter, QColor(), {}},
        {"JUROS", "Juros", 93, true, right, QColor(255, 255, 240), Qt::AlignCenter, QColor(),
         serif(15, true)},
        {"VALORDESC", "Vlr.Apurado", 101, true, {}, QColor(), Qt::AlignCenter, QColor(), {}},
    };
}

// Shown by each before-handler built in setUp when m_refuse names that handler's operation, just
// before it throws Abort.
inline const QString kGuardMessage = QStringLiteral("Grave o cabeçário primeiro.");

// Column positions in the order lineColumns lists them, so VALOR is 0 and VALORDESC is 4.
enum Column { VALOR, DATA, DIAS, JUROS, VALORDESC };

// Each test program derives from this and calls setUp() from init() and tearDown() from
// cleanup().
class DBGridFixture
{
protected:
    void setUp();
    void tearDown();

    void addLine(double value, const QDate &date);
    void press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
    void type(const QString &text);
    QWidget *focus() const { return QApplication::focusWidget(); }
    // Looks the field up by name on every call; the name must be one the line table declares.
    Field &field(const char *name) { return m_lines->fieldByName(QLatin1String(name)); }
    QString editorText() const;
    DBGridModel::Indicator indicatorOf(int row) const;

    std::unique_ptr<TempFolder> m_dir;
    std::unique_ptr<Table> m_lines;
    std::unique_ptr<DataSource> m_source;
    std::unique_ptr<QWidget> m_form;
    QLineEdit *m_before = nullptr;
    QLineEdit *m_after = nullptr;
    DBGrid *m_grid = nullptr;
    std::unique_ptr<QAbstractItemModelTester> m_modelTester;
    std::optional<BoxSink> m_sink;
    QString m_refuse; // "insert", "edit" or "delete": that before-handler refuses like the guard
};

inline void DBGridFixture::setUp()
{
    m_refuse.clear();
    // A fresh sink for each test, so boxes recorded by one test never show in the next.
    m_sink.emplace();

    m_dir = std::make_unique<TempFolder>();
    WriteEmptyTables(m_dir->path());
    m_lines = std::make_unique<Table>(QStringLiteral("Table2"));
    DeclareLineTable(*m_lines, m_dir->path());
    // Every calculated field follows VALOR: DIAS is always 10, JUROS a tenth and VALORDESC the
    // rest, so VALOR 1250 gives JUROS 125 and VALORDESC 1125.
    m_lines->onCalcFields = [](Table &t) {
        const double value = t.fieldByName(QStringLiteral("VALOR")).asFloat();
        t.fieldByName(QStringLiteral("DIAS")).setAsString(QStringLiteral("10"));
        t.fieldByName(QStringLiteral("JUROS")).setAsFloat(value / 10);
        t.fieldByName(QStringLiteral("VALORDESC")).setAsFloat(value - value / 10);
    };
    // Builds one before-handler per operation. Each handler reads m_refuse when it is called, so a
    // test can set m_refuse after setUp and the table already honours it.
    const auto guard = [this](const char *operation) {
        return [this, operation](Table &) {
            if (m_refuse == QLatin1String(operation)) {
                Messages::ShowMessage(kGuardMessage);
                throw Abort();
            }
        };
    };
    m_lines->beforeInsert = guard("insert");
    m_lines->beforeEdit = guard("edit");
    m_lines->beforeDelete = guard("delete");
    // Each new line starts with a fixed COD and a DATA of 15/05/2024, whatever day the test runs.
    m_lines->onNewRecord = [](Table &t) {
        t.fieldByName(QStringLiteral("COD")).setAsString(QStringLiteral("000001"));
        t.fieldByName(QStringLiteral("DATA")).setAsDate(DayNumber(QDate(2024, 5, 15)));
    };
    m_lines->open();
    m_source = std::make_unique<DataSource>(m_lines.get());

    m_form = std::make_unique<QWidget>();
    auto *layout = new QVBoxLayout(m_form.get());
    m_before = new QLineEdit(m_form.get());
    m_grid = new DBGrid(m_form.get());
    // Every change the model announces is checked against what it then reports.
    m_modelTester = std::make_unique<QAbstractItemModelTester>(
        m_grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    m_after = new QLineEdit(m_form.get());
    layout->addWidget(m_before);
    layout->addWidget(m_grid);
    layout->addWidget(m_after);
    m_grid->setFont(sans(13, false));
    m_grid->setTitleFont(sans(11, true));
    m_grid->setColumns(lineColumns());
    m_grid->setDataSource(m_source.get());
    m_form->resize(560, 320);
    m_form->show();
    // Key clicks go to the focused widget, so the form must be the active window before the grid
    // takes the focus.
    QVERIFY(QTest::qWaitForWindowActive(m_form.get()));
    m_grid->setFocus();
    QCOMPARE(focus(), m_grid);
}

inline void DBGridFixture::tearDown()
{
    // Dropped first because it watches the grid's model, which goes away with the form on the next
    // line.
    m_modelTester.reset();
    m_form.reset();
    m_source.reset();
    m_lines.reset();
    m_dir.reset();
    m_sink.reset();
}

inline void DBGridFixture::addLine(double value, const QDate &date)
{
    // Appends and posts a whole line in one go, leaving the table in browse on the new line;
    // onCalcFields fills the calculated fields.
    m_lines->append();
    field("VALOR").setAsFloat(value);
    field("DATA").setAsDate(DayNumber(date));
    m_lines->post();
}

inline void DBGridFixture::press(int key, Qt::KeyboardModifiers modifiers)
{
    // Targets whatever holds the focus at that moment, so a key can land on the grid, its cell
    // editor or a neighbouring edit.
    QWidget *target = focus();
    QVERIFY(target);
    QTest::keyClick(target, Qt::Key(key), modifiers);
}

inline void DBGridFixture::type(const QString &text)
{
    // Focus is looked up again for each character because the first typed key can open the cell
    // editor and move the focus into it.
    for (const QChar c : text) {
        QWidget *target = focus();
        QVERIFY(target);
        QTest::keyClick(target, c.toLatin1());
    }
}

inline QString DBGridFixture::editorText() const
{
    // Empty when no cell editor is open, so tests can call it without checking the editor mode
    // first.
    return m_grid->cellEditor() ? m_grid->cellEditor()->maskedText() : QString();
}

inline DBGridModel::Indicator DBGridFixture::indicatorOf(int row) const
{
    // Reads the row marker that the model reports for the vertical header under its own indicator
    // role.
    return m_grid->model()
        ->headerData(row, Qt::Vertical, DBGridModel::IndicatorRole)
        .value<DBGridModel::Indicator>();
}
