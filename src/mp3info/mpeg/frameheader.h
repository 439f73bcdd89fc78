#pragma once
// The four-byte header of an MPEG audio frame (ISO/IEC 11172-3 and 13818-3):
// its fields, the bit-rate and sample-rate tables, and the frame's length.
// Plain bytes in, numbers out: the player's engine and clsMP3 both read
// frames through this, so that they agree on every file.
#include <cstdint>
#include <optional>

namespace tw::mpeg {

// The header's bit fields as they stand, reserved codes included.
struct HeaderFields {
    int versionCode = 0;     // 3 MPEG 1, 2 MPEG 2, 0 MPEG 2.5, 1 reserved
    int layerCode = 0;       // 3 Layer I, 2 Layer II, 1 Layer III, 0 reserved
    bool crc = false;        // the protection bit is 0: a CRC follows the header
    int bitRateIndex = 0;    // 0 free format, 15 forbidden
    int sampleRateIndex = 0; // 3 reserved
    int padding = 0;
    int privateBit = 0;
    int channelMode = 0; // 0 stereo, 1 joint stereo, 2 dual channel, 3 mono
    int modeExtension = 0;
    bool copyright = false;
    bool original = false;
    int emphasis = 0; // 0 none, 1 50/15 ms, 2 reserved, 3 CCIT J.17
};

// The fields of the bytes p[1] to p[3] (p[0] is the first sync byte).
HeaderFields splitHeader(const uint8_t *p);

// 1, 2 or 25 (MPEG 2.5); 0 for the reserved code.
int versionOf(int versionCode);
// 1 to 3; 0 for the reserved code.
int layerOf(int layerCode);
// Kilobits per second; 0 for free format, the forbidden index, or a version
// or layer that is not one.
int bitRateKbps(int version, int layer, int index);
// Samples per second; 0 for the reserved index or no version.
int sampleRateHz(int version, int index);
// Samples per channel in one frame.
int samplesPerFrame(int version, int layer);
// Bytes of the whole frame, header and padding included.
int frameBytes(int version, int layer, int kbps, int sampleRate, int padding);

struct FrameHeader {
    int version = 0; // 1 = MPEG 1, 2 = MPEG 2, 25 = MPEG 2.5
    int layer = 0;   // 1..3
    int bitrateKbps = 0;
    int sampleRate = 0;
    int channels = 0;
    int frameBytes = 0; // length of the whole frame, header included
    int samples = 0;    // per channel
    HeaderFields fields;
};

// Decodes the four bytes at p as a frame header; a missing sync, free
// format and reserved values are refused.
std::optional<FrameHeader> parseFrameHeader(const uint8_t *p);

} // namespace tw::mpeg
