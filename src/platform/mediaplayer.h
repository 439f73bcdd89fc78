#pragma once
// The media player control: one MP3 file at a time, played to the desktop's
// sound server (or a silent sink at real speed when there is none).
//
// Everything here is called on the thread that owns the object. Decoding,
// the duration scan and the sound output run on an engine thread of their
// own; every signal reaches the owner's event loop queued, never from inside
// a call, so no handler ever runs inside another. Reads right after writes
// give what was written: FileName() after setFileName(), CurrentPosition()
// after a seek or a stop, PlayState() after Play(), Pause() and Stop().
//
// The play state is only ever 0 (stopped), 1 (paused) or 2 (playing); the
// transient states 3 and above are never reported.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tw {

namespace audio {
class Engine;
struct EngineEvent;
}

class MediaPlayer : public QObject {
    Q_OBJECT
public:
    enum PlayState { Stopped = 0, Paused = 1, Playing = 2 };

    explicit MediaPlayer(QObject *parent = nullptr);
    ~MediaPlayer() override;

    // Hundredths of a decibel: 0 is full volume, clamped to [-10000, 0].
    int Volume() const;
    void setVolume(int hundredthsDb);
    // Hundredths of a decibel: positive lowers the left channel, negative
    // the right; clamped to [-10000, 10000].
    int Balance() const;
    void setBalance(int hundredthsDb);
    // Kept for callers that set it; it changes nothing.
    double Property15() const;
    void setProperty15(double value);
    // Seconds; negative while nothing is open or until NewStream came.
    double Duration() const;
    // The path as written when the file was accepted, else empty.
    QString FileName() const;
    void setFileName(const QString &path);
    // Seconds of what is heard; negative while nothing is open, 0 after a
    // stop. A position at or beyond the duration ends the track.
    double CurrentPosition() const;
    void setCurrentPosition(double seconds);
    // 1.0 normal, 2.0 twice as fast with the pitch kept; clamped to [0.5, 4].
    double Rate() const;
    void setRate(double rate);
    int PlayState() const;
    bool Mute() const;
    void setMute(bool mute);
    void Play();  // also resumes from pause
    void Pause();
    void Stop();  // position 0

signals:
    void PlayStateChange(int oldState, int newState);
    void EndOfStream(int result);
    void NewStream();
    void Error();

private:
    void setState(int state);
    void pushTarget();
    void postSignal(std::function<void()> emitter);
    void onEngineEvent(const audio::EngineEvent &event);
    void closeFile();

    std::unique_ptr<audio::Engine> m_engine;
    QString m_fileName;
    bool m_open = false;
    quint64 m_gen = 0;        // one per file opened or closed
    quint64 m_epoch = 0;      // one per jump of the position (open, seek, stop, start)
    double m_duration = -1.0;
    int m_state = Stopped;
    double m_startPos = 0.0;  // where the engine starts after the last jump
    double m_pausedPos = 0.0; // what was heard when the pause came
    int m_volume = 0;
    int m_balance = 0;
    bool m_mute = false;
    double m_rate = 1.0;
    double m_property15 = 0.0;
};

} // namespace tw
