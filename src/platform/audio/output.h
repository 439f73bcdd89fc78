#pragma once
// Where decoded, mixed audio goes: interleaved float stereo at the file's
// rate. Every call comes from the engine thread except wakeup().
#include "platform/audio/mixer.h"

#include <cstdint>

namespace tw::audio {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // A fresh stream at this rate, playing as soon as enough is written;
    // the frame counters start at 0 again.
    virtual void start(int sampleRate) = 0;
    // Drops the stream and whatever it still holds.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;

    // Frames that can be written now without waiting.
    virtual int64_t writableFrames() = 0;
    virtual void write(const float *interleavedStereo, int64_t frames) = 0;
    // Paused holds what is buffered and stops the clock.
    virtual void setPaused(bool paused) = 0;
    // Volume, balance and mute, heard at once, buffered sound included.
    // Kept across streams: a stream starts with the last gains set.
    virtual void setGains(ChannelGains gains) = 0;
    // Frames heard so far, the output's own latency taken off.
    virtual int64_t playedFrames() = 0;
    // No more comes: play out what is buffered, however little.
    virtual void drain() = 0;
    // Everything written has been heard.
    virtual bool drained() = 0;

    // The stream could not be set up because no server answers.
    virtual bool unreachable() const { return false; }
    // The stream broke while playing (the server went away).
    virtual bool broken() const { return false; }

    // Waits until there is something to do, a wakeup() or the timeout.
    // An output may return earlier when it needs feeding or has drained.
    virtual void wait(int timeoutMs) = 0;
    // Ends a wait(); safe from any thread.
    virtual void wakeup() = 0;
};

} // namespace tw::audio
