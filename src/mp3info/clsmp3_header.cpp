// The header half of clsMP3: finding the first MPEG audio frame and decoding
// its four-byte header.
#include "mp3info/clsmp3.h"

#include "mp3info/mp3file.h"
#include "mp3info/mpeg/frameheader.h"
#include "mp3info/mpeg/id3v2.h"
#include "mp3info/mpeg/vbrheader.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace tw {

namespace {

// How far into the audio the search looks.
constexpr int64_t kWindow = 50000;
// The first read: the ID3v2 header and, in most files, the first two frames.
constexpr int64_t kFirstRead = 4096;

QString fixedWidth(const QString &text, int width) { return text.leftJustified(width, u' ', true); }

} // namespace

int32_t clsMP3::FindHeader()
{
    Mp3File file(fullName_, Mp3File::ReadOnly);
    return FindHeader(file);
}

int32_t clsMP3::FindHeader(Mp3File &file)
{
    // The window is the first 50000 bytes of the audio, but most files show
    // their first frame within a few hundred bytes: it is read as far as the
    // search gets, which answers the same and copies far less.
    const auto window = std::make_unique_for_overwrite<uint8_t[]>(kWindow);
    uint8_t *w = window.get();
    int64_t loaded = file.readAt(0, w, std::min(kFirstRead, kWindow));
    const int64_t start = mpeg::id3v2Length(w, loaded);
    if (start > 0) {
        loaded = std::max<int64_t>(loaded - start, 0);
        if (loaded > 0)
            std::memmove(w, w + start, size_t(loaded));
    }
    int64_t n = std::clamp<int64_t>(file.size() - start, 0, kWindow);
    // Makes window bytes up to k available; a short read ends the window.
    const auto reach = [&](int64_t k) {
        while (k >= loaded && loaded < n) {
            const int64_t want = std::min(n, std::max({k + 1, 2 * loaded, kFirstRead}));
            const int64_t got = file.readAt(start + loaded, w + loaded, want - loaded);
            if (got <= 0)
                n = loaded;
            loaded += std::max<int64_t>(got, 0);
        }
    };
    const auto at = [&](int64_t k) -> uint8_t {
        reach(k);
        return k >= 0 && k < n ? w[k] : 0; // past the window reads as 0
    };

    bool afterFF = false;
    for (int64_t k = 0; k < n; ++k) {
        const uint8_t b = at(k);
        if (k >= n)
            break;
        // Only MPEG-1 Layer III frames, with (0xFA) or without (0xFB) CRC.
        if (afterFF && (b == 0xFA || b == 0xFB)) {
            const int64_t p = k - 1;
            const uint8_t header[4] = {at(p), at(p + 1), at(p + 2), at(p + 3)};
            if (DecodeHeader(header) && frameLength_ > 0) {
                // The next frame must start right behind this one.
                const int64_t next = p + frameLength_;
                uint8_t sync[2] = {0, 0};
                if (next + 1 < n) {
                    sync[0] = at(next);
                    sync[1] = at(next + 1);
                } else {
                    file.readAt(start + next, sync, 2); // past the end reads as 0
                }
                if (sync[0] == 0xFF && (sync[1] & 0xE0) == 0xE0)
                    return int32_t(start + p + 1);
            }
        }
        afterFF = b == 0xFF;
    }
    return -2;
}

short clsMP3::DecodeHeader(const uint8_t header[4])
{
    const mpeg::HeaderFields f = mpeg::splitHeader(header);
    validHeader_ = -1;

    // The texts are made once, at their widths: the player decodes a header
    // for every track.
    static const QString kVersions[4] = {QStringLiteral("2.5"), QStringLiteral("-1 "), QStringLiteral("2.0"),
                                         QStringLiteral("1.0")};
    static const QString kLayers[4] = {QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("2"),
                                       QStringLiteral("1")};
    static const auto kRates = [] {
        std::array<std::array<QString, 4>, 4> texts; // by version code and rate index
        for (int code = 0; code < 4; ++code)
            for (int index = 0; index < 4; ++index) {
                const int hz = mpeg::sampleRateHz(mpeg::versionOf(code), index);
                texts[code][index] = fixedWidth(QString::number(hz), 5);
            }
        return texts;
    }();

    mpegVersion_ = kVersions[f.versionCode];
    const int version = mpeg::versionOf(f.versionCode);
    if (version == 0)
        return validHeader_ = 0;

    layer_ = kLayers[f.layerCode];
    const int layer = mpeg::layerOf(f.layerCode);
    if (layer == 0)
        return validHeader_ = 0;

    crcPresent_ = f.crc ? -1 : 0;
    bitRate_ = LookUpBitRate(header[2]);

    sampleRate_ = kRates[f.versionCode][f.sampleRateIndex];
    const int sampleRate = mpeg::sampleRateHz(version, f.sampleRateIndex);
    if (sampleRate == 0)
        return validHeader_ = 0;

    padding_ = short(f.padding);
    privateBit_ = short(f.privateBit);

    static const QString kModes[4] = {QStringLiteral("Stereo      "), QStringLiteral("Joint Stereo"),
                                      QStringLiteral("Dual Channel"), QStringLiteral("Mono        ")};
    static const QString kExtensions[4] = {QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("10"),
                                           QStringLiteral("11")};
    static const QString kEmphasis[4] = {QStringLiteral("None     "), QStringLiteral("50/15 ms "),
                                         QStringLiteral("Reserved "), QStringLiteral("CCIT J.17")};
    channelMode_ = kModes[f.channelMode];
    modeExtension_ = kExtensions[f.modeExtension];
    copyright_ = f.copyright ? -1 : 0;
    original_ = f.original ? -1 : 0;
    emphasis_ = kEmphasis[f.emphasis];

    const int kbps = mpeg::bitRateKbps(version, layer, f.bitRateIndex);
    if (kbps == 0)
        return validHeader_ = 0;

    // Layer I keeps the class's whole-part arithmetic, (12 x rate / sample
    // rate + padding) x 4, which the search never meets (it takes MPEG-1
    // Layer III frames only); for the other layers it is the frame's length.
    if (layer == 1)
        frameLength_ = short(std::floor((12.0 * kbps * 1000.0 / sampleRate + padding_) * 4.0));
    else
        frameLength_ = short(mpeg::frameBytes(version, layer, kbps, sampleRate, padding_));
    return validHeader_;
}

QString clsMP3::LookUpBitRate(uint8_t b3) const
{
    // By the version and layer the decoder has stored.
    const int version = mpegVersion_.startsWith(QLatin1String("1.0"))   ? 1
                        : mpegVersion_.startsWith(QLatin1String("2.0")) ? 2
                                                                        : 25;
    const int kbps = mpeg::bitRateKbps(version, layer_.toInt(), (b3 >> 4) & 0x0F);
    if (kbps == 0)
        return fixedWidth(QStringLiteral("NA"), 3); // free format, or forbidden
    return fixedWidth(QString::number(kbps), 3);
}

QString clsMP3::ReadHeader()
{
    Mp3File file(fullName_, Mp3File::ReadOnly);
    return ReadHeader(file);
}

QString clsMP3::ReadHeader(Mp3File &file)
{
    const int32_t at = FindHeader(file);
    headerFound_ = at != -2;
    statedSeconds_ = -1;
    vbr_.reset();
    if (!headerFound_)
        return QStringLiteral("-2");
    fileLength_ = file.size();
    lengthOf_ = fullName_;
    // The whole file counts, tags included: an estimate for constant bit rates.
    if (frameLength_ > 0) {
        const int64_t frames = file.size() / frameLength_;
        totalFrames_ = int32_t(std::min<int64_t>(frames, std::numeric_limits<int32_t>::max()));
    } else {
        totalFrames_ = 0;
    }
    readVbrHeader(file, at - 1);
    return QString();
}

void clsMP3::readVbrHeader(Mp3File &file, int64_t offset)
{
    // A VBR file's first frame states its frame count: the length and the
    // average rate are then the file's own, not a guess from its first frame.
    uint8_t frame[2048];
    const int64_t got = file.readAt(offset, frame, std::min<int64_t>(sizeof frame, frameLength_));
    const auto first = mpeg::parseFrameHeader(frame);
    vbr_ = got >= 4 && first ? mpeg::readVbrHeader(frame, got) : std::nullopt;
    if (!vbr_ || !vbr_->frames)
        return;
    totalFrames_ = int32_t(std::min<uint32_t>(*vbr_->frames, std::numeric_limits<int32_t>::max()));
    statedSeconds_ = mpeg::statedSeconds(*vbr_, *first);
    // Info marks a constant rate, which the header already says exactly.
    if (vbr_->kind != mpeg::VbrHeader::Info)
        if (const int average = mpeg::averageKbps(*vbr_, *first); average > 0 && average < 1000)
            bitRate_ = fixedWidth(QString::number(average), 3);
}

double clsMP3::PlayTime() const
{
    if (!validHeader_)
        return -1;
    if (statedSeconds_ >= 0)
        return std::floor((statedSeconds_ + 0.05) * 100.0) / 100.0;
    const double bitRate = bitRate_.trimmed().toDouble();
    if (bitRate <= 0)
        return -1;
    const int64_t length = lengthOf_ == fullName_ ? fileLength_ : regularFileLength(fullName_);
    const double t = double(length) * 8.0 / bitRate / 1000.0;
    return std::floor((t + 0.05) * 100.0) / 100.0;
}

} // namespace tw
