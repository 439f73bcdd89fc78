#pragma once
// The player's events and the 250 ms timer, connected to the logic that
// follows playback. The windows only forward what the user does.
class QTimer;

namespace tw {

struct App;

// Connects Mplay's events and the timer's ticks to their handlers and starts
// the timer; call once, before Load. The connections end with the player and
// the timer.
void ConnectPlayerEvents(App &app, QTimer &timer1);

} // namespace tw
