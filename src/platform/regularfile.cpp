/*
 * Opens and reads only regular files, refusing folders, pipes and devices, and describes each
 * version of a file by a stamp of device, inode, size and modification and change times.
 * openRegularFile opens the file and takes the stamp from the open descriptor. readRegularFile
 * builds on it to read the whole file up to a cap and sorts each failure into a status.
 * notReadBecause and whyNotOpened turn that status and its errno into words for a log line.
 */
#include "platform/regularfile.h"

#include "platform/paths.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw {

namespace {

FileStamp stampOf(const struct stat &st)
{
    // Seconds and nanoseconds join into one count: 5 s and 20 ns give 5000000020.
    return {std::uint64_t(st.st_dev), std::uint64_t(st.st_ino), std::int64_t(st.st_size),
            std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec,
            std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}

} // namespace

std::optional<FileStamp> fileStamp(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::stat(nativePath(path).constData(), &st) != 0)
        return std::nullopt;
    return stampOf(st);
}

int openRegularFile(const QString &path, int accessFlags, FileStamp *stamp)
{
    if (path.isEmpty()) {
        errno = ENOENT;
        return -1;
    }
    // O_NONBLOCK: opening a pipe must not wait for a writer; it is refused below.
    const int fd = ::open(nativePath(path).constData(), accessFlags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0)
        return -1;
    struct stat st;
    const bool statOk = ::fstat(fd, &st) == 0;
    if (!statOk || !S_ISREG(st.st_mode)) {
        // errno from fstat is kept before close can overwrite it; a folder gives EISDIR and any
        // other non-regular type EINVAL, which readRegularFile maps to NotAFile.
        const int error = !statOk ? errno : S_ISDIR(st.st_mode) ? EISDIR : EINVAL;
        ::close(fd);
        errno = error;
        return -1;
    }
    if (stamp)
        *stamp = stampOf(st);
    return fd;
}

FileContents readRegularFile(const QString &path, std::int64_t maxBytes)
{
    FileContents out;
    FileStamp stamp;
    const int fd = openRegularFile(path, O_RDONLY, &stamp);
    if (fd < 0) {
        out.error = errno;
        out.status = errno == ENOENT || errno == ENOTDIR  ? FileContents::Missing
                     : errno == EISDIR || errno == EINVAL ? FileContents::NotAFile
                                                          : FileContents::Unreadable;
        return out;
    }
    // The size comes from the stamp taken at open, so a file already over the cap is refused
    // without reading a byte.
    if (stamp.size > maxBytes) {
        ::close(fd);
        out.status = FileContents::TooBig;
        return out;
    }
    // The size may change while we read: read to the end, one byte past the cap at most.
    QByteArray bytes(qsizetype(stamp.size), Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (bytes.size() > maxBytes)
                break;
            // With an empty file and a 16 MiB cap, the buffer grows to 4096 bytes and then
            // doubles, but never past cap + 1. A file that grew past the cap therefore fills
            // exactly cap + 1 bytes, and the check above stops the loop.
            bytes.resize(qMin<std::int64_t>(qMax<qsizetype>(bytes.size() * 2, 4096), maxBytes + 1));
        }
        const ssize_t n = ::read(fd, bytes.data() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            out.error = errno;
            ::close(fd);
            out.status = FileContents::Unreadable;
            return out;
        }
        if (n == 0)
            break;
        done += n;
    }
    ::close(fd);
    bytes.truncate(done);
    // Holding one byte past the cap proves the file outgrew it, so no bytes are returned.
    if (done > maxBytes) {
        out.status = FileContents::TooBig;
        return out;
    }
    out.status = FileContents::Ok;
    out.bytes = std::move(bytes);
    out.stamp = stamp;
    return out;
}

QString whyNotOpened(int error)
{
    switch (error) {
    case EISDIR:
        return QStringLiteral("a folder");
    case EINVAL:
        return QStringLiteral("not a regular file");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

QString notReadBecause(const FileContents &file)
{
    switch (file.status) {
    case FileContents::Ok:
        return {};
    case FileContents::TooBig:
        return QStringLiteral("too large");
    case FileContents::Missing:
    case FileContents::NotAFile:
    case FileContents::Unreadable:
        break;
    }
    // The three remaining statuses are explained from the errno saved when the open failed.
    return whyNotOpened(file.error);
}

} // namespace tw
