// SPDX-License-Identifier: MIT
#include "core/calculationstore.h"

#include "core/clock.h"
#include "core/dates.h"
#include "core/errors.h"
#include "core/fieldvalue.h"
#include "core/interest.h"
#include "core/numbers.h"
#include "core/tablerecovery.h"
#include "core/workingfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtGlobal>

// Shown by lineGuard when a line is inserted, edited or deleted before the header is saved.
const QString kHeaderPendingMessage = QStringLiteral("Grave o cabeçário primeiro.");
// Thrown by RequireCalculation when either table is closed.
const QString kNoCalculationMessage = QStringLiteral("Não há cálculo aberto: reinicie o programa.");
const QString kHeaderTableName = QStringLiteral("Cal_jur1.dbf");
const QString kLineTableName = QStringLiteral("Aux_Jur1.db");
// The templates that PrepareDataFolder copies into the data folder and that openTables restores
// from: each table's data file with its index files.
const QStringList kSeedFiles = {
    QStringLiteral("Aux_Jur1.db"),  QStringLiteral("Aux_Jur1.px"),  QStringLiteral("Aux_Jur1.xg0"),
    QStringLiteral("Aux_Jur1.yg0"), QStringLiteral("Cal_jur1.DBF"), QStringLiteral("Cal_jur1.mdx"),
};

// The stored layout of the header table; the COD index declared below is the one that Table1
// selects by name in the constructor.
QVector<FieldDef> HeaderFileFields()
{
    // Numbers with four decimals: every rate typed with two decimals reads back exactly.
    return {
        MakeFieldDef(QStringLiteral("COD"), FieldType::String, 6),
        MakeFieldDef(QStringLiteral("LEMBRETE"), FieldType::String, 40),
        MakeFieldDef(QStringLiteral("DATA"), FieldType::Date),
        MakeFieldDef(QStringLiteral("DATABASE"), FieldType::Date),
        MakeFieldDef(QStringLiteral("JUROS"), FieldType::Float, 19, 4),
        MakeFieldDef(QStringLiteral("VALOR"), FieldType::Float, 19, 4),
    };
}

QVector<IndexDef> HeaderFileIndexes()
{
    IndexDef cod;
    cod.name = QStringLiteral("COD");
    cod.fields = {QStringLiteral("COD")};
    return {cod};
}

// The stored layout of the line table; INCR numbers the lines of a calculation and, together with
// COD, keys them.
QVector<FieldDef> LineFileFields()
{
    return {
        MakeFieldDef(QStringLiteral("COD"), FieldType::String, 6),
        MakeFieldDef(QStringLiteral("INCR"), FieldType::AutoInc),
        MakeFieldDef(QStringLiteral("DATA"), FieldType::Date),
        MakeFieldDef(QStringLiteral("VALOR"), FieldType::Float),
    };
}

// The primary index is unique on (COD, INCR), the order that Table2 uses; COD_DATA orders a
// calculation's lines by date.
QVector<IndexDef> LineFileIndexes()
{
    IndexDef primary;
    primary.fields = {QStringLiteral("COD"), QStringLiteral("INCR")};
    primary.primary = true;
    primary.unique = true;
    IndexDef byDate;
    byDate.name = QStringLiteral("COD_DATA");
    byDate.fields = {QStringLiteral("COD"), QStringLiteral("DATA")};
    byDate.caseInsensitive = true;
    return {primary, byDate};
}

void DeclareHeaderFields(Table &table)
{
    for (FieldDef def : HeaderFileFields()) {
        // In the declared field list only string fields keep their size; all others get 0.
        def.size = def.type == FieldType::String ? def.size : 0;
        table.addField(def);
    }
}

void DeclareLineFields(Table &table, const QString &floatFormat)
{
    struct Row {
        const char *name;
        FieldType type;
        int size;
        bool calculated;
        bool required;
    };
    // The line table's field list, in the program's order; INCR is not among them.
    static const Row rows[] = {
        {"COD", FieldType::String, 6, false, false},
        {"DATA", FieldType::Date, 0, false, true},
        {"VALOR", FieldType::Float, 0, false, true},
        {"DIAS", FieldType::String, 7, true, false},
        {"VALORDESC", FieldType::Float, 0, true, false},
        {"VALORACUM", FieldType::Float, 0, true, false},
        {"JUROS", FieldType::Float, 0, true, false},
    };
    for (const Row &row : rows) {
        FieldDef def = MakeFieldDef(QLatin1String(row.name), row.type, row.size);
        // DIAS, VALORDESC, VALORACUM and JUROS are calculated fields, filled for each row by
        // Table2CalcFields through CalculateLineFields.
        def.calculated = row.calculated;
        def.required = row.required;
        if (row.type == FieldType::Float) {
            def.displayFormat = floatFormat;
            // Floats are displayed with floatFormat but edited as plain digits with two decimals.
            def.editFormat = QStringLiteral("#######0.00");
            def.alignment = Qt::AlignRight;
        }
        if (row.type == FieldType::Date) {
            def.alignment = Qt::AlignHCenter;
            // Dates are typed through a dd/mm/yyyy-shaped mask, centred in their column.
            def.editMask = QStringLiteral("!99/99/9999;1;_");
        }
        table.addField(def);
    }
}

QString DataFolder()
{
    // CHEQUES_WINDIR overrides the base folder on every platform; the data folder is always its
    // "temp" subfolder, ending in a separator.
    QString windows = qEnvironmentVariable("CHEQUES_WINDIR");
#ifdef Q_OS_WIN
    if (windows.isEmpty())
        windows = qEnvironmentVariable("SystemRoot", QStringLiteral("C:\\WINDOWS"));
    return QDir::toNativeSeparators(windows + QStringLiteral("\\temp\\"));
#else
    // Elsewhere the default base is UserFolder(), and the temp folder is created under it; the
    // Windows branch creates nothing.
    if (windows.isEmpty())
        windows = UserFolder();
    const QString folder = windows + QStringLiteral("/temp/");
    QDir().mkpath(folder);
    return folder;
#endif
}

// ---------------------------------------------------------------------------------------------

CalculationStore::CalculationStore(CalculationHost &host) : m_host(host)
{
    // Header table: one record per calculation, found through its COD index. Its close and delete
    // handlers drop typed records and take the lines with it.
    Table1.setTableName(kHeaderTableName);
    DeclareHeaderFields(Table1);
    Table1.setIndexName(QStringLiteral("COD"));
    Table1.beforeClose = [this](Table &t) { Table1BeforeClose(t); };
    Table1.beforeDelete = [this](Table &t) { Table1BeforeDelete(t); };

    Table2.setTableName(kLineTableName);
    DeclareLineFields(Table2);
    Table2.setIndexFieldNames(QStringLiteral("COD;INCR"));
    // The line table follows the header through DataSource1 on COD, so it holds only the current
    // calculation's lines, in COD then INCR order.
    Table2.setMasterSource(&DataSource1, QStringLiteral("COD"));
    Table2.beforeInsert = [this](Table &t) { Table2BeforeInsert(t); };
    Table2.beforeEdit = [this](Table &t) { Table2BeforeEdit(t); };
    Table2.beforeDelete = [this](Table &t) { Table2BeforeDelete(t); };
    Table2.onDeleteError = [this](Table &t) { Table2DeleteError(t); };
    Table2.onNewRecord = [this](Table &t) { Table2NewRecord(t); };
    Table2.beforePost = [this](Table &t) { Table2BeforePost(t); };
    Table2.afterPost = [this](Table &t) { Table2AfterPost(t); };
    Table2.onCalcFields = [this](Table &t) { Table2CalcFields(t); };
    // Both tables share one close handler, which cancels a pending insert or edit.
    Table2.beforeClose = [this](Table &t) { Table1BeforeClose(t); };
    // m_lineFields binds fields of both tables for the line figures, so it is built only after
    // both field lists are declared.
    m_lineFields.emplace(Table2, Table1);
}

CalculationStore::~CalculationStore()
{
    // Nothing typed survives: the handlers drop unstored records on the way out.
    try {
        // The lines close before their header. A destructor must not let an exception escape, so
        // any failure is swallowed.
        Table2.close();
        Table1.close();
    } catch (...) {
    }
}

QString CalculationStore::workingFolder() const
{
    // When no working folder has been set, the process's current directory is used.
    return m_workingFolder.isEmpty() ? QDir::currentPath() : m_workingFolder;
}

void CalculationStore::PrepareDataFolder()
{
    PrepareDataFolder(DataFolder());
}

void CalculationStore::PrepareDataFolder(const QString &dataFolder)
{
    // Both tables read from the data folder, while the templates come from the working folder.
    Table1.setDatabaseName(dataFolder);
    Table2.setDatabaseName(dataFolder);
    const QString templates = workingFolder();
    for (const QString &name : kSeedFiles) {
        // Never overwrite a file of that name, whatever its letter case; failures pass.
        const QString target = ResolveFileName(dataFolder, name);
        // ResolveFileName matches names whatever their letter case, so an existing "cal_jur1.dbf"
        // is kept rather than joined by "Cal_jur1.DBF".
        if (QFile::exists(target))
            continue;
        const QString source = ResolveFileName(templates, name);
        QFile::copy(source, QDir(dataFolder).filePath(name));
    }
}

void CalculationStore::StartNewCalculation()
{
    // The line panel stays disabled until the header is saved.
    m_host.setHeaderPanelEnabled(true);
    m_host.setLinePanelEnabled(false);
    m_host.setSaveEnabled(true);
    m_host.resetHeaderFields();
    // The line table closes before the header it follows.
    if (Table2.active())
        Table2.close();
    if (Table1.active())
        Table1.close();
    const QString recovered = openTables();
    // A new header record is started. Its COD can always be "000001" because openTables has just
    // emptied both tables.
    Table1.append();
    Table1.fieldByName(QStringLiteral("COD")).setAsString(QStringLiteral("000001"));
    // The recovery message is shown only once the new record exists.
    if (!recovered.isEmpty())
        m_host.showMessage(recovered);
    m_host.focusBaseDate();
}

namespace
{

// The seeded files of a table: its data file first, then the index files of the same name.
QStringList filesOf(const Table &table)
{
    // For "Aux_Jur1.db" this gives "Aux_Jur1.db" first, then its .px, .xg0 and .yg0 files. For
    // "Cal_jur1.dbf" it gives "Cal_jur1.DBF" and then "Cal_jur1.mdx", because the suffix
    // comparison ignores case.
    const QFileInfo data(table.tableName());
    QStringList files;
    for (const QString &name : kSeedFiles) {
        const QFileInfo file(name);
        if (file.completeBaseName().compare(data.completeBaseName(), Qt::CaseInsensitive) != 0)
            continue;
        if (file.suffix().compare(data.suffix(), Qt::CaseInsensitive) == 0)
            files.prepend(name);
        else
            files.append(name);
    }
    return files;
}

} // namespace

QString CalculationStore::openTables()
{
    // Empty the header table, then the line table; open them in the same order. A table file
    // that cannot be used is set aside and taken again from its template, once per step.
    const QString dataFolder = Table1.databaseName();
    TableRecovery recovery(dataFolder, workingFolder());
    const QStringList headerFiles = filesOf(Table1), lineFiles = filesOf(Table2);
    // Index files are checked before any table is emptied or opened. For the header's .mdx the
    // check also asks for every tag that HeaderFileIndexes declares.
    for (const QStringList *files : {&headerFiles, &lineFiles}) {
        const QString dataName = QFileInfo(ResolveFileName(dataFolder, files->first())).fileName();
        for (const QString &index : files->mid(1)) {
            // A dBase table finds its tags in its production index alone; a Paradox table's
            // index files are made again from the data file and each other.
            QStringList needed;
            if (files == &headerFiles &&
                QFileInfo(index).suffix().compare(QLatin1String("mdx"), Qt::CaseInsensitive) == 0)
                for (const IndexDef &def : HeaderFileIndexes())
                    needed << def.name;
            recovery.checkIndexFile(index, dataName, needed);
        }
    }
    // Each step pairs a table with the member function to run on it and the seed files to restore
    // it from; both tables are emptied before either is opened.
    const struct {
        Table *table;
        void (Table::*run)();
        const QStringList *files;
    } steps[] = {
        {&Table1, &Table::emptyTable, &headerFiles},
        {&Table2, &Table::emptyTable, &lineFiles},
        {&Table1, &Table::open, &headerFiles},
        {&Table2, &Table::open, &lineFiles},
    };
    // Each step gets two tries. The first EngineError restores the step's data file from its
    // template and the step runs again. A second failure becomes an EngineError that names the
    // templates as unusable, and the remaining steps do not run.
    for (const auto &step : steps) {
        try {
            (step.table->*step.run)();
            continue;
        } catch (const EngineError &e) {
            recovery.recoverDataFile(step.files->first(), e.message());
        }
        try {
            (step.table->*step.run)();
        } catch (const EngineError &e) {
            throw EngineError(recovery.unusableTemplatesMessage(*step.files, e.message()));
        }
    }
    // The text of what recovery did; StartNewCalculation shows it only when it is not empty.
    return recovery.message();
}

void CalculationStore::RequireCalculation() const
{
    if (!Table1.active() || !Table2.active())
        throw EngineError(kNoCalculationMessage);
}

// --- the line guard and the store's rules ----------------------------------------------------

void CalculationStore::lineGuard()
{
    // Lines belong to a saved header: while the header is pending, this shows the message and
    // throws Abort out of the calling before-handler.
    if (m_host.headerPending()) {
        m_host.showMessage(kHeaderPendingMessage);
        throw Abort();
    }
}

void CalculationStore::Table2BeforeInsert(Table &)
{
    lineGuard();
}

void CalculationStore::Table2BeforeEdit(Table &table)
{
    lineGuard();
    // The line's old figures are kept so that Table2AfterPost can replace its old share of the
    // totals with the new one.
    OldVALOR = table.fieldByName(QStringLiteral("VALOR")).asFloat();
    OldJUROS = table.fieldByName(QStringLiteral("JUROS")).asFloat();
    OldVALORDESC = table.fieldByName(QStringLiteral("VALORDESC")).asFloat();
}

void CalculationStore::Table2BeforeDelete(Table &table)
{
    lineGuard();
    // The sums are saved before being lowered, so that Table2DeleteError can put them back if the
    // delete fails.
    m_sumsBeforeDelete[0] = SumVALOR;
    m_sumsBeforeDelete[1] = SumJUROS;
    m_sumsBeforeDelete[2] = SumVALORDESC;
    SumVALOR = SumVALOR - table.fieldByName(QStringLiteral("VALOR")).asFloat();
    SumJUROS = SumJUROS - table.fieldByName(QStringLiteral("JUROS")).asFloat();
    SumVALORDESC = SumVALORDESC - table.fieldByName(QStringLiteral("VALORDESC")).asFloat();
    ShowTotals();
}

void CalculationStore::Table2DeleteError(Table &)
{
    // The line is still stored: the totals go back to what they were with it.
    SumVALOR = m_sumsBeforeDelete[0];
    SumJUROS = m_sumsBeforeDelete[1];
    SumVALORDESC = m_sumsBeforeDelete[2];
    ShowTotals();
}

void CalculationStore::Table2NewRecord(Table &table)
{
    // A new line is dated today and takes the header's COD, which ties it to the current
    // calculation.
    table.fieldByName(QStringLiteral("DATA")).setAsDate(DayNumber(Today()));
    table.fieldByName(QStringLiteral("COD"))
        .setValue(Table1.fieldByName(QStringLiteral("COD")).value());
    m_host.lineStarted();
    // Zero old figures make Table2AfterPost add a new line in full.
    OldVALOR = 0;
    OldJUROS = 0;
    OldVALORDESC = 0;
}

void CalculationStore::Table2BeforePost(Table &table)
{
    Field &date = table.fieldByName(QStringLiteral("DATA"));
    // A line without a date is left for the engine's required-field check.
    if (date.isNull())
        return;
    // The date moves to the next business day before the figures are checked, so they are worked
    // out on the shifted date: with holidays off, a Saturday cheque is stored dated Monday.
    const int shifted = m_calendar.NextBusinessDay(date.asDate());
    if (shifted != date.asDate())
        date.setAsDate(shifted);
    // A line without figures is not stored; one without a value the engine refuses itself.
    if (table.fieldByName(QStringLiteral("VALOR")).isNull())
        return;
    // FiguresOfLine reads the line through m_lineFields; any fault stops the post with a message
    // saying what to correct.
    const LineFigures figures = FiguresOfLine(*m_lineFields, m_host.simpleInterest(), &m_calendar);
    if (figures.fault == LineFault::None)
        return;
    m_host.showMessage(QStringLiteral("Esta linha não pode ser gravada: %1. %2")
                           .arg(describeLine(figures),
                                figures.fault == LineFault::DayCountTooLong
                                    ? QStringLiteral("Corrija a data do cheque ou a data base.")
                                    : QStringLiteral("Corrija o valor, a data ou a taxa.")));
    throw Abort();
}

QString CalculationStore::describeLine(const LineFigures &figures) const
{
    const LineFields &line = *m_lineFields;
    const QString money = QStringLiteral("#,##0.00");
    QString text =
        QStringLiteral("o cheque de %1 com data %2, à taxa de %3 % a.m. em juros %4, ")
            .arg(FormatFloat(money, line.value.asFloat()), ShortDateText(line.date.asDate()),
                 FormatFloat(money, line.rate.asFloat()),
                 m_host.simpleInterest() ? QStringLiteral("simples") : QStringLiteral("compostos"));
    if (figures.fault == LineFault::DayCountTooLong)
        return text + QStringLiteral("fica a %1 dias da data base %2, mais do que cabe nos 7 "
                                     "caracteres da coluna Dias")
                          .arg(qint64(line.date.asDate()) - line.baseDate.asDate())
                          .arg(ShortDateText(line.baseDate.asDate()));
    return text + QStringLiteral("dá juros grandes demais para serem calculados");
}

void CalculationStore::Table2AfterPost(Table &table)
{
    // The line's old share is replaced by its new one: SumVALOR 1000 with a line edited from 200
    // to 250 gives (1000 − 200) + 250 = 1050. A new line has old figures of 0 and adds in full.
    SumVALOR = (SumVALOR - OldVALOR) + table.fieldByName(QStringLiteral("VALOR")).asFloat();
    SumJUROS = (SumJUROS - OldJUROS) + table.fieldByName(QStringLiteral("JUROS")).asFloat();
    SumVALORDESC =
        (SumVALORDESC - OldVALORDESC) + table.fieldByName(QStringLiteral("VALORDESC")).asFloat();
    ShowTotals();
}

void CalculationStore::Table2CalcFields(Table &)
{
    // Fills the calculated fields of the current row from the header through m_lineFields, using
    // the interest mode and the calendar.
    CalculateLineFields(*m_lineFields, m_host.simpleInterest(), &m_calendar);
}

void CalculationStore::Table1BeforeClose(Table &table)
{
    // Closing while a record is being inserted or edited cancels it, so unstored input is dropped
    // rather than posted.
    if (table.state() == TableState::Insert || table.state() == TableState::Edit)
        table.cancel();
}

void CalculationStore::Table1BeforeDelete(Table &)
{
    // A header goes with all its lines, each through the guard and the totals.
    Table2.first();
    // Only the current header's lines are in Table2, and the loop runs until none remain. An
    // exception from one line's delete, such as lineGuard's Abort, ends the loop and propagates.
    while (!Table2.isEmpty())
        Table2.deleteRecord();
}

// --- totals ----------------------------------------------------------------------------------

void CalculationStore::addUpLines()
{
    SumVALOR = 0;
    SumJUROS = 0;
    SumVALORDESC = 0;
    const int value = Table2.fieldByName(QStringLiteral("VALOR")).index();
    const int interest = Table2.fieldByName(QStringLiteral("JUROS")).index();
    const int net = Table2.fieldByName(QStringLiteral("VALORDESC")).index();
    m_linesLeftOut = 0;
    // The sums restart from zero and every stored row is read directly by index, so the cursor
    // moves only where a row needs describing.
    Table2.first();
    // Every line from the first to the last, read in its row: the cursor is put once where a
    // walk over the lines leaves it, on the last line, or on the line whose reading failed.
    const int rows = Table2.recordCount();
    // `row` lives outside the try so that the catch can put the cursor on the row whose reading
    // failed.
    int row = 0;
    try {
        for (; row < rows; ++row) {
            const QVariant *line = Table2.storedRowValues(row);
            // A line without figures (LineFault) adds only its value.
            if (!line[interest].isValid() && m_linesLeftOut++ == 0) {
                Table2.moveTo(row);
                m_firstLeftOut = describeLine(
                    FiguresOfLine(*m_lineFields, m_host.simpleInterest(), &m_calendar));
            }
            SumVALOR += fieldvalue::doubleOf(line[value]);
            SumJUROS += fieldvalue::doubleOf(line[interest]);
            SumVALORDESC += fieldvalue::doubleOf(line[net]);
        }
    } catch (...) {
        Table2.moveTo(row);
        throw;
    }
    // The cursor ends on the last line, where a walk over all the lines would leave it.
    Table2.last();
}

void CalculationStore::reportLinesLeftOut()
{
    if (m_linesLeftOut == 0)
        return;
    // One line left out gets a singular message; more lines give the count and describe only the
    // first.
    if (m_linesLeftOut == 1)
        m_host.showMessage(QStringLiteral("Uma linha ficou sem cálculo: %1. Os juros e o valor "
                                          "apurado dessa linha ficam vazios e fora dos totais.")
                               .arg(m_firstLeftOut));
    else
        m_host.showMessage(QStringLiteral("%1 linhas ficaram sem cálculo; a primeira: %2. Os "
                                          "juros e o valor apurado dessas linhas ficam vazios e "
                                          "fora dos totais.")
                               .arg(m_linesLeftOut)
                               .arg(m_firstLeftOut));
}

void CalculationStore::RecomputeTotals()
{
    // Summing comes first because it sets both the totals and the left-out count that the next two
    // calls use.
    addUpLines();
    ShowTotals();
    reportLinesLeftOut();
}

void CalculationStore::ShowTotals()
{
    // All three totals use the same money mask, whatever floatFormat the line fields display.
    const QString mask = QStringLiteral("#,##0.00");
    m_host.showTotals(FormatFloat(mask, SumVALOR), FormatFloat(mask, SumJUROS),
                      FormatFloat(mask, SumVALORDESC));
}

void CalculationStore::ModeSwitch()
{
    try {
        // The line table is refreshed before the full sum and report.
        Table2.refresh();
        addUpLines();
        ShowTotals();
        reportLinesLeftOut();
    } catch (...) {
        // The mode switch drops its failures. When the line being typed cannot be stored it
        // stays as typed; the totals are still those of the stored lines, in the new mode.
        try {
            // The fallback sums only the stored rows without moving the cursor, so a line being
            // typed keeps its input; a failure here is dropped too.
            addUpStoredLines();
            ShowTotals();
        } catch (...) {
        }
    }
}

void CalculationStore::SetCalendar(const BusinessCalendar &calendar)
{
    // The calendar decides date shifts and clearing days, so the totals are worked out again
    // through ModeSwitch.
    m_calendar = calendar;
    ModeSwitch();
}

// The same sums as addUpLines, without moving the cursor from a line being typed.
void CalculationStore::addUpStoredLines()
{
    // The table is recalculated before the stored rows are read.
    Table2.recalculate();
    double sums[3] = {};
    const int fields[3] = {Table2.fieldByName(QStringLiteral("VALOR")).index(),
                           Table2.fieldByName(QStringLiteral("JUROS")).index(),
                           Table2.fieldByName(QStringLiteral("VALORDESC")).index()};
    // Rows are read by index without moving the cursor. m_linesLeftOut and m_firstLeftOut keep
    // their earlier values, so nothing new is reported from here.
    for (int row = 0; row < Table2.rowCount(); ++row)
        if (const QVariant *line = Table2.storedRowValues(row)) // not the line being inserted
            for (int i = 0; i < 3; ++i)
                sums[i] += fieldvalue::doubleOf(line[fields[i]]);
    SumVALOR = sums[0];
    SumJUROS = sums[1];
    SumVALORDESC = sums[2];
}
