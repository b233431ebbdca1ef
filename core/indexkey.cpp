// SPDX-License-Identifier: MIT
#include "core/indexkey.h"

#include "core/codepage.h"

#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cstring>

// The number of bytes a key of the field takes: a String key is as wide as the field's declared
// size, the number kinds have fixed widths, and an unknown type gives 0.
int KeyWidth(const FieldDef &field)
{
    switch (field.type) {
    case FieldType::String:
        return field.size;
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Date:
        return 4;
    case FieldType::Float:
        return 8;
    }
    return 0;
}

// Flips the sign bit of the low `size` bytes and writes them big-endian, so comparing the bytes
// with memcmp follows signed order. With size 4, -1 becomes 7F FF FF FF and 0 becomes 80 00 00 00,
// so -1 sorts first.
void PutOrderedInteger(char *out, qint64 value, int size)
{
    quint64 bits = quint64(value) ^ (quint64(1) << (8 * size - 1));
    for (int i = size - 1; i >= 0; --i, bits >>= 8)
        out[i] = char(bits & 0xFF);
}

// Undoes PutOrderedInteger: it reads big-endian, flips the sign bit back, then sign-extends. For
// example, 7F FF FF FF gives 0xFFFFFFFF, which shifted left and back by 32 is -1.
qint64 GetOrderedInteger(const char *in, int size)
{
    quint64 bits = 0;
    for (int i = 0; i < size; ++i)
        bits = (bits << 8) | quint8(in[i]);
    bits ^= quint64(1) << (8 * size - 1);
    // Sign-extend from `size` bytes.
    const int shift = 64 - 8 * size;
    return qint64(bits << shift) >> shift;
}

void PutOrderedDouble(char *out, double value)
{
    quint64 bits = std::bit_cast<quint64>(value);
    bits = (bits >> 63) ? ~bits : bits | (quint64(1) << 63);
    qToBigEndian<quint64>(bits, out);
}

// A set top bit marks a stored non-negative value, whose top bit is cleared; any other value is
// inverted back.
double GetOrderedDouble(const char *in)
{
    quint64 bits = qFromBigEndian<quint64>(in);
    bits = (bits >> 63) ? bits & ~(quint64(1) << 63) : ~bits;
    return std::bit_cast<double>(bits);
}

namespace
{

// Text as key bytes, NUL-padded to `width`. Plain ASCII, by far the most common, is copied
// straight; anything else goes through the code page (and a full upper-casing).
void WriteTextKey(char *out, const QString &s, int width, bool caseInsensitive)
{
    // The width first cuts characters; for non-ASCII text it then cuts the converted bytes again.
    const qsizetype n = std::min<qsizetype>(s.size(), width);
    const char16_t *chars = reinterpret_cast<const char16_t *>(s.constData());
    bool ascii = true;
    for (qsizetype i = 0; i < n && ascii; ++i)
        ascii = chars[i] < 0x80;
    qsizetype used = n;
    if (ascii) {
        for (qsizetype i = 0; i < n; ++i) {
            char c = char(chars[i]);
            if (caseInsensitive && c >= 'a' && c <= 'z')
                c = char(c - 'a' + 'A');
            out[i] = c;
        }
    } else {
        const QByteArray text = ToCp1252(caseInsensitive ? s.toUpper() : s);
        used = std::min<qsizetype>(text.size(), width);
        std::memcpy(out, text.constData(), size_t(used));
    }
    // NUL padding makes a shorter text sort before a longer one that starts with it.
    std::memset(out + used, 0, size_t(width - used));
}

void WriteIntegerKey(char *out, int value)
{
    PutOrderedInteger(out, value, 4);
}

void WriteFloatKey(char *out, double value)
{
    PutOrderedDouble(out, value);
}

} // namespace

// Checks all `n` bytes before writing any, so on false `out` is untouched and the caller can take
// the QString path; bytes past `width` are not checked.
bool WriteAsciiKey(char *out, const char *text, int length, int width, bool caseInsensitive)
{
    const int n = std::min(length, width);
    for (int i = 0; i < n; ++i)
        if (quint8(text[i]) >= 0x80)
            return false;
    for (int i = 0; i < n; ++i) {
        char c = text[i];
        if (caseInsensitive && c >= 'a' && c <= 'z')
            c = char(c - 'a' + 'A');
        out[i] = c;
    }
    std::memset(out + n, 0, size_t(width - n));
    return true;
}

// When the variant already holds the field's own type, the value is read straight from its data
// without converting.
void WriteKey(char *out, const FieldDef &field, const QVariant &value, bool caseInsensitive)
{
    const int width = KeyWidth(field);
    const QMetaType type = value.metaType();
    switch (field.type) {
    case FieldType::String:
        if (type == QMetaType::fromType<QString>()) {
            WriteTextKey(out, *static_cast<const QString *>(value.constData()), width,
                         caseInsensitive);
            return;
        }
        break;
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Date:
        if (type == QMetaType::fromType<int>()) {
            WriteIntegerKey(out, *static_cast<const int *>(value.constData()));
            return;
        }
        break;
    case FieldType::Float:
        if (type == QMetaType::fromType<double>()) {
            WriteFloatKey(out, *static_cast<const double *>(value.constData()));
            return;
        }
        break;
    }
    // Values of another type, converted; empty ones are all zero bytes.
    if (!value.isValid() || value.isNull()) {
        std::memset(out, 0, size_t(width));
        return;
    }
    switch (field.type) {
    case FieldType::String:
        WriteTextKey(out, value.toString(), width, caseInsensitive);
        return;
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Date:
        WriteIntegerKey(out, value.toInt());
        return;
    case FieldType::Float:
        WriteFloatKey(out, value.toDouble());
        return;
    }
}

// A key of several fields is these parts back to back in field order, so comparing the bytes
// orders by the first field, then the next.
void AppendKey(QByteArray &key, const FieldDef &field, const QVariant &value, bool caseInsensitive)
{
    const qsizetype at = key.size();
    key.resize(at + KeyWidth(field));
    WriteKey(key.data() + at, field, value, caseInsensitive);
}
