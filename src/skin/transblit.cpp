/*
 * Copies rectangles between images kept in RGB32. clip trims the rectangle to both images, then
 * each copy goes row by row. TransBlit compares only the low 24 bits of each pixel with the key
 * and skips matches. plainBlit copies whole rows with memcpy.
 */
#include "skin/transblit.h"

#include <cstring>

namespace tw {

namespace {

// Clips a copy to both images; false when nothing is left.
bool clip(const QImage &dst, int &dx, int &dy, const QImage &src, int &sx, int &sy, int &w, int &h)
{
    // For example, d = -3, s = 2, len = 10 becomes s = 5, len = 7, d = 0. The length is then
    // capped by the room left in both images.
    auto clipAxis = [](int &d, int &s, int &len, int dLimit, int sLimit) {
        if (d < 0) {
            s -= d;
            len += d;
            d = 0;
        }
        if (s < 0) {
            d -= s;
            len += s;
            s = 0;
        }
        len = qMin(len, qMin(dLimit - d, sLimit - s));
        return len > 0;
    };
    // The y axis is only clipped when something is left on x. When this returns false the
    // arguments may be partly changed, but the callers stop there.
    return clipAxis(dx, sx, w, dst.width(), src.width()) && clipAxis(dy, sy, h, dst.height(), src.height());
}

bool isPaintFormat(const QImage &image) { return image.format() == QImage::Format_RGB32; }

} // namespace

QImage toPaintFormat(const QImage &image)
{
    // A null image or one already in RGB32 is returned unconverted.
    if (image.isNull() || image.format() == QImage::Format_RGB32)
        return image;
    return image.convertToFormat(QImage::Format_RGB32);
}

void TransBlit(QImage &dst, int dx, int dy, const QImage &src, int sx, int sy, int w, int h, QRgb key)
{
    if (dst.isNull() || src.isNull() || !clip(dst, dx, dy, src, sx, sy, w, h))
        return;
    // The caller's destination is converted in place, so after a copy that leaves something to
    // draw it is RGB32.
    if (!isPaintFormat(dst))
        dst = toPaintFormat(dst);
    const QImage source = isPaintFormat(src) ? src : toPaintFormat(src);
    // The alpha byte is ignored, so a pixel of 0x00FF00FF matches the key 0xFFFF00FF.
    const QRgb keyRgb = key & 0xFFFFFF;
    for (int y = 0; y < h; ++y) {
        const QRgb *from = reinterpret_cast<const QRgb *>(source.constScanLine(sy + y)) + sx;
        QRgb *to = reinterpret_cast<QRgb *>(dst.scanLine(dy + y)) + dx;
        for (int x = 0; x < w; ++x)
            if ((from[x] & 0xFFFFFF) != keyRgb)
                to[x] = from[x];
    }
}

void plainBlit(QImage &dst, int dx, int dy, const QImage &src, int sx, int sy, int w, int h)
{
    if (dst.isNull() || src.isNull() || !clip(dst, dx, dy, src, sx, sy, w, h))
        return;
    if (!isPaintFormat(dst))
        dst = toPaintFormat(dst);
    const QImage source = isPaintFormat(src) ? src : toPaintFormat(src);
    // Both images are RGB32 at four bytes a pixel, and clip keeps w within both rows, so each
    // memcpy stays inside its lines.
    for (int y = 0; y < h; ++y)
        std::memcpy(reinterpret_cast<QRgb *>(dst.scanLine(dy + y)) + dx,
                    reinterpret_cast<const QRgb *>(source.constScanLine(sy + y)) + sx, size_t(w) * sizeof(QRgb));
}

} // namespace tw
