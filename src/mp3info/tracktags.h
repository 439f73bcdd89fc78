#pragma once
// What the tags of one track say, merged from every kind of tag it carries
// (see tagreader.h): texts, the track number, the embedded cover and the
// loudness (ReplayGain) values.
#include <QByteArray>
#include <QString>

#include <optional>

namespace tw {

// What a read takes from the file: texts and loudness always; the embedded
// picture only when asked, as it may be megabytes.
enum class TagParts { Text, TextAndPicture };

struct ReplayGainValues {
    std::optional<double> trackGain, albumGain; // dB to apply
    std::optional<double> trackPeak, albumPeak; // 1.0 is full scale
};

struct EmbeddedPicture {
    int type = 0; // 3 is the front cover
    QByteArray mimeType;
    QByteArray data;
};

struct TrackTags {
    // Texts without NUL padding or blanks at either end; empty when no tag
    // of the file has the field.
    QString title, artist, album, year, comment, genre;
    int trackNumber = 0; // 0: none
    ReplayGainValues replayGain;
    // The front cover, else the first picture (TextAndPicture reads only).
    std::optional<EmbeddedPicture> picture;
    bool found = false; // the file carries a tag of this kind (any kind, merged)

    // Takes from other every field this one does not have yet.
    void fillFrom(const TrackTags &other);
};

} // namespace tw
