#pragma once
// The running program as the logic sees it: the shared state, the media
// player control and the main window. Every procedure of the player takes it.
#include "base/appevents.h"
#include "base/display.h"
#include "base/playerstate.h"
#include "base/playmodes.h"
#include "base/trackshown.h"
#include "mp3info/clsmp3.h"
#include "platform/rootwatch.h"

#include <QString>

namespace tw {

class MediaPlayer;

struct App {
    App(Display &display, MediaPlayer &player) : ui(display), Mplay(player) {}
    App(const App &) = delete;
    App &operator=(const App &) = delete;

    PlayerState st;
    PlayModes modes;  // random play, intro, repeat; modesChanged
    TrackShown shown; // what is shown of the track (Now*); trackLoaded, counterChanged
    Display &ui;
    MediaPlayer &Mplay;
    clsMP3 mp3;          // reads each track's header and tag
    RootWatch rootWatch; // the timer's lost-drive test

    QString settingsFile;  // the start-up settings file's path
    QString programPath;   // the running program's own file, real path (set by Load)
    bool closing = false;  // the window is being closed by the program itself
    bool pathLost = false; // the stop after a lost drive has begun (its message may be up)

    // The program is on its way out (an orderly shutdown or a lost drive):
    // long steps that let the window run stop at their next chance, and a
    // second start's folder is no longer taken.
    bool shuttingDown() const { return closing || pathLost || st.Exiting; }

    AppEvents events;
};

} // namespace tw
