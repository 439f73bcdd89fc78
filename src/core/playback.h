#pragma once
// Following playback: the time display, the seek bar and the player's events.
#include <QString>

namespace tw {

struct App;

// Seconds as minutes and seconds, "mm:ss"; seconds are never rounded up
// and there is no hours field (100 minutes read 100:00).
QString FormatTime(double seconds);

// The seek bar, x in twips from the bar's left edge. A press while a track
// plays takes hold of the bar: its fill follows the pointer while the
// button is held, and the release seeks to where it is let go (a click
// seeks where it clicks). A move shows the time under the pointer.
void seekBarMouseDown(App &app, int xTwips);
void seekBarMouseMove(App &app, int xTwips);
void seekBarMouseUp(App &app, int xTwips);

// The player's events.
void onEndOfStream(App &app);
void onNewStream(App &app);

// Intro mode plays this many seconds of each track.
constexpr double kIntroSeconds = 11.0;

} // namespace tw
