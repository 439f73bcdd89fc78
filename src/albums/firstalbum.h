#pragma once

namespace tw {

struct App;

// The first album at start-up: random play over the collection when the
// settings file asked for it and there are two albums or more, else album 0.
void startFirstAlbum(App &app);

} // namespace tw
