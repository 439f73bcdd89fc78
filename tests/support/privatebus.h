#pragma once
// A session bus of a test's own, so that no player started by another test
// answers on it. Its socket lives in a folder of its own, removed with it.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace tw::test {

class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus &) = delete;
    PrivateBus &operator=(const PrivateBus &) = delete;

    // The bus's address; empty when dbus-daemon could not be started.
    QString address() const { return address_; }

private:
    QTemporaryDir dir_;
    QProcess daemon_;
    QString address_;
};

} // namespace tw::test
