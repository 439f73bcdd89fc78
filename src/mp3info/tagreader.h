#pragma once
// A track's tags as the program shows and uses them: for each field the
// ID3v2 text where the file has one, else APEv2, else ID3v1; loudness
// values also from the LAME header. The folder and file names that stand in
// for missing texts are the caller's (track loading).
#include "mp3info/tracktags.h"

#include <QString>

namespace tw {

class clsMP3;

// Reads every kind of tag of the file at path. A file that is missing, no
// regular file or damaged gives what could be read (found false when
// nothing). alreadyRead: see TagInput.
TrackTags readTrackTags(const QString &path, TagParts parts = TagParts::Text, const clsMP3 *alreadyRead = nullptr);

// Only the ID3v2 tag (for tunewell-tag, which shows it beside ID3v1).
TrackTags readId3v2Tags(const QString &path);

} // namespace tw
