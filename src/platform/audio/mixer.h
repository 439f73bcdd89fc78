#pragma once
// Volume, balance and mute, all in hundredths of a decibel, turned into one
// gain per channel and applied to interleaved stereo.
#include <cstddef>

namespace tw::audio {

struct ChannelGains {
    float left = 1.0f;
    float right = 1.0f;
};

// Gain 10^(volume/2000) on both channels; a positive balance lowers the left
// channel by balance/100 dB, a negative one the right; mute gives silence.
ChannelGains channelGains(int volume, int balance, bool mute);

void applyGains(float *interleavedStereo, size_t frames, ChannelGains gains);

} // namespace tw::audio
