/*
 * Tests the album wallpaper: with the option on, an opened album's picture goes on the desktop in
 * the program's style. Switching the option off, exiting, losing the drive or opening an album
 * without a picture brings back the wallpaper and style saved from the user at start. The
 * fixture's helpers put a stretched album picture up and check it, check that the user's setting
 * is back, and make every later registry write fail. Tests that need a fresh start call end() and
 * then begin() with a name of their own.
 */
#include "core/shutdown.h"
#include "support/wallpaperfixture.h"

using namespace tw;
using test::near;

namespace {

// kBlue is the album picture's colour. kUser is the colour the root shows when the user's own
// wallpaper is drawn.
const QRgb kBlue = qRgb(0, 0, 220), kUser = qRgb(0, 150, 0);
const QString kB3 = QStringLiteral("Wallpaper Error B3, Please report this to the author.");
const QString kA1 = QStringLiteral("Wallpaper Error A1, Please report this to the author.");
// The leading blank is part of the expected text, since the messages are compared exactly.
const QString kC1 = QStringLiteral(" Wallpaper Error C1, Please report this to the author.");

class Wallpaper : public test::WallpaperFixture {
public:
    // An album whose bitmap is on the desktop, stretched.
    void albumOnDesktop()
    {
        picture(QStringLiteral("Jazz/front.bmp"), kBlue);
        app->own<PlayerState>().WallpaperStyleOpt = 2;
        wallpaperOption(true);
        openAlbum(QStringLiteral("Jazz"));
        ASSERT_EQ(desktop(), path(QStringLiteral("Jazz/front.bmp")));
        ASSERT_TRUE(near(rootColour(), kBlue));
    }
    void expectUsersBack()
    {
        EXPECT_EQ(desktop(), userWallpaper);
        // "0/1" is the style saved from the user at start, not the "2/0" that tests later set with
        // setDesktop.
        EXPECT_EQ(desktopStyle(), "0/1");
        EXPECT_EQ(test::rootPixmapProperty(), 0u) << "the root as it was before";
    }
    // From here on every registry write fails.
    void breakRegistry()
    {
        // A plain file where the config folder should be: nothing can be created beneath it, so
        // each write under XDG_CONFIG_HOME fails.
        QFile f(config.filePath(QStringLiteral("not-a-folder")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        qputenv("XDG_CONFIG_HOME", f.fileName().toUtf8());
    }
};

} // namespace

TEST_F(Wallpaper, OptionOnBeforeAnyAlbumSetsTheUsersWallpaperInTheUsersStyle)
{
    // The desktop's style is now "2/0", so the check below shows that the saved style is used, not
    // the current one.
    setDesktop(userWallpaper, 2, 0); // changed by something else since start
    ASSERT_TRUE(app->st.AlbumWallpaper.isEmpty());
    KeyPress(*app, Cmd::Wallpaper);
    EXPECT_TRUE(ui->wallpaper);
    EXPECT_EQ(desktop(), userWallpaper);
    EXPECT_EQ(desktopStyle(), "0/1");
}

TEST_F(Wallpaper, OptionOffPutsTheUsersBackAtOnceEvenIfNeverChanged)
{
    setDesktop(userWallpaper, 2, 0);
    KeyPress(*app, Cmd::Wallpaper);
    // On, then off again, before any album has touched the desktop; the user's setting is still
    // written back.
    KeyPress(*app, Cmd::Wallpaper);
    EXPECT_FALSE(ui->wallpaper);
    expectUsersBack();

    // The same once an album's picture is up, and the switch shows no message.
    albumOnDesktop();
    KeyPress(*app, Cmd::Wallpaper);
    expectUsersBack();
    EXPECT_TRUE(ui->messages.isEmpty());
}

TEST_F(Wallpaper, ShutdownAndLostDrivePutTheUsersBack)
{
    // Each stop gets a fresh start, so the first round's closed window does not carry into the
    // second.
    for (void (*stop)(App &) : {ExitProgram, PathLost}) {
        end();
        begin(stop == ExitProgram ? QStringLiteral("exit") : QStringLiteral("lost"));
        albumOnDesktop();
        stop(*app);
        EXPECT_TRUE(ui->closed);
        expectUsersBack();
    }
}

TEST_F(Wallpaper, ShutdownWithTheOptionOffTouchesNothing)
{
    picture(QStringLiteral("Jazz/front.bmp"), kBlue);
    openAlbum(QStringLiteral("Jazz"));
    // Another program changed the desktop; with the option off, shutdown must leave that in place.
    setDesktop(QStringLiteral("/elsewhere/sea.bmp"), 2, 0); // another program's since
    ExitProgram(*app);
    EXPECT_EQ(desktop(), "/elsewhere/sea.bmp");
    EXPECT_EQ(desktopStyle(), "2/0");
    EXPECT_EQ(test::rootPixmapProperty(), 0u);
}

TEST_F(Wallpaper, StyleChangeRedrawsTheDesktopAndShutdownUndoesIt)
{
    // Option off: the style only applies from the next album.
    app->own<PlayerState>().WallpaperStyleOpt = 0;
    // The option is off, so the style stays the user's "0/1".
    WallpaperStyleChanged(*app);
    EXPECT_EQ(desktopStyle(), "0/1");

    albumOnDesktop();
    app->own<PlayerState>().WallpaperStyleOpt = 0; // centred: the screen's corner is black
    WallpaperStyleChanged(*app);
    EXPECT_EQ(desktopStyle(), "0/0");
    // Centred, the picture leaves the corner at (2, 2) uncovered and black; the mask drops the
    // alpha byte.
    EXPECT_EQ(test::rootBackground().pixel(2, 2) & 0xffffff, 0u);
    EXPECT_TRUE(near(rootColour(), kBlue));

    // An album without a picture: the user's own, which a style change then
    // draws in the program's style...
    openAlbum(QStringLiteral("Plain"));
    // "Plain" has no picture: the user's wallpaper is shown and the root pixmap property is
    // cleared.
    EXPECT_EQ(desktop(), userWallpaper);
    EXPECT_EQ(test::rootPixmapProperty(), 0u);
    app->own<PlayerState>().WallpaperStyleOpt = 2;
    WallpaperStyleChanged(*app);
    EXPECT_EQ(desktop(), userWallpaper);
    EXPECT_EQ(desktopStyle(), "2/0");
    EXPECT_TRUE(near(rootColour(), kUser));
    // ...which the shutdown puts back in the user's style.
    ExitProgram(*app);
    expectUsersBack();

    // "Unchanged" gives the user's style back to whatever is shown.
    end();
    begin(QStringLiteral("unchanged"));
    albumOnDesktop();
    // -1 means "unchanged": the user's style is used for whatever is on the desktop.
    app->own<PlayerState>().WallpaperStyleOpt = -1;
    WallpaperStyleChanged(*app);
    EXPECT_EQ(desktop(), path(QStringLiteral("Jazz/front.bmp")));
    EXPECT_EQ(desktopStyle(), "0/1");
    EXPECT_TRUE(ui->messages.isEmpty());
}

TEST_F(Wallpaper, AUserWithoutAWallpaperGetsNoPictureBack)
{
    // The registry had no "Wallpaper" value at start.
    app->own<PlayerState>().SavedWallpaper = kNotFound;
    app->own<PlayerState>().SavedWallpaperStyle = app->own<PlayerState>().SavedTileWallpaper = 0;
    setDesktop(QString(), 0, 0);
    albumOnDesktop();
    KeyPress(*app, Cmd::Wallpaper);
    // Empty, rather than the kNotFound marker used as a file name.
    EXPECT_EQ(desktop(), "") << "no file named \"Not Found\"";
    EXPECT_EQ(test::rootPixmapProperty(), 0u) << "the album's picture is gone from the desktop";

    // The same at shutdown.
    KeyPress(*app, Cmd::Wallpaper);
    ASSERT_TRUE(near(rootColour(), kBlue));
    ExitProgram(*app);
    EXPECT_EQ(test::rootPixmapProperty(), 0u);
    EXPECT_TRUE(ui->messages.isEmpty());
}

TEST_F(Wallpaper, RegistryFailuresShowTheirMessage)
{
    // Each case gives the name used for begin() and the trace, the one message it must show, and
    // what it does.
    const struct {
        const char *what;
        QString message;
        void (*act)(Wallpaper &);
    } cases[] = {
        {"album change", kB3,
         [](Wallpaper &t) {
             t.picture(QStringLiteral("Jazz/front.bmp"), kBlue);
             t.wallpaperOption(true);
             t.breakRegistry();
             t.openAlbum(QStringLiteral("Jazz"));
         }},
        {"switching off", kA1,
         [](Wallpaper &t) {
             t.wallpaperOption(true);
             t.breakRegistry();
             t.wallpaperOption(false);
         }},
        {"style change", kC1,
         [](Wallpaper &t) {
             t.wallpaperOption(true);
             t.breakRegistry();
             t.app->own<PlayerState>().WallpaperStyleOpt = 1;
             WallpaperStyleChanged(*t.app);
         }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        end();
        // The previous case's breakRegistry left XDG_CONFIG_HOME on the plain file, so it is reset
        // before each start.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        begin(QString::fromUtf8(c.what));
        c.act(*this);
        EXPECT_EQ(ui->messages, QStringList{c.message});
    }
}

TEST_F(Wallpaper, SeedsTheUsersWallpaperOnlyWhenTheRegistryHasNone)
{
    // Without a desktop whose setting can be read (the bare X root), nothing
    // is seeded: the registry keeps what it has, or nothing.
    rememberUserWallpaper();
    EXPECT_EQ(desktop(), userWallpaper);
    // A fresh, empty config folder: the registry has no wallpaper, and nothing is seeded on the
    // bare root, so kNotFound remains.
    qputenv("XDG_CONFIG_HOME", dir.filePath(QStringLiteral("fresh")).toUtf8());
    rememberUserWallpaper();
    EXPECT_EQ(desktop(), kNotFound);
}
