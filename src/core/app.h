#pragma once
// The running program as the logic sees it: the shared state, the media
// player control and the main window. Every procedure of the player takes it.
#include "core/display.h"
#include "core/playerstate.h"
#include "mp3info/clsmp3.h"

#include <QString>

#include <functional>

namespace tw {

class MediaPlayer;

struct App {
    App(Display &display, MediaPlayer &player) : ui(display), Mplay(player) {}
    App(const App &) = delete;
    App &operator=(const App &) = delete;

    PlayerState st;
    Display &ui;
    MediaPlayer &Mplay;
    clsMP3 mp3; // reads each track's header and tag

    QString settingsFile; // the start-up settings file's path
    bool closing = false; // the window is being closed by the program itself

    // What the desktop's media controls show may have changed (the track,
    // play modes, volume); set by the media-control service, which looks later.
    std::function<void()> changed;
    void notifyChanged() const
    {
        if (changed)
            changed();
    }
};

} // namespace tw
