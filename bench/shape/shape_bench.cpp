// The window outline against QRegion(QBitmap) from the same mask, on the
// built-in plate and on a 1920 x 1080 plate with a noisy key pattern, in
// interleaved pairs: the region from runs (what a window gets off X), and
// the whole ShapeWindow on a real window (on X: the outline sent to the
// server and applied there, a round trip later; run it under
// scripts/test-env). Targets (median ratio ours /
// Qt's): the region at most 1.0 on the built-in plate, region and the
// whole ShapeWindow at most 0.8 on the noisy plate.
// TW_BENCH_PAIRS sets the number of pairs (default 9).
#include "common/pairs.h"
#include "skin/shape.h"
#include "skin/skin.h"
#include "skin/windowshape.h"

#include <QApplication>
#include <QBitmap>
#include <QElapsedTimer>
#include <QImage>
#include <QRandomGenerator>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

constexpr QRgb kKey = 0xFFFF00FF;

// The server's share counts too: the outline is sent without a reply, so
// only a round trip after it waits until the server has applied it.
void serverRoundTrip()
{
    if (const auto *x11 = qApp->nativeInterface<QNativeInterface::QX11Application>())
        if (xcb_connection_t *c = x11->connection())
            std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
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

// Milliseconds per call, over inner calls.
double msPerCall(int inner, const auto &run)
{
    QElapsedTimer t;
    t.start();
    for (int i = 0; i < inner; ++i)
        run();
    return double(t.nsecsElapsed()) / 1e6 / inner;
}

// wholeTarget: the target of the whole ShapeWindow, none (0) where the
// server requests outweigh a region of a few rectangles.
bool compare(const char *name, const QImage &img, int pairs, int inner, double target, double wholeTarget,
             QWidget &window)
{
    // The mask Qt turns into a region; that it is the same region as ours
    // is checked before anything is timed.
    const QBitmap mask = QBitmap::fromImage(img.createMaskFromColor(kKey, Qt::MaskInColor));
    const QRegion ours = tw::shapeRegion(img, kKey);
    const QRegion theirs(mask);
    if (!(ours ^ theirs).isEmpty()) {
        std::printf("%s: the two regions differ (%d vs %d rects): MISSED\n", name, ours.rectCount(),
                    theirs.rectCount());
        return false;
    }
    volatile int sink = 0;
    const auto qtRegion = [&] { return msPerCall(inner, [&] { sink = sink + QRegion(mask).rectCount(); }); };
    const QString what = QStringLiteral("%1 %2x%3 (%4 rects)")
                             .arg(QLatin1String(name))
                             .arg(img.width())
                             .arg(img.height())
                             .arg(ours.rectCount());
    const tw::bench::Ratios region = tw::bench::interleave(
        pairs, [&] { return msPerCall(inner, [&] { sink = sink + tw::shapeRegion(img, kKey).rectCount(); }); },
        qtRegion);
    window.setFixedSize(img.size());
    const tw::bench::Ratios whole = tw::bench::interleave(
        pairs, [&] {
            return msPerCall(inner, [&] {
                tw::ShapeWindow(window, img, kKey);
                serverRoundTrip();
            });
        }, qtRegion);
    const bool regionOk = tw::bench::report((what + QStringLiteral(", shapeRegion / QRegion(QBitmap)")).toStdString(),
                                            "ms", region, target);
    const QString wholeWhat = what + QStringLiteral(", ShapeWindow (%1)").arg(QGuiApplication::platformName());
    if (wholeTarget <= 0) {
        std::printf("%s: median %.3f ms over %zu (no target)\n", qPrintable(wholeWhat),
                    tw::bench::Ratios::medianOf(whole.a), whole.a.size());
        return regionOk;
    }
    return tw::bench::report((wholeWhat + QStringLiteral(" / QRegion(QBitmap)")).toStdString(), "ms", whole,
                             wholeTarget)
           && regionOk;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QWidget window(nullptr, Qt::FramelessWindowHint);
    window.winId(); // a real window on the server, as the player's
    const int pairs =
        qEnvironmentVariableIntValue("TW_BENCH_PAIRS") > 0 ? qEnvironmentVariableIntValue("TW_BENCH_PAIRS") : 9;
    const QImage plate = tw::defaultSkin().plate.convertToFormat(QImage::Format_RGB32);
    if (plate.isNull()) {
        std::printf("the built-in plate is missing: MISSED\n");
        return tw::bench::verdict(false);
    }
    const QImage noisy = noisyPlate(1920, 1080);
    bool ok = compare("built-in plate", plate, pairs, 200, 1.0, 0, window);
    ok = compare("noisy plate", noisy, pairs, 1, 0.8, 0.8, window) && ok;
    return tw::bench::verdict(ok);
}
