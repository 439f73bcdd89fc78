#pragma once
// Output to the desktop's sound server through libpulse, with a main loop
// that the engine thread runs itself: no extra thread.
//
// One playback stream serves the player's whole life (a new one only after
// the server was lost, or for a run that starts with a file at another
// sample rate; one that follows in the same run comes resampled), so that the
// desktop's mixer shows one entry and nothing is left behind. The buffer is
// large, so the engine wakes a few times a second; what must be heard at
// once goes around it: volume, balance and mute are the stream's volume on
// the server, pause corks the stream, and a new run (a seek, a new track, a
// new rate) writes over what is queued from the point being heard, so that
// the server takes back what it can and nothing falls silent.
#include "platform/audio/output.h"

#include <chrono>
#include <string>
#include <vector>

struct pa_mainloop;
struct pa_context;
struct pa_stream;
struct pa_operation;

namespace tw::audio {

class PulseOutput : public AudioOutput {
public:
    PulseOutput();
    ~PulseOutput() override;

    void start(int sampleRate) override;
    void stop() override;
    void close() override;
    bool isOpen() const override { return wanted_; }
    int64_t writableFrames() override;
    void write(const float *interleavedStereo, int64_t frames) override;
    void setPaused(bool paused) override;
    void setGains(ChannelGains gains) override;
    int64_t playedFrames() override;
    void drain() override;
    bool drained() override;
    // Connects to the server.
    void prepare() override;
    bool unreachable() const override { return unreachable_; }
    std::string unreachableReason() const override { return whyUnreachable_; }
    bool broken() const override { return broken_; }
    void wait(int timeoutMs) override;
    void wakeup() override;

private:
    void ensureContext();
    void setUnreachable(const char *why);
    void setBroken();
    void dropContext();
    void service();
    void createStream();
    void dropStream();
    void beginRun();
    bool streamReady() const;
    void setCorked(bool corked);
    void sendGains();
    void cancelDrain();
    int64_t heardIndex();
    int64_t readIndex();
    int64_t queuedFrames();
    static void onDrained(pa_stream *, int success, void *self);

    pa_mainloop *loop_ = nullptr;
    pa_context *ctx_ = nullptr;
    pa_stream *stream_ = nullptr;
    // Streams dropped while the server was still setting them up: they are
    // given back once it has (a stream dropped earlier would stay behind).
    std::vector<pa_stream *> retired_;
    pa_operation *drainOp_ = nullptr;
    bool ctxWasReady_ = false;
    std::chrono::steady_clock::time_point connectStart_;

    bool wanted_ = false;     // a run is on
    bool runPending_ = false; // ...and begins once the stream is ready
    bool paused_ = false;
    bool corked_ = false;      // as last asked of the server
    bool everWritten_ = false; // the stream has had data
    bool draining_ = false;    // the engine has written all there is
    bool drainDone_ = false;   // the server has played out the stream
    std::chrono::steady_clock::time_point drainDoneAt_;
    std::chrono::microseconds sinkHeld_{0}; // what its sink still held then
    bool unreachable_ = false;
    std::string whyUnreachable_;
    bool broken_ = false;
    ChannelGains gains_;
    ChannelGains sentGains_;
    bool gainsSent_ = false;
    int rate_ = 44100;   // of the run
    int streamRate_ = 0; // of the stream
    // The run in the stream's own frame counting: where it began, and where
    // the next write goes (always written at a stated place).
    int64_t base_ = 0;
    int64_t writeAt_ = 0;
    int64_t written_ = 0;
    int64_t played_ = 0; // as last known, and when
    std::chrono::steady_clock::time_point playedAt_;
    // The end of what any run has queued (a new run overwrites the old one
    // only as far as it writes).
    int64_t queuedEnd_ = 0;
    std::chrono::steady_clock::time_point timingAsked_;
    int64_t lastHeard_ = 0;
    // How long the run has played (uncorked since its first write).
    std::chrono::steady_clock::duration ranBefore_{};
    std::chrono::steady_clock::time_point runSince_;
};

} // namespace tw::audio
