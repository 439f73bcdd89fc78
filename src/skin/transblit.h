#pragma once
// Copying rectangles between images, the key colour standing for "clear".
#include <QImage>

namespace tw {

// The transparency key: magenta, the same value in either byte order.
constexpr QRgb kKeyColour = 0xFFFF00FFu;

// Copies the w x h rectangle at (sx, sy) of src onto dst at (dx, dy); a
// source pixel of exactly the key colour leaves its destination pixel as it
// was, every other pixel is copied. Parts outside either image are skipped.
void TransBlit(QImage &dst, int dx, int dy, const QImage &src, int sx, int sy, int w, int h, QRgb key = kKeyColour);

// A plain copy of the same rectangle (no key colour).
void plainBlit(QImage &dst, int dx, int dy, const QImage &src, int sx, int sy, int w, int h);

// The image in the one pixel format the painting code works in.
QImage toPaintFormat(const QImage &image);

} // namespace tw
