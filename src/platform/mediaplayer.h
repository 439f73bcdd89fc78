#pragma once
// The media player control: one MP3 file at a time, played to the desktop's
// sound server (or a silent sink at real speed when there is none).
//
// Everything here is called on the thread that owns the object. Decoding,
// the duration scan and the sound output run on an engine thread of their
// own; every signal of theirs reaches the owner's event loop queued, never
// from inside a call, so no handler ever runs inside another (soundChanged,
// the setters' own, is the exception: see there). Reads right after writes
// give what was written: FileName() after setFileName(), CurrentPosition()
// after a seek or a stop (while playing, plus what has been heard since),
// PlayState() after Play(), Pause() and Stop().
//
// The play state is only ever 0 (stopped), 1 (paused) or 2 (playing); the
// transient states 3 and above are never reported.
//
// Gapless: the owner may name the file that follows the open one
// (setNextFileName). It is decoded ahead, and its first sample follows the
// last one of the open file in the same stream. The end is told as for any
// file, PlayStateChange(2, 0) and then EndOfStream, at the moment that first
// sample is heard, and the next file is then the open one, at position 0.
// It plays on only if a handler of EndOfStream takes it up: setFileName
// with its path keeps it playing (NewStream follows at once) and Play
// carries on where it is heard; a position of 0 asked for meanwhile changes
// nothing. Anything else (another file, another position, Stop, or nothing
// at all) stops it as an end would have.
//
// Ahead: while nothing is open, the owner may start the file it is about to
// open (playAhead), so that its sound need not wait for the window. It
// sounds at the player's volume, balance, mute and loudness gain, and
// nothing shows it: FileName() stays empty and no signal comes. setFileName
// with its path then takes it up where it is heard (NewStream as for any
// file) and Play carries on; opening another file, and Stop, end it.
// Opening no file leaves it, as it leaves a player with nothing open.
// Known gap: a file that ends before it is taken up is opened afresh then,
// and heard again from its start.
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace tw {

namespace audio {
class Engine;
struct EngineEvent;
} // namespace audio

class MediaPlayer : public QObject {
    Q_OBJECT
public:
    enum PlayState { Stopped = 0, Paused = 1, Playing = 2 };

    explicit MediaPlayer(QObject *parent = nullptr);
    ~MediaPlayer() override;

    // Hundredths of a decibel: 0 is full volume, clamped to [-10000, 0].
    int Volume() const;
    void setVolume(int hundredthsDb);
    // The open track's loudness correction (ReplayGain) in dB, heard on top
    // of the volume at once; 0 for none. Kept until set again.
    double replayGain() const;
    void setReplayGain(double dB);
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
    // The file prepared to follow the open one; empty for none. Opening
    // another file drops it.
    QString NextFileName() const;
    void setNextFileName(const QString &path);
    void clearNext();
    // Starts path ahead of its opening (see above); false when a file is
    // open or path is no MPEG audio file.
    bool playAhead(const QString &path);
    // Seconds of what is heard; negative while nothing is open, 0 after a
    // stop. A position at or beyond the duration ends the track.
    double CurrentPosition() const;
    void setCurrentPosition(double seconds);
    // 1.0 normal, 2.0 twice as fast with the pitch kept; clamped to [0.5, 4].
    // Heard at once, without a hole; the rate it already has changes nothing.
    double Rate() const;
    void setRate(double rate);
    int PlayState() const;
    bool Mute() const;
    void setMute(bool mute);
    void Play(); // also resumes from pause
    void Pause();
    void Stop(); // position 0

signals:
    // The volume, the balance or the mute has changed. Told at once by the
    // setter, and only on a real change; it comes from the owner's own call,
    // not from the engine, so it is the one signal that is not queued.
    void soundChanged();
    void PlayStateChange(int oldState, int newState);
    void EndOfStream(int result);
    void NewStream();
    void Error();

private:
    quint64 newId();
    void setState(int state);
    void pushTarget();
    void postSignal(std::function<void()> emitter);
    void onEngineEvent(const audio::EngineEvent &event);
    void onNextHeard(const audio::EngineEvent &event);
    void endTrack();
    void closeFile();
    bool takeAhead(const QString &path);

    std::unique_ptr<audio::Engine> engine_;
    quint64 serial_ = 0; // hands out generations and epochs
    QString fileName_;
    bool open_ = false;
    quint64 gen_ = 0;   // one per file opened or closed
    quint64 epoch_ = 0; // one per jump of the position (open, seek, stop, start)
    double duration_ = -1.0;
    int state_ = Stopped;
    double startPos_ = 0.0;  // where the engine starts after the last jump
    double pausedPos_ = 0.0; // what was heard when the pause came
    int volume_ = 0;
    int balance_ = 0;
    bool mute_ = false;
    double replayGainDb_ = 0.0;
    double rate_ = 1.0;
    double property15_ = 0.0;
    QString nextName_; // set by setNextFileName, dropped by setFileName
    quint64 nextGen_ = 0;
    quint64 nextEpoch_ = 0;
    // The next file has followed and sounds, and its end event has not been
    // handled yet: set by onNextHeard, cleared by whatever takes it up.
    bool followed_ = false;
    // The file sounding ahead of its opening, while nothing is open.
    QString aheadName_;
    quint64 aheadGen_ = 0;
    quint64 aheadEpoch_ = 0;
    double aheadDuration_ = -1.0;
};

} // namespace tw
