#include "platform/registry.h"

#include "platform/paths.h"
#include "platform/regularfile.h"
#include "platform/xdgdirs.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw {

namespace {

// Far beyond any registry of ours; a bigger file is not one.
constexpr qint64 kMaxFileSize = 16 * 1024 * 1024;

// An exclusive advisory lock on a file beside the registry, held while the
// object lives. flock is per open file, so two registries in one process
// exclude each other as two processes do.
class FileLock {
public:
    explicit FileLock(const QString &path)
    {
        const QByteArray name = nativePath(path);
        fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        if (fd_ < 0)
            fd_ = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        int rc = -1;
        while (fd_ >= 0 && (rc = ::flock(fd_, LOCK_EX)) != 0 && errno == EINTR) {}
        if (fd_ >= 0 && rc != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~FileLock()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    bool held() const { return fd_ >= 0; }

private:
    int fd_ = -1;
};

enum class FileState { Missing, Ok, Corrupt, Unreadable };

struct ReadResult {
    FileState state;
    RegTree tree;
    FileStamp stamp;
};

ReadResult readFile(const QString &path)
{
    FileContents file = readRegularFile(path, kMaxFileSize);
    switch (file.status) {
    case FileContents::Missing:
        return {FileState::Missing, {}, {}};
    case FileContents::NotAFile:
    case FileContents::Unreadable:
        return {FileState::Unreadable, {}, {}};
    case FileContents::TooBig:
        return {FileState::Corrupt, {}, {}};
    case FileContents::Ok:
        break;
    }
    auto tree = parseRegFile(file.bytes);
    if (!tree)
        return {FileState::Corrupt, {}, {}};
    return {FileState::Ok, std::move(*tree), file.stamp};
}

// The last contents read of each registry file, so that a file that has not
// changed is parsed once however many values are read from it. A version is
// trusted only when it was read well after its last change: file times are
// coarse, and a change made in the same tick as the one before leaves the
// same stamp (the "racy" case); such a file is read again next time.
class ReadCache {
public:
    std::optional<RegTree> find(const QString &path)
    {
        const auto now = fileStamp(path);
        if (!now)
            return std::nullopt;
        const QMutexLocker locker(&mutex_);
        const auto it = entries_.constFind(path);
        if (it == entries_.cend() || !it->trusted || it->stamp != *now)
            return std::nullopt;
        return it->tree;
    }
    void remember(const QString &path, const FileStamp &stamp, const RegTree &tree)
    {
        constexpr qint64 kSettledNs = 3'000'000'000; // beyond the coarsest file time step (2 s)
        const qint64 readAt = QDateTime::currentMSecsSinceEpoch() * 1'000'000;
        const QMutexLocker locker(&mutex_);
        entries_.insert(path, Entry{stamp, tree, readAt - stamp.modifiedNs >= kSettledNs});
    }

private:
    struct Entry {
        FileStamp stamp;
        RegTree tree;
        bool trusted;
    };
    QMutex mutex_;
    QHash<QString, Entry> entries_;
};

ReadCache &readCache()
{
    static ReadCache cache;
    return cache;
}

void sayOnce(const QString &path, const QByteArray &line)
{
    static QMutex mutex;
    static QSet<QString> said;
    const QMutexLocker locker(&mutex);
    if (!said.contains(path)) {
        said.insert(path);
        std::fputs(line.constData(), stderr);
    }
}

// Moves an unreadable registry file out of the way, keeping it for its
// owner; called under the lock. False when it could not be moved.
bool setAside(const QString &path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = path + QStringLiteral(".corrupt-") + stamp;
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside = path + QStringLiteral(".corrupt-%1-%2").arg(stamp).arg(n);
    if (::rename(nativePath(path).constData(), nativePath(aside).constData()) == 0) {
        std::fprintf(stderr, "tunewell: the registry file %s could not be read; kept as %s, settings start empty\n",
                     nativePath(path).constData(), nativePath(aside).constData());
        return true;
    }
    sayOnce(path, QStringLiteral("tunewell: the registry file %1 could not be read nor moved aside; "
                                 "settings will not be saved\n")
                      .arg(path)
                      .toLocal8Bit());
    return false;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// Replaces the file whole: readers see the old file or the new one, never
// a part, and a failure anywhere leaves the old one in place.
bool writeAtomically(const QString &path, const QByteArray &bytes)
{
    QByteArray temp = nativePath(path + QStringLiteral(".tmp-XXXXXX"));
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ok = ok && ::rename(temp.constData(), nativePath(path).constData()) == 0;
    if (!ok) {
        ::unlink(temp.constData());
        return false;
    }
    // The rename itself reaches the disk with the folder.
    const int dir = ::open(nativePath(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return true;
}

QString lockPath(const QString &path) { return path + QStringLiteral(".lock"); }

} // namespace

QString Registry::defaultPath() { return userConfigFolder() + QStringLiteral("tunewell/registry.reg"); }

Registry::Registry(QString filePath) : path_(std::move(filePath)) {}

RegTree Registry::contents() const
{
    if (auto cached = readCache().find(path_))
        return std::move(*cached);
    ReadResult r = readFile(path_);
    if (r.state == FileState::Corrupt) {
        const FileLock lock(lockPath(path_));
        r = readFile(path_); // a writer may have replaced it meanwhile
        if (r.state == FileState::Corrupt)
            setAside(path_);
    }
    if (r.state != FileState::Ok)
        return RegTree{};
    readCache().remember(path_, r.stamp, r.tree);
    return r.tree;
}

bool Registry::warnIfUnwritable() const
{
    QString problem;
    struct stat st;
    if (::stat(nativePath(path_).constData(), &st) == 0 && !S_ISREG(st.st_mode)) {
        problem = S_ISDIR(st.st_mode) ? QStringLiteral("is a folder") : QStringLiteral("is not a regular file");
    } else {
        // The nearest folder that exists must take the file (and any folders to make).
        QString folder = QFileInfo(path_).absolutePath();
        while (!QFileInfo::exists(folder) && !QFileInfo(folder).isSymLink() && folder != QStringLiteral("/"))
            folder = QFileInfo(folder).absolutePath();
        if (!QFileInfo(folder).isDir())
            problem = QStringLiteral("cannot be made: %1 is not a folder").arg(folder);
        else if (::access(nativePath(folder).constData(), W_OK | X_OK) != 0)
            problem = QStringLiteral("cannot be written: no permission in %1").arg(folder);
    }
    if (problem.isEmpty())
        return true;
    sayOnce(path_, QStringLiteral("tunewell: the registry file %1 %2; settings will not be saved\n")
                       .arg(path_, problem)
                       .toLocal8Bit());
    return false;
}

bool Registry::openKey(Hive hive, const QString &key) const { return contents().hasKey(hive, key); }

std::optional<RegValue> Registry::queryValue(Hive hive, const QString &key, const QString &name) const
{
    return contents().value(hive, key, name);
}

template <typename Change> bool Registry::update(Change change)
{
    if (!QDir().mkpath(QFileInfo(path_).absolutePath()))
        return false;
    const FileLock lock(lockPath(path_));
    if (!lock.held())
        return false;
    ReadResult r = readFile(path_);
    if (r.state == FileState::Unreadable || (r.state == FileState::Corrupt && !setAside(path_)))
        return false;
    RegTree tree = r.state == FileState::Ok ? std::move(r.tree) : RegTree{};
    const RegTree before = tree;
    if (!change(tree))
        return false;
    if (tree == before)
        return true;
    if (!writeAtomically(path_, formatRegFile(tree)))
        return false;
    if (const auto stamp = fileStamp(path_))
        readCache().remember(path_, *stamp, tree); // still under the lock: the file is ours
    return true;
}

bool Registry::createKey(Hive hive, const QString &key)
{
    return update([&](RegTree &t) { return t.createKey(hive, key); });
}

bool Registry::setValue(Hive hive, const QString &key, const QString &name, const RegValue &value)
{
    return update([&](RegTree &t) { return t.setValue(hive, key, name, value); });
}

bool Registry::deleteKey(Hive hive, const QString &key)
{
    return update([&](RegTree &t) { return t.deleteKey(hive, key); });
}

} // namespace tw
