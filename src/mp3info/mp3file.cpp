/*
 * Wraps a file descriptor for reads and writes at given offsets, opening only regular files
 * through openRegularFile, which also reports the length. A failed open keeps errno and leaves the
 * descriptor at -1, which every method checks first. readAt and writeAt loop over pread and pwrite
 * until the count is met, and writeAt and truncate keep the cached size in step, so callers need
 * no second stat.
 */
#include "mp3info/mp3file.h"

#include "platform/paths.h"
#include "platform/regularfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw {

Mp3File::Mp3File(const QString &path, Mode mode)
{
    FileStamp stamp;
    fd_ = openRegularFile(path, mode == ReadWrite ? O_RDWR : O_RDONLY, &stamp);
    if (fd_ < 0) {
        error_ = errno;
        return;
    }
    size_ = stamp.size;
}

Mp3File::~Mp3File()
{
    if (fd_ >= 0)
        ::close(fd_);
}

int64_t Mp3File::readAt(int64_t offset, void *buf, int64_t n)
{
    if (fd_ < 0 || offset < 0 || n <= 0)
        return 0;
    auto *p = static_cast<char *>(buf);
    int64_t done = 0;
    while (done < n) {
        const ssize_t r = ::pread(fd_, p + done, size_t(n - done), off_t(offset + done));
        // A signal interrupt retries; r == 0 is the end of the file, so the loop stops with the
        // bytes read so far and leaves error_ as it was.
        if (r < 0 && errno == EINTR)
            continue;
        if (r < 0)
            error_ = errno;
        if (r <= 0)
            break;
        done += r;
    }
    return done;
}

bool Mp3File::writeAt(int64_t offset, const void *buf, int64_t n)
{
    if (fd_ < 0 || offset < 0)
        return false;
    const auto *p = static_cast<const char *>(buf);
    int64_t done = 0;
    while (done < n) {
        const ssize_t r = ::pwrite(fd_, p + done, size_t(n - done), off_t(offset + done));
        if (r < 0 && errno == EINTR)
            continue;
        if (r <= 0) {
            // A write of 0 bytes sets no errno, so it is reported as ENOSPC; size_ still grows by
            // the bytes that did land.
            error_ = r < 0 ? errno : ENOSPC;
            if (offset + done > size_)
                size_ = offset + done;
            return false;
        }
        done += r;
    }
    if (offset + n > size_)
        size_ = offset + n;
    return true;
}

bool Mp3File::truncate(int64_t length)
{
    if (fd_ < 0)
        return false;
    if (::ftruncate(fd_, off_t(length)) != 0) {
        error_ = errno;
        return false;
    }
    size_ = length;
    return true;
}

bool Mp3File::sync()
{
    if (fd_ < 0)
        return false;
    if (::fsync(fd_) != 0) {
        error_ = errno;
        return false;
    }
    return true;
}

bool isRegularFile(const QString &path)
{
    if (path.isEmpty())
        return false;
    struct stat st;
    return ::stat(nativePath(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t regularFileLength(const QString &path)
{
    if (path.isEmpty())
        return 0;
    struct stat st;
    // Follows symbolic links as the open does; anything but a regular file counts as length 0.
    if (::stat(nativePath(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;
    return st.st_size;
}

} // namespace tw
