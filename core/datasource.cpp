// SPDX-License-Identifier: MIT
#include "core/datasource.h"

#include "core/table.h"

#include <QVarLengthArray>

DataSource::DataSource(Table *dataSet, QObject *parent) : QObject(parent)
{
    setDataSet(dataSet);
}

DataSource::~DataSource()
{
    setDataSet(nullptr);
}

void DataSource::setDataSet(Table *dataSet)
{
    if (m_dataSet == dataSet)
        return;
    if (m_dataSet)
        m_dataSet->m_sources.removeAll(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->m_sources.append(this);
}

void DataSource::notify(Change change, int arg)
{
    // Copy: a detail may come or go while the others follow; one that went is not called.
    const QVarLengthArray<Table *, 2> details(m_details.cbegin(), m_details.cend());
    for (Table *detail : details)
        if (m_details.contains(detail))
            detail->masterChanged(change, arg);
    emit changed(change, arg);
}
