#pragma once
// A name on the session bus, claimed without holding the window up: the
// bus is reached off the window's thread and the name asked for without
// waiting for the answer, so that nothing on the way to the first sound
// waits for the bus.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace tw {

// Exports owner at objectPath, then claims the first of names that is free
// (none queued, none taken over). claimed gets the name held, or an empty
// one: no bus, the path taken, every name taken (owner is then unexported).
// Nothing comes once owner is gone.
void claimBusName(QObject *owner, const QString &objectPath, QDBusConnection::RegisterOptions exports,
                  const QStringList &names, std::function<void(const QString &)> claimed);

} // namespace tw
