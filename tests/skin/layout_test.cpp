// The main window's layout for the built-in plate, a wider plate and a
// screen with another number of twips a pixel.
#include "skin/layout.h"

#include <gtest/gtest.h>

namespace tw {
namespace {

// One row of the expected-layout table: a name printed when a check fails, a getter that pulls one
// rectangle out of a SkinLayout, and the pixel rectangle it should have on the default plate at 15
// twips a pixel.
struct Place {
    const char *name;
    QRect (*get)(const SkinLayout &);
    QRect expected;
};

// Both macros make captureless lambdas, which convert to the plain function pointer that
// Place::get takes.
#define HOT(h) [](const SkinLayout &l) { return l.hotSpot(HotSpot::h); }
#define LBL(x) [](const SkinLayout &l) { return l.label(Label::x); }

// The default plate of 350 x 175 at 15 twips a pixel. The three buttons
// that fall on half a pixel (76.5, 93.5, 59.5) are rounded up.
const Place kDefault[] = {
    {"ImgCover", [](const SkinLayout &l) { return l.imgCover; }, {4, 15, 156, 156}},
    {"PlayList", [](const SkinLayout &l) { return l.playList; }, {4, 15, 156, 156}},
    {"HsExit", HOT(HsExit), {335, 2, 10, 10}},
    {"HsMiniBar", HOT(HsMiniBar), {324, 2, 10, 10}},
    {"HsMin", HOT(HsMin), {313, 2, 10, 10}},
    {"HsSwitchList", HOT(HsSwitchList), {77, 2, 10, 10}},
    {"HsNextAlbum", HOT(HsNextAlbum), {94, 2, 10, 10}},
    {"HsPrevAlbum", HOT(HsPrevAlbum), {60, 2, 10, 10}},
    {"LbPos", LBL(LbPos), {168, 130, 25, 10}},
    {"LbTotal", LBL(LbTotal), {312, 130, 25, 10}},
    {"SeekBack", [](const SkinLayout &l) { return l.seekBack; }, {168, 140, 169, 7}},
    {"ImgSeek", [](const SkinLayout &l) { return l.imgSeek; }, {1, 3, 1, 2}},
    {"LbTrackName", LBL(LbTrackName), {170, 114, 165, 12}},
    {"LbTrack", LBL(LbTrack), {203, 126, 95, 12}},
    {"KBPS", LBL(KBPS), {183, 100, 17, 10}},
    {"LbKBPS", LBL(LbKBPS), {202, 100, 23, 10}},
    {"KHZ", LBL(KHZ), {273, 100, 28, 10}},
    {"LbKhz", LBL(LbKhz), {303, 100, 17, 10}},
    {"LbAlbum", LBL(LbAlbum), {168, 15, 169, 12}},
    {"HsIntro", HOT(HsIntro), {203, 83, 24, 12}},
    {"HsRepeat", HOT(HsRepeat), {229, 83, 24, 12}},
    {"HsRandom", HOT(HsRandom), {255, 83, 24, 12}},
    {"HsMute", HOT(HsMute), {281, 83, 24, 12}},
    {"HsPrTrack", HOT(HsPrTrack), {190, 155, 24, 12}},
    {"HsPlay", HOT(HsPlay), {215, 155, 24, 12}},
    {"HsPause", HOT(HsPause), {240, 155, 24, 12}},
    {"HsStop", HOT(HsStop), {265, 155, 24, 12}},
    {"HsNeTrack", HOT(HsNeTrack), {290, 155, 24, 12}},
};

TEST(Layout, DefaultPlateMatchesTheTablePixelForPixel)
{
    // The two 15s are the twips a pixel, the value twipsPerPixel gives for 96 dpi.
    const SkinLayout l = LayoutSkin(QSize(350, 175), 15, 15);
    EXPECT_EQ(l.window, QSize(350, 175));
    for (const Place &p : kDefault)
        EXPECT_EQ(p.get(l), p.expected) << p.name;
    // The album buttons form a grid nine wide, 16 px apart across and 14 px down from (184, 36);
    // for example k = 10 is column 1, row 1, so (200, 50).
    for (int k = 0; k < kAlbumButtons; ++k)
        EXPECT_EQ(l.hotSpot(HsAlbum(k)), QRect(184 + 16 * (k % 9), 36 + 14 * (k / 9), 10, 10)) << "HsAlbum " << k;
}

TEST(Layout, WiderPlateMovesOnlyTheRightHandButtons)
{
    // The plate is 150 px wider and 65 px taller than the default one.
    const SkinLayout l = LayoutSkin(QSize(500, 240), 15, 15);
    EXPECT_EQ(l.window, QSize(500, 240));
    for (const Place &p : kDefault) {
        QRect want = p.expected;
        const QString name = QString::fromLatin1(p.name);
        // Only the three title-bar buttons follow the right edge; every other rectangle, even
        // those near the bottom, keeps its default-plate place.
        if (name == "HsExit" || name == "HsMiniBar" || name == "HsMin")
            want.moveLeft(want.left() + 150); // still 15, 26 and 37 px from the right edge
        EXPECT_EQ(p.get(l), want) << p.name;
    }
    // 26 % 9 = 8 and 26 / 9 = 2 give 184 + 128 = 312 and 36 + 28 = 64, the default grid, so the
    // album buttons do not move.
    EXPECT_EQ(l.hotSpot(HsAlbum(26)), QRect(312, 64, 10, 10));
}

TEST(Layout, OtherTwipsKeepPixelOffsetsButScaleDefinitionSizes)
{
    // 120 dpi: 12 twips a pixel.
    const SkinLayout l = LayoutSkin(QSize(350, 175), 12, 12);
    // The position stays in pixels, but the size scales: 375 / 12 = 31.25 rounds to 31 and 150 /
    // 12 = 12.5 rounds to 13.
    EXPECT_EQ(l.label(Label::LbPos), QRect(168, 130, 31, 13)); // 375 x 150 twips
    EXPECT_EQ(l.label(Label::LbTotal).topLeft(), QPoint(312, 130));
    EXPECT_EQ(l.seekBack, QRect(168, 143, 175, 8));                 // 5055 - 2016 twips wide, 100 high
    // By default LbTrack starts 10 px past LbPos's right edge (168 + 25 + 10 = 203); here 168 +
    // 31.25 + 10 = 209.25 rounds to 209.
    EXPECT_EQ(l.label(Label::LbTrack).topLeft(), QPoint(209, 126)); // after the 31.25 px LbPos
    // The title-bar buttons keep their pixel places and sizes whatever the twips.
    EXPECT_EQ(l.hotSpot(HotSpot::HsExit), QRect(335, 2, 10, 10));
    EXPECT_EQ(l.hotSpot(HotSpot::HsSwitchList).left(), 77);
    // 2760 / 12 = 230, 540 / 12 = 45, and 150 / 12 = 12.5 rounds up to 13.
    EXPECT_EQ(l.hotSpot(HsAlbum(0)), QRect(230, 45, 13, 13)); // 2760, 540, 150 twips
    // A twip is 1/1440 inch, so 1440 / 96 = 15 and 1440 / 120 = 12.
    EXPECT_EQ(twipsPerPixel(96), 15);
    EXPECT_EQ(twipsPerPixel(120), 12);
}

} // namespace
} // namespace tw
