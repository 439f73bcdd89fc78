#pragma once
// A held key repeats as a release and a press that carry the same time
// stamp. The toolkit marks the release as a repeat only when the press has
// arrived by the time it handles the release; on a busy machine it often
// comes a moment later, and the release would look real: double speed
// would end and start again 25 times a second. A release of the key last
// pressed that is not marked therefore counts only when no press of that
// key with the same stamp follows within a moment.
#include <QObject>
#include <QTimer>

#include <functional>

class QKeyEvent;

namespace tw {

class KeyRepeatFilter : public QObject {
    Q_OBJECT
public:
    // released runs for each real release, in order with the presses.
    explicit KeyRepeatFilter(std::function<void()> released, QObject *parent = nullptr);

    // Call before the press is acted on. True for a repeat of a held key,
    // marked or not.
    bool pressed(const QKeyEvent &event);
    void released(const QKeyEvent &event);

private:
    void releaseNow();

    std::function<void()> released_;
    QTimer waiting_; // a release that may be one half of a repeat
    int lastPressed_ = 0;
    int waitingKey_ = 0;
    quint64 waitingStamp_ = 0;
};

} // namespace tw
