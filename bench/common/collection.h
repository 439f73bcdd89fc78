#pragma once
// The benchmarks' collections: albums of one real MP3 each, ten albums to
// an artist folder (artistNNNNN/albumN), the track a hard link of one of a
// few files made with lame, so that 100,000 albums cost no disk space and
// no file gets more links than file systems allow.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/stat.h>
#include <unistd.h>

namespace tw::bench {

constexpr int kLinksPerFile = 60000;

// mp3 is the first source; copies of it serve the further links.
inline bool makeCollection(const QString &root, int albums, const QString &mp3)
{
    QByteArray source = QFile::encodeName(mp3);
    const QByteArray top = QFile::encodeName(root);
    if (!QDir().mkpath(root))
        return false;
    for (int a = 0; a < albums; ++a) {
        if (a > 0 && a % kLinksPerFile == 0) {
            const QString copy = mp3 + QStringLiteral(".%1").arg(a / kLinksPerFile);
            if (!QFile::exists(copy) && !QFile::copy(mp3, copy))
                return false;
            source = QFile::encodeName(copy);
        }
        const QByteArray artist = top + "/artist" + QByteArray::number(a / 10).rightJustified(5, '0');
        if (a % 10 == 0 && ::mkdir(artist.constData(), 0755) != 0)
            return false;
        const QByteArray album = artist + "/album" + QByteArray::number(a);
        if (::mkdir(album.constData(), 0755) != 0)
            return false;
        if (::link(source.constData(), (album + "/01 track.mp3").constData()) != 0)
            return false;
    }
    return true;
}

} // namespace tw::bench
