// Sound without holes, as heard through the test sound server's monitor:
// tracks that follow each other in one stream, double speed in and out,
// and one playback stream whatever is done.
#include "mediaplayer_harness.h"

#include "support/monitor.h"
#include "support/mp3gen.h"

#include <QCoreApplication>
#include <QElapsedTimer>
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
constexpr double kMs = kRate / 1000.0;

// Plays files one after another as the program does: each end is answered
// by taking up the file that followed and naming the one after it.
struct Sequence {
    MediaPlayer &player;
    QStringList files;
    int current = 0;
    std::vector<double> endsAt; // monotonic seconds of each EndOfStream

    void start()
    {
        QObject::connect(&player, &MediaPlayer::EndOfStream, [this] {
            endsAt.push_back(monotonicSeconds());
            if (++current >= files.size())
                return;
            player.setFileName(files[current]);
            player.Play();
            player.setNextFileName(files.value(current + 1));
        });
        player.setFileName(files[0]);
        player.Play();
        player.setNextFileName(files.value(1));
    }
};

// Lengths between rising zero crossings.
std::vector<double> periods(const std::vector<double> &crossings)
{
    std::vector<double> out;
    for (size_t i = 1; i < crossings.size(); ++i)
        out.push_back(crossings[i] - crossings[i - 1]);
    return out;
}

} // namespace

class PlayerSeamless : public HeardPlayer {
protected:
    // Plays the sequence to its last end; heardFrom is the recorded frame
    // at which it began.
    void playThrough(Sequence &seq, int64_t &heardFrom)
    {
        heardFrom = heard->monitor().frames();
        seq.start();
        ASSERT_TRUE(log.waitFor("end", 8000, int(seq.files.size()))) << log.events.join(", ").toStdString();
        pumpFor(200);
    }
    // The same, and the recorded frames of the first and the last sound.
    void playHeard(Sequence &seq, int64_t &onset, int64_t &last)
    {
        int64_t from = 0;
        ASSERT_NO_FATAL_FAILURE(playThrough(seq, from));
        onset = heard->monitor().firstLoud(from);
        last = heard->monitor().lastLoud();
        ASSERT_GE(onset, 0) << "nothing was heard";
    }
};

// Three tones of a second each: one sound of three seconds, the pitch
// changing where the files meet, and each end told when it is heard.
TEST_F(PlayerSeamless, TracksFollowWithoutAHoleAndChangePitchAtTheirJoin)
{
    QStringList files;
    for (int f : {440, 660, 880}) {
        ToneSpec spec = cbr128(1.0);
        spec.frequency = f;
        files << dir->filePath(QStringLiteral("tone%1.mp3").arg(f));
        ASSERT_TRUE(makeTone(files.back(), spec));
    }
    Monitor &rec = heard->monitor();
    Sequence seq{*player, files, 0, {}};
    int64_t from = 0;
    ASSERT_NO_FATAL_FAILURE(playThrough(seq, from));

    // The first file is announced while it starts; each join is told as any
    // end is, the next file taken up in its handler.
    const QStringList join{"state 2>0", "end", "stream", "state 0>2"};
    const QStringList expected = join + join + QStringList{"state 2>0", "end"};
    ASSERT_EQ(log.events.size(), expected.size() + 2) << log.events.join(", ").toStdString();
    EXPECT_TRUE(log.events.mid(0, 2).contains("state 0>2") && log.events.mid(0, 2).contains("stream"));
    EXPECT_EQ(log.events.mid(2), expected) << log.events.join(", ").toStdString();
    const int64_t onset = rec.firstLoud(from), last = rec.lastLoud();
    ASSERT_GE(onset, 0) << "nothing was heard";
    EXPECT_NEAR(double(last - onset) / kRate, 3.0, 0.01);
    int64_t where = 0;
    EXPECT_LT(rec.longestSilence(onset, last, 0.01f, &where), 5 * kMs)
        << "a hole at " << double(where - onset) / kRate << " s";

    // Where the period first fits the next tone (100.2, 66.8, 50.1 frames).
    const std::vector<double> c = rec.crossings(onset, last, 0);
    const std::vector<double> p = periods(c);
    const double limits[] = {83.0, 58.0};
    size_t i = 0;
    for (int k = 0; k < 2; ++k) {
        while (i < p.size() && p[i] > limits[k])
            ++i;
        ASSERT_LT(i, p.size()) << "no change of pitch " << k;
        const double at = c[i] - double(onset);
        EXPECT_NEAR(at, (k + 1) * double(kRate), 10 * kMs) << "change " << k;
        // Told when it is heard, not when it was decoded a second before.
        EXPECT_NEAR(seq.endsAt[size_t(k)], rec.wallOf(int64_t(c[i])), 0.15) << "end " << k;
    }
}

// An album whose tracks are at 44.1, 48 and 22.05 kHz: they follow each
// other as same-rate tracks do, without a hole, each at its own pitch.
TEST_F(PlayerSeamless, TracksAtOtherSampleRatesFollowWithoutAHole)
{
    QStringList files;
    const struct {
        int rate, frequency;
    } parts[] = {{44100, 440}, {48000, 660}, {22050, 880}};
    for (const auto &part : parts) {
        ToneSpec spec = cbr128(1.0);
        spec.sampleRate = part.rate;
        spec.frequency = part.frequency;
        files << dir->filePath(QStringLiteral("rate%1.mp3").arg(part.rate));
        ASSERT_TRUE(makeTone(files.back(), spec));
    }
    Monitor &rec = heard->monitor();
    Sequence seq{*player, files, 0, {}};
    int64_t onset = 0, last = 0;
    ASSERT_NO_FATAL_FAILURE(playHeard(seq, onset, last));
    EXPECT_NEAR(double(last - onset) / kRate, 3.0, 0.02);
    int64_t where = 0;
    EXPECT_LT(rec.longestSilence(onset, last, 0.01f, &where), 2 * kMs)
        << "a hole at " << double(where - onset) / kRate << " s";
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(rec.frequency(onset + k * kRate + kRate / 5, onset + (k + 1) * kRate - kRate / 5, 0),
                    parts[k].frequency, 3.0)
            << "track " << k;
}

// A continuous sine cut into three files at odd places: LAME's encoder delay
// and padding are taken off, so the pieces meet in phase, without a click.
TEST_F(PlayerSeamless, ARecordingCutIntoTracksPlaysAsOne)
{
    QTemporaryDir tmp;
    const QString whole = tmp.filePath("whole.wav");
    ASSERT_TRUE(runProgram(
        "sox", {"-D", "-n", "-r", "44100", "-c", "2", "-b", "16", whole, "synth", "3", "sine", "440", "vol", "0.5"}));
    QStringList files;
    const QStringList trims[] = {{"0s", "44704s"}, {"44704s", "44867s"}, {"89571s"}};
    for (int k = 0; k < 3; ++k) {
        const QString wav = tmp.filePath(QStringLiteral("part%1.wav").arg(k));
        ASSERT_TRUE(runProgram("sox", QStringList{"-D", whole, wav, "trim"} + trims[k]));
        files << dir->filePath(QStringLiteral("part%1.mp3").arg(k));
        ASSERT_TRUE(runProgram("lame", {"--quiet", "-b", "128", wav, files.back()}));
    }
    Monitor &rec = heard->monitor();
    Sequence seq{*player, files, 0, {}};
    int64_t onset = 0, last = 0;
    ASSERT_NO_FATAL_FAILURE(playHeard(seq, onset, last));
    EXPECT_NEAR(double(last - onset) / kRate, 3.0, 0.01);
    EXPECT_LT(rec.longestSilence(onset, last), 2 * kMs);
    std::vector<double> p = periods(rec.crossings(onset + 1000, last - 1000, 0));
    ASSERT_GT(p.size(), 1000u);
    std::vector<double> sorted = p;
    std::nth_element(sorted.begin(), sorted.begin() + sorted.size() / 2, sorted.end());
    const double median = sorted[sorted.size() / 2];
    EXPECT_NEAR(median, double(kRate) / 440.0, 0.05);
    double worst = 0;
    for (double x : p)
        worst = std::max(worst, std::abs(x - median));
    EXPECT_LT(worst, 1.0) << "a jump in phase";
}

// Double speed comes and goes while keys repeat it: no hole, the same pitch,
// and the level steps of the file come twice as often while it lasts.
TEST_F(PlayerSeamless, DoubleSpeedInAndOutWithoutAHole)
{
    const QString clock = dir->filePath("clock.mp3");
    ASSERT_TRUE(makeLevelClock(clock, 9));
    player->setFileName(clock);
    ASSERT_TRUE(log.waitFor("stream", 5000));
    Monitor &rec = heard->monitor();
    const int64_t from = rec.frames();
    QElapsedTimer t;
    player->Play();
    t.start();
    auto until = [&](int ms) { waitFor([&] { return t.elapsed() >= ms; }, ms + 5000); };
    until(1000);
    // Held X: the rate and Play again and again, 30 times a second.
    while (t.elapsed() < 3000) {
        player->setRate(2.0);
        player->Play();
        pumpFor(33);
    }
    player->setRate(1.0);
    until(5300);
    EXPECT_EQ(ownPlaybackStreams(QCoreApplication::applicationPid()), 1);
    player->Stop();
    pumpFor(100);

    const int64_t onset = rec.firstLoud(from), last = rec.lastLoud();
    ASSERT_GE(onset, 0) << "nothing was heard";
    int64_t where = 0;
    EXPECT_LT(rec.longestSilence(onset, last, 0.01f, &where), 2 * kMs)
        << "a hole at " << double(where - onset) / kRate << " s";
    EXPECT_NEAR(rec.frequency(onset, last, 0), 440.0, 3.0);
    // File seconds 1 to 5 in two seconds: steps half a second apart, then a
    // second apart again.
    const std::vector<int64_t> steps = rec.levelSteps(onset, last);
    std::vector<double> gaps;
    for (size_t i = 1; i < steps.size(); ++i)
        gaps.push_back(double(steps[i] - steps[i - 1]) / kRate);
    int halves = 0, wholesAfter = 0;
    for (double g : gaps) {
        if (std::abs(g - 0.5) < 0.06)
            ++halves;
        else if (halves >= 3 && std::abs(g - 1.0) < 0.06)
            ++wholesAfter;
    }
    EXPECT_GE(halves, 3) << "steps every half second while doubled";
    EXPECT_GE(wholesAfter, 1) << "and every second again after";
}

// The rate back and forth 25 times a second, each time normal for a moment
// only, as a key's repeats come when each release is taken for a real one:
// many new runs in a row, and still no hole, the same pitch, faster while
// it lasts and the sound going on after.
TEST_F(PlayerSeamless, RateFlippingAtEachRepeatLeavesNoHole)
{
    const QString clock = dir->filePath("clock15.mp3");
    ASSERT_TRUE(makeLevelClock(clock, 15));
    player->setFileName(clock);
    ASSERT_TRUE(log.waitFor("stream", 5000));
    Monitor &rec = heard->monitor();
    const int64_t from = rec.frames();
    QElapsedTimer t;
    player->Play();
    t.start();
    waitFor([&] { return t.elapsed() >= 1000; }, 6000);
    while (t.elapsed() < 4000) {
        player->setRate(1.0);
        pumpFor(2);
        player->setRate(2.0);
        pumpFor(38);
    }
    player->setRate(1.0);
    waitFor([&] { return t.elapsed() >= 6300; }, 11000);
    const double position = player->CurrentPosition();
    EXPECT_EQ(player->PlayState(), 2);
    player->Stop();
    pumpFor(100);

    const int64_t onset = rec.firstLoud(from), last = rec.lastLoud();
    ASSERT_GE(onset, 0) << "nothing was heard";
    EXPECT_GT(double(last - onset) / kRate, 6.0) << "the sound stopped";
    int64_t where = 0;
    EXPECT_LT(rec.longestSilence(onset, last, 0.01f, &where), 2 * kMs)
        << "a hole at " << double(where - onset) / kRate << " s";
    EXPECT_NEAR(rec.frequency(onset, last, 0), 440.0, 3.0);
    // Three seconds at about twice the speed: well past 6.3 s of the file.
    EXPECT_GT(position, 7.5);
}

// However often the track, the place or the rate changes, the server sees
// one playback stream of ours, and none once the player has gone.
TEST_F(PlayerSeamless, OneStreamThroughTrackChangesSeeksAndRates)
{
    const QString a = dir->filePath("a.mp3"), b = dir->filePath("b.mp3");
    ASSERT_TRUE(makeTone(a, cbr128(10.0)));
    ASSERT_TRUE(makeTone(b, cbr128(10.0)));
    const qint64 pid = QCoreApplication::applicationPid();
    for (int i = 0; i < 100; ++i) {
        player->setFileName(i % 2 ? a : b);
        player->Play();
        pumpFor(8);
    }
    EXPECT_LE(ownPlaybackStreams(pid), 1);
    for (int i = 0; i < 100; ++i) {
        player->setCurrentPosition(0.015 * i);
        pumpFor(8);
    }
    EXPECT_LE(ownPlaybackStreams(pid), 1);
    for (int i = 0; i < 100; ++i) {
        player->setRate(i % 2 ? 1.0 : 2.0);
        pumpFor(8);
    }
    EXPECT_TRUE(waitFor([&] { return ownPlaybackStreams(pid) == 1; }, 3000)) << ownPlaybackStreams(pid);
    EXPECT_EQ(player->PlayState(), 2);
    player.reset();
    EXPECT_TRUE(waitFor([&] { return ownPlaybackStreams(pid) == 0; }, 3000)) << "a stream was left behind";
}
