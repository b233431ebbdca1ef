// SPDX-License-Identifier: MIT
#pragma once

#include <QPicture>

// A page picture read from a report file, drawn again through an engine that takes only the
// drawing a report holds (text, lines, rectangles, ellipses, paths, polygons and pictures of
// pixels) with finite figures of sane size. What the file's picture carried besides is dropped,
// so that a damaged or crafted file cannot make the preview or the printer paint for ever.
// Returns false when the picture does not play or holds figures out of range.
bool RedrawPicture(const QPicture &from, QPicture *to);
