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

bool sameGains(ChannelGains a, ChannelGains b)
{
    return a.left == b.left && a.right == b.right;
}

void forget(pa_operation *op)
{
    if (op)
        pa_operation_unref(op);
}
} // namespace

PulseOutput::PulseOutput() : m_loop(pa_mainloop_new()) {}

PulseOutput::~PulseOutput()
{
    close();
    dropContext();
    if (m_loop)
        pa_mainloop_free(m_loop);
}

void PulseOutput::ensureContext()
{
    if (m_ctx) {
        const pa_context_state_t st = pa_context_get_state(m_ctx);
        if (st != PA_CONTEXT_FAILED && st != PA_CONTEXT_TERMINATED)
            return;
        dropContext();
    }
    if (!m_loop) {
        m_unreachable = true;
        return;
    }
    pa_proplist *props = pa_proplist_new();
    pa_proplist_sets(props, PA_PROP_APPLICATION_NAME, "Tunewell");
    pa_proplist_sets(props, PA_PROP_APPLICATION_ICON_NAME, "tunewell");
    m_ctx = pa_context_new_with_proplist(pa_mainloop_get_api(m_loop), "Tunewell", props);
    pa_proplist_free(props);
    m_ctxWasReady = false;
    m_connectStart = std::chrono::steady_clock::now();
    if (!m_ctx || pa_context_connect(m_ctx, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0)
        m_unreachable = true;
}

void PulseOutput::dropContext()
{
    dropStream();
    // Streams of a context that goes are gone with it on the server.
    for (pa_stream *s : m_retired)
        pa_stream_unref(s);
    m_retired.clear();
    if (!m_ctx)
        return;
    pa_context_disconnect(m_ctx);
    pa_context_unref(m_ctx);
    m_ctx = nullptr;
}

void PulseOutput::dropStream()
{
    cancelDrain();
    if (m_stream) {
        if (pa_stream_get_state(m_stream) == PA_STREAM_CREATING) {
            m_retired.push_back(m_stream);
        } else {
            if (pa_stream_get_state(m_stream) == PA_STREAM_READY)
                pa_stream_disconnect(m_stream);
            pa_stream_unref(m_stream);
        }
        m_stream = nullptr;
    }
    m_streamRate = 0;
    m_gainsSent = false;
    m_corked = false;
    m_everWritten = false;
}

void PulseOutput::cancelDrain()
{
    if (m_drainOp) {
        pa_operation_cancel(m_drainOp);
        pa_operation_unref(m_drainOp);
        m_drainOp = nullptr;
    }
    m_draining = false;
    m_drainDone = false;
}

void PulseOutput::start(int sampleRate)
{
    cancelDrain();
    m_wanted = true;
    m_paused = false;
    m_written = 0;
    m_ranBefore = {};
    if (m_broken) {
        // The old stream is dead: a new one on a new connection.
        dropContext();
        m_broken = false;
    }
    m_unreachable = false;
    m_rate = sampleRate;
    // One stream at a time: a file at another rate gets a stream of its own.
    if (m_stream && m_streamRate != sampleRate)
        dropStream();
    m_runPending = true;
    ensureContext();
    service();
}

void PulseOutput::beginRun()
{
    m_runPending = false;
    // What is heard now is where the run starts: written there, the server
    // takes back what its sink already holds of the old run as far as it
    // can, and plays the old one up to that point otherwise, so there is
    // never a hole between the two. Never past what the server has read:
    // the clock runs on through a moment without data, and a start beyond
    // the read point would leave a hole of silence before it.
    m_base = 0;
    if (m_everWritten) {
        const int64_t heard = heardIndex();
        const int64_t read = readIndex();
        m_base = std::max<int64_t>(0, read >= 0 ? std::min(heard, read) : heard);
        forget(pa_stream_flush(m_stream, nullptr, nullptr));
    }
    m_writeAt = m_base;
    m_lastHeard = m_base;
    setCorked(m_paused);
}

// The server's read point in frames, asked for now; -1 when it does not
// answer within a moment.
int64_t PulseOutput::readIndex()
{
    pa_operation *op = pa_stream_update_timing_info(m_stream, nullptr, nullptr);
    if (!op)
        return -1;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kTimingWaitMs);
    while (pa_operation_get_state(op) == PA_OPERATION_RUNNING && std::chrono::steady_clock::now() < until) {
        if (pa_mainloop_prepare(m_loop, kTimingWaitMs * 1000) < 0 || pa_mainloop_poll(m_loop) < 0)
            break;
        pa_mainloop_dispatch(m_loop);
    }
    const bool done = pa_operation_get_state(op) == PA_OPERATION_DONE;
    pa_operation_unref(op);
    if (!done || !streamReady())
        return -1;
    const pa_timing_info *ti = pa_stream_get_timing_info(m_stream);
    if (!ti || ti->read_index_corrupt)
        return -1;
    return ti->read_index / kFrameBytes;
}

void PulseOutput::stop()
{
    cancelDrain();
    m_wanted = false;
    m_runPending = false;
    m_written = 0;
    m_ranBefore = {};
    if (streamReady()) {
        setCorked(true);
        if (m_everWritten)
            forget(pa_stream_flush(m_stream, nullptr, nullptr));
    }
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
    for (auto it = m_retired.begin(); it != m_retired.end();) {
        const pa_stream_state_t st = pa_stream_get_state(*it);
        if (st == PA_STREAM_CREATING) {
            ++it;
            continue;
        }
        if (st == PA_STREAM_READY)
            pa_stream_disconnect(*it);
        pa_stream_unref(*it);
        it = m_retired.erase(it);
    }
    if (!m_wanted || m_unreachable || m_broken)
        return;
    const pa_context_state_t cst = m_ctx ? pa_context_get_state(m_ctx) : PA_CONTEXT_FAILED;
    if (cst == PA_CONTEXT_READY) {
        m_ctxWasReady = true;
        if (!m_stream)
            createStream();
        if (m_stream) {
            const pa_stream_state_t sst = pa_stream_get_state(m_stream);
            if (sst == PA_STREAM_FAILED || sst == PA_STREAM_TERMINATED) {
                m_broken = true;
            } else if (sst == PA_STREAM_READY) {
                sendGains();
            }
        }
    } else if (cst == PA_CONTEXT_FAILED || cst == PA_CONTEXT_TERMINATED) {
        if (m_ctxWasReady)
            m_broken = true;
        else
            m_unreachable = true;
    } else if (std::chrono::steady_clock::now() - m_connectStart > kConnectTimeout) {
        m_unreachable = true;
        dropContext();
    }
}

void PulseOutput::createStream()
{
    pa_sample_spec spec;
    spec.format = PA_SAMPLE_FLOAT32NE;
    spec.rate = uint32_t(m_rate);
    spec.channels = 2;
    m_stream = pa_stream_new(m_ctx, "Tunewell", &spec, nullptr);
    if (!m_stream) {
        m_broken = true;
        return;
    }
    m_streamRate = m_rate;
    m_everWritten = false;
    m_lastHeard = 0;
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
    int flags = PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY |
                PA_STREAM_NOT_MONOTONIC;
    m_corked = m_paused || !m_wanted;
    if (m_corked)
        flags |= PA_STREAM_START_CORKED;
    // The stream starts at the player's volume: not a moment at another.
    const pa_cvolume volume = toVolume(m_gains);
    m_sentGains = m_gains;
    m_gainsSent = true;
    if (pa_stream_connect_playback(m_stream, nullptr, &attr, pa_stream_flags_t(flags), &volume, nullptr) < 0)
        m_broken = true;
}

void PulseOutput::setGains(ChannelGains gains)
{
    m_gains = gains;
    sendGains();
}

// The server applies the stream's volume to what it mixes next, buffered
// sound included; a gain of 0 is silence.
void PulseOutput::sendGains()
{
    if (m_gainsSent && sameGains(m_sentGains, m_gains))
        return;
    if (!streamReady())
        return;  // sent with the stream once it is up
    const pa_cvolume volume = toVolume(m_gains);
    if (pa_operation *op = pa_context_set_sink_input_volume(m_ctx, pa_stream_get_index(m_stream), &volume, nullptr,
                                                            nullptr)) {
        pa_operation_unref(op);
        m_sentGains = m_gains;
        m_gainsSent = true;
    }
}

bool PulseOutput::streamReady() const
{
    return m_stream && pa_stream_get_state(m_stream) == PA_STREAM_READY;
}

void PulseOutput::setCorked(bool corked)
{
    if (corked == m_corked || !streamReady())
        return;
    m_corked = corked;
    forget(pa_stream_cork(m_stream, corked ? 1 : 0, nullptr, nullptr));
}

// The stream's frame heard now, in its own counting since it was made.
int64_t PulseOutput::heardIndex()
{
    pa_usec_t usec = 0;
    if (!streamReady() || pa_stream_get_time(m_stream, &usec) < 0)
        return m_lastHeard;
    m_lastHeard = int64_t(usec * uint64_t(m_streamRate) / PA_USEC_PER_SEC);
    return m_lastHeard;
}

int64_t PulseOutput::writableFrames()
{
    service();
    if (m_broken || !m_wanted || !streamReady())
        return 0;
    if (m_runPending)
        return int64_t(m_rate) * kTargetMs / 1000;
    // The server's own requests lose count after the jumps of a new run:
    // keep the buffer full by what is known to be written and heard.
    const int64_t ahead = m_written - playedFrames();
    const int64_t room = int64_t(m_rate) * kTargetMs / 1000 - ahead;
    // Top up in whole requests, not in the crumbs that free up between two.
    if (m_written > 0 && room < int64_t(m_rate) * kRequestMs / 1000)
        return 0;
    return std::max<int64_t>(0, room);
}

void PulseOutput::write(const float *samples, int64_t frames)
{
    if (!m_wanted || !streamReady() || frames <= 0)
        return;
    // The old run is dropped only now, with the new one's first sound in
    // hand: the server is never left waiting for it.
    if (m_runPending)
        beginRun();
    if (m_draining)
        cancelDrain();  // more came after all: no end yet
    const int64_t at = m_writeAt * kFrameBytes;
    if (pa_stream_write(m_stream, samples, size_t(frames) * kFrameBytes, nullptr, at, PA_SEEK_ABSOLUTE) != 0)
        return;
    const bool first = m_written == 0;
    if (first && !m_paused)
        m_runSince = std::chrono::steady_clock::now();
    m_written += frames;
    m_writeAt += frames;
    m_everWritten = true;
    // The first pieces of a run go out now, not after the whole top-up has
    // been decoded: that is when they are heard.
    if (m_written - frames < int64_t(m_rate) * kEagerMs / 1000 && m_loop)
        pa_mainloop_iterate(m_loop, 0, nullptr);
}

void PulseOutput::setPaused(bool paused)
{
    if (paused == m_paused)
        return;
    m_paused = paused;
    const auto now = std::chrono::steady_clock::now();
    if (paused && m_written > 0)
        m_ranBefore += now - m_runSince;
    else
        m_runSince = now;
    // A run not begun yet is corked or not when it begins; until then the
    // old one may go on only while not paused.
    if (m_wanted && (!m_runPending || paused))
        setCorked(paused);
}

int64_t PulseOutput::playedFrames()
{
    if (!m_wanted || m_runPending || !streamReady())
        return 0;
    int64_t frames = heardIndex() - m_base;
    // A run cannot have played more than the time it ran: a timing report
    // taken while the sink ran far ahead must not end a track early.
    auto ran = m_ranBefore;
    if (!m_paused && m_written > 0)
        ran += std::chrono::steady_clock::now() - m_runSince;
    frames = std::min(frames, int64_t(std::chrono::duration<double>(ran).count() * m_rate));
    return std::clamp<int64_t>(frames, 0, m_written);
}

void PulseOutput::onDrained(pa_stream *stream, int success, void *self)
{
    auto *out = static_cast<PulseOutput *>(self);
    if (!success)
        return;
    out->m_drainDone = true;
    out->m_drainDoneAt = std::chrono::steady_clock::now();
    const pa_timing_info *timing = pa_stream_get_timing_info(stream);
    out->m_sinkHeld = std::chrono::microseconds(timing ? timing->sink_usec : 0);
}

void PulseOutput::drain()
{
    if (!streamReady() || !m_wanted)
        return;
    if (m_runPending)
        beginRun();  // a run without a sound: what the old one left goes
    m_draining = true;
    if (m_drainOp || m_drainDone)
        return;
    m_drainOp = pa_stream_drain(m_stream, &PulseOutput::onDrained, this);
}

bool PulseOutput::drained()
{
    service();
    if (m_written == 0)
        return true;
    // Heard to the end. The server's word alone comes too early: it answers
    // once its sink has taken the data, which may be long before it plays
    // it. Its answer bounds the wait should the clock stop short of the end.
    if (m_draining && playedFrames() >= m_written)
        return true;
    if (m_drainDone)
        return std::chrono::steady_clock::now() >= m_drainDoneAt + m_sinkHeld;
    if (m_drainOp && pa_operation_get_state(m_drainOp) != PA_OPERATION_RUNNING) {
        pa_operation_unref(m_drainOp);
        m_drainOp = nullptr;
        // A drain that did not complete is asked again on the next round.
    }
    return false;
}

void PulseOutput::wait(int timeoutMs)
{
    if (!m_loop)
        return;
    // Wake for the next top-up: the server is not relied on to ask for it.
    if (m_wanted && !m_paused && !m_runPending && !m_draining && m_written > 0 && streamReady()) {
        const int64_t ahead = m_written - playedFrames();
        const int64_t keep = int64_t(m_rate) * (kTargetMs - kRequestMs) / 1000;
        const int ms = int(std::ceil(double(ahead - keep) * 1000.0 / m_rate));
        timeoutMs = std::clamp(ms, 1, timeoutMs);
    }
    if (pa_mainloop_prepare(m_loop, timeoutMs * 1000) < 0)
        return;
    if (pa_mainloop_poll(m_loop) < 0)
        return;
    pa_mainloop_dispatch(m_loop);
}

void PulseOutput::wakeup()
{
    if (m_loop)
        pa_mainloop_wakeup(m_loop);
}

} // namespace tw::audio
