#pragma once
// Volume, balance and mute, all in hundredths of a decibel, turned into one
// gain per channel; the sound server applies them to the stream.

namespace tw::audio {

struct ChannelGains {
    float left = 1.0f;
    float right = 1.0f;
};

// Gain 10^(volume/2000) on both channels, times the track's loudness
// correction (ReplayGain, dB); a positive balance lowers the left channel by
// balance/100 dB, a negative one the right; mute gives silence.
ChannelGains channelGains(int volume, int balance, bool mute, double replayGainDb = 0.0);

} // namespace tw::audio
