/*
 * Records what a test's sound sink plays by running parec on the sink's monitor as raw stereo
 * 16-bit samples, then analyses those samples. Each read appends the new bytes and a mark that
 * pairs the read time with the frame count so far; wallOf maps a frame back to a time through
 * these marks. The analysis methods scan a range of frames for loudness, silence, zero crossings,
 * level steps or pitch. takeSoundTurn serialises test programs on one lock file, and SinkRecording
 * records only while it holds that turn.
 */
#include "support/monitor.h"

#include "support/mp3gen.h"
#include "support/qtapp.h"

#include <QDir>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace tw::test {

double monotonicSeconds()
{
    // A steady clock keeps marks and deadlines free of jumps when the wall clock is set.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

QString testSink() { return qEnvironmentVariable("TUNEWELL_TEST_SINK"); }

std::unique_ptr<QLockFile> takeSoundTurn()
{
    // An empty TUNEWELL_TEST_SINK means there is no sink to sound into, so no turn is taken and no
    // recording starts.
    if (testSink().isEmpty())
        return nullptr;
    // ctest runs test programs side by side: only one may sound into the
    // shared sink at a time, or each hears the other.
    auto lock = std::make_unique<QLockFile>(QDir::tempPath() + "/tunewell-sound-test.lock");
    lock->setStaleLockTime(0);
    lock->lock();
    return lock;
}

SinkRecording::SinkRecording() : turn_(takeSoundTurn())
{
    if (turn_)
        recording_ = monitor_.start(testSink());
}

bool Monitor::start(const QString &sink)
{
    // The connection is made before the process starts so that no output arrives before poll is
    // attached.
    QObject::connect(&proc_, &QProcess::readyReadStandardOutput, [this] { poll(); });
    proc_.start("parec", {"-d", sink + ".monitor", "--raw", "--format=s16le", "--rate=44100", "--channels=2",
                          "--latency-msec=5"});
    if (!proc_.waitForStarted(5000))
        return false;
    // An idle null sink renders up to two seconds ahead; the recorder's
    // small latency takes over only once that block has run out.
    const double until = monotonicSeconds() + 2.2;
    waitFor([&] { return monotonicSeconds() >= until; }, 5000);
    return true;
}

Monitor::~Monitor()
{
    proc_.kill();
    proc_.waitForFinished(2000);
}

void Monitor::poll()
{
    data_ += proc_.readAllStandardOutput();
    marks_.push_back({monotonicSeconds(), frames()});
}

double Monitor::wallOf(int64_t frame) const
{
    for (const Mark &m : marks_)
        if (m.frames > frame)
            return m.wall - double(m.frames - frame) / kMonitorRate;
    return -1;
}

int64_t Monitor::firstLoud(int64_t from, float threshold) const
{
    // A frame counts as loud when either channel passes the threshold; -1 means none did.
    for (int64_t f = std::max<int64_t>(0, from); f < frames(); ++f)
        if (std::abs(at(f, 0)) > threshold || std::abs(at(f, 1)) > threshold)
            return f;
    return -1;
}

int64_t Monitor::lastLoud(float threshold) const
{
    for (int64_t f = frames() - 1; f >= 0; --f)
        if (std::abs(at(f, 0)) > threshold || std::abs(at(f, 1)) > threshold)
            return f;
    return -1;
}

int64_t Monitor::longestSilence(int64_t from, int64_t to, float threshold, int64_t *where) const
{
    int64_t best = 0, run = 0;
    to = std::min(to, frames());
    for (int64_t f = std::max<int64_t>(0, from); f < to; ++f) {
        // Quiet needs both channels below the threshold. where is set only when a run becomes the
        // longest, to that run's first frame, and is left untouched when no frame is quiet.
        if (std::abs(at(f, 0)) < threshold && std::abs(at(f, 1)) < threshold) {
            if (++run > best) {
                best = run;
                if (where)
                    *where = f - run + 1;
            }
        } else {
            run = 0;
        }
    }
    return best;
}

double Monitor::levelDb(int64_t from, int64_t to, int ch) const
{
    std::vector<double> blocks;
    // Mean squares over hundredth-of-a-second blocks, then their median, so a short click or
    // dropout does not move the level. A trailing partial block is dropped, a range shorter than
    // one block gives -999, and digital silence gives -200.
    const int block = kMonitorRate / 100;
    for (int64_t b = from; b + block <= to; b += block) {
        double sum = 0;
        for (int64_t f = b; f < b + block; ++f)
            sum += double(at(f, ch)) * at(f, ch);
        blocks.push_back(sum / block);
    }
    if (blocks.empty())
        return -999;
    std::nth_element(blocks.begin(), blocks.begin() + blocks.size() / 2, blocks.end());
    const double ms = blocks[blocks.size() / 2];
    return ms > 0 ? 10 * std::log10(ms) : -200;
}

std::vector<double> Monitor::crossings(int64_t from, int64_t to, int ch) const
{
    std::vector<double> out;
    to = std::min(to, frames());
    for (int64_t f = std::max<int64_t>(0, from); f + 1 < to; ++f) {
        const float x0 = at(f, ch), x1 = at(f + 1, ch);
        if (x0 < 0 && x1 >= 0)
            out.push_back(double(f) + x0 / (x0 - x1));
    }
    return out;
}

std::vector<int64_t> Monitor::levelSteps(int64_t from, int64_t to) const
{
    std::vector<int64_t> steps;
    const int block = kMonitorRate / 100;
    int state = 0; // 1 loud, -1 quiet
    for (int64_t b = from; b + block <= to; b += block) {
        const double db = levelDb(b, b + block, 0);
        // Levels between -13 and -11 dB keep the previous state, so noise near one threshold makes
        // no steps. The first decided block only sets the state, and a step is recorded at the
        // first block of the new state.
        const int now = db > -11.0 ? 1 : db < -13.0 ? -1 : state;
        if (state != 0 && now != state)
            steps.push_back(b);
        state = now;
    }
    return steps;
}

double Monitor::frequency(int64_t from, int64_t to, int ch) const
{
    std::vector<double> estimates;
    const int block = kMonitorRate / 10;
    for (int64_t b = from; b + block <= to; b += block) {
        const std::vector<double> c = crossings(b, b + block, ch);
        // Crossings minus one whole periods over the span they cover: 11 crossings spread over a
        // tenth of a second's frames give 100 Hz. Blocks with fewer than three crossings give no
        // estimate, and the median of the estimates is returned.
        if (c.size() > 2)
            estimates.push_back(double(c.size() - 1) * kMonitorRate / (c.back() - c.front()));
    }
    if (estimates.empty())
        return 0;
    std::nth_element(estimates.begin(), estimates.begin() + estimates.size() / 2, estimates.end());
    return estimates[estimates.size() / 2];
}

int ownPlaybackStreams(qint64 pid)
{
    QString out;
    // -1 tells a failed pactl run apart from zero streams; otherwise the count is the number of
    // sink inputs whose process id matches pid.
    if (!runProgram("pactl", {"list", "sink-inputs"}, &out))
        return -1;
    const QRegularExpression re(QStringLiteral("application\\.process\\.id = \"%1\"").arg(pid));
    return int(out.count(re));
}

} // namespace tw::test
