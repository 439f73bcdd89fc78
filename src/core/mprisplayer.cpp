/*
 * Each Player property read and method call that D-Bus delivers is handed straight to the owning
 * Mpris, which does the work and announces changes. The adaptor keeps nothing but the reference to
 * that parent. Rate, MinimumRate, MaximumRate and CanControl are answered in the header without
 * Mpris.
 */
#include "core/mprisplayer.h"

#include "core/mpris.h"

#include <QDBusError>

namespace tw {

// The parent is dereferenced at once, so it must not be null; as its QObject child the adaptor is
// deleted with it.
MprisPlayer::MprisPlayer(Mpris *parent) : QDBusAbstractAdaptor(parent), mpris_(*parent) {}

QString MprisPlayer::PlaybackStatus() const { return mpris_.playbackStatus(); }
QString MprisPlayer::LoopStatus() const { return mpris_.loopStatus(); }
void MprisPlayer::setLoopStatus(const QString &status) { mpris_.setLoopStatus(status); }
bool MprisPlayer::Shuffle() const { return mpris_.shuffle(); }
void MprisPlayer::setShuffle(bool on) { mpris_.setShuffle(on); }
QVariantMap MprisPlayer::Metadata() const { return mpris_.metadata(); }
double MprisPlayer::Volume() const { return mpris_.volume(); }
void MprisPlayer::setVolume(double gain) { mpris_.setVolume(gain); }
qlonglong MprisPlayer::Position() const { return mpris_.position(); }
// All five Can properties give one answer, whether an album with tracks is open, so CanPlay stays
// true after a stop.
bool MprisPlayer::CanGoNext() const { return mpris_.albumOpen(); }
bool MprisPlayer::CanGoPrevious() const { return mpris_.albumOpen(); }
bool MprisPlayer::CanPlay() const { return mpris_.albumOpen(); }
bool MprisPlayer::CanPause() const { return mpris_.albumOpen(); }
bool MprisPlayer::CanSeek() const { return mpris_.albumOpen(); }

void MprisPlayer::Next() { mpris_.Next(); }
void MprisPlayer::Previous() { mpris_.Previous(); }
void MprisPlayer::Pause() { mpris_.Pause(); }
void MprisPlayer::PlayPause() { mpris_.PlayPause(); }
void MprisPlayer::Stop() { mpris_.Stop(); }
void MprisPlayer::Play() { mpris_.Play(); }
// Offset is in microseconds, relative to the current position; Mpris clamps the result to the
// track.
void MprisPlayer::Seek(qlonglong Offset) { mpris_.Seek(Offset); }
void MprisPlayer::SetPosition(const QDBusObjectPath &TrackId, qlonglong Position)
{
    // Mpris ignores a TrackId that no longer matches the loaded track.
    mpris_.SetPosition(TrackId, Position);
}

// sendErrorReply needs a D-Bus call context; a direct C++ call does nothing.
void MprisPlayer::OpenUri(const QString &)
{
    // The player plays the albums of its collection folder, not single files.
    if (calledFromDBus())
        sendErrorReply(QDBusError::NotSupported, QStringLiteral("Tunewell plays the albums of its collection"));
}

} // namespace tw
