#pragma once
// The shared player state: the variables every subsystem reads. Each group
// is a struct of its own, written by one piece of code (its "set by" line).
// Everyone reads the whole state through App::st, a const view; the owner
// takes its group's writable handle with App::own<Group>(), and may hand it
// down to a function that does the writing (its signature then names the
// group). The "Written in" line names the files that may take the handle:
// scripts/test.d/owners refuses own<Group>() anywhere else in src/, naming
// file and line. Flags are plain bools; indices are ints, wide enough that
// collections beyond 32767 albums never wrap.
#include "base/albumlist.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <sys/types.h>

namespace tw {

// Set by start-up (Load): the screen, the start folder and the settings file.
// Written in: core/startup.cpp
struct StartUpState {
    int TwipsPerPixelX = 15;
    int TwipsPerPixelY = 15;
    QString AlbumRoot; // start folder for the first scan, with a trailing separator
    bool HasSettingsFile = false;
    bool AskForFolder = false; // no folder given and none found: the folder dialog opens once
};

// Set by start-up from the registry (stored values); WallpaperStyleOpt,
// RememberPos, SavedTop and SavedLeft also by the options dialog.
// Written in: core/startup.cpp core/options.cpp
struct StoredState {
    QString SavedWallpaper;
    int SavedWallpaperStyle = 0;
    int SavedTileWallpaper = 0;
    int WallpaperStyleOpt = -1;
    bool RememberPos = false;
    int SavedTop = -1;  // twips
    int SavedLeft = -1; // twips
};

// Set by the options dialog: the user has been told, once a session, that
// settings cannot be saved.
// Written in: core/options.cpp
struct OptionsState {
    bool UnsavedSettingsTold = false;
};

// Album loudness (albums/loudness): 0 off, 1 track gain, 2 album gain where
// the whole album has one. Set by start-up, then through setReplayGainMode
// (the options dialog).
// Written in: core/startup.cpp albums/loudness.cpp
struct LoudnessState {
    int ReplayGainMode = 2;
};

// Set by the collection scan (ScanCollection, BuildAlbumNames).
// Written in: albums/scan.cpp
struct ScanState {
    AlbumList List1;      // album folders, sorted without regard to case
    QString Dir1;         // collection root in folder form ("/" or no trailing separator)
    dev_t Dir1Device = 0; // the root's device at the scan, for the lost-drive test
    int RootLen = 0;
    AlbumNameList AlbumNames; // relative album names, one per album, then an empty end mark
};

// Set by album and track stepping (OpenAlbum, NewAlbum, the track steps).
// Written in: albums/stepping.cpp
struct SteppingState {
    int CurAlbum = -1;
    bool StartAtLast = false;
    // The playlist: the current album's "*.mp3" files in file-name order and
    // the selected one (-1 for none), mirrored by the window's list.
    QStringList PlayList;
    int PlayListIndex = -1;
    bool StepBack = false; // a backward step (PrevTrack) is under way
};

// Set by random play (RandomiseList, LeaveRandom, stepRandom and the random
// start). Whether it is on is a play mode (App::modes).
// Written in: albums/random.cpp
struct RandomState {
    int RandomPos = 0;
    QStringList RandomList; // "AAAATTTT" entries while random play is on
};

// Set by the seek bar (core/playback): the bar is held with a button down;
// its fill follows the pointer, not the player, until released.
// Written in: core/playback.cpp
struct SeekState {
    bool SeekHeld = false;
};

// Set by track loading and the skip of tracks that cannot be played
// (albums/trackskip): where the skip goes, and the places tried since a
// track last played, so that a collection without one ends the skip.
// Written in: albums/trackload.cpp albums/trackskip.cpp
struct LoadState {
    quint64 LoadSerial = 0;      // one per LoadTrack; a skip waiting for an older one is dropped
    bool Skipping = false;       // the load under way is a skip's
    bool LoadBack = false;       // the track loaded was reached by a backward step
    bool AwaitingStream = false; // opened, and the player has not said it is ready
    QSet<qint64> SkipTried;
};

// Set by the windows as they load and unload: the mini bar's and the About
// box's hand the handle to their logic (LoadMiniBar, UnloadMiniBar,
// AboutLoad, AboutUnload); the album browser's logic takes its own.
// Written in: forms/loaderdisplay.cpp forms/minibar.cpp forms/about.cpp albums/browser.cpp
struct WindowsState {
    bool MiniBarOn = false;
    bool AboutOpen = false;
    bool BrowserOpen = false;
};

// Set by the cover search (the scan clears it through it). The album
// wallpaper is put right by ChangeWallpaper (albums/wallpaper), which
// answers the bitmap twin or the user's own picture in its place.
// Written in: albums/cover.cpp albums/wallpaper.cpp
struct CoverState {
    QString AlbumWallpaper;
    QString CoverFile;        // the picture the cover shows; empty while the built-in disc shows
    quint64 CoverRequest = 0; // the newest cover load; an older one that ends later is dropped
    bool CoverLoading = false;
};

// Set by the shutdown.
// Written in: core/shutdown.cpp
struct ShutdownState {
    bool Exiting = false;
};

struct PlayerState : StartUpState,
                     StoredState,
                     OptionsState,
                     LoudnessState,
                     ScanState,
                     SteppingState,
                     RandomState,
                     SeekState,
                     LoadState,
                     WindowsState,
                     CoverState,
                     ShutdownState {};

} // namespace tw
