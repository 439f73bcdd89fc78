// The header half of clsMP3: finding the first MPEG audio frame and decoding
// its four-byte header.
#include "mp3info/clsmp3.h"

#include "mp3info/mp3file.h"

#include <cmath>
#include <algorithm>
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

// Length of an ID3v2 tag at the very start (header, body and any footer), or
// 0 when the bytes are no ID3v2 header. Cover art makes such tags far longer
// than the search window, so the search starts behind them.
int64_t id3v2Length(const uint8_t *b, int64_t n)
{
    if (n < 10 || b[0] != 'I' || b[1] != 'D' || b[2] != '3' || b[3] == 0xFF || b[4] == 0xFF)
        return 0;
    for (int i = 6; i < 10; ++i)
        if (b[i] & 0x80)
            return 0; // the size is sync-safe: seven bits a byte
    const int64_t size = (int64_t(b[6]) << 21) | (int64_t(b[7]) << 14) | (int64_t(b[8]) << 7) | b[9];
    const bool footer = b[3] >= 4 && (b[5] & 0x10);
    return 10 + size + (footer ? 10 : 0);
}

// Bit rates in kbit/s for indices 1 to 14 (ISO/IEC 11172-3 and 13818-3).
constexpr short kMpeg1[3][14] = {
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // Layer I
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // Layer II
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // Layer III
};
constexpr short kMpeg2[2][14] = {
    {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}, // Layer I
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},      // Layers II and III
};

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
    const int64_t start = id3v2Length(w, loaded);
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
    const uint8_t b2 = header[1], b3 = header[2], b4 = header[3];
    validHeader_ = -1;

    // The texts are made once, at their widths: the player decodes a header
    // for every track.
    static const QString kVersions[4] = {QStringLiteral("2.5"), QStringLiteral("-1 "), QStringLiteral("2.0"),
                                         QStringLiteral("1.0")};
    static const QString kLayers[4] = {QStringLiteral("0"), QStringLiteral("3"), QStringLiteral("2"),
                                       QStringLiteral("1")};
    static const QString kRates[3][4] = {
        {QStringLiteral("44100"), QStringLiteral("48000"), QStringLiteral("32000"), QStringLiteral("0    ")},
        {QStringLiteral("22050"), QStringLiteral("24000"), QStringLiteral("16000"), QStringLiteral("0    ")},
        {QStringLiteral("11025"), QStringLiteral("12000"), QStringLiteral("8000 "), QStringLiteral("0    ")},
    };

    const int versionCode = (b2 >> 3) & 3;
    mpegVersion_ = kVersions[versionCode];
    if (versionCode == 1)
        return validHeader_ = 0;
    const int version = versionCode == 3 ? 0 : versionCode == 2 ? 1 : 2; // 1.0, 2.0, 2.5

    const int layerCode = (b2 >> 1) & 3;
    layer_ = kLayers[layerCode];
    if (layerCode == 0)
        return validHeader_ = 0;

    crcPresent_ = (b2 & 1) == 0 ? -1 : 0;
    bitRate_ = LookUpBitRate(b3);

    const int rateCode = (b3 >> 2) & 3;
    sampleRate_ = kRates[version][rateCode];
    if (rateCode == 3)
        return validHeader_ = 0;

    padding_ = (b3 >> 1) & 1;
    privateBit_ = b3 & 1;

    static const QString kModes[4] = {QStringLiteral("Stereo      "), QStringLiteral("Joint Stereo"),
                                      QStringLiteral("Dual Channel"), QStringLiteral("Mono        ")};
    static const QString kExtensions[4] = {QStringLiteral("00"), QStringLiteral("01"), QStringLiteral("10"),
                                           QStringLiteral("11")};
    static const QString kEmphasis[4] = {QStringLiteral("None     "), QStringLiteral("50/15 ms "),
                                         QStringLiteral("Reserved "), QStringLiteral("CCIT J.17")};
    channelMode_ = kModes[(b4 >> 6) & 3];
    modeExtension_ = kExtensions[(b4 >> 4) & 3];
    copyright_ = (b4 & 0x08) ? -1 : 0;
    original_ = (b4 & 0x04) ? -1 : 0;
    emphasis_ = kEmphasis[b4 & 3];

    if (bitRate_.trimmed() == QLatin1String("NA"))
        return validHeader_ = 0;

    const double bitRate = bitRate_.trimmed().toDouble();
    const double sampleRate = sampleRate_.trimmed().toDouble();
    double length;
    if (layer_ == QLatin1String("1"))
        length = std::floor((12.0 * bitRate * 1000.0 / sampleRate + padding_) * 4.0);
    else {
        // MPEG-2 and 2.5 Layer III frames hold half the samples of MPEG-1 ones.
        const double coefficient = (version > 0 && layer_ == QLatin1String("3")) ? 72.0 : 144.0;
        length = std::floor(coefficient * bitRate * 1000.0 / sampleRate + padding_);
    }
    frameLength_ = short(length);
    return validHeader_;
}

QString clsMP3::LookUpBitRate(uint8_t b3) const
{
    const int index = (b3 >> 4) & 0x0F;
    if (index == 0 || index == 15)
        return fixedWidth(QStringLiteral("NA"), 3); // free format, or forbidden
    const int layer = layer_.toInt();               // 1 to 3; the decoder has rejected "0"
    short kbps;
    if (mpegVersion_.startsWith(QLatin1String("1.0")))
        kbps = kMpeg1[layer - 1][index - 1];
    else
        kbps = kMpeg2[layer == 1 ? 0 : 1][index - 1];
    return fixedWidth(QString::number(kbps), 3);
}

QString clsMP3::ReadHeader()
{
    Mp3File file(fullName_, Mp3File::ReadOnly);
    return ReadHeader(file);
}

QString clsMP3::ReadHeader(Mp3File &file)
{
    headerFound_ = FindHeader(file) != -2;
    if (!headerFound_)
        return QStringLiteral("-2");
    // The whole file counts, tags included: an estimate for constant bit rates.
    if (frameLength_ > 0) {
        const int64_t frames = file.size() / frameLength_;
        totalFrames_ = int32_t(std::min<int64_t>(frames, std::numeric_limits<int32_t>::max()));
    } else {
        totalFrames_ = 0;
    }
    return QString();
}

double clsMP3::PlayTime() const
{
    if (!validHeader_)
        return -1;
    const double bitRate = bitRate_.trimmed().toDouble();
    if (bitRate <= 0)
        return -1;
    const int64_t length = lengthOf_ == fullName_ ? fileLength_ : regularFileLength(fullName_);
    const double t = double(length) * 8.0 / bitRate / 1000.0;
    return std::floor((t + 0.05) * 100.0) / 100.0;
}

} // namespace tw
