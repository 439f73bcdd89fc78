/*
 * Builds temporary album trees of real MP3 files for tests. A short and a long tone are made once
 * per test program and kept in a static temporary folder. Each add method then copies those tones,
 * or writes given bytes, under the collection's own temporary root. Every add call relies on the
 * tone paths the constructor sets, and isValid reports whether the root and both tones exist.
 */
#include "support/collection.h"

#include "support/mp3gen.h"
#include "support/rawnames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace tw::test {

namespace {
// The tones are made once per test program.
QString cachedTone(const QString &name, double seconds)
{
    // Being static, the folder outlives every Collection, so later collections reuse the tones the
    // first one made; it goes away only at program exit.
    static QTemporaryDir cache;
    const QString path = cache.filePath(name);
    if (!QFileInfo::exists(path))
        makeTone(path, cbr128(seconds));
    return path;
}
} // namespace

Collection::Collection()
{
    shortTone_ = cachedTone(QStringLiteral("short.mp3"), 2.0);
    longTone_ = cachedTone(QStringLiteral("long.mp3"), 15.0);
    // makeTone's result is not checked above, so a tone that could not be made shows up here as a
    // missing file and an invalid collection.
    ok_ = dir_.isValid() && QFileInfo::exists(shortTone_) && QFileInfo::exists(longTone_);
}

// Qt cannot name what addAlbumBytes made: it goes first.
Collection::~Collection() { removeContents(root()); }

void Collection::addAlbum(const QString &rel, int tracks, const QStringList &names)
{
    QDir().mkpath(path(rel));
    for (int t = 0; t < tracks; ++t) {
        // Given names are used first and the rest are numbered from their position, padded to two
        // decimal digits: three tracks with names {"a.mp3"} give a.mp3, 02.mp3 and 03.mp3.
        const QString name = t < names.size() ? names[t] : QStringLiteral("%1.mp3").arg(t + 1, 2, 10, QChar(u'0'));
        QFile::copy(shortTone_, path(rel) + u'/' + name);
    }
}

void Collection::addLongTrack(const QString &rel)
{
    // Only the parent folder is created, since rel names the track file itself.
    QDir().mkpath(QFileInfo(path(rel)).absolutePath());
    QFile::copy(longTone_, path(rel));
}

bool Collection::addAlbumBytes(const QByteArray &rel, const QList<QByteArray> &names)
{
    // The tone is read as bytes so that writeFileBytes can lay down names that a QString path
    // cannot carry; the first failed write stops the loop and leaves the files already written.
    QFile tone(shortTone_);
    if (!tone.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = tone.readAll();
    for (const QByteArray &name : names)
        if (!writeFileBytes(root(), rel + '/' + name, bytes))
            return false;
    return true;
}

void Collection::addFile(const QString &rel, const QByteArray &bytes) { writeFile(path(rel), bytes); }

bool Collection::addLameFile(const QString &rel, const QStringList &lameArgs, int sampleRate)
{
    // Starts from the 2-second short-tone settings and replaces only the sample rate and the lame
    // options.
    ToneSpec spec = cbr128(2.0);
    spec.sampleRate = sampleRate;
    spec.lameArgs = lameArgs;
    return makeTone(path(rel), spec);
}

} // namespace tw::test
