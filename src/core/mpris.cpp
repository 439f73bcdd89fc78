#include "core/mpris.h"

#include "albums/trackload.h"
#include "base/app.h"
#include "base/commands.h"
#include "core/busname.h"
#include "core/keypress.h"
#include "core/mprisplayer.h"
#include "core/mprisroot.h"
#include "core/shutdown.h"
#include "platform/mediaplayer.h"
#include "platform/paths.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTimer>

#include <cmath>
#include <unistd.h>

namespace tw {

namespace {

constexpr double kMicro = 1e6;
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString kNoTrack = QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack");

// A jump of the heard position beyond this (seconds) counts as a seek.
constexpr double kSeekTolerance = 1.5;

} // namespace

double linearVolume(int hundredthsDb) { return std::pow(10.0, hundredthsDb / 2000.0); }

int volumeFromLinear(double gain)
{
    if (!(gain > 0)) // also NaN
        return kVolumeFloor;
    const double db100 = 2000.0 * std::log10(gain);
    return static_cast<int>(std::lround(qBound(double(kVolumeFloor), db100, 0.0)));
}

Mpris::Mpris(App &app, QObject *parent) : QObject(parent), app_(app)
{
    new MprisRoot(this);
    player_ = new MprisPlayer(this);
    // A second player on the same bus (another user's session bus shared, a
    // test) takes an instance name, as the protocol asks.
    const QString name = QString::fromLatin1(kServiceName);
    const QString instance = name + QStringLiteral(".instance%1").arg(::getpid());
    claimBusName(this, QString::fromLatin1(kObjectPath), QDBusConnection::ExportAdaptors, {name, instance},
                 [this](const QString &held) {
                     service_ = held;
                     if (!held.isEmpty())
                         listen();
                     emit claimed(held);
                 });
}

void Mpris::listen()
{
    shown_ = playerProperties();
    shownPos_ = app_.Mplay.CurrentPosition();
    shownAt_.start();
    // Everything the media controls show, in one list.
    connect(&app_.modes, &PlayModes::modesChanged, this, &Mpris::scheduleCheck);
    connect(&app_.shown, &TrackShown::trackLoaded, this, &Mpris::scheduleCheck);
    connect(&app_.shown, &TrackShown::counterChanged, this, &Mpris::scheduleCheck);
    connect(&app_.events, &AppEvents::coverChanged, this, &Mpris::scheduleCheck);
    connect(&app_.Mplay, &MediaPlayer::soundChanged, this, &Mpris::scheduleCheck);
    connect(&app_.events, &AppEvents::positionMoved, this, &Mpris::scheduleCheck);
    connect(&app_.Mplay, &MediaPlayer::PlayStateChange, this, &Mpris::scheduleCheck);
    connect(&app_.Mplay, &MediaPlayer::NewStream, this, &Mpris::scheduleCheck);
}

Mpris::~Mpris()
{
    if (service_.isEmpty())
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(service_);
    bus.unregisterObject(QString::fromLatin1(kObjectPath));
}

// The window the user sees comes forward, as at a second start: the mini
// bar while it stands in, never the main window hidden behind it.
void Mpris::Raise() { app_.ui.raisePlayerWindow(); }

void Mpris::Quit()
{
    // After the reply has gone out: the shutdown closes the window.
    QTimer::singleShot(0, this, [this] { ExitProgram(app_); });
}

QString Mpris::playbackStatus() const
{
    switch (app_.Mplay.PlayState()) {
    case MediaPlayer::Playing:
        return QStringLiteral("Playing");
    case MediaPlayer::Paused:
        return QStringLiteral("Paused");
    default:
        return QStringLiteral("Stopped");
    }
}

QString Mpris::loopStatus() const { return app_.modes.RepeatOn() ? QStringLiteral("Track") : QStringLiteral("None"); }

void Mpris::setLoopStatus(const QString &status)
{
    // Repeat only knows the one track; the collection always wraps round,
    // so "Playlist" is what repeat off already does.
    const bool track = status == QLatin1String("Track");
    if (!track && status != QLatin1String("None") && status != QLatin1String("Playlist"))
        return;
    if (track != app_.modes.RepeatOn())
        KeyPress(app_, Cmd::Repeat);
    scheduleCheck();
}

bool Mpris::shuffle() const { return app_.modes.RandomOn(); }

void Mpris::setShuffle(bool on)
{
    if (on != app_.modes.RandomOn())
        KeyPress(app_, Cmd::RandomCollection);
    scheduleCheck();
}

double Mpris::volume() const { return linearVolume(app_.Mplay.Volume()); }

void Mpris::setVolume(double gain)
{
    app_.Mplay.setVolume(volumeFromLinear(gain)); // told back by soundChanged
}

qlonglong Mpris::position() const
{
    const double pos = app_.Mplay.CurrentPosition();
    return pos > 0 ? static_cast<qlonglong>(pos * kMicro) : 0;
}

bool Mpris::albumOpen() const
{
    const PlayerState &st = app_.st;
    return st.CurAlbum >= 0 && st.CurAlbum < st.List1.size() && !st.PlayList.isEmpty();
}

QString Mpris::trackId() const
{
    const PlayerState &st = app_.st;
    if (!albumOpen() || st.PlayListIndex < 0 || app_.Mplay.FileName().isEmpty())
        return kNoTrack;
    return QStringLiteral("/org/tunewell/track/%1_%2").arg(st.CurAlbum).arg(st.PlayListIndex);
}

QVariantMap Mpris::metadata() const
{
    QVariantMap m;
    const QString id = trackId();
    m.insert(QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(id)));
    if (id == kNoTrack)
        return m;
    const NowShowing &st = app_.shown.now();
    const QString file = app_.Mplay.FileName();
    // The player's exact length once it knows it; until then the header's.
    const double duration = app_.Mplay.Duration() >= 0 ? app_.Mplay.Duration() : st.NowPlayTime;
    if (duration >= 0)
        m.insert(QStringLiteral("mpris:length"), static_cast<qlonglong>(std::llround(duration * kMicro)));
    m.insert(QStringLiteral("xesam:url"), fileUrl(file));
    m.insert(QStringLiteral("xesam:title"), st.NowTitle);
    m.insert(QStringLiteral("xesam:album"), st.NowAlbumTitle);
    if (!st.NowArtist.isEmpty())
        m.insert(QStringLiteral("xesam:artist"), QStringList{st.NowArtist});
    if (!app_.st.CoverFile.isEmpty())
        m.insert(QStringLiteral("mpris:artUrl"), fileUrl(app_.st.CoverFile));
    if (st.NowTrackNumber > 0)
        m.insert(QStringLiteral("xesam:trackNumber"), st.NowTrackNumber);
    if (st.NowTrack > 0)
        m.insert(QStringLiteral("tunewell:trackCount"), st.NowTrackCount);
    return m;
}

QVariantMap Mpris::playerProperties() const
{
    const bool open = albumOpen();
    return {
        {QStringLiteral("PlaybackStatus"), playbackStatus()},
        {QStringLiteral("LoopStatus"), loopStatus()},
        {QStringLiteral("Shuffle"), shuffle()},
        {QStringLiteral("Volume"), volume()},
        {QStringLiteral("Metadata"), metadata()},
        {QStringLiteral("CanGoNext"), open},
        {QStringLiteral("CanGoPrevious"), open},
        {QStringLiteral("CanPlay"), open},
        {QStringLiteral("CanPause"), open},
        {QStringLiteral("CanSeek"), open},
    };
}

void Mpris::Next()
{
    if (albumOpen())
        KeyPress(app_, Cmd::NextTrack);
}

void Mpris::Previous()
{
    if (albumOpen())
        KeyPress(app_, Cmd::PrevTrack);
}

void Mpris::Pause()
{
    if (app_.Mplay.PlayState() == MediaPlayer::Playing)
        KeyPress(app_, Cmd::Pause);
}

void Mpris::PlayPause()
{
    if (app_.Mplay.PlayState() == MediaPlayer::Playing)
        Pause();
    else
        Play();
}

void Mpris::Stop()
{
    if (albumOpen())
        KeyPress(app_, Cmd::Stop);
}

void Mpris::Play()
{
    // The control's own play: resumes a pause, or starts the loaded track
    // again after a stop.
    if (app_.Mplay.PlayState() != MediaPlayer::Playing && !app_.Mplay.FileName().isEmpty())
        app_.Mplay.Play();
    scheduleCheck();
}

void Mpris::seekTo(double seconds)
{
    const double duration = app_.Mplay.Duration();
    app_.Mplay.setCurrentPosition(qBound(0.0, seconds, duration));
    emit player_->Seeked(position());
    shownPos_ = app_.Mplay.CurrentPosition();
    shownAt_.restart();
}

void Mpris::Seek(qlonglong offsetUs)
{
    if (!albumOpen() || app_.Mplay.FileName().isEmpty() || app_.Mplay.Duration() <= 0)
        return;
    seekTo(qMax(app_.Mplay.CurrentPosition(), 0.0) + offsetUs / kMicro);
}

void Mpris::SetPosition(const QDBusObjectPath &track, qlonglong positionUs)
{
    // A request meant for a track that has gone since is ignored, as is a
    // position outside the track.
    const double duration = app_.Mplay.Duration();
    if (track.path() != trackId() || track.path() == kNoTrack || duration <= 0 || positionUs < 0
        || positionUs / kMicro > duration)
        return;
    seekTo(positionUs / kMicro);
}

void Mpris::scheduleCheck()
{
    // Many changes come in one step (a track load repaints several labels):
    // look once, after the step.
    if (checkPending_ || service_.isEmpty())
        return;
    checkPending_ = true;
    QTimer::singleShot(0, this, &Mpris::checkChanges);
}

void Mpris::checkChanges()
{
    checkPending_ = false;
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (shown_.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());

    // A jump of the position on the same track (a seek key) is a seek too.
    const double pos = app_.Mplay.CurrentPosition();
    const bool sameTrack = !changed.contains(QStringLiteral("Metadata"));
    const bool steady = !changed.contains(QStringLiteral("PlaybackStatus"));
    const bool wasPlaying = shown_.value(QStringLiteral("PlaybackStatus")) == QStringLiteral("Playing");
    const double expected = shownPos_ + (wasPlaying ? shownAt_.elapsed() / 1000.0 : 0.0);
    if (sameTrack && steady && pos >= 0 && std::abs(pos - expected) > kSeekTolerance)
        emit player_->Seeked(position());
    shownPos_ = pos;
    shownAt_.restart();

    if (changed.isEmpty())
        return;
    shown_ = now;
    QDBusMessage signal =
        QDBusMessage::createSignal(QString::fromLatin1(kObjectPath), QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    signal << kPlayerInterface << changed << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

} // namespace tw
