#pragma once
// The playlist shows each track by the title its tags give, as the track
// name does, and by its file name where they give none. The titles are read
// off the window's thread once the album's list is shown (the file names
// stand meanwhile), so that neither the sound nor the scan waits for them.

namespace tw {

struct App;

// Reads the titles of the playlist's files and shows them in its entries,
// unless another album's list has come in the meantime.
void showPlayListTitles(App &app);

} // namespace tw
