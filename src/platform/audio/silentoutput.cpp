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
    open_ = true;
    paused_ = false;
    rate_ = sampleRate;
    bufferFrames_ = int64_t(sampleRate) * kBufferMs / 1000;
    written_ = 0;
    played_ = 0.0;
    last_ = Clock::now();
}

void SilentOutput::stop()
{
    open_ = false;
    written_ = 0;
    played_ = 0.0;
}

void SilentOutput::advance()
{
    const auto now = Clock::now();
    const double elapsed = std::chrono::duration<double>(now - last_).count();
    last_ = now;
    // Like a sound card: the clock runs only while there is something to
    // play, so an underrun does not bank time.
    if (open_ && !paused_)
        played_ = std::min(double(written_), played_ + elapsed * rate_);
}

int64_t SilentOutput::writableFrames()
{
    if (!open_)
        return 0;
    advance();
    return std::max<int64_t>(0, bufferFrames_ - (written_ - int64_t(played_)));
}

void SilentOutput::write(const float *, int64_t frames)
{
    advance();
    written_ += frames;
}

void SilentOutput::setPaused(bool paused)
{
    advance();
    paused_ = paused;
}

int64_t SilentOutput::playedFrames()
{
    advance();
    return int64_t(played_);
}

bool SilentOutput::drained()
{
    advance();
    return int64_t(played_) >= written_;
}

void SilentOutput::wait(int timeoutMs)
{
    if (open_ && !paused_) {
        advance();
        // Sleep until a chunk can be written, or, when nothing more came,
        // until all is played and the end can be told.
        const double ahead = double(written_) - played_;
        const double room = double(bufferFrames_) * (kBufferMs - kChunkMs) / kBufferMs;
        if (ahead > 0) {
            const double frames = ahead > room ? ahead - room : ahead;
            const int ms = int(std::ceil(frames * 1000.0 / rate_));
            timeoutMs = std::clamp(ms, 1, timeoutMs);
        }
    }
    std::unique_lock lock(wakeMutex_);
    wakeCv_.wait_for(lock, std::chrono::milliseconds(timeoutMs), [this] { return woken_; });
    woken_ = false;
}

void SilentOutput::wakeup()
{
    {
        std::lock_guard lock(wakeMutex_);
        woken_ = true;
    }
    wakeCv_.notify_one();
}

} // namespace tw::audio
