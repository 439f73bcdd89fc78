#pragma once
// What is heard: the test environment's sound server plays into a null sink,
// and its monitor is recorded here (16-bit stereo at 44100 Hz) while the
// event loop runs. Test programs take turns sounding into the shared sink.
#include <QByteArray>
#include <QLockFile>
#include <QProcess>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

namespace tw::test {

constexpr int kMonitorRate = 44100;

// The turn of this test program at the shared sink, held until released;
// null when the test environment has no sound server.
std::unique_ptr<QLockFile> takeSoundTurn();
// The null sink of the test environment, or empty.
QString testSink();

class Monitor {
public:
    // Starts recording; an idle null sink renders ahead, so the first two
    // seconds are waited for, while its small latency takes over.
    bool start(const QString &sink);
    ~Monitor();

    // Takes in what the recorder has delivered (the event loop does too)
    // and notes when, so that a recorded frame can be put on the clock.
    void poll();
    int64_t frames() const { return data_.size() / 4; }
    float at(int64_t frame, int ch) const
    {
        const auto *s = reinterpret_cast<const int16_t *>(data_.constData());
        return s[2 * frame + ch] / 32768.0f;
    }
    // Monotonic seconds (steady clock) at which a frame was played: an
    // upper bound, the recorder's own buffering only makes it later.
    double wallOf(int64_t frame) const;

    // First and last frame louder than the threshold, from a frame on.
    int64_t firstLoud(int64_t from = 0, float threshold = 0.1f) const;
    int64_t lastLoud(float threshold = 0.1f) const;
    // The longest run of frames quieter than the threshold on both channels
    // within [from, to); where it starts goes to *where.
    int64_t longestSilence(int64_t from, int64_t to, float threshold = 0.01f, int64_t *where = nullptr) const;
    // Level in dBFS: the median of 10 ms blocks.
    double levelDb(int64_t from, int64_t to, int ch) const;
    // Frames at which the level of a tone steps between half and quarter
    // scale (-9 and -15 dBFS), from 10 ms blocks: the file's clock as heard.
    std::vector<int64_t> levelSteps(int64_t from, int64_t to) const;
    // Frequency from interpolated zero crossings, the median of 100 ms blocks.
    double frequency(int64_t from, int64_t to, int ch) const;
    // Rising zero crossings of a channel, interpolated, in frames.
    std::vector<double> crossings(int64_t from, int64_t to, int ch) const;

private:
    QProcess proc_;
    QByteArray data_;
    struct Mark {
        double wall;
        int64_t frames;
    };
    std::vector<Mark> marks_;
};

// This test program's turn at the test environment's sink and a recording
// of its monitor, for as long as the object lives. Without a test sound
// server it holds neither.
class SinkRecording {
public:
    SinkRecording();
    bool available() const { return turn_ != nullptr; } // there is a test sound server
    bool recording() const { return recording_; }       // ...and its monitor is being recorded
    Monitor &monitor() { return monitor_; }

private:
    std::unique_ptr<QLockFile> turn_; // released after the recorder has stopped
    Monitor monitor_;
    bool recording_ = false;
};

// Monotonic seconds, the clock Monitor::wallOf answers in.
double monotonicSeconds();

// The sink inputs (playback streams) on the test sound server that belong
// to this process; -1 when pactl cannot tell.
int ownPlaybackStreams(qint64 pid);

} // namespace tw::test
