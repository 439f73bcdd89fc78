#include "core/keyrepeat.h"

#include <QKeyEvent>

namespace tw {

namespace {
// The press of a repeat follows its release at once; even a busy machine
// hands it over within this. Real releases wait this long to count.
constexpr int kPairMs = 30;
} // namespace

KeyRepeatFilter::KeyRepeatFilter(std::function<void()> released, QObject *parent)
    : QObject(parent), released_(std::move(released))
{
    waiting_.setSingleShot(true);
    waiting_.setInterval(kPairMs);
    connect(&waiting_, &QTimer::timeout, this, [this] { released_(); });
}

void KeyRepeatFilter::releaseNow()
{
    waiting_.stop();
    released_();
}

bool KeyRepeatFilter::pressed(const QKeyEvent &event)
{
    bool repeat = event.isAutoRepeat();
    if (waiting_.isActive()) {
        if (event.key() == waitingKey_ && event.timestamp() == waitingStamp_) {
            waiting_.stop(); // the other half of a repeat
            repeat = true;
        } else {
            releaseNow(); // a real release, then another press
        }
    }
    lastPressed_ = event.key();
    return repeat;
}

void KeyRepeatFilter::released(const QKeyEvent &event)
{
    if (event.isAutoRepeat())
        return;
    if (waiting_.isActive())
        releaseNow();
    // Only the key pressed last repeats.
    if (event.key() != lastPressed_) {
        released_();
        return;
    }
    waitingKey_ = event.key();
    waitingStamp_ = event.timestamp();
    waiting_.start();
}

} // namespace tw
