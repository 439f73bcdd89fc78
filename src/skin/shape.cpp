#include "skin/shape.h"

#include <QRect>
#include <vector>

namespace tw {

namespace {

// Appends the runs of opaque pixels of one row as [start, end) pairs.
void rowRuns(const QRgb *row, int width, QRgb key, std::vector<int> &runs)
{
    runs.clear();
    int x = 0;
    while (x < width) {
        while (x < width && (row[x] & 0xFFFFFF) == key)
            ++x;
        if (x == width)
            break;
        const int start = x;
        while (x < width && (row[x] & 0xFFFFFF) != key)
            ++x;
        runs.push_back(start);
        runs.push_back(x);
    }
}

} // namespace

QRegion shapeRegion(const QImage &source, QRgb key)
{
    if (source.isNull())
        return {};
    const QImage image = (source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32)
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
    const QRgb keyRgb = key & 0xFFFFFF;
    const int width = image.width(), height = image.height();

    // Bands of equal rows become one rectangle per run, the banded form that
    // QRegion keeps internally, so the rectangles can be handed over as they are.
    std::vector<QRect> rects;
    std::vector<int> runs, bandRuns;
    int bandTop = 0;
    auto closeBand = [&](int bottom) {
        for (size_t i = 0; i < bandRuns.size(); i += 2)
            rects.emplace_back(bandRuns[i], bandTop, bandRuns[i + 1] - bandRuns[i], bottom - bandTop);
    };
    for (int y = 0; y < height; ++y) {
        rowRuns(reinterpret_cast<const QRgb *>(image.constScanLine(y)), width, keyRgb, runs);
        if (y > 0 && runs == bandRuns)
            continue;
        closeBand(y);
        bandRuns.swap(runs);
        bandTop = y;
    }
    closeBand(height);

    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), int(rects.size()));
    return region;
}

QRegion shapeRegionPerPixel(const QImage &source, QRgb key)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    QRegion region(image.rect());
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) & 0xFFFFFF) == (key & 0xFFFFFF))
                region -= QRegion(x, y, 1, 1);
    return region;
}

} // namespace tw
