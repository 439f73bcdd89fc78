// The cover in the real main window, and the wallpaper item of its menu.
#include "forms/taged.h"
#include "support/playerfixture.h"
#include "support/rootwindow.h"

#include "core/keypress.h"
#include "settings/reg.h"
#include "settings/regkeys.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QPainter>

using namespace tw;

// Each test gets its own temporary folder as XDG_CONFIG_HOME, set only after PlayerFixture::SetUp
// has run; the QTemporaryDir removes the folder when the fixture is destroyed.
class CoverWindow : public test::PlayerFixture {
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        ASSERT_TRUE(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    }
    void TearDown() override
    {
        // The wallpaper option is switched back off through the same command the tests use, before
        // the player fixture goes down; the root background is cleared last, so the next test
        // starts from a plain root.
        if (app->ui.wallpaperChecked())
            KeyPress(*app, Cmd::Wallpaper);
        PlayerFixture::TearDown();
        test::clearRootBackground();
    }
    QRgb shownInCover(QPoint at) const
    {
        // Grabs the whole main window and reads the pixel at the cover's top-left plus the offset;
        // OR-ing in 0xff000000 makes alpha opaque, so only the colour is compared.
        return loader->grab().toImage().pixel(loader->cover()->geometry().topLeft() + at) | 0xff000000u;
    }
    QTemporaryDir config;
};

TEST_F(CoverWindow, TheAlbumsPictureFillsTheCoverArea)
{
    music.addAlbum("a", 1);
    music.addAlbum("b", 1);
    // Wider than high, two colours: stretched, each fills its half.
    QImage picture(300, 100, QImage::Format_RGB32);
    // Left half (columns 0–149) red, right half blue. JPG is lossy, so the checks below use loose
    // thresholds (>150, <80) and not exact colours.
    picture.fill(qRgb(200, 30, 30));
    for (int y = 0; y < 100; ++y)
        for (int x = 150; x < 300; ++x)
            picture.setPixel(x, y, qRgb(30, 30, 200));
    ASSERT_TRUE(picture.save(music.path("a/front.jpg"), "JPG"));
    start();
    ASSERT_TRUE(test::waitFor([&] { return !app->st.CoverLoading; }, 20000));

    const QRect area = loader->cover()->contentsRect();
    // Samples 10 px inside the bottom-left and top-right corners of the contents rect: only a
    // picture stretched over the whole area puts red at the first point and blue at the second.
    const QRgb left = shownInCover(area.topLeft() + QPoint(10, area.height() - 10));
    const QRgb right = shownInCover(area.topLeft() + QPoint(area.width() - 10, 10));
    EXPECT_GT(qRed(left), 150) << std::hex << left;
    EXPECT_LT(qBlue(left), 80);
    EXPECT_GT(qBlue(right), 150) << std::hex << right;
    EXPECT_LT(qRed(right), 80);

    // The next album has none: the built-in disc again.
    KeyPress(*app, Cmd::NextAlbum);
    ASSERT_TRUE(test::waitFor([&] { return !app->st.CoverLoading; }, 20000));
    // With no picture the cover label holds no pixmap and no cover file is recorded.
    EXPECT_TRUE(loader->cover()->pixmap().isNull());
    EXPECT_TRUE(app->st.CoverFile.isEmpty());
}

TEST_F(CoverWindow, WithTheOptionOnTheAlbumsBitmapIsTheWallpaper)
{
    music.addAlbum("Blue Train", 1);
    // The cover: a picture with a sky, a sea and a sun; the bitmap twin the
    // same, which the desktop shows stretched.
    QImage picture(240, 240, QImage::Format_RGB32);
    {
        QPainter p(&picture);
        p.fillRect(0, 0, 240, 140, QColor(70, 130, 210));
        p.fillRect(0, 140, 240, 100, QColor(20, 50, 110));
        p.setBrush(QColor(250, 200, 40));
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPoint(170, 70), 35, 35);
    }
    ASSERT_TRUE(picture.save(music.path("Blue Train/front.jpg"), "JPG"));
    ASSERT_TRUE(picture.save(music.path("Blue Train/front.bmp"), "BMP"));
    // The style option is written to the registry and set in the state, both as 2, and the option
    // is switched on before start loads the album.
    SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kStyleOption, REG_SZ, "2");
    app->own<PlayerState>().WallpaperStyleOpt = 2;
    KeyPress(*app, Cmd::Wallpaper);
    start();
    ASSERT_TRUE(test::waitFor([&] { return !app->st.CoverLoading; }, 20000));

    const QImage root = test::rootBackground();
    ASSERT_FALSE(root.isNull());
    // Maps the sun's centre (170, 70) of the 240×240 picture onto the root's size; on a 1024×768
    // root that is (725, 224), where the yellow (250, 200, 40) should show.
    const QRgb sun = root.pixel(root.width() * 170 / 240, root.height() * 70 / 240);
    EXPECT_GT(qRed(sun), 200) << std::hex << sun;
    EXPECT_GT(qGreen(sun), 160);
    // The cover's top-left corner lies in the sky (70, 130, 210), so blue stays above 160.
    EXPECT_GT(qBlue(shownInCover(loader->cover()->contentsRect().topLeft() + QPoint(5, 5))), 160);
    if (const QString dir = qEnvironmentVariable("TW_SCREENSHOT_DIR"); !dir.isEmpty()) {
        loader->grab().save(QDir(dir).filePath("main-window-cover.png"));
        root.save(QDir(dir).filePath("root-wallpaper.png"));
    }
    KeyPress(*app, Cmd::Wallpaper);
    // A zero root pixmap property means no wallpaper is set any more.
    EXPECT_EQ(test::rootPixmapProperty(), 0u) << "switched off: the root as it was";
}

TEST_F(CoverWindow, TheMenuItemSwitchesTheOptionOnceAClick)
{
    music.addAlbum("a", 1);
    start();
    QAction *item = loader->menus()->action(QStringLiteral("MnuWallPap"));
    ASSERT_TRUE(item && item->isCheckable());
    // Each trigger flips the checkable item, and the app's wallpaper state follows the first flip.
    item->trigger();
    EXPECT_TRUE(item->isChecked());
    EXPECT_TRUE(app->ui.wallpaperChecked());
    item->trigger();
    EXPECT_FALSE(item->isChecked());
}
