// A run of the player on GNOME: real GSettings (the key file backend) in a
// configuration folder of the test's own, never the user's desktop.
#include "core/commandline.h"
#include "core/shutdown.h"
#include "albums/wallpaper.h"
#include "core/startup.h"
#include "platform/wallpaper/desktopwallpaper.h"
#include "settings/reg.h"
#include "settings/regkeys.h"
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
#include <QTemporaryDir>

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

QString desktop(const QString &name)
{
    return GetRegValue(HKEY_CURRENT_USER, kDesktopKey, name);
}

} // namespace

TEST(WallpaperOnGnome, SeedSetAndExactRestore)
{
    test::ensureGuiApp();
    if (!desktopWallpaper().backendNames().contains(QStringLiteral("org.gnome.desktop.background")))
        GTEST_SKIP() << "gsettings-desktop-schemas is not installed";
    test::clearRootBackground();

    test::Collection music;
    ASSERT_TRUE(music.isValid()) << "sox and lame are needed";
    music.addAlbum("Jazz", 1);
    QImage blue(64, 48, QImage::Format_RGB32);
    blue.fill(qRgb(0, 0, 220));
    ASSERT_TRUE(blue.save(music.path("Jazz/front.bmp"), "BMP"));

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
    ASSERT_TRUE(test::waitFor([&] { return keyfileText().contains("picture-uri=" + uri); }, 20000)) << keyfileText().toStdString();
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
