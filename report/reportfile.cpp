// SPDX-License-Identifier: MIT
#include "report/reportfile.h"

#include "core/errors.h"
#include "report/picturecheck.h"
#include "report/reportunits.h"

#include <QDataStream>
#include <QFile>
#include <QSaveFile>

namespace
{

// Every report file begins with these 8 bytes. LoadReportFile rejects a file that does not.
const QByteArray kMagic("CHQREL\r\n", 8);
constexpr quint16 kVersion = 1;
// This is written into each file. A file recorded with a different value is refused on loading,
// since its picture coordinates would not match.
constexpr quint16 kUnitsPerMm = quint16(kReportUnitsPerMm);
constexpr quint32 kMaxPages = 100000;
// The file size is checked before readAll, so an oversized file is never read into memory.
constexpr qint64 kMaxFileSize = qint64(512) * 1024 * 1024;
constexpr double kMaxPageSideMm = 10000;

// The writer and the reader share these settings, so the same bytes mean the same numbers. The
// settings are the Qt 6.0 stream format, big-endian order and doubles of 8 bytes.
void prepare(QDataStream &stream)
{
    stream.setVersion(QDataStream::Qt_6_0);
    stream.setByteOrder(QDataStream::BigEndian);
    stream.setFloatingPointPrecision(QDataStream::DoublePrecision);
}

Error invalidFile(const QString &path)
{
    return Error(QStringLiteral("O arquivo \"%1\" não é um relatório válido.").arg(path));
}

} // namespace

void SaveReportFile(const ReportPages &pages, const QString &path)
{
    // Whatever kind of pages is given, it is recorded into pictures first, so every file holds
    // pictures alike.
    const PicturePages recorded = PicturePages::record(pages);
    QByteArray bytes = kMagic;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly | QIODevice::Append);
        prepare(out);
        // The layout is: magic, version, units, width and height in doubles, page count, then for
        // each page its byte length and raw picture data.
        out << kVersion << kUnitsPerMm << double(recorded.pageSize().width())
            << double(recorded.pageSize().height()) << quint32(recorded.pageCount());
        for (const QPicture &picture : recorded.pictures()) {
            out << quint32(picture.size());
            out.writeRawData(picture.data(), int(picture.size()));
        }
    }

    // QSaveFile writes to a temporary file and replaces the target only on commit. A failure
    // leaves any existing file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw Error(QStringLiteral("Não foi possível gravar o arquivo \"%1\": %2.")
                        .arg(path, file.errorString()));
}

PicturePages LoadReportFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Não foi possível abrir o arquivo \"%1\": %2.")
                        .arg(path, file.errorString()));
    if (file.size() > kMaxFileSize)
        throw invalidFile(path);
    const QByteArray bytes = file.readAll();
    if (!bytes.startsWith(kMagic))
        throw invalidFile(path);

    QDataStream in(bytes.mid(kMagic.size()));
    prepare(in);
    quint16 version = 0, units = 0;
    double width = 0, height = 0;
    quint32 count = 0;
    in >> version >> units >> width >> height >> count;
    // The comparisons are negated, so a NaN width or height is rejected, since NaN fails both
    // tests.
    if (in.status() != QDataStream::Ok || version != kVersion || units != kUnitsPerMm ||
        !(width > 0 && width <= kMaxPageSideMm) || !(height > 0 && height <= kMaxPageSideMm) ||
        count > kMaxPages)
        throw invalidFile(path);

    QVector<QPicture> pictures;
    for (quint32 i = 0; i < count; ++i) {
        quint32 length = 0;
        in >> length;
        // A length above the whole file's size is refused before allocating. A forged length
        // cannot then demand a huge buffer, and int(length) stays in range.
        if (in.status() != QDataStream::Ok || length == 0 || length > quint32(bytes.size()))
            throw invalidFile(path);
        QByteArray data(int(length), Qt::Uninitialized);
        // A truncated file yields fewer bytes than asked for, and is rejected.
        if (in.readRawData(data.data(), int(length)) != int(length))
            throw invalidFile(path);
        QPicture picture, redrawn;
        picture.setData(data.constData(), length);
        // Played once here, a damaged page is found at opening and not in the middle of
        // printing; only what a report draws is kept.
        if (!RedrawPicture(picture, &redrawn))
            throw invalidFile(path);
        pictures.append(redrawn);
    }
    // Bytes left after the last page make the file invalid.
    if (!in.atEnd())
        throw invalidFile(path);
    return PicturePages(QSizeF(width, height), pictures);
}
