#include "platform/picturefile.h"

#include "platform/regularfile.h"

#include <QBuffer>
#include <QByteArray>
#include <QImageReader>
#include <QtEndian>

#include <algorithm>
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

// The formats a cover or a skin comes in; anything else the toolkit could
// read (vector drawings, text-based formats) is no picture of ours.
bool knownFormat(const QByteArray &format)
{
    static const QByteArray kFormats[] = {"bmp", "jpeg", "png", "gif", "ico", "cur"};
    return std::find(std::begin(kFormats), std::end(kFormats), format) != std::end(kFormats);
}

// The size the file's header claims. A GIF is decoded onto its logical
// screen, which the reader does not always report (a frame of 1 x 1 on a
// screen of 32767 x 1440 reads as 1 x 1440): the larger of the two counts.
QSize claimedSize(QImageReader &reader, const QByteArray &head)
{
    const QSize size = reader.size();
    if (!size.isValid() || reader.format() != "gif" || head.size() < 10)
        return size;
    return size.expandedTo(QSize(le16(head, 6), le16(head, 8)));
}

// Memory for the claimed size at the widest pixels a reader uses (8 bytes),
// in the reader's whole megabytes: a decoder that makes a larger picture
// than its header claims is stopped before it takes the memory.
int allocationLimitFor(QSize claimed)
{
    constexpr qint64 kMegabyte = 1024 * 1024;
    return int((qint64(claimed.width()) * claimed.height() * 8 + kMegabyte - 1) / kMegabyte) + 1;
}

// A reader over the bytes that decides the format by content, whatever
// the file is named; why it cannot read them when it cannot.
QString openReader(QImageReader &reader, QBuffer &buffer, const QByteArray &bytes, QSize &claimed)
{
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    reader.setDevice(&buffer);
    reader.setDecideFormatFromContent(true);
    // The format is known for certain (an icon's too) once canRead has looked.
    if (!reader.canRead())
        return QStringLiteral("not a picture: ") + reader.errorString();
    if (!knownFormat(reader.format()))
        return QStringLiteral("not a picture format of ours: ") + QString::fromLatin1(reader.format());
    claimed = claimedSize(reader, bytes);
    if (!claimed.isValid())
        return QStringLiteral("not a picture: ") + reader.errorString();
    if (!sizeAllowed(claimed))
        return QStringLiteral("too many pixels");
    return {};
}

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

QImage decodePicture(const QByteArray &bytes, QSize fitWithin, QString *whyNot)
{
    const auto refuse = [whyNot](const QString &why) {
        if (whyNot)
            *whyNot = why;
        return QImage();
    };
    if (bytes.isEmpty())
        return refuse(QStringLiteral("empty"));
    if (bytes.size() > kPictureMaxBytes) // a picture inside a tag is bounded as a file is
        return refuse(QStringLiteral("too big"));
    if (!bitmapDataComplete(bytes))
        return refuse(QStringLiteral("a bitmap cut short"));
    QBuffer buffer;
    QImageReader reader;
    QSize claimed;
    if (const QString why = openReader(reader, buffer, bytes, claimed); !why.isEmpty())
        return refuse(why);
    reader.setAllocationLimit(allocationLimitFor(claimed));
    QSize expected = claimed;
    if (fitWithin.isValid() && (claimed.width() > fitWithin.width() || claimed.height() > fitWithin.height())) {
        expected = claimed.scaled(fitWithin, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
        reader.setScaledSize(expected);
    }
    QImage img;
    if (!reader.read(&img) || img.width() <= 0 || img.height() <= 0)
        return refuse(QStringLiteral("not a picture: ") + reader.errorString());
    // Whatever the header said, the picture is no larger than that.
    if (img.width() > expected.width() || img.height() > expected.height())
        return refuse(QStringLiteral("larger than its header says"));
    return img;
}

QImage loadPictureFile(const QString &path, QSize fitWithin, QString *whyNot)
{
    const FileContents file = readRegularFile(path, kPictureMaxBytes);
    if (file.status == FileContents::Missing)
        return {};
    if (file.status != FileContents::Ok) {
        if (whyNot)
            *whyNot = notReadBecause(file);
        return {};
    }
    return decodePicture(file.bytes, fitWithin, whyNot);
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
    QBuffer buffer;
    QImageReader reader;
    QSize claimed;
    return openReader(reader, buffer, head, claimed).isEmpty();
}

} // namespace tw
