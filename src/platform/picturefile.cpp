#include "platform/picturefile.h"

#include "platform/paths.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw {
namespace {

// Reads at most limit bytes of a regular file; false for anything else.
// O_NONBLOCK keeps open() from waiting on a named pipe's writer; the type
// test then refuses the pipe before any read.
bool readRegularFile(const QString &path, qint64 limit, QByteArray &out)
{
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0 && st.st_size <= limit;
    if (ok) {
        out.resize(static_cast<qsizetype>(st.st_size));
        qint64 got = 0;
        while (got < st.st_size) {
            const ssize_t n = ::read(fd, out.data() + got, static_cast<size_t>(st.st_size - got));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0)
                break;
            got += n;
        }
        out.resize(static_cast<qsizetype>(got));
        ok = got > 0;
    }
    ::close(fd);
    return ok;
}

bool sizeAllowed(QSize size)
{
    return size.isValid() && size.width() <= kPictureMaxSide && size.height() <= kPictureMaxSide
           && qint64(size.width()) * size.height() <= kPictureMaxPixels;
}

} // namespace

QImage loadPictureFile(const QString &path, QSize fitWithin)
{
    QByteArray bytes;
    if (!readRegularFile(path, kPictureMaxBytes, bytes))
        return {};
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setAllocationLimit(static_cast<int>(kPictureMaxPixels * 4 / (1024 * 1024)) + 1);
    const QSize size = reader.size();
    if (!sizeAllowed(size))
        return {};
    if (fitWithin.isValid() && (size.width() > fitWithin.width() || size.height() > fitWithin.height()))
        reader.setScaledSize(size.scaled(fitWithin, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage img;
    if (!reader.read(&img))
        return {};
    return img;
}

bool pictureFileReadable(const QString &path)
{
    // Enough of the file for any header the readers need.
    constexpr qint64 kHeaderBytes = 64 * 1024;
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return false;
    struct stat st {};
    const bool regular = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0
                         && st.st_size <= kPictureMaxBytes;
    QByteArray head;
    if (regular) {
        head.resize(static_cast<qsizetype>(qMin<qint64>(st.st_size, kHeaderBytes)));
        const ssize_t n = ::read(fd, head.data(), static_cast<size_t>(head.size()));
        head.resize(n > 0 ? static_cast<qsizetype>(n) : 0);
    }
    ::close(fd);
    if (head.isEmpty())
        return false;
    QBuffer buffer(&head);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    return reader.canRead() && sizeAllowed(reader.size());
}

} // namespace tw
