#include "core/instanceservice.h"

#include "base/app.h"
#include "core/busname.h"
#include "core/rescan.h"
#include "platform/paths.h"

#include <QDBusConnection>
#include <QDBusError>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

namespace tw {

InstanceService::InstanceService(App &app, QObject *parent) : QObject(parent), app_(app)
{
    claimBusName(this, QString::fromLatin1(kObjectPath), QDBusConnection::ExportScriptableSlots,
                 {QString::fromLatin1(kServiceName)}, [this](const QString &name) {
                     registered_ = !name.isEmpty();
                     emit claimed(registered_);
                 });
}

InstanceService::~InstanceService()
{
    if (!registered_)
        return;
    QDBusConnection bus = QDBusConnection::sessionBus();
    bus.unregisterService(QString::fromLatin1(kServiceName));
    bus.unregisterObject(QString::fromLatin1(kObjectPath));
}

void InstanceService::startUpDone()
{
    ready_ = true;
    if (pending_) {
        const QByteArray folder = *pending_;
        pending_.reset();
        apply(folder);
    }
}

QString InstanceService::refusal(const QByteArray &folder)
{
    if (folder.isEmpty())
        return {};
    // The system's calls end a path at a NUL: what would be opened is not
    // what was asked for.
    if (folder.contains('\0'))
        return QStringLiteral("the folder's path holds a NUL byte");
    if (!folder.startsWith('/'))
        return QStringLiteral("not an absolute path");
    if (!isFolder(fromNativePath(folder)))
        return QStringLiteral("no such folder");
    return {};
}

void InstanceService::refuse(const QString &errorName, const QString &why)
{
    if (calledFromDBus())
        sendErrorReply(errorName, why);
}

void InstanceService::Open(const QByteArray &folder)
{
    if (app_.shuttingDown()) {
        refuse(QStringLiteral("org.tunewell.Tunewell.Error.Ending"), QStringLiteral("Tunewell is ending"));
        return;
    }
    if (const QString why = refusal(folder); !why.isEmpty()) {
        refuse(QDBusError::errorString(QDBusError::InvalidArgs), why);
        return;
    }
    if (!ready_) {
        pending_ = folder; // the latest start wins
        return;
    }
    // After the reply has gone out: the second start is not kept waiting
    // for a scan.
    QTimer::singleShot(0, this, [this, folder] { apply(folder); });
}

void InstanceService::apply(const QByteArray &folder)
{
    // The program may have begun to end since the folder came.
    if (app_.shuttingDown())
        return;
    app_.ui.raisePlayerWindow();
    if (!folder.isEmpty())
        reScanTo(app_, fromNativePath(folder));
}

bool InstanceService::handOver(const QByteArray &folder)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    QDBusMessage call =
        QDBusMessage::createMethodCall(QString::fromLatin1(kServiceName), QString::fromLatin1(kObjectPath),
                                       QString::fromLatin1(kInterface), QStringLiteral("Open"));
    call.setAutoStartService(false);
    call << folder;
    // The running player holds the lock from its first moment but claims
    // its name only once it reaches the bus: a start right after it waits
    // for the name a little rather than lose its folder.
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        const QDBusMessage reply = bus.call(call, QDBus::Block, 5000);
        if (reply.type() == QDBusMessage::ReplyMessage)
            return true;
        if (reply.errorName() != QLatin1String("org.freedesktop.DBus.Error.ServiceUnknown") || waited.elapsed() > 5000)
            return false;
        QThread::msleep(50);
    }
}

} // namespace tw
