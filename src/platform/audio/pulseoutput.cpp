#include "platform/audio/pulseoutput.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <cmath>

namespace tw::audio {

namespace {
constexpr int kFrameBytes = 2 * sizeof(float);
// What is buffered ahead of the ear, and how much of it is topped up at a
// time: the engine wakes about once per top-up. Nothing that must be heard
// at once waits for this buffer to play out (see the header).
constexpr int kTargetMs = 1000;
constexpr int kRequestMs = 250;
constexpr int kStartMs = 50;
// A run's first sound goes out piece by piece as it is made, up to this.
constexpr int kEagerMs = 300;
// How long a new run waits for the server to tell where it reads.
constexpr int kTimingWaitMs = 50;
// How often the server is asked where it reads while sound runs.
constexpr int kTimingEveryMs = 200;
// A server that accepts the connection but never answers counts as absent.
constexpr auto kConnectTimeout = std::chrono::seconds(3);

pa_cvolume toVolume(ChannelGains gains)
{
    pa_cvolume v;
    pa_cvolume_init(&v);
    v.channels = 2;
    v.values[0] = pa_sw_volume_from_linear(gains.left);
    v.values[1] = pa_sw_volume_from_linear(gains.right);
    return v;
}

bool sameGains(ChannelGains a, ChannelGains b) { return a.left == b.left && a.right == b.right; }

void forget(pa_operation *op)
{
    if (op)
        pa_operation_unref(op);
}
} // namespace

PulseOutput::PulseOutput() : loop_(pa_mainloop_new()) {}

PulseOutput::~PulseOutput()
{
    close();
    dropContext();
    if (loop_)
        pa_mainloop_free(loop_);
}

void PulseOutput::prepare() { ensureContext(); }

void PulseOutput::ensureContext()
{
    if (ctx_) {
        const pa_context_state_t st = pa_context_get_state(ctx_);
        if (st != PA_CONTEXT_FAILED && st != PA_CONTEXT_TERMINATED)
            return;
        dropContext();
    }
    if (!loop_) {
        setUnreachable("no main loop");
        return;
    }
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Tunewell");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "tunewell");
    ctx_ = pa_context_new_with_proplist(pa_mainloop_get_api(loop_), "Tunewell", props);
    pa_proplist_free(props);
    ctxWasReady_ = false;
    connectStart_ = std::chrono::steady_clock::now();
    if (!ctx_)
        setUnreachable("no context");
    else if (pa_context_connect(ctx_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        setUnreachable(pa_strerror(pa_context_errno(ctx_)));
}

void PulseOutput::setUnreachable(const char *why)
{
    unreachable_ = true;
    whyUnreachable_ = why;
}

void PulseOutput::dropContext()
{
    dropStream();
    // Streams of a context that goes are gone with it on the server.
    for (pa_stream *s : retired_)
        pa_stream_unref(s);
    retired_.clear();
    if (!ctx_)
        return;
    pa_context_disconnect(ctx_);
    pa_context_unref(ctx_);
    ctx_ = nullptr;
}

void PulseOutput::dropStream()
{
    cancelDrain();
    if (stream_) {
        if (pa_stream_get_state(stream_) == PA_STREAM_CREATING) {
            retired_.push_back(stream_);
        } else {
            if (pa_stream_get_state(stream_) == PA_STREAM_READY)
                pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
        }
        stream_ = nullptr;
    }
    streamRate_ = 0;
    gainsSent_ = false;
    corked_ = false;
    everWritten_ = false;
    queuedEnd_ = 0;
}

void PulseOutput::cancelDrain()
{
    if (drainOp_) {
        pa_operation_cancel(drainOp_);
        pa_operation_unref(drainOp_);
        drainOp_ = nullptr;
    }
    draining_ = false;
    drainDone_ = false;
}

void PulseOutput::start(int sampleRate)
{
    cancelDrain();
    wanted_ = true;
    paused_ = false;
    written_ = 0;
    played_ = 0;
    ranBefore_ = {};
    if (broken_) {
        // The old stream is dead: a new one on a new connection.
        dropContext();
        broken_ = false;
    }
    unreachable_ = false;
    rate_ = sampleRate;
    // One stream at a time: a file at another rate gets a stream of its own.
    if (stream_ && streamRate_ != sampleRate)
        dropStream();
    runPending_ = true;
    ensureContext();
    service();
}

void PulseOutput::beginRun()
{
    runPending_ = false;
    // What is heard now is where the run starts. Its first write goes there
    // in one request: the server takes back what its sink already holds of
    // the old run as far as it can and plays the new run from that point, so
    // there is never a moment with nothing queued between the two (a flush
    // before the write would leave one). Never past what the server has
    // read: the clock runs on through a moment without data, and a start
    // beyond the read point would leave a hole of silence before it. What
    // the old run queued beyond the new one's writes is covered at its end
    // (drain).
    base_ = 0;
    if (everWritten_) {
        const int64_t heard = heardIndex();
        const int64_t read = readIndex();
        base_ = std::max<int64_t>(0, read >= 0 ? std::min(heard, read) : heard);
    }
    writeAt_ = base_;
    lastHeard_ = base_;
    setCorked(paused_);
}

// The server's read point in frames, asked for now; -1 when it does not
// answer within a moment.
int64_t PulseOutput::readIndex()
{
    pa_operation *op = pa_stream_update_timing_info(stream_, nullptr, nullptr);
    if (!op)
        return -1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimingWaitMs);
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING && std::chrono::steady_clock::now() < until) {
        if (pa_mainloop_prepare(loop_, kTimingWaitMs * 1000) < 0 || pa_mainloop_poll(loop_) < 0)
            break;
        pa_mainloop_dispatch(loop_);
    }
    const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
    pa_operation_unref(op);
    if (!done || !streamReady())
        return -1;
    const pa_timing_info *ti = pa_stream_get_timing_info(stream_);
    if (!ti || ti->read_index_corrupt)
        return -1;
    return ti->read_index / kFrameBytes;
}

void PulseOutput::stop()
{
    cancelDrain();
    wanted_ = false;
    runPending_ = false;
    written_ = 0;
    ranBefore_ = {};
    if (streamReady()) {
        setCorked(true);
        if (everWritten_)
            forget(pa_stream_flush(stream_, nullptr, nullptr));
    }
    queuedEnd_ = 0; // the flush leaves nothing queued
}

void PulseOutput::close()
{
    stop();
    dropStream();
}

// Follows the connection: opens the stream once the server is ready, gives
// back retired streams, and tells a server that never came from one that
// went away.
void PulseOutput::service()
{
    for (auto it = retired_.begin(); it != retired_.end();) {
        const pa_stream_state_t st = pa_stream_get_state(*it);
        if (st == PA_STREAM_CREATING) {
            ++it;
            continue;
        }
        if (st == PA_STREAM_READY)
            pa_stream_disconnect(*it);
        pa_stream_unref(*it);
        it = retired_.erase(it);
    }
    if (!wanted_ || unreachable_ || broken_)
        return;
    const pa_context_state_t cst = ctx_ ? pa_context_get_state(ctx_) : PA_CONTEXT_FAILED;
    if (cst == PA_CONTEXT_READY) {
        ctxWasReady_ = true;
        if (!stream_)
            createStream();
        if (stream_) {
            const pa_stream_state_t sst = pa_stream_get_state(stream_);
            if (sst == PA_STREAM_FAILED || sst == PA_STREAM_TERMINATED) {
                setBroken();
            } else if (sst == PA_STREAM_READY) {
                sendGains();
            }
        }
    } else if (cst == PA_CONTEXT_FAILED || cst == PA_CONTEXT_TERMINATED) {
        if (ctxWasReady_)
            setBroken();
        else
            setUnreachable(ctx_ ? pa_strerror(pa_context_errno(ctx_)) : "no context");
    } else if (std::chrono::steady_clock::now() - connectStart_ > kConnectTimeout) {
        setUnreachable("no answer within the connection time-out");
        dropContext();
    }
}

// The stream has gone with the server. It played on until now, as far as
// the time it ran and what it had allows.
void PulseOutput::setBroken()
{
    broken_ = true;
    if (!wanted_ || runPending_ || paused_ || written_ == 0)
        return;
    const auto ran = ranBefore_ + (std::chrono::steady_clock::now() - runSince_);
    const int64_t byTime = int64_t(std::chrono::duration<double>(ran).count() * rate_);
    const int64_t sinceAsked =
        int64_t(std::chrono::duration<double>(std::chrono::steady_clock::now() - playedAt_).count() * rate_);
    played_ = std::clamp<int64_t>(played_ + sinceAsked, played_, std::min(written_, byTime));
}

void PulseOutput::createStream()
{
    pa_sample_spec spec;
    spec.format = PA_SAMPLE_FLOAT32NE;
    spec.rate = uint32_t(rate_);
    spec.channels = 2;
    stream_ = pa_stream_new(ctx_, "Tunewell", &spec, nullptr);
    if (!stream_) {
        broken_ = true;
        return;
    }
    streamRate_ = rate_;
    everWritten_ = false;
    queuedEnd_ = 0;
    lastHeard_ = 0;
    pa_buffer_attr attr;
    attr.maxlength = uint32_t(-1);
    attr.tlength = uint32_t(pa_usec_to_bytes(kTargetMs * PA_USEC_PER_MSEC, &spec));
    // Start as soon as a little is there, not once the whole buffer is: a
    // seek near the end writes less than that, and the clock runs only
    // while the stream plays.
    attr.prebuf = uint32_t(pa_usec_to_bytes(kStartMs * PA_USEC_PER_MSEC, &spec));
    attr.minreq = uint32_t(pa_usec_to_bytes(kRequestMs * PA_USEC_PER_MSEC, &spec));
    attr.fragsize = uint32_t(-1);
    // The sink is asked for a latency to match the buffer, so that it does
    // not run seconds ahead of the ear. The clock may step back: a new run
    // starts at what is heard, behind what the server has read.
    int flags = PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY
                | PA_STREAM_NOT_MONOTONIC;
    corked_ = paused_ || !wanted_;
    if (corked_)
        flags |= PA_STREAM_START_CORKED;
    // The stream starts at the player's volume: not a moment at another.
    const pa_cvolume volume = toVolume(gains_);
    sentGains_ = gains_;
    gainsSent_ = true;
    if (pa_stream_connect_playback(stream_, nullptr, &attr, pa_stream_flags_t(flags), &volume, nullptr) < 0)
        broken_ = true;
}

void PulseOutput::setGains(ChannelGains gains)
{
    gains_ = gains;
    sendGains();
}

// The server applies the stream's volume to what it mixes next, buffered
// sound included; a gain of 0 is silence.
void PulseOutput::sendGains()
{
    if (gainsSent_ && sameGains(sentGains_, gains_))
        return;
    if (!streamReady())
        return; // sent with the stream once it is up
    const pa_cvolume volume = toVolume(gains_);
    if (pa_operation *op =
            pa_context_set_sink_input_volume(ctx_, pa_stream_get_index(stream_), &volume, nullptr, nullptr)) {
        pa_operation_unref(op);
        sentGains_ = gains_;
        gainsSent_ = true;
    }
}

bool PulseOutput::streamReady() const { return stream_ && pa_stream_get_state(stream_) == PA_STREAM_READY; }

void PulseOutput::setCorked(bool corked)
{
    if (corked == corked_ || !streamReady())
        return;
    corked_ = corked;
    forget(pa_stream_cork(stream_, corked ? 1 : 0, nullptr, nullptr));
}

// The stream's frame heard now, in its own counting since it was made.
int64_t PulseOutput::heardIndex()
{
    pa_usec_t usec = 0;
    if (!streamReady() || pa_stream_get_time(stream_, &usec) < 0)
        return lastHeard_;
    lastHeard_ = int64_t(usec * uint64_t(streamRate_) / PA_USEC_PER_SEC);
    return lastHeard_;
}

// Frames of this run queued on the server and not yet taken by its sink:
// by the server's own read index where it has told it, else by the clock.
// The clock alone is not enough: it stops while the server has nothing to
// play, and a feed that waited for it to move would wait for ever.
int64_t PulseOutput::queuedFrames()
{
    int64_t taken = heardIndex();
    const pa_timing_info *ti = pa_stream_get_timing_info(stream_);
    if (ti && !ti->read_index_corrupt)
        taken = std::max<int64_t>(taken, ti->read_index / kFrameBytes);
    return std::clamp<int64_t>(writeAt_ - std::max(taken, base_), 0, written_);
}

int64_t PulseOutput::writableFrames()
{
    service();
    if (broken_ || !wanted_ || !streamReady())
        return 0;
    if (runPending_)
        return int64_t(rate_) * kTargetMs / 1000;
    // The server's own requests lose count after the jumps of a new run:
    // keep the buffer full by what is known to be written and taken.
    const int64_t room = int64_t(rate_) * kTargetMs / 1000 - queuedFrames();
    // Top up in whole requests, not in the crumbs that free up between two.
    if (written_ > 0 && room < int64_t(rate_) * kRequestMs / 1000)
        return 0;
    return std::max<int64_t>(0, room);
}

void PulseOutput::write(const float *samples, int64_t frames)
{
    if (!wanted_ || !streamReady() || frames <= 0)
        return;
    // The old run is dropped only now, with the new one's first sound in
    // hand: the server is never left waiting for it.
    if (runPending_)
        beginRun();
    if (draining_)
        cancelDrain(); // more came after all: no end yet
    const int64_t at = writeAt_ * kFrameBytes;
    if (pa_stream_write(stream_, samples, size_t(frames) * kFrameBytes, nullptr, at, PA_SEEK_ABSOLUTE) != 0)
        return;
    const bool first = written_ == 0;
    if (first && !paused_)
        runSince_ = std::chrono::steady_clock::now();
    written_ += frames;
    writeAt_ += frames;
    queuedEnd_ = std::max(queuedEnd_, writeAt_);
    everWritten_ = true;
    // The first pieces of a run go out now, not after the whole top-up has
    // been decoded: that is when they are heard.
    if (written_ - frames < int64_t(rate_) * kEagerMs / 1000 && loop_)
        pa_mainloop_iterate(loop_, 0, nullptr);
}

void PulseOutput::setPaused(bool paused)
{
    if (paused == paused_)
        return;
    paused_ = paused;
    const auto now = std::chrono::steady_clock::now();
    if (paused && written_ > 0)
        ranBefore_ += now - runSince_;
    else
        runSince_ = now;
    // A run not begun yet is corked or not when it begins; until then the
    // old one may go on only while not paused.
    if (wanted_ && (!runPending_ || paused))
        setCorked(paused);
}

int64_t PulseOutput::playedFrames()
{
    if (!wanted_ || runPending_)
        return 0;
    // A stream that broke keeps what it had played.
    if (!streamReady())
        return played_;
    int64_t frames = heardIndex() - base_;
    // A run cannot have played more than the time it ran: a timing report
    // taken while the sink ran far ahead must not end a track early.
    auto ran = ranBefore_;
    if (!paused_ && written_ > 0)
        ran += std::chrono::steady_clock::now() - runSince_;
    frames = std::min(frames, int64_t(std::chrono::duration<double>(ran).count() * rate_));
    played_ = std::clamp<int64_t>(frames, 0, written_);
    playedAt_ = std::chrono::steady_clock::now();
    return played_;
}

void PulseOutput::onDrained(pa_stream *stream, int success, void *self)
{
    auto *out = static_cast<PulseOutput *>(self);
    if (!success)
        return;
    out->drainDone_ = true;
    out->drainDoneAt_ = std::chrono::steady_clock::now();
    const pa_timing_info *timing = pa_stream_get_timing_info(stream);
    out->sinkHeld_ = std::chrono::microseconds(timing ? timing->sink_usec : 0);
}

void PulseOutput::drain()
{
    if (!streamReady() || !wanted_)
        return;
    if (runPending_)
        beginRun(); // a run without a sound: what the old one left goes
    // What an earlier run queued beyond this run's end is not heard.
    if (!draining_ && queuedEnd_ > writeAt_) {
        const std::vector<float> silence(size_t(queuedEnd_ - writeAt_) * 2, 0.0f);
        pa_stream_write(stream_, silence.data(), silence.size() * sizeof(float), nullptr, writeAt_ * kFrameBytes,
                        PA_SEEK_ABSOLUTE);
        queuedEnd_ = writeAt_;
    }
    draining_ = true;
    if (!drainOp_ && !drainDone_)
        drainOp_ = pa_stream_drain(stream_, &PulseOutput::onDrained, this);
}

bool PulseOutput::drained()
{
    service();
    if (written_ == 0)
        return true;
    // Heard to the end. The server's word alone comes too early: it answers
    // once its sink has taken the data, which may be long before it plays
    // it. Its answer bounds the wait should the clock stop short of the end.
    if (draining_ && playedFrames() >= written_)
        return true;
    if (drainDone_)
        return std::chrono::steady_clock::now() >= drainDoneAt_ + sinkHeld_;
    if (drainOp_ && pa_operation_get_state(drainOp_) != PA_OPERATION_RUNNING) {
        pa_operation_unref(drainOp_);
        drainOp_ = nullptr;
        // A drain that did not complete is asked again on the next round.
    }
    return false;
}

void PulseOutput::wait(int timeoutMs)
{
    if (!loop_)
        return;
    if (wanted_ && !paused_ && !runPending_ && written_ > 0 && streamReady()) {
        // Wake for the next top-up: the server is not relied on to ask for it.
        if (!draining_) {
            const int64_t keep = int64_t(rate_) * (kTargetMs - kRequestMs) / 1000;
            const int ms = int(std::ceil(double(queuedFrames() - keep) * 1000.0 / rate_));
            timeoutMs = std::clamp(ms, 1, timeoutMs);
        }
        // The server's read index, fresh a few times a second whatever the
        // clock does (see queuedFrames).
        const auto now = std::chrono::steady_clock::now();
        if (now - timingAsked_ >= std::chrono::milliseconds(kTimingEveryMs)) {
            timingAsked_ = now;
            forget(pa_stream_update_timing_info(stream_, nullptr, nullptr));
        }
    }
    if (pa_mainloop_prepare(loop_, timeoutMs * 1000) < 0)
        return;
    if (pa_mainloop_poll(loop_) < 0)
        return;
    pa_mainloop_dispatch(loop_);
}

void PulseOutput::wakeup()
{
    if (loop_)
        pa_mainloop_wakeup(loop_);
}

} // namespace tw::audio
