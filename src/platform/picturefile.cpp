#include "platform/picturefile.h"

#include "platform/regularfile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QtEndian>

#include <cstdlib>
#include <fcntl.h>
#include <limits>
#include <unistd.h>

namespace tw {
namespace {

bool sizeAllowed(QSize size)
{
    return size.isValid() && size.width() <= kPictureMaxSide && size.height() <= kPictureMaxSide
           && qint64(size.width()) * size.height() <= kPictureMaxPixels;
}

quint32 le32(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint32>(b.constData() + at); }
quint16 le16(const QByteArray &b, qsizetype at) { return qFromLittleEndian<quint16>(b.constData() + at); }

enum Compression : quint32 { Rgb = 0, Rle8 = 1, Rle4 = 2, BitFields = 3, AlphaBitFields = 6 };

} // namespace

bool bitmapDataComplete(const QByteArray &b)
{
    if (!b.startsWith("BM"))
        return true;
    // File header (14 bytes), then the size of the info header that follows.
    if (b.size() < 18)
        return false;
    const qint64 dataStart = le32(b, 10);
    const quint32 infoSize = le32(b, 14);
    qint64 width = 0, height = 0;
    quint32 bitCount = 0, compression = Rgb, imageSize = 0;
    if (infoSize == 12) { // the oldest header: 16-bit sizes
        if (b.size() < 26)
            return false;
        width = le16(b, 18);
        height = le16(b, 20);
        bitCount = le16(b, 24);
    } else {
        if (infoSize < 16 || b.size() < 14 + qMin<qint64>(infoSize, 40))
            return false;
        width = qint32(le32(b, 18));
        height = std::llabs(qint32(le32(b, 22))); // negative: rows run top down
        bitCount = le16(b, 28);
        if (infoSize >= 20)
            compression = le32(b, 30);
        if (infoSize >= 24)
            imageSize = le32(b, 34);
    }
    qint64 dataSize = imageSize;
    if (compression == Rgb || compression == BitFields || compression == AlphaBitFields) {
        if (width <= 0 || bitCount == 0)
            return true; // no picture at all: the reader refuses it itself
        const qint64 row = (width * bitCount + 31) / 32 * 4;
        if (height > (std::numeric_limits<qint64>::max() - dataStart) / row)
            return false;
        dataSize = row * height;
    } else if (compression != Rle8 && compression != Rle4) {
        // Embedded JPEG or PNG data: its size is in the header.
        dataSize = imageSize;
    }
    return dataStart + dataSize <= b.size();
}

QImage loadPictureFile(const QString &path, QSize fitWithin, QString *whyNot)
{
    const auto refuse = [whyNot](const QString &why) {
        if (whyNot)
            *whyNot = why;
        return QImage();
    };
    const FileContents file = readRegularFile(path, kPictureMaxBytes);
    if (file.status == FileContents::Missing)
        return {};
    if (file.status != FileContents::Ok)
        return refuse(notReadBecause(file));
    return loadPictureBytes(file.bytes, fitWithin, whyNot);
}

QImage loadPictureBytes(const QByteArray &bytes, QSize fitWithin, QString *whyNot)
{
    const auto refuse = [whyNot](const QString &why) {
        if (whyNot)
            *whyNot = why;
        return QImage();
    };
    if (bytes.isEmpty())
        return refuse(QStringLiteral("empty"));
    if (bytes.size() > kPictureMaxBytes)
        return refuse(QStringLiteral("too big"));
    if (!bitmapDataComplete(bytes))
        return refuse(QStringLiteral("a bitmap cut short"));
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true); // recognised by content, whatever the name says
    reader.setAllocationLimit(static_cast<int>(kPictureMaxPixels * 4 / (1024 * 1024)) + 1);
    const QSize size = reader.size();
    if (!size.isValid())
        return refuse(QStringLiteral("not a picture: ") + reader.errorString());
    if (!sizeAllowed(size))
        return refuse(QStringLiteral("too many pixels"));
    if (fitWithin.isValid() && (size.width() > fitWithin.width() || size.height() > fitWithin.height()))
        reader.setScaledSize(size.scaled(fitWithin, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage img;
    if (!reader.read(&img) || img.width() <= 0 || img.height() <= 0)
        return refuse(QStringLiteral("not a picture: ") + reader.errorString());
    return img;
}

bool pictureFileReadable(const QString &path)
{
    // Enough of the file for any header the readers need.
    constexpr qint64 kHeaderBytes = 64 * 1024;
    FileStamp stamp;
    const int fd = openRegularFile(path, O_RDONLY, &stamp);
    if (fd < 0)
        return false;
    QByteArray head;
    if (stamp.size > 0 && stamp.size <= kPictureMaxBytes) {
        head.resize(static_cast<qsizetype>(qMin<qint64>(stamp.size, kHeaderBytes)));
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
