// SPDX-License-Identifier: MIT
#include "export/xlsxcheck.h"

#include <QFile>
#include <optional>
#include <zlib.h>

namespace
{

// Reads a little-endian 32-bit value, as ZIP stores its fields; a read running past either end
// gives 0, so a cut package fails the signature tests below instead of reading outside the buffer.
quint32 le32(const QByteArray &data, qsizetype at)
{
    if (at < 0 || at + 4 > data.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(data.constData() + at);
    return quint32(p[0]) | quint32(p[1]) << 8 | quint32(p[2]) << 16 | quint32(p[3]) << 24;
}

// The 16-bit counterpart of le32, with the same 0 for a read out of range.
quint16 le16(const QByteArray &data, qsizetype at)
{
    if (at < 0 || at + 2 > data.size())
        return 0;
    const auto *p = reinterpret_cast<const uchar *>(data.constData() + at);
    return quint16(p[0] | p[1] << 8);
}

// The raw deflate stream `compressed` inflated, or nothing when it is damaged or cut.
std::optional<QByteArray> inflated(QByteArrayView compressed, qsizetype size)
{
    // The buffer is exactly the size the directory promises and inflate runs once with Z_FINISH: a
    // longer stream runs out of room before Z_STREAM_END, and a shorter one ends with total_out
    // below size, so both give nothing.
    QByteArray out(size, Qt::Uninitialized);
    z_stream stream{};
    // A negative window size makes zlib read raw deflate data with no zlib header, as ZIP entries
    // hold it.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK)
        return std::nullopt;
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(compressed.data()));
    stream.avail_in = uInt(compressed.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    const int result = inflate(&stream, Z_FINISH);
    inflateEnd(&stream);
    if (result != Z_STREAM_END || stream.total_out != uLong(size))
        return std::nullopt;
    return out;
}

// An XML part is whole when it ends with the closing tag of its root element, or when the root
// element closes itself and nothing follows it.
bool wholeXml(const QByteArray &xml)
{
    const QByteArray text = xml.trimmed();
    auto nameStart = [&](qsizetype i) {
        const char c = i < text.size() ? text[i] : 0;
        return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
    };
    // The root is the first '<' followed by a letter or '_', which skips an '<?xml ...?>'
    // declaration and any '<!' item before it.
    qsizetype at = text.indexOf('<');
    while (at >= 0 && !nameStart(at + 1))
        at = text.indexOf('<', at + 1);
    if (at < 0)
        return false;
    qsizetype nameEnd = at + 1;
    while (nameEnd < text.size() && !QChar::isSpace(uchar(text[nameEnd])) && text[nameEnd] != '>' &&
           text[nameEnd] != '/')
        ++nameEnd;
    const QByteArray name = text.mid(at + 1, nameEnd - at - 1);
    const qsizetype tagEnd = text.indexOf('>', at);
    // Self-closing root: in '<Types/>' the first '>' is the last character and follows '/', so
    // nothing more is needed.
    if (tagEnd == text.size() - 1 && text[tagEnd - 1] == '/')
        return true;
    // For '<?xml ...?><worksheet ...>...</worksheet>' the name is 'worksheet' and the text must
    // end with '</worksheet>', which a part cut short lacks.
    return text.endsWith("</" + name + '>');
}

} // namespace

QString IncompleteXlsxPart(const QString &path)
{
    QFile file(path);
    // A file that cannot be opened reports its own path as the failing part.
    if (!file.open(QIODevice::ReadOnly))
        return path;
    const QByteArray zip = file.readAll();
    // The end of the central directory, searched from the end (past a comment, if any).
    qsizetype end = zip.size() - 22;
    while (end >= 0 && le32(zip, end) != 0x06054b50)
        --end;
    if (end < 0)
        return QStringLiteral("(diretório do pacote)");
    // The entry count and the directory's offset come from the end record; each entry is then
    // stepped over by its own three lengths.
    const int entries = le16(zip, end + 10);
    qsizetype at = le32(zip, end + 16);
    for (int i = 0; i < entries; ++i) {
        if (le32(zip, at) != 0x02014b50)
            return QStringLiteral("(diretório do pacote)");
        const quint16 method = le16(zip, at + 10);
        const quint32 compressedSize = le32(zip, at + 20);
        const quint32 size = le32(zip, at + 24);
        const quint16 nameLength = le16(zip, at + 28);
        const quint16 extraLength = le16(zip, at + 30);
        const quint16 commentLength = le16(zip, at + 32);
        const quint32 local = le32(zip, at + 42);
        const QString name = QString::fromUtf8(zip.mid(at + 46, nameLength));
        at += 46 + nameLength + extraLength + commentLength;

        if (le32(zip, local) != 0x04034b50)
            return name;
        // Data starts after the local header's 30 fixed bytes and its own name and extra lengths,
        // which need not equal the directory's.
        const qsizetype data = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
        if (data + qsizetype(compressedSize) > zip.size())
            return name;
        const QByteArrayView stored(zip.constData() + data, compressedSize);
        std::optional<QByteArray> content;
        // Stored parts need equal sizes, deflated ones must inflate to exactly `size`, and any
        // other method leaves content empty, so the part counts as incomplete.
        if (method == 0 && compressedSize == size)
            content = stored.toByteArray();
        else if (method == 8)
            content = inflated(stored, size);
        if (!content)
            return name;
        // Only XML and relationship parts are tested for their closing tag; others need only come
        // out whole.
        if ((name.endsWith(QLatin1String(".xml")) || name.endsWith(QLatin1String(".rels"))) &&
            !wholeXml(*content))
            return name;
    }
    return {};
}
