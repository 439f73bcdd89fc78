#include "albums/covercache.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QSaveFile>
#include <QStandardPaths>

namespace tw {

namespace {

// One album's worth of covers for each of the last albums: enough that the
// media controls never lose the picture they show.
constexpr int kKeptPictures = 64;

QString extensionOf(const QByteArray &bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    const QByteArray format = QImageReader::imageFormat(&buffer).toLower();
    if (format == "jpeg")
        return QStringLiteral("jpg");
    return format.isEmpty() ? QStringLiteral("img") : QString::fromLatin1(format);
}

void keepNewest(QDir &folder)
{
    const QFileInfoList files = folder.entryInfoList(QDir::Files, QDir::Time);
    for (qsizetype i = kKeptPictures; i < files.size(); ++i)
        QFile::remove(files[i].absoluteFilePath());
}

} // namespace

QString cachedCoverFile(const QByteArray &bytes)
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (base.isEmpty() || bytes.isEmpty())
        return {};
    QDir folder(base + QStringLiteral("/tunewell/covers"));
    if (!folder.mkpath(QStringLiteral(".")))
        return {};
    const QString name = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha1).toHex()) + u'.'
                         + extensionOf(bytes);
    const QString path = folder.filePath(name);
    if (QFileInfo(path).size() == bytes.size()) {
        // Seen again: it counts as new, so that pruning keeps it.
        QFile(path).setFileTime(QDateTime::currentDateTime(), QFileDevice::FileModificationTime);
        return path;
    }
    QSaveFile out(path); // whole or not at all, also with two albums at once
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        return {};
    keepNewest(folder);
    return path;
}

} // namespace tw
