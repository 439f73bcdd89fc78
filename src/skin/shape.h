#pragma once
// A skinned window's outline: every pixel of the key colour is cut out.
#include <QImage>
#include <QRegion>

namespace tw {

// The region of every pixel that is not exactly the key colour, built from
// the runs of each row (rows with the same runs share their rectangles).
QRegion shapeRegion(const QImage &image, QRgb key);

// The same outline as a one-bit mask (Format_MonoLSB) of the image's size:
// a bit is set where the pixel is not the key colour.
QImage shapeMask(const QImage &image, QRgb key);

// The same region by its definition: the whole rectangle with each key
// pixel subtracted on its own. Slow; the tests hold shapeRegion to it.
QRegion shapeRegionPerPixel(const QImage &image, QRgb key);

} // namespace tw
