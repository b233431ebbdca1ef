// SPDX-License-Identifier: MIT
#pragma once

#include "core/fielddef.h"

#include <QString>
#include <QVariant>
#include <utility>

class Table;

// A field of a table, read and written through the table's current record (or, while the
// calculated-field handler runs, the record being calculated).
class Field
{
public:
    const FieldDef &def() const { return m_def; }
    const QString &name() const { return m_def.name; }
    FieldType type() const { return m_def.type; }
    bool isCalculated() const { return m_def.calculated; }
    int index() const { return m_index; }
    Table &table() const { return *m_table; }

    bool isNull() const;
    QVariant value() const;
    QString asString() const; // dates as short date text, numbers in plain decimal
    int asInteger() const;    // empty gives 0
    double asFloat() const;   // empty gives 0
    int asDate() const;       // day number; empty gives 0

    void setValue(const QVariant &value);
    void setAsString(const QString &text); // empty text clears; bad text throws ConvertError
    void setAsInteger(int value);
    void setAsFloat(double value);
    void setAsDate(int dayNumber);
    void clear();

    // The text a grid shows: numbers through the display format, dates as short date text.
    QString displayText() const;
    // The text a cell editor starts with: numbers through the edit format.
    QString editText() const;

private:
    friend class Table;
    Field(Table *table, FieldDef def, int index)
        : m_table(table), m_def(std::move(def)), m_index(index)
    {
    }

    QString stringOf(const QVariant &value) const;      // asString of a value of this field
    QString displayTextOf(const QVariant &value) const; // displayText of a value of this field
    void store(QVariant converted);                     // a value already of the field's type
    template <typename T> void storeHeld(T value);      // a value of the type the field holds
    void storeText(const QString &text);                // a String field's text, not empty
    void unchanged(); // the value written is the one the field has
    void changed();   // a new value was written

    Table *m_table;
    FieldDef m_def;
    int m_index; // position in the table's field list
};
