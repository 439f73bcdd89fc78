#include "platform/audio/engine.h"

#include "platform/audio/decoder.h"
#include "platform/audio/mixer.h"
#include "platform/audio/positionmap.h"
#include "platform/audio/pulseoutput.h"
#include "platform/audio/silentoutput.h"
#include "platform/audio/timestretch.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tw::audio {

namespace {
constexpr int kChunkFrames = 8192;
// While sound runs steadily the output wakes the engine when it wants more;
// until it runs (start, drain) the engine looks more often, so that the
// position it reports starts moving when the sound does.
constexpr int kSteadyWaitMs = 500;
constexpr int kStartingWaitMs = 20;
constexpr int kIdleWaitMs = 250;
constexpr int kEndWaitMs = 5;
} // namespace

struct Engine::State {
    bool genSet = false;
    uint64_t gen = 0;
    std::unique_ptr<Decoder> decoder;
    bool epochSet = false;
    uint64_t epoch = 0;
    Mode mode = Mode::Stopped;
    double rate = 1.0;
    ChannelGains gains;

    AudioOutput *out = nullptr;
    int64_t outWritten = 0;
    PositionMap map;
    TimeStretch stretch;
    bool stretchFlushed = false;
    bool inputDone = false;
    bool endedPosted = false;
    bool outputFailed = false;

    std::vector<float> buf = std::vector<float>(kChunkFrames * 2);
    std::vector<float> tmp = std::vector<float>(kChunkFrames * 2);
};

Engine::Engine(Backend backend, Listener listener)
    : m_listener(std::move(listener)), m_silent(std::make_unique<SilentOutput>()), m_s(std::make_unique<State>())
{
    if (backend == Backend::Auto)
        m_pulse = std::make_unique<PulseOutput>();
    m_thread = std::thread(&Engine::run, this);
}

Engine::~Engine()
{
    {
        std::lock_guard lock(m_mutex);
        m_quit = true;
    }
    wakeup();
    m_thread.join();
}

void Engine::setTarget(const Target &target)
{
    {
        std::lock_guard lock(m_mutex);
        m_target = target;
        ++m_targetVersion;
    }
    wakeup();
}

bool Engine::heardPosition(uint64_t gen, uint64_t epoch, double *seconds) const
{
    std::lock_guard lock(m_mutex);
    if (!m_heard.valid || m_heard.gen != gen || m_heard.epoch != epoch)
        return false;
    double s = m_heard.seconds;
    if (m_heard.advancing) {
        // Runs on from the last report, but not past what was buffered then,
        // so that a stall cannot run away.
        const double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - m_heard.stamp).count();
        s += std::clamp(since, 0.0, m_heard.horizon) * m_heard.speed;
    }
    *seconds = s;
    return true;
}

void Engine::wakeup()
{
    m_silent->wakeup();
    if (m_pulse)
        m_pulse->wakeup();
}

void Engine::run()
{
    uint64_t seen = 0;
    Target t;
    for (;;) {
        {
            std::lock_guard lock(m_mutex);
            if (m_quit)
                break;
            if (m_targetVersion != seen) {
                t = m_target;
                seen = m_targetVersion;
            }
        }
        reconcile(t);
        State &s = *m_s;
        if (s.decoder && s.mode == Mode::Playing && s.out)
            pump();
        const HeardPosition heard = publish(t);
        {
            std::lock_guard lock(m_mutex);
            if (m_quit || m_targetVersion != seen)
                continue;
        }
        int timeout = kIdleWaitMs;
        if (s.mode == Mode::Playing && s.out) {
            timeout = heard.advancing ? kSteadyWaitMs : kStartingWaitMs;
            // The end is told when it is heard: wake up for it.
            if (heard.advancing && s.inputDone && !s.endedPosted)
                timeout = std::clamp(int(std::ceil(heard.horizon * 1000.0)), kEndWaitMs, timeout);
        }
        AudioOutput *waiter = s.out ? s.out : m_pulse ? static_cast<AudioOutput *>(m_pulse.get()) : m_silent.get();
        waiter->wait(timeout);
    }
    closeOutput();
    m_s->decoder.reset();
}

void Engine::reconcile(const Target &t)
{
    State &s = *m_s;
    if (!s.genSet || t.gen != s.gen) {
        closeOutput();
        s.decoder.reset();
        s.gen = t.gen;
        s.genSet = true;
        s.epochSet = false;
        if (!t.path.empty())
            openFile(t);
    }
    if (!s.decoder)
        return;
    if (!s.epochSet || t.epoch != s.epoch) {
        s.epoch = t.epoch;
        s.epochSet = true;
        closeOutput();
        reposition(t.startPos);
    }
    if (t.rate != s.rate)
        changeRate(t.rate);
    s.mode = t.mode;
    s.gains = channelGains(t.volume, t.balance, t.mute);
    if (s.out)
        s.out->setGains(s.gains);
    switch (s.mode) {
    case Mode::Stopped:
        closeOutput();
        break;
    case Mode::Paused:
        if (s.out)
            s.out->setPaused(true);
        break;
    case Mode::Playing:
        if (!s.out && !s.outputFailed)
            startOutput();
        if (s.out)
            s.out->setPaused(false);
        break;
    }
}

void Engine::openFile(const Target &t)
{
    State &s = *m_s;
    auto decoder = std::make_unique<Decoder>();
    if (!decoder->open(t.path.c_str())) {
        post(EngineEvent::OpenFailed);
        return;
    }
    s.decoder = std::move(decoder);
    post(EngineEvent::StreamReady, double(s.decoder->length()) / s.decoder->sampleRate());
}

void Engine::reposition(double seconds)
{
    State &s = *m_s;
    const int rate = s.decoder->sampleRate();
    s.decoder->seek(int64_t(std::llround(std::max(0.0, seconds) * rate)));
    if (s.rate != 1.0)
        s.stretch.reset(rate, s.rate);
    s.stretchFlushed = false;
    s.inputDone = false;
    s.endedPosted = false;
    s.outputFailed = false;
    s.outWritten = 0;
    s.map.reset(double(s.decoder->position()));
}

void Engine::changeRate(double rate)
{
    State &s = *m_s;
    // The output holds a long stretch at the old rate: drop it and go on
    // from what is heard now, so the new rate is heard at once and nothing
    // is skipped or repeated.
    const double at = s.out ? s.map.fileFrameAt(s.out->playedFrames()) : double(s.decoder->position());
    closeOutput();
    s.rate = rate;
    s.decoder->seek(int64_t(std::llround(at)));
    if (rate != 1.0)
        s.stretch.reset(s.decoder->sampleRate(), rate);
    s.stretchFlushed = false;
    s.inputDone = false;
    s.endedPosted = false;
    s.map.reset(double(s.decoder->position()));
}

void Engine::startOutput()
{
    State &s = *m_s;
    s.out = m_pulse ? static_cast<AudioOutput *>(m_pulse.get()) : m_silent.get();
    s.out->setGains(s.gains);
    s.out->start(s.decoder->sampleRate());
    s.outWritten = 0;
    s.map.reset(double(s.decoder->position()));
}

void Engine::closeOutput()
{
    State &s = *m_s;
    if (!s.out)
        return;
    s.out->close();
    s.out = nullptr;
    s.outWritten = 0;
}

int Engine::produce(float *out, int maxFrames, double *fileFrame, double *ratio)
{
    State &s = *m_s;
    if (s.rate == 1.0) {
        *fileFrame = double(s.decoder->position());
        *ratio = 1.0;
        return s.decoder->read(out, maxFrames);
    }
    *ratio = s.rate;
    for (;;) {
        const int n = s.stretch.receive(out, maxFrames);
        if (n > 0) {
            const double end = double(s.decoder->position()) - s.stretch.backlog();
            *fileFrame = std::max(0.0, end - n * s.rate);
            // The stretcher pads its last output with silence: stop at the end.
            if (s.stretchFlushed && *fileFrame >= double(s.decoder->length()))
                return 0;
            return n;
        }
        if (s.stretchFlushed)
            return 0;
        const int got = s.decoder->read(s.tmp.data(), kChunkFrames);
        if (got == 0) {
            s.stretch.flush();
            s.stretchFlushed = true;
        } else {
            s.stretch.put(s.tmp.data(), got);
        }
    }
}

void Engine::pump()
{
    State &s = *m_s;
    if (s.out == m_pulse.get() && m_pulse->unreachable()) {
        // No sound server: play on into the silent sink at real speed.
        m_pulse->close();
        s.out = m_silent.get();
        s.out->setGains(s.gains);
        s.out->start(s.decoder->sampleRate());
        s.outWritten = 0;
        s.map.reset(double(s.decoder->position()));
    }
    if (s.out->broken()) {
        closeOutput();
        s.outputFailed = true;
        post(EngineEvent::OutputFailed);
        return;
    }
    while (!s.inputDone) {
        const int64_t writable = s.out->writableFrames();
        if (writable <= 0)
            break;
        double fileFrame = 0.0, ratio = 1.0;
        const int n = produce(s.buf.data(), int(std::min<int64_t>(writable, kChunkFrames)), &fileFrame, &ratio);
        if (n == 0) {
            s.inputDone = true;
            break;
        }
        s.out->write(s.buf.data(), n);
        s.map.add(s.outWritten, fileFrame, ratio);
        s.outWritten += n;
    }
    if (s.inputDone && !s.endedPosted) {
        s.out->drain();
        if (s.out->drained()) {
            s.endedPosted = true;
            post(EngineEvent::Ended);
        }
    }
}

HeardPosition Engine::publish(const Target &)
{
    State &s = *m_s;
    HeardPosition h;
    h.gen = s.gen;
    h.epoch = s.epoch;
    h.valid = s.genSet && s.epochSet && s.decoder;
    h.speed = s.rate;
    h.stamp = std::chrono::steady_clock::now();
    if (s.decoder) {
        double frame = double(s.decoder->position());
        if (s.out) {
            const int64_t played = s.out->playedFrames();
            frame = s.map.fileFrameAt(played);
            h.advancing = s.mode == Mode::Playing && played > 0 && played < s.outWritten;
            h.horizon = double(s.outWritten - played) / s.decoder->sampleRate();
        }
        const double rate = s.decoder->sampleRate();
        h.seconds = std::clamp(frame / rate, 0.0, double(s.decoder->length()) / rate);
    }
    std::lock_guard lock(m_mutex);
    m_heard = h;
    return h;
}

void Engine::post(EngineEvent::Kind kind, double duration)
{
    if (m_listener)
        m_listener(EngineEvent{kind, m_s->gen, m_s->epoch, duration});
}

} // namespace tw::audio
