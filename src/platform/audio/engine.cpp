#include "platform/audio/engine.h"

#include "platform/audio/decoder.h"
#include "platform/audio/mixer.h"
#include "platform/audio/positionmap.h"
#include "platform/audio/outputs.h"
#include "platform/audio/scanner.h"
#include "platform/audio/timestretch.h"
#include "platform/log.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <vector>

namespace tw::audio {

namespace {
constexpr int kChunkFrames = 8192;
// A run's first piece is smaller, so that it is heard sooner, yet more than
// the server waits for before it plays (50 ms).
constexpr int kFirstChunkFrames = 4096;
// While sound runs steadily the output wakes the engine when it wants more;
// until it runs (start, drain) the engine looks more often, so that the
// position it reports starts moving when the sound does.
constexpr int kSteadyWaitMs = 500;
constexpr int kStartingWaitMs = 20;
constexpr int kIdleWaitMs = 250;
constexpr int kEndWaitMs = 5;
// A sound server that went away is tried again after this, then after twice
// as long each time, up to the last.
constexpr int kFirstRetryMs = 250;
constexpr int kLastRetryMs = 2000;
} // namespace

// One open file: the current one, one that follows it in the same run, or
// the one prepared to follow.
struct Engine::Source {
    uint64_t gen = 0;
    uint64_t epoch = 0;
    std::string path;
    std::unique_ptr<Decoder> dec;
    bool scanned = false;   // a full scan has been adopted
    int64_t announced = -1; // the exact length told, in frames; -1 for none
};

struct Engine::Place {
    uint64_t track = 0;
    double frame = 0.0;
};

struct Engine::State {
    bool genSet = false;
    uint64_t gen = 0; // the file heard, as the owner names it
    bool epochSet = false;
    uint64_t epoch = 0;
    // The files of the run in the order they are written: the front one is
    // heard, the back one decoded; more than one while a join is pending.
    std::deque<Source> playing;
    Source next; // prepared, not yet written
    Mode mode = Mode::Stopped;
    double rate = 1.0;
    ChannelGains gains;

    // A join heard before the owner has taken it up: its target still names
    // the file before, and that is no reason to go back to it.
    bool lagging = false;
    uint64_t fromGen = 0, fromEpoch = 0;
    double fromSeconds = 0.0;

    AudioOutput *out = nullptr;
    bool runStale = true; // the next run starts from the decoder's place
    int64_t outWritten = 0;
    PositionMap map;
    TimeStretch stretch;
    // Where each file's frames begin in what was fed to the stretcher.
    struct Input {
        int64_t at;
        uint64_t track;
        int64_t fileStart;
    };
    std::deque<Input> inputs;
    int64_t inFed = 0;
    bool stretchFlushed = false;
    bool inputDone = false;
    bool endedPosted = false;
    // The sound server went away while playing: the sound goes on from the
    // place heard then once it answers again, tried at retryAt.
    bool reconnecting = false;
    int retryMs = 0;
    std::chrono::steady_clock::time_point retryAt;
    int boundaryMs = -1; // until the next file is heard, -1 for none

    std::vector<uint64_t> scanJobs;

    std::vector<float> buf = std::vector<float>(kChunkFrames * 2);
    std::vector<float> tmp = std::vector<float>(kChunkFrames * 2);

    Source *find(uint64_t gen)
    {
        for (Source &src : playing)
            if (src.gen == gen)
                return &src;
        return nullptr;
    }
};

Engine::Engine(OutputKind kind, Listener listener)
    : listener_(std::move(listener)),
      output_(makeOutput(kind)),
      silent_(makeOutput(OutputKind::Silent)),
      s_(std::make_unique<State>())
{
    scanner_ = std::make_unique<Scanner>([this] { wakeup(); });
    thread_ = std::thread(&Engine::run, this);
}

Engine::~Engine()
{
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wakeup();
    thread_.join();
}

void Engine::setTarget(const Target &target)
{
    {
        std::lock_guard lock(mutex_);
        target_ = target;
        ++targetVersion_;
    }
    wakeup();
}

bool Engine::heardPosition(uint64_t gen, uint64_t epoch, double *seconds) const
{
    std::lock_guard lock(mutex_);
    if (heard_.endedGen == gen && heard_.endedEpoch == epoch && heard_.endedGen != 0) {
        *seconds = heard_.endedSeconds; // heard to its end, the next one runs
        return true;
    }
    if (!heard_.valid || heard_.gen != gen || heard_.epoch != epoch)
        return false;
    double s = heard_.seconds;
    if (heard_.advancing) {
        // Runs on from the last report, but not past what was buffered then,
        // so that a stall cannot run away.
        const double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - heard_.stamp).count();
        s += std::clamp(since, 0.0, heard_.horizon) * heard_.speed;
    }
    *seconds = s;
    return true;
}

void Engine::wakeup()
{
    silent_->wakeup();
    output_->wakeup();
}

void Engine::run()
{
    // The server is connected to while the window comes up, not after.
    output_->prepare();
    Target t;
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (quit_)
                break;
            if (targetVersion_ != seen_) {
                t = target_;
                seen_ = targetVersion_;
            }
        }
        State &s = *s_;
        reconcile(t);
        if (!s.playing.empty() && s.mode == Mode::Playing && s.out)
            pump();
        const HeardPosition heard = publish();
        if (s.reconnecting && heard.advancing) {
            s.reconnecting = false;
            qCInfo(lcAudio) << "the sound server is back";
        }
        checkEnd();
        // After the first sound: the next file is opened, and scans asked for.
        const bool restarted = !s.lagging && prepareNext(t);
        updateScans();
        if (restarted)
            continue;
        if (targetWaiting())
            continue;
        int timeout = kIdleWaitMs;
        if (s.mode == Mode::Playing && s.out) {
            timeout = heard.advancing ? kSteadyWaitMs : kStartingWaitMs;
            // The end and the next file are told when they are heard: wake up for them.
            if (heard.advancing && s.inputDone && !s.endedPosted)
                timeout = std::clamp(int(std::ceil(heard.horizon * 1000.0)), kEndWaitMs, timeout);
            if (s.boundaryMs >= 0)
                timeout = std::clamp(s.boundaryMs, 1, timeout);
        } else if (s.mode == Mode::Playing && s.reconnecting) {
            const auto until =
                std::chrono::ceil<std::chrono::milliseconds>(s.retryAt - std::chrono::steady_clock::now());
            timeout = std::clamp(int(until.count()), 1, timeout);
        }
        AudioOutput *waiter = s.out ? s.out : output_.get();
        waiter->wait(timeout);
    }
    closeOutput();
    output_->close();
    s_->playing.clear();
    s_->next = Source{};
}

bool Engine::targetWaiting() const
{
    std::lock_guard lock(mutex_);
    return quit_ || targetVersion_ != seen_;
}

void Engine::reconcile(const Target &t)
{
    State &s = *s_;
    s.lagging = s.lagging && t.gen == s.fromGen && t.epoch == s.fromEpoch;
    bool jump = false;
    if (!s.lagging && (!s.genSet || t.gen != s.gen)) {
        s.gen = t.gen;
        s.genSet = true;
        s.epochSet = false;
        jump = takeOrOpen(t);
    }
    s.gains = channelGains(t.volume, t.balance, t.mute, t.replayGainDb);
    if (s.out)
        s.out->setGains(s.gains);
    if (s.playing.empty()) {
        closeOutput();
        return;
    }
    if (!s.lagging && (!s.epochSet || t.epoch != s.epoch)) {
        s.epoch = t.epoch;
        s.epochSet = true;
        const Source &src = s.playing.front();
        seekTo(src.gen, std::max(0.0, t.startPos) * src.dec->sampleRate());
        jump = true;
    }
    if (t.rate != s.rate) {
        // Heard at once: the new rate goes on from what is heard now.
        if (!jump) {
            const Place p = heardPlace();
            seekTo(p.track, p.frame);
        }
        s.rate = t.rate;
        jump = true;
    }
    // A file already joined that is no longer the one to follow: go on
    // from what is heard, without it.
    const uint64_t wantNext = t.nextPath.empty() ? 0 : t.nextGen;
    if (!s.lagging && !jump && s.playing.size() > 1 && s.playing.back().gen != wantNext) {
        const Place p = heardPlace();
        seekTo(p.track, p.frame);
        jump = true;
    }
    if (jump)
        s.runStale = true;
    s.mode = t.mode;
    switch (s.mode) {
    case Mode::Stopped:
        closeOutput();
        break;
    case Mode::Paused:
        if (s.runStale)
            closeOutput();
        else if (s.out)
            s.out->setPaused(true);
        break;
    case Mode::Playing:
        if ((!s.out || s.runStale) && !waitingForServer())
            startRun();
        if (s.out)
            s.out->setPaused(false);
        break;
    }
}

// The target's file becomes the only one playing: taken from those already
// open when it is one of them (the prepared next one, most often), else
// opened. False when it cannot be opened.
bool Engine::takeOrOpen(const Target &t)
{
    State &s = *s_;
    Source src;
    if (Source *open = s.find(t.gen))
        src = std::move(*open);
    else if (s.next.gen == t.gen && s.next.dec)
        src = std::move(s.next);
    s.playing.clear();
    if (s.next.gen == t.gen)
        s.next = Source{};
    s.runStale = true;
    if (!src.dec && !t.path.empty()) {
        auto dec = std::make_unique<Decoder>();
        if (!dec->open(t.path)) {
            post(EngineEvent::OpenFailed);
            return false;
        }
        src.gen = t.gen;
        src.path = t.path;
        src.dec = std::move(dec);
    }
    if (!src.dec)
        return false;
    src.epoch = t.epoch;
    src.announced = -1;
    s.playing.push_back(std::move(src));
    announce(s.playing.front());
    return true;
}

// Tells the current file's exact duration once it is known, and again
// should a scan find another (a file made of parts, whose first header
// spoke for the first part alone).
void Engine::announce(Source &src)
{
    State &s = *s_;
    if (src.gen != s.gen || !src.dec->lengthExact() || src.announced == src.dec->length())
        return;
    src.announced = src.dec->length();
    post(EngineEvent::StreamReady, double(src.announced) / src.dec->sampleRate());
}

bool Engine::prepareNext(const Target &t)
{
    State &s = *s_;
    const uint64_t want = t.nextPath.empty() ? 0 : t.nextGen;
    if (want == s.next.gen || (s.playing.size() > 1 && s.playing.back().gen == want) || s.find(want))
        return false;
    s.next = Source{};
    if (!want)
        return false;
    s.next.gen = want;
    s.next.epoch = t.nextEpoch;
    s.next.path = t.nextPath;
    auto dec = std::make_unique<Decoder>();
    if (dec->open(t.nextPath))
        s.next.dec = std::move(dec);
    // It came before the end was heard: the run goes on into it.
    if (s.next.dec && s.out && s.inputDone && !s.endedPosted && !s.stretchFlushed) {
        s.inputDone = false;
        return true;
    }
    return false;
}

void Engine::updateScans()
{
    State &s = *s_;
    std::vector<Scanner::Job> jobs;
    std::vector<uint64_t> ids;
    auto add = [&](const Source &src) {
        if (src.dec && !src.scanned) {
            jobs.push_back({src.gen, src.path});
            ids.push_back(src.gen);
        }
    };
    for (const Source &src : s.playing)
        add(src);
    add(s.next);
    if (ids != s.scanJobs) {
        s.scanJobs = ids;
        scanner_->want(std::move(jobs));
    }
    auto take = [&](Source &src) {
        FileScan scan;
        if (!src.dec || src.scanned || !scanner_->take(src.gen, &scan))
            return;
        src.scanned = true;
        src.dec->adopt(scan);
        announce(src);
    };
    for (Source &src : s.playing)
        take(src);
    take(s.next);
}

// What is heard now: the file and its frame.
Engine::Place Engine::heardPlace()
{
    State &s = *s_;
    if (s.out && !s.runStale) {
        const PositionMap::Place p = s.map.peek(s.out->playedFrames());
        if (s.find(p.track))
            return {p.track, p.frame};
    }
    const Source &src = s.playing.front();
    return {src.gen, double(src.dec->position())};
}

// The file becomes the only one of the run, at that frame; a file that was
// joined after it and is still wanted next goes back to being prepared.
void Engine::seekTo(uint64_t track, double frame)
{
    State &s = *s_;
    if (!s.find(track) && !s.playing.empty())
        track = s.playing.front().gen;
    Source keep;
    for (Source &src : s.playing) {
        if (src.gen == track) {
            keep = std::move(src);
        } else if (!s.next.dec && src.gen != s.gen) {
            src.dec->seek(0);
            s.next = std::move(src);
        }
    }
    s.playing.clear();
    if (!keep.dec)
        return;
    keep.dec->seek(std::llround(std::max(0.0, frame)));
    s.playing.push_back(std::move(keep));
    s.inputDone = false;
    s.endedPosted = false;
    s.runStale = true;
}

// A new run from the decoder's place.
void Engine::startRun()
{
    State &s = *s_;
    Source &src = s.playing.front();
    const int rate = src.dec->sampleRate();
    if (s.rate != 1.0)
        s.stretch.reset(rate, s.rate);
    const int64_t at = src.dec->position();
    s.inputs = {{0, src.gen, at}};
    s.inFed = 0;
    s.stretchFlushed = false;
    s.inputDone = false;
    s.endedPosted = false;
    s.outWritten = 0;
    s.boundaryMs = -1;
    s.map.reset({src.gen, double(at)});
    if (!s.out)
        s.out = output_.get();
    s.out->setGains(s.gains);
    s.out->start(rate);
    s.runStale = false;
}

// Nothing more is heard; the decoders go back to what was heard, so that a
// later run starts there.
void Engine::closeOutput()
{
    State &s = *s_;
    if (!s.out)
        return;
    if (!s.runStale && !s.playing.empty()) {
        const Place p = heardPlace();
        seekTo(p.track, p.frame);
    }
    s.out->stop();
    s.out = nullptr;
    s.outWritten = 0;
    s.boundaryMs = -1;
    s.runStale = true;
}

bool Engine::joinNext()
{
    State &s = *s_;
    if (!s.next.dec)
        return false;
    // A file at another sample rate comes resampled to the stream's, rather
    // than after a new stream and a hole.
    s.next.dec->setOutputRate(s.playing.back().dec->sampleRate());
    s.next.dec->seek(0);
    s.playing.push_back(std::move(s.next));
    s.next = Source{};
    return true;
}

int Engine::produce(float *out, int maxFrames)
{
    State &s = *s_;
    if (s.rate == 1.0) {
        for (;;) {
            Source &src = s.playing.back();
            const int64_t at = src.dec->position();
            const int n = src.dec->read(out, maxFrames);
            if (n > 0) {
                s.map.add(s.outWritten, src.gen, double(at), 1.0);
                return n;
            }
            if (!joinNext())
                return 0;
        }
    }
    for (;;) {
        int n = s.stretch.receive(out, maxFrames);
        if (n > 0) {
            const double end = double(s.inFed) - s.stretch.backlog();
            const double start = std::max(0.0, end - n * s.rate);
            if (s.stretchFlushed) {
                // The stretcher pads its last output with silence: stop at the end.
                if (start >= double(s.inFed))
                    return 0;
                n = std::clamp(int(std::ceil((double(s.inFed) - start) / s.rate)), 1, n);
            }
            mapStretched(start, n);
            return n;
        }
        if (s.stretchFlushed)
            return 0;
        const int got = s.playing.back().dec->read(s.tmp.data(), kChunkFrames);
        if (got > 0) {
            s.stretch.put(s.tmp.data(), got);
            s.inFed += got;
        } else if (joinNext()) {
            s.inputs.push_back({s.inFed, s.playing.back().gen, 0});
        } else {
            s.stretch.flush();
            s.stretchFlushed = true;
        }
    }
}

// Maps stretched output frames onto the files they came from: the input
// position runs linearly from inStart over the frames, and a file boundary
// within them starts a new piece.
void Engine::mapStretched(double inStart, int frames)
{
    State &s = *s_;
    while (s.inputs.size() > 1 && double(s.inputs[1].at) <= inStart)
        s.inputs.pop_front();
    const double inEnd = inStart + frames * s.rate;
    int done = 0;
    for (size_t i = 0; i < s.inputs.size() && done < frames; ++i) {
        const State::Input &in = s.inputs[i];
        const double from = inStart + done * s.rate;
        s.map.add(s.outWritten + done, in.track, double(in.fileStart) + std::max(0.0, from - double(in.at)), s.rate);
        if (i + 1 == s.inputs.size() || double(s.inputs[i + 1].at) >= inEnd)
            break;
        done = std::max(done + 1, int(std::ceil((double(s.inputs[i + 1].at) - inStart) / s.rate)));
    }
}

// False when the output has gone: the server away, or never there.
bool Engine::outputHolds()
{
    State &s = *s_;
    if (s.out->broken() || (s.reconnecting && s.out->unreachable())) {
        awaitServer();
        return false;
    }
    if (s.out == output_.get() && output_->unreachable()) {
        // No sound server: play on into the silent sink at real speed.
        qCWarning(lcAudio).noquote() << QStringLiteral("no sound server answers (%1): playing into the silent sink")
                                            .arg(QString::fromStdString(output_->unreachableReason()));
        output_->close();
        s.out = silent_.get();
        const Place p = heardPlace();
        seekTo(p.track, p.frame);
        startRun();
    }
    return true;
}

void Engine::pump()
{
    State &s = *s_;
    if (!outputHolds())
        return;
    while (!s.inputDone) {
        // Another wish has come (a key held down sends one after another):
        // what is written already sounds until it is taken up, and the rest
        // of the buffer would only be written again.
        if (s.outWritten >= kFirstChunkFrames && targetWaiting())
            break;
        const int64_t writable = s.out->writableFrames();
        if (writable <= 0)
            break;
        const int chunk = s.outWritten == 0 ? kFirstChunkFrames : kChunkFrames;
        const int n = produce(s.buf.data(), int(std::min<int64_t>(writable, chunk)));
        if (n == 0) {
            s.inputDone = true;
            break;
        }
        s.out->write(s.buf.data(), n);
        s.outWritten += n;
    }
    // What the feed has found out about the server (gone, or not there).
    if (!outputHolds())
        return;
    if (s.inputDone && !s.endedPosted)
        s.out->drain();
}

bool Engine::waitingForServer() const { return s_->reconnecting && std::chrono::steady_clock::now() < s_->retryAt; }

// The sound server went away (or has not come back yet): nothing is heard
// until it answers again, tried after a while, and the sound then goes on
// from where it was heard.
void Engine::awaitServer()
{
    State &s = *s_;
    if (!s.reconnecting)
        qCWarning(lcAudio) << "the sound server went away: waiting for it to come back";
    s.retryMs = s.reconnecting ? std::min(s.retryMs * 2, kLastRetryMs) : kFirstRetryMs;
    s.reconnecting = true;
    s.retryAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(s.retryMs);
    const Place p = heardPlace();
    s.out->close();
    s.out = nullptr;
    seekTo(p.track, p.frame);
}

void Engine::checkEnd()
{
    State &s = *s_;
    if (s.out && s.mode == Mode::Playing && s.inputDone && !s.endedPosted && s.out->drained()) {
        s.endedPosted = true;
        post(EngineEvent::Ended);
    }
}

// The first sample of a file that followed in the same run is heard: it is
// the current one from now on.
void Engine::heardJoin(uint64_t track)
{
    State &s = *s_;
    const Source *before = s.find(s.gen);
    const double beforeSeconds = before ? double(before->dec->length()) / before->dec->sampleRate() : 0.0;
    while (s.playing.size() > 1 && s.playing.front().gen != track)
        s.playing.pop_front();
    Source &now = s.playing.front();
    if (now.gen != track)
        return;
    s.fromGen = s.gen;
    s.fromEpoch = s.epoch;
    s.fromSeconds = beforeSeconds;
    s.lagging = true;
    s.gen = now.gen;
    s.epoch = now.epoch;
    now.announced = now.dec->lengthExact() ? now.dec->length() : -1;
    const double duration = now.announced >= 0 ? double(now.announced) / now.dec->sampleRate() : -1.0;
    if (listener_)
        listener_(EngineEvent{EngineEvent::NextHeard, s.gen, s.epoch, duration, s.fromGen, s.fromEpoch});
}

HeardPosition Engine::publish()
{
    State &s = *s_;
    HeardPosition h;
    h.speed = s.rate;
    h.stamp = std::chrono::steady_clock::now();
    s.boundaryMs = -1;
    if (!s.playing.empty()) {
        double frame = double(s.playing.front().dec->position());
        if (s.out && !s.runStale) {
            const int64_t played = s.out->playedFrames();
            const PositionMap::Place p = s.map.at(played);
            if (p.track != s.gen && s.find(p.track))
                heardJoin(p.track);
            frame = p.frame;
            const int rate = s.playing.front().dec->sampleRate();
            h.advancing = s.mode == Mode::Playing && played > 0 && played < s.outWritten;
            h.horizon = double(s.outWritten - played) / rate;
            const int64_t boundary = s.map.nextTrackStart(played);
            if (boundary >= 0)
                s.boundaryMs = int(std::ceil(double(boundary - played) * 1000.0 / rate));
        }
        const Decoder &dec = *s.playing.front().dec;
        const double rate = dec.sampleRate();
        h.seconds = std::max(0.0, frame / rate);
        if (dec.lengthExact())
            h.seconds = std::min(h.seconds, double(dec.length()) / rate);
    }
    h.gen = s.gen;
    h.epoch = s.epoch;
    h.valid = s.genSet && s.epochSet && !s.playing.empty();
    if (s.lagging) {
        h.endedGen = s.fromGen;
        h.endedEpoch = s.fromEpoch;
        h.endedSeconds = s.fromSeconds;
    }
    std::lock_guard lock(mutex_);
    heard_ = h;
    return h;
}

void Engine::post(EngineEvent::Kind kind, double duration)
{
    if (listener_)
        listener_(EngineEvent{kind, s_->gen, s_->epoch, duration});
}

} // namespace tw::audio
