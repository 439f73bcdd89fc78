// X held on the real program, as the X server delivers a held key (press,
// press, press, ..., release), heard through the test sound server's
// monitor: one sound at twice the speed and the same pitch, without a
// hole, from one playback stream.
#include "support/collection.h"
#include "support/monitor.h"
#include "support/mp3gen.h"
#include "support/qtapp.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <csignal>

namespace {

using namespace tw::test;

const QString kProgram = QStringLiteral(TW_BINARY_DIR "/src/tunewell");

QString run(const QString &program, const QStringList &args)
{
    QString out;
    runProgram(program, args, &out);
    return out.trimmed();
}

} // namespace

TEST(DoubleSpeed, HeldXPlaysTwiceAsFastWithoutAHoleFromOneStream)
{
    ensureCoreApp();
    if (qEnvironmentVariableIsEmpty("DISPLAY") || testSink().isEmpty())
        GTEST_SKIP() << "needs the X server and the sound server that ./test.sh starts";
    QTemporaryDir home;
    Collection music;
    ASSERT_TRUE(makeLevelClock(music.path("album/01.mp3"), 12));
    SinkRecording heard;
    ASSERT_TRUE(heard.recording()) << "parec did not start";
    Monitor &rec = heard.monitor();

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The program's own runtime folder, but the test's sound server.
    env.insert("PULSE_SERVER", "unix:" + qEnvironmentVariable("XDG_RUNTIME_DIR") + "/pulse/native");
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("run"));
    env.remove("TUNEWELL_AUDIO");
    QDir().mkpath(home.filePath("run"));
    QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const int64_t from = rec.frames();
    QProcess program;
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(kProgram, {music.root()});
    ASSERT_TRUE(program.waitForStarted(5000));
    const QString pid = QString::number(program.processId());
    QString id;
    ASSERT_TRUE(waitFor(
        [&] {
            id = run("xdotool", {"search", "--onlyvisible", "--pid", pid, "--name", "^01$"}).section('\n', 0, 0);
            return !id.isEmpty();
        },
        15000));
    run("xdotool", {"windowfocus", "--sync", id});
    // A second of the tone at its own speed first.
    ASSERT_TRUE(waitFor([&] { return rec.firstLoud(from) >= 0; }, 5000)) << "nothing was heard";
    const int64_t onset = rec.firstLoud(from);
    ASSERT_TRUE(waitFor([&] { return rec.frames() > onset + kMonitorRate; }, 5000));

    // Two and a half seconds held, 30 presses a second, then released.
    QStringList keys;
    for (int i = 0; i < 75; ++i)
        keys << "keydown"
             << "x"
             << "sleep"
             << "0.033";
    keys << "keyup"
         << "x";
    QProcess xdotool;
    xdotool.start("xdotool", keys);
    ASSERT_TRUE(waitFor([&] { return xdotool.state() == QProcess::NotRunning; }, 15000));
    const int64_t released = rec.frames();
    ASSERT_TRUE(waitFor([&] { return rec.frames() > released + 2.3 * kMonitorRate; }, 8000));
    EXPECT_EQ(ownPlaybackStreams(program.processId()), 1);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_TRUE(program.waitForFinished(10000));

    const int64_t end = released + int64_t(2.3 * kMonitorRate);
    int64_t where = 0;
    EXPECT_LT(rec.longestSilence(onset, end, 0.01f, &where), 5 * kMonitorRate / 1000)
        << "a hole at " << double(where - onset) / kMonitorRate << " s";
    EXPECT_NEAR(rec.frequency(onset, end, 0), 440.0, 3.0);
    // Half a second between the file's level steps while held, a second
    // again after the release.
    const std::vector<int64_t> steps = rec.levelSteps(onset, end);
    int halves = 0, wholesAfter = 0;
    for (size_t i = 1; i < steps.size(); ++i) {
        const double gap = double(steps[i] - steps[i - 1]) / kMonitorRate;
        if (std::abs(gap - 0.5) < 0.06)
            ++halves;
        else if (steps[i - 1] >= released - kMonitorRate / 2 && std::abs(gap - 1.0) < 0.06)
            ++wholesAfter;
    }
    EXPECT_GE(halves, 3) << "steps every half second while X is held";
    EXPECT_GE(wholesAfter, 1) << "and every second after the release";
}
