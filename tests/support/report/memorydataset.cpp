// SPDX-License-Identifier: MIT
#include "support/report/memorydataset.h"

#include "core/dates.h"

#include <QDate>

MemoryDataSet::MemoryDataSet(QVector<Row> rows)
{
    for (const Row &row : rows)
        append(row);
}

// Keys are upper-cased on the way in and value() upper-cases the field it is asked for, so lookups
// ignore case: a row given "valor" answers value("Valor").
void MemoryDataSet::append(const Row &row)
{
    m_rows.append(normalised(row));
}

void MemoryDataSet::clear()
{
    m_rows.clear();
    m_current = 0;
}

// Keys that differ only in case collapse into one; which value survives follows QHash iteration
// order.
MemoryDataSet::Row MemoryDataSet::normalised(const Row &row)
{
    Row result;
    for (auto it = row.cbegin(); it != row.cend(); ++it)
        result.insert(it.key().toUpper(), it.value());
    return result;
}

void MemoryDataSet::first()
{
    m_current = 0;
}

// The cursor stops one past the last row, so eof() stays true however often next() is called.
void MemoryDataSet::next()
{
    if (m_current < m_rows.size())
        ++m_current;
}

bool MemoryDataSet::eof() const
{
    return m_current >= m_rows.size();
}

// Past the end, and for a field the row lacks, an invalid QVariant comes back, which text() turns
// into an empty string.
QVariant MemoryDataSet::value(const QString &field) const
{
    if (eof())
        return {};
    return m_rows[m_current].value(field.toUpper());
}

QString MemoryDataSet::text(const QString &field) const
{
    const QVariant v = value(field);
    if (!v.isValid() || v.isNull())
        return {};
    // An invalid QDate prints as an empty string rather than going through ShortDateText.
    if (v.typeId() == QMetaType::QDate)
        return v.toDate().isValid() ? ShortDateText(v.toDate()) : QString();
    return v.toString();
}
