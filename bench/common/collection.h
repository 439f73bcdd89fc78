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

// mp3 is the first source; when it has as many links as a file system
// allows (other collections of the same run count too), a copy of it
// serves the further ones.
inline bool makeCollection(const QString &root, int albums, const QString &mp3)
{
    QByteArray source = QFile::encodeName(mp3);
    int copies = 0;
    const QByteArray top = QFile::encodeName(root);
    if (!QDir().mkpath(root))
        return false;
    for (int a = 0; a < albums; ++a) {
        const QByteArray artist = top + "/artist" + QByteArray::number(a / 10).rightJustified(5, '0');
        if (a % 10 == 0 && ::mkdir(artist.constData(), 0755) != 0)
            return false;
        const QByteArray album = artist + "/album" + QByteArray::number(a);
        if (::mkdir(album.constData(), 0755) != 0)
            return false;
        const QByteArray track = album + "/01 track.mp3";
        struct stat st {};
        if (::stat(source.constData(), &st) != 0)
            return false;
        if (st.st_nlink >= kLinksPerFile) {
            QString copy;
            do
                copy = mp3 + QStringLiteral(".%1").arg(++copies);
            while (QFile::exists(copy));
            if (!QFile::copy(mp3, copy))
                return false;
            source = QFile::encodeName(copy);
        }
        if (::link(source.constData(), track.constData()) != 0)
            return false;
    }
    return true;
}

} // namespace tw::bench
