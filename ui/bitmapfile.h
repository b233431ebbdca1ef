// SPDX-License-Identifier: MIT
#pragma once

#include <QImage>
#include <QString>

// Reads a Windows bitmap file into an image; a null image when the file is missing or is not a
// readable bitmap, which includes a file shorter than its headers promise and headers that
// contradict themselves (no size, pixels starting inside the headers). The plain uncompressed
// 24-bit kind, which is what the background is, is decoded straight from the mapped file into
// the screen's 32-bit layout (QImage::Format_RGB32); every other kind goes through Qt's reader.
// Both give the same pixels.
QImage ReadBitmapFile(const QString &path);
