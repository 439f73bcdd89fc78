#pragma once
// What the player's tests share: an event loop for the queued signals, a
// log of the signals in the order they came, and waiting with a deadline.
#include "platform/mediaplayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QThread>

#include <functional>

namespace tw::test {

inline void ensureApp()
{
    static int argc = 1;
    static char name[] = "tunewell-test";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

// Runs the event loop until pred holds or the time is up.
inline bool waitUntil(const std::function<bool()> &pred, int timeoutMs)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(2);
    }
    return true;
}

inline void pumpFor(int ms)
{
    waitUntil([] { return false; }, ms);
}

struct EventLog {
    QStringList events;
    int inHandler = 0;
    bool nested = false;

    void attach(MediaPlayer &p)
    {
        auto note = [this](const QString &e) {
            if (inHandler)
                nested = true;
            ++inHandler;
            events << e;
            --inHandler;
        };
        QObject::connect(&p, &MediaPlayer::PlayStateChange,
                         [note](int o, int n) { note(QStringLiteral("state %1>%2").arg(o).arg(n)); });
        QObject::connect(&p, &MediaPlayer::EndOfStream, [note](int) { note(QStringLiteral("end")); });
        QObject::connect(&p, &MediaPlayer::NewStream, [note] { note(QStringLiteral("stream")); });
        QObject::connect(&p, &MediaPlayer::Error, [note] { note(QStringLiteral("error")); });
    }
    int count(const QString &e) const { return int(events.count(e)); }
    bool waitFor(const QString &e, int timeoutMs, int times = 1)
    {
        return waitUntil([&] { return count(e) >= times; }, timeoutMs);
    }
};

} // namespace tw::test
