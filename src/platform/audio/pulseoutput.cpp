#include "platform/audio/pulseoutput.h"

#include <pulse/pulseaudio.h>

#include <algorithm>

namespace tw::audio {

namespace {
constexpr int kFrameBytes = 2 * sizeof(float);
// What is buffered ahead of the ear, and how much of it is topped up at a
// time: the engine wakes about once per request. Nothing that must be heard
// at once waits for this buffer to play out (see the header).
constexpr int kTargetMs = 1000;
constexpr int kRequestMs = 250;
constexpr int kStartMs = 50;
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
    if (!m_ctx)
        return;
    pa_context_disconnect(m_ctx);
    pa_context_unref(m_ctx);
    m_ctx = nullptr;
}

void PulseOutput::start(int sampleRate)
{
    close();
    m_wanted = true;
    m_paused = false;
    m_drainDone = false;
    m_draining = false;
    m_unreachable = false;
    m_broken = false;
    m_rate = sampleRate;
    m_written = 0;
    ensureContext();
    service();
}

void PulseOutput::close()
{
    m_wanted = false;
    if (m_drainOp) {
        pa_operation_cancel(m_drainOp);
        pa_operation_unref(m_drainOp);
        m_drainOp = nullptr;
    }
    if (m_stream) {
        pa_stream_disconnect(m_stream);
        pa_stream_unref(m_stream);
        m_stream = nullptr;
    }
    m_gainsSent = false;
    m_draining = false;
    m_written = 0;
    m_ranBefore = {};
}

// Follows the connection: opens the stream once the server is ready, and
// tells a server that never came from one that went away.
void PulseOutput::service()
{
    if (!m_wanted || m_unreachable || m_broken)
        return;
    const pa_context_state_t cst = m_ctx ? pa_context_get_state(m_ctx) : PA_CONTEXT_FAILED;
    if (cst == PA_CONTEXT_READY) {
        m_ctxWasReady = true;
        if (!m_stream)
            createStream();
        if (m_stream) {
            const pa_stream_state_t sst = pa_stream_get_state(m_stream);
            if (sst == PA_STREAM_FAILED || sst == PA_STREAM_TERMINATED)
                m_broken = true;
            else if (sst == PA_STREAM_READY)
                sendGains();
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
    // not run seconds ahead of the ear.
    int flags = PA_STREAM_INTERPOLATE_TIMING | PA_STREAM_AUTO_TIMING_UPDATE | PA_STREAM_ADJUST_LATENCY;
    if (m_paused)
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

int64_t PulseOutput::writableFrames()
{
    service();
    if (m_broken || !streamReady())
        return 0;
    const size_t bytes = pa_stream_writable_size(m_stream);
    if (bytes == size_t(-1))
        return 0;
    // Top up in whole requests, not in the crumbs that free up between two.
    const pa_buffer_attr *attr = pa_stream_get_buffer_attr(m_stream);
    if (attr && bytes < attr->minreq)
        return 0;
    return int64_t(bytes / kFrameBytes);
}

void PulseOutput::write(const float *samples, int64_t frames)
{
    if (!streamReady() || frames <= 0)
        return;
    if (pa_stream_write(m_stream, samples, size_t(frames) * kFrameBytes, nullptr, 0, PA_SEEK_RELATIVE) == 0) {
        if (m_written == 0 && !m_paused)
            m_runSince = std::chrono::steady_clock::now();
        m_written += frames;
    }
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
    if (streamReady()) {
        if (pa_operation *op = pa_stream_cork(m_stream, paused ? 1 : 0, nullptr, nullptr))
            pa_operation_unref(op);
    }
}

int64_t PulseOutput::playedFrames()
{
    if (!streamReady())
        return 0;
    pa_usec_t usec = 0;
    if (pa_stream_get_time(m_stream, &usec) < 0)
        return 0;
    int64_t frames = int64_t(usec * uint64_t(m_rate) / PA_USEC_PER_SEC);
    // A stream cannot have played more than the time it ran: a timing
    // report taken while the sink ran far ahead must not end a track early.
    auto ran = m_ranBefore;
    if (!m_paused && m_written > 0)
        ran += std::chrono::steady_clock::now() - m_runSince;
    frames = std::min(frames, int64_t(std::chrono::duration<double>(ran).count() * m_rate));
    return std::min(frames, m_written);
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
    if (!streamReady())
        return;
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
