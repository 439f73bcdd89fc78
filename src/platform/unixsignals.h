#pragma once
// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the UI thread, so a
// logout or Ctrl+C runs the orderly shutdown instead of killing the player.
#include <QObject>

class QSocketNotifier;

namespace tw {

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
