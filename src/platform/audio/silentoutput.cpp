#include "platform/audio/silentoutput.h"

#include <algorithm>
#include <cmath>

namespace tw::audio {

namespace {
// Like the sound server's buffer: topped up a chunk at a time, so the engine
// sleeps most of the time.
constexpr int kBufferMs = 1000;
constexpr int kChunkMs = 250;
} // namespace

void SilentOutput::start(int sampleRate)
{
    m_open = true;
    m_paused = false;
    m_rate = sampleRate;
    m_bufferFrames = int64_t(sampleRate) * kBufferMs / 1000;
    m_written = 0;
    m_played = 0.0;
    m_last = Clock::now();
}

void SilentOutput::stop()
{
    m_open = false;
    m_written = 0;
    m_played = 0.0;
}

void SilentOutput::advance()
{
    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - m_last).count();
    m_last = now;
    // Like a sound card: the clock runs only while there is something to
    // play, so an underrun does not bank time.
    if (m_open && !m_paused)
        m_played = std::min(double(m_written), m_played + elapsed * m_rate);
}

int64_t SilentOutput::writableFrames()
{
    if (!m_open)
        return 0;
    advance();
    return std::max<int64_t>(0, m_bufferFrames - (m_written - int64_t(m_played)));
}

void SilentOutput::write(const float *, int64_t frames)
{
    advance();
    m_written += frames;
}

void SilentOutput::setPaused(bool paused)
{
    advance();
    m_paused = paused;
}

int64_t SilentOutput::playedFrames()
{
    advance();
    return int64_t(m_played);
}

bool SilentOutput::drained()
{
    advance();
    return int64_t(m_played) >= m_written;
}

void SilentOutput::wait(int timeoutMs)
{
    if (m_open && !m_paused) {
        advance();
        // Sleep until a chunk can be written, or, when nothing more came,
        // until all is played and the end can be told.
        const double ahead = double(m_written) - m_played;
        const double room = double(m_bufferFrames) * (kBufferMs - kChunkMs) / kBufferMs;
        if (ahead > 0) {
            const double frames = ahead > room ? ahead - room : ahead;
            const int ms = int(std::ceil(frames * 1000.0 / m_rate));
            timeoutMs = std::clamp(ms, 1, timeoutMs);
        }
    }
    std::unique_lock lock(m_wakeMutex);
    m_wakeCv.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return m_woken; });
    m_woken = false;
}

void SilentOutput::wakeup()
{
    {
        std::lock_guard lock(m_wakeMutex);
        m_woken = true;
    }
    m_wakeCv.notify_one();
}

} // namespace tw::audio
