#pragma once
#include "mp3info/tracktags.h"

#include <QString>

#include <optional>

namespace tw {

struct App;

// The first album at start-up: random play over the collection when the
// settings file asked for it and there are two albums or more, else album 0.
void startFirstAlbum(App &app);

// Without a settings file the first track is album 0's first: found here
// without the window and the album list, so that its sound can start
// before they are built.
struct FirstTrack {
    QString path;
    ReplayGainValues replayGain;
};
std::optional<FirstTrack> findFirstTrack(const QString &root);

} // namespace tw
