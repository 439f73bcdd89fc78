#include "mp3info/tagreader.h"

#include "mp3info/tagsource.h"

namespace tw {

TrackTags readTrackTags(const QString &path, TagParts parts, const clsMP3 *alreadyRead)
{
    // In order of preference: the first kind that has a field gives it.
    const TagSource *const sources[] = {&id3v2Tags(), &apeTags(), &id3v1Tags(), &lameHeaderTags()};
    TagInput input(path, parts, alreadyRead);
    TrackTags tags;
    for (const TagSource *source : sources)
        tags.fillFrom(source->read(input));
    return tags;
}

TrackTags readId3v2Tags(const QString &path)
{
    TagInput input(path, TagParts::Text);
    return id3v2Tags().read(input);
}

} // namespace tw
