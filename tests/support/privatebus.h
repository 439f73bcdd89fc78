#pragma once
// A session bus of a test's own, so that no player started by another test
// answers on it. Its socket lives in a folder of its own, removed with it.
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>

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

// A test program whose every test runs on a bus of its own: registered as
// a test environment at namespace scope,
//     const auto *const kBus = ::testing::AddGlobalTestEnvironment(new tw::test::PrivateSessionBus);
// it starts the bus and points DBUS_SESSION_BUS_ADDRESS at it before
// anything in the process opens the session bus.
class PrivateSessionBus : public ::testing::Environment {
public:
    void SetUp() override;
    void TearDown() override;
    // Empty without a session bus to begin with, or without dbus-daemon:
    // the tests that need it skip.
    static QString address();

private:
    std::unique_ptr<PrivateBus> bus_;
};

} // namespace tw::test
