#pragma once
// The player's commands. Every source of a command (a key, a hot spot, a
// menu item, the mini bar, the settings file, the media controls) hands one
// of these to KeyPress. The values are the Windows virtual-key codes of the
// keys, so a key and its button do the same thing; what each command's keys,
// menu item, button and texts are is the command table (commandtable.h).

namespace tw {

enum class Cmd : int {
    MiniBar = 9,          // Tab: fold into the mini bar or unfold
    BalanceLeft = 37,     // Left arrow
    BalanceCentreUp = 38, // Up arrow
    BalanceRight = 39,    // Right arrow
    BalanceCentre = 40,   // Down arrow
    Volume0 = 48,         // 0..9: volume steps, 0 quietest
    Volume1,
    Volume2,
    Volume3,
    Volume4,
    Volume5,
    Volume6,
    Volume7,
    Volume8,
    Volume9,                // 57
    NextTrack = 66,         // B
    Pause = 67,             // C: pause or resume
    Intro = 73,             // I
    PlayList = 76,          // L: cover or playlist
    Mute = 77,              // M
    Repeat = 82,            // R
    Stop = 86,              // V
    Wallpaper = 87,         // W: the album-wallpaper option
    DoubleSpeed = 88,       // X: play at double speed while held
    PrevTrack = 90,         // Z
    SeekForward = 107,      // keypad +: five seconds on
    SeekBack = 109,         // keypad -: five seconds back
    VolumeUp = 187,         // = and +
    PrevAlbum = 188,        // , and <
    VolumeDown = 189,       // - and _
    NextAlbum = 190,        // . and >
    RandomCollection = 191, // / and ?: random play across the collection
};

// The command's key code, for arithmetic on the volume steps.
constexpr int keyCode(Cmd c) { return static_cast<int>(c); }

// The volume floor the keys reach (hundredths of a decibel).
constexpr int kVolumeFloor = -5000;

} // namespace tw
