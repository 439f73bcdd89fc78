#pragma once
// The seam through which the program reads tags: one TagSource per kind of
// tag an MP3 file may carry (ID3v2, APEv2, ID3v1, the LAME header), all
// reading from one TagInput. A new kind is one more source in the list of
// tagreader.cpp.
#include "mp3info/tracktags.h"

#include <QString>

#include <memory>

namespace TagLib::MPEG {
class File;
}

namespace tw {

class clsMP3;

// One file opened for its tags: the readers each kind needs, made on first
// use and shared by the sources.
class TagInput {
public:
    // alreadyRead: a clsMP3 that has read this file just now (ReadMP3Info),
    // so that its ID3v1 block and first frame are not read again.
    TagInput(const QString &path, TagParts parts, const clsMP3 *alreadyRead = nullptr);
    ~TagInput();
    TagInput(const TagInput &) = delete;
    TagInput &operator=(const TagInput &) = delete;

    const QString &path() const { return path_; }
    TagParts parts() const { return parts_; }
    // The file as TagLib reads it (ID3v2 and APEv2); null when it is no
    // regular file or cannot be read.
    TagLib::MPEG::File *taglib();
    // The ID3v1 block and the first frame's header, as clsMP3 reads them.
    const clsMP3 &mp3();

private:
    struct Opened;
    QString path_;
    TagParts parts_;
    const clsMP3 *alreadyRead_;
    std::unique_ptr<Opened> opened_;
    std::unique_ptr<clsMP3> ownMp3_;
};

class TagSource {
public:
    virtual ~TagSource() = default;
    // What this kind of tag says about the file; found is false when the
    // file carries none.
    virtual TrackTags read(TagInput &input) const = 0;
};

// The kinds, one object each (tagsources.cpp).
const TagSource &id3v2Tags();
const TagSource &apeTags();
const TagSource &id3v1Tags();
const TagSource &lameHeaderTags();

} // namespace tw
