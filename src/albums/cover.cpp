#include "albums/cover.h"

#include "albums/wallpaper.h"
#include "base/app.h"
#include "platform/fileattr.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/picturefile.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <dirent.h>
#include <functional>
#include <memory>
#include <sys/stat.h>

namespace tw {
namespace {

const QString kCoverPatterns[] = {QStringLiteral("*front*.jpg"), QStringLiteral("*frt*.jpg"),
                                  QStringLiteral("*front*.bmp"), QStringLiteral("*frt*.bmp")};

// The cover area is small; a picture decoded no larger than this stays sharp
// there on any screen and costs little memory.
constexpr QSize kCoverDecodeSize(1024, 1024);

bool maybeCover(const QString &name)
{
    if (!endsWithNoCase(name, QStringLiteral(".jpg")) && !endsWithNoCase(name, QStringLiteral(".bmp")))
        return false;
    return std::any_of(std::begin(kCoverPatterns), std::end(kCoverPatterns),
                       [&](const QString &p) { return matchesPattern(name, p); });
}

} // namespace

QStringList ordinaryFiles(const QString &folder, const std::function<bool(const QString &)> &wanted)
{
    QStringList names;
    DIR *dir = ::opendir(nativePath(folder).constData());
    if (!dir)
        return names;
    const QString prefix = FixPath(folder);
    while (const dirent *e = ::readdir(dir)) {
        if (e->d_name[0] == '.')
            continue; // dot-names are hidden
        const QString name = fromNativePath(QByteArray(e->d_name));
        if (wanted && !wanted(name))
            continue;
        if (e->d_type != DT_REG) {
            // Links are followed; folders, pipes and devices are no files.
            struct stat st {};
            if (::fstatat(::dirfd(dir), e->d_name, &st, 0) != 0 || !S_ISREG(st.st_mode))
                continue;
        }
        const int attrs = fileAttributes(prefix + name);
        if (attrs < 0 || (attrs & (AttrHidden | AttrSystem)))
            continue;
        names << name;
    }
    ::closedir(dir);
    std::sort(names.begin(), names.end(), lessNoCase);
    return names;
}

namespace {

void showBuiltInDisc(App &app)
{
    app.ui.clearCover();
    if (!app.st.CoverFile.isEmpty()) {
        app.st.CoverFile.clear();
        app.notifyChanged();
    }
}

// The end of GetPic once the picture has loaded (a null image: it could not).
void coverLoaded(App &app, quint64 request, const QString &file, const QImage &picture)
{
    PlayerState &st = app.st;
    if (request != st.CoverRequest || st.Exiting || app.closing)
        return; // another album has opened since, or the program is ending
    st.CoverLoading = false;
    if (picture.isNull()) {
        // A damaged picture is no picture: the disc, and the user's wallpaper.
        qCInfo(lcScan) << "cover picture could not be loaded:" << file;
        showBuiltInDisc(app);
        st.AlbumWallpaper = st.SavedWallpaper;
    } else {
        app.ui.showCoverPicture(picture);
        st.AlbumWallpaper = file;
        if (st.CoverFile != file) {
            st.CoverFile = file;
            app.notifyChanged();
        }
    }
    ChangeWallpaper(app, st.AlbumWallpaper);
}

// Loads file on a worker thread; coverLoaded follows on the window's thread,
// unless the program has ended by then.
void loadCover(App &app, quint64 request, const QString &file)
{
    auto promise = std::make_shared<QPromise<QImage>>();
    auto *watcher = new QFutureWatcher<QImage>(&app.events);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher, [&app, watcher, request, file] {
        const QFuture<QImage> future = watcher->future();
        const QImage picture = future.resultCount() > 0 ? future.result() : QImage();
        watcher->deleteLater();
        coverLoaded(app, request, file, picture);
    });
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, file] {
        promise->start();
        promise->addResult(loadPictureFile(file, kCoverDecodeSize));
        promise->finish();
    });
}

} // namespace

QStringList coverFolders(const QString &album, int rootLen)
{
    // From the root's own separator down: the root, then each folder on the
    // way to the album's parent. The whole chain, however deep the album is.
    QStringList downwards;
    qsizetype from = qMax(0, rootLen - 1);
    for (qsizetype at; (at = album.indexOf(kSep, from)) >= 0; from = at + 1)
        downwards << album.left(at + 1);
    QStringList out(downwards.crbegin(), downwards.crend());
    const QString own = FixPath(album);
    if (!out.contains(own))
        out << own; // the album that is the root "/" was searched already
    return out;
}

QString findCoverIn(const QString &folder)
{
    const QStringList files = ordinaryFiles(folder, maybeCover);
    for (const QString &pattern : kCoverPatterns)
        for (const QString &name : files)
            if (matchesPattern(name, pattern))
                return FixPath(folder) + name;
    return {};
}

void GetPic(App &app)
{
    PlayerState &st = app.st;
    if (st.CurAlbum < 0 || st.CurAlbum >= st.List1.size())
        return;
    const quint64 request = ++st.CoverRequest;
    st.CoverLoading = false;

    QString found;
    for (const QString &folder : coverFolders(st.List1[st.CurAlbum], st.RootLen)) {
        found = findCoverIn(folder);
        if (!found.isEmpty())
            break;
    }
    if (found.isEmpty()) {
        showBuiltInDisc(app);
        st.AlbumWallpaper = st.SavedWallpaper;
    } else if (found != st.AlbumWallpaper) {
        st.CoverLoading = true;
        loadCover(app, request, found);
        return;
    }
    ChangeWallpaper(app, st.AlbumWallpaper);
}

void clearCoverPicture(App &app)
{
    PlayerState &st = app.st;
    ++st.CoverRequest; // a picture still loading belongs to the old collection
    st.CoverLoading = false;
    showBuiltInDisc(app);
    st.AlbumWallpaper.clear();
}

} // namespace tw
