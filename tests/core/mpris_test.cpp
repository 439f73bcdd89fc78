// Desktop media controls: the real program and the real playerctl on a
// private session bus, the faces and the control's values in process, the
// desktop entry and icon as installed.
#include "core/mpris.h"
#include "core/keypress.h"
#include "support/desktopexec.h"
#include "support/tagger.h"
#include "support/mp3gen.h"
#include "forms/minibar.h"
#include "support/playerfixture.h"
#include "support/privatebus.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

namespace {

// The program's path is built from the build folder macro, so the installed copy is not what these
// tests run.
const QString kProgram = QStringLiteral(TW_BINARY_DIR "/src/tunewell");

// Each test program gets a session bus of its own, so that players started
// by other tests running beside it on the shared bus never answer here.
[[maybe_unused]] const auto *const kBusEnvironment =
    ::testing::AddGlobalTestEnvironment(new tw::test::PrivateSessionBus);

// An empty string means the test can run; anything else is the reason given when it is skipped.
QString skipReason()
{
    if (tw::test::PrivateSessionBus::address().isEmpty())
        return QStringLiteral("needs the session bus that ./test.sh starts, and dbus-daemon");
    if (QStandardPaths::findExecutable(QStringLiteral("playerctl")).isEmpty())
        return QStringLiteral("needs playerctl");
    return {};
}

// Runs a program to its end while this process keeps serving its own
// events (the in-process player answers the bus meanwhile).
QString output(const QStringList &command, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    // The test's own environment by default, so playerctl and gdbus use the same private bus as
    // this process.
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(command.first(), command.mid(1));
    // The marker text never equals a real answer, so a failed start makes the caller's comparison
    // fail.
    if (!p.waitForStarted(5000))
        return QStringLiteral("<not started>");
    // waitFor keeps this process handling events, which an in-process player needs in order to
    // answer the call; after 10 s the program is killed.
    tw::test::waitFor([&] { return p.state() == QProcess::NotRunning; }, 10000);
    if (p.state() != QProcess::NotRunning) {
        p.kill();
        p.waitForFinished(5000);
    }
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

QString ctl(const QStringList &args)
{
    // -p tunewell limits playerctl to the player whose bus name ends in tunewell.
    return output(QStringList{QStringLiteral("playerctl"), QStringLiteral("-p"), QStringLiteral("tunewell")} + args);
}

// A collection of long tracks (15 s), so nothing moves on by itself during a
// test; the first track carries a tag.
bool makeCollection(tw::test::Collection &music)
{
    // A 15 s tone that lame tags with title, artist and album as an ID3v1 tag only.
    tw::test::ToneSpec tagged = tw::test::cbr128(15.0);
    tagged.lameArgs << "--tt"
                    << "First Song"
                    << "--ta"
                    << "The Artist"
                    << "--tl"
                    << "The Album"
                    << "--id3v1-only";
    // The folder is created before makeTone writes into it.
    QDir().mkpath(music.path("A"));
    if (!tw::test::makeTone(music.path("A/01.mp3"), tagged))
        return false;
    music.addLongTrack("A/02.mp3");
    music.addLongTrack("A/03.mp3");
    // Album B holds one track, so the collection has 3 + 1 = 4 tracks in all, the counts the tests
    // expect.
    music.addLongTrack("B/01.mp3");
    // The third an ID3v2 tag only, as today's taggers write them.
    if (!tw::test::runTagger(QStringLiteral("import sys\n"
                                            "from mutagen.id3 import ID3, TIT2, TPE1, TALB, TRCK\n"
                                            "t = ID3()\n"
                                            "t.add(TIT2(encoding=1, text='Third'))\n"
                                            "t.add(TPE1(encoding=1, text='Bj\\xf6rk'))\n"
                                            "t.add(TALB(encoding=1, text='Homogenic'))\n"
                                            "t.add(TRCK(encoding=1, text='7/10'))\n"
                                            "t.save(sys.argv[1], v1=0, v2_version=3)\n"),
                             {music.path("A/03.mp3")}))
        return false;
    // Success is judged by the last file being present, since the addLongTrack calls return
    // nothing to check.
    return QFileInfo::exists(music.path("B/01.mp3"));
}

// ---------------------------------------------------------------------------
// The real program.

class MprisProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const QString why = skipReason(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the X server that ./test.sh starts";
        ASSERT_TRUE(home.isValid());
        ASSERT_TRUE(music.isValid() && makeCollection(music)) << "sox and lame are needed";
        env = QProcessEnvironment::systemEnvironment();
        // Config and runtime folders inside the temporary home, so the program's stored settings
        // land where a test can read them and are removed afterwards.
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", home.filePath("run"));
        // Audio goes to a null output, so no sound device is needed.
        env.insert("TUNEWELL_AUDIO", "null");
        env.remove("QT_QPA_PLATFORM"); // this process draws offscreen; the program needs X
        QDir().mkpath(home.filePath("run"));
        // Owner-only permissions on the runtime folder, as Qt expects of XDG_RUNTIME_DIR.
        QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override
    {
        // Either process may still be running after a failed check; both are killed so that
        // nothing outlives the test.
        for (QProcess *p : {&follower, &program})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
    }

    // Starts the player and waits until the desktop sees it playing.
    void start()
    {
        program.setProcessEnvironment(env);
        // The program's error output is passed through to the test's, where its messages show up
        // on failure.
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(kProgram, {music.root()});
        ASSERT_TRUE(program.waitForStarted(5000));
        // 15 s allows for startup, scanning and the bus name being claimed; on failure the last
        // status is shown.
        ASSERT_TRUE(tw::test::waitFor([&] { return ctl({"status"}) == "Playing"; }, 15000))
            << "no player on the bus: " << ctl({"status"}).toStdString();
    }
    bool windowNamed(const QString &pattern)
    {
        return tw::test::waitFor(
            [&] {
                // --onlyvisible counts only shown windows; the pattern is matched against the
                // window title.
                return !output({"xdotool", "search", "--onlyvisible", "--name", pattern}).isEmpty();
            },
            5000);
    }
    QString meta(const QString &key) { return ctl({"metadata", key}); }
    // Polls the metadata for up to 5 s, since the player announces a change after a command
    // returns.
    bool metaBecomes(const QString &key, const QString &value)
    {
        return tw::test::waitFor([&] { return meta(key) == value; }, 5000);
    }
    bool statusBecomes(const QString &status)
    {
        return tw::test::waitFor([&] { return ctl({"status"}) == status; }, 5000);
    }

    // The fixture's fields live for one test; TearDown stops both processes before they go.
    QTemporaryDir home;
    QProcessEnvironment env;
    tw::test::Collection music;
    QProcess program, follower;
};

TEST_F(MprisProgram, MetadataOfTheFirstTrackAndTrackSteps)
{
    start();
    // Only this player answers on the private bus.
    EXPECT_EQ(ctl({"-l"}), "tunewell");
    EXPECT_TRUE(ctl({"metadata"}).contains("xesam:title")); // the plain table answers
    EXPECT_EQ(meta("xesam:title"), "First Song");
    EXPECT_EQ(meta("xesam:album"), "The Album");
    EXPECT_EQ(meta("xesam:artist"), "The Artist");
    EXPECT_EQ(meta("xesam:trackNumber"), "1");
    EXPECT_EQ(meta("tunewell:trackCount"), "3");
    EXPECT_EQ(meta("xesam:url"), QUrl::fromLocalFile(music.path("A/01.mp3")).toString(QUrl::FullyEncoded));
    ASSERT_TRUE(tw::test::waitFor([&] { return !meta("mpris:length").isEmpty(); }, 5000));
    // mpris:length is in microseconds: 15 s is 15,000,000, within 0.1 s.
    EXPECT_NEAR(meta("mpris:length").toLongLong(), 15000000, 100000); // microseconds
    const QString firstId = meta("mpris:trackid");
    EXPECT_TRUE(firstId.contains("/org/tunewell/track/")) << firstId.toStdString();
    EXPECT_TRUE(windowNamed("^First Song$"));

    ctl({"next"});
    // The window caption follows the title of the new track.
    EXPECT_TRUE(windowNamed("^02$")) << "the caption follows";
    EXPECT_TRUE(metaBecomes("xesam:title", "02"));
    EXPECT_EQ(meta("xesam:trackNumber"), "2");
    // Track 02 has no tag, so the album falls back to the album folder's name and the artist is
    // empty.
    EXPECT_EQ(meta("xesam:album"), "/A"); // no tag: the album's folder name
    EXPECT_EQ(meta("xesam:artist"), "");
    EXPECT_NE(meta("mpris:trackid"), firstId);

    ctl({"next"});
    EXPECT_TRUE(metaBecomes("xesam:title", "Third"));
    EXPECT_EQ(meta("xesam:artist"), "Björk");
    EXPECT_EQ(meta("xesam:album"), "Homogenic");
    // The ID3v2 tag gives 7/10; the number shown comes from the tag, not from the track's place as
    // the third file.
    EXPECT_EQ(meta("xesam:trackNumber"), "7"); // the tag's number, not the place
    ctl({"previous"});
    EXPECT_TRUE(metaBecomes("xesam:title", "02"));

    ctl({"previous"});
    EXPECT_TRUE(windowNamed("^First Song$"));
    EXPECT_TRUE(metaBecomes("xesam:title", "First Song"));
    // Returning to the first track gives back the same track id as before.
    EXPECT_EQ(meta("mpris:trackid"), firstId);
}

TEST_F(MprisProgram, ArtUrlIsTheCoverShown)
{
    // A small red image saved as front.jpg in album A serves as its cover.
    QImage cover(32, 32, QImage::Format_RGB32);
    cover.fill(Qt::red);
    ASSERT_TRUE(cover.save(music.path("A/front.jpg"), "JPG"));
    start();
    EXPECT_TRUE(
        metaBecomes("mpris:artUrl", QUrl::fromLocalFile(music.path("A/front.jpg")).toString(QUrl::FullyEncoded)))
        << meta("mpris:artUrl").toStdString();
    // Album B has no picture: no art.
    for (int i = 0; i < 3; ++i)
        ctl({"next"});
    EXPECT_TRUE(windowNamed("^01$"));
    EXPECT_TRUE(metaBecomes("mpris:artUrl", ""));
}

TEST_F(MprisProgram, StatusFollowsPausePlayStopAndTheDesktopIsTold)
{
    start();
    // A follower prints each status the player announces; it never asks again.
    follower.setProcessEnvironment(env);
    // The follower runs in the test's environment, on the same bus as the program.
    follower.start("playerctl", {"-p", "tunewell", "--follow", "status"});
    ASSERT_TRUE(follower.waitForStarted(5000));
    QString followed;
    // Output is gathered across calls and split into lines, so a status is found even when it
    // arrives in pieces.
    const auto heard = [&](const QString &line) {
        return tw::test::waitFor(
            [&] {
                followed += QString::fromUtf8(follower.readAllStandardOutput());
                return followed.split('\n').contains(line);
            },
            5000);
    };
    ASSERT_TRUE(heard("Playing"));

    ctl({"pause"});
    // statusBecomes polls; heard then shows that the change was also announced to the follower,
    // not only readable.
    EXPECT_TRUE(statusBecomes("Paused"));
    EXPECT_TRUE(heard("Paused")) << followed.toStdString();
    ctl({"play"});
    EXPECT_TRUE(statusBecomes("Playing"));
    ctl({"stop"});
    EXPECT_TRUE(statusBecomes("Stopped"));
    EXPECT_TRUE(heard("Stopped")) << followed.toStdString();
    // Stop rewinds the track to position 0.
    EXPECT_EQ(ctl({"position"}).toDouble(), 0.0);
    ctl({"play"}); // starts the track again from the stop
    EXPECT_TRUE(statusBecomes("Playing"));
    ctl({"play-pause"});
    EXPECT_TRUE(statusBecomes("Paused"));
    ctl({"play-pause"});
    EXPECT_TRUE(statusBecomes("Playing"));
}

TEST_F(MprisProgram, PositionVolumeLoopAndShuffle)
{
    start();
    // Setting the position goes through SetPosition; the upper bound of 11.5 allows for the track
    // playing on afterwards.
    ctl({"position", "10"});
    const double pos = ctl({"position"}).toDouble();
    EXPECT_GE(pos, 10.0);
    EXPECT_LT(pos, 11.5);
    ctl({"position", "3-"}); // relative, through Seek
    EXPECT_NEAR(ctl({"position"}).toDouble(), 7.0, 1.5);

    ctl({"volume", "0.5"});
    EXPECT_NEAR(ctl({"volume"}).toDouble(), 0.5, 0.001);
    ctl({"volume", "0"});
    // Gain 0 is clamped to the volume floor of -50 dB, which is 10^(-50/20), about 0.003162.
    EXPECT_NEAR(ctl({"volume"}).toDouble(), 0.003162, 0.0001); // the floor, -50 dB

    EXPECT_EQ(ctl({"loop"}), "None");
    ctl({"loop", "Track"});
    EXPECT_EQ(ctl({"loop"}), "Track");
    ctl({"loop", "None"});
    EXPECT_EQ(ctl({"loop"}), "None");

    EXPECT_EQ(ctl({"shuffle"}), "Off");
    ctl({"shuffle", "On"});
    EXPECT_EQ(ctl({"shuffle"}), "On");
    // Turning shuffle on opens a track drawn from the whole collection, so the track count becomes
    // all four tracks.
    EXPECT_TRUE(statusBecomes("Playing")); // random play opened a track
    EXPECT_TRUE(meta("mpris:trackid").contains("/org/tunewell/track/"));
    EXPECT_EQ(meta("tunewell:trackCount"), "4"); // across the collection
    ctl({"shuffle", "Off"});
    EXPECT_EQ(ctl({"shuffle"}), "Off");
}

TEST_F(MprisProgram, QuitEndsInOrderAndReleasesTheName)
{
    start();
    // Quit is called with gdbus directly, by the program's bus name and object path.
    output({"gdbus", "call", "--session", "--dest", "org.mpris.MediaPlayer2.tunewell", "--object-path",
            "/org/mpris/MediaPlayer2", "--method", "org.mpris.MediaPlayer2.Quit"});
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    // The orderly shutdown ran: it stores the window position.
    QFile registry(home.filePath("config/tunewell/registry.reg"));
    ASSERT_TRUE(registry.open(QIODevice::ReadOnly));
    // The stored window position proves that the normal shutdown path ran, not only that the
    // process ended.
    EXPECT_TRUE(registry.readAll().contains("\"Top\""));
    // The player list is empty because the bus name has been released.
    EXPECT_EQ(output({"playerctl", "-l"}), "");
}

TEST_F(MprisProgram, RunsWithoutASessionBus)
{
    // A bus address that leads nowhere: the player plays as before.
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("no-bus"));
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(kProgram, {music.root()});
    ASSERT_TRUE(program.waitForStarted(5000));
    EXPECT_TRUE(tw::test::waitFor(
        [&] {
            return !output({"xdotool", "search", "--onlyvisible", "--name", "^First Song$"}).isEmpty();
        },
        15000));
    EXPECT_EQ(program.state(), QProcess::Running);
    // playerctl runs on the test's private bus, where the program never registered.
    EXPECT_EQ(output({"playerctl", "-l"}), "");
}

// ---------------------------------------------------------------------------
// In process: the faces and the control's own values.

class MprisInProcess : public tw::test::PlayerFixture {
protected:
    void SetUp() override
    {
        if (const QString why = skipReason(); !why.isEmpty())
            GTEST_SKIP() << why.toStdString();
        // The fixture's own SetUp runs only after the skip checks, so a skipped test builds no
        // app.
        PlayerFixture::SetUp();
        ASSERT_TRUE(makeCollection(music));
        start();
        // Mpris is built on the running app, after start(), and registers on the private bus.
        mpris = std::make_unique<tw::Mpris>(*app);
        // The name is claimed while the window runs.
        ASSERT_TRUE(tw::test::waitFor([&] { return !mpris->serviceName().isEmpty(); }, 10000));
        ASSERT_EQ(mpris->serviceName(), "org.mpris.MediaPlayer2.tunewell");
    }
    void TearDown() override
    {
        if (monitor.state() != QProcess::NotRunning) {
            monitor.kill();
            monitor.waitForFinished(5000);
        }
        // Mpris works on *app, so it is destroyed before the fixture tears the app down.
        mpris.reset();
        // After a skip in SetUp no app exists, and the fixture's teardown is then skipped as well.
        if (app)
            PlayerFixture::TearDown();
    }
    bool lit(tw::HotSpot spot, tw::Face face)
    {
        // Faces change after the bus call returns, so the check polls for up to 5 s.
        return tw::test::waitFor([&] { return showsFace(spot, face, 1); }, 5000);
    }

    std::unique_ptr<tw::Mpris> mpris;
    QProcess monitor;
};

TEST_F(MprisInProcess, CommandsLightTheFacesAndSetTheControl)
{
    ASSERT_TRUE(tw::test::waitFor([&] { return player.PlayState() == tw::MediaPlayer::Playing; }, 5000));
    ctl({"pause"});
    EXPECT_TRUE(lit(tw::HotSpot::HsPause, tw::Face::Ppause));
    ctl({"stop"});
    EXPECT_TRUE(lit(tw::HotSpot::HsStop, tw::Face::Pstop));
    ctl({"play"});
    EXPECT_TRUE(lit(tw::HotSpot::HsPlay, tw::Face::Pplay));

    ctl({"volume", "0.5"});
    // Volume 0.5 is 20 log10(0.5), about -6.02 dB, stored as -602 hundredths.
    EXPECT_EQ(player.Volume(), -602); // 20 log10(0.5) dB
    ctl({"volume", "2"});
    // A gain above 1 is cut to 0 dB.
    EXPECT_EQ(player.Volume(), 0);

    ctl({"loop", "Track"});
    EXPECT_TRUE(app->modes.RepeatOn());
    EXPECT_TRUE(lit(tw::HotSpot::HsRepeat, tw::Face::Prepeat));
    ctl({"shuffle", "On"});
    EXPECT_TRUE(app->modes.RandomOn());
    // Random play takes all four tracks, from both albums.
    EXPECT_EQ(app->st.RandomList.size(), 4); // the whole collection
    EXPECT_TRUE(lit(tw::HotSpot::HsRandom, tw::Face::Prandom));
    ctl({"shuffle", "Off"});
    EXPECT_FALSE(app->modes.RandomOn());
    EXPECT_TRUE(tw::test::waitFor([&] { return showsFace(tw::HotSpot::HsRandom, tw::Face::Prandom, 0); }, 5000));
}

TEST_F(MprisInProcess, SeeksAreAnnounced)
{
    ASSERT_TRUE(tw::test::waitFor([&] { return player.PlayState() == tw::MediaPlayer::Playing; }, 5000));
    // The match rule limits the monitor's output to Seeked signals of the player interface.
    monitor.start("dbus-monitor",
                  {"--session", "type='signal',interface='org.mpris.MediaPlayer2.Player',member='Seeked'"});
    ASSERT_TRUE(monitor.waitForStarted(5000));
    QString seen;
    const auto seeked = [&](int count) {
        return tw::test::waitFor(
            [&] {
                seen += QString::fromUtf8(monitor.readAllStandardOutput());
                // The count of Seeked entries grows with each announced seek; count says how many
                // have been seen so far.
                return seen.count("member=Seeked") >= count;
            },
            5000);
    };
    // The monitor is listening once it has printed its own first messages.
    ASSERT_TRUE(tw::test::waitFor([&] { return monitor.bytesAvailable() > 0; }, 5000));

    ctl({"position", "10"});
    EXPECT_NEAR(player.CurrentPosition(), 10.0, 0.5);
    EXPECT_TRUE(seeked(1)) << seen.toStdString();
    // The new position, read as the track goes on playing.
    const auto m = QRegularExpression("member=Seeked\\s+int64 (\\d+)").match(seen);
    ASSERT_TRUE(m.hasMatch()) << seen.toStdString();
    // 10 s is 10,000,000 µs; 0.5 s of slack allows for playback between the seek and the signal.
    EXPECT_NEAR(m.captured(1).toLongLong(), 10000000, 500000) << seen.toStdString();

    // A seek key on the window counts as a seek too.
    tw::KeyPress(*app, tw::Cmd::SeekBack);
    EXPECT_TRUE(seeked(2)) << seen.toStdString();

    // A position beyond the track is refused; a stale track id as well.
    const double before = player.CurrentPosition();
    // The track is only 15 s long, so 60 s is out of range and the position stays.
    ctl({"position", "60"});
    EXPECT_NEAR(player.CurrentPosition(), before, 1.0);
    output({"gdbus", "call", "--session", "--dest", "org.mpris.MediaPlayer2.tunewell", "--object-path",
            "/org/mpris/MediaPlayer2", "--method", "org.mpris.MediaPlayer2.Player.SetPosition",
            "'/org/tunewell/track/9_9'", "12000000"});
    EXPECT_NEAR(player.CurrentPosition(), before, 1.0);
    output({"gdbus", "call", "--session", "--dest", "org.mpris.MediaPlayer2.tunewell", "--object-path",
            "/org/mpris/MediaPlayer2", "--method", "org.mpris.MediaPlayer2.Player.SetPosition",
            "'/org/tunewell/track/0_0'", "12000000"});
    // 12,000,000 µs is 12 s.
    EXPECT_NEAR(player.CurrentPosition(), 12.0, 0.5); // the current track's id is taken
}

TEST_F(MprisInProcess, RaiseShowsTheWindowOrTheMiniBarStandingInForIt)
{
    const auto raise = [&] {
        output({"gdbus", "call", "--session", "--dest", "org.mpris.MediaPlayer2.tunewell", "--object-path",
                "/org/mpris/MediaPlayer2", "--method", "org.mpris.MediaPlayer2.Raise"});
    };
    // Starts from a minimized window; Raise must bring it back visible and no longer minimized.
    loader->showMinimized();
    raise();
    EXPECT_TRUE(tw::test::waitFor([&] { return loader->isVisible() && !loader->isMinimized(); }, 5000));

    // Folded into the bar: the bar comes forward, the main window stays hidden.
    loader->ShowMiniBar(true);
    ASSERT_TRUE(tw::test::waitFor([&] { return loader->miniBar() && loader->miniBar()->isVisible(); }, 5000));
    raise();
    tw::test::waitFor([] { return false; }, 300); // the call is answered before the window acts
    EXPECT_FALSE(loader->isVisible());
    EXPECT_TRUE(loader->miniBar()->isVisible());
    // Folds the bar back so the fixture tears down the usual window.
    loader->ShowMiniBar(false);
}

// ---------------------------------------------------------------------------
// Without a bus.

TEST(MprisValues, VolumeIsALinearGain)
{
    struct Case {
        int db100;
        double gain;
    };
    // The stored value is hundredths of a dB; the gain is 10^(db100 / 2000). For example, -2000 is
    // -20 dB, a gain of 0.1.
    for (const Case c : {Case{0, 1.0}, Case{-602, 0.5}, Case{-2000, 0.1}, Case{-5000, 0.0031623}})
        EXPECT_NEAR(tw::linearVolume(c.db100), c.gain, 1e-4) << c.db100;
    // Gains of 1 or more give 0; anything below the -50 dB floor gives -5000, including 0.001, 0,
    // negative gains and NaN.
    for (const Case c : {Case{0, 1.0}, Case{0, 1.5}, Case{-602, 0.5}, Case{-2000, 0.1}, Case{-5000, 0.001},
                         Case{-5000, 0.0}, Case{-5000, -1.0}, Case{-5000, std::nan("")}})
        EXPECT_EQ(tw::volumeFromLinear(c.gain), c.db100) << c.gain;
}

// ---------------------------------------------------------------------------
// Installed where menus and file managers look.

TEST(MprisInstall, DesktopEntryAndIconGoToTheUsualPlaces)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QString out;
    // Installs only the desktop component into a temporary prefix, so nothing outside it is
    // touched.
    ASSERT_TRUE(tw::test::runProgram(
        "cmake", {"--install", TW_BINARY_DIR, "--prefix", prefix.path(), "--component", "desktop"}, &out))
        << out.toStdString();
    const QString entry = prefix.filePath("share/applications/tunewell.desktop");
    ASSERT_TRUE(QFileInfo::exists(entry));
    EXPECT_TRUE(QFileInfo::exists(prefix.filePath("share/icons/hicolor/scalable/apps/tunewell.svg")));
    // The 48-pixel PNG is only checked when rsvg-convert is found to render it.
    if (!QStandardPaths::findExecutable("rsvg-convert").isEmpty()) {
        const QImage png(prefix.filePath("share/icons/hicolor/48x48/apps/tunewell.png"));
        EXPECT_EQ(png.size(), QSize(48, 48));
    }
    QFile f(entry);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray text = f.readAll();
    for (const char *line : {"Name=Tunewell\n", "Icon=tunewell\n", "Categories=Audio;AudioVideo;Player;\n"})
        EXPECT_TRUE(text.contains(line)) << line;
    // The installed program by its full path, whatever PATH holds; no file
    // type: the options dialog's box offers Tunewell for folders.
    const auto exec = tw::test::desktopEntryValue(text, "Exec");
    ASSERT_TRUE(exec);
    // The Exec line, with "/music" given as its argument, expands to the installed binary's full
    // path followed by "/music".
    EXPECT_EQ(tw::test::execArguments(*exec, "/music"), QStringList({prefix.filePath("bin/tunewell"), "/music"}));
    EXPECT_FALSE(tw::test::desktopEntryValue(text, "MimeType"));
    // The entry is checked against the desktop-entry rules only where desktop-file-validate is
    // installed.
    if (!QStandardPaths::findExecutable("desktop-file-validate").isEmpty()) {
        EXPECT_TRUE(tw::test::runProgram("desktop-file-validate", {entry}, &out)) << out.toStdString();
    }
}

} // namespace
