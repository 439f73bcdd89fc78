#pragma once
// The silent sink: takes audio at real speed and throws it away, so that
// positions and events behave as with a sound card.
#include "platform/audio/output.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

namespace tw::audio {

class SilentOutput : public AudioOutput {
public:
    void start(int sampleRate) override;
    void stop() override;
    void close() override { stop(); }
    bool isOpen() const override { return open_; }
    int64_t writableFrames() override;
    void write(const float *interleavedStereo, int64_t frames) override;
    void setPaused(bool paused) override;
    void setGains(ChannelGains) override {}
    int64_t playedFrames() override;
    void drain() override {}
    bool drained() override;
    void wait(int timeoutMs) override;
    void wakeup() override;

private:
    using Clock = std::chrono::steady_clock;
    void advance();

    bool open_ = false;
    bool paused_ = false;
    int rate_ = 44100;
    int64_t bufferFrames_ = 0;
    int64_t written_ = 0;
    double played_ = 0.0;
    Clock::time_point last_;

    std::mutex wakeMutex_;
    std::condition_variable wakeCv_;
    bool woken_ = false;
};

} // namespace tw::audio
