// X held on the real program as a user holds it: the X server's own key
// repeat sends release and press 25 times a second until the key comes up.
// Heard through the test sound server's monitor: twice the speed at the
// same pitch while held, the normal speed after, never a hole, from one
// playback stream.
#include "support/collection.h"
#include "support/monitor.h"
#include "support/mp3gen.h"
#include "support/qtapp.h"
#include "support/xserver.h"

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

// Runs the event loop (and with it the recording) for a while.
void keepRecording(int ms)
{
    waitFor([] { return false; }, ms);
}

} // namespace

TEST(DoubleSpeed, HeldXPlaysTwiceAsFastWithoutAHoleThenNormallyFromOneStream)
{
    ensureCoreApp();
    if (qEnvironmentVariableIsEmpty("DISPLAY") || testSink().isEmpty())
        GTEST_SKIP() << "needs the X server and the sound server that ./test.sh starts";
    ASSERT_TRUE(keyRepeatOn());
    QTemporaryDir home;
    Collection music;
    ASSERT_TRUE(makeLevelClock(music.path("album/01.mp3"), 16));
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
    QString id;
    ASSERT_TRUE(waitFor(
        [&] {
            id = xdotool({"search", "--onlyvisible", "--pid", QString::number(program.processId()), "--name", "^01$"})
                     .section('\n', 0, 0);
            return !id.isEmpty();
        },
        15000));
    xdotool({"windowfocus", "--sync", id});
    // A second of the tone at its own speed first.
    ASSERT_TRUE(waitFor([&] { return rec.firstLoud(from) >= 0; }, 5000)) << "nothing was heard";
    const int64_t onset = rec.firstLoud(from);
    ASSERT_TRUE(waitFor([&] { return rec.frames() > onset + kMonitorRate; }, 5000));

    // Three seconds held, the server repeating the key, then let go.
    xdotool({"keydown", "x"});
    const int64_t pressed = rec.frames();
    keepRecording(3000);
    xdotool({"keyup", "x"});
    const int64_t released = rec.frames();
    // Two seconds more, heard as well.
    ASSERT_TRUE(waitFor([&] { return rec.frames() > released + int64_t(2.3 * kMonitorRate); }, 8000));
    EXPECT_EQ(ownPlaybackStreams(program.processId()), 1);
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    EXPECT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(heldOnX(), "");

    const int64_t end = released + int64_t(2.3 * kMonitorRate);
    int64_t where = 0;
    EXPECT_LT(rec.longestSilence(onset, end, 0.01f, &where), 2 * kMonitorRate / 1000)
        << "a hole at " << double(where - onset) / kMonitorRate << " s, X held from "
        << double(pressed - onset) / kMonitorRate << " s to " << double(released - onset) / kMonitorRate << " s";
    EXPECT_NEAR(rec.frequency(onset, end, 0), 440.0, 3.0);
    // Half a second between the file's level steps while held, a second
    // again after the release.
    const std::vector<int64_t> steps = rec.levelSteps(onset, end);
    int halves = 0, wholesAfter = 0;
    for (size_t i = 1; i < steps.size(); ++i) {
        const double gap = double(steps[i] - steps[i - 1]) / kMonitorRate;
        if (steps[i - 1] >= pressed && steps[i] <= released && std::abs(gap - 0.5) < 0.06)
            ++halves;
        else if (steps[i - 1] >= released && std::abs(gap - 1.0) < 0.06)
            ++wholesAfter;
    }
    EXPECT_GE(halves, 4) << "steps every half second while X is held";
    EXPECT_GE(wholesAfter, 1) << "and every second after the release";
}
