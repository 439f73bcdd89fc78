// A run of the player on GNOME: real GSettings (the key file backend) in a
// configuration folder of the test's own, never the user's desktop.
#include "core/commandline.h"
#include "core/shutdown.h"
#include "albums/wallpaper.h"
#include "core/startup.h"
#include "core/events.h"
#include "forms/loader.h"
#include "forms/options.h"
#include "forms/taged.h"
#include "platform/drivetype.h"
#include "platform/wallpaper/desktopwallpaper.h"
#include "settings/reg.h"
#include "settings/regkeys.h"
#include "support/click.h"
#include "support/collection.h"
#include "support/fakedisplay.h"
#include "support/mp3gen.h"
#include "support/qtapp.h"
#include "support/rootwindow.h"

#include "base/app.h"
#include "platform/mediaplayer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QAction>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace tw;
using namespace tw::regkeys;

namespace {

// GSettings chooses its backend and folders once per process: the user's
// GNOME setting is in place before anything reads it.
class GnomeDesktop : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        qputenv("XDG_CURRENT_DESKTOP", "ubuntu:GNOME");
        qputenv("GSETTINGS_BACKEND", "keyfile");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        ASSERT_TRUE(QDir().mkpath(config.filePath("glib-2.0/settings")));
        ASSERT_TRUE(test::writeFile(keyfile(), kUsersSetting));
    }
    QString keyfile() const { return config.filePath("glib-2.0/settings/keyfile"); }
    static constexpr const char *kUsersSetting = "[org/gnome/desktop/background]\n"
                                                 "picture-uri='file:///home/ann/day.jpg'\n"
                                                 "picture-uri-dark='file:///home/ann/night%20sky.jpg'\n"
                                                 "picture-options='centered'\n";
    QTemporaryDir config;
};
GnomeDesktop *const gnome = static_cast<GnomeDesktop *>(::testing::AddGlobalTestEnvironment(new GnomeDesktop));

QString keyfileText()
{
    QFile f(gnome->keyfile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

QString desktop(const QString &name) { return GetRegValue(HKEY_CURRENT_USER, kDesktopKey, name); }

bool onGnome() { return desktopWallpaper().backendNames().contains(QStringLiteral("org.gnome.desktop.background")); }

const QRgb kBlue = qRgb(0, 0, 220);

// The collection's one album, Jazz, with a blue bitmap.
void jazzWithABlueBitmap(test::Collection &music)
{
    ASSERT_TRUE(music.isValid()) << "sox and lame are needed";
    music.addAlbum("Jazz", 1);
    QImage blue(64, 48, QImage::Format_RGB32);
    blue.fill(kBlue);
    ASSERT_TRUE(blue.save(music.path("Jazz/front.bmp"), "BMP"));
}

} // namespace

TEST(WallpaperOnGnome, SeedSetAndExactRestore)
{
    test::ensureGuiApp();
    if (!onGnome())
        GTEST_SKIP() << "gsettings-desktop-schemas is not installed";
    test::clearRootBackground();
    test::Collection music;
    ASSERT_NO_FATAL_FAILURE(jazzWithABlueBitmap(music));

    // The program's style is tiled; the settings file switches the option on.
    SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, kStyleOption, REG_SZ, "1");
    QTemporaryDir programDir;
    ASSERT_TRUE(test::writeFile(programDir.filePath("tunewell.twl"), "Wallpaper=True\n"));

    test::FakeDisplay ui;
    MediaPlayer player;
    App app(ui, player);
    Load(app, parseCommandLine({music.root()}, programDir.path(), "/"), programDir.path(), "tunewell");

    // The first start seeded the registry from GNOME's setting.
    EXPECT_EQ(app.st.SavedWallpaper, "/home/ann/day.jpg");
    EXPECT_EQ(desktop(kWallpaperStyle), "0");
    EXPECT_EQ(desktop(kTileWallpaper), "0");

    // The album's bitmap, tiled, for both styles of GNOME.
    const QString uri = QStringLiteral("'file://%1'").arg(music.path("Jazz/front.bmp"));
    ASSERT_TRUE(test::waitFor([&] { return keyfileText().contains("picture-uri=" + uri); }, 20000))
        << keyfileText().toStdString();
    EXPECT_TRUE(keyfileText().contains("picture-uri-dark=" + uri));
    EXPECT_TRUE(keyfileText().contains("picture-options='wallpaper'"));
    EXPECT_EQ(desktop(kWallpaper), music.path("Jazz/front.bmp"));

    // Quitting gives back exactly what GNOME had.
    ExitProgram(app);
    const QString after = keyfileText();
    EXPECT_TRUE(after.contains("picture-uri='file:///home/ann/day.jpg'")) << after.toStdString();
    EXPECT_TRUE(after.contains("picture-uri-dark='file:///home/ann/night%20sky.jpg'"));
    EXPECT_TRUE(after.contains("picture-options='centered'"));
    EXPECT_EQ(desktop(kWallpaper), "/home/ann/day.jpg");
    EXPECT_TRUE(ui.messages.isEmpty()) << ui.messages.join('|').toStdString();

    // A later start finds the registry's value and seeds nothing again.
    SetRegValue(HKEY_CURRENT_USER, kDesktopKey, kWallpaper, REG_SZ, "/home/ann/older.jpg");
    rememberUserWallpaper();
    EXPECT_EQ(desktop(kWallpaper), "/home/ann/older.jpg");
    player.Stop();
    test::clearRootBackground();
}

// The style the user clicks in the options dialog, with the album's picture
// on the desktop, reaches GNOME's setting and the X root at once.
TEST(WallpaperOnGnome, AStyleClickedInTheOptionsDialogRestylesTheDesktopAtOnce)
{
    test::ensureGuiAppOnX();
    if (!onGnome())
        GTEST_SKIP() << "gsettings-desktop-schemas is not installed";
    test::clearRootBackground();
    test::Collection music;
    ASSERT_NO_FATAL_FAILURE(jazzWithABlueBitmap(music));

    // Stretched, the album's wallpaper on; the dialog opens only for a
    // program on a disk, so the program's folder is beside the build.
    SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, kStyleOption, REG_SZ, "2");
    QTemporaryDir programDir(QStringLiteral(TW_BINARY_DIR "/gnome-options-XXXXXX"));
    ASSERT_TRUE(programDir.isValid());
    if (DriveType(programDir.path()) != DriveFixed)
        GTEST_SKIP() << "the build folder is not on a fixed disk";
    ASSERT_TRUE(test::writeFile(programDir.filePath("tunewell.twl"), "Wallpaper=True\n"));

    MediaPlayer player;
    Loader loader(programDir.path());
    App app(loader, player);
    loader.attach(app);
    ConnectPlayerEvents(app, *loader.timer());
    Load(app, parseCommandLine({music.root()}, programDir.path(), "/"), programDir.path(), "tunewell");
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader.windowHandle()));
    const QString uri = QStringLiteral("'file://%1'").arg(music.path("Jazz/front.bmp"));
    ASSERT_TRUE(test::waitFor([&] { return keyfileText().contains("picture-uri=" + uri); }, 20000))
        << keyfileText().toStdString();
    EXPECT_TRUE(keyfileText().contains("picture-options='stretched'"));

    loader.menus()->action(QStringLiteral("MnuRegSetup"))->trigger();
    auto *dialog = loader.findChild<Options *>();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog->windowHandle()));

    // The root is the screen's size: a centred 64 x 48 picture leaves its
    // corner black, a tiled one fills it.
    const auto corner = [] { return test::rootBackground().pixel(2, 2) & 0xffffffu; };
    const struct {
        int button;
        const char *options, *style, *tile;
        QRgb corner;
    } rows[] = {
        {1, "centered", "0", "0", 0u},                 // 居中
        {2, "wallpaper", "1", "0", kBlue & 0xffffffu}, // 平铺
        {3, "stretched", "2", "0", kBlue & 0xffffffu}, // 拉伸
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.options);
        test::clickControl(dialog->optStyle(r.button));
        EXPECT_TRUE(dialog->optStyle(r.button)->isChecked());
        EXPECT_TRUE(test::waitFor(
            [&] { return keyfileText().contains(QStringLiteral("picture-options='%1'").arg(r.options)); }, 5000))
            << keyfileText().toStdString();
        EXPECT_TRUE(keyfileText().contains("picture-uri=" + uri));
        EXPECT_EQ(desktop(kWallpaperStyle), r.style);
        EXPECT_EQ(desktop(kTileWallpaper), r.tile);
        EXPECT_TRUE(test::waitFor([&] { return corner() == r.corner; }, 5000)) << std::hex << corner();
    }

    // Quitting gives GNOME its own setting back.
    ExitProgram(app);
    const QString after = keyfileText();
    EXPECT_TRUE(after.contains("picture-uri='file:///home/ann/day.jpg'")) << after.toStdString();
    EXPECT_TRUE(after.contains("picture-options='centered'"));
    player.Stop();
    test::clearRootBackground();
}
