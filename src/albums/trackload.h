#pragma once
#include "base/displaytext.h" // the labels' texts: displayText

#include <QString>

namespace tw {

struct App;

// Opens and starts the selected track and fills the labels and caption.
void LoadTrack(App &app);

// "Track n of m" for the album or, in random play, for the random order.
QString trackCounter(int n, int m);
// Counts the current track in the album or the random order and shows it.
void showTrackCounter(App &app);

} // namespace tw
