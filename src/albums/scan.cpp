#include "albums/scan.h"

#include "albums/cover.h"
#include "albums/browser.h"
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
#include <fcntl.h>
#include <functional>
#include <memory>
#include <set>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace tw {
namespace {

const QString kSearching = QStringLiteral("搜索...");
const QString kDone = QStringLiteral("完成");
const QString kNoMp3 = QStringLiteral("该位置没有任何MP3文件!");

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

using DirId = std::pair<dev_t, ino_t>;

// An open folder, closed when the last owner lets go: a folder's subfolders
// are opened relative to it, so the system looks up one name, not a path.
class DirFd {
public:
    explicit DirFd(int fd) : fd_(fd) {}
    ~DirFd()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    DirFd(const DirFd &) = delete;
    DirFd &operator=(const DirFd &) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

constexpr int kDirFlags = O_RDONLY | O_DIRECTORY | O_CLOEXEC;

bool isMp3Name(const char *name, size_t len)
{
    return len >= 4 && name[len - 4] == '.' && (name[len - 3] | 0x20) == 'm' && (name[len - 2] | 0x20) == 'p' &&
           name[len - 1] == '3';
}

struct Subfolder {
    QByteArray name;
    DirId id;
};

struct Listing {
    std::vector<Subfolder> subfolders; // visible subfolders, links to folders followed
    bool hasMp3 = false;               // at least one visible "*.mp3" file
};

// Whether the entry of an open folder is visible: it exists and its DOS
// attributes do not say hidden or system. Only the attributes are read;
// when they cannot be, a stat tells a file that is there from one that is
// not (fileAttributes reads unreadable attributes as clear).
bool visibleEntry(int dirFd, const QByteArray &folderNative, const char *name)
{
    const QByteArray path = folderNative + '/' + name;
    int bits = dosBits(path);
    if (bits < 0) {
        struct stat st {};
        if (::fstatat(dirFd, name, &st, 0) != 0)
            return false;
        bits = 0;
    }
    return !(bits & (AttrHidden | AttrSystem));
}

// One pass over one open folder, in the order the file system lists it.
// Names beginning with "." are hidden. The DOS attributes of files are read
// only while they can still decide whether the folder is an album; those of
// subfolders are read when the subfolder is opened.
Listing listFolder(int fd, const QByteArray &native, Yield *yield, QStringList *mp3Names = nullptr)
{
    Listing out;
    alignas(8) char buf[32768];
    for (;;) {
        const ssize_t got = ::getdents64(fd, buf, sizeof buf);
        if (got <= 0)
            break;
        for (ssize_t at = 0; at < got;) {
            const auto *e = reinterpret_cast<const dirent64 *>(buf + at);
            at += e->d_reclen;
            if (yield && !yield->maybe())
                return out; // the program is closing
            const char *name = e->d_name;
            if (name[0] == '.')
                continue; // ".", ".." and dot-names are hidden
            const size_t len = std::strlen(name);
            bool isDir = e->d_type == DT_DIR;
            bool isFile = e->d_type == DT_REG;
            struct stat st {};
            bool haveStat = false;
            if (e->d_type == DT_LNK || e->d_type == DT_UNKNOWN) {
                if (::fstatat(fd, name, &st, 0) != 0)
                    continue; // a dangling link
                haveStat = true;
                isDir = S_ISDIR(st.st_mode);
                isFile = S_ISREG(st.st_mode);
            }
            if (isDir) {
                // Device and inode, to enter no folder twice.
                if (!haveStat && ::fstatat(fd, name, &st, 0) != 0)
                    continue;
                out.subfolders.push_back({QByteArray(name, qsizetype(len)), {st.st_dev, st.st_ino}});
                continue;
            }
            if (!isFile || !isMp3Name(name, len))
                continue;
            if (out.hasMp3 && !mp3Names)
                continue; // one visible file is enough to make an album
            if (!visibleEntry(fd, native, name))
                continue;
            out.hasMp3 = true;
            if (mp3Names)
                *mp3Names << fromNativePath(QByteArray(name, qsizetype(len)));
        }
    }
    return out;
}

// A folder waiting to be walked, with its open parent when that is kept.
struct Pending {
    QString path;
    QByteArray native;
    QByteArray name; // in parent
    std::shared_ptr<DirFd> parent;
    bool root = false;
};

// Parents kept open for their subfolders; beyond this the subfolders are
// opened by their full paths, so a wide and deep tree cannot run out of
// file descriptors.
constexpr long kMaxOpenParents = 128;

void AddIfAlbum(PlayerState &st, const QString &folder, const Listing &listing)
{
    if (listing.hasMp3)
        st.List1.append(folder); // sorted once the walk is over
}

// Walks root and every folder below it once, listing each folder a single
// time for both its subfolders and its own MP3 files. Link loops end at the
// first folder seen twice; the walk keeps its own stack, so depth costs no
// call stack. A folder that cannot be opened is skipped. The albums are
// appended in walk order.
// visit sees each folder with its listing and answers whether to go on.
void walk(const QString &root, Yield *yield, const std::function<bool(const QString &, const Listing &)> &visit)
{
    std::set<DirId> seen;
    std::vector<Pending> pending;
    {
        Pending first;
        first.path = root;
        first.native = nativePath(root);
        first.root = true;
        struct stat st {};
        if (::stat(first.native.constData(), &st) == 0)
            seen.insert({st.st_dev, st.st_ino});
        pending.push_back(std::move(first));
    }
    long openParents = 0;
    while (!pending.empty()) {
        Pending folder = std::move(pending.back());
        pending.pop_back();
        if (yield && !yield->maybe())
            return; // the program is closing
        const int fd = folder.parent ? ::openat(folder.parent->get(), folder.name.constData(), kDirFlags)
                                     : ::open(folder.native.constData(), kDirFlags);
        if (folder.parent && folder.parent.use_count() == 1)
            --openParents;
        folder.parent.reset();
        if (fd < 0)
            continue;
        auto dir = std::make_shared<DirFd>(fd);
        // The root is taken as it is; any other folder marked hidden or
        // system is neither an album nor walked.
        if (!folder.root) {
            const int bits = dosBits(fd);
            if (bits > 0 && (bits & (AttrHidden | AttrSystem)))
                continue;
        }
        const Listing listing = listFolder(fd, folder.native, yield);
        if (yield && yield->stopped())
            return; // a listing cut short says nothing
        if (!visit(folder.path, listing))
            return;
        if (listing.subfolders.empty())
            continue;
        const bool keepOpen = openParents < kMaxOpenParents;
        const QString prefix = FixPath(folder.path);
        const QByteArray nativePrefix = folder.native.endsWith('/') ? folder.native : folder.native + '/';
        bool shared = false;
        // Reversed onto the stack so subfolders are visited in listing order.
        for (auto it = listing.subfolders.crbegin(); it != listing.subfolders.crend(); ++it) {
            if (!seen.insert(it->id).second)
                continue;
            Pending child;
            child.path = prefix + fromNativePath(it->name);
            child.native = nativePrefix + it->name;
            if (keepOpen) {
                child.name = it->name;
                child.parent = dir;
                shared = true;
            }
            pending.push_back(std::move(child));
        }
        if (shared)
            ++openParents;
    }
}

void WalkFolders(App &app, const QString &root, Yield &yield)
{
    qCInfo(lcScan) << "walking" << root;
    long walked = 0;
    walk(root, &yield, [&](const QString &folder, const Listing &listing) {
        ++walked;
        AddIfAlbum(app.st, folder, listing);
        return true;
    });
    if (yield.stopped())
        qCInfo(lcScan) << "walk stopped at shutdown after" << walked << "folders";
    else
        qCInfo(lcScan) << "walked" << walked << "folders";
}

// Sorts the albums found into the order of the album list; an album can
// only be found once, but the list never holds a folder twice. Sorted in
// short runs that are then merged, yielding in between, so that a large
// collection does not hold up the window.
void sortAlbums(QStringList &albums, Yield &yield)
{
    constexpr qsizetype kRun = 256;
    const qsizetype n = albums.size();
    const auto at = [&](qsizetype i) { return albums.begin() + std::min(n, i); };
    for (qsizetype i = 0; i < n; i += kRun) {
        std::sort(at(i), at(i + kRun), lessNoCase);
        yield.maybe();
    }
    for (qsizetype width = kRun; width < n; width *= 2) {
        for (qsizetype i = 0; i + width < n; i += 2 * width) {
            std::inplace_merge(at(i), at(i + width), at(i + 2 * width), lessNoCase);
            yield.maybe();
        }
    }
    albums.erase(std::unique(albums.begin(), albums.end()), albums.end());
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
    const QByteArray native = nativePath(folder);
    const int fd = ::open(native.constData(), kDirFlags);
    if (fd < 0)
        return names;
    const DirFd dir(fd);
    listFolder(fd, native, nullptr, &names);
    std::sort(names.begin(), names.end(), lessNoCase);
    return names;
}

QString relativeAlbumName(const QString &root, const QString &album)
{
    return album.mid(root.size());
}

int rootRefusal(const QString &folder)
{
    DIR *probe = ::opendir(nativePath(folder).constData());
    if (!probe)
        return errno ? errno : ENOENT;
    ::closedir(probe);
    return 0;
}

bool holdsAlbum(const QString &root)
{
    // The walk of the scan, ending at the first folder with a visible MP3.
    bool found = false;
    walk(folderForm(QDir::cleanPath(root)), nullptr, [&](const QString &, const Listing &listing) {
        found = listing.hasMp3;
        return !found;
    });
    return found;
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
    emit app.events.captionChanged(QStringLiteral("Tunewell"));

    // The new root must be a folder we can open; otherwise the old one stays.
    const QString root = folderForm(QDir::cleanPath(path));
    if (const int err = rootRefusal(root)) {
        ui.messageBox(QStringLiteral("Error in Path >") + QString::fromLocal8Bit(std::strerror(err)),
                      MessageIcon::None);
        return;
    }
    st.Dir1 = root;
    st.Dir1Device = deviceOf(root);

    ui.setPointer(Pointer::Hourglass);
    for (int i = 0; i < kAlbumButtons; ++i)
        ui.setAlbumButton(i, false, QString());
    st.List1.clear();
    app.Mplay.clearNext(); // it named a track of the collection as it was
    clearCoverPicture(app);
    ui.DoEvents();
    st.RootLen = static_cast<int>(FixPath(root).size());

    Yield yield(app);
    WalkFolders(app, root, yield);
    yield.maybe();
    sortAlbums(st.List1, yield);

    ui.setPointer(Pointer::Default);
    showAlbumButtons(app);
    ui.setLabel(Label::LbAlbum, st.List1.isEmpty() ? kNoMp3 : kDone);
    ui.DoEvents();
}

void BuildAlbumNames(App &app)
{
    PlayerState &st = app.st;
    if (st.List1.isEmpty()) {
        // The names stay, but an open browser must not offer albums that
        // are no longer in the collection.
        browserShowNames(app);
        return;
    }
    // The names grow with the collection; the last entry stays the empty end mark.
    st.AlbumNames.clear();
    st.AlbumNames.reserve(st.List1.size() + 1);
    for (const QString &album : std::as_const(st.List1))
        st.AlbumNames << relativeAlbumName(st.Dir1, album);
    st.AlbumNames << QString();
    browserShowNames(app);
}

} // namespace tw
