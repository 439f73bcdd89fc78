#pragma once
// Following playback: the time display, the seek bar and the player's events.
#include <QString>

namespace tw {

struct App;

// Seconds as minutes and seconds, "mm:ss"; seconds are never rounded up
// and there is no hours field (100 minutes read 100:00).
QString FormatTime(double seconds);

// The seek bar, x in twips from the bar's left edge.
void seekBarMouseDown(App &app, int xTwips);
void seekBarMouseMove(App &app, int xTwips);

// The player's events.
void onPlayStateChange(App &app, int oldState, int newState);
void onEndOfStream(App &app);
void onNewStream(App &app);

// Intro mode plays this many seconds of each track.
constexpr double kIntroSeconds = 11.0;

} // namespace tw
