#include "albums/albumtitles.h"

#include "albums/scan.h"
#include "base/displaytext.h"
#include "mp3info/tagreader.h"
#include "platform/paths.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace tw {

namespace {

QString firstTrackAlbum(const QString &folder)
{
    const QString dir = FixPath(folder);
    const QStringList files = File1(dir);
    return files.isEmpty() ? QString() : displayText(readTrackTags(dir + files.first()).album);
}

} // namespace

void AlbumTitles::reset(const QStringList &folders)
{
    folders_ = folders;
    titles_.clear();
    asked_.clear();
    ++generation_;
}

QString AlbumTitles::title(int album)
{
    if (album < 0 || album >= folders_.size())
        return {};
    if (const auto known = titles_.constFind(album); known != titles_.constEnd())
        return *known;
    if (asked_.contains(album))
        return {};
    asked_.insert(album);
    auto promise = std::make_shared<QPromise<QString>>();
    auto *watcher = new QFutureWatcher<QString>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, album, generation = generation_] {
        const QFuture<QString> future = watcher->future();
        watcher->deleteLater();
        if (generation != generation_ || future.resultCount() == 0)
            return; // read for an album list that has gone since
        titles_.insert(album, future.result());
        emit titleRead(album);
    });
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, folder = folders_[album]] {
        promise->start();
        promise->addResult(firstTrackAlbum(folder));
        promise->finish();
    });
    return {};
}

} // namespace tw
