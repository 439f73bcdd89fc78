// The one MPEG reader under clsMP3 and the sound engine: the ID3v2 length,
// frame headers and the VBR header with LAME's extension.
#include "mp3_fixtures.h"
#include "mp3info/mpeg/frameheader.h"
#include "mp3info/mpeg/id3v2.h"
#include "mp3info/mpeg/vbrheader.h"
#include "platform/audio/mpegprobe.h"
#include "support/mp3gen.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tw {
namespace {

using namespace tw::test;

const uint8_t *bytes(const QByteArray &b) { return reinterpret_cast<const uint8_t *>(b.constData()); }

TEST(MpegReader, Id3v2LengthIsOneAnswerForBothReaders)
{
    const struct {
        const char *what;
        QByteArray head;
        int64_t length;
    } cases[] = {
        {"2.3 without flags", id3v2Header(1000, 3), 1010},
        {"2.4 with a footer", id3v2Header(1000, 4, 0x10), 1020},
        // 2.3 defines no footer: the bit means nothing there.
        {"2.3 with the footer bit set", id3v2Header(1000, 3, 0x10), 1010},
        {"2.2 with the bit set", id3v2Header(1000, 2, 0x10), 1010},
        {"a size byte with its top bit set", bytesOf({'I', 'D', '3', 3, 0, 0, 0, 0, 0x80, 0}), 0},
        {"version 0xFF", bytesOf({'I', 'D', '3', 0xFF, 0, 0, 0, 0, 0, 1}), 0},
        {"no tag", QByteArray("RIFF\0\0\0\0\0\0", 10), 0},
        {"cut short", QByteArray("ID3\x03\x00", 5), 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(mpeg::id3v2Length(bytes(c.head), c.head.size()), c.length);
        EXPECT_EQ(audio::audioStart(c.head), c.length); // the engine asks the same reader
    }
}

TEST(MpegReader, FrameHeaders)
{
    const struct {
        QByteArray header;
        int version, layer, kbps, rate, channels, frameBytes, samples;
    } cases[] = {
        {mpeg1Header(), 1, 3, 128, 44100, 2, 417, 1152},
        {mpeg1Header(0xFB, 0x92), 1, 3, 128, 44100, 2, 418, 1152},        // padded
        {mpeg1Header(0xF3, 0x80, 0xC0), 2, 3, 64, 22050, 1, 208, 576},    // MPEG-2, mono
        {mpeg1Header(0xE3, 0x80, 0x00), 25, 3, 64, 11025, 2, 417, 576},   // MPEG-2.5
        {mpeg1Header(0xFF, 0xC2, 0x80), 1, 1, 384, 44100, 2, 420, 384},   // Layer I, padded
        {mpeg1Header(0xFD, 0xD8, 0x00), 1, 2, 320, 32000, 2, 1440, 1152}, // Layer II
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.header.toHex().constData());
        const auto h = mpeg::parseFrameHeader(bytes(c.header));
        ASSERT_TRUE(h);
        EXPECT_EQ(h->version, c.version);
        EXPECT_EQ(h->layer, c.layer);
        EXPECT_EQ(h->bitrateKbps, c.kbps);
        EXPECT_EQ(h->sampleRate, c.rate);
        EXPECT_EQ(h->channels, c.channels);
        EXPECT_EQ(h->frameBytes, c.frameBytes);
        EXPECT_EQ(h->samples, c.samples);
    }
    for (const QByteArray &bad : {mpeg1Header(0xEB), mpeg1Header(0xF9), mpeg1Header(0xFB, 0xF0),
                                  mpeg1Header(0xFB, 0x0C), mpeg1Header(0xFB, 0x9C), bytesOf({0xFE, 0xFB, 0x90, 0x64})})
        EXPECT_FALSE(mpeg::parseFrameHeader(bytes(bad))) << bad.toHex().constData();
}

// A first frame of 417 bytes holding a Xing or Info header.
QByteArray xingFrame(const char *id, uint32_t frames, uint32_t byteCount, const QByteArray &lame = {})
{
    QByteArray f = mpeg1Header();
    f += QByteArray(32, '\0');
    f += id;
    f += bytesOf({0, 0, 0, 3}); // frames and bytes present
    for (uint32_t v : {frames, byteCount})
        f += bytesOf({int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)});
    f += lame;
    return f.leftJustified(417, '\0');
}

TEST(MpegReader, VbrHeaders)
{
    // LAME's extension: version, revision, lowpass, peak (2^23 is full
    // scale), radio (track) gain -8.3 dB, audiophile (album) gain +1.5 dB.
    const QByteArray lame = QByteArray("LAME3.100")
                            + bytesOf({0x01, 0xAA, 0x00, 0x40, 0x00, 0x00, 0x2E, 0x53, 0x4C, 0x0F})
                            + QByteArray(20, '\0');
    const QByteArray xing = xingFrame("Xing", 1000, 417 + 1000 * 401, lame);
    auto vbr = mpeg::readVbrHeader(bytes(xing), xing.size());
    ASSERT_TRUE(vbr);
    EXPECT_EQ(vbr->kind, mpeg::VbrHeader::Xing);
    EXPECT_EQ(vbr->frames, 1000u);
    EXPECT_EQ(vbr->encoder, "LAME3.100");
    ASSERT_TRUE(vbr->trackGainDb && vbr->albumGainDb && vbr->peak);
    EXPECT_DOUBLE_EQ(*vbr->trackGainDb, -8.3);
    EXPECT_DOUBLE_EQ(*vbr->albumGainDb, 1.5);
    EXPECT_DOUBLE_EQ(*vbr->peak, 0.5);
    const auto first = mpeg::parseFrameHeader(bytes(xing));
    EXPECT_NEAR(mpeg::statedSeconds(*vbr, *first), 1000 * 1152 / 44100.0, 1e-9);
    // 401 bytes a frame of 26.1 ms: 122.8 kbit/s; the header's own frame is no audio.
    EXPECT_EQ(mpeg::averageKbps(*vbr, *first), 123);
    EXPECT_TRUE(audio::statesFrameCount(xing));

    // LAME before 3.95 measured against 83 dB: 6 dB more.
    QByteArray old = lame;
    old.replace(0, 9, "LAME3.93 ");
    vbr = mpeg::readVbrHeader(bytes(xingFrame("Info", 10, 4170, old)), 417);
    ASSERT_TRUE(vbr && vbr->trackGainDb);
    EXPECT_EQ(vbr->kind, mpeg::VbrHeader::Info);
    EXPECT_DOUBLE_EQ(*vbr->trackGainDb, -2.3);

    // No gain written (name 0), no peak measured: none of them.
    vbr = mpeg::readVbrHeader(bytes(xingFrame("Xing", 10, 4170, QByteArray("LAME3.100") + QByteArray(27, '\0'))), 417);
    ASSERT_TRUE(vbr);
    EXPECT_FALSE(vbr->trackGainDb || vbr->albumGainDb || vbr->peak);

    // VBRI stands 32 bytes behind the header whatever the mode; libmpg123
    // reads no VBRI, so the engine does not count on it.
    QByteArray vbri = mpeg1Header(0xFB, 0x90, 0xC4) + QByteArray(32, '\0') + "VBRI"
                      + bytesOf({0, 1, 0, 0, 0, 50, 0, 1, 0x86, 0xA0, 0, 0, 0x03, 0xE8});
    vbri = vbri.leftJustified(417, '\0');
    vbr = mpeg::readVbrHeader(bytes(vbri), vbri.size());
    ASSERT_TRUE(vbr);
    EXPECT_EQ(vbr->kind, mpeg::VbrHeader::Vbri);
    EXPECT_EQ(vbr->bytes, 100000u);
    EXPECT_EQ(vbr->frames, 1000u);
    EXPECT_FALSE(audio::statesFrameCount(vbri));

    // A header cut off by the end of what was read, and a plain frame.
    EXPECT_FALSE(mpeg::readVbrHeader(bytes(xing), 40));
    EXPECT_FALSE(mpeg::readVbrHeader(bytes(mpeg1Header().leftJustified(417, '\0')), 417));
}

TEST(MpegReader, LameFilesStateTheirFramesAndLoudness)
{
    QTemporaryDir dir;
    for (const auto &spec : {cbr128(2.0), vbrXing(2.0)}) {
        const QString path = dir.filePath(QStringLiteral("f.mp3"));
        ASSERT_TRUE(makeTone(path, spec));
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray head = f.read(4096);
        const auto vbr = mpeg::readVbrHeader(bytes(head), head.size());
        ASSERT_TRUE(vbr);
        EXPECT_EQ(vbr->kind, spec.lameArgs.first() == "-b" ? mpeg::VbrHeader::Info : mpeg::VbrHeader::Xing);
        const auto first = mpeg::parseFrameHeader(bytes(head));
        // 2 s and the encoder's delay and padding: within one frame and a half.
        EXPECT_NEAR(mpeg::statedSeconds(*vbr, *first), 2.0, 0.045);
        EXPECT_EQ(vbr->bytes, uint32_t(f.size()));
        // lame measures the tone's loudness: a sine at half scale is loud.
        ASSERT_TRUE(vbr->trackGainDb);
        EXPECT_LT(*vbr->trackGainDb, -3.0);
        EXPECT_FALSE(vbr->peak); // measured only with --replaygain-accurate
    }
}

} // namespace
} // namespace tw
