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
MediaPlayer::~MediaPlayer() = default;

void MediaPlayer::postSignal(std::function<void()> emitter)
{
    QMetaObject::invokeMethod(this, std::move(emitter), Qt::QueuedConnection);
}

void MediaPlayer::pushTarget()
{
    audio::Target t;
    t.gen = m_gen;
    if (m_open)
        t.path = nativePath(m_fileName).toStdString();
    t.epoch = m_epoch;
    t.startPos = m_startPos;
    t.mode = m_state == Playing ? audio::Mode::Playing : m_state == Paused ? audio::Mode::Paused : audio::Mode::Stopped;
    t.rate = m_rate;
    t.volume = m_volume;
    t.balance = m_balance;
    t.mute = m_mute;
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
    ++m_gen;
    ++m_epoch;
}

void MediaPlayer::setFileName(const QString &path)
{
    setState(Stopped);
    if (path.isEmpty() || !audio::looksLikeMpegAudio(path)) {
        closeFile();
    } else {
        m_fileName = path;
        m_open = true;
        m_duration = -1.0;  // known when NewStream comes
        m_startPos = 0.0;
        ++m_gen;
        ++m_epoch;
    }
    pushTarget();
}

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
    m_startPos = std::max(0.0, seconds);
    m_pausedPos = m_startPos;
    ++m_epoch;
    pushTarget();
}

double MediaPlayer::Rate() const { return m_rate; }

void MediaPlayer::setRate(double rate)
{
    if (!std::isfinite(rate))
        return;
    m_rate = std::clamp(rate, 0.5, 4.0);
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
    if (m_state == Stopped)
        ++m_epoch;  // start afresh from the stopped position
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
    m_startPos = 0.0;
    ++m_epoch;
    setState(Stopped);
    pushTarget();
}

void MediaPlayer::onEngineEvent(const audio::EngineEvent &event)
{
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
        setState(Stopped);
        m_startPos = 0.0;
        ++m_epoch;
        pushTarget();
        emit Error();
        break;
    case audio::EngineEvent::Ended:
        if (event.epoch != m_epoch || m_state != Playing)
            return;
        m_startPos = 0.0;
        ++m_epoch;
        setState(Stopped);
        pushTarget();
        postSignal([this] { emit EndOfStream(0); });
        break;
    case audio::EngineEvent::OutputFailed:
        if (event.epoch != m_epoch || m_state == Stopped)
            return;
        m_startPos = 0.0;
        ++m_epoch;
        setState(Stopped);
        pushTarget();
        emit Error();
        break;
    }
}

} // namespace tw
