// SPDX-License-Identifier: MIT
#include "linetables.h"

#include "core/tablefile.h"

#include <QDir>

// Creates both table files on disk with the program's fields and indexes: the line table under
// kLineTableName, and the header table under the literal file name "Cal_jur1.DBF".
void WriteEmptyTables(const QString &folder)
{
    TableFile::create(QDir(folder).filePath(kLineTableName), LineFileFields(), LineFileIndexes());
    TableFile::create(QDir(folder).filePath(QStringLiteral("Cal_jur1.DBF")), HeaderFileFields(),
                      HeaderFileIndexes());
}

void FakeHost::setHeaderPanelEnabled(bool enabled)
{
    headerPanel = enabled;
    calls << QStringLiteral("headerPanel %1").arg(enabled);
}

void FakeHost::setLinePanelEnabled(bool enabled)
{
    linePanel = enabled;
    calls << QStringLiteral("linePanel %1").arg(enabled);
}

// Save and pending move together, so headerPending() is true exactly while save is enabled;
// setSaveEnabled(false) therefore also marks the header as no longer pending.
void FakeHost::setSaveEnabled(bool enabled)
{
    save = enabled;
    pending = enabled;
    calls << QStringLiteral("save %1").arg(enabled);
}

// The totals are kept but not added to calls, so a test comparing calls sees only the panel and
// save switches and the named steps.
void FakeHost::showTotals(const QString &v, const QString &i, const QString &n)
{
    value = v;
    interest = i;
    net = n;
}

// The lines are ordered by COD, then INCR, so the lines of one header sit together.
void DeclareLineTable(Table &lines, const QString &folder)
{
    lines.setDatabaseName(folder);
    lines.setTableName(kLineTableName);
    DeclareLineFields(lines);
    lines.setIndexFieldNames(QStringLiteral("COD;INCR"));
}

// Both tables are declared before either is opened; heads is ordered through the index named COD
// rather than through field names.
ProgramTables::ProgramTables(const QString &folder)
{
    DeclareLineTable(lines, folder);
    heads.setDatabaseName(folder);
    heads.setTableName(kHeaderTableName);
    DeclareHeaderFields(heads);
    heads.setIndexName(QStringLiteral("COD"));
    lines.open();
    heads.open();
}
