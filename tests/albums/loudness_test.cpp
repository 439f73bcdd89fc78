// Album loudness: the ReplayGain values of the tracks set the player's
// gain, at album gain where the whole album has one, never above the peak;
// heard at the sound server's monitor.
#include "albums/loudness.h"
#include "albums/stepping.h"
#include "support/monitor.h"
#include "support/playerfixture.h"
#include "support/tagger.h"

#include <cmath>

using namespace tw;

TEST(ReplayGainDb, AlbumOrTrackGainUnderThePeak)
{
    const auto values = [](std::optional<double> track, std::optional<double> trackPeak, std::optional<double> album,
                           std::optional<double> albumPeak) {
        ReplayGainValues v;
        v.trackGain = track;
        v.trackPeak = trackPeak;
        v.albumGain = album;
        v.albumPeak = albumPeak;
        return v;
    };
    const struct {
        const char *what;
        int mode;
        ReplayGainValues values;
        bool albumComplete;
        double dB;
    } cases[] = {
        {"album gain for a whole album", ReplayGainAlbum, values(-1, 0.5, -3, 0.5), true, -3},
        {"track gain where the album is not whole", ReplayGainAlbum, values(-1, 0.5, -3, 0.5), false, -1},
        {"track mode", ReplayGainTrack, values(-1, 0.5, -3, 0.5), true, -1},
        {"off", ReplayGainOff, values(-1, 0.5, -3, 0.5), true, 0},
        {"nothing to go by", ReplayGainAlbum, values({}, {}, {}, {}), true, 0},
        {"raised only as far as the peak allows", ReplayGainTrack, values(6, 0.8, {}, {}), false,
         -20 * std::log10(0.8)},
        {"an album raised as far as its peak", ReplayGainAlbum, values(1, 0.5, 9, 0.5), true, -20 * std::log10(0.5)},
        {"the track's peak when the album has none", ReplayGainAlbum, values(1, 0.25, 15, {}), true,
         -20 * std::log10(0.25)},
        {"no peak known: never above 0 dB", ReplayGainTrack, values(4, {}, {}, {}), false, 0},
        {"no peak known: lowered all the same", ReplayGainTrack, values(-7.5, {}, {}, {}), false, -7.5},
        {"a peak beyond full scale lowers it further", ReplayGainTrack, values(-1, 2.0, {}, {}), false,
         -20 * std::log10(2.0)},
    };
    for (const auto &c : cases)
        EXPECT_NEAR(replayGainDb(c.mode, c.values, c.albumComplete), c.dB, 1e-9) << c.what;
}

class Loudness : public test::PlayerFixture {
protected:
    void gains(const QString &rel, const QStringList &values)
    {
        QString out;
        ASSERT_TRUE(test::writeTxxxFrames(music.path(rel), values, &out)) << out.toStdString();
    }
    // The other tracks of an album are read off the window's thread.
    bool gainBecomes(double dB)
    {
        return test::waitFor([&] { return std::abs(player.replayGain() - dB) < 1e-6; }, 5000);
    }
    void openTrack(int album, int track)
    {
        OpenAlbum(*app, album);
        selectTrack(*app, track);
        ASSERT_TRUE(plays(album, track));
    }
};

TEST_F(Loudness, AlbumGainOnlyWhenEveryTrackOfTheAlbumHasOne)
{
    music.addAlbum("A", 2);
    music.addAlbum("B", 2);
    gains("A/01.mp3", {"REPLAYGAIN_TRACK_GAIN=-1 dB", "REPLAYGAIN_ALBUM_GAIN=-3 dB"});
    gains("A/02.mp3", {"REPLAYGAIN_TRACK_GAIN=-5 dB", "REPLAYGAIN_ALBUM_GAIN=-3 dB"});
    gains("B/01.mp3", {"REPLAYGAIN_TRACK_GAIN=-4 dB", "REPLAYGAIN_ALBUM_GAIN=-6 dB"});
    gains("B/02.mp3", {"REPLAYGAIN_TRACK_GAIN=-2 dB"}); // B is not whole
    start();
    const struct {
        int mode, album, track;
        double dB;
    } rows[] = {
        {ReplayGainAlbum, 0, 0, -3}, {ReplayGainAlbum, 0, 1, -3}, {ReplayGainAlbum, 1, 0, -4},
        {ReplayGainAlbum, 1, 1, -2}, {ReplayGainTrack, 0, 0, -1}, {ReplayGainTrack, 0, 1, -5},
        {ReplayGainOff, 0, 1, 0},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(testing::Message() << "mode " << r.mode << ", album " << r.album << ", track " << r.track);
        setReplayGainMode(*app, r.mode);
        openTrack(r.album, r.track);
        EXPECT_TRUE(gainBecomes(r.dB)) << player.replayGain();
    }
    // A change of the mode is heard on the track that plays.
    setReplayGainMode(*app, ReplayGainAlbum);
    EXPECT_NEAR(player.replayGain(), -3, 1e-6);
    // A file retagged since is read again.
    gains("A/01.mp3", {"REPLAYGAIN_TRACK_GAIN=-1 dB"});
    openTrack(0, 1);
    EXPECT_TRUE(gainBecomes(-5)) << "A is no longer whole: " << player.replayGain();
}

// Two albums whose values lie 6 dB apart, as heard: 6 dB apart with the
// switch on, the same level with it off.
class LoudnessHeard : public Loudness {
protected:
    static void SetUpTestSuite()
    {
        // The player of the suite before may have left the silent sink named.
        if (!test::testSink().isEmpty())
            qputenv("TUNEWELL_AUDIO", "pulse");
        test::ensureGuiApp(test::Sound::Server);
    }
};

TEST_F(LoudnessHeard, TwoAlbumsSixDecibelsApartAtTheMonitor)
{
    if (test::testSink().isEmpty())
        GTEST_SKIP() << "needs the sound server that ./test.sh starts";
    music.addLongTrack("A/01.mp3");
    music.addLongTrack("B/01.mp3");
    gains("A/01.mp3", {"REPLAYGAIN_TRACK_GAIN=-2.00 dB", "REPLAYGAIN_ALBUM_GAIN=-2.00 dB", "REPLAYGAIN_TRACK_PEAK=0.5",
                       "REPLAYGAIN_ALBUM_PEAK=0.5"});
    gains("B/01.mp3", {"REPLAYGAIN_TRACK_GAIN=-8.00 dB", "REPLAYGAIN_ALBUM_GAIN=-8.00 dB", "REPLAYGAIN_TRACK_PEAK=0.5",
                       "REPLAYGAIN_ALBUM_PEAK=0.5"});
    test::SinkRecording heard;
    ASSERT_TRUE(heard.recording()) << "parec did not start";
    test::Monitor &rec = heard.monitor();

    // Each album a second and a half, a pause between them; the level of
    // each is taken in the middle of what was heard of it.
    const auto levels = [&](int mode) {
        setReplayGainMode(*app, mode);
        std::vector<double> out;
        for (int album : {0, 1}) {
            const int64_t from = rec.frames();
            openTrack(album, 0);
            test::waitFor([] { return false; }, 1500);
            player.Stop();
            test::waitFor([] { return false; }, 600);
            const int64_t onset = rec.firstLoud(from, 0.05f);
            EXPECT_GE(onset, 0) << "album " << album << " was not heard";
            if (onset < 0)
                return std::vector<double>{0, 0};
            out.push_back(rec.levelDb(onset + test::kMonitorRate * 4 / 10, onset + test::kMonitorRate, 0));
        }
        return out;
    };
    start();
    player.Stop();
    const std::vector<double> on = levels(ReplayGainAlbum);
    EXPECT_NEAR(on[0] - on[1], 6.0, 0.5) << on[0] << " and " << on[1] << " dBFS";
    const std::vector<double> off = levels(ReplayGainOff);
    EXPECT_NEAR(off[0] - off[1], 0.0, 0.5) << off[0] << " and " << off[1] << " dBFS";
    EXPECT_NEAR(off[0] - on[0], 2.0, 0.5) << "on top of the same volume";
}
