#include "albums/firstalbum.h"

#include "albums/random.h"
#include "albums/scan.h"
#include "albums/stepping.h"
#include "base/app.h"
#include "mp3info/tagreader.h"
#include "platform/paths.h"

namespace tw {

void startFirstAlbum(App &app)
{
    const PlayerState &st = app.st;
    if (app.modes.RandomOn() && st.List1.size() >= 2) {
        randomStart(app);
        return;
    }
    if (st.List1.isEmpty())
        return; // the scan's message says the location holds no MP3 files
    app.modes.setRandom(false);
    openFromStart(app);
}

std::optional<FirstTrack> findFirstTrack(const QString &root)
{
    // As OpenAlbum and NewAlbum choose it: the album's first file.
    const QString album = firstAlbumOf(root);
    if (album.isEmpty())
        return std::nullopt;
    const QStringList files = File1(album);
    if (files.isEmpty())
        return std::nullopt;
    const QString path = FixPath(album) + files.front();
    return FirstTrack{path, readTrackTags(path).replayGain};
}

} // namespace tw
