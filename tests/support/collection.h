#pragma once
// Album folders of real MP3 files for tests: one tone is made with lame and
// copied, so big collections stay cheap.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace tw::test {

class Collection {
public:
    Collection();
    ~Collection();
    bool isValid() const { return ok_; }
    QString root() const { return dir_.path(); }
    QString path(const QString &rel) const { return dir_.path() + u'/' + rel; }

    // Adds an album folder (relative to the root) with tracks named
    // "01.mp3", "02.mp3", ... unless names are given.
    void addAlbum(const QString &rel, int tracks, const QStringList &names = {});
    // A copy of the long (15 s) tone.
    void addLongTrack(const QString &rel);
    // An album whose folder and track names are bytes as a disk may hold
    // them, not necessarily UTF-8 ("caf\xe9"); rel may name subfolders.
    bool addAlbumBytes(const QByteArray &rel, const QList<QByteArray> &names);
    // Any file.
    void addFile(const QString &rel, const QByteArray &bytes);
    // A file made with lame from the given options (tags, MPEG-2...).
    bool addLameFile(const QString &rel, const QStringList &lameArgs, int sampleRate = 44100);

private:
    QTemporaryDir dir_;
    QString shortTone_, longTone_;
    bool ok_ = false;
};

} // namespace tw::test
