#include "core/commandline.h"
#include "core/shutdown.h"
#include "core/startup.h"
#include "forms/taged.h"
#include "settings/reg.h"
#include "settings/regkeys.h"
#include "support/mp3gen.h"
#include "support/playerfixture.h"

#include <QAction>
#include <QTemporaryDir>

using namespace tw;

class StartUpTest : public test::PlayerFixture {
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        ASSERT_TRUE(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    }
    void load(const QByteArray &settings = {})
    {
        if (!settings.isNull())
            ASSERT_TRUE(test::writeFile(programDir.filePath("tunewell.twl"), settings));
        Load(*app, parseCommandLine({music.root()}, programDir.path(), "/"), programDir.path(), "tunewell");
    }
    bool wallpaperChecked() const { return loader->menus()->action("MnuWallPap")->isChecked(); }

    QTemporaryDir config, programDir;
};

TEST_F(StartUpTest, SettingsFileItems)
{
    music.addAlbum("a", 2);
    music.addAlbum("b", 2);
    const struct {
        QByteArray text;
        bool random, wallpaper;
    } rows[] = {
        {"Randomise=True\r\n", true, false},
        {"Wallpaper=True\r\n", false, true},
        {"Wallpaper=True\r\nWallpaper=True\r\n", false, false}, // twice: switched back off
        {"\"Randomise=True\",Randomise=True", true, false},
        {"randomise=True\r\nRandomise = True\r\n Wallpaper=True", false, true}, // case and blanks count
        {QByteArray("\x00\xff\xfe garbage\r\n", 12), false, false},
    };
    for (const auto &r : rows) {
        SetUp();
        load(r.text);
        EXPECT_EQ(app->st.RandomOn, r.random) << r.text.toStdString();
        EXPECT_EQ(app->st.RandomList.isEmpty(), !r.random) << r.text.toStdString();
        EXPECT_EQ(wallpaperChecked(), r.wallpaper) << r.text.toStdString();
        EXPECT_NE(player.FileName(), "") << r.text.toStdString(); // something plays either way
        TearDown();
    }
}

TEST_F(StartUpTest, RandomStartNeedsTwoAlbums)
{
    music.addAlbum("only", 3);
    load("Randomise=True");
    EXPECT_FALSE(app->st.RandomOn);
    EXPECT_EQ(where(), std::make_pair(0, 0));

    test::Collection empty;
    SetUp();
    Load(*app, parseCommandLine({empty.root()}, programDir.path(), "/"), programDir.path(), "tunewell");
    EXPECT_TRUE(app->st.RandomList.isEmpty());
    EXPECT_EQ(player.FileName(), "");
    EXPECT_EQ(text(Label::LbAlbum), "该位置没有任何MP3文件!");
}

TEST_F(StartUpTest, StoredValuesAndTheWindowPlace)
{
    music.addAlbum("a", 1);
    SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kTop, REG_SZ, "1500");
    SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kLeft, REG_SZ, "3000.4");
    SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kStyleOption, REG_SZ, "2");
    SetRegValue(HKEY_CURRENT_USER, regkeys::kDesktopKey, regkeys::kWallpaperStyle, REG_SZ, "x");
    load();
    EXPECT_TRUE(app->st.RememberPos);
    EXPECT_EQ(app->st.SavedTop, 1500);
    EXPECT_EQ(app->st.SavedLeft, 3000);
    EXPECT_EQ(app->st.WallpaperStyleOpt, 2);
    EXPECT_EQ(app->st.SavedWallpaper, "Not Found");
    EXPECT_EQ(app->st.SavedWallpaperStyle, 0);
    EXPECT_EQ(loader->pos(), QPoint(200, 100));

    // Closing the window from outside runs the whole shutdown.
    loader->move(300, 40);
    loader->close();
    ASSERT_TRUE(test::waitFor([&] { return app->closing; }, 3000));
    EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kTop), "600");
    EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kLeft), "4500");
    EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);
}

TEST_F(StartUpTest, ExitWhileStartingStopsTheStart)
{
    music.addAlbum("a", 2);
    // The exit command comes in while start-up lets the window run.
    QTimer::singleShot(0, loader.get(), [this] { ExitProgram(*app); });
    load();
    EXPECT_TRUE(app->st.Exiting);
    EXPECT_TRUE(app->st.List1.isEmpty()); // no scan after the exit
    EXPECT_EQ(player.FileName(), "");     // and nothing plays
}

TEST(Val, LeadingNumberOrZero)
{
    const struct { const char *text; double value; } rows[] = {
        {"12", 12}, {" -300", -300}, {"2880abc", 2880}, {"abc", 0}, {"", 0}, {"Not Found", 0}, {"1.5", 1.5},
    };
    for (const auto &r : rows)
        EXPECT_EQ(valOf(r.text), r.value) << r.text;
}
