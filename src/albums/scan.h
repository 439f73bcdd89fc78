#pragma once
// Finding the albums: every folder below the root that holds ".mp3" files.
#include <QString>
#include <QStringList>

#include <functional>

namespace tw {

struct App;

// The "*.mp3" files of one folder (names only, hidden and system files left
// out) in file-name order; empty when the folder cannot be listed.
QStringList File1(const QString &folder);

// Asked once during a walk, as soon as album 0 is certain while the rest of
// the tree is still walked; answers whether it opened album 0 then.
using FirstAlbumCertain = std::function<bool()>;

// firstAlbum, when given, may open album 0 before the walk ends: album 0 is
// the one the whole walk gives, the album list at any moment the beginning
// of the whole list, and the list, the buttons and the open album end as
// they would after a full scan.
void ScanCollection(App &app, const QString &path, const FirstAlbumCertain &firstAlbum = {});
// 0 when folder can become the collection root, else why not (an errno).
int rootRefusal(const QString &folder);
// True when folder or a folder below it is an album.
bool holdsAlbum(const QString &root);
// Album 0 of the collection below root as the scan would find it, found
// by walking only until it is certain; empty when there is none.
QString firstAlbumOf(const QString &root);
// Until the first scan the folder list shows this folder, so the lost-drive
// test has a real folder to look at while start-up yields.
void showFolderBeforeScan(App &app, const QString &folder);
void BuildAlbumNames(App &app);

// The album's name relative to the collection root: "/Jazz" below "/music",
// "Jazz" below "/", empty for the root itself.
QString relativeAlbumName(const QString &root, const QString &album);

} // namespace tw
