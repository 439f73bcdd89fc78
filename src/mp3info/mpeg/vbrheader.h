#pragma once
// The header that encoders put in the first frame of a file in place of
// audio: Xing (variable bit rate) or Info (constant) with LAME's extension,
// or Fraunhofer's VBRI. It states the frame and byte counts, and so the
// exact length and the average bit rate; LAME's extension adds the encoder
// delay and padding and its loudness (ReplayGain) values.
#include <cstdint>
#include <optional>
#include <string>

namespace tw::mpeg {

struct FrameHeader;

struct VbrHeader {
    enum Kind { Xing, Info, Vbri };
    Kind kind = Xing;
    std::optional<uint32_t> frames; // audio frames, this one not counted
    std::optional<uint32_t> bytes;  // bytes of the audio, this frame counted

    // LAME's extension (Xing and Info only).
    std::string encoder; // "LAME3.100"; empty without the extension
    std::optional<double> trackGainDb, albumGainDb;
    std::optional<double> peak; // 1.0 is full scale; none when not measured
};

// The header in the frame at frame (available bytes from its first header
// byte on); none when the frame holds no such header.
std::optional<VbrHeader> readVbrHeader(const uint8_t *frame, int64_t available);

// Average kilobits per second over the stated frames, rounded; 0 when the
// header states no frame or byte count.
int averageKbps(const VbrHeader &vbr, const FrameHeader &first);
// Seconds of the stated frames; negative when no frame count is stated.
double statedSeconds(const VbrHeader &vbr, const FrameHeader &first);

} // namespace tw::mpeg
