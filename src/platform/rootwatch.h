#pragma once
// The lost-drive test four times a second without a look at the file system
// each time: the kernel says when the mount table changes and when the root
// or a folder above it is moved or deleted, and only then is the root looked
// at again. Where the kernel cannot tell (a network file system, whose server
// deletes without telling this machine; no event loop; no inotify), every
// question looks.
#include <QString>

#include <memory>
#include <sys/types.h>

class QSocketNotifier;

namespace tw {

class RootWatch {
public:
    RootWatch();
    ~RootWatch();
    RootWatch(const RootWatch &) = delete;
    RootWatch &operator=(const RootWatch &) = delete;

    // The root is gone: no such folder any more, or another file system
    // mounted there than device (0: not known).
    bool lost(const QString &root, dev_t device);

private:
    void watch(const QString &root);
    void unwatch();
    void drainEvents();

    QString root_;
    bool watched_ = false; // root_ is watched (or known to be unwatchable)
    dev_t device_ = 0;
    bool lost_ = false;
    bool stale_ = true; // something may have changed since the last look
    bool blind_ = true; // the kernel cannot tell: look every time
    int mounts_ = -1;   // /proc/self/mountinfo: POLLPRI when the table changes
    int inotify_ = -1;
    std::unique_ptr<QSocketNotifier> mountsChanged_, pathChanged_;
};

} // namespace tw
