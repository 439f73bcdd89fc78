#pragma once
// Output to the desktop's sound server through libpulse, with a main loop
// that the engine thread runs itself: no extra thread. The buffer is large,
// so the engine wakes a few times a second; what must be heard at once goes
// around it: volume, balance and mute are the stream's volume on the server,
// pause corks the stream, and a seek or a new rate starts a fresh stream.
#include "platform/audio/output.h"

#include <chrono>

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
    void close() override;
    bool isOpen() const override { return m_wanted; }
    int64_t writableFrames() override;
    void write(const float *interleavedStereo, int64_t frames) override;
    void setPaused(bool paused) override;
    void setGains(ChannelGains gains) override;
    int64_t playedFrames() override;
    void drain() override;
    bool drained() override;
    bool unreachable() const override { return m_unreachable; }
    bool broken() const override { return m_broken; }
    void wait(int timeoutMs) override;
    void wakeup() override;

private:
    void ensureContext();
    void dropContext();
    void service();
    void createStream();
    bool streamReady() const;
    void sendGains();
    static void onDrained(pa_stream *, int success, void *self);

    pa_mainloop *m_loop = nullptr;
    pa_context *m_ctx = nullptr;
    pa_stream *m_stream = nullptr;
    pa_operation *m_drainOp = nullptr;
    bool m_ctxWasReady = false;
    std::chrono::steady_clock::time_point m_connectStart;

    bool m_wanted = false;
    bool m_paused = false;
    bool m_draining = false;    // the engine has written all there is
    bool m_drainDone = false;   // the server has played out the stream
    std::chrono::steady_clock::time_point m_drainDoneAt;
    std::chrono::microseconds m_sinkHeld{0};  // what its sink still held then
    bool m_unreachable = false;
    bool m_broken = false;
    ChannelGains m_gains;
    ChannelGains m_sentGains;
    bool m_gainsSent = false;
    int m_rate = 44100;
    int64_t m_written = 0;
    // How long the stream has played (uncorked since its first write).
    std::chrono::steady_clock::duration m_ranBefore{};
    std::chrono::steady_clock::time_point m_runSince;
};

} // namespace tw::audio
