#include "platform/audio/mixer.h"
#include "platform/audio/positionmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using namespace tw::audio;

namespace {
double toDb(float gain) { return 20.0 * std::log10(double(gain)); }
} // namespace

TEST(Mixer, GainsPerChannelInDecibels)
{
    const struct {
        int volume, balance;
        double leftDb, rightDb;
    } cases[] = {
        {0, 0, 0, 0},
        {-2000, 0, -20, -20},
        {-500, 0, -5, -5},
        {-5000, 0, -50, -50},
        {0, 1000, -10, 0},       // positive balance lowers the left channel
        {0, -1000, 0, -10},      // negative lowers the right
        {-2000, 5000, -70, -20}, // volume and balance add up
        {-100, -50, -1, -1.5},
        {0, 10000, -100, 0},
    };
    for (const auto &c : cases) {
        const ChannelGains g = channelGains(c.volume, c.balance, false);
        EXPECT_NEAR(toDb(g.left), c.leftDb, 1e-3) << c.volume << " " << c.balance;
        EXPECT_NEAR(toDb(g.right), c.rightDb, 1e-3) << c.volume << " " << c.balance;
    }
}

TEST(Mixer, MuteSilencesWhateverTheVolume)
{
    for (int volume : {0, -2000}) {
        const ChannelGains g = channelGains(volume, 700, true);
        EXPECT_EQ(g.left, 0.0f);
        EXPECT_EQ(g.right, 0.0f);
    }
}

// What is heard at an output frame, when the output ran at two speeds and
// a second track followed the first in the same run.
TEST(PositionMap, FollowsRateChangesLatencyAndTheNextTrack)
{
    PositionMap m;
    m.reset({7, 1000});
    EXPECT_DOUBLE_EQ(m.at(0).frame, 1000);
    m.add(0, 7, 1000, 1.0);
    m.add(500, 7, 1500, 1.0);  // goes straight on: merged
    m.add(1000, 7, 2000, 2.0); // double speed from here
    m.add(1500, 7, 3000, 1.0);
    m.add(2000, 8, 0, 1.0); // the next track follows
    EXPECT_DOUBLE_EQ(m.peek(1200).frame, 2400);
    EXPECT_EQ(m.nextTrackStart(1200), 2000);
    EXPECT_DOUBLE_EQ(m.at(250).frame, 1250);
    EXPECT_DOUBLE_EQ(m.at(1250).frame, 2500);
    const PositionMap::Place before = m.at(1999), after = m.at(2100);
    EXPECT_EQ(before.track, 7u);
    EXPECT_DOUBLE_EQ(before.frame, 3499);
    EXPECT_EQ(after.track, 8u);
    EXPECT_DOUBLE_EQ(after.frame, 100);
    EXPECT_EQ(m.nextTrackStart(2100), -1);
}
