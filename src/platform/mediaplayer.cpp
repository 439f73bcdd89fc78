#include "platform/mediaplayer.h"

#include "platform/audio/engine.h"
#include "platform/audio/mpegprobe.h"
#include "platform/paths.h"

#include <QMetaObject>

#include <algorithm>
#include <cmath>

namespace tw {

namespace {
audio::Backend chosenBackend()
{
    return qEnvironmentVariable("TUNEWELL_AUDIO").compare(QLatin1String("null"), Qt::CaseInsensitive) == 0
               ? audio::Backend::Silent
               : audio::Backend::Auto;
}
} // namespace

MediaPlayer::MediaPlayer(QObject *parent) : QObject(parent)
{
    // The engine calls back on its own thread: hand every event to ours.
    m_engine = std::make_unique<audio::Engine>(chosenBackend(), [this](const audio::EngineEvent &event) {
        QMetaObject::invokeMethod(this, [this, event] { onEngineEvent(event); }, Qt::QueuedConnection);
    });
}

// The engine thread ends before anything else goes; events still queued
// for this object are dropped with it.
MediaPlayer::~MediaPlayer() { m_engine.reset(); }

void MediaPlayer::postSignal(std::function<void()> emitter)
{
    QMetaObject::invokeMethod(this, std::move(emitter), Qt::QueuedConnection);
}

quint64 MediaPlayer::newId() { return ++m_serial; }

void MediaPlayer::pushTarget()
{
    audio::Target t;
    t.gen = m_gen;
    if (m_open)
        t.path = nativePath(m_fileName).toStdString();
    t.epoch = m_epoch;
    t.startPos = m_startPos;
    // A file that has followed sounds on while its end event is handled.
    t.mode = m_state == Playing || m_followed ? audio::Mode::Playing
             : m_state == Paused              ? audio::Mode::Paused
                                              : audio::Mode::Stopped;
    t.rate = m_rate;
    t.volume = m_volume;
    t.balance = m_balance;
    t.mute = m_mute;
    if (m_open && !m_nextName.isEmpty()) {
        t.nextGen = m_nextGen;
        t.nextEpoch = m_nextEpoch;
        t.nextPath = nativePath(m_nextName).toStdString();
    }
    m_engine->setTarget(t);
}

void MediaPlayer::setState(int state)
{
    if (state == m_state)
        return;
    const int old = m_state;
    m_state = state;
    postSignal([this, old, state] { emit PlayStateChange(old, state); });
}

int MediaPlayer::Volume() const { return m_volume; }

void MediaPlayer::setVolume(int hundredthsDb)
{
    m_volume = std::clamp(hundredthsDb, -10000, 0);
    pushTarget();
}

int MediaPlayer::Balance() const { return m_balance; }

void MediaPlayer::setBalance(int hundredthsDb)
{
    m_balance = std::clamp(hundredthsDb, -10000, 10000);
    pushTarget();
}

double MediaPlayer::Property15() const { return m_property15; }
void MediaPlayer::setProperty15(double value) { m_property15 = value; }

double MediaPlayer::Duration() const { return m_open ? m_duration : -1.0; }

QString MediaPlayer::FileName() const { return m_fileName; }

void MediaPlayer::closeFile()
{
    m_fileName.clear();
    m_open = false;
    m_duration = -1.0;
    m_startPos = 0.0;
    m_gen = newId();
    m_epoch = newId();
}

void MediaPlayer::setFileName(const QString &path)
{
    if (m_followed && path == m_fileName) {
        // The file that has just followed is taken up: it plays on.
        if (m_duration >= 0)
            postSignal([this] { emit NewStream(); });
        return;
    }
    m_followed = false;
    setState(Stopped);
    if (path.isEmpty() || !audio::looksLikeMpegAudio(path)) {
        closeFile();
    } else {
        // The prepared file is open already: the engine takes it as it is.
        const bool prepared = path == m_nextName && m_nextGen != 0;
        m_fileName = path;
        m_open = true;
        m_duration = -1.0;  // known when NewStream comes
        m_startPos = 0.0;
        m_gen = prepared ? m_nextGen : newId();
        m_epoch = newId();
    }
    m_nextName.clear();
    m_nextGen = m_nextEpoch = 0;
    pushTarget();
}

QString MediaPlayer::NextFileName() const { return m_nextName; }

void MediaPlayer::setNextFileName(const QString &path)
{
    if (path == m_nextName)
        return;
    m_nextName = path;
    m_nextGen = path.isEmpty() ? 0 : newId();
    m_nextEpoch = path.isEmpty() ? 0 : newId();
    pushTarget();
}

void MediaPlayer::clearNext() { setNextFileName(QString()); }

double MediaPlayer::CurrentPosition() const
{
    if (!m_open)
        return -1.0;
    if (m_state == Stopped)
        return m_startPos;
    if (m_state == Paused)
        return m_pausedPos;
    double heard = 0.0;
    if (!m_engine->heardPosition(m_gen, m_epoch, &heard))
        return m_startPos;  // the engine has not got there yet
    if (m_duration >= 0.0)
        heard = std::min(heard, std::max(m_duration, m_startPos));
    return heard;
}

void MediaPlayer::setCurrentPosition(double seconds)
{
    if (!m_open || !std::isfinite(seconds))
        return;
    if (m_followed && seconds <= 0)
        return;  // the file that has just followed is at its start already
    m_followed = false;
    m_startPos = std::max(0.0, seconds);
    m_pausedPos = m_startPos;
    m_epoch = newId();
    pushTarget();
}

double MediaPlayer::Rate() const { return m_rate; }

void MediaPlayer::setRate(double rate)
{
    if (!std::isfinite(rate))
        return;
    rate = std::clamp(rate, 0.5, 4.0);
    if (rate == m_rate)
        return;
    m_rate = rate;
    pushTarget();
}

int MediaPlayer::PlayState() const { return m_state; }

bool MediaPlayer::Mute() const { return m_mute; }

void MediaPlayer::setMute(bool mute)
{
    m_mute = mute;
    pushTarget();
}

void MediaPlayer::Play()
{
    if (!m_open || m_state == Playing)
        return;
    if (m_followed) {
        m_followed = false;  // it sounds already: carry on
    } else if (m_state == Stopped) {
        m_epoch = newId();  // start afresh from the stopped position
    }
    setState(Playing);
    pushTarget();
}

void MediaPlayer::Pause()
{
    if (!m_open || m_state != Playing)
        return;
    // Reads stay put while paused: at what was heard when the pause came.
    m_pausedPos = CurrentPosition();
    setState(Paused);
    pushTarget();
}

void MediaPlayer::Stop()
{
    if (!m_open)
        return;
    m_followed = false;
    m_startPos = 0.0;
    m_epoch = newId();
    setState(Stopped);
    pushTarget();
}

// The end of the open file: stopped at position 0, the file stays open.
void MediaPlayer::endTrack()
{
    m_followed = false;
    m_startPos = 0.0;
    m_epoch = newId();
    setState(Stopped);
    pushTarget();
    postSignal([this] { emit EndOfStream(0); });
}

void MediaPlayer::onNextHeard(const audio::EngineEvent &event)
{
    if (event.fromGen != m_gen || event.fromEpoch != m_epoch)
        return;  // the open file has changed or moved since
    if (event.gen != m_nextGen || m_state == Stopped) {
        // Not the file wanted next after all: the end, as without it.
        endTrack();
        return;
    }
    m_fileName = m_nextName;
    m_gen = event.gen;
    m_epoch = event.epoch;
    m_duration = event.duration;
    m_startPos = 0.0;
    m_nextName.clear();
    m_nextGen = m_nextEpoch = 0;
    m_followed = true;
    setState(Stopped);
    pushTarget();
    postSignal([this] {
        emit EndOfStream(0);
        if (m_followed) {
            // Nobody took it up: it stops as any file at its end.
            m_followed = false;
            m_epoch = newId();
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
    if (event.gen != m_gen)
        return;  // about a file that is no longer open
    switch (event.kind) {
    case audio::EngineEvent::StreamReady:
        m_duration = event.duration;
        emit NewStream();
        break;
    case audio::EngineEvent::OpenFailed:
        // Accepted at first sight but not playable after all.
        m_duration = -1.0;
        m_followed = false;
        setState(Stopped);
        m_startPos = 0.0;
        m_epoch = newId();
        pushTarget();
        emit Error();
        break;
    case audio::EngineEvent::Ended:
        if (event.epoch != m_epoch || m_state != Playing)
            return;
        endTrack();
        break;
    case audio::EngineEvent::OutputFailed:
        if (event.epoch != m_epoch || (m_state == Stopped && !m_followed))
            return;
        m_followed = false;
        m_startPos = 0.0;
        m_epoch = newId();
        setState(Stopped);
        pushTarget();
        emit Error();
        break;
    case audio::EngineEvent::NextHeard:
        break;
    }
}

} // namespace tw
