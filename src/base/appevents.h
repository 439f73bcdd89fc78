#pragma once
// What the player's logic announces to every window and service that shows
// the player: the main window, the mini bar, the album browser, the desktop's
// media controls. Any number of listeners connect; none is asked back.
#include <QObject>
#include <QString>

namespace tw {

class AppEvents : public QObject {
    Q_OBJECT
signals:
    // Something shown of the player may have changed: the track, a play
    // mode, the volume. Listeners compare what they show.
    void changed();
    // LoadTrack has opened a track and filled the display (state: Now*).
    void trackLoaded();
    // The timer has shown the elapsed time (every tick, ":" while the
    // position reads negative).
    void elapsedShown(const QString &text);
    // The player's caption: the track's name, or the program's name while
    // a scan runs.
    void captionChanged(const QString &caption);
};

} // namespace tw
