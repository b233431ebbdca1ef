// SPDX-License-Identifier: MIT
// libFuzzer target: the saved report file loader. A file that loads is painted page by page, as
// the preview and the printers do. Each page is a picture with a checksum of its own; when the
// first byte of the input is odd, the target puts right the checksum of every page it can find
// before loading, so that the fuzzer reaches the pictures' contents too.
#include "fuzztables.h"
#include "report/reportfile.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QtEndian>

namespace
{

// The checksum of each page's picture, as the picture format computes it: over the bytes after
// its magic and the checksum word.
void fixChecksums(QByteArray &file)
{
    constexpr qsizetype kFirstPage = 32;
    qsizetype at = kFirstPage;
    while (at + 4 <= file.size()) {
        const qsizetype length = qFromBigEndian<quint32>(file.constData() + at);
        at += 4;
        if (length < 6 || at + length > file.size())
            return;
        char *picture = file.data() + at;
        const quint16 sum = qChecksum(QByteArrayView(picture + 6, length - 6));
        qToBigEndian<quint16>(sum, picture + 4);
        at += length;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = fuzz::quietQt();
    static int argc = 1;
    static char name[] = "fuzz_reportfile";
    static char *argv[] = {name, nullptr};
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return new QGuiApplication(argc, argv);
    }();
    (void)quiet;
    (void)app;
    if (size == 0)
        return 0;
    QByteArray bytes(reinterpret_cast<const char *>(data) + 1, qsizetype(size) - 1);
    if (data[0] & 1)
        fixChecksums(bytes);
    fuzz::placeFiles({QStringLiteral("report.chq")}, {bytes});
    try {
        const PicturePages pages =
            LoadReportFile(QDir(fuzz::folder()).filePath(QStringLiteral("report.chq")));
        QImage sheet(64, 90, QImage::Format_RGB32);
        for (int i = 0; i < pages.pageCount() && i < 8; ++i) {
            QPainter painter(&sheet);
            painter.scale(64 / pages.pageSize().width(), 90 / pages.pageSize().height());
            pages.paintPage(painter, i);
        }
    } catch (const Error &) {
        // refused with a message: what a reader of bad files must do
    }
    return 0;
}
