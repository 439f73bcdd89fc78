// The outline a window gets on the X server: exactly the pixels that are
// not the key colour, whether it is sent from the picture's mask or from
// the region, at any width (the server's bitmap rows are padded).
#include "platform/x11shape.h"
#include "skin/shape.h"
#include "skin/skin.h"
#include "skin/transblit.h"
#include "skin/windowshape.h"

#include "support/images.h"
#include "support/qtapp.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include <xcb/shape.h>
#include <xcb/xcb.h>

namespace tw {
namespace {

class WindowShapeOnX : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureGuiAppOnX(); }
    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "needs the X server that ./test.sh starts";
    }

    // The window's bounding shape as the server has it.
    static QRegion serverShape(const QWidget &w)
    {
        auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
        xcb_connection_t *c = x11->connection();
        const auto cookie = xcb_shape_get_rectangles(c, xcb_window_t(w.winId()), XCB_SHAPE_SK_BOUNDING);
        std::unique_ptr<xcb_shape_get_rectangles_reply_t, decltype(&std::free)> reply(
            xcb_shape_get_rectangles_reply(c, cookie, nullptr), &std::free);
        QRegion region;
        if (!reply)
            return region;
        const xcb_rectangle_t *r = xcb_shape_get_rectangles_rectangles(reply.get());
        for (int i = 0, n = xcb_shape_get_rectangles_rectangles_length(reply.get()); i < n; ++i)
            region += QRect(r[i].x, r[i].y, r[i].width, r[i].height);
        return region;
    }

    // The picture's outline on a window of its size, by ShapeWindow and by
    // the region, each as the server keeps it.
    void expectShape(const QImage &picture, const char *what)
    {
        SCOPED_TRACE(what);
        const QRegion expected = shapeRegionPerPixel(picture, kKeyColour);
        QWidget w(nullptr, Qt::FramelessWindowHint);
        w.setFixedSize(picture.size());
        ShapeWindow(w, picture, kKeyColour);
        EXPECT_TRUE((serverShape(w) ^ expected).isEmpty()) << "from the mask";
        ASSERT_TRUE(setX11WindowShape(w.winId(), w.size(), shapeRegion(picture, kKeyColour)));
        EXPECT_TRUE((serverShape(w) ^ expected).isEmpty()) << "from the region";
    }
};

TEST_F(WindowShapeOnX, ServerKeepsExactlyThePixelsThatAreNotTheKeyColour)
{
    expectShape(defaultSkin().plate, "built-in plate");
    expectShape(test::solid(33, 5, 0xFF336699), "no key colour");
    expectShape(test::solid(17, 9, kKeyColour), "nothing but the key colour");

    // Widths around the multiples of 8, 16 and 32, and the alpha byte that
    // an image with one ignores.
    QRandomGenerator rng(17);
    for (const int width : {1, 7, 8, 9, 15, 16, 17, 31, 32, 33, 63, 64, 65, 350}) {
        QImage img(width, 1 + int(rng.bounded(12)), QImage::Format_RGB32);
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < width; ++x)
                img.setPixel(x, y, rng.bounded(3) == 0 ? kKeyColour : 0xFF000000u | rng.bounded(0x1000000u));
        expectShape(img, "random key pixels");
        QImage argb = img.convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < width; ++x)
                if (argb.pixel(x, y) == kKeyColour)
                    argb.setPixel(x, y, kKeyColour & 0x7FFFFFFF); // half transparent: only the colour counts
        expectShape(argb, "alpha ignored");
    }
}

TEST(ShapeMask, HasABitForEveryPixelThatIsNotTheKeyColour)
{
    QRandomGenerator rng(5);
    for (const int width : {1, 15, 16, 17, 40, 100}) {
        QImage img(width, 3, QImage::Format_RGB32);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x)
                img.setPixel(x, y, rng.bounded(2) ? kKeyColour : 0xFF000000u | rng.bounded(0x1000000u));
        const QImage mask = shapeMask(img, kKeyColour);
        ASSERT_EQ(mask.format(), QImage::Format_MonoLSB);
        ASSERT_EQ(mask.size(), img.size());
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < width; ++x)
                EXPECT_EQ(mask.pixelIndex(x, y) == 1, img.pixel(x, y) != kKeyColour) << x << "," << y;
    }
    EXPECT_TRUE(shapeMask(QImage(), kKeyColour).isNull());
}

} // namespace
} // namespace tw
