// SPDX-License-Identifier: MIT
#include "core/field.h"

#include "core/dates.h"
#include "core/errors.h"
#include "core/fieldvalue.h"
#include "core/numbers.h"
#include "core/table.h"

using namespace fieldvalue;

// A value already of the field's type is returned as is, except that a null string becomes
// invalid. Invalid and null values become invalid. Otherwise it is converted: String to text,
// Float to double, and any other type to int, e.g. "12" becomes 12, and text that is not a number
// becomes 0.
QVariant fieldvalue::convertValue(QVariant value, FieldType type)
{
    if (holdsFieldType(value, type)) {
        // A number is never null; a text is when it is a null string.
        if (holds<QString>(value) && heldValue<QString>(value).isNull())
            return {};
        return value;
    }
    if (!value.isValid() || value.isNull())
        return {};
    switch (type) {
    case FieldType::String:
        return value.toString();
    case FieldType::Float:
        return value.toDouble();
    default:
        return value.toInt();
    }
}

// An invalid value sorts before any valid one, and two invalid values are equal. Example: a
// invalid and b valid gives 0 - 1 = -1.
int fieldvalue::compareValues(const QVariant &a, const QVariant &b, FieldType type,
                              bool caseInsensitive)
{
    if (!a.isValid() || !b.isValid())
        return int(a.isValid()) - int(b.isValid());
    switch (type) {
    case FieldType::String:
        return textOf(a).compare(textOf(b),
                                 caseInsensitive ? Qt::CaseInsensitive : Qt::CaseSensitive);
    case FieldType::Float: {
        const double x = doubleOf(a), y = doubleOf(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    default: {
        const int x = intOf(a), y = intOf(b);
        return x < y ? -1 : (x > y ? 1 : 0);
    }
    }
}

bool Field::isNull() const
{
    return !m_table->cell(m_index).isValid();
}

QVariant Field::value() const
{
    return m_table->cell(m_index);
}

QString Field::asString() const
{
    return stringOf(m_table->cell(m_index));
}

// A date is held as a day number and shown as short date text. A float is shown with up to 15
// significant digits, so 0.1 gives "0.1".
QString Field::stringOf(const QVariant &v) const
{
    if (!v.isValid())
        return {};
    switch (m_def.type) {
    case FieldType::Date:
        return ShortDateText(v.toInt());
    case FieldType::Float:
        return QString::number(doubleOf(v), 'g', 15);
    default:
        return textOf(v);
    }
}

// An empty cell gives 0. Text is trimmed and then parsed, so " 42 " gives 42 and "4x" throws
// ConvertError.
int Field::asInteger() const
{
    const QVariant &v = m_table->cell(m_index);
    if (!v.isValid())
        return 0;
    if (m_def.type == FieldType::String) {
        bool ok = false;
        const int n = v.toString().trimmed().toInt(&ok);
        if (!ok)
            throw ConvertError(
                QStringLiteral("'%1' is not a valid integer value").arg(v.toString()));
        return n;
    }
    return v.toInt();
}

double Field::asFloat() const
{
    const QVariant &v = m_table->cell(m_index);
    // A double held in the cell is read directly, without conversion.
    if (holds<double>(v))
        return heldValue<double>(v);
    return v.isValid() ? v.toDouble() : 0.0;
}

int Field::asDate() const
{
    const QVariant &v = m_table->cell(m_index);
    if (holds<int>(v))
        return heldValue<int>(v);
    return v.isValid() ? v.toInt() : 0;
}

void Field::setValue(const QVariant &value)
{
    store(convertValue(value, m_def.type));
}

// Empty text is stored as an empty cell. Text longer than a positive size is cut, e.g. size 5
// turns "abcdefg" into "abcde". A calculated field always counts as changed.
void Field::store(QVariant converted)
{
    if (m_def.type == FieldType::String && converted.isValid()) {
        const QString &text = heldValue<QString>(converted);
        if (text.isEmpty())
            converted = QVariant();
        else if (m_def.size > 0 && text.size() > m_def.size)
            converted = QVariant(text.left(m_def.size));
    }
    QVariant &cell = m_table->writableCell(m_index);
    if (!m_def.calculated && sameValue(cell, converted)) {
        unchanged();
        return;
    }
    cell = std::move(converted);
    changed();
}

template <typename T> void Field::storeHeld(T value)
{
    QVariant &cell = m_table->writableCell(m_index);
    if (holds<T>(cell)) {
        if (!m_def.calculated && heldValue<T>(cell) == value) {
            unchanged();
            return;
        }
        // Only when the cell already holds a T is it overwritten in place. Any other content is
        // replaced with a new variant.
        heldValueToWrite<T>(cell) = value; // in place: a number is held in the variant itself
    } else {
        cell = QVariant(value);
    }
    changed();
}

void Field::unchanged()
{
    // Writing the same value still marks the record as changed, as typing it would.
    m_table->m_modified = true;
}

void Field::changed()
{
    // A calculated field reports to the view, and every other field reports to the table.
    if (m_def.calculated)
        m_table->m_view.calculatedFieldWritten(m_index);
    else
        m_table->fieldChanged(m_index);
}

// Empty text clears the field. A float is parsed first with the system decimal separator and then
// without naming one, so with a comma separator both "3,5" and "3.5" can be read.
void Field::setAsString(const QString &text)
{
    if (text.isEmpty()) {
        clear();
        return;
    }
    switch (m_def.type) {
    case FieldType::String:
        storeText(text);
        return;
    case FieldType::Date:
        setValue(DayNumber(StrToDate(text)));
        return;
    case FieldType::Float: {
        double v = 0;
        const QChar decimal = SystemSeparators().decimal;
        if (!ParseDecimal(text, &v, decimal) && !ParseDecimal(text, &v))
            throw ConvertError(
                QStringLiteral("'%1' is not a valid floating point value").arg(text));
        setValue(v);
        return;
    }
    default: {
        bool ok = false;
        const int n = text.trimmed().toInt(&ok);
        if (!ok)
            throw ConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
        setValue(n);
        return;
    }
    }
}

void Field::storeText(const QString &text)
{
    // Over-long text goes through store, which cuts it to the field's size.
    if (m_def.size > 0 && text.size() > m_def.size) {
        store(QVariant(text.left(m_def.size)));
        return;
    }
    QVariant &cell = m_table->writableCell(m_index);
    if (holds<QString>(cell)) {
        QString &held = heldValueToWrite<QString>(cell);
        // A shared copy of the same text is the same text, without reading it.
        const bool shared = held.constData() == text.constData() && held.size() == text.size();
        if (!m_def.calculated && (shared || held == text)) {
            unchanged();
            return;
        }
        if (!shared)
            held = text;
    } else {
        cell = QVariant(text);
    }
    changed();
}

void Field::setAsInteger(int value)
{
    // String and Float fields convert the int. Every other type stores it directly, with no
    // conversion.
    if (m_def.type == FieldType::String || m_def.type == FieldType::Float)
        store(convertValue(QVariant(value), m_def.type));
    else
        storeHeld(value);
}

void Field::setAsFloat(double value)
{
    // Only a Float field holds the double directly. Every other type converts it first.
    if (m_def.type == FieldType::Float)
        storeHeld(value);
    else
        store(convertValue(QVariant(value), m_def.type));
}

void Field::setAsDate(int dayNumber)
{
    if (m_def.type == FieldType::String || m_def.type == FieldType::Float)
        store(convertValue(QVariant(dayNumber), m_def.type));
    else
        storeHeld(dayNumber);
}

void Field::clear()
{
    setValue(QVariant());
}

QString Field::displayText() const
{
    return displayTextOf(m_table->cell(m_index));
}

QString Field::displayTextOf(const QVariant &v) const
{
    if (!v.isValid())
        return {};
    // A float with a display format is formatted with it. Everything else is shown as asString
    // shows it.
    if (m_def.type == FieldType::Float && !m_def.displayFormat.isEmpty())
        return FormatFloat(m_def.displayFormat, v.toDouble());
    return stringOf(v);
}

QString Field::editText() const
{
    const QVariant &v = m_table->cell(m_index);
    if (!v.isValid())
        return {};
    if (m_def.type == FieldType::Float) {
        // The edit format is used first, then the display format. Without either, the text has 15
        // significant digits with '.' replaced by the system decimal separator, e.g. 2.5 becomes
        // "2,5".
        const QString &format = m_def.editFormat.isEmpty() ? m_def.displayFormat : m_def.editFormat;
        if (!format.isEmpty())
            return FormatFloat(format, v.toDouble());
        QString text = QString::number(v.toDouble(), 'g', 15);
        return text.replace(QLatin1Char('.'), SystemSeparators().decimal);
    }
    return asString();
}
