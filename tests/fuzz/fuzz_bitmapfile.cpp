// SPDX-License-Identifier: MIT
// libFuzzer target: the background bitmap reader, on a file of any bytes. A picture it gives
// back must be whole to its last pixel.
#include "fuzztables.h"
#include "ui/bitmapfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool quiet = fuzz::quietQt();
    (void)quiet;
    const QString name = QStringLiteral("fundo.bmp");
    fuzz::placeFiles({name}, {QByteArray(reinterpret_cast<const char *>(data), qsizetype(size))});
    const QString path = QDir(fuzz::folder()).filePath(name);
    const QImage image = ReadBitmapFile(path);
    if (!image.isNull())
        (void)image.pixel(image.width() - 1, image.height() - 1);
    return 0;
}
