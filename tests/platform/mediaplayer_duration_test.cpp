// Exact durations and sample-exact seeks, against what libmpg123 decodes
// (through its own command-line decoder) and what the encoder was given.
#include "platform/audio/decoder.h"
#include "platform/audio/mpegprobe.h"
#include "platform/paths.h"

#include "support/mp3gen.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

using namespace tw;
using namespace tw::audio;
using namespace tw::test;

namespace {

// Seconds that the mpg123 program decodes from the file (stereo s16).
double decodedSeconds(const QString &path, int rate)
{
    QProcess p;
    p.start("mpg123", {"-q", "-s", "--stereo", path});
    if (!p.waitForFinished(60000))
        return -1;
    return double(p.readAllStandardOutput().size()) / 4.0 / rate;
}

std::vector<float> decodeAll(Decoder &d)
{
    std::vector<float> all;
    std::vector<float> buf(4096 * 2);
    while (int n = d.read(buf.data(), 4096))
        all.insert(all.end(), buf.begin(), buf.begin() + 2 * n);
    return all;
}

} // namespace

TEST(Duration, ExactForCbrVbrAndMpeg2)
{
    QTemporaryDir dir;
    const struct {
        const char *name;
        ToneSpec spec;
    } cases[] = {
        {"cbr.mp3", cbr128(3.3)},
        {"vbr.mp3", vbrXing(3.3)},
        {"mpeg2.mp3", mpeg2(3.3)},
        {"vbr-notag.mp3",
         [] {
             auto s = vbrXing(3.3);
             s.lameArgs << "-t";
             return s;
         }()},
        {"mono.mp3",
         [] {
             auto s = cbr128(3.3);
             s.channels = 1;
             s.lameArgs = {"-b", "64"};
             return s;
         }()},
    };
    for (const auto &c : cases) {
        const QString path = dir.filePath(c.name);
        ASSERT_TRUE(makeTone(path, c.spec)) << c.name;
        EXPECT_TRUE(looksLikeMpegAudio(path)) << c.name;
        Decoder d;
        ASSERT_TRUE(d.open(nativePath(path).constData())) << c.name;
        // The encoder's frame count gives the length at once; without it the
        // length comes from a scan.
        const bool tagged = QString(c.name) != "vbr-notag.mp3";
        EXPECT_EQ(d.lengthExact(), tagged) << c.name;
        if (!tagged)
            d.adopt(scanFile(nativePath(path).toStdString()));
        ASSERT_TRUE(d.lengthExact()) << c.name;
        const double duration = double(d.length()) / d.sampleRate();
        EXPECT_EQ(d.sampleRate(), c.spec.sampleRate) << c.name;
        EXPECT_NEAR(duration, decodedSeconds(path, d.sampleRate()), 0.05) << c.name;
        // With the encoder's header the padding is known: the length is the
        // tone's own. Without it, at most the padding (under 0.1 s) more.
        if (tagged)
            EXPECT_NEAR(duration, 3.3, 0.05) << c.name;
        else
            EXPECT_NEAR(duration, 3.35, 0.06) << c.name;
        // ... and it is what decoding gives.
        EXPECT_EQ(int64_t(decodeAll(d).size() / 2), d.length()) << c.name;
        // A scan told to stop (its file no longer wanted) gives nothing.
        const std::atomic<bool> stop{true};
        EXPECT_FALSE(scanFile(nativePath(path).toStdString(), &stop).ok) << c.name;
    }
}

TEST(Duration, SeeksInVbrLandOnTheSampleAsked)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("sweep.mp3");
    ToneSpec spec = vbrXing(6.0);
    ASSERT_TRUE(makeTone(path, spec));
    Decoder whole;
    ASSERT_TRUE(whole.open(nativePath(path).constData()));
    const std::vector<float> all = decodeAll(whole);

    // Without an index a seek reads its way to the place; with a scan's
    // index, taken while decoding, it jumps there. Both land on the sample.
    for (const bool indexed : {false, true}) {
        Decoder d;
        ASSERT_TRUE(d.open(nativePath(path).constData()));
        std::vector<float> buf(1000 * 2);
        if (indexed) {
            ASSERT_EQ(d.read(buf.data(), 1000), 1000);
            d.adopt(scanFile(nativePath(path).toStdString()));
        }
        for (int64_t frame : {int64_t(54321), int64_t(200000), int64_t(12), int64_t(100000)}) {
            d.seek(frame);
            EXPECT_EQ(d.position(), frame);
            ASSERT_EQ(d.read(buf.data(), 1000), 1000);
            double worst = 0;
            for (int i = 0; i < 2000; ++i)
                worst = std::max(worst, double(std::abs(buf[i] - all[size_t(2 * frame + i)])));
            EXPECT_LT(worst, 1e-3) << "at frame " << frame << (indexed ? " with the index" : "");
        }
        d.seek(d.length() + 100); // beyond the end: nothing more
        EXPECT_EQ(d.read(buf.data(), 1000), 0);
    }
}

TEST(Probe, FrameHeadersAndTags)
{
    const unsigned char mpeg1l3[4] = {0xFF, 0xFB, 0x90, 0x64}; // 128 kbit/s, 44100
    auto h = parseFrameHeader(mpeg1l3);
    ASSERT_TRUE(h);
    EXPECT_EQ(h->version, 1);
    EXPECT_EQ(h->layer, 3);
    EXPECT_EQ(h->bitrateKbps, 128);
    EXPECT_EQ(h->sampleRate, 44100);
    EXPECT_EQ(h->frameBytes, 417);
    const unsigned char reserved[][4] = {
        {0xFF, 0xEB, 0x90, 0x64}, // version reserved
        {0xFF, 0xF9, 0x90, 0x64}, // layer reserved
        {0xFF, 0xFB, 0xF0, 0x64}, // bit rate index 15
        {0xFF, 0xFB, 0x0C, 0x64}, // free format and sample rate reserved
    };
    for (const auto &r : reserved)
        EXPECT_FALSE(parseFrameHeader(r));

    QByteArray tag("ID3\x04\x00\x00\x00\x00\x01\x00", 10); // 128 bytes of tag body
    EXPECT_EQ(audioStart(tag), 138);
    EXPECT_EQ(audioStart("RIFF...."), 0);
}

TEST(Probe, AudioBehindALargeTagIsFound)
{
    QTemporaryDir dir;
    const QString plain = dir.filePath("plain.mp3");
    ASSERT_TRUE(makeTone(plain, cbr128(1.0)));
    QFile f(plain);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QByteArray audio = f.readAll();
    // A 2 MB ID3v2 tag (a big cover picture) ahead of the audio.
    const int body = 2 * 1024 * 1024;
    QByteArray tag("ID3\x03\x00\x00", 6);
    tag += char((body >> 21) & 0x7F);
    tag += char((body >> 14) & 0x7F);
    tag += char((body >> 7) & 0x7F);
    tag += char(body & 0x7F);
    tag += QByteArray(body, '\0');
    const QString tagged = dir.filePath("tagged.mp3");
    ASSERT_TRUE(writeFile(tagged, tag + audio));
    EXPECT_TRUE(looksLikeMpegAudio(tagged));
    // Audio that begins only after a megabyte of junk is refused.
    const QString late = dir.filePath("late.mp3");
    ASSERT_TRUE(writeFile(late, QByteArray(1100 * 1024, 'j') + audio));
    EXPECT_FALSE(looksLikeMpegAudio(late));
}
