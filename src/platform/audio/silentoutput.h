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
    bool isOpen() const override { return m_open; }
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

    bool m_open = false;
    bool m_paused = false;
    int m_rate = 44100;
    int64_t m_bufferFrames = 0;
    int64_t m_written = 0;
    double m_played = 0.0;
    Clock::time_point m_last;

    std::mutex m_wakeMutex;
    std::condition_variable m_wakeCv;
    bool m_woken = false;
};

} // namespace tw::audio
