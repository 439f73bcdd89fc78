#pragma once
// Desktop media controls: the MPRIS service on the session bus. Media keys,
// the desktop's sound menu and tools such as playerctl drive the player
// through it, and every command they send takes the road a key press takes.
// Changes reach the desktop as PropertiesChanged signals, never by polling.
#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QVariantMap>

class QDBusObjectPath;

namespace tw {

struct App;
class MprisPlayer;

// The player's volume (hundredths of a decibel) as a linear gain, and a
// gain back as a volume within the volume keys' range, -5000..0.
double linearVolume(int hundredthsDb);
int volumeFromLinear(double gain);

class Mpris : public QObject {
    Q_OBJECT
public:
    static constexpr const char *kServiceName = "org.mpris.MediaPlayer2.tunewell";
    static constexpr const char *kObjectPath = "/org/mpris/MediaPlayer2";

    // Claims the service when a session bus exists, without waiting for it
    // (claimed tells the outcome); without one it stays silent and the
    // player runs as before.
    explicit Mpris(App &app, QObject *parent = nullptr);
    ~Mpris() override;

    // The bus name held, empty when none.
    QString serviceName() const { return service_; }

    // org.mpris.MediaPlayer2
    void Raise();
    void Quit();

    // org.mpris.MediaPlayer2.Player
    QString playbackStatus() const;
    QString loopStatus() const;
    void setLoopStatus(const QString &status);
    bool shuffle() const;
    void setShuffle(bool on);
    double volume() const;
    void setVolume(double gain);
    qlonglong position() const; // microseconds
    QVariantMap metadata() const;
    bool albumOpen() const;

    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong offsetUs);
    void SetPosition(const QDBusObjectPath &track, qlonglong positionUs);

signals:
    // The bus name now held, empty when none can be.
    void claimed(const QString &service);

private:
    // Once the name is held: what the desktop is told from now on.
    void listen();
    // The object path of the track now loaded, or the "no track" path.
    QString trackId() const;
    // Every Player property the desktop is told about when it changes.
    QVariantMap playerProperties() const;
    void scheduleCheck();
    void checkChanges();
    void seekTo(double seconds);

    App &app_;
    MprisPlayer *player_ = nullptr;
    QString service_;
    bool checkPending_ = false;

    // What the desktop was last told, and where playback was at that time,
    // so that a jump of the position can be announced as a seek.
    QVariantMap shown_;
    double shownPos_ = 0.0;
    QElapsedTimer shownAt_;
};

} // namespace tw
