#pragma once
// The shared player state: the variables every subsystem reads and writes.
// Flags are plain bools; indices are ints, wide enough that collections
// beyond 32767 albums never wrap.
#include <QString>
#include <QStringList>
#include <cstdint>
#include <sys/types.h>

namespace tw {

// Colours keep the byte order of skins and stored values: red in the low byte.
// Magenta reads the same either way round.
constexpr std::uint32_t kMagenta = 0xFF00FF;

struct PlayerState {
    std::uint32_t KeyColour = kMagenta;
    int TwipsPerPixelX = 15;
    int TwipsPerPixelY = 15;

    QString AlbumRoot;          // start folder for the first scan, with a trailing separator
    QString RootDrive;          // stays empty: there are no drive letters here
    bool HasSettingsFile = false;

    int CurAlbum = -1;
    int RootLen = 0;
    bool RandomOn = false;
    int RandomPos = 0;
    bool IntroOn = false;
    bool RepeatOn = false;
    bool MiniBarOn = false;
    bool StartAtLast = false;
    bool Exiting = false;
    bool AboutOpen = false;
    bool BrowserOpen = false;

    QString SavedWallpaper;
    int SavedWallpaperStyle = 0;
    int SavedTileWallpaper = 0;
    QString AlbumWallpaper;
    int WallpaperStyleOpt = -1;

    bool RememberPos = false;
    int SavedTop = -1;   // twips
    int SavedLeft = -1;  // twips

    // Relative album names, one per album, then an empty end mark.
    QStringList AlbumNames;

    // The hidden working lists of the main window, kept as data.
    QStringList List1;      // album folders, sorted without regard to case
    QStringList RandomList; // "AAAATTTT" entries while random play is on
    QString Dir1;           // collection root in folder form ("/" or no trailing separator)
    // The playlist: the current album's "*.mp3" files in file-name order and
    // the selected one (-1 for none), mirrored by the window's list.
    QStringList PlayList;
    int PlayListIndex = -1;
    dev_t Dir1Device = 0;   // the root's device at the scan, for the lost-drive test
};

} // namespace tw
