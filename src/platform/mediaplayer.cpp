#include "platform/mediaplayer.h"

#include "platform/audio/engine.h"
#include "platform/audio/mpegprobe.h"
#include "platform/audio/outputs.h"
#include "platform/paths.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>

namespace tw {

MediaPlayer::MediaPlayer(QObject *parent) : QObject(parent)
{
    // The engine calls back on its own thread: hand every event to ours.
    engine_ = std::make_unique<audio::Engine>(audio::chosenOutput(), [this](const audio::EngineEvent &event) {
        QMetaObject::invokeMethod(
            this, [this, event] { onEngineEvent(event); }, Qt::QueuedConnection);
    });
}

// The engine thread ends before anything else goes; events still queued
// for this object are dropped with it.
MediaPlayer::~MediaPlayer() { engine_.reset(); }

void MediaPlayer::postSignal(std::function<void()> emitter)
{
    QMetaObject::invokeMethod(this, std::move(emitter), Qt::QueuedConnection);
}

quint64 MediaPlayer::newId() { return ++serial_; }

void MediaPlayer::pushTarget()
{
    audio::Target t;
    const bool ahead = !open_ && !aheadName_.isEmpty();
    t.gen = ahead ? aheadGen_ : gen_;
    if (open_ || ahead)
        t.path = nativePath(ahead ? aheadName_ : fileName_).toStdString();
    t.epoch = ahead ? aheadEpoch_ : epoch_;
    t.startPos = ahead ? 0.0 : startPos_;
    // A file that has followed sounds on while its end event is handled.
    t.mode = state_ == Playing || followed_ || ahead ? audio::Mode::Playing
             : state_ == Paused                      ? audio::Mode::Paused
                                                     : audio::Mode::Stopped;
    t.rate = rate_;
    t.volume = volume_;
    t.balance = balance_;
    t.mute = mute_;
    t.replayGainDb = replayGainDb_;
    if (open_ && !nextName_.isEmpty()) {
        t.nextGen = nextGen_;
        t.nextEpoch = nextEpoch_;
        t.nextPath = nativePath(nextName_).toStdString();
    }
    engine_->setTarget(t);
}

void MediaPlayer::setState(int state)
{
    if (state == state_)
        return;
    const int old = state_;
    state_ = state;
    postSignal([this, old, state] { emit PlayStateChange(old, state); });
}

int MediaPlayer::Volume() const { return volume_; }

void MediaPlayer::setVolume(int hundredthsDb)
{
    const int volume = std::clamp(hundredthsDb, -10000, 0);
    if (volume == volume_)
        return;
    volume_ = volume;
    pushTarget();
    emit soundChanged();
}

double MediaPlayer::replayGain() const { return replayGainDb_; }

void MediaPlayer::setReplayGain(double dB)
{
    // A loudness value from a tag: bounded, so that a wild one cannot deafen.
    dB = std::isfinite(dB) ? std::clamp(dB, -60.0, 24.0) : 0.0;
    if (dB == replayGainDb_)
        return;
    replayGainDb_ = dB;
    pushTarget();
}

int MediaPlayer::Balance() const { return balance_; }

void MediaPlayer::setBalance(int hundredthsDb)
{
    const int balance = std::clamp(hundredthsDb, -10000, 10000);
    if (balance == balance_)
        return;
    balance_ = balance;
    pushTarget();
    emit soundChanged();
}

double MediaPlayer::Property15() const { return property15_; }
void MediaPlayer::setProperty15(double value) { property15_ = value; }

double MediaPlayer::Duration() const { return open_ ? duration_ : -1.0; }

QString MediaPlayer::FileName() const { return fileName_; }

void MediaPlayer::closeFile()
{
    fileName_.clear();
    open_ = false;
    duration_ = -1.0;
    startPos_ = 0.0;
    gen_ = newId();
    epoch_ = newId();
}

void MediaPlayer::setFileName(const QString &path)
{
    if (followed_ && path == fileName_) {
        // The file that has just followed is taken up: it plays on.
        if (duration_ >= 0)
            postSignal([this] { emit NewStream(); });
        return;
    }
    if (takeAhead(path))
        return;
    followed_ = false;
    setState(Stopped);
    if (path.isEmpty() || !audio::looksLikeMpegAudio(path)) {
        closeFile();
    } else {
        // The prepared file is open already: the engine takes it as it is.
        const bool prepared = path == nextName_ && nextGen_ != 0;
        fileName_ = path;
        open_ = true;
        duration_ = -1.0; // known when NewStream comes
        startPos_ = 0.0;
        gen_ = prepared ? nextGen_ : newId();
        epoch_ = newId();
    }
    nextName_.clear();
    nextGen_ = nextEpoch_ = 0;
    pushTarget();
}

bool MediaPlayer::playAhead(const QString &path)
{
    if (open_ || path.isEmpty() || !audio::looksLikeMpegAudio(path))
        return false;
    aheadName_ = path;
    aheadGen_ = newId();
    aheadEpoch_ = newId();
    aheadDuration_ = -1.0;
    pushTarget();
    return true;
}

// Opening the file that sounds ahead takes it up as the open file: as a
// file that has followed, it sounds on until Play carries on.
bool MediaPlayer::takeAhead(const QString &path)
{
    if (aheadName_.isEmpty() || path.isEmpty())
        return false; // opening no file leaves it
    const bool take = path == aheadName_;
    aheadName_.clear();
    if (!take)
        return false; // opening another file ends it
    fileName_ = path;
    open_ = true;
    gen_ = aheadGen_;
    epoch_ = aheadEpoch_;
    duration_ = aheadDuration_;
    startPos_ = 0.0;
    followed_ = true;
    setState(Stopped);
    nextName_.clear();
    nextGen_ = nextEpoch_ = 0;
    pushTarget();
    if (duration_ >= 0)
        postSignal([this] { emit NewStream(); });
    return true;
}

QString MediaPlayer::NextFileName() const { return nextName_; }

void MediaPlayer::setNextFileName(const QString &path)
{
    if (path == nextName_)
        return;
    nextName_ = path;
    nextGen_ = path.isEmpty() ? 0 : newId();
    nextEpoch_ = path.isEmpty() ? 0 : newId();
    pushTarget();
}

void MediaPlayer::clearNext() { setNextFileName(QString()); }

double MediaPlayer::CurrentPosition() const
{
    if (!open_)
        return -1.0;
    if (state_ == Stopped)
        return startPos_;
    if (state_ == Paused)
        return pausedPos_;
    double heard = 0.0;
    if (!engine_->heardPosition(gen_, epoch_, &heard))
        return startPos_; // the engine has not got there yet
    if (duration_ >= 0.0)
        heard = std::min(heard, std::max(duration_, startPos_));
    return heard;
}

void MediaPlayer::setCurrentPosition(double seconds)
{
    if (!open_ || !std::isfinite(seconds))
        return;
    if (followed_ && seconds <= 0)
        return; // the file that has just followed is at its start already
    followed_ = false;
    startPos_ = std::max(0.0, seconds);
    pausedPos_ = startPos_;
    epoch_ = newId();
    pushTarget();
}

double MediaPlayer::Rate() const { return rate_; }

void MediaPlayer::setRate(double rate)
{
    if (!std::isfinite(rate))
        return;
    rate = std::clamp(rate, 0.5, 4.0);
    if (rate == rate_)
        return;
    rate_ = rate;
    pushTarget();
}

int MediaPlayer::PlayState() const { return state_; }

bool MediaPlayer::Mute() const { return mute_; }

void MediaPlayer::setMute(bool mute)
{
    if (mute == mute_)
        return;
    mute_ = mute;
    pushTarget();
    emit soundChanged();
}

void MediaPlayer::Play()
{
    if (!open_ || state_ == Playing)
        return;
    if (followed_) {
        followed_ = false; // it sounds already: carry on
    } else if (state_ == Stopped) {
        epoch_ = newId(); // start afresh from the stopped position
    }
    setState(Playing);
    pushTarget();
}

void MediaPlayer::Pause()
{
    if (!open_ || state_ != Playing)
        return;
    // Reads stay put while paused: at what was heard when the pause came.
    pausedPos_ = CurrentPosition();
    setState(Paused);
    pushTarget();
}

void MediaPlayer::Stop()
{
    if (!aheadName_.isEmpty()) {
        aheadName_.clear();
        pushTarget();
    }
    if (!open_)
        return;
    followed_ = false;
    startPos_ = 0.0;
    epoch_ = newId();
    setState(Stopped);
    pushTarget();
}

// The end of the open file: stopped at position 0, the file stays open.
void MediaPlayer::endTrack()
{
    followed_ = false;
    startPos_ = 0.0;
    epoch_ = newId();
    setState(Stopped);
    pushTarget();
    postSignal([this] { emit EndOfStream(0); });
}

void MediaPlayer::onNextHeard(const audio::EngineEvent &event)
{
    if (event.fromGen != gen_ || event.fromEpoch != epoch_)
        return; // the open file has changed or moved since
    if (event.gen != nextGen_ || state_ == Stopped) {
        // Not the file wanted next after all: the end, as without it.
        endTrack();
        return;
    }
    fileName_ = nextName_;
    gen_ = event.gen;
    epoch_ = event.epoch;
    duration_ = event.duration;
    startPos_ = 0.0;
    nextName_.clear();
    nextGen_ = nextEpoch_ = 0;
    followed_ = true;
    setState(Stopped);
    pushTarget();
    postSignal([this] {
        emit EndOfStream(0);
        if (followed_) {
            // Nobody took it up: it stops as any file at its end.
            followed_ = false;
            epoch_ = newId();
            pushTarget();
        }
    });
}

void MediaPlayer::onEngineEvent(const audio::EngineEvent &event)
{
    if (event.kind == audio::EngineEvent::NextHeard) {
        onNextHeard(event);
        return;
    }
    if (!aheadName_.isEmpty() && event.gen == aheadGen_) {
        // Told to nobody until it is taken up. One that cannot be played
        // after all, or that ends first, is left to be opened as any file.
        if (event.kind == audio::EngineEvent::StreamReady) {
            aheadDuration_ = event.duration;
        } else if (event.kind == audio::EngineEvent::OpenFailed || event.kind == audio::EngineEvent::Ended) {
            aheadName_.clear();
            pushTarget();
        }
        return;
    }
    if (event.gen != gen_)
        return; // about a file that is no longer open
    switch (event.kind) {
    case audio::EngineEvent::StreamReady:
        duration_ = event.duration;
        emit NewStream();
        break;
    case audio::EngineEvent::OpenFailed:
        // Accepted at first sight but not playable after all.
        duration_ = -1.0;
        followed_ = false;
        setState(Stopped);
        startPos_ = 0.0;
        epoch_ = newId();
        pushTarget();
        emit Error();
        break;
    case audio::EngineEvent::Ended:
        if (event.epoch != epoch_ || state_ != Playing)
            return;
        endTrack();
        break;
    case audio::EngineEvent::NextHeard:
        break;
    }
}

} // namespace tw
