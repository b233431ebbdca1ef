// SPDX-License-Identifier: MIT
#pragma once

#include <QColor>
#include <QImage>

// A button's glyph is drawn with one colour left out: the colour of its bottom-left pixel, so
// that the button's face (or whatever is behind it) shows around the picture.

// That colour, as plain RGB; black for an empty image.
QColor GlyphTransparentColor(const QImage &glyph);

// The glyph with every pixel of that colour made transparent, for buttons that draw an image
// with an alpha channel (a push button's icon). The toolkit greys such an icon for the disabled
// look, and the face shows around the grey picture as around the coloured one.
QImage TransparentGlyph(const QImage &glyph);
