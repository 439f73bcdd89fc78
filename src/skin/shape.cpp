#include "skin/shape.h"

#include <QRect>
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tw {

namespace {

// Writes the runs of non-key pixels of one row to out as [start, end)
// pairs and returns how many numbers it wrote (at most width + 1). An RGB32
// image always has 0xFF in its alpha byte, so its pixels are compared whole.
template <bool IgnoreAlpha> int rowRuns(const QRgb *row, int width, QRgb key, int *out)
{
    // Boundaries alternate between the start and the end of a run, so each
    // is simply written down; an odd count means a run is open.
    int n = 0, x = 0;
#if defined(__SSE2__)
    // Sixteen pixels at a time. A block that only continues the current
    // state (all opaque inside a run, all key outside one) is passed over;
    // otherwise only the places where the opaque mask changes are visited.
    const __m128i keyV = _mm_set1_epi32(int(IgnoreAlpha ? key : (key | 0xFF000000u)));
    const __m128i rgbV = _mm_set1_epi32(0x00FFFFFF);
    auto keyMask = [&](int at) {
        const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i *>(row + at));
        return _mm_cmpeq_epi32(IgnoreAlpha ? _mm_and_si128(px, rgbV) : px, keyV);
    };
    for (; x + 16 <= width; x += 16) {
        const __m128i k0 = keyMask(x), k1 = keyMask(x + 4), k2 = keyMask(x + 8), k3 = keyMask(x + 12);
        const bool inRun = n & 1;
        if (inRun) {
            if (_mm_movemask_epi8(_mm_or_si128(_mm_or_si128(k0, k1), _mm_or_si128(k2, k3))) == 0)
                continue;
        } else if (_mm_movemask_epi8(_mm_and_si128(_mm_and_si128(k0, k1), _mm_and_si128(k2, k3))) == 0xFFFF) {
            continue;
        }
        const unsigned isKey = unsigned(_mm_movemask_ps(_mm_castsi128_ps(k0)))
                               | unsigned(_mm_movemask_ps(_mm_castsi128_ps(k1))) << 4
                               | unsigned(_mm_movemask_ps(_mm_castsi128_ps(k2))) << 8
                               | unsigned(_mm_movemask_ps(_mm_castsi128_ps(k3))) << 12;
        const unsigned opaque = ~isKey & 0xFFFFu;
        unsigned change = (opaque ^ ((opaque << 1) | (inRun ? 1u : 0u))) & 0xFFFFu;
        while (change) {
            out[n++] = x + std::countr_zero(change);
            change &= change - 1;
        }
    }
#endif
    const QRgb tailMask = IgnoreAlpha ? 0x00FFFFFFu : 0xFFFFFFFFu;
    const QRgb tailKey = IgnoreAlpha ? key : (key | 0xFF000000u);
    for (; x < width; ++x)
        if (((row[x] & tailMask) != tailKey) != bool(n & 1))
            out[n++] = x;
    if (n & 1)
        out[n++] = width;
    return n;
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
    const bool opaqueAlpha = image.format() == QImage::Format_RGB32;
    const int width = image.width(), height = image.height();

    // Rows with the same runs form a band with one rectangle per run: the
    // banded form QRegion keeps internally, so the rectangles are handed
    // over as they are instead of being united one by one.
    // A row holds at most (width + 1) / 2 runs. Reserving that bound up front
    // means the vector never reallocates and copies hundreds of thousands of
    // rectangles on a noisy plate; the pages of the reserve are only touched
    // where rectangles are written. Very large images reserve a capped
    // amount and may still grow.
    std::vector<QRect> rects;
    constexpr size_t kMaxReserve = size_t(1) << 22; // 64 MB of address space
    rects.reserve(std::min(size_t(height) * size_t((width + 1) / 2), kMaxReserve));
    std::vector<int> runs(size_t(width) + 2), bandRuns(size_t(width) + 2);
    int bandCount = 0, bandTop = 0;
    auto closeBand = [&](int bottom) {
        for (int i = 0; i < bandCount; i += 2)
            rects.emplace_back(bandRuns[i], bandTop, bandRuns[i + 1] - bandRuns[i], bottom - bandTop);
    };
    for (int y = 0; y < height; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        const int count = opaqueAlpha ? rowRuns<false>(row, width, keyRgb, runs.data())
                                      : rowRuns<true>(row, width, keyRgb, runs.data());
        if (y > 0 && count == bandCount && std::memcmp(runs.data(), bandRuns.data(), sizeof(int) * size_t(count)) == 0)
            continue;
        closeBand(y);
        runs.swap(bandRuns);
        bandCount = count;
        bandTop = y;
    }
    closeBand(height);

    QRegion region;
    if (!rects.empty())
        region.setRects(rects.data(), int(rects.size()));
    return region;
}

QImage shapeMask(const QImage &source, QRgb key)
{
    if (source.isNull())
        return {};
    const QImage image = (source.format() == QImage::Format_RGB32 || source.format() == QImage::Format_ARGB32)
                             ? source
                             : source.convertToFormat(QImage::Format_RGB32);
    // An RGB32 image always has 0xFF in its alpha byte, so its pixels are
    // compared whole; otherwise the alpha byte is masked off.
    const QRgb ignore = image.format() == QImage::Format_RGB32 ? 0 : 0xFF000000u;
    const QRgb want = (key & 0xFFFFFF) | (ignore ? 0 : 0xFF000000u);
    const int width = image.width(), height = image.height();
    QImage mask(width, height, QImage::Format_MonoLSB);
    for (int y = 0; y < height; ++y) {
        const QRgb *row = reinterpret_cast<const QRgb *>(image.constScanLine(y));
        uchar *bits = mask.scanLine(y);
        int x = 0;
#if defined(__SSE2__)
        // Sixteen pixels give two bytes of the mask.
        const __m128i keyV = _mm_set1_epi32(int(want));
        const __m128i keep = _mm_set1_epi32(int(~ignore));
        auto keyBits = [&](int at) {
            const __m128i px = _mm_and_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(row + at)), keep);
            return unsigned(_mm_movemask_ps(_mm_castsi128_ps(_mm_cmpeq_epi32(px, keyV))));
        };
        for (; x + 16 <= width; x += 16) {
            const unsigned isKey = keyBits(x) | keyBits(x + 4) << 4 | keyBits(x + 8) << 8 | keyBits(x + 12) << 12;
            const unsigned shown = ~isKey & 0xFFFFu;
            bits[x / 8] = uchar(shown);
            bits[x / 8 + 1] = uchar(shown >> 8);
        }
#endif
        // The rest a byte at a time; bits beyond the width stay clear.
        for (; x < width; x += 8) {
            unsigned byte = 0;
            for (int b = 0; b < 8 && x + b < width; ++b)
                byte |= unsigned((row[x + b] & ~ignore) != want) << b;
            bits[x / 8] = uchar(byte);
        }
    }
    return mask;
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
