/*
 * Turns volume, balance, mute and a loudness correction into one linear gain per channel.
 */
#include "platform/audio/mixer.h"

#include <cmath>

namespace tw::audio {

namespace {
// Converts hundredths of a decibel to amplitude: -600 gives 10^-0.3, about 0.5.
float fromHundredthsDb(int value) { return float(std::pow(10.0, value / 2000.0)); }
} // namespace

ChannelGains channelGains(int volume, int balance, bool mute, double replayGainDb)
{
    if (mute)
        return {0.0f, 0.0f};
    const float g = fromHundredthsDb(volume) * float(std::pow(10.0, replayGainDb / 20.0));
    ChannelGains gains{g, g};
    // Only the opposite channel is lowered; the other keeps g.
    if (balance > 0)
        gains.left *= fromHundredthsDb(-balance);
    else if (balance < 0)
        gains.right *= fromHundredthsDb(balance);
    return gains;
}

} // namespace tw::audio
