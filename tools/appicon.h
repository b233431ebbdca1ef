// SPDX-License-Identifier: MIT
#pragma once

#include <QByteArray>
#include <QImage>

// The program's icon: a cheque with a coin that carries a percent sign. One list of shapes
// gives both the scalable picture and the pixel pictures, so they always agree.
namespace AppIcon
{
QByteArray Svg();          // the scalable picture, 256 x 256 units
QImage Draw(int size);     // size x size pixels with transparency (ARGB32, premultiplied)
extern const int kSizes[]; // the pixel sizes installed in the icon theme, 16 to 256
extern const int kSizeCount;
} // namespace AppIcon
