#pragma once
#include <QString>

namespace tw {

struct App;

// Opens and starts the selected track and fills the labels and caption.
void LoadTrack(App &app);

// Text from a tag or a file name as it may be shown: control characters
// (the NUL padding of many tag writers among them) removed.
QString displayText(const QString &text);

// "Track n of m" for the album or, in random play, for the random order.
QString trackCounter(int n, int m);
// Counts the current track in the album or the random order and shows it.
void showTrackCounter(App &app);

} // namespace tw
