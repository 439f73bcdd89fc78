#pragma once
// SIGTERM, SIGINT and SIGHUP: a logout or Ctrl+C runs the orderly shutdown
// instead of killing the player, and ends it at once while there is nothing
// to save yet or the program cannot get to its shutdown.
//
// installShutdownSignals() on the first line of main catches them from the
// start. Until acceptOrderlyShutdown() a signal ends the program at once, as
// it would without a handler. From then on it becomes terminateRequested on
// the UI thread; should the event loop not take it within a few seconds (a
// step stuck in a call that never returns), or a second signal come first,
// the program ends at once after all.
#include <QObject>

class QSocketNotifier;

namespace tw {

void installShutdownSignals();
void acceptOrderlyShutdown();

class UnixSignals : public QObject {
    Q_OBJECT
public:
    explicit UnixSignals(QObject *parent = nullptr);
    ~UnixSignals() override;

signals:
    void terminateRequested(int signal);

private:
    void readPending();
    QSocketNotifier *notifier_ = nullptr;
};

} // namespace tw
