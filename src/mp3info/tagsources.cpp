// The kinds of tag behind the tag-reader seam: ID3v2 and APEv2 through
// TagLib, ID3v1 and the LAME header through clsMP3.
#include "mp3info/clsmp3.h"
#include "mp3info/tagsource.h"
#include "mp3info/tagtext.h"
#include "platform/picturefile.h"

#include <QRegularExpression>

#include <taglib/apeitem.h>
#include <taglib/apetag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/relativevolumeframe.h>
#include <taglib/tag.h>
#include <taglib/textidentificationframe.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <type_traits>

namespace tw {

namespace {

// toCString(true) gives the text as UTF-8, so fromUtf8 keeps every character whatever encoding the
// tag stored.
QString qtText(const TagLib::String &s) { return QString::fromUtf8(s.toCString(true)); }

// "-6.50 dB", "+2.1 LU", "0.98": the number in front; none when there is
// none or it lies outside what loudness values can be.
std::optional<double> leadingNumber(const QString &text, double lowest, double highest)
{
    // Optional blanks, an optional sign, digits and at most one decimal part with a point or
    // comma: " -6.50 dB" captures "-6.50", while ".5" or "dB -3" match nothing.
    static const QRegularExpression number(QStringLiteral("^\\s*([+-]?[0-9]+(?:[.,][0-9]+)?)"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    bool ok = false;
    const double value = m.captured(1).replace(u',', u'.').toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// A gain beyond this (in dB, either way) is a broken tag, not a loud one.
constexpr double kGainLimit = 60.0;

std::optional<double> gainText(const QString &text) { return leadingNumber(text, -kGainLimit, kGainLimit); }
// A peak must lie above 0 and at most 100; a stated 0 counts as no peak.
std::optional<double> peakText(const QString &text)
{
    const auto peak = leadingNumber(text, 0.0, 100.0);
    return peak && *peak > 0 ? peak : std::nullopt;
}

// The four REPLAYGAIN_* values by their names, however they are written.
void takeReplayGain(const QString &name, const QString &value, ReplayGainValues &rg)
{
    // Names match after trimming and upper-casing, so " replaygain_track_gain" counts. A filled
    // slot is kept, so the first usable value wins; a value that does not parse leaves the slot
    // open for a later one.
    const QString key = name.trimmed().toUpper();
    if (key == QLatin1String("REPLAYGAIN_TRACK_GAIN") && !rg.trackGain)
        rg.trackGain = gainText(value);
    else if (key == QLatin1String("REPLAYGAIN_ALBUM_GAIN") && !rg.albumGain)
        rg.albumGain = gainText(value);
    else if (key == QLatin1String("REPLAYGAIN_TRACK_PEAK") && !rg.trackPeak)
        rg.trackPeak = peakText(value);
    else if (key == QLatin1String("REPLAYGAIN_ALBUM_PEAK") && !rg.albumPeak)
        rg.albumPeak = peakText(value);
}

// A text frame's values, several joined as one text.
QString frameText(const TagLib::ID3v2::Tag &tag, const char *id)
{
    // Only the first frame with this id is read; one that is not a text frame gives an empty text.
    const TagLib::ID3v2::FrameList &frames = tag.frameList(id);
    if (frames.isEmpty())
        return {};
    QStringList values;
    if (const auto *text = dynamic_cast<const TagLib::ID3v2::TextIdentificationFrame *>(frames.front()))
        for (const TagLib::String &v : text->fieldList())
            if (const QString t = tagText(qtText(v)); !t.isEmpty())
                values << t;
    // Empty fields are dropped before joining: fields "A", "", "B" give "A / B".
    return values.join(QStringLiteral(" / "));
}

// TagLib keeps a frame's channel bytes as its enum whatever their value;
// they are compared here as the numbers they are, never read as that type.
bool hasMasterChannel(const TagLib::ID3v2::RelativeVolumeFrame &rva)
{
    using Channel = TagLib::ID3v2::RelativeVolumeFrame::ChannelType;
    const TagLib::List<Channel> channels = rva.channels();
    for (auto it = channels.begin(); it != channels.end(); ++it) {
        std::underlying_type_t<Channel> value;
        std::memcpy(&value, &*it, sizeof value);
        if (value == TagLib::ID3v2::RelativeVolumeFrame::MasterVolume)
            return true;
    }
    return false;
}

// RVA2's master channel: gain in 1/512 dB, the peak in as many bits as it says.
void takeRva2(const TagLib::ID3v2::Tag &tag, ReplayGainValues &rg)
{
    using TagLib::ID3v2::RelativeVolumeFrame;
    // Each gain and peak slot takes the first frame that fits it; slots already filled, as by TXXX
    // earlier in Id3v2Tags, are left as they are.
    for (const TagLib::ID3v2::Frame *frame : tag.frameList("RVA2")) {
        const auto *rva = dynamic_cast<const RelativeVolumeFrame *>(frame);
        if (!rva || !hasMasterChannel(*rva))
            continue;
        const QString which = qtText(rva->identification()).toLower();
        const bool album = which == QLatin1String("album");
        // Identification "album" feeds the album slots, "track" or none the track slots; any other
        // identification is skipped.
        if (!album && which != QLatin1String("track") && !which.isEmpty())
            continue;
        auto &gain = album ? rg.albumGain : rg.trackGain;
        auto &peak = album ? rg.albumPeak : rg.trackPeak;
        // RVA2 reaches +-64 dB; the same bounds as the written values hold.
        const double dB = rva->volumeAdjustment(RelativeVolumeFrame::MasterVolume);
        if (!gain && std::abs(dB) <= kGainLimit)
            gain = dB;
        const RelativeVolumeFrame::PeakVolume p = rva->peakVolume(RelativeVolumeFrame::MasterVolume);
        // The peak counts only when its bytes are exactly as many as its bit count needs, for 1 to
        // 32 bits.
        if (!peak && p.bitsRepresentingPeak > 0 && p.bitsRepresentingPeak <= 32
            && p.peakVolume.size() == (p.bitsRepresentingPeak + 7u) / 8u) {
            double value = 0;
            // Bytes are read big-endian, then scaled so that 2 to the power bits-1 is full scale:
            // 16 bits with bytes 0x40 0x00 give 16384 / 32768 = 0.5.
            for (const char byte : p.peakVolume)
                value = value * 256 + uint8_t(byte);
            if (value > 0)
                peak = value / std::ldexp(1.0, int(p.bitsRepresentingPeak) - 1);
        }
    }
}

std::optional<EmbeddedPicture> frontCover(const TagLib::ID3v2::Tag &tag)
{
    using TagLib::ID3v2::AttachedPictureFrame;
    const AttachedPictureFrame *chosen = nullptr;
    for (const TagLib::ID3v2::Frame *frame : tag.frameList("APIC")) {
        const auto *pic = dynamic_cast<const AttachedPictureFrame *>(frame);
        if (!pic || pic->picture().isEmpty() || pic->picture().size() > kPictureMaxBytes)
            continue;
        // The first usable picture is kept until a front cover turns up; after that only the first
        // front cover stays.
        if (!chosen
            || (pic->type() == AttachedPictureFrame::FrontCover && chosen->type() != AttachedPictureFrame::FrontCover))
            chosen = pic;
    }
    if (!chosen)
        return std::nullopt;
    const TagLib::ByteVector data = chosen->picture();
    return EmbeddedPicture{int(chosen->type()), QByteArray(chosen->mimeType().toCString()),
                           QByteArray(data.data(), qsizetype(data.size()))};
}

// The fields TagLib reads alike from every kind of tag.
void takeCommonFields(const TagLib::Tag &tag, TrackTags &tags)
{
    // Any tag that reaches here marks the result found, even one whose fields are all empty.
    tags.found = true;
    tags.comment = tagText(qtText(tag.comment()));
    tags.genre = tagText(qtText(tag.genre()));
    // Year 0 means none and leaves the text empty; track numbers above 9999 are held at 9999.
    if (tag.year() > 0)
        tags.year = QString::number(tag.year());
    tags.trackNumber = int(std::min(tag.track(), 9999u));
}

class Id3v2Tags : public TagSource {
public:
    TrackTags read(TagInput &input) const override
    {
        TrackTags tags;
        TagLib::MPEG::File *file = input.taglib();
        TagLib::ID3v2::Tag *tag = file && file->hasID3v2Tag() ? file->ID3v2Tag() : nullptr;
        if (!tag)
            return tags;
        takeCommonFields(*tag, tags);
        tags.title = frameText(*tag, "TIT2");
        tags.artist = frameText(*tag, "TPE1");
        tags.album = frameText(*tag, "TALB");
        // A TXXX frame's value is its second field; frames with fewer fields are skipped. Read
        // before RVA2, so a written REPLAYGAIN_* text wins over RVA2 for the same value.
        for (const TagLib::ID3v2::Frame *frame : tag->frameList("TXXX"))
            if (const auto *user = dynamic_cast<const TagLib::ID3v2::UserTextIdentificationFrame *>(frame))
                if (user->fieldList().size() >= 2)
                    takeReplayGain(qtText(user->description()), qtText(user->fieldList()[1]), tags.replayGain);
        takeRva2(*tag, tags.replayGain);
        // Pictures are taken only for TextAndPicture reads; for Text reads the factory in
        // tagsource.cpp also skips picture frames.
        if (input.parts() == TagParts::TextAndPicture)
            tags.picture = frontCover(*tag);
        return tags;
    }
};

class ApeTags : public TagSource {
public:
    TrackTags read(TagInput &input) const override
    {
        TrackTags tags;
        TagLib::MPEG::File *file = input.taglib();
        TagLib::APE::Tag *tag = file && file->hasAPETag() ? file->APETag() : nullptr;
        if (!tag)
            return tags;
        takeCommonFields(*tag, tags);
        tags.title = tagText(qtText(tag->title()));
        tags.artist = tagText(qtText(tag->artist()));
        tags.album = tagText(qtText(tag->album()));
        const TagLib::APE::ItemListMap &items = tag->itemListMap();
        // Only text items are looked at; their keys go through the same REPLAYGAIN_* match as TXXX
        // descriptions.
        for (auto it = items.begin(); it != items.end(); ++it)
            if (it->second.type() == TagLib::APE::Item::Text)
                takeReplayGain(qtText(it->first), qtText(it->second.toString()), tags.replayGain);
        return tags;
    }
};

class Id3v1Tags : public TagSource {
public:
    TrackTags read(TagInput &input) const override
    {
        TrackTags tags;
        // mp3() reuses the caller's clsMP3 when it read this same path, else reads the file once
        // and shares it with LameHeaderTags.
        const clsMP3 &mp3 = input.mp3();
        if (!mp3.TagPresent())
            return tags;
        tags.found = true;
        tags.title = tagText(mp3.Title());
        tags.artist = tagText(mp3.Artist());
        tags.album = tagText(mp3.Album());
        tags.year = tagText(mp3.Year());
        tags.comment = tagText(mp3.Comment());
        tags.trackNumber = mp3.TrackNumber();
        // The class names no genre ("Unknown" for every number).
        return tags;
    }
};

// LAME's own measure of the track, in the header of its first frame.
class LameHeaderTags : public TagSource {
public:
    TrackTags read(TagInput &input) const override
    {
        TrackTags tags;
        const clsMP3 &mp3 = input.mp3();
        const auto &vbr = mp3.vbrHeader();
        // Without a found frame header, or a VBR header in the first frame, there is nothing to
        // give.
        if (!mp3.HeaderFound() || !vbr)
            return tags;
        tags.replayGain.trackGain = vbr->trackGainDb;
        tags.replayGain.albumGain = vbr->albumGainDb;
        // The header holds one peak: it fills the track peak, and the album peak too only when an
        // album gain is stated.
        if (vbr->peak) {
            tags.replayGain.trackPeak = vbr->peak;
            if (vbr->albumGainDb)
                tags.replayGain.albumPeak = vbr->peak;
        }
        // found stays false, so loudness values from this header alone do not make the file count
        // as tagged.
        return tags;
    }
};

} // namespace

const TagSource &id3v2Tags()
{
    // Each source is one function-local static, built on the first call and returned by reference
    // after.
    static const Id3v2Tags source;
    return source;
}

const TagSource &apeTags()
{
    static const ApeTags source;
    return source;
}

const TagSource &id3v1Tags()
{
    static const Id3v1Tags source;
    return source;
}

const TagSource &lameHeaderTags()
{
    static const LameHeaderTags source;
    return source;
}

} // namespace tw
