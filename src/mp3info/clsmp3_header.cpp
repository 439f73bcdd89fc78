// The header half of clsMP3: finding the first MPEG audio frame and decoding
// its four-byte header.
#include "mp3info/clsmp3.h"

#include "mp3info/mp3file.h"

#include <cmath>
#include <cstring>
#include <limits>
#include <memory>

namespace tw {

namespace {

// How far into the audio the search looks.
constexpr int64_t kWindow = 50000;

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
    Mp3File file(m_fullName, Mp3File::ReadOnly);
    return FindHeader(file);
}

int32_t clsMP3::FindHeader(Mp3File &file)
{
    const auto window = std::make_unique_for_overwrite<uint8_t[]>(kWindow);
    uint8_t *w = window.get();
    int64_t n = file.readAt(0, w, kWindow);
    const int64_t start = id3v2Length(w, n);
    if (start > 0) {
        if (start < n) {
            // Most of the window is read already: keep it and read the rest.
            n -= start;
            std::memmove(w, w + start, size_t(n));
            n += file.readAt(start + n, w + n, kWindow - n);
        } else {
            n = file.readAt(start, w, kWindow);
        }
    }
    const auto at = [&](int64_t k) -> uint8_t { return k >= 0 && k < n ? w[k] : 0; };

    bool afterFF = false;
    for (int64_t k = 0; k < n; ++k) {
        const uint8_t b = w[k];
        // Only MPEG-1 Layer III frames, with (0xFA) or without (0xFB) CRC.
        if (afterFF && (b == 0xFA || b == 0xFB)) {
            const int64_t p = k - 1;
            const uint8_t header[4] = {at(p), at(p + 1), at(p + 2), at(p + 3)};
            if (DecodeHeader(header) && m_frameLength > 0) {
                // The next frame must start right behind this one.
                const int64_t next = p + m_frameLength;
                uint8_t sync[2] = {0, 0};
                if (next + 1 < n) {
                    sync[0] = w[next];
                    sync[1] = w[next + 1];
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
    m_validHeader = -1;

    switch ((b2 >> 3) & 3) {
    case 3: m_mpegVersion = fixedWidth(QStringLiteral("1.0"), 3); break;
    case 2: m_mpegVersion = fixedWidth(QStringLiteral("2.0"), 3); break;
    case 0: m_mpegVersion = fixedWidth(QStringLiteral("2.5"), 3); break;
    default:
        m_mpegVersion = fixedWidth(QStringLiteral("-1"), 3);
        return m_validHeader = 0;
    }

    switch ((b2 >> 1) & 3) {
    case 3: m_layer = QStringLiteral("1"); break;
    case 2: m_layer = QStringLiteral("2"); break;
    case 1: m_layer = QStringLiteral("3"); break;
    default:
        m_layer = QStringLiteral("0");
        return m_validHeader = 0;
    }

    m_crcPresent = (b2 & 1) == 0 ? -1 : 0;
    m_bitRate = LookUpBitRate(b3);

    static const char *const kRates[3][3] = {
        {"44100", "48000", "32000"}, // 1.0
        {"22050", "24000", "16000"}, // 2.0
        {"11025", "12000", "8000"},  // 2.5
    };
    const int version = m_mpegVersion.startsWith(QLatin1String("1.0")) ? 0
                        : m_mpegVersion.startsWith(QLatin1String("2.0")) ? 1 : 2;
    const int rateCode = (b3 >> 2) & 3;
    if (rateCode == 3) {
        m_sampleRate = fixedWidth(QStringLiteral("0"), 5);
        return m_validHeader = 0;
    }
    m_sampleRate = fixedWidth(QLatin1String(kRates[version][rateCode]), 5);

    m_padding = (b3 >> 1) & 1;
    m_privateBit = b3 & 1;

    static const char *const kModes[4] = {"Stereo", "Joint Stereo", "Dual Channel", "Mono"};
    m_channelMode = fixedWidth(QLatin1String(kModes[(b4 >> 6) & 3]), 12);
    m_modeExtension = QString(QChar(u'0' + ((b4 >> 5) & 1))) + QChar(u'0' + ((b4 >> 4) & 1));
    m_copyright = (b4 & 0x08) ? -1 : 0;
    m_original = (b4 & 0x04) ? -1 : 0;
    static const char *const kEmphasis[4] = {"None", "50/15 ms", "Reserved", "CCIT J.17"};
    m_emphasis = fixedWidth(QLatin1String(kEmphasis[b4 & 3]), 9);

    if (m_bitRate.trimmed() == QLatin1String("NA"))
        return m_validHeader = 0;

    const double bitRate = m_bitRate.trimmed().toDouble();
    const double sampleRate = m_sampleRate.trimmed().toDouble();
    double length;
    if (m_layer == QLatin1String("1"))
        length = std::floor((12.0 * bitRate * 1000.0 / sampleRate + m_padding) * 4.0);
    else {
        // MPEG-2 and 2.5 Layer III frames hold half the samples of MPEG-1 ones.
        const double samplesPer8 = (version > 0 && m_layer == QLatin1String("3")) ? 72.0 : 144.0;
        length = std::floor(samplesPer8 * bitRate * 1000.0 / sampleRate + m_padding);
    }
    m_frameLength = short(length);
    return m_validHeader;
}

QString clsMP3::LookUpBitRate(uint8_t b3) const
{
    const int index = (b3 >> 4) & 0x0F;
    if (index == 0 || index == 15)
        return fixedWidth(QStringLiteral("NA"), 3); // free format, or forbidden
    const int layer = m_layer.toInt(); // 1 to 3; the decoder has rejected "0"
    short kbps;
    if (m_mpegVersion.startsWith(QLatin1String("1.0")))
        kbps = kMpeg1[layer - 1][index - 1];
    else
        kbps = kMpeg2[layer == 1 ? 0 : 1][index - 1];
    return fixedWidth(QString::number(kbps), 3);
}

QString clsMP3::ReadHeader()
{
    Mp3File file(m_fullName, Mp3File::ReadOnly);
    return ReadHeader(file);
}

QString clsMP3::ReadHeader(Mp3File &file)
{
    m_headerFound = FindHeader(file) != -2;
    if (!m_headerFound)
        return QStringLiteral("-2");
    // The whole file counts, tags included: an estimate for constant bit rates.
    if (m_frameLength > 0) {
        const int64_t frames = file.size() / m_frameLength;
        m_totalFrames = int32_t(std::min<int64_t>(frames, std::numeric_limits<int32_t>::max()));
    } else {
        m_totalFrames = 0;
    }
    return QString();
}

double clsMP3::PlayTime() const
{
    if (!m_validHeader)
        return -1;
    const double bitRate = m_bitRate.trimmed().toDouble();
    if (bitRate <= 0)
        return -1;
    const double t = double(regularFileLength(m_fullName)) * 8.0 / bitRate / 1000.0;
    return std::floor((t + 0.05) * 100.0) / 100.0;
}

} // namespace tw
