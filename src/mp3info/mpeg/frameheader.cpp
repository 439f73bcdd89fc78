/*
 * Decodes an MPEG audio frame header. splitHeader pulls out the raw bit fields, versionOf and
 * layerOf turn codes into numbers, the tables give the bit and sample rates, and frameBytes
 * derives the length. parseFrameHeader chains these steps and refuses the header when any of them
 * answers 0, so a caller gets a complete FrameHeader or none.
 */
#include "mp3info/mpeg/frameheader.h"

namespace tw::mpeg {

namespace {

// Kilobits per second by index 1 to 14.
constexpr int kMpeg1[3][14] = {
    {32, 64, 96, 128, 160, 192, 224, 256, 288, 320, 352, 384, 416, 448}, // Layer I
    {32, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320, 384},    // Layer II
    {32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},     // Layer III
};
// MPEG 2 and 2.5 share one table, and Layers II and III share its second row, so bitRateKbps picks
// the row by layer == 1.
constexpr int kMpeg2[2][14] = {
    {32, 48, 56, 64, 80, 96, 112, 128, 144, 160, 176, 192, 224, 256}, // Layer I
    {8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160},      // Layers II and III
};
// MPEG 2 halves these rates and MPEG 2.5 quarters them: index 0 gives 44100, 22050 and 11025 Hz.
constexpr int kMpeg1Rates[3] = {44100, 48000, 32000};

} // namespace

HeaderFields splitHeader(const uint8_t *p)
{
    const uint8_t b2 = p[1], b3 = p[2], b4 = p[3];
    HeaderFields f;
    // Below the top three sync bits, byte 2 holds the version in bits 4–3, the layer in bits 2–1
    // and the protection bit in bit 0.
    f.versionCode = (b2 >> 3) & 3;
    f.layerCode = (b2 >> 1) & 3;
    f.crc = (b2 & 1) == 0;
    f.bitRateIndex = (b3 >> 4) & 15;
    f.sampleRateIndex = (b3 >> 2) & 3;
    f.padding = (b3 >> 1) & 1;
    f.privateBit = b3 & 1;
    f.channelMode = (b4 >> 6) & 3;
    f.modeExtension = (b4 >> 4) & 3;
    f.copyright = b4 & 0x08;
    f.original = b4 & 0x04;
    f.emphasis = b4 & 3;
    return f;
}

int versionOf(int versionCode)
{
    switch (versionCode) {
    case 3:
        return 1;
    case 2:
        return 2;
    case 0:
        return 25;
    default:
        return 0;
    }
}

int layerOf(int layerCode) { return layerCode == 0 ? 0 : 4 - layerCode; }

int bitRateKbps(int version, int layer, int index)
{
    // Index 0 (free format) and index 15 (forbidden) answer 0, as does the reserved version 0 from
    // versionOf.
    if (index < 1 || index > 14 || layer < 1 || layer > 3)
        return 0;
    if (version == 1)
        return kMpeg1[layer - 1][index - 1];
    if (version == 2 || version == 25)
        return kMpeg2[layer == 1 ? 0 : 1][index - 1];
    return 0;
}

int sampleRateHz(int version, int index)
{
    if (index < 0 || index > 2)
        return 0;
    switch (version) {
    case 1:
        return kMpeg1Rates[index];
    case 2:
        return kMpeg1Rates[index] / 2;
    case 25:
        return kMpeg1Rates[index] / 4;
    default:
        return 0;
    }
}

int samplesPerFrame(int version, int layer)
{
    if (layer == 1)
        return 384;
    if (layer == 3 && version != 1)
        return 576; // MPEG 2 and 2.5 Layer III frames hold one granule
    return 1152;
}

int frameBytes(int version, int layer, int kbps, int sampleRate, int padding)
{
    if (kbps <= 0 || sampleRate <= 0)
        return 0;
    const int64_t bps = int64_t(kbps) * 1000;
    if (layer == 1)
        return int((12 * bps / sampleRate + padding) * 4);
    const int coefficient = samplesPerFrame(version, layer) / 8; // 144 or 72
    // For MPEG-1 Layer III at 128 kbps and 44100 Hz, 144 × 128000 / 44100 is 417 in integer
    // division, and padding 1 makes 418.
    return int(coefficient * bps / sampleRate + padding);
}

std::optional<FrameHeader> parseFrameHeader(const uint8_t *p)
{
    if (p[0] != 0xFF || (p[1] & 0xE0) != 0xE0)
        return std::nullopt;
    FrameHeader h;
    h.fields = splitHeader(p);
    h.version = versionOf(h.fields.versionCode);
    h.layer = layerOf(h.fields.layerCode);
    h.bitrateKbps = bitRateKbps(h.version, h.layer, h.fields.bitRateIndex);
    h.sampleRate = sampleRateHz(h.version, h.fields.sampleRateIndex);
    if (h.version == 0 || h.layer == 0 || h.bitrateKbps == 0 || h.sampleRate == 0)
        return std::nullopt;
    h.channels = h.fields.channelMode == 3 ? 1 : 2;
    h.samples = samplesPerFrame(h.version, h.layer);
    h.frameBytes = frameBytes(h.version, h.layer, h.bitrateKbps, h.sampleRate, h.fields.padding);
    // A frame shorter than its own four-byte header is refused.
    if (h.frameBytes < 4)
        return std::nullopt;
    return h;
}

} // namespace tw::mpeg
