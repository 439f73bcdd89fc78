// The real program under the X server that ./test.sh starts: start-up,
// the remembered position, a second instance, a vanished collection.
#include "support/collection.h"
#include "support/monitor.h"
#include "support/mp3gen.h"
#include "support/privatebus.h"
#include "support/qtapp.h"
#include "support/qtprint.h"
#include "support/tagger.h"
#include "support/xserver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kProgram = QStringLiteral(TW_BINARY_DIR "/src/tunewell");

QString run(const QString &program, const QStringList &args)
{
    QString out;
    tw::test::runProgram(program, args, &out);
    return out.trimmed();
}

class Program : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tw::test::ensureCoreApp(); }
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the X server that ./test.sh starts";
        ASSERT_TRUE(home.isValid());
        env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", home.filePath("run"));
        env.insert("TUNEWELL_AUDIO", "null");
        QDir().mkpath(home.filePath("run"));
        QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override
    {
        for (QProcess *p : {&first, &second})
            if (p->state() != QProcess::NotRunning) {
                p->kill();
                p->waitForFinished(5000);
            }
        EXPECT_EQ(tw::test::heldOnX(), "") << "left held down on the X server";
    }

    QString registryPath() const { return home.filePath("config/tunewell/registry.reg"); }
    QByteArray registry() const
    {
        QFile f(registryPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void start(QProcess &p, const QString &folder, const QString &program = kProgram)
    {
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p.start(program, {folder});
        ASSERT_TRUE(p.waitForStarted(5000));
    }
    // A copy of the program in a folder of its own, so that it has a skin
    // folder of the test's making beside it.
    QString programWithSkin(const QString &file, const QImage &picture)
    {
        const QString dir = home.filePath("program");
        QDir().mkpath(dir + "/skin");
        QFile::copy(kProgram, dir + "/tunewell");
        EXPECT_TRUE(picture.save(dir + "/skin/" + file, "PNG")); // pictures are known by their content
        return dir + "/tunewell";
    }
    // The id of the first window of a program of this test whose name
    // matches, once it is mapped.
    QString windowNamed(const QString &pattern, int ms = 15000)
    {
        QString id;
        const QString pid = QString::number(first.processId());
        tw::test::waitFor(
            [&] {
                id = run("xdotool", {"search", "--all", "--onlyvisible", "--pid", pid, "--name", pattern})
                         .section('\n', 0, 0);
                return !id.isEmpty() || first.state() == QProcess::NotRunning; // no use waiting for the dead
            },
            ms);
        return id;
    }
    QPoint windowPos(const QString &id)
    {
        const QString geo = run("xdotool", {"getwindowgeometry", id});
        const auto m = QRegularExpression("Position: (\\d+),(\\d+)").match(geo);
        return m.hasMatch() ? QPoint(m.captured(1).toInt(), m.captured(2).toInt()) : QPoint(-1, -1);
    }
    bool ends(QProcess &p, int ms = 10000) { return p.waitForFinished(ms) && p.exitStatus() == QProcess::NormalExit; }
    // The first start with the collection, its window up, then a second
    // start with a folder, which ends at once without fault.
    void startTwice(const QString &secondFolder)
    {
        start(first, music.root());
        ASSERT_FALSE(windowNamed("^01$").isEmpty());
        start(second, secondFolder);
        ASSERT_TRUE(ends(second, 5000));
        EXPECT_EQ(second.exitCode(), 0);
    }
    // The window position (in twips) that an earlier run stored.
    void storePosition(int top, int left)
    {
        ASSERT_TRUE(
            tw::test::writeFile(registryPath(), QStringLiteral("Windows Registry Editor Version 5.00\r\n\r\n"
                                                               "[HKEY_LOCAL_MACHINE\\Software\\Harwick\\Tunewell]\r\n"
                                                               "\"Top\"=\"%1\"\r\n\"Left\"=\"%2\"\r\n")
                                                    .arg(top)
                                                    .arg(left)
                                                    .toUtf8()));
    }
    // Ends the first program with a signal, as a logout (SIGTERM) or Ctrl+C
    // in a terminal (SIGINT) does.
    void endWith(int signal)
    {
        ::kill(static_cast<pid_t>(first.processId()), signal);
        ASSERT_TRUE(ends(first));
    }
    // The position the registry holds now.
    void expectStoredPosition(const QString &top, const QString &left)
    {
        const QByteArray after = registry();
        EXPECT_TRUE(after.contains(QStringLiteral("\"Top\"=\"%1\"").arg(top).toUtf8())) << after.toStdString();
        EXPECT_TRUE(after.contains(QStringLiteral("\"Left\"=\"%1\"").arg(left).toUtf8())) << after.toStdString();
    }

    QTemporaryDir home;
    QProcessEnvironment env;
    tw::test::Collection music;
    QProcess first, second;
};

} // namespace

TEST_F(Program, HelpAndVersionNeedNoWindow)
{
    QProcess p;
    p.start(kProgram, {"--version"});
    ASSERT_TRUE(p.waitForFinished(10000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_TRUE(p.readAllStandardOutput().startsWith("tunewell "));
    p.start(kProgram, {"--help"});
    ASSERT_TRUE(p.waitForFinished(10000));
    const QByteArray help = p.readAllStandardOutput();
    EXPECT_TRUE(help.contains("Usage: tunewell"));
    EXPECT_TRUE(help.contains("\n  Num +") && help.contains("five seconds on\n")) << help.toStdString(); // the keys too
}

// The first track sounds before the window is up and is taken up by the
// start-up: album 0's first, heard from its first sample at the loudness
// gain its tag asks for.
TEST_F(Program, FirstTrackIsHeardAtItsLoudnessGainFromItsFirstSample)
{
    tw::test::SinkRecording heard;
    if (!heard.available())
        GTEST_SKIP() << "no test sound server (run under scripts/test-env)";
    ASSERT_TRUE(heard.recording()) << "parec did not start";
    music.addAlbum("B", 1);
    music.addAlbum("A", 1);
    QString out;
    ASSERT_TRUE(tw::test::writeTxxxFrames(music.path("A/01.mp3"), {"REPLAYGAIN_TRACK_GAIN=-12 dB"}, &out))
        << out.toStdString();
    tw::test::Monitor &rec = heard.monitor();
    const int64_t from = rec.frames();
    // The test sound server, where the test's own run folder does not lead.
    env.remove("TUNEWELL_AUDIO");
    env.insert("PULSE_SERVER", "unix:" + qEnvironmentVariable("XDG_RUNTIME_DIR") + "/pulse/native");
    start(first, music.root());
    ASSERT_FALSE(windowNamed("^01$").isEmpty());
    tw::test::waitFor([&] { return rec.frames() - from > 3 * tw::test::kMonitorRate; }, 10000);

    // sox's tone at -9 dBFS: A's at -21 from its first 10 ms to its end.
    constexpr int64_t kRate = tw::test::kMonitorRate;
    const int64_t onset = rec.firstLoud(from, 0.02f);
    ASSERT_GE(onset, 0) << "nothing was heard";
    EXPECT_NEAR(rec.levelDb(onset, onset + kRate / 100, 0), -21.0, 1.5);
    EXPECT_NEAR(rec.levelDb(onset + kRate / 10, onset + kRate * 19 / 10, 0), -21.0, 1.0);
}

TEST_F(Program, RemembersItsPositionAndEndsOnSignals)
{
    music.addAlbum("album", 1);
    ASSERT_NO_FATAL_FAILURE(storePosition(1500, 3000));
    start(first, music.root());
    const QString id = windowNamed("^01$"); // the caption is the track's name
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(windowPos(id), QPoint(200, 100)); // 15 twips a pixel
    EXPECT_EQ(run("xdotool", {"getwindowgeometry", id}).contains("Geometry: 350x175"), true);

    ASSERT_NO_FATAL_FAILURE(endWith(SIGTERM)); // a logout runs the orderly shutdown
    EXPECT_EQ(first.exitCode(), 0);
    expectStoredPosition("1500", "3000");
}

TEST_F(Program, ASignalEndsAStartUpThatIsStuck)
{
    music.addAlbum("album", 1);
    // A registry file that must be moved aside, and another program holding
    // the registry's lock: start-up waits for it inside a call.
    ASSERT_TRUE(tw::test::writeFile(registryPath(), "not a registry"));
    const int lockFd =
        ::open(QFile::encodeName(registryPath() + ".lock").constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(lockFd, 0);
    ASSERT_EQ(::flock(lockFd, LOCK_EX), 0);
    start(first, music.root());
    const QString pid = QString::number(first.processId());
    // The kernel lists the program as waiting for the lock.
    const bool waiting = tw::test::waitFor(
        [&] {
            QFile locks("/proc/locks");
            if (!locks.open(QIODevice::ReadOnly))
                return false;
            const auto found = QString::fromLatin1(locks.readAll())
                                   .split('\n')
                                   .filter("->")
                                   .filter(QRegularExpression(" " + pid + " "));
            return !found.isEmpty();
        },
        15000);
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    const bool ended = first.waitForFinished(15000);
    ::close(lockFd); // lets a program that did not end go on, to be killed
    ASSERT_TRUE(waiting);
    EXPECT_TRUE(ended) << "SIGTERM did not end a start-up waiting in a call";
}

TEST_F(Program, ExitButtonShutsDownInOrder)
{
    music.addAlbum("album", 1);
    start(first, music.root());
    const QString id = windowNamed("^01$");
    ASSERT_FALSE(id.isEmpty());
    const QPoint pos = windowPos(id);
    // The exit button's hot spot: 15 pixels in from the right edge, 2 down.
    run("xdotool", {"mousemove", QString::number(pos.x() + 340), QString::number(pos.y() + 7), "click", "1"});
    ASSERT_TRUE(ends(first));
    EXPECT_EQ(first.exitCode(), 0);
    const QByteArray after = registry();
    EXPECT_TRUE(after.contains("\"Top\"=\"-1\"")) << after.toStdString();
}

TEST_F(Program, StoredPositionPartlyAboveTheScreenIsKeptAndStaysRemembered)
{
    music.addAlbum("album", 1);
    ASSERT_NO_FATAL_FAILURE(storePosition(-300, 3000));
    start(first, music.root());
    const QString id = windowNamed("^01$");
    ASSERT_FALSE(id.isEmpty());
    const QString geo = run("xdotool", {"getwindowgeometry", id});
    EXPECT_TRUE(geo.contains("Position: 200,-20")) << geo.toStdString(); // as it was left
    ASSERT_NO_FATAL_FAILURE(endWith(SIGINT)); // Ctrl+C in a terminal
    expectStoredPosition("-300", "3000");
}

TEST_F(Program, SecondInstanceEndsAtOnceAndWritesNothing)
{
    music.addAlbum("album", 1);
    ASSERT_NO_FATAL_FAILURE(storePosition(1500, 3000));
    const QByteArray before = registry();
    ASSERT_NO_FATAL_FAILURE(startTwice(music.root()));
    EXPECT_EQ(registry(), before);
    EXPECT_EQ(first.state(), QProcess::Running);
}

TEST_F(Program, VanishedCollectionEndsWithAMessageAndSavesNothing)
{
    QTemporaryDir gone;
    const QString album = gone.filePath("album");
    QDir().mkpath(album);
    ASSERT_TRUE(tw::test::makeTone(album + "/01.mp3", tw::test::cbr128(5)));
    start(first, gone.path());
    ASSERT_FALSE(windowNamed("^01$").isEmpty());
    ASSERT_TRUE(gone.remove());
    const QString box = windowNamed("^Tunewell$", 5000);
    ASSERT_FALSE(box.isEmpty()) << "no message";
    // Space presses OK on its release.
    tw::test::typeInto(box, {"space"});
    ASSERT_TRUE(ends(first));
    EXPECT_FALSE(registry().contains("Top")) << registry().toStdString();
}

TEST_F(Program, PositionOffEveryScreenStartsCentred)
{
    // Stored while a second monitor was there: 4000 and 2000 pixels out.
    music.addAlbum("album", 1);
    ASSERT_NO_FATAL_FAILURE(storePosition(30000, 60000));
    start(first, music.root());
    const QString id = windowNamed("^01$");
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(windowPos(id), QPoint(465, 312)); // centred on the 1280 x 800 screen
    ASSERT_NO_FATAL_FAILURE(endWith(SIGTERM));
    // Still remembered: the exit stores the place it was shown at.
    expectStoredPosition("4680", "6975");
}

namespace {

// The program's windows that are on the screen now.
QStringList visibleWindows(QProcess &p)
{
    return run("xdotool", {"search", "--all", "--onlyvisible", "--pid", QString::number(p.processId())})
        .split('\n', Qt::SkipEmptyParts);
}

// Right-clicks the main window's background and chooses "选项...", the
// third item from the bottom of the menu (above "关于" and "退出"), or the
// item that many Up presses from the bottom.
// Answers the menu's window, which is gone afterwards.
QString chooseOptions(QProcess &p, QPoint windowPos, int upPresses = 3)
{
    const QStringList before = visibleWindows(p);
    run("xdotool",
        {"mousemove", QString::number(windowPos.x() + 164), QString::number(windowPos.y() + 60), "click", "3"});
    QString menu;
    tw::test::waitFor(
        [&] {
            for (const QString &w : visibleWindows(p))
                if (!before.contains(w))
                    menu = w;
            return !menu.isEmpty();
        },
        5000);
    if (!menu.isEmpty())
        tw::test::typeInto(menu, QStringList(upPresses, QStringLiteral("Up")) << QStringLiteral("Return"));
    return menu;
}

} // namespace

TEST_F(Program, RemembersThePositionChosenInTheOptions)
{
    music.addAlbum("album", 1);
    start(first, music.root());
    const QString id = windowNamed("^01$");
    ASSERT_FALSE(id.isEmpty());
    ASSERT_FALSE(chooseOptions(first, windowPos(id)).isEmpty()) << "no menu";
    const QString dialog = windowNamed("^选项设置$", 5000);
    ASSERT_FALSE(dialog.isEmpty()) << "no options dialog";
    const QPoint d = windowPos(dialog);
    // The box of "记住窗口退出时的位置" stands at the right end of its line,
    // then "关闭".
    run("xdotool", {"mousemove", QString::number(d.x() + 218), QString::number(d.y() + 48), "click", "1"});
    run("xdotool", {"mousemove", QString::number(d.x() + 324), QString::number(d.y() + 164), "click", "1"});
    ASSERT_TRUE(tw::test::waitFor([&] { return windowNamed("^选项设置$", 0).isEmpty(); }, 5000));

    run("xdotool", {"windowmove", id, "240", "130"});
    ASSERT_TRUE(tw::test::waitFor([&] { return windowPos(id) == QPoint(240, 130); }, 5000));
    run("xdotool", {"mousemove", "580", "137", "click", "1"}); // the exit button
    ASSERT_TRUE(ends(first));
    expectStoredPosition("1950", "3600"); // 130 by 240 pixels, 15 twips each

    start(first, music.root());
    const QString again = windowNamed("^01$");
    ASSERT_FALSE(again.isEmpty());
    EXPECT_EQ(windowPos(again), QPoint(240, 130));
}

// The language follows the locale: the About box's and the options
// dialog's captions in a Chinese and in an English one.
TEST_F(Program, CaptionsInTheLanguageOfTheLocale)
{
    music.addAlbum("album", 1);
    const struct {
        const char *lang, *about, *options;
    } rows[] = {
        {"zh_CN.UTF-8", "关于", "选项设置"},
        {"en_US.UTF-8", "About Tunewell", "Options"},
    };
    // By the title in UTF-8: under a locale that is not generated here the
    // old title property carries no Chinese that xdotool could match.
    const auto titled = [&](const QString &caption) {
        return tw::test::waitFor(
            [&] {
                for (const QString &w : visibleWindows(first))
                    if (run("xprop", {"-id", w, "_NET_WM_NAME"}).endsWith(" = \"" + caption + '"'))
                        return true;
                return false;
            },
            5000);
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.lang);
        for (const char *name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "TUNEWELL_LANG"})
            env.remove(name);
        env.insert("LANG", r.lang);
        // A run for each: the first box may stand where the menu is opened.
        for (const auto &[upPresses, caption] : {std::pair{2, r.about}, std::pair{3, r.options}}) {
            start(first, music.root());
            const QString id = windowNamed("^01$");
            ASSERT_FALSE(id.isEmpty());
            ASSERT_FALSE(chooseOptions(first, windowPos(id), upPresses).isEmpty()) << "no menu";
            EXPECT_TRUE(titled(QString::fromUtf8(caption))) << "no window titled " << caption;
            endWith(SIGTERM);
        }
    }
}

TEST_F(Program, OptionsRefusedOnARamDisk)
{
    QTemporaryDir ram("/dev/shm/tw-program-XXXXXX");
    if (!ram.isValid())
        GTEST_SKIP() << "no RAM disk at /dev/shm";
    const QString copy = ram.filePath("tunewell");
    ASSERT_TRUE(QFile::copy(kProgram, copy));
    QProcess probe;
    probe.start(copy, {"--version"});
    if (!probe.waitForFinished(10000) || probe.exitCode() != 0)
        GTEST_SKIP() << "/dev/shm does not run programs here";

    music.addAlbum("album", 1);
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    first.start(copy, {music.root()});
    ASSERT_TRUE(first.waitForStarted(5000));
    const QString id = windowNamed("^01$");
    ASSERT_FALSE(id.isEmpty());
    const QString menu = chooseOptions(first, windowPos(id));
    ASSERT_FALSE(menu.isEmpty()) << "no menu";
    // The message box, titled like the menu's window but another one.
    QString box;
    tw::test::waitFor(
        [&] {
            box = windowNamed("^Tunewell$", 0);
            return !box.isEmpty() && box != menu;
        },
        5000);
    ASSERT_FALSE(box.isEmpty() || box == menu) << "no message";
    EXPECT_TRUE(windowNamed("^选项设置$", 0).isEmpty());
    tw::test::typeInto(box, {"space"}); // OK, on the key's release
    ASSERT_TRUE(tw::test::waitFor([&] { return windowNamed("^Tunewell$", 0).isEmpty(); }, 5000));
    EXPECT_TRUE(windowNamed("^选项设置$", 0).isEmpty());
}

TEST_F(Program, WithoutAFolderItPlaysTheMusicFolderElseItAsksForOne)
{
    // The program's own folder (the build's) holds no album.
    const QString musicDir = home.filePath("home/Music");
    env.insert("HOME", home.filePath("home"));
    QDir().mkpath(musicDir);
    tw::test::Collection tones;
    tones.addAlbum("a", 1);
    QDir().mkpath(musicDir + "/album");
    ASSERT_TRUE(QFile::copy(tones.path("a/01.mp3"), musicDir + "/album/mine.mp3"));
    first.setProcessEnvironment(env);
    first.start(kProgram, {});
    ASSERT_FALSE(windowNamed("^mine$").isEmpty());
    ASSERT_NO_FATAL_FAILURE(endWith(SIGTERM));

    // No music there either: the folder dialog opens once at start-up;
    // cancelled, the player stays with nothing to play.
    ASSERT_TRUE(QFile::remove(musicDir + "/album/mine.mp3"));
    first.start(kProgram, {});
    const QString dialog = windowNamed("^扫描新的位置");
    ASSERT_FALSE(dialog.isEmpty());
    tw::test::typeInto(dialog, {"Escape"});
    EXPECT_TRUE(tw::test::waitFor([&] { return windowNamed("^扫描新的位置", 100).isEmpty(); }, 5000));
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_FALSE(windowNamed("^Tunewell$").isEmpty());
}

TEST_F(Program, SecondStartHandsItsFolderToTheRunningPlayer)
{
    // A private session bus, so that no other player takes the call.
    const tw::test::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon is needed";
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());

    music.addAlbum("album", 1);
    tw::test::Collection other;
    other.addAlbum("next", 1, {"b1.mp3"});
    ASSERT_NO_FATAL_FAILURE(storePosition(1500, 3000));
    const QByteArray before = registry();
    ASSERT_NO_FATAL_FAILURE(startTwice(other.root()));
    EXPECT_TRUE(second.readAllStandardOutput().isEmpty());
    EXPECT_EQ(registry(), before);
    // The running player made the folder its collection.
    EXPECT_FALSE(windowNamed("^b1$").isEmpty());

    // Without a folder the second start only brings the player forward.
    second.setProcessEnvironment(env);
    second.start(kProgram, {});
    ASSERT_TRUE(ends(second, 5000));
    EXPECT_EQ(second.exitCode(), 0);
    EXPECT_FALSE(windowNamed("^b1$").isEmpty());

    ASSERT_NO_FATAL_FAILURE(endWith(SIGTERM));
}

TEST_F(Program, SecondStartWithAFolderThatIsNotThereLeavesThePlayerAlone)
{
    const tw::test::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty()) << "dbus-daemon is needed";
    env.insert("DBUS_SESSION_BUS_ADDRESS", bus.address());
    music.addLongTrack("album/01.mp3");
    start(first, music.root());
    ASSERT_FALSE(windowNamed("^01$").isEmpty());
    // Where the running player is, as the desktop's media controls say it.
    const auto position = [&] {
        QProcess ctl;
        ctl.setProcessEnvironment(env);
        ctl.start("playerctl", {"-p", "tunewell", "position"});
        ctl.waitForFinished(10000);
        return QString::fromUtf8(ctl.readAllStandardOutput()).trimmed().toDouble();
    };
    ASSERT_TRUE(tw::test::waitFor([&] { return position() > 2.0; }, 10000));

    const QString missing = home.filePath("no/such/folder");
    second.setProcessEnvironment(env);
    second.start(kProgram, {missing});
    ASSERT_TRUE(ends(second, 5000));
    EXPECT_EQ(second.exitCode(), 1);
    const QString said = QString::fromLocal8Bit(second.readAllStandardError());
    EXPECT_TRUE(said.contains(missing) && said.contains("No such file or directory")) << said.toStdString();
    // Nothing was scanned again and nothing started over.
    const double before = position();
    tw::test::waitFor([] { return false; }, 1000);
    EXPECT_GE(position(), before);
    EXPECT_FALSE(windowNamed("^01$").isEmpty());
    ASSERT_NO_FATAL_FAILURE(endWith(SIGTERM));
}

TEST_F(Program, SecondStartWithoutASessionBusJustEnds)
{
    env.insert("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + home.filePath("no-bus-here"));
    music.addAlbum("album", 1);
    tw::test::Collection other;
    other.addAlbum("next", 1, {"b1.mp3"});
    ASSERT_NO_FATAL_FAILURE(startTwice(other.root()));
    EXPECT_EQ(first.state(), QProcess::Running);
    EXPECT_TRUE(windowNamed("^b1$", 1000).isEmpty());
    EXPECT_FALSE(windowNamed("^01$").isEmpty());
}

TEST_F(Program, StartFolderWhoseNameIsNotUtf8)
{
    ASSERT_TRUE(music.addAlbumBytes("caf\xe9 album", {"01.mp3"}));
    first.setProcessEnvironment(env);
    first.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // The shell hands the folder over byte for byte; QProcess would pass text.
    first.start("sh", {"-c", "exec \"$0\" \"$1/$(printf 'caf\\351 album')\"", kProgram, music.root()});
    ASSERT_TRUE(first.waitForStarted(5000));
    EXPECT_FALSE(windowNamed("^01$").isEmpty()) << "the album below the folder did not play";
}

TEST_F(Program, ExitDuringALongScanEndsAtOnce)
{
    // Many folders without music, so the walk takes a while; on a memory
    // file system where there is one, which removes them quickly afterwards.
    const bool shm = QFileInfo(QStringLiteral("/dev/shm")).isWritable();
    QTemporaryDir tree(shm ? QStringLiteral("/dev/shm/tunewell-scan-XXXXXX")
                           : QDir::tempPath() + "/tunewell-scan-XXXXXX");
    ASSERT_TRUE(tree.isValid());
    const QByteArray base = QFile::encodeName(tree.path());
    const int folders = 150 * 150;
    for (int i = 0; i < 150; ++i) {
        const QByteArray outer = base + "/d" + QByteArray::number(i);
        ASSERT_EQ(::mkdir(outer.constData(), 0755), 0);
        for (int j = 0; j < 150; ++j)
            ASSERT_EQ(::mkdir((outer + "/e" + QByteArray::number(j)).constData(), 0755), 0);
    }
    env.insert("QT_LOGGING_RULES", "tunewell.scan.info=true");
    first.setProcessEnvironment(env);
    first.start(kProgram, {tree.path()});
    ASSERT_TRUE(first.waitForStarted(5000));
    QByteArray log;
    ASSERT_TRUE(tw::test::waitFor(
        [&] {
            log += first.readAllStandardError();
            return log.contains("walking");
        },
        15000))
        << log.toStdString();

    // The exit comes in while the walk runs: the program is held still
    // until the request is there, however busy the machine.
    const auto pid = static_cast<pid_t>(first.processId());
    ::kill(pid, SIGSTOP);
    ::kill(pid, SIGTERM);
    ::kill(pid, SIGCONT);
    ASSERT_TRUE(ends(first, 10000)) << "still running after the exit";
    log += first.readAllStandardError();
    const auto stopped =
        QRegularExpression("walk stopped at shutdown after (\\d+) folders").match(QString::fromUtf8(log));
    ASSERT_TRUE(stopped.hasMatch()) << log.toStdString();
    EXPECT_LT(stopped.captured(1).toInt(), folders);

    const QByteArray lock =
        QFile::encodeName(home.filePath("run") + QStringLiteral("/tunewell-%1.lock").arg(::getuid()));
    const int fd = ::open(lock.constData(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0) << "the instance lock is still held";
    ::close(fd);
}

// A plate as large as a skin may be, in the pattern that needs the most
// rectangles to cut out: one-pixel squares of key colour and grey.
TEST_F(Program, HugeCheckerboardPlateStillGivesAWindow)
{
    const int side = 3000;
    QImage plate(side, side, QImage::Format_RGB32);
    for (int y = 0; y < side; ++y) {
        auto *row = reinterpret_cast<QRgb *>(plate.scanLine(y));
        for (int x = 0; x < side; ++x)
            row[x] = (x + y) % 2 ? 0xFFFF00FFu : 0xFF808080u;
    }
    const QString program = programWithSkin("plate.bmp", plate);
    music.addAlbum("album", 1);
    start(first, music.root(), program);
    ASSERT_FALSE(windowNamed("^01$", 60000).isEmpty()) << "no window";
    EXPECT_EQ(first.state(), QProcess::Running);

    // On the screen the key squares are cut out and the grey ones are there.
    const QString shot = home.filePath("screen.png");
    int magenta = 0, grey = 0;
    const auto look = [&] {
        if (QProcess::execute("import", {"-window", "root", shot}) != 0)
            return false;
        const QImage screen = QImage(shot).convertToFormat(QImage::Format_RGB32);
        magenta = grey = 0;
        for (int y = 0; y < screen.height(); ++y)
            for (int x = 0; x < screen.width(); ++x) {
                const QRgb c = screen.pixel(x, y) & 0xFFFFFF;
                magenta += c == 0xFF00FF;
                grey += c == 0x808080;
            }
        return !screen.isNull() && grey > screen.width() * screen.height() / 4;
    };
    EXPECT_TRUE(tw::test::waitFor(look, 30000)) << grey << " grey pixels";
    EXPECT_EQ(magenta, 0);
    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    EXPECT_TRUE(ends(first, 30000));
}
