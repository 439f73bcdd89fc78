/*
 * The adaptor's properties are fixed answers given here without asking Mpris; only the Raise and
 * Quit slots reach it.
 */
#pragma once
// org.mpris.MediaPlayer2: who the player is and what the desktop may ask of
// its window. The answers come from Mpris, its parent.
#include <QDBusAbstractAdaptor>
#include <QStringList>

namespace tw {

class Mpris;

class MprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool CanSetFullscreen READ CanSetFullscreen)
    Q_PROPERTY(bool Fullscreen READ Fullscreen)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)
public:
    explicit MprisRoot(Mpris *parent);

    bool CanQuit() const { return true; }
    bool CanRaise() const { return true; }
    // There is no fullscreen mode, so both fullscreen properties stay false and have no setter.
    bool CanSetFullscreen() const { return false; }
    bool Fullscreen() const { return false; }
    // No TrackList interface is offered; the trackId paths serve only to match SetPosition
    // requests.
    bool HasTrackList() const { return false; }
    QString Identity() const { return QStringLiteral("Tunewell"); }
    QString DesktopEntry() const { return QStringLiteral("tunewell"); }
    QStringList SupportedUriSchemes() const { return {QStringLiteral("file")}; }
    // Only file URIs and MP3 are advertised, matching the playlist's *.mp3 files, though OpenUri
    // refuses every D-Bus call.
    QStringList SupportedMimeTypes() const { return {QStringLiteral("audio/mpeg")}; }

public slots:
    void Raise();
    void Quit();

private:
    Mpris &mpris_;
};

} // namespace tw
