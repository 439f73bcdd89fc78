#include "platform/rootwatch.h"

#include "platform/drivetype.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <QThread>

#include <cstdlib>
#include <fcntl.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace tw {
namespace {

// The folder and every folder above it, as spelt: "/a/b" gives "/a/b", "/a", "/".
void addWithParents(QByteArray path, QList<QByteArray> &out)
{
    while (!path.isEmpty()) {
        if (!out.contains(path))
            out << path;
        const qsizetype slash = path.lastIndexOf('/');
        if (slash < 0)
            break;
        path = slash == 0 ? (path == "/" ? QByteArray() : QByteArrayLiteral("/")) : path.left(slash);
    }
}

} // namespace

RootWatch::RootWatch() = default;

RootWatch::~RootWatch() { unwatch(); }

bool RootWatch::lost(const QString &root, dev_t device)
{
    if (!watched_ || root != root_)
        watch(root);
    if (device != device_) {
        device_ = device;
        stale_ = true;
    }
    if (stale_ || blind_) {
        stale_ = false; // an event from here on asks for another look
        const dev_t now = deviceOf(root);
        lost_ = now == 0 || (device != 0 && now != device);
    }
    return lost_;
}

void RootWatch::watch(const QString &root)
{
    unwatch();
    root_ = root;
    watched_ = true;
    stale_ = true;
    blind_ = true;
    // The notifiers speak through the event loop of the program's thread.
    const QCoreApplication *app = QCoreApplication::instance();
    if (root.isEmpty() || !app || QThread::currentThread() != app->thread())
        return;
    // Only where this machine writes the file system does the kernel see
    // every change.
    const int kind = DriveType(root);
    if (kind != DriveFixed && kind != DriveRemovable && kind != DriveCdRom && kind != DriveRamDisk)
        return;

    mounts_ = ::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC);
    inotify_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (mounts_ < 0 || inotify_ < 0) {
        unwatch();
        watched_ = true;
        return;
    }
    // The root and the folders above it, both as spelt and as they really
    // are (a link on the way may point elsewhere): each moved or deleted, or
    // an entry of theirs taken away or replaced.
    QList<QByteArray> folders;
    const QByteArray spelt = nativePath(root);
    addWithParents(spelt, folders);
    if (char *real = ::realpath(spelt.constData(), nullptr)) {
        addWithParents(QByteArray(real), folders);
        std::free(real);
    }
    const uint32_t mask = IN_MOVE_SELF | IN_DELETE_SELF | IN_MOVED_FROM | IN_MOVED_TO | IN_DELETE | IN_ONLYDIR;
    for (const QByteArray &folder : std::as_const(folders)) {
        if (::inotify_add_watch(inotify_, folder.constData(), mask) < 0) {
            unwatch(); // out of watches, or a folder we may not read: look every time
            watched_ = true;
            return;
        }
    }
    mountsChanged_ = std::make_unique<QSocketNotifier>(mounts_, QSocketNotifier::Exception);
    QObject::connect(mountsChanged_.get(), &QSocketNotifier::activated, [this] { stale_ = true; });
    pathChanged_ = std::make_unique<QSocketNotifier>(inotify_, QSocketNotifier::Read);
    QObject::connect(pathChanged_.get(), &QSocketNotifier::activated, [this] { drainEvents(); });
    blind_ = false;
}

void RootWatch::drainEvents()
{
    stale_ = true;
    alignas(inotify_event) char buf[4096];
    ssize_t n;
    while ((n = ::read(inotify_, buf, sizeof buf)) > 0) {
        for (ssize_t at = 0; at < n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(buf + at);
            // A watch that went away (its folder deleted, its file system
            // unmounted) or events lost: watch the root afresh.
            if (e->mask & (IN_IGNORED | IN_Q_OVERFLOW))
                watched_ = false;
            at += ssize_t(sizeof(inotify_event) + e->len);
        }
    }
}

void RootWatch::unwatch()
{
    mountsChanged_.reset();
    pathChanged_.reset();
    if (mounts_ >= 0)
        ::close(mounts_);
    if (inotify_ >= 0)
        ::close(inotify_);
    mounts_ = inotify_ = -1;
    watched_ = false;
    blind_ = true;
}

} // namespace tw
