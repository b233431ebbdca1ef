// SPDX-License-Identifier: MIT
#include "controls/glyph.h"

QColor GlyphTransparentColor(const QImage &glyph)
{
    if (glyph.isNull())
        return QColor(0, 0, 0);
    // A non-null image has at least one row, so the bottom-left pixel always exists; its alpha is
    // dropped and only red, green and blue are kept.
    const QRgb corner = glyph.pixel(0, glyph.height() - 1);
    return QColor(qRed(corner), qGreen(corner), qBlue(corner));
}

QImage TransparentGlyph(const QImage &glyph)
{
    if (glyph.isNull())
        return glyph;
    // ARGB32 gives every pixel a 32-bit word with an alpha byte, which the cast of each scan line
    // to QRgb relies on.
    QImage keyed = glyph.convertToFormat(QImage::Format_ARGB32);
    // The key and each pixel are compared without alpha, so a pixel of the key colour becomes
    // fully transparent whatever alpha it had.
    const QRgb key = GlyphTransparentColor(glyph).rgb() & RGB_MASK;
    for (int y = 0; y < keyed.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(keyed.scanLine(y));
        for (int x = 0; x < keyed.width(); ++x)
            if ((line[x] & RGB_MASK) == key)
                line[x] = qRgba(0, 0, 0, 0);
    }
    return keyed;
}
