// GNOME's wallpaper setting through real GSettings: the key file backend in
// a configuration folder of the test's own, never the user's desktop.
#include "platform/wallpaper/gsettingsbackground.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tw;

namespace {

// GSettings picks its backend and folders once per process, so the user's
// setting is written before any test: a picture for the light style only,
// in a style the registry has no name for.
class KeyfileSettings : public ::testing::Environment {
public:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        qputenv("GSETTINGS_BACKEND", "keyfile");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        ASSERT_TRUE(QDir().mkpath(config.filePath(QStringLiteral("glib-2.0/settings"))));
        QFile f(keyfile());
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[org/gnome/desktop/background]\n"
                "picture-uri='file:///home/ann/light%20sea.jpg'\n"
                "picture-options='zoom'\n");
    }
    QString keyfile() const { return config.filePath(QStringLiteral("glib-2.0/settings/keyfile")); }
    QTemporaryDir config;
};
KeyfileSettings *const settingsHome =
    static_cast<KeyfileSettings *>(::testing::AddGlobalTestEnvironment(new KeyfileSettings));

QString keyfileText()
{
    QFile f(settingsHome->keyfile());
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

} // namespace

TEST(GSettingsBackground, SetsBothPicturesAndTheStyleAndPutsBackExactlyWhatWasThere)
{
    auto gnome = GSettingsBackground::open(kGnomeBackground);
    if (!gnome)
        GTEST_SKIP() << "gsettings-desktop-schemas is not installed";

    gnome->remember();
    // "zoom" fills the screen: the registry calls that stretched.
    EXPECT_EQ(gnome->current(), (DesktopPicture{QStringLiteral("/home/ann/light sea.jpg"), 2, 0}));

    ASSERT_TRUE(gnome->set(QStringLiteral("/music/Jazz/Front.bmp"), WallpaperStyle::Tiled));
    const QString during = keyfileText();
    EXPECT_TRUE(during.contains(QStringLiteral("picture-uri='file:///music/Jazz/Front.bmp'"))) << during.toStdString();
    EXPECT_TRUE(during.contains(QStringLiteral("picture-uri-dark='file:///music/Jazz/Front.bmp'")));
    EXPECT_TRUE(during.contains(QStringLiteral("picture-options='wallpaper'")));
    EXPECT_EQ(gnome->current(), (DesktopPicture{QStringLiteral("/music/Jazz/Front.bmp"), 0, 1}));

    ASSERT_TRUE(gnome->set(QString(), WallpaperStyle::Centred));
    EXPECT_TRUE(keyfileText().contains(QStringLiteral("picture-options='none'")));
    EXPECT_EQ(gnome->current(), DesktopPicture{});

    ASSERT_TRUE(gnome->restore());
    const QString after = keyfileText();
    EXPECT_TRUE(after.contains(QStringLiteral("picture-uri='file:///home/ann/light%20sea.jpg'")))
        << after.toStdString();
    EXPECT_TRUE(after.contains(QStringLiteral("picture-options='zoom'")));
    EXPECT_FALSE(after.contains(QStringLiteral("picture-uri-dark"))) << "the user never set one: the default again";
    EXPECT_EQ(gnome->current(), (DesktopPicture{QStringLiteral("/home/ann/light sea.jpg"), 2, 0}));
}

TEST(GSettingsBackground, SchemasThatAreNotInstalledAreNotUsed)
{
    const BackgroundSchema missing{"org.tunewell.no.such.schema", "picture-uri", nullptr, nullptr, "picture-options"};
    EXPECT_EQ(GSettingsBackground::open(missing), nullptr);
}
