#pragma once
// What is shown of the current track, for every window and service that
// shows it too. Track loading (LoadTrack, the track counter) writes it here
// alone; the others read it and listen.
#include <QObject>
#include <QString>

namespace tw {

struct NowShowing {
    QString NowAlbum;        // the album line: artist and album, or the folder's name
    QString NowTitle;        // the track name
    QString NowArtist;       // the tags' artist, empty without one
    QString NowAlbumTitle;   // the tags' album, else the folder's name
    int NowTrackNumber = 0;  // the tags' track number, else the place in the album
    double NowPlayTime = -1; // seconds as the header tells (exact for VBR), until the player knows
    int NowTrack = 0;        // the track counter's n and m ("Track n of m")
    int NowTrackCount = 0;
};

class TrackShown : public QObject {
    Q_OBJECT
public:
    const NowShowing &now() const { return now_; }

    // A track has been opened and its texts filled: told at every load,
    // the same track again included. The counter stays as it was set.
    void setTrack(const NowShowing &texts)
    {
        const int track = now_.NowTrack, count = now_.NowTrackCount;
        now_ = texts;
        now_.NowTrack = track;
        now_.NowTrackCount = count;
        emit trackLoaded();
    }
    // The counter also changes without a load (random play left).
    void setCounter(int track, int count)
    {
        if (track == now_.NowTrack && count == now_.NowTrackCount)
            return;
        now_.NowTrack = track;
        now_.NowTrackCount = count;
        emit counterChanged();
    }

signals:
    void trackLoaded();
    void counterChanged();

private:
    NowShowing now_;
};

} // namespace tw
