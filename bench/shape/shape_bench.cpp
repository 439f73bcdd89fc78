// ShapeWindow's region from runs against QRegion(QBitmap) from the same
// mask, on the built-in plate and on a 1920 x 1080 plate with a noisy key
// pattern. Prints the times and the ratio; exits 1 when a ratio is above 1.0.
#include "skin/shape.h"

#include <QBitmap>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QRandomGenerator>
#include <algorithm>
#include <utility>
#include <cstdio>
#include <vector>

namespace {

constexpr QRgb kKey = 0xFFFF00FF;

// The best of several interleaved timings of the two, per call in
// milliseconds: other work on the machine only ever adds time, and
// alternating keeps a change of load from favouring either side.
template <typename A, typename B>
std::pair<double, double> bestMs(int repeats, int inner, A &&a, B &&b)
{
    double bestA = 1e300, bestB = 1e300;
    auto time = [inner](auto &&run) {
        QElapsedTimer t;
        t.start();
        for (int i = 0; i < inner; ++i)
            run();
        return double(t.nsecsElapsed()) / 1e6 / inner;
    };
    for (int r = 0; r < repeats; ++r) {
        bestA = std::min(bestA, time(a));
        bestB = std::min(bestB, time(b));
    }
    return {bestA, bestB};
}

QImage noisyPlate(int w, int h)
{
    // Key-colour specks everywhere, denser blobs, and a key border.
    QRandomGenerator rng(7);
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y) {
        QRgb *row = reinterpret_cast<QRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x) {
            const bool blob = ((x / 37) + (y / 23)) % 3 == 0;
            const bool key = x == 0 || y == 0 || x == w - 1 || y == h - 1 || rng.bounded(blob ? 2u : 8u) == 0;
            row[x] = key ? kKey : 0xFF000000u | rng.bounded(0x1000000u);
            if (row[x] != kKey && (row[x] & 0xFFFFFF) == 0xFF00FF)
                row[x] = 0xFF000000;
        }
    }
    return img;
}

bool compare(const char *name, const QImage &img, int repeats, int inner)
{
    // The mask Qt turns into a region; that it is the same region as ours
    // is checked before anything is timed.
    const QBitmap mask = QBitmap::fromImage(img.createMaskFromColor(kKey, Qt::MaskInColor));
    const QRegion ours = tw::shapeRegion(img, kKey);
    const QRegion theirs(mask);
    if (!(ours ^ theirs).isEmpty()) {
        std::printf("%s: the two regions differ (%d vs %d rects, %d,%d %dx%d vs %d,%d %dx%d)\n", name, ours.rectCount(),
                    theirs.rectCount(), ours.boundingRect().x(), ours.boundingRect().y(), ours.boundingRect().width(),
                    ours.boundingRect().height(), theirs.boundingRect().x(), theirs.boundingRect().y(),
                    theirs.boundingRect().width(), theirs.boundingRect().height());
        return false;
    }
    volatile int sink = 0;
    const auto [oursMs, theirsMs] = bestMs(
        repeats, inner, [&] { sink = sink + tw::shapeRegion(img, kKey).rectCount(); },
        [&] { sink = sink + QRegion(mask).rectCount(); });
    const double ratio = oursMs / theirsMs;
    std::printf("%-28s %5dx%-5d rects %7d  runs %9.3f ms  QRegion(QBitmap) %9.3f ms  ratio %.2f %s\n", name,
                img.width(), img.height(), ours.rectCount(), oursMs, theirsMs, ratio, ratio <= 1.0 ? "ok" : "ABOVE TARGET");
    return ratio <= 1.0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QImage plate = QImage(QStringLiteral(":/tunewell/skin/plate.bmp")).convertToFormat(QImage::Format_RGB32);
    if (plate.isNull()) {
        std::printf("the built-in plate is missing\n");
        return 1;
    }
    bool ok = compare("built-in plate", plate, 15, 200);
    ok = compare("noisy 1920x1080 plate", noisyPlate(1920, 1080), 15, 1) && ok;
    return ok ? 0 : 1;
}
