#include "albums/scan.h"

#include "base/app.h"
#include "core/displaytext.h"
#include "platform/drivetype.h"
#include "platform/fileattr.h"
#include "platform/log.h"
#include "platform/mediaplayer.h"
#include "platform/paths.h"

#include <QDir>
#include <QElapsedTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <set>
#include <sys/stat.h>
#include <utility>
#include <vector>

namespace tw {
namespace {

const QString kSearching = QStringLiteral("搜索...");
const QString kDone = QStringLiteral("完成");
const QString kNoMp3 = QStringLiteral("该位置没有任何MP3文件!");

bool isMp3Name(const QString &name) { return endsWithNoCase(name, QStringLiteral(".mp3")); }

// The window keeps painting during a walk, but yielding on every entry
// would cost more than the walk itself; a few times a frame is enough.
// An exit that comes in meanwhile ends the walk: maybe() answers false.
class Yield {
public:
    explicit Yield(App &app) : app_(app) { clock_.start(); }
    bool maybe()
    {
        if (clock_.elapsed() >= 15) {
            app_.ui.DoEvents();
            clock_.restart();
        }
        return !stopped();
    }
    bool stopped() const { return app_.shuttingDown(); }

private:
    App &app_;
    QElapsedTimer clock_;
};

struct Listing {
    QStringList subfolders; // visible subfolders, links to folders followed
    bool hasMp3 = false;    // at least one visible "*.mp3" file
};

// One pass over one folder. Entries marked hidden or system are skipped.
// A folder that cannot be listed gives an empty listing: the walk goes on.
Listing listFolder(const QString &folder, Yield *yield, QStringList *mp3Names = nullptr)
{
    Listing out;
    DIR *dir = ::opendir(nativePath(folder).constData());
    if (!dir)
        return out;
    const QString prefix = FixPath(folder);
    while (const dirent *e = ::readdir(dir)) {
        if (yield && !yield->maybe())
            break;
        if (e->d_name[0] == '.')
            continue; // ".", ".." and dot-names are hidden
        const QString name = fromNativePath(QByteArray(e->d_name));
        bool isDir = e->d_type == DT_DIR;
        bool isFile = e->d_type == DT_REG;
        if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
            struct stat st {};
            if (::fstatat(::dirfd(dir), e->d_name, &st, 0) != 0)
                continue; // a dangling link
            isDir = S_ISDIR(st.st_mode);
            isFile = S_ISREG(st.st_mode);
        }
        const bool mp3 = isFile && isMp3Name(name);
        if (!isDir && !mp3)
            continue;
        if (mp3 && out.hasMp3 && !mp3Names)
            continue; // one visible file is enough to make an album
        const int attrs = fileAttributes(prefix + name);
        if (attrs < 0 || (attrs & (AttrHidden | AttrSystem)))
            continue;
        if (isDir)
            out.subfolders << name;
        else {
            out.hasMp3 = true;
            if (mp3Names)
                *mp3Names << name;
        }
    }
    ::closedir(dir);
    return out;
}

using DirId = std::pair<dev_t, ino_t>;

bool firstVisit(std::set<DirId> &seen, const QString &folder)
{
    struct stat st {};
    if (::stat(nativePath(folder).constData(), &st) != 0)
        return false;
    return seen.insert({st.st_dev, st.st_ino}).second;
}

void AddIfAlbum(PlayerState &st, const QString &folder, const Listing &listing)
{
    if (listing.hasMp3)
        addAlbumSorted(st.List1, folder);
}

// Walks root and every folder below it once, listing each folder a single
// time for both its subfolders and its own MP3 files. Link loops end at the
// first folder seen twice; the walk keeps its own stack, so depth costs no
// call stack. A folder that cannot be listed is skipped.
void WalkFolders(App &app, const QString &root, Yield &yield)
{
    std::set<DirId> seen;
    std::vector<QString> pending{root};
    firstVisit(seen, root);
    qCInfo(lcScan) << "walking" << root;
    int walked = 0;
    while (!pending.empty()) {
        if (yield.stopped()) {
            qCInfo(lcScan) << "walk stopped at shutdown after" << walked << "folders";
            return;
        }
        ++walked;
        const QString folder = std::move(pending.back());
        pending.pop_back();
        const Listing listing = listFolder(folder, &yield);
        if (yield.stopped())
            continue; // a listing cut short says nothing
        AddIfAlbum(app.st, folder, listing);
        const QString prefix = FixPath(folder);
        // Reversed onto the stack so subfolders are visited in listing order.
        for (auto it = listing.subfolders.crbegin(); it != listing.subfolders.crend(); ++it) {
            const QString child = prefix + *it;
            if (firstVisit(seen, child))
                pending.push_back(child);
        }
    }
    qCInfo(lcScan) << "walked" << walked << "folders";
}

void showAlbumButtons(App &app)
{
    for (int i = 0; i < kAlbumButtons; ++i) {
        const bool present = i < app.st.List1.size();
        app.ui.setAlbumButton(i, present, present ? displayText(app.st.List1[i]) : QString());
    }
}

} // namespace

QStringList File1(const QString &folder)
{
    QStringList names;
    listFolder(folder, nullptr, &names);
    std::sort(names.begin(), names.end(), lessNoCase);
    return names;
}

void addAlbumSorted(QStringList &albums, const QString &folder)
{
    const auto at = std::lower_bound(albums.begin(), albums.end(), folder, lessNoCase);
    if (at != albums.end() && *at == folder)
        return;
    albums.insert(at, folder);
}

QString relativeAlbumName(const QString &root, const QString &album)
{
    return album.mid(root.size());
}

void showFolderBeforeScan(App &app, const QString &folder)
{
    app.st.Dir1 = folderForm(folder);
    app.st.Dir1Device = deviceOf(app.st.Dir1);
}

void ScanCollection(App &app, const QString &path)
{
    PlayerState &st = app.st;
    Display &ui = app.ui;

    for (int i = 0; i < kAlbumButtons; ++i)
        ui.RestorePlate(HsAlbum(i), 10, 10);
    app.Mplay.Stop();
    app.Mplay.setFileName(QString());

    ui.setLabel(Label::LbTotal, QStringLiteral(":"));
    ui.setLabel(Label::LbTrackName, QString());
    ui.setLabel(Label::LbAlbum, kSearching);
    ui.setLabel(Label::LbTrack, QString());
    ui.setLabel(Label::KHZ, QString());
    ui.setLabel(Label::KBPS, QString());
    ui.setCaption(QStringLiteral("Tunewell"));

    // The new root must be a folder we can open; otherwise the old one stays.
    const QString root = folderForm(QDir::cleanPath(path));
    DIR *probe = ::opendir(nativePath(root).constData());
    if (!probe) {
        const int err = errno;
        ui.messageBox(QStringLiteral("Error in Path >") + QString::fromLocal8Bit(std::strerror(err)),
                      MessageIcon::None);
        return;
    }
    ::closedir(probe);
    st.Dir1 = root;
    st.Dir1Device = deviceOf(root);

    ui.setPointer(Pointer::Hourglass);
    for (int i = 0; i < kAlbumButtons; ++i)
        ui.setAlbumButton(i, false, QString());
    st.List1.clear();
    ui.clearCover();
    st.AlbumWallpaper.clear();
    ui.DoEvents();
    st.RootLen = static_cast<int>(FixPath(root).size());

    Yield yield(app);
    WalkFolders(app, root, yield);

    ui.setPointer(Pointer::Default);
    showAlbumButtons(app);
    ui.setLabel(Label::LbAlbum, st.List1.isEmpty() ? kNoMp3 : kDone);
    ui.DoEvents();
}

void BuildAlbumNames(App &app)
{
    PlayerState &st = app.st;
    if (st.List1.isEmpty())
        return;
    // The names grow with the collection; the last entry stays the empty end mark.
    st.AlbumNames.clear();
    st.AlbumNames.reserve(st.List1.size() + 1);
    for (const QString &album : std::as_const(st.List1))
        st.AlbumNames << relativeAlbumName(st.Dir1, album);
    st.AlbumNames << QString();
}

} // namespace tw
