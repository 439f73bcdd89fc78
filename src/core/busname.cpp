/*
 * Exports an object on the session bus and claims the first free name of a list, without blocking
 * the window's thread. claimBusName tests the connection on a pool thread, registers the object
 * back on owner's thread, then hands over to requestName, which asks for one name at a time. A
 * shared Claim carries the path, names and callback through each asynchronous step, and the
 * watchers and their connections belong to owner.
 */
#include "core/busname.h"

#include "base/offthread.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <memory>

namespace tw {

namespace {

// The bus's answers to RequestName with DO_NOT_QUEUE (the D-Bus
// specification's numbers).
constexpr uint kDoNotQueue = 4;
constexpr uint kPrimaryOwner = 1;

struct Claim {
    QObject *owner;
    QString path;
    QStringList names;
    std::function<void(const QString &)> claimed;
};

void requestName(const std::shared_ptr<Claim> &claim, int i)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (i >= claim->names.size()) {
        bus.unregisterObject(claim->path);
        claim->claimed({});
        return;
    }
    const QDBusPendingCall call =
        bus.interface()->asyncCall(QStringLiteral("RequestName"), claim->names.at(i), kDoNotQueue);
    auto *watcher = new QDBusPendingCallWatcher(call, claim->owner);
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, claim->owner, [claim, i, watcher] {
        watcher->deleteLater();
        const QDBusPendingReply<uint> reply = *watcher;
        // Any other answer, or an error reply, moves on to the next name; past the last one, the
        // exported object is withdrawn before the empty answer.
        if (reply.isValid() && reply.value() == kPrimaryOwner)
            claim->claimed(claim->names.at(i));
        else
            requestName(claim, i + 1);
    });
}

} // namespace

void claimBusName(QObject *owner, const QString &objectPath, QDBusConnection::RegisterOptions exports,
                  const QStringList &names, std::function<void(const QString &)> claimed)
{
    auto claim = std::make_shared<Claim>(Claim{owner, objectPath, names, std::move(claimed)});
    // Reaching the bus (connect, authenticate, hello) is the slow part and
    // blocks whoever asks first: a thread of the pool asks.
    runOffThread(
        owner, [] { return QDBusConnection::sessionBus().isConnected(); },
        [claim, exports](const std::optional<bool> &connected) {
            QDBusConnection bus = QDBusConnection::sessionBus();
            // Nothing is exported yet when this test fails, so the empty name goes out without
            // unregistering anything.
            if (!connected.value_or(false) || !bus.registerObject(claim->path, claim->owner, exports)) {
                claim->claimed({});
                return;
            }
            requestName(claim, 0);
        });
}

} // namespace tw
