/*
 * Caches an album's title by its index and reads each one off the window's thread the first time
 * it is asked for. reset swaps the folder list and bumps generation_, so answers still arriving
 * for the old list are dropped. asked_ stops a second reading while one is under way, and also
 * after a reading that failed, until the next reset.
 */
#include "albums/albumtitles.h"

#include "albums/scan.h"
#include "base/displaytext.h"
#include "base/offthread.h"
#include "mp3info/tagreader.h"
#include "platform/paths.h"

namespace tw {

namespace {

QString firstTrackAlbum(const QString &folder)
{
    const QString dir = FixPath(folder);
    const QStringList files = File1(dir);
    // The first file in File1's order stands for the album; a folder with no files gives an empty
    // title.
    return files.isEmpty() ? QString() : displayText(readTrackTags(dir + files.first()).album);
}

} // namespace

void AlbumTitles::reset(const AlbumList &folders)
{
    folders_ = folders;
    titles_.clear();
    asked_.clear();
    ++generation_;
}

QString AlbumTitles::title(int album)
{
    if (album < 0 || album >= folders_.size())
        return {};
    if (const auto known = titles_.constFind(album); known != titles_.constEnd())
        return *known;
    // Asked already: either the answer is still on its way or the reading failed, so nothing is
    // started again.
    if (asked_.contains(album))
        return {};
    asked_.insert(album);
    runOffThread(
        this, [folder = folders_[album]] { return firstTrackAlbum(folder); },
        [this, album, generation = generation_](const std::optional<QString> &title) {
            if (generation != generation_ || !title)
                return; // read for an album list that has gone since
            titles_.insert(album, *title);
            emit titleRead(album);
        });
    return {};
}

} // namespace tw
