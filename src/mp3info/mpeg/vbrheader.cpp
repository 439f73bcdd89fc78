/*
 * Reads the VBR information frame that leads some MP3s: a Xing or Info block after the side
 * information, or a VBRI block at a fixed offset, with an optional LAME tail that gives the
 * encoder, the peak and the ReplayGain. statedSeconds and averageKbps then combine the stated
 * counts with the first frame's sample rate, samples and length.
 */
#include "mp3info/mpeg/vbrheader.h"

#include "mp3info/mpeg/frameheader.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace tw::mpeg {

namespace {

uint32_t be32(const uint8_t *p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }
uint16_t be16(const uint8_t *p) { return uint16_t(p[0] << 8 | p[1]); }

// A ReplayGain field of LAME's extension: name (1 radio = track, 2
// audiophile = album), originator, sign, and tenths of a decibel.
std::optional<double> lameGain(uint16_t field, int wantedName)
{
    // Bits 15–13 name the gain, bits 12–10 give its originator (0 is unset), bit 9 the sign and
    // bits 8–0 the magnitude. 0x2C1E is name 1, originator 3, sign clear, 30, so +3.0 dB.
    const int name = field >> 13;
    const int originator = (field >> 10) & 7;
    if (name != wantedName || originator == 0)
        return std::nullopt;
    const double db = (field & 0x1FF) / 10.0;
    return (field & 0x200) ? -db : db;
}

// LAME before 3.95 measured against 83 dB, not ReplayGain's 89 dB.
double referenceOffset(const std::string &encoder)
{
    int major = 0, minor = 0;
    // rfind at 0 tests for a prefix. "LAME3.90" parses as 3 and 90, so 6 dB is added; a name that
    // does not parse adds nothing.
    if (encoder.rfind("LAME", 0) == 0 && std::sscanf(encoder.c_str() + 4, "%d.%d", &major, &minor) == 2)
        return (major < 3 || (major == 3 && minor < 95)) ? 6.0 : 0.0;
    return 0.0;
}

void readLameExtension(const uint8_t *p, int64_t available, VbrHeader &vbr)
{
    constexpr int64_t kLength = 36;
    if (available < kLength)
        return;
    const bool lame = std::memcmp(p, "LAME", 4) == 0 || std::memcmp(p, "L3.9", 4) == 0;
    const bool lavc = std::memcmp(p, "Lavc", 4) == 0 || std::memcmp(p, "Lavf", 4) == 0;
    if (!lame && !lavc)
        return;
    // Keeps at most nine characters and stops at the first byte outside 0x20–0x7E.
    for (int i = 0; i < 9 && p[i] >= 0x20 && p[i] < 0x7F; ++i)
        vbr.encoder += char(p[i]);
    const uint32_t peak = be32(p + 11);
    if (peak != 0)
        vbr.peak = peak / double(1 << 23); // fixed point: 2^23 is full scale
    const double offset = referenceOffset(vbr.encoder);
    if (const auto g = lameGain(be16(p + 15), 1))
        vbr.trackGainDb = *g + offset;
    if (const auto g = lameGain(be16(p + 17), 2))
        vbr.albumGainDb = *g + offset;
}

} // namespace

std::optional<VbrHeader> readVbrHeader(const uint8_t *frame, int64_t available)
{
    if (available < 4)
        return std::nullopt;
    const auto h = parseFrameHeader(frame);
    if (!h || h->layer != 3)
        return std::nullopt;
    // Xing and Info sit where the side information would, after the header.
    const int64_t side = h->version == 1 ? (h->channels == 1 ? 17 : 32) : (h->channels == 1 ? 9 : 17);
    const int64_t end = std::min<int64_t>(available, h->frameBytes);
    int64_t at = 4 + side;
    if (end >= at + 8 && (std::memcmp(frame + at, "Xing", 4) == 0 || std::memcmp(frame + at, "Info", 4) == 0)) {
        VbrHeader vbr;
        vbr.kind = frame[at] == 'X' ? VbrHeader::Xing : VbrHeader::Info;
        const uint32_t flags = be32(frame + at + 4);
        at += 8;
        // Fields follow in flag order and each one present moves at past itself; a field that
        // would run past end yields null and leaves at where it is.
        const auto field = [&](uint32_t flag, int64_t size) -> const uint8_t * {
            if (!(flags & flag) || end < at + size)
                return nullptr;
            const uint8_t *p = frame + at;
            at += size;
            return p;
        };
        if (const uint8_t *p = field(1, 4))
            vbr.frames = be32(p);
        if (const uint8_t *p = field(2, 4))
            vbr.bytes = be32(p);
        field(4, 100); // the seek table
        field(8, 4);   // the quality
        readLameExtension(frame + at, end - at, vbr);
        return vbr;
    }
    // VBRI stands 32 bytes behind the header, whatever the mode.
    at = 4 + 32;
    if (end >= at + 18 && std::memcmp(frame + at, "VBRI", 4) == 0) {
        VbrHeader vbr;
        vbr.kind = VbrHeader::Vbri;
        vbr.bytes = be32(frame + at + 10);
        vbr.frames = be32(frame + at + 14);
        return vbr;
    }
    return std::nullopt;
}

double statedSeconds(const VbrHeader &vbr, const FrameHeader &first)
{
    if (!vbr.frames || first.sampleRate <= 0)
        return -1;
    return double(*vbr.frames) * first.samples / first.sampleRate;
}

int averageKbps(const VbrHeader &vbr, const FrameHeader &first)
{
    const double seconds = statedSeconds(vbr, first);
    // The byte count takes in the header's own frame, which holds no audio.
    if (seconds <= 0 || !vbr.bytes || *vbr.bytes <= uint32_t(first.frameBytes))
        return 0;
    // 1000 frames of 1152 samples at 44100 Hz last 26.12 s, and 400000 bytes less a 418-byte first
    // frame give 3196656 bits / 26.12 / 1000, rounded to 122 kbps.
    return int(std::lround((*vbr.bytes - first.frameBytes) * 8.0 / seconds / 1000.0));
}

} // namespace tw::mpeg
