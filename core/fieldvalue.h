// SPDX-License-Identifier: MIT
#pragma once

#include "core/fielddef.h"

#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVector>
#include <algorithm>

// How the table engine holds and compares the values of its fields: a String field holds a
// QString, a Float field a double, every other kind an int; an empty value is an invalid
// QVariant. Shared by the fields, the cursor and the record view, with the lookup of a file's
// column by name.
namespace fieldvalue
{

inline const QVariant &nullValue()
{
    static const QVariant empty;
    return empty;
}

// Whether the variant already holds a T, so that it can be read in place.
template <typename T> bool holds(const QVariant &value)
{
    // A built-in type has one interface: comparing it tells the type. It is read from the
    // variant's own data, inline; QVariant::metaType() is a call into the library, and every
    // read of a field asks this.
    return value.data_ptr().typeInterface() == QMetaType::fromType<T>().iface();
}

template <typename T> const T &heldValue(const QVariant &value)
{
    return value.data_ptr().template get<T>();
}

// The value the variant holds, to be written in place (the variant holds a T). A value that
// fits in the variant is reached without a call into the library.
template <typename T> T &heldValueToWrite(QVariant &value)
{
    if constexpr (QVariant::Private::CanUseInternalSpace<T>)
        return *reinterpret_cast<T *>(&value.data_ptr().data.data);
    else
        return *static_cast<T *>(value.data());
}

inline QString textOf(const QVariant &value)
{
    return holds<QString>(value) ? heldValue<QString>(value) : value.toString();
}

inline double doubleOf(const QVariant &value)
{
    return holds<double>(value) ? heldValue<double>(value) : value.toDouble();
}

inline int intOf(const QVariant &value)
{
    return holds<int>(value) ? heldValue<int>(value) : value.toInt();
}

// The type a field of each kind holds its value in.
inline bool holdsFieldType(const QVariant &value, FieldType type)
{
    switch (type) {
    case FieldType::String:
        return holds<QString>(value);
    case FieldType::Float:
        return holds<double>(value);
    default:
        return holds<int>(value);
    }
}

// The value as a field of the type holds it; empty for an empty value or a null text.
QVariant convertValue(QVariant value, FieldType type);

// Order of two values of a field of the type; empty values sort first.
int compareValues(const QVariant &a, const QVariant &b, FieldType type, bool caseInsensitive);

inline bool sameValue(const QVariant &a, const QVariant &b)
{
    if (a.isValid() != b.isValid())
        return false;
    return !a.isValid() || a == b;
}

inline bool sameValues(const QVector<QVariant> &a, const QVector<QVariant> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), sameValue);
}

// Link values compare as text, whatever type each side holds.
inline bool sameText(const QVariant &a, const QVariant &b)
{
    if (holds<QString>(a) && holds<QString>(b))
        return heldValue<QString>(a) == heldValue<QString>(b);
    return a.toString() == b.toString();
}

// The column of a file that has the name (in any letter case; the last when several do), or -1.
inline int columnNamed(const QVector<FieldDef> &fileFields, const QString &name)
{
    int column = -1;
    for (int c = 0; c < fileFields.size(); ++c)
        if (fileFields[c].name.compare(name, Qt::CaseInsensitive) == 0)
            column = c;
    return column;
}

} // namespace fieldvalue
