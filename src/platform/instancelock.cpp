#include "platform/instancelock.h"

#include "platform/paths.h"

#include <QDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace tw {

QString InstanceLock::lockPath()
{
    QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir(dir).exists())
        dir = QDir::tempPath();
    return FixPath(dir) + QStringLiteral("tunewell-%1.lock").arg(::getuid());
}

InstanceLock::InstanceLock()
{
    // flock is released by the kernel when the process ends, so a crashed
    // player never blocks the next start.
    const int fd = ::open(nativePath(lockPath()).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        // No place for a lock: refusing to start would be worse than two players.
        lockless_ = true;
        return;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return;
    }
    fd_ = fd;
}

InstanceLock::~InstanceLock()
{
    if (fd_ >= 0)
        ::close(fd_);
}

} // namespace tw
