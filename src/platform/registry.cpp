#include "platform/registry.h"

#include "platform/log.h"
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
    QString why; // for a file that is there but cannot be read
};

// The last version read or written of each registry file, so that a file
// that has not changed is parsed once however many values are read from it.
// Without reading the file, a version is trusted only when it was read well
// after its last change: file times are coarse, and a change made in the
// same tick as the one before leaves the same stamp (the "racy" case). A
// file read again whose bytes are those of the version kept is not parsed
// again.
class ReadCache {
public:
    // The tree of the file as it stands, when that is known without reading it.
    std::optional<RegTree> settled(const QString &path)
    {
        const auto now = fileStamp(path);
        if (!now)
            return std::nullopt;
        const QMutexLocker locker(&mutex_);
        const auto it = entries_.constFind(path);
        if (it == entries_.cend() || !it->trusted || it->stamp != *now || !it->tree)
            return std::nullopt;
        return it->tree;
    }
    // The tree of these bytes just read from the file: the one kept when they
    // are the version kept, else parsed (and kept). Nothing for text that is
    // no registry file.
    std::optional<RegTree> treeOf(const QString &path, const FileContents &file)
    {
        {
            const QMutexLocker locker(&mutex_);
            auto it = entries_.find(path);
            if (it != entries_.end() && it->bytes == file.bytes && it->tree) {
                it->stamp = file.stamp;
                it->trusted = settledAt(file.stamp);
                return it->tree;
            }
        }
        auto tree = parseRegFile(file.bytes);
        if (tree) {
            const QMutexLocker locker(&mutex_);
            entries_.insert(path, Entry{file.stamp, file.bytes, tree, settledAt(file.stamp)});
        }
        return tree;
    }
    // What was just written: parsed when it is next read.
    void wrote(const QString &path, const FileStamp &stamp, const QByteArray &bytes)
    {
        const QMutexLocker locker(&mutex_);
        entries_.insert(path, Entry{stamp, bytes, std::nullopt, false});
    }

private:
    static bool settledAt(const FileStamp &stamp)
    {
        constexpr qint64 kSettledNs = 3'000'000'000; // beyond the coarsest file time step (2 s)
        return QDateTime::currentMSecsSinceEpoch() * 1'000'000 - stamp.modifiedNs >= kSettledNs;
    }
    struct Entry {
        FileStamp stamp;
        QByteArray bytes;
        std::optional<RegTree> tree; // nothing until the version is read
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

ReadResult readFile(const QString &path)
{
    FileContents file = readRegularFile(path, kMaxFileSize);
    switch (file.status) {
    case FileContents::Missing:
        return {FileState::Missing, {}, {}, {}};
    case FileContents::NotAFile:
    case FileContents::Unreadable:
        return {FileState::Unreadable, {}, {}, notReadBecause(file)};
    case FileContents::TooBig:
        return {FileState::Corrupt, {}, {}, {}};
    case FileContents::Ok:
        break;
    }
    auto tree = readCache().treeOf(path, file);
    if (!tree)
        return {FileState::Corrupt, {}, {}, {}};
    return {FileState::Ok, std::move(*tree), file.stamp, {}};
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

// A file that is there but cannot be read (no permission, not a regular
// file): the settings start empty and nothing can be saved over it. Said
// once per file in the log, since the user sees nothing of it.
void noteUnreadable(const QString &path, const QString &why)
{
    static QMutex mutex;
    static QSet<QString> said;
    const QMutexLocker locker(&mutex);
    if (said.contains(path))
        return;
    said.insert(path);
    qCWarning(lcSettings) << "the registry file" << path << "cannot be read -" << qUtf8Printable(why)
                          << "- settings start empty and are not saved";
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
    if (auto cached = readCache().settled(path_))
        return std::move(*cached);
    ReadResult r = readFile(path_);
    if (r.state == FileState::Corrupt) {
        const FileLock lock(lockPath(path_));
        r = readFile(path_); // a writer may have replaced it meanwhile
        if (r.state == FileState::Corrupt)
            setAside(path_);
    }
    if (r.state == FileState::Unreadable)
        noteUnreadable(path_, r.why);
    return r.state == FileState::Ok ? std::move(r.tree) : RegTree{};
}

template <typename Read> auto Registry::read(Read ask) const
{
    RegTree tree = contents();
    auto answer = ask(tree);
    if (!tree.broken())
        return answer;
    // What was asked for stands in lines that are no registry lines: the
    // file is set aside as any file that cannot be read is, unless a
    // writer has replaced it meanwhile.
    const FileLock lock(lockPath(path_));
    ReadResult r = readFile(path_);
    if (r.state == FileState::Ok) {
        answer = ask(r.tree);
        if (!r.tree.broken())
            return answer;
    }
    if (r.state == FileState::Ok || r.state == FileState::Corrupt)
        setAside(path_);
    return ask(RegTree{});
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

bool Registry::canSave() const
{
    struct stat st;
    const bool there = ::stat(nativePath(path_).constData(), &st) == 0;
    if ((there && !S_ISREG(st.st_mode)) || !QDir().mkpath(QFileInfo(path_).absolutePath()))
        return false;
    QByteArray temp = nativePath(path_ + QStringLiteral(".tmp-XXXXXX"));
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0)
        return false;
    constexpr qint64 kAtLeast = 4096;
    const QByteArray room(qsizetype(qBound<qint64>(kAtLeast, there ? qint64(st.st_size) : 0, kMaxFileSize)), '\0');
    bool ok = writeAll(fd, room) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    ::unlink(temp.constData());
    return ok;
}

bool Registry::openKey(Hive hive, const QString &key) const
{
    return read([&](const RegTree &t) { return t.hasKey(hive, key); });
}

std::optional<RegValue> Registry::queryValue(Hive hive, const QString &key, const QString &name) const
{
    return read([&](const RegTree &t) { return t.value(hive, key, name); });
}

template <typename Change> bool Registry::update(Change change)
{
    if (!QDir().mkpath(QFileInfo(path_).absolutePath()))
        return false;
    const FileLock lock(lockPath(path_));
    if (!lock.held())
        return false;
    ReadResult r = readFile(path_);
    if (r.state == FileState::Unreadable) {
        noteUnreadable(path_, r.why);
        return false;
    }
    if (r.state == FileState::Corrupt && !setAside(path_))
        return false;
    RegTree tree = r.state == FileState::Ok ? std::move(r.tree) : RegTree{};
    bool changed = change(tree);
    if (tree.broken()) {
        // The key to change stands in lines that are no registry lines.
        if (!setAside(path_))
            return false;
        tree = RegTree{};
        changed = change(tree);
    }
    if (!changed)
        return false;
    if (!tree.modified())
        return true;
    const QByteArray bytes = formatRegFile(tree);
    if (!writeAtomically(path_, bytes))
        return false;
    if (const auto stamp = fileStamp(path_))
        readCache().wrote(path_, *stamp, bytes); // still under the lock: the file is ours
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
