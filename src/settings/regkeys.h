#pragma once
// Every registry key and value name the program uses, spelt once.
// Keys are written as the program passes them: with a trailing backslash
// when values are read or written, without it when the key is deleted.
#include <QString>

namespace tw::regkeys {

// HKEY_LOCAL_MACHINE: the program's own settings.
inline const QString kAppKey = QStringLiteral("Software\\Harwick\\Tunewell\\");
inline const QString kAppKeyToDelete = QStringLiteral("Software\\Harwick\\Tunewell");
inline const QString kStyleOption = QStringLiteral("WallpaperStyle"); // -1 to 2
inline const QString kTop = QStringLiteral("Top");                    // twips, or -1
inline const QString kLeft = QStringLiteral("Left");                  // twips, or -1
inline const QString kReplayGain = QStringLiteral("ReplayGain");      // 0 off, 1 track, 2 album

// HKEY_CURRENT_USER: the desktop's wallpaper values.
inline const QString kDesktopKey = QStringLiteral("Control Panel\\Desktop\\");
inline const QString kWallpaper = QStringLiteral("Wallpaper");
inline const QString kWallpaperStyle = QStringLiteral("WallpaperStyle");
inline const QString kTileWallpaper = QStringLiteral("TileWallpaper");

// HKEY_CURRENT_USER: while the album wallpaper may be on the desktop, the
// user's own wallpaper (the desktop values above as found at start, and
// each desktop's own setting), so that a run that ends without putting it
// back (a kill) is undone at the next start. Deleted once it is back.
inline const QString kUserWallpaperKey = QStringLiteral("Software\\Harwick\\Tunewell\\AlbumWallpaper\\");
inline const QString kUserWallpaperKeyToDelete = QStringLiteral("Software\\Harwick\\Tunewell\\AlbumWallpaper");
inline const QString kUserWallpaperJournal = QStringLiteral("UserWallpaper"); // JSON text

// HKEY_CLASSES_ROOT: the context-menu verbs on drives and folders. Their
// command line is the key's default value; delete the command key first.
inline const QString kDriveVerbCommand = QStringLiteral("Drive\\shell\\Tunewell\\command");
inline const QString kDriveVerb = QStringLiteral("Drive\\shell\\Tunewell");
inline const QString kDirectoryVerbCommand = QStringLiteral("Directory\\shell\\Tunewell\\command");
inline const QString kDirectoryVerb = QStringLiteral("Directory\\shell\\Tunewell");
inline const QString kDefaultValue = QString();

} // namespace tw::regkeys
