#pragma once
// The album's cover picture: looked for in the folders above the album up
// to the collection root and in the album's own folder, shown in the cover
// area, and handed to the album wallpaper.
#include <QString>
#include <QStringList>
#include <functional>

namespace tw {

struct App;

// The folders searched for album, in search order: its parent, each folder
// further up to the collection root (rootLen long with its separator), and
// the album's own folder last. Each ends in a separator.
QStringList coverFolders(const QString &album, int rootLen);

// The first picture in folder that matches a cover pattern ("*front*.jpg",
// "*frt*.jpg", "*front*.bmp", "*frt*.bmp", in that order, without regard to
// case), among its ordinary files in name order; empty when none.
QString findCoverIn(const QString &folder);

// The ordinary files of folder (no folders, no hidden or system files)
// whose names wanted accepts (all when it is empty), names only, in name order.
QStringList ordinaryFiles(const QString &folder, const std::function<bool(const QString &)> &wanted = {});

// Finds and shows the current album's cover, then runs ChangeWallpaper.
// The picture loads off the window's thread; the wallpaper step follows
// when it has loaded.
void GetPic(App &app);

// A scan takes the cover away: the built-in disc, no album picture.
void clearCoverPicture(App &app);

} // namespace tw
