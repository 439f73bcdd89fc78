/*
 * Tests start-up through Load and chooseStartFolder. The fixture points XDG_CONFIG_HOME at a
 * temporary folder, so the registry file lives there, and can write a tunewell.twl settings file
 * into a temporary program folder. load() parses a command line naming the music root and runs
 * Load with the program name tunewell. The tests cover which settings items take effect, stored
 * numbers and the window place, a single read of the registry file, the warning when it cannot be
 * kept, the choice of start folder, the first album starting during the folder walk, and an exit
 * during start-up. Loops over rows call SetUp and TearDown themselves, so each row gets a fresh
 * app.
 */
#include "core/commandline.h"
#include "core/shutdown.h"
#include "core/startup.h"
#include "albums/rescandialog.h"
#include "forms/taged.h"
#include "settings/reg.h"
#include "settings/regkeys.h"
#include "support/mp3gen.h"
#include "support/playerfixture.h"

#include <QAction>
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tw;

class StartUpTest : public test::PlayerFixture {
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        ASSERT_TRUE(config.isValid());
        // The registry file's folder follows XDG_CONFIG_HOME, so each test gets a registry in its
        // own temporary folder.
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    }
    void load(const QByteArray &settings = {})
    {
        // A default, null array writes nothing and leaves whatever settings file is already there.
        // An empty but non-null one writes an empty file.
        if (!settings.isNull()) {
            ASSERT_TRUE(test::writeFile(programDir.filePath("tunewell.twl"), settings));
        }
        // The program folder and the name tunewell make Load look for programDir/tunewell.twl, the
        // path settingsFilePath builds.
        Load(*app, parseCommandLine({music.root()}, programDir.path(), "/"), programDir.path(), "tunewell");
    }
    // The wallpaper setting is read from the check mark on the MnuWallPap menu action.
    bool wallpaperChecked() const { return loader->menus()->action("MnuWallPap")->isChecked(); }

    QTemporaryDir config, programDir;
};

TEST_F(StartUpTest, SettingsFileItems)
{
    music.addAlbum("a", 2);
    music.addAlbum("b", 2);
    // Wallpaper given twice ends off, while Randomise given twice, once quoted, stays on.
    // Lowercase randomise and blanks around = are not recognised, but a leading blank is. Binary
    // text turns nothing on.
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
        // Each row gets a fresh app, and the settings file is overwritten each time.
        SetUp();
        load(r.text);
        EXPECT_EQ(app->modes.RandomOn(), r.random) << r.text.toStdString();
        // Random on means the random list is filled, and random off means it is empty.
        EXPECT_EQ(app->st.RandomList.isEmpty(), !r.random) << r.text.toStdString();
        EXPECT_EQ(wallpaperChecked(), r.wallpaper) << r.text.toStdString();
        EXPECT_NE(player.FileName(), "") << r.text.toStdString(); // something plays either way
        TearDown();
    }
}

TEST_F(StartUpTest, RandomStartNeedsTwoAlbums)
{
    music.addAlbum("only", 3);
    // With one album the Randomise item is not honoured, and album 0, track 0 plays.
    load("Randomise=True");
    EXPECT_FALSE(app->modes.RandomOn());
    EXPECT_EQ(where(), std::make_pair(0, 0));

    test::Collection empty;
    SetUp();
    // For a tree with no albums nothing plays, and the album label shows the same message as an
    // empty rescan.
    Load(*app, parseCommandLine({empty.root()}, programDir.path(), "/"), programDir.path(), "tunewell");
    EXPECT_TRUE(app->st.RandomList.isEmpty());
    EXPECT_EQ(player.FileName(), "");
    EXPECT_EQ(text(Label::LbAlbum), "该位置没有任何MP3文件!");
}

TEST_F(StartUpTest, StoredValuesAndTheWindowPlace)
{
    music.addAlbum("a", 1);
    // Stored values are REG_SZ text: Left has a fraction, and the desktop wallpaper style is not a
    // number.
    SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kTop, REG_SZ, "1500");
    SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kLeft, REG_SZ, "3000.4");
    SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kStyleOption, REG_SZ, "2");
    SetRegValue(HKEY_CURRENT_USER, regkeys::kDesktopKey, regkeys::kWallpaperStyle, REG_SZ, "x");
    load();
    EXPECT_TRUE(app->st.RememberPos);
    EXPECT_EQ(app->st.SavedTop, 1500);
    // The fraction in 3000.4 is dropped.
    EXPECT_EQ(app->st.SavedLeft, 3000);
    EXPECT_EQ(app->st.WallpaperStyleOpt, 2);
    // No stored wallpaper reads as Not Found, and the non-numeric desktop style reads as 0.
    EXPECT_EQ(app->st.SavedWallpaper, "Not Found");
    EXPECT_EQ(app->st.SavedWallpaperStyle, 0);
    // At 15 twips per pixel, 3000/15 = 200 and 1500/15 = 100.
    EXPECT_EQ(loader->pos(), QPoint(200, 100));

    // Closing the window from outside runs the whole shutdown.
    loader->move(300, 40);
    loader->close();
    // close() runs the exit, and closing is polled until the shutdown sets it.
    ASSERT_TRUE(test::waitFor([&] { return app->closing; }, 3000));
    // The place after the move to (300, 40) pixels is stored in twips: 40×15 = 600 for Top and
    // 300×15 = 4500 for Left.
    EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kTop), "600");
    EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kLeft), "4500");
    EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);
}

TEST_F(StartUpTest, StoredNumbersBeyondThirtyTwoBitsAreNotFound)
{
    music.addAlbum("a", 1);
    // Text that overflows a 32-bit int, is in exponent form or is not a number reads as -1. The
    // two ends of the int range are kept, and blanks and a fraction around a number are dropped.
    const struct {
        const char *text;
        int value;
    } rows[] = {
        {"4294967596", -1},
        {"1e300", -1},
        {"-2147483649", -1},
        {"2147483648", -1},
        {"abc", -1},
        {"2147483647", 2147483647},
        {"-2147483648", -2147483647 - 1},
        {"1500", 1500},
        {" 2880.4 ", 2880},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.text);
        SetUp();
        SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kTop, REG_SZ, r.text);
        SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kLeft, REG_SZ, r.text);
        SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kStyleOption, REG_SZ, r.text);
        SetRegValue(HKEY_CURRENT_USER, regkeys::kDesktopKey, regkeys::kWallpaperStyle, REG_SZ, r.text);
        load();
        EXPECT_EQ(app->st.SavedTop, r.value);
        EXPECT_EQ(app->st.SavedLeft, r.value);
        EXPECT_EQ(app->st.WallpaperStyleOpt, r.value);
        // For bad text the desktop wallpaper style falls back to 0, where the program's own values
        // fall back to -1.
        EXPECT_EQ(app->st.SavedWallpaperStyle, r.value == -1 ? 0 : r.value); // the desktop's: 0
        TearDown();
    }
}

TEST_F(StartUpTest, TheRegistryFileIsReadOnce)
{
    music.addAlbum("a", 1);
    SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kTop, REG_SZ, "1500");
    SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kLeft, REG_SZ, "3000");
    // A file last changed a minute ago, as at any real start.
    const QByteArray path = QFile::encodeName(Registry::defaultPath());
    // Both the access and the modification time are set a minute back.
    const timespec old[2] = {{::time(nullptr) - 60, 0}, {::time(nullptr) - 60, 0}};
    ASSERT_EQ(::utimensat(AT_FDCWD, path.constData(), old, 0), 0);

    const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    // Closes too: identical events in a row would be counted as one.
    ASSERT_GE(::inotify_add_watch(watch, path.constData(), IN_OPEN | IN_CLOSE), 0);
    load();
    EXPECT_EQ(app->st.SavedTop, 1500);
    EXPECT_EQ(app->st.SavedLeft, 3000);
    int opens = 0;
    // Each inotify event is a fixed header plus len bytes of name, so p steps over both.
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(watch, buffer, sizeof buffer)) > 0;)
        for (char *p = buffer; p < buffer + n; p += sizeof(inotify_event) + reinterpret_cast<inotify_event *>(p)->len)
            opens += (reinterpret_cast<inotify_event *>(p)->mask & IN_OPEN) != 0;
    ::close(watch);
    // During the whole Load the registry file is opened exactly once.
    EXPECT_EQ(opens, 1);
}

// The program's own lines on standard error (the window system's plugin may
// add some of its own).
QStringList ourLines(const QString &err) { return err.split(u'\n').filter(QRegularExpression("^tunewell: ")); }

TEST_F(StartUpTest, ARegistryThatCanKeepNothingIsToldOnce)
{
    music.addAlbum("a", 1);
    // Two ways the registry cannot be kept: registry.reg is a folder, or the config home is a
    // regular file, so tunewell/ cannot be made under it.
    const struct {
        const char *what;
        QString configHome;
        void (*prepare)(const QString &configHome);
    } rows[] = {
        {"the file is a folder", config.filePath("folder"),
         [](const QString &home) { QDir().mkpath(home + "/tunewell/registry.reg"); }},
        {"the folder cannot be made", config.filePath("file"),
         [](const QString &home) { test::writeFile(home, "a file where a folder should be"); }},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        SetUp();
        r.prepare(r.configHome);
        qputenv("XDG_CONFIG_HOME", r.configHome.toUtf8());
        // Standard error is captured around load(), and only lines starting with 'tunewell: ' are
        // counted.
        testing::internal::CaptureStderr();
        load();
        const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
        const QStringList ours = ourLines(err);
        // Exactly one of the program's own lines appears, and it names the config home.
        ASSERT_EQ(ours.size(), 1) << err.toStdString();
        EXPECT_TRUE(ours[0].contains(r.configHome)) << err.toStdString();
        EXPECT_NE(player.FileName(), ""); // the player starts all the same
        TearDown();
    }
    // A registry that works says nothing.
    SetUp();
    testing::internal::CaptureStderr();
    load();
    EXPECT_TRUE(ourLines(QString::fromStdString(testing::internal::GetCapturedStderr())).isEmpty());
}

TEST_F(StartUpTest, StoredPositionOffEveryScreenIsCentred)
{
    music.addAlbum("a", 1);
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // This is where a 350 by 175 pixel window sits in the middle of the primary screen.
    const QPoint centre((screen.width() - 350) / 2, (screen.height() - 175) / 2);
    // 50 pixels left at the right keeps the place, but 30 does not, and 20 pixels of height at the
    // bottom does not. At the left, -300 leaves 50 of the 350 width and keeps it, while -320
    // leaves 30 and is centred. At the top, -5 is kept and -150 is centred.
    const struct {
        const char *what;
        QPoint stored; // pixels
        bool kept;
    } rows[] = {
        {"on the screen", {100, 50}, true},
        {"50 pixels left to take hold of", {screen.width() - 50, 50}, true},
        {"30 pixels left", {screen.width() - 30, 50}, false},
        {"20 pixels high left", {100, screen.height() - 20}, false},
        {"on a monitor unplugged since", {screen.width() + 400, 2000}, false},
        {"partly above and left of the screen", {-300, -5}, true},
        {"too little of it right of the left edge", {-320, 50}, false},
        {"too little of it below the top", {100, -150}, false},
    };
    for (const auto &r : rows) {
        SetUp();
        // Pixels times 15 give the twips that are stored.
        SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kLeft, REG_SZ, r.stored.x() * 15);
        SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kTop, REG_SZ, r.stored.y() * 15);
        load();
        EXPECT_EQ(loader->pos(), r.kept ? r.stored : centre) << r.what;
        EXPECT_TRUE(app->st.RememberPos) << r.what; // the exit stores where it is now
        TearDown();
    }
}

TEST_F(StartUpTest, WithoutAFolderItsOwnFolderThenTheMusicFolderThenItAsks)
{
    test::Collection disc, home; // a player beside its albums; the user's music
    disc.addAlbum("album", 1);
    home.addAlbum("mine", 1);
    QTemporaryDir bare, emptyMusic;
    QDir().mkpath(emptyMusic.filePath("no music/here"));
    // The program's own folder wins if it holds music; otherwise the music folder if it holds
    // music. An empty music folder is still the root but sets askForFolder, and a missing or unset
    // one falls back to the program folder with askForFolder set. Roots end in /.
    const struct {
        QString programDir, musicDir, root;
        bool ask;
    } rows[] = {
        {disc.root(), home.root(), disc.root() + "/", false},
        {bare.path(), home.root(), home.root() + "/", false},
        {bare.path(), emptyMusic.path(), emptyMusic.path() + "/", true},
        {bare.path(), home.path("missing"), bare.path() + "/", true},
        {bare.path(), QString(), bare.path() + "/", true},
    };
    for (const auto &r : rows) {
        CommandLine cl = parseCommandLine({}, r.programDir, "/");
        // chooseStartFolder rewrites AlbumRoot and askForFolder in cl.
        chooseStartFolder(cl, r.programDir, r.musicDir);
        EXPECT_EQ(cl.AlbumRoot, r.root) << r.musicDir.toStdString();
        EXPECT_EQ(cl.askForFolder, r.ask) << r.musicDir.toStdString();
    }
    // A folder on the command line is taken as it is.
    CommandLine given = parseCommandLine({bare.path()}, disc.root(), "/");
    // The given folder stays, even though the program folder holds music.
    chooseStartFolder(given, disc.root(), home.root());
    EXPECT_EQ(given.AlbumRoot, bare.path() + "/");
    EXPECT_FALSE(given.askForFolder);

    // Neither place holds music: the folder dialog opens once, on the music
    // folder, and the folder chosen there plays.
    for (const bool cancel : {true, false}) {
        SetUp();
        QStringList asked;
        // The answer records the dialog's start folder, then either cancels or picks the home
        // tree.
        loader->menus()->folderDialog().answer = [&](const CdlgEx &d) {
            asked << d.SelDir;
            return cancel ? std::optional<QString>() : std::optional<QString>(home.root());
        };
        CommandLine cl = parseCommandLine({}, bare.path(), "/");
        chooseStartFolder(cl, bare.path(), emptyMusic.path());
        Load(*app, cl, bare.path(), "tunewell");
        // The dialog opens exactly once, starting in the empty music folder.
        EXPECT_EQ(asked, QStringList{emptyMusic.path()});
        if (cancel) {
            EXPECT_EQ(text(Label::LbAlbum), "该位置没有任何MP3文件!");
            EXPECT_EQ(player.FileName(), "");
        } else {
            EXPECT_EQ(player.FileName(), home.path("mine") + "/01.mp3");
        }
        TearDown();
    }
}

namespace {

// What start-up leaves in the lists, the player and the window.
struct StartState {
    // Lists, labels and button tooltips are kept in display order, so two runs can be compared
    // item for item.
    QStringList list, names, playList, labels, tips;
    int album = -1, track = -1;
    QString file, next, caption;
    QList<QImage> albumFaces;
    bool busyPointer = false;
};

} // namespace

// Without a settings file, album 0 starts as soon as the walk has made it
// certain and the rest of the tree is walked while it plays; the lists,
// the buttons, the playing album and the track to follow end exactly as
// when it starts after the whole walk (as it does with a settings file).
// Random play at start waits for the whole list.
TEST_F(StartUpTest, FirstAlbumStartsWhileTheWalkGoesOnAndEndsAsAfterTheWholeWalk)
{
    // Takes a StartState snapshot after Load. A button that is hidden records (hidden) instead of
    // its tooltip.
    const auto capture = [this] {
        StartState s;
        s.list = app->st.List1.toStringList();
        s.names = app->st.AlbumNames.toStringList();
        s.playList = app->st.PlayList;
        for (const Label l : {Label::LbAlbum, Label::LbTrackName, Label::LbTrack, Label::KBPS, Label::KHZ})
            s.labels << text(l);
        for (int i = 0; i < kAlbumButtons; ++i) {
            const HotSpotLabel *button = loader->hotSpot(HsAlbum(i));
            s.tips << (button->isVisibleTo(loader.get()) ? button->toolTip() : QStringLiteral("(hidden)"));
            s.albumFaces << shownAt(HsAlbum(i), {10, 10});
        }
        s.album = app->st.CurAlbum;
        s.track = app->st.PlayListIndex;
        s.file = player.FileName();
        s.next = player.NextFileName();
        s.caption = loader->windowTitle();
        // A set override cursor counts as a busy pointer, and none may be left once Load returns.
        s.busyPointer = QGuiApplication::overrideCursor() != nullptr;
        return s;
    };
    // In the first tree album 0 is settled before the walk ends. In the second it is settled only
    // at the end, so no early start is expected.
    const struct {
        const char *what;
        QStringList albums; // one track each
        bool early;
    } rows[] = {
        {"album 0 certain at once", {"A", "A b", "A/c", "B", "B-x", "C"}, true},
        {"album 0 certain at the end", {"A/c", "A b"}, false},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.what);
        test::Collection tree;
        for (const QString &album : r.albums)
            tree.addAlbum(album, 1);
        StartState state[2];
        // Each tree is loaded twice: with no settings file, where an early start is allowed, and
        // with one holding an item none of these tests checks, where start-up waits for the whole
        // walk.
        for (const bool settingsFile : {false, true}) {
            SetUp();
            QFile::remove(programDir.filePath("tunewell.twl"));
            if (settingsFile) {
                ASSERT_TRUE(test::writeFile(programDir.filePath("tunewell.twl"), "Nothing=True\r\n"));
            }
            qsizetype listedAtFirstTrack = -1;
            // On the first trackLoaded, how many albums List1 held is recorded. Fewer than the
            // whole tree means playback began in the middle of the walk.
            QObject::connect(&app->shown, &TrackShown::trackLoaded, [&] {
                if (listedAtFirstTrack < 0)
                    listedAtFirstTrack = app->st.List1.size();
            });
            Load(*app, parseCommandLine({tree.root()}, programDir.path(), "/"), programDir.path(), "tunewell");
            const bool early = listedAtFirstTrack >= 0 && listedAtFirstTrack < r.albums.size();
            EXPECT_EQ(early, r.early && !settingsFile) << "listed at the first track: " << listedAtFirstTrack;
            state[settingsFile] = capture();
            TearDown();
        }
        const StartState &early = state[0], &whole = state[1];
        ASSERT_EQ(whole.list.size(), r.albums.size());
        EXPECT_EQ(early.list, whole.list);
        EXPECT_EQ(early.names, whole.names);
        EXPECT_EQ(early.album, 0);
        EXPECT_EQ(early.album, whole.album);
        EXPECT_EQ(early.track, whole.track);
        EXPECT_EQ(early.playList, whole.playList);
        EXPECT_EQ(early.file, whole.file);
        EXPECT_EQ(early.next, whole.next); // the first track of album 1
        EXPECT_EQ(early.labels, whole.labels);
        EXPECT_EQ(early.tips, whole.tips);
        EXPECT_EQ(early.caption, whole.caption);
        EXPECT_TRUE(early.albumFaces == whole.albumFaces);
        EXPECT_FALSE(early.busyPointer);
        EXPECT_FALSE(whole.busyPointer);
    }

    // Random play asked for before the walk: the random list holds every
    // album's tracks.
    test::Collection tree;
    for (const char *album : {"A", "A b", "A/c", "B"})
        tree.addAlbum(album, 2);
    SetUp();
    QFile::remove(programDir.filePath("tunewell.twl"));
    // Random is set before a Load with no settings file. It must stay on, and the random list must
    // hold 4 albums × 2 tracks = 8 entries.
    app->modes.setRandom(true);
    Load(*app, parseCommandLine({tree.root()}, programDir.path(), "/"), programDir.path(), "tunewell");
    EXPECT_TRUE(app->modes.RandomOn());
    EXPECT_EQ(app->st.RandomList.size(), 8);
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
