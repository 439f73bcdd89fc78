#include "albums/cover.h"

#include "albums/covercache.h"
#include "albums/wallpaper.h"
#include "base/app.h"
#include "base/offthread.h"
#include "mp3info/tagreader.h"
#include "platform/fileattr.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/picturefile.h"

#include <algorithm>
#include <dirent.h>
#include <functional>
#include <sys/stat.h>

namespace tw {
namespace {

const QString kCoverPatterns[] = {QStringLiteral("*front*.jpg"), QStringLiteral("*frt*.jpg"),
                                  QStringLiteral("*front*.bmp"), QStringLiteral("*frt*.bmp")};

// The names today's taggers and players give a cover, looked for after the
// picture embedded in the track: folder.*, cover.*, album.*, albumart*.
const QStringList kNamedCovers = [] {
    QStringList patterns;
    for (const char *name : {"folder.", "cover.", "album.", "albumart*."})
        for (const char *ext : {"jpg", "jpeg", "png", "bmp"})
            patterns << QString::fromLatin1(name) + QString::fromLatin1(ext);
    return patterns;
}();

// The cover area is small; a picture decoded no larger than this stays sharp
// there on any screen and costs little memory.
constexpr QSize kCoverDecodeSize(1024, 1024);

bool matchesAny(const QString &name, const auto &patterns)
{
    return std::any_of(std::begin(patterns), std::end(patterns),
                       [&](const QString &p) { return matchesPattern(name, p); });
}

bool maybeCover(const QString &name)
{
    if (!endsWithNoCase(name, QStringLiteral(".jpg")) && !endsWithNoCase(name, QStringLiteral(".bmp")))
        return false;
    return matchesAny(name, kCoverPatterns);
}

bool maybeAnyCover(const QString &name) { return maybeCover(name) || matchesAny(name, kNamedCovers); }

// The first of files (names in folder) by the patterns' order, then the names'.
QString firstMatch(const QString &folder, const QStringList &files, const auto &patterns)
{
    for (const QString &pattern : patterns)
        for (const QString &name : files)
            if (matchesPattern(name, pattern))
                return FixPath(folder) + name;
    return {};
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
        app.own<CoverState>().CoverFile.clear();
        emit app.events.coverChanged();
    }
}

// What the search off the window's thread found.
struct FoundCover {
    QImage picture;    // null: none, or it could not be loaded
    QString file;      // the picture's file (a cache file for an embedded one)
    bool same = false; // the picture shown already: nothing was loaded
};

// The end of GetPic once the picture has loaded.
void coverLoaded(App &app, quint64 request, const FoundCover &found)
{
    const PlayerState &st = app.st;
    CoverState &mine = app.own<CoverState>();
    if (request != st.CoverRequest || st.Exiting || app.closing)
        return; // another album has opened since, or the program is ending
    mine.CoverLoading = false;
    if (found.same) {
        // The picture already shown stays.
    } else if (found.picture.isNull()) {
        // No picture, or a damaged one: the disc, and the user's wallpaper.
        if (!found.file.isEmpty())
            qCInfo(lcScan) << "cover picture could not be loaded:" << found.file;
        showBuiltInDisc(app);
        mine.AlbumWallpaper = st.SavedWallpaper;
    } else {
        app.ui.showCoverPicture(found.picture);
        mine.AlbumWallpaper = found.file.isEmpty() ? st.SavedWallpaper : found.file;
        if (st.CoverFile != found.file) {
            mine.CoverFile = found.file;
            emit app.events.coverChanged();
        }
    }
    ChangeWallpaper(app, mine.AlbumWallpaper);
}

// Runs find on a worker thread; coverLoaded follows on the window's thread,
// unless the program has ended by then.
void findCoverLater(App &app, quint64 request, std::function<FoundCover()> find)
{
    runOffThread(&app.events, std::move(find), [&app, request](const std::optional<FoundCover> &found) {
        coverLoaded(app, request, found.value_or(FoundCover()));
    });
}

FoundCover loadFile(const QString &file) { return {loadPictureFile(file, kCoverDecodeSize), file}; }

// After the design's patterns: the picture in the track's tag, else the
// first file of a cover's usual name (named; shown already when it is shown).
FoundCover embeddedElseNamed(const QString &track, const QString &named, const QString &shown)
{
    if (!track.isEmpty()) {
        const TrackTags tags = readTrackTags(track, TagParts::TextAndPicture);
        if (tags.picture) {
            FoundCover found{decodePicture(tags.picture->data, kCoverDecodeSize), {}};
            if (!found.picture.isNull()) {
                found.file = cachedCoverFile(tags.picture->data);
                return found;
            }
        }
    }
    if (named.isEmpty())
        return {};
    if (named == shown)
        return {{}, named, true};
    return loadFile(named);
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
    return firstMatch(folder, ordinaryFiles(folder, maybeCover), kCoverPatterns);
}

void GetPic(App &app)
{
    const PlayerState &st = app.st;
    CoverState &mine = app.own<CoverState>();
    if (st.CurAlbum < 0 || st.CurAlbum >= st.List1.size())
        return;
    const quint64 request = ++mine.CoverRequest;
    mine.CoverLoading = false;

    // Each folder listed once for both kinds of name.
    const QString album = st.List1[st.CurAlbum];
    QList<std::pair<QString, QStringList>> listed;
    for (const QString &folder : coverFolders(album, st.RootLen))
        listed.append({folder, ordinaryFiles(folder, maybeAnyCover)});
    QString found, named;
    for (const auto &[folder, files] : listed) {
        if (found.isEmpty())
            found = firstMatch(folder, files, kCoverPatterns);
        if (named.isEmpty())
            named = firstMatch(folder, files, kNamedCovers);
    }
    if (found.isEmpty()) {
        // The track's own picture needs its tag read: off the window's thread.
        const QString track =
            st.PlayList.isEmpty()
                ? QString()
                : FixPath(album) + st.PlayList[qBound(0, st.PlayListIndex, int(st.PlayList.size()) - 1)];
        mine.CoverLoading = true;
        findCoverLater(app, request,
                       [track, named, shown = st.AlbumWallpaper] { return embeddedElseNamed(track, named, shown); });
        return;
    }
    if (found != st.AlbumWallpaper) {
        mine.CoverLoading = true;
        findCoverLater(app, request, [found] { return loadFile(found); });
        return;
    }
    ChangeWallpaper(app, mine.AlbumWallpaper);
}

void clearCoverPicture(App &app)
{
    CoverState &mine = app.own<CoverState>();
    ++mine.CoverRequest; // a picture still loading belongs to the old collection
    mine.CoverLoading = false;
    showBuiltInDisc(app);
    mine.AlbumWallpaper.clear();
}

} // namespace tw
