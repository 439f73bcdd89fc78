#include "platform/audio/mixer.h"

#include <cmath>

namespace tw::audio {

namespace {
float fromHundredthsDb(int value)
{
    return float(std::pow(10.0, value / 2000.0));
}
} // namespace

ChannelGains channelGains(int volume, int balance, bool mute)
{
    if (mute)
        return {0.0f, 0.0f};
    const float g = fromHundredthsDb(volume);
    ChannelGains gains{g, g};
    if (balance > 0)
        gains.left *= fromHundredthsDb(-balance);
    else if (balance < 0)
        gains.right *= fromHundredthsDb(balance);
    return gains;
}

void applyGains(float *samples, size_t frames, ChannelGains gains)
{
    if (gains.left == 1.0f && gains.right == 1.0f)
        return;
    for (size_t i = 0; i < frames; ++i) {
        samples[2 * i] *= gains.left;
        samples[2 * i + 1] *= gains.right;
    }
}

} // namespace tw::audio
