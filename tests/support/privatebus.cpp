/*
 * Starts a dbus-daemon on a socket in a temporary folder and reads the address it prints.
 * PrivateSessionBus keeps one such daemon from environment set-up to tear-down and hands its
 * address out through a static.
 */
#include "support/privatebus.h"

#include "support/qtapp.h"

namespace tw::test {

PrivateBus::PrivateBus()
{
    if (!dir_.isValid())
        return;
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--address=unix:dir=") + dir_.path(), QStringLiteral("--print-address=1")});
    if (!daemon_.waitForStarted(5000))
        return;
    // Waits for one whole line on stdout, giving up after 5 s without new output; then the address
    // may be empty.
    while (!daemon_.canReadLine() && daemon_.waitForReadyRead(5000)) {}
    address_ = QString::fromUtf8(daemon_.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    if (daemon_.state() == QProcess::NotRunning)
        return;
    daemon_.terminate();
    // SIGTERM first, then a kill if it has not exited within 5 s.
    if (!daemon_.waitForFinished(5000)) {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
}

namespace {
QString &busAddress()
{
    // A function-local static, so the static address() can answer without an instance.
    static QString address;
    return address;
}
} // namespace

void PrivateSessionBus::SetUp()
{
    ensureGuiApp();
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return; // no bus at all: the tests skip
    bus_ = std::make_unique<PrivateBus>();
    busAddress() = bus_->address();
    if (!busAddress().isEmpty())
        qputenv("DBUS_SESSION_BUS_ADDRESS", busAddress().toUtf8());
}

void PrivateSessionBus::TearDown() { bus_.reset(); }

QString PrivateSessionBus::address() { return busAddress(); }

} // namespace tw::test
