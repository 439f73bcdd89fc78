// The window outline: key-colour pixels are cut out, and the region built
// from runs is the same as the pixel-by-pixel definition.
#include "skin/shape.h"
#include "skin/skin.h"
#include "skin/transblit.h"

#include "support/images.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace tw {
namespace {

using test::solid;

void expectSame(const QRegion &a, const QRegion &b, const char *what)
{
    EXPECT_TRUE((a ^ b).isEmpty()) << what;
    EXPECT_EQ(a, b) << what << ": same rectangles";
}

TEST(ShapeWindow, KeyBorderHolesAndNoKey)
{
    QImage img = solid(20, 12, 0xFF336699);
    EXPECT_EQ(shapeRegion(img, kKeyColour), QRegion(0, 0, 20, 12)) << "no key colour keeps the rectangle";

    // A one-pixel key border makes the window one pixel smaller on each side.
    for (int x = 0; x < 20; ++x)
        img.setPixel(x, 0, kKeyColour), img.setPixel(x, 11, kKeyColour);
    for (int y = 0; y < 12; ++y)
        img.setPixel(0, y, kKeyColour), img.setPixel(19, y, kKeyColour);
    EXPECT_EQ(shapeRegion(img, kKeyColour), QRegion(1, 1, 18, 10));

    // A key pixel in the middle is a one-pixel hole.
    img.setPixel(9, 5, kKeyColour);
    const QRegion holed = shapeRegion(img, kKeyColour);
    EXPECT_FALSE(holed.contains(QPoint(9, 5)));
    EXPECT_TRUE(holed.contains(QPoint(8, 5)));
    EXPECT_TRUE(holed.contains(QPoint(9, 4)));
    expectSame(holed, QRegion(1, 1, 18, 10) - QRegion(9, 5, 1, 1), "hole");

    EXPECT_TRUE(shapeRegion(solid(7, 3, kKeyColour), kKeyColour).isEmpty()) << "all key colour";
    EXPECT_TRUE(shapeRegion(QImage(), kKeyColour).isEmpty());
    // Only the colour counts, whatever the alpha byte or the image format says.
    QImage rgb888 = solid(4, 4, 0xFF102030).convertToFormat(QImage::Format_RGB888);
    rgb888.setPixel(0, 0, kKeyColour);
    expectSame(shapeRegion(rgb888, 0x00FF00FF), QRegion(0, 0, 4, 4) - QRegion(0, 0, 1, 1), "other format");
}

TEST(ShapeWindow, RunsAgreeWithThePixelDefinitionOnRandomImages)
{
    QRandomGenerator rng(42);
    const double shares[] = {0.02, 0.3, 0.5, 0.9};
    for (double share : shares)
        for (int n = 0; n < 5; ++n) {
            const int w = 1 + int(rng.bounded(150)), h = 1 + int(rng.bounded(40));
            QImage img(w, h, QImage::Format_RGB32);
            for (int y = 0; y < h; ++y) {
                // Repeated rows exercise the merging of equal rows into bands.
                if (y > 0 && rng.bounded(3) == 0) {
                    memcpy(img.scanLine(y), img.constScanLine(y - 1), size_t(img.bytesPerLine()));
                    continue;
                }
                for (int x = 0; x < w; ++x)
                    img.setPixel(x, y,
                                 rng.generateDouble() < share ? kKeyColour : 0xFF000000u | rng.bounded(0x1000000u));
            }
            expectSame(shapeRegion(img, kKeyColour), shapeRegionPerPixel(img, kKeyColour), "random image");
        }
}

TEST(ShapeWindow, DefaultPlateHasRoundedCornersAndASolidBody)
{
    const QImage plate = defaultSkin().plate;
    const QRegion region = shapeRegion(plate, kKeyColour);
    expectSame(region, shapeRegionPerPixel(plate, kKeyColour), "default plate");
    EXPECT_FALSE(region.contains(QPoint(0, 0)));
    EXPECT_FALSE(region.contains(QPoint(349, 174)));
    EXPECT_TRUE(region.contains(QPoint(175, 0)));
    EXPECT_TRUE(region.contains(QPoint(0, 87)));
    EXPECT_EQ(region.boundingRect(), QRect(0, 0, 350, 175));
    // Inside the outline the body is whole: no stray key pixels.
    EXPECT_EQ(region.intersected(QRect(8, 8, 334, 159)), QRegion(8, 8, 334, 159));
}

} // namespace
} // namespace tw
