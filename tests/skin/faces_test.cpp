// TransBlit, RestorePlate and ShowFace on small pictures, and the starting
// faces and momentary buttons on the window's persistent image.
#include "skin/faces.h"
#include "skin/transblit.h"

#include "support/images.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

namespace tw {
namespace {

using test::solid;

// Every pixel different, so a misplaced copy cannot go unnoticed.
QImage noise(int w, int h, quint32 seed, double keyShare = 0.0)
{
    // A fixed seed makes each picture the same on every run. Each pixel is either kKeyColour, with
    // probability keyShare, or an opaque colour with every channel at most 0x7F.
    QRandomGenerator rng(seed);
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y,
                         rng.generateDouble() < keyShare ? kKeyColour : (0xFF000000u | (rng.generate() & 0x7F7F7F)));
    return img;
}

// As the third block traces, TransBlit(dst, dx, dy, src, sx, sy, w, h) gives dst(dx+i, dy+j) the
// value of src(sx+i, sy+j) unless that source pixel is kKeyColour.
TEST(TransBlit, KeyPixelsLeaveTheDestinationEveryOtherPixelIsCopied)
{
    const QImage dst0 = noise(8, 6, 1);
    {
        QImage dst = dst0;
        TransBlit(dst, 2, 1, solid(4, 4, kKeyColour), 0, 0, 4, 4);
        EXPECT_EQ(dst, dst0) << "a face of key colour only paints nothing";
    }
    {
        QImage dst = dst0;
        const QImage face = noise(4, 4, 2);
        TransBlit(dst, 2, 1, face, 0, 0, 4, 4);
        EXPECT_EQ(dst.copy(2, 1, 4, 4), face) << "a face without key colour covers its rectangle";
        QImage outside = dst;
        // Copying dst0's rectangle back over the result must give dst0 again, which proves that
        // only the rectangle changed.
        plainBlit(outside, 2, 1, dst0, 2, 1, 4, 4);
        EXPECT_EQ(outside, dst0) << "nothing outside the rectangle changes";
    }
    {
        QImage dst = dst0;
        const QImage face = noise(6, 5, 3, 0.5);
        // With dx 1, dy 0, sx 1 and sy 1, dst(x, y) for x in 1..4 and y in 0..2 comes from face(x,
        // y+1), as the loop below expects.
        TransBlit(dst, 1, 0, face, 1, 1, 4, 3);
        for (int y = 0; y < 6; ++y)
            for (int x = 0; x < 8; ++x) {
                const bool inside = x >= 1 && x < 5 && y < 3;
                const QRgb src = inside ? face.pixel(x, y + 1) : 0;
                const QRgb want = (inside && src != kKeyColour) ? src : dst0.pixel(x, y);
                ASSERT_EQ(dst.pixel(x, y), want) << x << "," << y;
            }
    }
    {
        // A near-magenta pixel is an ordinary colour.
        QImage dst = solid(1, 1, 0xFF000000);
        // Only the exact key colour is transparent; a pixel one step off it is copied.
        TransBlit(dst, 0, 0, solid(1, 1, 0xFFFF00FE), 0, 0, 1, 1);
        EXPECT_EQ(dst.pixel(0, 0), 0xFFFF00FEu);
    }
}

TEST(TransBlit, CopiesAreClippedToBothImages)
{
    const QImage dst0 = noise(5, 5, 4);
    const QImage face = noise(4, 4, 5);
    QImage dst = dst0;
    // At x -2 in a 5x5 image, only face columns 2 and 3 land, in dst columns 0 and 1, and only
    // face rows 0 and 1 fit, in dst rows 3 and 4; rows 0 to 2 stay as they were.
    TransBlit(dst, -2, 3, face, 0, 0, 4, 4);
    EXPECT_EQ(dst.copy(0, 3, 2, 2), face.copy(2, 0, 2, 2));
    EXPECT_EQ(dst.copy(0, 0, 5, 3), dst0.copy(0, 0, 5, 3));
    QImage same = dst0;
    // A destination entirely outside the image paints nothing.
    TransBlit(same, 10, 10, face, 0, 0, 4, 4);
    // The 9x9 source rectangle from (3,3) is clipped to the 4x4 face, which leaves one pixel.
    TransBlit(same, 0, 0, face, 3, 3, 9, 9); // only the source's last pixel exists
    EXPECT_EQ(same.pixel(0, 0), face.pixel(3, 3));
    EXPECT_EQ(same.copy(1, 0, 4, 5), dst0.copy(1, 0, 4, 5));
}

// A skin with noise everywhere: strips and plate of the built-in sizes.
Skin noisySkin()
{
    Skin skin;
    // The strips carry key-colour pixels and the plate carries none, so any transparency in a test
    // comes from the faces.
    skin.plate = noise(350, 175, 10);
    skin.topBar = noise(140, 10, 11, 0.3);
    skin.buttons = noise(216, 24, 12, 0.3);
    return skin;
}

TEST(FaceCanvas, FacesAreCutFromTheStripsAtTheirOffsets)
{
    const Skin skin = noisySkin();
    FaceCanvas canvas;
    canvas.setUp(skin, LayoutSkin(skin.plate.size()));
    for (const FaceSpec &spec : faceTable()) {
        const QImage &strip = spec.strip == Strip::TopBar ? skin.topBar : skin.buttons;
        // State 0 is cut at spec.normal and state 1 at spec.lit, both with spec.size.
        EXPECT_EQ(canvas.face(spec.face, 0), strip.copy(QRect(spec.normal, spec.size)));
        EXPECT_EQ(canvas.face(spec.face, 1), strip.copy(QRect(spec.lit, spec.size)));
    }
    // A strip too small for the offsets leaves clear (key colour) pixels.
    Skin small = skin;
    // In a strip 100 wide, a face is filled only where it overlaps the strip: Pprev's normal face
    // gets its first four columns from x 96 to 99 and key colour after that.
    small.buttons = noise(100, 12, 13);
    canvas.setUp(small, LayoutSkin(small.plate.size()));
    EXPECT_EQ(canvas.face(Face::Pnext, 0), solid(24, 12, kKeyColour));
    EXPECT_EQ(canvas.face(Face::Pprev, 1), solid(24, 12, kKeyColour));
    EXPECT_EQ(canvas.face(Face::Pprev, 0).copy(0, 0, 4, 12), small.buttons.copy(96, 0, 4, 12));
}

TEST(FaceCanvas, StartingFacesAreNormalExceptTheSwitchAndNoAlbumFaces)
{
    const Skin skin = noisySkin();
    const SkinLayout layout = LayoutSkin(skin.plate.size());
    FaceCanvas canvas;
    canvas.setUp(skin, layout);
    // The expected picture is the plate with every face except PAlbum painted at its hot spot's
    // top-left, in state 1 for PSwitch and state 0 for the others.
    QImage expected = skin.plate;
    for (const FaceSpec &spec : faceTable()) {
        if (spec.face == Face::PAlbum)
            continue;
        const QPoint at = layout.hotSpot(spec.hotSpot).topLeft();
        TransBlit(expected, at.x(), at.y(), canvas.face(spec.face, spec.face == Face::PSwitch ? 1 : 0), 0, 0,
                  spec.size.width(), spec.size.height());
    }
    canvas.paintStartingFaces();
    EXPECT_EQ(canvas.image(), expected);
    // plate() keeps an unpainted copy, which RestorePlate and ShowFace copy back from.
    EXPECT_EQ(canvas.plate(), skin.plate) << "the plate copy stays unpainted";
    // Album slots start out showing just the plate.
    for (int k = 0; k < kAlbumButtons; ++k)
        EXPECT_EQ(canvas.image().copy(layout.hotSpot(HsAlbum(k))), skin.plate.copy(layout.hotSpot(HsAlbum(k))));
    // The half-pixel buttons paint at the hot spot's own pixel.
    EXPECT_EQ(canvas.hotSpotPixel(HotSpot::HsSwitchList), QPoint(77, 2));
}

TEST(FaceCanvas, ShowFaceRestoresThePlateFirstAndReportsTheHotSpot)
{
    Skin skin = noisySkin();
    // PExit(1) all key colour, PExit(0) without any.
    QImage top = skin.topBar;
    // The two blits cover x 10 to 19 and x 0 to 9 of the top bar and do not overlap.
    plainBlit(top, 10, 0, solid(10, 10, kKeyColour), 0, 0, 10, 10);
    plainBlit(top, 0, 0, noise(10, 10, 20), 0, 0, 10, 10);
    skin.topBar = top;
    const SkinLayout layout = LayoutSkin(skin.plate.size());
    FaceCanvas canvas;
    canvas.setUp(skin, layout);
    canvas.paintStartingFaces();
    QRect dirty;
    // The callback keeps only the last rectangle reported.
    canvas.setDirtyCallback([&](const QRect &r) { dirty = r; });
    const QRect exitRect = layout.hotSpot(HotSpot::HsExit);

    // Since the lit face is all key colour, the spot can only show the plate if ShowFace restored
    // the plate before painting; otherwise the normal face painted at start would stay.
    canvas.ShowFace(HotSpot::HsExit, Face::PExit, 1);
    EXPECT_EQ(canvas.image().copy(exitRect), skin.plate.copy(exitRect)) << "an all-key face shows the plate";
    // The reported dirty rectangle is exactly the hot spot.
    EXPECT_EQ(dirty, exitRect);

    canvas.ShowFace(HotSpot::HsExit, Face::PExit, 0);
    EXPECT_EQ(canvas.image().copy(exitRect), canvas.face(Face::PExit, 0)) << "a face without key covers the spot";

    canvas.RestorePlate(HotSpot::HsExit, 10, 10);
    EXPECT_EQ(canvas.image().copy(exitRect), skin.plate.copy(exitRect));
}

TEST(FaceCanvas, PressedThenReleasedLeavesTheStartingPicture)
{
    const Skin skin = noisySkin();
    FaceCanvas canvas;
    canvas.setUp(skin, LayoutSkin(skin.plate.size()));
    canvas.paintStartingFaces();
    const QImage start = canvas.image();
    // Exactly seven buttons are momentary; for each, pressButton returns true and shows another
    // face, and releaseButton returns the image to the starting picture.
    ASSERT_EQ(momentaryButtons().size(), 7u);
    for (const MomentaryButton &b : momentaryButtons()) {
        ASSERT_TRUE(canvas.pressButton(b.hotSpot));
        EXPECT_NE(canvas.image(), start) << "the pressed face shows";
        ASSERT_TRUE(canvas.releaseButton(b.hotSpot));
        EXPECT_EQ(canvas.image(), start) << "released " << static_cast<int>(b.hotSpot);
    }
    // Toggled and state buttons are not momentary.
    for (HotSpot h : {HotSpot::HsPlay, HotSpot::HsPause, HotSpot::HsStop, HotSpot::HsIntro, HotSpot::HsRandom,
                      HotSpot::HsSwitchList, HsAlbum(0)}) {
        // For toggled, state and album buttons, pressButton returns false and paints nothing.
        EXPECT_FALSE(canvas.pressButton(h));
        EXPECT_EQ(canvas.image(), start);
    }
    // Album faces: cleared, in use, then current on top; cleared again is the plate.
    const QRect slot = LayoutSkin(skin.plate.size()).hotSpot(HsAlbum(5));
    // State 0 and state 1 of an album face differ inside the slot; RestorePlate then returns the
    // whole image to the start, because album slots start as plate.
    canvas.ShowFace(HsAlbum(5), Face::PAlbum, 0);
    QImage inUse = canvas.image();
    canvas.ShowFace(HsAlbum(5), Face::PAlbum, 1);
    EXPECT_NE(canvas.image().copy(slot), inUse.copy(slot));
    canvas.RestorePlate(HsAlbum(5), 10, 10);
    EXPECT_EQ(canvas.image(), start);
}

TEST(FaceCanvas, DefaultSkinPressAndReleaseIsExact)
{
    // With the real default skin, pressing and releasing every momentary button, then turning
    // PSwitch to state 0 and back to 1, must give back the starting image pixel for pixel.
    const Skin skin = defaultSkin();
    FaceCanvas canvas;
    canvas.setUp(skin, LayoutSkin(skin.plate.size()));
    canvas.paintStartingFaces();
    const QImage start = canvas.image();
    for (const MomentaryButton &b : momentaryButtons()) {
        // The return values are not checked here; only the final image is.
        canvas.pressButton(b.hotSpot);
        canvas.releaseButton(b.hotSpot);
    }
    canvas.ShowFace(HotSpot::HsSwitchList, Face::PSwitch, 0);
    canvas.ShowFace(HotSpot::HsSwitchList, Face::PSwitch, 1);
    EXPECT_EQ(canvas.image(), start);
}

} // namespace
} // namespace tw
