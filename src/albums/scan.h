#pragma once
// Finding the albums: every folder below the root that holds ".mp3" files.
#include <QString>
#include <QStringList>

namespace tw {

struct App;

// The "*.mp3" files of one folder (names only, hidden and system files left
// out) in file-name order; empty when the folder cannot be listed.
QStringList File1(const QString &folder);

void ScanCollection(App &app, const QString &path);
// 0 when folder can become the collection root, else why not (an errno).
int rootRefusal(const QString &folder);
// True when folder or a folder below it is an album.
bool holdsAlbum(const QString &root);
// Until the first scan the folder list shows this folder, so the lost-drive
// test has a real folder to look at while start-up yields.
void showFolderBeforeScan(App &app, const QString &folder);
void BuildAlbumNames(App &app);

// The album's name relative to the collection root: "/Jazz" below "/music",
// "Jazz" below "/", empty for the root itself.
QString relativeAlbumName(const QString &root, const QString &album);


} // namespace tw
