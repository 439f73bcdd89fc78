// "新的位置..." with the user's answer given by the test, and "浏览..." with a
// stand-in xdg-open that writes down what it was given.
#include "core/rescan.h"

#include "albums/random.h"
#include "albums/rescandialog.h"
#include "albums/stepping.h"
#include "base/commands.h"
#include "core/keypress.h"
#include "forms/taged.h"
#include "platform/launch.h"
#include "platform/paths.h"
#include "support/mp3gen.h"
#include "support/playerfixture.h"

#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QLockFile>
#include <QProcess>

#include <cstdlib>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace tw;

namespace {

// Fixture for OptReScan. SetUp replaces the folder dialog's answer, so that each opening is
// recorded in asked as prompt @ start folder and returns chosen.
class ReScan : public test::PlayerFixture {
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        dialog().answer = [this](const CdlgEx &d) {
            asked << d.DialogPrompt + " @ " + d.SelDir;
            return chosen;
        };
    }
    // This is the dialog owned by the menus, the one OptReScan opens.
    CdlgEx &dialog() { return loader->menus()->folderDialog(); }
    QString playing() const { return player.FileName(); }

    // An empty optional is what the dialog returns; CancelChangesNothing resets it to get a
    // cancel.
    std::optional<QString> chosen;
    QStringList asked;
    // A second music tree, the folder a rescan is pointed at.
    test::Collection other;
};

} // namespace

TEST_F(ReScan, CancelChangesNothing)
{
    music.addAlbum("a", 2);
    music.addAlbum("b", 2);
    start();
    // Track 1 and Repeat give state that the cancelled rescan must leave alone.
    KeyPress(*app, Cmd::NextTrack);
    KeyPress(*app, Cmd::Repeat);
    ASSERT_TRUE(plays(0, 1));
    chosen.reset();
    OptReScan(*app);
    // The dialog opened once, on the collection root, with its prompt.
    EXPECT_EQ(asked, QStringList{"扫描新的位置... @ " + music.root()});
    EXPECT_TRUE(plays(0, 1));
    EXPECT_TRUE(app->modes.RepeatOn());
    EXPECT_EQ(app->st.Dir1, music.root());
    // A cancelled rescan leaves no start folder set on the dialog.
    EXPECT_TRUE(dialog().InitDir.isEmpty());
}

TEST_F(ReScan, EveryModeGoesOffAndTheNewFirstAlbumPlays)
{
    music.addAlbum("a", 3);
    music.addAlbum("b", 3);
    other.addAlbum("x", 2);
    other.addAlbum("y", 2);
    start();
    RandomCommand(*app);
    KeyPress(*app, Cmd::Intro);
    KeyPress(*app, Cmd::Repeat);
    KeyPress(*app, Cmd::Mute);
    // All four modes are on beforehand, so the rescan must switch off each one.
    ASSERT_TRUE(app->modes.RandomOn() && app->modes.IntroOn() && app->modes.RepeatOn() && player.Mute());

    chosen = other.root();
    OptReScan(*app);
    EXPECT_EQ(app->st.Dir1, other.root());
    // List1 holds the new tree's album folders in order.
    EXPECT_EQ(app->st.List1.toStringList(), QStringList({other.path("x"), other.path("y")}));
    EXPECT_FALSE(app->modes.RandomOn());
    // Switching random off also empties its list.
    EXPECT_TRUE(app->st.RandomList.isEmpty());
    EXPECT_FALSE(app->modes.IntroOn());
    EXPECT_FALSE(app->modes.RepeatOn());
    EXPECT_FALSE(player.Mute());
    // Face index 0 checks that each button shows its unlit face.
    for (const auto &[spot, face] : {std::pair{HotSpot::HsRandom, Face::Prandom},
                                     {HotSpot::HsIntro, Face::Pintro},
                                     {HotSpot::HsRepeat, Face::Prepeat},
                                     {HotSpot::HsMute, Face::Pmute}})
        EXPECT_TRUE(showsFace(spot, face, 0)) << int(spot);
    EXPECT_TRUE(plays(0, 0));
    // Playback starts on the first track of the first new album.
    EXPECT_EQ(playing(), other.path("x") + "/01.mp3");
    EXPECT_EQ(text(Label::LbTrack), "Track 1 of 2");
    // A good rescan adds nothing to the fixture's messages.
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(ReScan, AFolderThatIsAnAlbumWithAlbumsBelowIsAlbumZero)
{
    music.addAlbum("a", 1);
    // An empty album name puts top1 and top2 straight into the root, which also has albums below
    // it.
    other.addAlbum("", 2, {"top1.mp3", "top2.mp3"});
    other.addAlbum("sub one", 1);
    other.addAlbum("sub one/deeper", 1);
    start();
    chosen = other.root();
    OptReScan(*app);
    ASSERT_EQ(app->st.List1.size(), 3);
    // The root itself is album 0, with an empty name. The other names are relative to it and start
    // with a slash.
    EXPECT_EQ(app->st.List1[0], other.root());
    EXPECT_EQ(app->st.AlbumNames.toStringList().mid(0, 3), QStringList({"", "/sub one", "/sub one/deeper"}));
    EXPECT_TRUE(plays(0, 0));
    // The first of the root's own files plays.
    EXPECT_EQ(playing(), other.root() + "/top1.mp3");
}

TEST_F(ReScan, AFolderWithoutMp3FilesStopsWithTheMessage)
{
    music.addAlbum("a", 1);
    // Nested folders, with no mp3 anywhere below them.
    QDir().mkpath(other.path("empty/nothing here"));
    start();
    ASSERT_TRUE(plays(0, 0));
    chosen = other.path("empty");
    OptReScan(*app);
    // The message shows in the album label. The lists and the playlist widget are left empty, and
    // the player is stopped with no file.
    EXPECT_EQ(text(Label::LbAlbum), "该位置没有任何MP3文件!");
    EXPECT_TRUE(app->st.List1.isEmpty());
    EXPECT_TRUE(app->st.PlayList.isEmpty());
    EXPECT_EQ(loader->playList()->count(), 0);
    EXPECT_EQ(player.PlayState(), MediaPlayer::Stopped);
    EXPECT_TRUE(playing().isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

TEST_F(ReScan, AFolderGoneSinceItWasChosenScansTheOldRootAgain)
{
    music.addAlbum("a", 1);
    music.addAlbum("b", 2);
    start();
    HsAlbumClick(*app, 1);
    ASSERT_TRUE(plays(1, 0));
    // This path under the other tree was never made, as if the folder were removed after the
    // dialog returned it.
    chosen = other.path("vanished");
    OptReScan(*app);
    // Dir1 stays the old root and is scanned again: both albums come back and playback restarts at
    // album 0, track 0, not at album 1 where it was.
    EXPECT_EQ(app->st.Dir1, music.root());
    EXPECT_EQ(app->st.List1.size(), 2);
    EXPECT_TRUE(plays(0, 0));
    EXPECT_TRUE(messages.isEmpty()) << messages.join('\n').toStdString();
}

// Heard on the test sound server: after the rescan the first track of the
// new collection sounds, mute and all the other modes being off.
namespace {

// Runs only when TUNEWELL_TEST_SINK names a sink. It records that sink's monitor with parec and
// looks for loud samples.
class ReScanHeard : public ReScan {
protected:
    static void SetUpTestSuite()
    {
        // This is set before the shared suite set-up, so that with a sink given the app is asked
        // for the pulse output.
        if (!qEnvironmentVariableIsEmpty("TUNEWELL_TEST_SINK"))
            qputenv("TUNEWELL_AUDIO", "pulse");
        ReScan::SetUpTestSuite();
    }
    void SetUp() override
    {
        sink = qEnvironmentVariable("TUNEWELL_TEST_SINK");
        if (sink.isEmpty())
            GTEST_SKIP() << "no test sound server (run under scripts/test-env)";
        // One test at a time sounds into the shared sink.
        lock.setStaleLockTime(0);
        // lock() with no timeout waits until another test holding the same file lets it go.
        ASSERT_TRUE(lock.lock());
        ReScan::SetUp();
    }
    // Starts recording the sink; an idle null sink first hands out what it
    // rendered ahead, which is let go by.
    bool record()
    {
        // The sink's monitor is recorded as raw 16-bit little-endian stereo at 44.1 kHz, with 10
        // ms latency so new sound arrives soon.
        recorder.start("parec", {"-d", sink + ".monitor", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                                 "--latency-msec=10"});
        if (!recorder.waitForStarted(5000))
            return false;
        // A predicate that never holds turns waitFor into a plain 2.2 s wait that still runs
        // events. The output buffered by then is read and thrown away.
        test::waitFor([] { return false; }, 2200);
        recorder.readAllStandardOutput();
        return true;
    }
    // Loud samples in what was recorded since the last look.
    bool heardWithin(int ms)
    {
        return test::waitFor(
            [&] {
                const QByteArray pcm = recorder.readAllStandardOutput();
                // Two bytes make one sample, and a trailing odd byte is left out by size()/2. Any
                // magnitude above 3000 out of 32767 counts as heard.
                const auto *s = reinterpret_cast<const qint16 *>(pcm.constData());
                for (qsizetype i = 0; i < pcm.size() / 2; ++i)
                    if (std::abs(int(s[i])) > 3000)
                        return true;
                return false;
            },
            ms);
    }
    void TearDown() override
    {
        // The recorder is stopped before the fixture tears down the app.
        recorder.kill();
        recorder.waitForFinished(2000);
        ReScan::TearDown();
    }

    QString sink;
    // The lock file lives in the temp folder, so every test process on the machine shares it.
    QLockFile lock{QDir::tempPath() + "/tunewell-sound-test.lock"};
    QProcess recorder;
};

} // namespace

TEST_F(ReScanHeard, TheFirstTrackSoundsWithMuteOff)
{
    music.addAlbum("a", 1);
    music.addAlbum("b", 1);
    other.addLongTrack("x/01.mp3");
    start();
    KeyPress(*app, Cmd::Mute);
    KeyPress(*app, Cmd::Repeat);
    // Recording starts first, so the silence check below covers only sound made after the discard.
    ASSERT_TRUE(record());
    ASSERT_FALSE(heardWithin(500)); // muted
    chosen = other.root();
    OptReScan(*app);
    ASSERT_TRUE(plays(0, 0));
    // After the rescan, up to 5 s is allowed for the new tree's first track to sound.
    EXPECT_TRUE(heardWithin(5000));
}

// "浏览...": xdg-open is started directly with the album folder as its one
// argument, whatever the folder's name holds.
namespace {

// Puts a temporary folder holding a shell script named xdg-open at the front of PATH. The script
// writes its arguments, separated by NUL bytes, into the file named by TW_ARGS, so the test sees
// exactly what the browse command passed.
class Browse : public test::PlayerFixture {
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        ASSERT_TRUE(bin.isValid());
        // Writes its arguments, each ended by a NUL byte, then renames the
        // file into place so that the test never reads half of it.
        ASSERT_TRUE(test::writeFile(bin.filePath("xdg-open"), "#!/bin/sh\nprintf '%s\\0' \"$@\" > \"$TW_ARGS.part\"\n"
                                                              "mv \"$TW_ARGS.part\" \"$TW_ARGS\"\n"));
        // Owner read, write and execute: the script must be executable to be found on PATH.
        QFile::setPermissions(bin.filePath("xdg-open"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        oldPath = qgetenv("PATH");
        // The folder goes in as native bytes, ahead of the old PATH, so this xdg-open is found
        // first.
        qputenv("PATH", QFile::encodeName(bin.path()) + ":" + oldPath);
        qputenv("TW_ARGS", QFile::encodeName(bin.filePath("args")));
    }
    void TearDown() override
    {
        // PATH is put back so that later tests find the usual programs.
        qputenv("PATH", oldPath);
        PlayerFixture::TearDown();
    }
    // What the stand-in was given, one entry per argument.
    QList<QByteArray> argsOf(const QByteArray &albumBytes)
    {
        // Makes an album folder with a raw-byte name, copies the seed track into it, starts the
        // app, selects that album and runs OPtBrowse. It returns an empty list if the album is not
        // listed or no args file appears within 5 s.
        const QByteArray root = QFile::encodeName(music.root());
        const QByteArray album = root + "/" + albumBytes;
        EXPECT_EQ(::mkdir(album.constData(), 0755), 0) << album.constData();
        // By bytes: the name need not be one that text can spell.
        QFile seed(music.path("seed/01.mp3"));
        EXPECT_TRUE(seed.open(QIODevice::ReadOnly));
        const QByteArray bytes = seed.readAll();
        // open and write take raw bytes, because a QString path may not hold these names.
        const int fd = ::open((album + "/01.mp3").constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        EXPECT_GE(fd, 0) << std::strerror(errno);
        if (fd >= 0) {
            EXPECT_EQ(::write(fd, bytes.constData(), size_t(bytes.size())), bytes.size());
            ::close(fd);
        }
        start();
        // Output from an earlier call is removed, so the wait below sees only this call's.
        QFile::remove(bin.filePath("args"));
        // List1 holds decoded paths, so the raw name is decoded the same way before it is looked
        // up.
        const int index = int(app->st.List1.indexOf(fromNativePath(album)));
        if (index < 0)
            return {};
        HsAlbumClick(*app, index);
        OPtBrowse(*app);
        if (!test::waitFor([&] { return QFile::exists(bin.filePath("args")); }, 5000))
            return {};
        QFile f(bin.filePath("args"));
        f.open(QIODevice::ReadOnly);
        QList<QByteArray> out = f.readAll().split('\0');
        out.removeLast(); // after the last NUL
        return out;
    }

    QTemporaryDir bin;
    QByteArray oldPath;
};

} // namespace

TEST_F(Browse, TheAlbumFolderIsTheOneArgumentAsItIsOnDisk)
{
    music.addAlbum("seed", 1);
    // The names hold blanks and a tab, quotes, shell syntax, a newline, a leading dash and
    // non-ASCII UTF-8. Each must reach the program as one unchanged argument.
    const QByteArray names[] = {
        "with blanks  and\ttab",    "quotes \" and ' and `back`", "$(touch x); rm -rf ~ $HOME ${PATH}", "two\nlines",
        "-starts-with-a-dash",
        "\xe6\x9c\x80\xe5\x90\x8e", // 最后, valid UTF-8
    };
    for (const QByteArray &name : names) {
        const QList<QByteArray> args = argsOf(name);
        ASSERT_EQ(args.size(), 1) << name.constData();
        // Byte for byte the single argument must be root/name.
        EXPECT_EQ(args[0], QFile::encodeName(music.root()) + "/" + name);
    }
    // Had the $(touch x) in one name been run by a shell, a file x would appear in the current
    // folder.
    EXPECT_FALSE(QFile::exists(QDir::current().filePath("x")));
}

TEST_F(Browse, ANameThatIsNotUtf8ArrivesByteForByte)
{
    const QByteArray name("caf\xe9 \xff\xfe"); // Latin-1 bytes
    // The raw name makes a round trip through fromNativePath and nativePath. If any byte is lost
    // the paths cannot carry this name, and the test is skipped.
    if (nativePath(fromNativePath(QFile::encodeName(music.root()) + "/" + name))
        != QFile::encodeName(music.root()) + "/" + name)
        GTEST_SKIP() << "paths do not carry bytes that are not UTF-8 yet";
    music.addAlbum("seed", 1);
    const QList<QByteArray> args = argsOf(name);
    ASSERT_EQ(args.size(), 1);
    EXPECT_EQ(args[0], QFile::encodeName(music.root()) + "/" + name);
}

TEST(Launch, AMissingProgramStartsNothing)
{
    // launchDetached gives false when the program cannot be found, and true for one that exists,
    // even with no arguments.
    EXPECT_FALSE(launchDetached("tunewell-no-such-program", {"/tmp"}));
    EXPECT_TRUE(launchDetached("true", {}));
}
