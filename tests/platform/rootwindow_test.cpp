// The X11 root window's wallpaper, read back from the X server (Xvfb).
#include "platform/wallpaper/rootwindow.h"

#include "support/qtapp.h"
#include "support/rootwindow.h"

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tw;

namespace {

// kBlack is the colour the centred case expects in the screen's corners, where the 200x100 picture
// does not reach.
const QRgb kRed = qRgb(220, 0, 0);
const QRgb kBlue = qRgb(0, 0, 220);
const QRgb kBlack = qRgb(0, 0, 0);

// Left half red, right half blue: each style puts the halves somewhere else.
QImage halves(int w, int h)
{
    // Columns 0 to w/2-1 stay red and w/2 to w-1 turn blue, so for the 200x100 picture used here
    // each half is 100 pixels wide.
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(kRed);
    for (int y = 0; y < h; ++y)
        for (int x = w / 2; x < w; ++x)
            img.setPixel(x, y, kBlue);
    return img;
}

// Each channel may differ by up to 23, so a pixel that scaling or the server's colour depth moves
// slightly still matches; qRgb(210, 8, 0) counts as kRed.
bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 24 && qAbs(qGreen(a) - qGreen(b)) < 24 && qAbs(qBlue(a) - qBlue(b)) < 24;
}

class RootWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The GUI application must exist before available() is asked about the X server.
        test::ensureGuiApp();
        if (!RootWindowWallpaper::available())
            GTEST_SKIP() << "no X server";
        ASSERT_TRUE(dir.isValid());
        // Each test starts with no root pixmap, so earlier tests or runs cannot leave one behind.
        test::clearRootBackground();
        picture = dir.filePath(QStringLiteral("front.bmp"));
        ASSERT_TRUE(halves(200, 100).save(picture, "BMP"));
    }
    // Clearing here as well keeps a test that fails half-way from leaving its pixmap on the root
    // for the next test.
    void TearDown() override { test::clearRootBackground(); }

    QTemporaryDir dir;
    QString picture;
};

} // namespace

TEST_F(RootWindowTest, EachStyleDrawsThePictureOverTheWholeRoot)
{
    const struct {
        const char *what;
        WallpaperStyle style;
        // A negative coordinate counts back from the right or bottom edge, as worked out below.
        std::vector<std::pair<QPoint, QRgb>> expected; // offsets from the screen's centre or corner
    } cases[] = {
        {"stretched", WallpaperStyle::Stretched, {{{10, 10}, kRed}, {{-10, -10}, kBlue}}},
        {"centred", WallpaperStyle::Centred, {{{10, 10}, kBlack}, {{-10, -10}, kBlack}}},
        {"tiled", WallpaperStyle::Tiled, {{{10, 10}, kRed}, {{110, 10}, kBlue}, {{210, 110}, kRed}}},
    };
    // Tiled expects 200x100 tiles laid from the top-left corner: (110,10) falls in the first
    // tile's blue half, and (210,110) is 10,10 inside the tile one across and one down, so red.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        RootWindowWallpaper root;
        // An ASSERT here ends the whole test, not just this case.
        ASSERT_TRUE(root.set(picture, c.style));
        const QImage shown = test::rootBackground();
        ASSERT_FALSE(shown.isNull()) << "_XROOTPMAP_ID names a pixmap";
        // Both root properties must name the same pixmap.
        EXPECT_EQ(test::rootPixmapProperty("ESETROOT_PMAP_ID"), test::rootPixmapProperty());
        const QSize s = shown.size();
        for (const auto &[at, colour] : c.expected) {
            // On a 640x480 root, (-10,-10) becomes (630,470) while (10,10) stays as it is.
            const QPoint p(at.x() < 0 ? s.width() + at.x() : at.x(), at.y() < 0 ? s.height() + at.y() : at.y());
            EXPECT_TRUE(near(shown.pixel(p), colour)) << p.x() << "," << p.y() << " " << std::hex << shown.pixel(p);
        }
        if (c.style == WallpaperStyle::Centred) {
            const QPoint mid(s.width() / 2, s.height() / 2);
            // The 200-pixel picture is centred, so 50 pixels left of the middle is inside its red
            // half and 50 pixels right is inside its blue half.
            EXPECT_TRUE(near(shown.pixel(mid - QPoint(50, 0)), kRed));
            EXPECT_TRUE(near(shown.pixel(mid + QPoint(50, 0)), kBlue));
            if (!qEnvironmentVariableIsEmpty("TW_SCREENSHOT_DIR"))
                shown.save(QDir(qEnvironmentVariable("TW_SCREENSHOT_DIR")).filePath("root-centred.png"));
        }
        // Restoring after each case means the next style does not start over this case's picture.
        EXPECT_TRUE(root.restore());
    }
}

TEST_F(RootWindowTest, KeptAfterTheSetterEndsAndReplacedWithoutLeaks)
{
    RootWindowWallpaper root;
    ASSERT_TRUE(root.set(picture, WallpaperStyle::Stretched));
    const std::uint32_t first = test::rootPixmapProperty();
    ASSERT_TRUE(root.set(picture, WallpaperStyle::Tiled));
    const std::uint32_t second = test::rootPixmapProperty();
    // A second set() puts up a new pixmap rather than redrawing the first.
    EXPECT_NE(first, second);
    EXPECT_FALSE(test::pixmapExists(first)) << "the picture replaced is freed";
    EXPECT_TRUE(test::pixmapExists(second)) << "the picture shown outlives the connection that made it";
    EXPECT_TRUE(root.restore());
    // restore() frees our own pixmap as well as putting back the earlier state.
    EXPECT_FALSE(test::pixmapExists(second));
}

TEST_F(RootWindowTest, RestorePutsBackWhatTheRootHadBefore)
{
    // Another setter's wallpaper before ours.
    {
        const std::uint32_t users = test::putRootBackground(qRgb(0, 160, 0));
        RootWindowWallpaper root;
        // remember() notes the other setter's pixmap before set() replaces it.
        root.remember();
        ASSERT_TRUE(root.set(picture, WallpaperStyle::Stretched));
        EXPECT_NE(test::rootPixmapProperty(), users);
        EXPECT_TRUE(root.restore());
        EXPECT_EQ(test::rootPixmapProperty(), users);
        EXPECT_EQ(test::rootPixmapProperty("ESETROOT_PMAP_ID"), users);
        // Restoring must re-point the properties at the user's pixmap without freeing it.
        EXPECT_TRUE(test::pixmapExists(users)) << "the user's picture is never freed";
        EXPECT_TRUE(near(test::rootBackground().pixel(5, 5), qRgb(0, 160, 0)));
    }
    // The second block needs a root with no background, not the green one from the first.
    test::clearRootBackground();
    // No background at all before: none after, and "no picture" means that too.
    {
        RootWindowWallpaper root;
        ASSERT_TRUE(root.set(picture, WallpaperStyle::Stretched));
        // An empty path works like restore(), and without remember() being called the first set()
        // has already noted that there was no background.
        EXPECT_TRUE(root.set(QString(), WallpaperStyle::Stretched));
        EXPECT_EQ(test::rootPixmapProperty(), 0u);
        EXPECT_EQ(test::rootPixmapProperty("ESETROOT_PMAP_ID"), 0u);
    }
}

TEST_F(RootWindowTest, APlainColourComesBackAsItWas)
{
    const QRgb users = qRgb(0x33, 0x66, 0x99);
    // The root shows a colour but has no pixmap property, and restoring must bring that colour
    // back.
    test::putRootColour(users);
    ASSERT_EQ(test::rootShownAt({1, 1}), users);
    RootWindowWallpaper root;
    root.remember();
    ASSERT_TRUE(root.set(picture, WallpaperStyle::Stretched));
    EXPECT_NE(test::rootShownAt({1, 1}), users);
    EXPECT_TRUE(root.restore());
    EXPECT_EQ(test::rootShownAt({1, 1}), users) << std::hex << test::rootShownAt({1, 1});
    // The colour comes back as a plain colour, with no pixmap named.
    EXPECT_EQ(test::rootPixmapProperty(), 0u);

    // Remembered when the album's picture first goes up, too.
    test::putRootColour(qRgb(0x80, 0x20, 0x10));
    // No remember() here; the colour is noted by the first set() alone.
    RootWindowWallpaper later;
    ASSERT_TRUE(later.set(picture, WallpaperStyle::Tiled));
    EXPECT_TRUE(later.set(QString(), WallpaperStyle::Tiled));
    EXPECT_EQ(test::rootShownAt({1, 1}), qRgb(0x80, 0x20, 0x10));
}

TEST_F(RootWindowTest, AFileThatCannotBeLoadedChangesNothing)
{
    const std::uint32_t users = test::putRootBackground(qRgb(0, 160, 0));
    const QString damaged = dir.filePath(QStringLiteral("damaged.bmp"));
    QFile f(damaged);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file starts like a bitmap but cannot be decoded.
    f.write("BM this is no bitmap");
    f.close();
    RootWindowWallpaper root;
    // A failed load leaves the root as it was, and restore() afterwards still succeeds without
    // changing it.
    EXPECT_FALSE(root.set(damaged, WallpaperStyle::Stretched));
    EXPECT_EQ(test::rootPixmapProperty(), users);
    EXPECT_TRUE(root.restore());
    EXPECT_EQ(test::rootPixmapProperty(), users);
}

// A later run puts back what a run that ended without restoring noted,
// unless the root shows another picture by then; either way the user's
// pixmap is never freed.
TEST_F(RootWindowTest, AJournalPutsBackWhatTheRootStillShowsOfThatRun)
{
    for (const bool changedSince : {false, true}) {
        SCOPED_TRACE(changedSince ? "another picture set since" : "the run's picture still shown");
        const std::uint32_t users = test::putRootBackground(qRgb(0, 160, 0));
        QJsonObject journal;
        {
            // Going out of scope without restore() leaves the root showing this run's picture; the
            // journal taken after set() carries what remember() noted.
            RootWindowWallpaper killed; // its process ends without restore()
            killed.remember();
            ASSERT_TRUE(killed.set(picture, WallpaperStyle::Stretched));
            journal = killed.journal();
        }
        // since is only compared against when changedSince is true; otherwise it stays 0.
        const std::uint32_t since = changedSince ? test::putRootBackground(qRgb(0, 0, 160)) : 0;
        RootWindowWallpaper next;
        EXPECT_TRUE(next.recover(journal));
        // When another picture went up after the killed run, recover() leaves it in place instead
        // of putting back the user's.
        EXPECT_EQ(test::rootPixmapProperty(), changedSince ? since : users);
        EXPECT_TRUE(test::pixmapExists(users));
        // Each round starts from a cleared root, so the second round does not inherit the first
        // round's pixmap.
        test::clearRootBackground();
    }
}

// A plain colour the root had before a run that was killed comes back too,
// not the server's default background.
TEST_F(RootWindowTest, AJournalPutsBackAPlainColour)
{
    const QRgb users = qRgb(0x33, 0x66, 0x99);
    test::putRootColour(users);
    QJsonObject journal;
    {
        RootWindowWallpaper killed;
        killed.remember();
        ASSERT_TRUE(killed.set(picture, WallpaperStyle::Stretched));
        journal = killed.journal();
    }
    // Destroying the killed object did not put the colour back, so only recover() can.
    ASSERT_NE(test::rootShownAt({1, 1}), users);
    RootWindowWallpaper next;
    EXPECT_TRUE(next.recover(journal));
    EXPECT_EQ(test::rootShownAt({1, 1}), users) << std::hex << test::rootShownAt({1, 1});
    // As in the live restore, the colour returns without a pixmap property.
    EXPECT_EQ(test::rootPixmapProperty(), 0u);
}
