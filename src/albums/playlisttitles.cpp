#include "albums/playlisttitles.h"

#include "base/app.h"
#include "base/displaytext.h"
#include "mp3info/tagreader.h"
#include "platform/paths.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace tw {

void showPlayListTitles(App &app)
{
    const PlayerState &st = app.st;
    if (st.CurAlbum < 0 || st.CurAlbum >= st.List1.size() || st.PlayList.isEmpty())
        return;
    const QString album = st.List1[st.CurAlbum];
    const QStringList files = st.PlayList;
    auto promise = std::make_shared<QPromise<QStringList>>();
    auto *watcher = new QFutureWatcher<QStringList>(&app.events);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [&app, watcher, album, files] {
        const QFuture<QStringList> future = watcher->future();
        watcher->deleteLater();
        const PlayerState &now = app.st;
        if (future.resultCount() == 0 || app.shuttingDown() || now.PlayList != files || now.CurAlbum < 0
            || now.CurAlbum >= now.List1.size() || now.List1[now.CurAlbum] != album)
            return; // another album's list shows by now
        const QStringList titles = future.result();
        for (qsizetype i = 0; i < titles.size(); ++i)
            if (!titles[i].isEmpty())
                app.ui.setPlayListEntry(int(i), titles[i]);
    });
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, folder = FixPath(album), files] {
        promise->start();
        QStringList titles;
        for (const QString &file : files)
            titles << displayText(readTrackTags(folder + file).title);
        promise->addResult(titles);
        promise->finish();
    });
}

} // namespace tw
