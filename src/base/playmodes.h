#pragma once
// The play modes: random play, intro and repeat. Random play (albums/random)
// and the dispatcher (KeyPress) switch them here; every window and service
// that shows a mode listens to modesChanged and reads the mode back.
#include <QObject>

namespace tw {

class PlayModes : public QObject {
    Q_OBJECT
public:
    bool RandomOn() const { return random_; }
    bool IntroOn() const { return intro_; }
    bool RepeatOn() const { return repeat_; }

    // Each acts, and tells, only when the mode really changes.
    void setRandom(bool on) { set(random_, on); }
    void setIntro(bool on) { set(intro_, on); }
    void setRepeat(bool on) { set(repeat_, on); }

signals:
    void modesChanged();

private:
    void set(bool &mode, bool on)
    {
        if (mode == on)
            return;
        mode = on;
        emit modesChanged();
    }

    bool random_ = false;
    bool intro_ = false;
    bool repeat_ = false;
};

} // namespace tw
