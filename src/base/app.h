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

#include <type_traits>

namespace tw {

class MediaPlayer;

struct App {
    App(Display &display, MediaPlayer &player) : ui(display), Mplay(player) {}
    App(const App &) = delete;
    App &operator=(const App &) = delete;

private:
    PlayerState state_;

public:
    // Every reader's view of the shared state: a write through it does not
    // compile.
    const PlayerState &st = state_;
    // The writable handle of one group, for its owner (the group's "Written
    // in" line; scripts/test.d/owners holds src/ to it). own<PlayerState>()
    // is the whole state, for a test that sets a scene; src/ never takes it.
    template <class Group> Group &own()
    {
        static_assert(std::is_base_of_v<Group, PlayerState>, "own<>() takes a group of PlayerState");
        return state_;
    }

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
