// What is heard: the player plays to the real sound server that the test
// environment starts with a null sink, and the sink's monitor is recorded.
#include "mediaplayer_harness.h"

#include "support/monitor.h"
#include "support/mp3gen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

using namespace tw;
using namespace tw::test;

namespace {
constexpr int kRate = kMonitorRate;
} // namespace

class PlayerSound : public HeardPlayer {
protected:
    // Opens the file and lets the sink settle for a moment.
    void openAndWait(const QString &path)
    {
        player->setFileName(path);
        ASSERT_EQ(player->FileName(), path);
        ASSERT_TRUE(log.waitFor("stream", 5000));
        pumpFor(200);
    }
    // The same with a 440 Hz tone of that many seconds.
    void openTone(double seconds)
    {
        const QString path = dir->filePath(QStringLiteral("tone%1.mp3").arg(seconds));
        ASSERT_TRUE(makeTone(path, cbr128(seconds)));
        openAndWait(path);
    }
};

// One track, the settings changed every second; each second's middle is
// measured against the first.
TEST_F(PlayerSound, ToneLevelBalanceAndMuteAsHeard)
{
    ASSERT_NO_FATAL_FAILURE(openTone(7.0));
    Monitor &rec = heard->monitor();
    const int64_t from = rec.frames();
    const struct {
        int volume, balance;
        bool mute;
    } steps[] = {{0, 0, false}, {-2000, 0, false}, {0, 1000, false}, {0, -1000, false}, {0, 0, true}, {0, 0, false}};
    const int n = int(std::size(steps));
    QElapsedTimer clock;
    player->Play();
    clock.start();
    for (int i = 0; i < n; ++i) {
        waitFor([&] { return clock.elapsed() >= i * 1000; }, 5000);
        player->setVolume(steps[i].volume);
        player->setBalance(steps[i].balance);
        player->setMute(steps[i].mute);
    }
    waitFor([&] { return clock.elapsed() >= n * 1000; }, 5000);
    player->Stop();

    const int64_t onset = rec.firstLoud(from);
    ASSERT_GE(onset, 0) << "nothing was heard";
    double left[8], right[8];
    for (int i = 0; i < n; ++i) {
        const int64_t from = onset + i * kRate + kRate * 3 / 10, to = onset + i * kRate + kRate * 8 / 10;
        ASSERT_LE(to, rec.frames());
        left[i] = rec.levelDb(from, to, 0);
        right[i] = rec.levelDb(from, to, 1);
    }
    // The first four seconds all sound, if some more quietly.
    EXPECT_NEAR(rec.frequency(onset + kRate / 4, onset + 4 * kRate - kRate / 4, 0), 440.0, 2.0);
    EXPECT_NEAR(rec.frequency(onset + kRate / 4, onset + 4 * kRate - kRate / 4, 1), 440.0, 2.0);
    // sox's tone at half scale: -9 dBFS.
    EXPECT_NEAR(left[0], -9.0, 1.5);
    EXPECT_NEAR(right[0], left[0], 0.5);
    EXPECT_NEAR(left[1] - left[0], -20.0, 1.0) << "volume -2000";
    EXPECT_NEAR(right[1] - right[0], -20.0, 1.0) << "volume -2000";
    EXPECT_NEAR(left[2] - left[0], -10.0, 1.0) << "balance 1000";
    EXPECT_NEAR(right[2] - right[0], 0.0, 1.0) << "balance 1000";
    EXPECT_NEAR(left[3] - left[0], 0.0, 1.0) << "balance -1000";
    EXPECT_NEAR(right[3] - right[0], -10.0, 1.0) << "balance -1000";
    EXPECT_LT(left[4], -90.0) << "mute";
    EXPECT_LT(right[4], -90.0) << "mute";
    EXPECT_NEAR(left[5], left[0], 1.0) << "mute off";
}

TEST_F(PlayerSound, DoubleSpeedKeepsThePitchAndHalvesTheTime)
{
    ASSERT_NO_FATAL_FAILURE(openTone(4.0));
    Monitor &rec = heard->monitor();
    const int64_t from = rec.frames();
    player->setRate(2.0);
    QElapsedTimer clock;
    player->Play();
    clock.start();
    ASSERT_TRUE(log.waitFor("end", 6000));
    const double took = clock.elapsed() / 1000.0;
    pumpFor(300);
    EXPECT_NEAR(took, 2.0, 0.3);

    const int64_t onset = rec.firstLoud(from), end = rec.lastLoud();
    ASSERT_GE(onset, 0) << "nothing was heard";
    EXPECT_NEAR(double(end - onset) / kRate, 2.0, 0.15);
    EXPECT_NEAR(rec.frequency(onset + kRate / 4, end - kRate / 4, 0), 440.0, 3.0);
}

// Three files at 44.1, 48 and 22.05 kHz joined into one, as a stream dump
// gives them: each part plays at its own speed and pitch, and the length
// shown is what is heard, not what the first part's header says.
TEST_F(PlayerSound, AFileWhoseSampleRateChangesPlaysEachPartAtItsOwnSpeed)
{
    const struct {
        int rate, frequency;
    } parts[] = {{44100, 440}, {48000, 660}, {22050, 880}};
    QByteArray joined;
    for (const auto &part : parts) {
        ToneSpec spec = cbr128(2.0);
        spec.sampleRate = part.rate;
        spec.frequency = part.frequency;
        const QString path = dir->filePath(QStringLiteral("part%1.mp3").arg(part.rate));
        ASSERT_TRUE(makeTone(path, spec));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        joined += f.readAll();
    }
    const QString path = dir->filePath("joined.mp3");
    ASSERT_TRUE(writeFile(path, joined));
    ASSERT_NO_FATAL_FAILURE(openAndWait(path));
    Monitor &rec = heard->monitor();
    const int64_t from = rec.frames();
    player->Play();
    ASSERT_TRUE(log.waitFor("end", 12000)) << log.events.join(", ").toStdString();
    const double duration = player->Duration();
    pumpFor(200);

    const int64_t onset = rec.firstLoud(from), last = rec.lastLoud();
    ASSERT_GE(onset, 0) << "nothing was heard";
    const double heardFor = double(last - onset) / kRate;
    // Each part's encoder delay and padding stay in but the first's.
    EXPECT_NEAR(heardFor, 6.0, 0.15);
    EXPECT_NEAR(duration, heardFor, 0.1) << "the length shown";
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(rec.frequency(onset + k * 2 * kRate + kRate / 4, onset + (k + 1) * 2 * kRate - kRate / 4, 0),
                    parts[k].frequency, 3.0)
            << "part " << k;
}

// The position read is what is heard: the tone starts one second into the
// file, and the position reads 1.0 when the sink plays its first sound.
TEST_F(PlayerSound, PositionIsWhatIsHeard)
{
    QTemporaryDir tmp;
    const QString wav = tmp.filePath("late.wav"), path = dir->filePath("late.mp3");
    ASSERT_TRUE(runProgram("sox", {"-D", "-n", "-r", "44100", "-c", "2", "-b", "16", wav, "synth", "2", "sine", "440",
                                   "vol", "0.5", "pad", "1", "0"}));
    ASSERT_TRUE(runProgram("lame", {"--quiet", "-b", "128", wav, path}));
    ASSERT_NO_FATAL_FAILURE(openAndWait(path));
    Monitor &rec = heard->monitor();
    const int64_t from = rec.frames();

    // (wall time, position read, frames recorded) while it plays.
    struct Sample {
        double wall, position;
        int64_t frames;
    };
    std::vector<Sample> samples;
    QElapsedTimer clock;
    player->Play();
    clock.start();
    while (clock.elapsed() < 2000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        samples.push_back({clock.nsecsElapsed() / 1e9, player->CurrentPosition(), rec.frames()});
        QThread::msleep(2);
    }
    player->Stop();
    const int64_t onset = rec.firstLoud(from);
    ASSERT_GE(onset, 0) << "nothing was heard";
    // When the recorder first held the onset frame, it had just been played.
    double heardAt = -1;
    for (const Sample &s : samples)
        if (s.frames > onset) {
            heardAt = s.wall - double(s.frames - onset) / kRate;
            break;
        }
    ASSERT_GE(heardAt, 0);
    double positionThen = -1;
    for (const Sample &s : samples)
        if (s.wall >= heardAt) {
            positionThen = s.position;
            break;
        }
    // 50 ms, plus the recorder's own 10 ms buffer.
    EXPECT_NEAR(positionThen, 1.0, 0.06);
}

// The sound server holds a long buffer ahead of the ear: a change of volume
// or mute must still be heard at once, not when that buffer has played out.
TEST_F(PlayerSound, VolumeAndMuteAreHeardWithin50Ms)
{
    ASSERT_NO_FATAL_FAILURE(openTone(3.0));
    Monitor &rec = heard->monitor();
    const int64_t from = rec.frames();

    // (wall time, frames recorded), to put recorded frames on the clock.
    struct Mark {
        double wall;
        int64_t frames;
    };
    std::vector<Mark> marks;
    QElapsedTimer clock;
    auto now = [&] { return clock.nsecsElapsed() / 1e9; };
    auto runUntil = [&](double seconds) {
        while (now() < seconds) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
            marks.push_back({now(), rec.frames()});
            QThread::msleep(1);
        }
    };
    player->Play();
    clock.start();
    runUntil(0.8);
    const double quieterAt = now();
    player->setVolume(-2000);
    runUntil(1.4);
    const double mutedAt = now();
    player->setMute(true);
    runUntil(2.0);
    player->Stop();

    // Wall time at which a frame was played (the recorder's own buffering
    // only makes it later), and the frame being recorded at a wall time.
    auto wallOf = [&](int64_t f) {
        for (const Mark &m : marks)
            if (m.frames > f)
                return m.wall - double(m.frames - f) / kRate;
        return -1.0;
    };
    auto frameAt = [&](double wall) {
        int64_t f = from;
        for (const Mark &m : marks)
            if (m.wall <= wall)
                f = m.frames;
        return f;
    };
    // The first 10 ms block from a frame on whose level is below the threshold.
    auto firstBelow = [&](int64_t start, double db) -> int64_t {
        const int block = kRate / 100;
        for (int64_t b = start; b + block <= rec.frames(); b += block)
            if (rec.levelDb(b, b + block, 0) < db && rec.levelDb(b, b + block, 1) < db)
                return b;
        return -1;
    };
    ASSERT_GE(rec.firstLoud(from), 0) << "nothing was heard";
    // Full level is -9 dBFS, -29 after the change, silence when muted. The
    // null sink renders a block at a time, so a change may seem to come up
    // to a block early.
    const int64_t quieter = firstBelow(std::max(from, frameAt(quieterAt) - kRate / 10), -19.0);
    ASSERT_GE(quieter, 0);
    EXPECT_LT(wallOf(quieter) - quieterAt, 0.05) << "volume heard late";
    EXPECT_GT(wallOf(quieter) - quieterAt, -0.03) << "quieter before the change";
    const int64_t muted = firstBelow(std::max(from, frameAt(mutedAt) - kRate / 10), -60.0);
    ASSERT_GE(muted, 0);
    EXPECT_LT(wallOf(muted) - mutedAt, 0.05) << "mute heard late";
    EXPECT_GT(wallOf(muted) - mutedAt, -0.03) << "muted before the change";
}

// The first track of a start-up sounds before the player opens it: at the
// volume and loudness gain set before it, from its first sample, and taken
// up later where it is heard, not started again. Until then the player
// shows nothing open and says nothing, and the opening of no file leaves it
// sounding; a stop ends it.
TEST_F(PlayerSound, AFileStartedAheadIsHeardAtOnceAndTakenUpWhereItIs)
{
    const QString path = dir->filePath(QStringLiteral("ahead.mp3"));
    ASSERT_TRUE(makeTone(path, cbr128(2.0)));
    Monitor &rec = heard->monitor();
    const int64_t from = rec.frames();
    player->setVolume(-1000);
    player->setReplayGain(-4.0);
    ASSERT_TRUE(player->playAhead(path));
    player->setFileName(QString());
    pumpFor(500);
    EXPECT_EQ(player->FileName(), "");
    EXPECT_EQ(player->PlayState(), MediaPlayer::Stopped);
    EXPECT_TRUE(log.events.isEmpty()) << log.events.join(u' ').toStdString();
    const int64_t onset = rec.firstLoud(from, 0.02f);
    ASSERT_GE(onset, 0) << "nothing was heard ahead";

    player->setFileName(path);
    EXPECT_EQ(player->FileName(), path);
    player->Play();
    EXPECT_GT(player->CurrentPosition(), 0.2); // where it is heard
    ASSERT_TRUE(log.waitFor("end", 4000));
    EXPECT_EQ(log.events, QStringList({"stream", "state 0>2", "state 2>0", "end"}));
    EXPECT_FALSE(player->playAhead(path)) << "a file is open";
    pumpFor(300);

    // -9 dBFS for sox's tone, 10 + 4 dB lower from the first 10 ms on; one
    // run of the whole track.
    EXPECT_NEAR(rec.levelDb(onset + kRate / 100, onset + kRate / 10, 0), -23.0, 1.5);
    EXPECT_NEAR(double(rec.lastLoud(0.02f) - onset) / kRate, 2.0, 0.1);
    std::int64_t gapAt = -1;
    EXPECT_LT(rec.longestSilence(onset, rec.lastLoud(0.02f), 0.005f, &gapAt), kRate / 100) << "at " << gapAt;

    MediaPlayer second;
    const int64_t before = rec.frames();
    ASSERT_TRUE(second.playAhead(path));
    pumpFor(300);
    second.Stop();
    const int64_t stoppedAt = rec.frames();
    pumpFor(400);
    EXPECT_GE(rec.firstLoud(before, 0.02f), 0);
    EXPECT_LT(rec.firstLoud(stoppedAt + kRate / 10, 0.02f), 0) << "heard after the stop";
}
