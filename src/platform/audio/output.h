#pragma once
// Where decoded, mixed audio goes: interleaved float stereo at the file's
// rate. Every call comes from the engine thread except wakeup().
#include "platform/audio/mixer.h"

#include <cstdint>
#include <string>

namespace tw::audio {

class AudioOutput {
public:
    virtual ~AudioOutput() = default;

    // A new run of sound at this rate: what an earlier run left buffered and
    // not yet heard is dropped, as far as the output can take it back, and
    // what is written next is heard as soon as it can be, without a hole.
    // The frame counters start at 0 again. The stream itself is kept.
    virtual void start(int sampleRate) = 0;
    // Nothing more is heard; the stream is kept for the next run.
    virtual void stop() = 0;
    // Gives the stream back (at the end, or when another output takes over).
    virtual void close() = 0;
    // A run is on.
    virtual bool isOpen() const = 0;

    // Frames that should be written now to keep the buffer full.
    virtual int64_t writableFrames() = 0;
    virtual void write(const float *interleavedStereo, int64_t frames) = 0;
    // Paused holds what is buffered and stops the clock.
    virtual void setPaused(bool paused) = 0;
    // Volume, balance and mute, heard at once, buffered sound included.
    // Kept across runs: a stream starts with the last gains set.
    virtual void setGains(ChannelGains gains) = 0;
    // Frames of this run heard so far, the output's own latency taken off.
    virtual int64_t playedFrames() = 0;
    // No more comes: play out what is buffered, however little. Writing
    // again takes it back.
    virtual void drain() = 0;
    // Everything written has been heard.
    virtual bool drained() = 0;

    // Gets ready to play before the first run is asked for (a connection
    // to a sound server), so that the first sound waits for nothing more.
    virtual void prepare() {}

    // The stream could not be set up because no server answers; the
    // server's or the library's word on why.
    virtual bool unreachable() const { return false; }
    virtual std::string unreachableReason() const { return {}; }
    // The stream broke while playing (the server went away).
    virtual bool broken() const { return false; }

    // Waits until there is something to do, a wakeup() or the timeout.
    // An output may return earlier when it needs feeding or has drained.
    virtual void wait(int timeoutMs) = 0;
    // Ends a wait(); safe from any thread.
    virtual void wakeup() = 0;
};

} // namespace tw::audio
