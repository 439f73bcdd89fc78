#include "albums/scan.h"

#include "albums/cover.h"
#include "albums/browser.h"
#include "albums/scanwalk.h"
#include "albums/stepping.h"
#include "base/app.h"
#include "base/displaytext.h"
#include "base/offthread.h"
#include "platform/drivetype.h"
#include "platform/log.h"
#include "platform/mediaplayer.h"
#include "platform/paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTimer>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <malloc.h>
#include <queue>
#include <vector>

namespace tw {
namespace {

// Made when shown, in the language of the moment.
QString searching() { return QCoreApplication::translate("Scan", "搜索..."); }
QString done() { return QCoreApplication::translate("Scan", "完成"); }
QString noMp3() { return QCoreApplication::translate("Scan", "该位置没有任何MP3文件!"); }
// No MP3, but sound files of kinds the player cannot play: say which.
QString noMp3ButOthers(const QStringList &kinds)
{
    return QCoreApplication::translate("Scan", "该位置没有MP3文件, 只有%1文件!").arg(kinds.join(u'/'));
}

// The window keeps painting during a walk, but yielding on every entry
// would cost more than the walk itself. A few milliseconds apart keeps the
// window at its frame rate even when a busy machine takes the processor
// away in between.
constexpr qint64 kYieldMs = 4;

// An exit that comes in meanwhile ends the walk: maybe() answers false.
class Yield {
public:
    explicit Yield(App &app) : app_(app) { clock_.start(); }
    bool maybe()
    {
        if (clock_.elapsed() >= kYieldMs)
            now();
        return !stopped();
    }
    void now()
    {
        app_.ui.DoEvents(); // the walk's yield: paints, and takes an exit
        clock_.restart();
    }
    bool stopped() const { return app_.shuttingDown(); }

private:
    App &app_;
    QElapsedTimer clock_;
};

// The albums found, in album-list order as soon as it is certain: an album
// is certain once no folder still waiting can hold one that sorts before
// it. The album list holds the certain ones, so that at any moment it is
// the beginning of the list the whole walk will give.
class AlbumOrder {
public:
    explicit AlbumOrder(AlbumList &list) : list_(list) {}
    void found(const QString &album) { uncertain_.push(album); }
    void settle(const QString *lowestWaiting)
    {
        while (!uncertain_.empty() && (!lowestWaiting || lessNoCase(uncertain_.top(), *lowestWaiting))) {
            // The list never holds a folder twice.
            if (list_.isEmpty() || last_ != uncertain_.top()) {
                last_ = uncertain_.top();
                list_.append(last_);
            }
            uncertain_.pop();
        }
    }

private:
    struct After {
        bool operator()(const QString &a, const QString &b) const { return lessNoCase(b, a); }
    };
    AlbumList &list_;
    QString last_; // the list's last album, read back without decoding it
    std::priority_queue<QString, std::vector<QString>, After> uncertain_;
};

void WalkFolders(App &app, const QString &root, Yield &yield, const FirstAlbumCertain &firstAlbum, bool *firstTaken,
                 unsigned *otherSound)
{
    qCInfo(lcScan) << "walking" << root;
    long walked = 0;
    AlbumOrder albums(app.own<ScanState>().List1);
    bool asked = false;
    walkFolders(
        root, [&] { return yield.maybe(); },
        [&](const QString &folder, bool album, const QString *lowestWaiting) {
            ++walked;
            if (album)
                albums.found(folder);
            albums.settle(lowestWaiting);
            if (firstAlbum && !asked && lowestWaiting && !app.st.List1.isEmpty()) {
                asked = true;
                // What the end of the scan shows, before the album shows its own.
                app.ui.setLabel(Label::LbAlbum, done());
                *firstTaken = firstAlbum();
                if (!*firstTaken)
                    app.ui.setLabel(Label::LbAlbum, searching());
                yield.now();
            }
            return !yield.stopped();
        },
        otherSound);
    albums.settle(nullptr); // a walk stopped at shutdown keeps what it found
    app.own<ScanState>().List1.squeeze();
    if (yield.stopped())
        qCInfo(lcScan) << "walk stopped at shutdown after" << walked << "folders";
    else
        qCInfo(lcScan) << "walked" << walked << "folders";
}

void showAlbumButtons(App &app)
{
    for (int i = 0; i < kAlbumButtons; ++i) {
        const bool present = i < app.st.List1.size();
        if (!present) {
            app.ui.setAlbumButton(i, false, QString(), QString());
            continue;
        }
        // Named as the album browser names it; the root itself by its path.
        const QString path = displayText(app.st.List1[i]);
        const QString name = displayText(relativeAlbumName(app.st.Dir1, app.st.List1[i]));
        app.ui.setAlbumButton(i, true, path, name.isEmpty() ? path : name);
    }
}

} // namespace

QStringList File1(const QString &folder)
{
    QStringList names;
    if (listMp3Files(folder, names))
        std::sort(names.begin(), names.end(), lessNoCase);
    return names;
}

QString relativeAlbumName(const QString &root, const QString &album) { return album.mid(root.size()); }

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
    walkFolders(folderForm(QDir::cleanPath(root)), {}, [&](const QString &, bool album, const QString *) {
        found = album;
        return !found;
    });
    return found;
}

QString firstAlbumOf(const QString &root)
{
    // The scan's walk and its order, ending as soon as album 0 is certain.
    AlbumList list;
    AlbumOrder albums(list);
    walkFolders(folderForm(QDir::cleanPath(root)), {},
                [&](const QString &folder, bool album, const QString *lowestWaiting) {
                    if (album)
                        albums.found(folder);
                    albums.settle(lowestWaiting);
                    return list.isEmpty();
                });
    albums.settle(nullptr);
    return list.isEmpty() ? QString() : list.front();
}

void showFolderBeforeScan(App &app, const QString &folder)
{
    ScanState &mine = app.own<ScanState>();
    mine.Dir1 = folderForm(folder);
    mine.Dir1Device = deviceOf(app.st.Dir1);
}

void ScanCollection(App &app, const QString &path, const FirstAlbumCertain &firstAlbum)
{
    const PlayerState &st = app.st;
    ScanState &mine = app.own<ScanState>();
    Display &ui = app.ui;

    for (int i = 0; i < kAlbumButtons; ++i)
        ui.RestorePlate(HsAlbum(i), 10, 10);
    // With nothing open, the first track may be sounding ahead of its
    // opening at start-up: the scan goes on under it.
    if (!app.Mplay.FileName().isEmpty())
        app.Mplay.Stop();
    app.Mplay.setFileName(QString());

    ui.setLabel(Label::LbTotal, QStringLiteral(":"));
    ui.setLabel(Label::LbTrackName, QString());
    ui.setLabel(Label::LbAlbum, searching());
    ui.setLabel(Label::LbTrack, QString());
    ui.setLabel(Label::KHZ, QString());
    ui.setLabel(Label::KBPS, QString());
    ui.setCaption(QStringLiteral("Tunewell"));
    emit app.events.captionChanged(QStringLiteral("Tunewell"));

    // The new root must be a folder we can open; otherwise the old one stays.
    const QString root = folderForm(QDir::cleanPath(path));
    if (const int err = rootRefusal(root)) {
        // The folder named below the system's words, so that a mistyped
        // name shows; and no "搜索..." stays behind as if a search went on.
        ui.setLabel(Label::LbAlbum, noMp3());
        ui.messageBox(QCoreApplication::translate("Scan", "Error in Path >")
                          + QString::fromLocal8Bit(std::strerror(err)) + u'\n' + displayText(root),
                      MessageIcon::None);
        return;
    }
    mine.Dir1 = root;
    mine.Dir1Device = deviceOf(root);

    ui.setPointer(Pointer::Hourglass);
    for (int i = 0; i < kAlbumButtons; ++i)
        ui.setAlbumButton(i, false, QString(), QString());
    mine.List1.clear();
    app.Mplay.clearNext(); // it named a track of the collection as it was
    clearCoverPicture(app);
    ui.DoEvents(); // the emptied buttons and the search label show before the walk
    mine.RootLen = static_cast<int>(FixPath(root).size());

    Yield yield(app);
    bool firstTaken = false;
    unsigned otherSound = 0;
    WalkFolders(app, root, yield, firstAlbum, &firstTaken, &otherSound);

    ui.setPointer(Pointer::Default);
    showAlbumButtons(app);
    if (firstTaken && !app.shuttingDown()) {
        // The album opened while the walk went on painted the buttons and
        // chose the track to follow from the part of the list known then.
        PaintAlbumButtons(app);
        prepareNextTrack(app);
    } else if (!firstTaken) {
        const QStringList others = otherSoundKinds(otherSound);
        ui.setLabel(Label::LbAlbum, !st.List1.isEmpty() ? done() : others.isEmpty() ? noMp3() : noMp3ButOthers(others));
    }
    ui.DoEvents(); // what was found shows, and an exit that came in is seen, before the caller goes on
}

void BuildAlbumNames(App &app)
{
    const PlayerState &st = app.st;
    // The names stay while the list is empty, but an open browser must not
    // offer albums that are no longer in the collection. Otherwise they are
    // the album list itself, read past the root: nothing is made per album.
    if (!st.List1.isEmpty()) {
        app.own<ScanState>().AlbumNames = AlbumNameList(st.List1, st.Dir1.size());
        emit app.events.collectionChanged();
    }
    browserShowNames(app);
    // The walk's own bookkeeping for 100,000 folders and the list before
    // this one are freed by now, and what opening the first album after a
    // scan frees (its tags, its cover search, the decoder's start) soon
    // will be; their pages go back to the system a moment later rather than
    // wait for the next rescan. Handing them back takes milliseconds: not
    // on the window's thread.
    constexpr int kTrimAfterMs = 1000;
    QTimer::singleShot(kTrimAfterMs, &app.events, [events = &app.events] {
        runOffThread(
            events, [] { return ::malloc_trim(0); }, [](const std::optional<int> &) {});
    });
}

} // namespace tw
