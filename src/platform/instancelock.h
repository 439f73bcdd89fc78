#pragma once
// One running player per user: a lock file in the user's runtime folder.
#include <QString>

namespace tw {

class InstanceLock {
public:
    // Tries to take the lock; held until the object is destroyed.
    InstanceLock();
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    // False when another instance holds the lock.
    bool acquired() const { return fd_ >= 0 || lockless_; }

    static QString lockPath();

private:
    int fd_ = -1;
    bool lockless_ = false;
};

} // namespace tw
