#pragma once
// What the player's logic announces to every window and service that shows
// the player, beside what the owners of the modes (PlayModes), of the track
// shown (TrackShown) and of the sound (MediaPlayer) announce themselves. Any number of listeners
// connect; none is asked back.
#include <QObject>
#include <QString>

namespace tw {

class AppEvents : public QObject {
    Q_OBJECT
signals:
    // The cover search has shown another picture, or the built-in disc
    // again (state: CoverFile).
    void coverChanged();
    // The scan has a new album list (state: List1, AlbumNames).
    void collectionChanged();
    // A seek key has moved the place in the track.
    void positionMoved();
    // The timer has shown the elapsed time (every tick, ":" while the
    // position reads negative).
    void elapsedShown(const QString &text);
    // The player's caption: the track's name, or the program's name while
    // a scan runs.
    void captionChanged(const QString &caption);
};

} // namespace tw
