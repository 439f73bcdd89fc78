/*
 * fillFrom merges per-kind results: each field keeps the first value it was given, so the order of
 * calls sets precedence. Texts count as missing when empty, optionals when unset, and the track
 * number when 0; found is true once any merged result had it.
 */
#include "mp3info/tracktags.h"

namespace tw {

namespace {

void fill(QString &mine, const QString &theirs)
{
    if (mine.isEmpty())
        mine = theirs;
}

template <typename T> void fill(std::optional<T> &mine, const std::optional<T> &theirs)
{
    if (!mine)
        mine = theirs;
}

} // namespace

void TrackTags::fillFrom(const TrackTags &other)
{
    fill(title, other.title);
    fill(artist, other.artist);
    fill(album, other.album);
    fill(year, other.year);
    fill(comment, other.comment);
    fill(genre, other.genre);
    if (trackNumber == 0)
        trackNumber = other.trackNumber;
    fill(replayGain.trackGain, other.replayGain.trackGain);
    fill(replayGain.albumGain, other.replayGain.albumGain);
    fill(replayGain.trackPeak, other.replayGain.trackPeak);
    fill(replayGain.albumPeak, other.replayGain.albumPeak);
    fill(picture, other.picture);
    found = found || other.found;
}

} // namespace tw
