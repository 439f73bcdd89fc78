// The frame header search and decoding of clsMP3, on byte-exact files.
#include "mp3_fixtures.h"
#include "support/mp3gen.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tw {
namespace {

using namespace tw::test;

// Writes byte-exact test files into a temporary directory that lives as long as the fixture.
class HeaderTest : public ::testing::Test {
protected:
    // The path is returned even when writing failed; the failure is reported through EXPECT_TRUE.
    QString file(const QByteArray &bytes, const QString &name = QStringLiteral("f.mp3"))
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(writeFile(path, bytes));
        return path;
    }
    QTemporaryDir dir;
};

// position is what ClsMP3Probe::findHeader must return: the 1-based offset of the first confirmed
// frame header, or -2 when none is found.
struct SearchCase {
    const char *what;
    QByteArray bytes;
    int32_t position; // 1-based, or -2
};

QByteArray zeros(qsizetype n) { return QByteArray(n, '\0'); }

// Builds the table for FindsTheFirstConfirmedFrame; b is reassigned before each case because add
// takes its own copy.
std::vector<SearchCase> searchCases()
{
    std::vector<SearchCase> cases;
    const auto add = [&](const char *what, QByteArray bytes, int32_t position) {
        cases.push_back({what, std::move(bytes), position});
    };
    QByteArray b;

    // A frame at byte offset 0 is position 1.
    b = zeros(2000);
    putFrame(b, 0);
    add("frame at the start", b, 1);

    b = zeros(2000);
    putFrame(b, 0, mpeg1Header(0xFA));
    add("frame with CRC", b, 1);

    // The MPEG-2 headers repeat every 208 bytes and an MPEG-2.5 header follows, yet none is
    // accepted, so the answer is -2.
    b = zeros(3000);
    for (int at = 0; at + 4 <= 2800; at += 208)
        put(b, at, mpeg1Header(0xF3, 0x90, 0x64)); // MPEG-2 Layer III
    put(b, 2900, mpeg1Header(0xE3));               // MPEG-2.5
    add("only MPEG-2 and 2.5 frames", b, -2);

    // The high nibble of the third header byte is the bit-rate index: 0x04 gives 0 and 0xF4 gives
    // 15. Both headers are rejected, and the search goes on to the frame at offset 1000, position
    // 1001.
    for (uint8_t b3 : {uint8_t(0x04), uint8_t(0xF4)}) {
        b = zeros(3000);
        putFrame(b, 0, mpeg1Header(0xFB, b3));
        putFrame(b, 1000);
        add(b3 == 0x04 ? "bit-rate index 0 skipped" : "bit-rate index 15 skipped", b, 1001);
    }

    b = zeros(3000);
    // put writes a bare header with nothing where its frame would end, so it is not confirmed; the
    // putFrame at 2000 is.
    put(b, 0, mpeg1Header());
    putFrame(b, 2000);
    add("follower that is no sync", b, 2001);

    b = zeros(3000);
    // Bytes 0..3 form a header with bit-rate index 15 (third byte 0xFF). The search then tries
    // byte 2, where FF FB 90 64 is a 417-byte frame whose follower at 2 + 417 = 419 holds FF FB,
    // so the answer is position 3.
    put(b, 0, QByteArray("\xFF\xFB\xFF\xFB\x90\x64", 6)); // first candidate has index 15
    put(b, 2 + 417, QByteArray("\xFF\xFB", 2));
    add("an invalid candidate does not hide the next byte", b, 3);

    // The search window ends at 50000 bytes: this header sits at 49900, and its follower at 49900
    // + 417 = 50317 lies beyond the window, so it is read from the file.
    b = zeros(51000);
    putFrame(b, 49900);
    add("follower behind the window is read from the file", b, 49901);

    b = zeros(51000);
    // The header at 49998 spans bytes 49998..50001; the bytes past the window count as zeros, so
    // it is no header.
    putFrame(b, 49998);
    add("header cut by the end of the window reads as zeros", b, -2);

    b = zeros(51000);
    // Offset 49999 is position 50000, the last byte of the window.
    putFrame(b, 49999);
    add("pair at position 50000 is not examined", b, -2);

    b = zeros(1000);
    // The header at 700 puts the next frame at 700 + 417 = 1117, past the end of the 1000-byte
    // file.
    put(b, 700, mpeg1Header());
    add("follower beyond the end of the file", b, -2);

    // A long ID3v2 tag (cover art) with a decoy frame inside: the search
    // starts behind the tag and positions stay positions in the file.
    b = id3v2Header(120000 - 10);
    // id3v2Header's size excludes the 10-byte header, so the tag ends at 120000. The decoy at
    // 20000 inside it is skipped, and the frame at 120300 is reported as position 120301.
    putFrame(b, 20000);
    putFrame(b, 120000 + 300);
    add("frame behind a long ID3v2 tag", b, 120301);

    // A 10-byte header, 380-byte body and 10-byte footer end at 400, so the frame there is
    // position 401.
    b = id3v2Header(400 - 10 - 10, 4, 0x10); // version 4 with a footer
    putFrame(b, 400);
    add("ID3v2.4 tag with a footer", b, 401);

    // The tag claims more bytes than the file holds, so the frame at 100, which lies inside it, is
    // never searched.
    b = id3v2Header(0x0FFFFFFF);
    putFrame(b, 100);
    add("ID3v2 size beyond the end of the file", b, -2);

    add("empty file", QByteArray(), -2);
    add("three bytes", QByteArray("\xFF\xFB\x90", 3), -2);
    // 60000 bytes of 0xFF, longer than the search window, yield no header.
    add("all 0xFF", QByteArray(60000, char(0xFF)), -2);
    b = zeros(1000);
    // Three bytes at 997..999 leave the fourth header byte missing.
    put(b, 997, QByteArray("\xFF\xFB\x90", 3));
    add("truncated frame at the end", b, -2);
    return cases;
}

TEST_F(HeaderTest, FindsTheFirstConfirmedFrame)
{
    for (const SearchCase &c : searchCases()) {
        SCOPED_TRACE(c.what);
        clsMP3 m;
        m.setFullName(file(c.bytes));
        // Each case checks the search position, ReadHeader's text ("-2" on failure, empty on
        // success) and HeaderFound.
        EXPECT_EQ(ClsMP3Probe::findHeader(m), c.position);
        EXPECT_EQ(m.ReadHeader(), c.position == -2 ? QStringLiteral("-2") : QString());
        EXPECT_EQ(m.HeaderFound(), c.position != -2);
    }
}

TEST_F(HeaderTest, DecodesTheExampleHeader)
{
    QByteArray b = zeros(2000);
    putFrame(b, 0);
    clsMP3 m;
    // A fresh object reports an empty BitRate and ValidHeader "False" until a header is decoded.
    EXPECT_EQ(m.BitRate(), QString()); // nothing before the first decoding
    EXPECT_EQ(m.ValidHeader(), QStringLiteral("False"));
    m.setFullName(file(b));
    EXPECT_EQ(m.ReadHeader(), QString());
    EXPECT_EQ(m.MPEGVersion(), QStringLiteral("1.0"));
    EXPECT_EQ(m.Layer(), QStringLiteral("3"));
    // Flags read -1 for set and 0 for clear: 0xFB has no CRC, while 0xFA below marks one and gives
    // -1.
    EXPECT_EQ(m.CRCPresent(), 0);
    EXPECT_EQ(m.BitRate(), QStringLiteral("128"));
    EXPECT_EQ(m.SampleRate(), QStringLiteral("44100"));
    EXPECT_EQ(m.Padding(), QStringLiteral("0"));
    EXPECT_EQ(m.PrivateBit(), 0);
    EXPECT_EQ(m.ChannelMode(), QStringLiteral("Joint Stereo"));
    EXPECT_EQ(m.ModeExtension(), QStringLiteral("10"));
    EXPECT_EQ(m.Copyright(), 0);
    EXPECT_EQ(m.Original(), -1);
    EXPECT_EQ(m.Emphasis(), QStringLiteral("None     "));
    // 144 * 128000 / 44100 = 417.96, truncated to 417; TotalFrames is the file size over that
    // length, 2000 / 417 = 4.
    EXPECT_EQ(m.FrameLength(), 417);
    EXPECT_EQ(m.TotalFrames(), 2000 / 417);
    EXPECT_EQ(m.ValidHeader(), QStringLiteral("True"));

    // The CRC header goes into a file with a new name.
    putFrame(b, 0, mpeg1Header(0xFA));
    m.setFullName(file(b, QStringLiteral("crc.mp3")));
    EXPECT_EQ(m.ReadHeader(), QString());
    EXPECT_EQ(m.CRCPresent(), -1);
}

// The expected decoding of one header; text fields are padded to fixed widths, such as "64 " and
// "Mono        ".
struct DecodeCase {
    QByteArray header;
    short valid;
    const char *version, *layer, *bitRate, *sampleRate, *channelMode, *emphasis;
    short frameLength;
    const char *padding;
};

TEST_F(HeaderTest, DecodesFieldsAtTheirWidths)
{
    // The MPEG-1 Layer III length is 144 * 64000 / 48000 + 1 padding = 193, Layer II gives 144 *
    // 320000 / 32000 = 1440, and MPEG-2 Layer III uses 72: 72 * 64000 / 22050 = 208.98, truncated
    // to 208.
    const DecodeCase cases[] = {
        // 64 kbit/s at 48000, padded, private bit, mono, copyright, emphasis
        {mpeg1Header(0xFB, 0x57, 0xCF), -1, "1.0", "3", "64 ", "48000", "Mono        ", "CCIT J.17", 193, "1"},
        // Layer I, 384 kbit/s at 44100 with padding: (12*384000/44100 + 1) * 4
        {mpeg1Header(0xFF, 0xC2, 0x80), -1, "1.0", "1", "384", "44100", "Dual Channel", "None     ", 421, "1"},
        // Layer II, 320 kbit/s at 32000
        {mpeg1Header(0xFD, 0xD8, 0x01), -1, "1.0", "2", "320", "32000", "Stereo      ", "50/15 ms ", 1440, "0"},
        // MPEG-2 Layer III, 64 kbit/s at 22050: half-size frames
        {mpeg1Header(0xF3, 0x80, 0x02), -1, "2.0", "3", "64 ", "22050", "Stereo      ", "Reserved ", 208, "0"},
    };
    for (const DecodeCase &c : cases) {
        SCOPED_TRACE(c.header.toHex().constData());
        clsMP3 m;
        // decode returns -1 for a valid header, and every header in this table is valid.
        EXPECT_EQ(ClsMP3Probe::decode(m, c.header), c.valid);
        EXPECT_EQ(m.MPEGVersion(), QLatin1String(c.version));
        EXPECT_EQ(m.Layer(), QLatin1String(c.layer));
        EXPECT_EQ(m.BitRate(), QLatin1String(c.bitRate));
        EXPECT_EQ(m.SampleRate(), QLatin1String(c.sampleRate));
        EXPECT_EQ(m.ChannelMode(), QLatin1String(c.channelMode));
        EXPECT_EQ(m.Emphasis(), QLatin1String(c.emphasis));
        EXPECT_EQ(m.FrameLength(), c.frameLength);
        EXPECT_EQ(m.Padding(), QLatin1String(c.padding));
    }
}

// After a valid header, one reserved code stops the decoding: fields before it take the new values
// and fields after it keep the old ones. The version case therefore shows the old layer and rates,
// while the sample-rate case already has the new bit rate 32.
TEST_F(HeaderTest, ReservedCodesEndTheDecodingAndKeepLaterFields)
{
    clsMP3 m;
    // The baseline is a valid 417-byte frame header.
    ASSERT_EQ(ClsMP3Probe::decode(m, mpeg1Header()), -1);

    struct {
        QByteArray header;
        const char *version, *layer, *bitRate, *sampleRate;
    } cases[] = {
        {mpeg1Header(0xEB, 0x10, 0x00), "-1 ", "3", "128", "44100"}, // version code 01
        {mpeg1Header(0xF9, 0x10, 0x00), "1.0", "0", "128", "44100"}, // layer code 00
        {mpeg1Header(0xFB, 0x1C, 0x00), "1.0", "3", "32 ", "0    "}, // sample-rate code 11
        {mpeg1Header(0xFB, 0xF0, 0xC0), "1.0", "3", "NA ", "44100"}, // bit-rate index 15
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.header.toHex().constData());
        // Decoding the valid header again before each case restores the baseline, so the cases do
        // not affect each other.
        ClsMP3Probe::decode(m, mpeg1Header()); // a valid header first
        EXPECT_EQ(ClsMP3Probe::decode(m, c.header), 0);
        EXPECT_EQ(m.ValidHeader(), QStringLiteral("False"));
        EXPECT_EQ(m.MPEGVersion(), QLatin1String(c.version));
        EXPECT_EQ(m.Layer(), QLatin1String(c.layer));
        EXPECT_EQ(m.BitRate(), QLatin1String(c.bitRate));
        EXPECT_EQ(m.SampleRate(), QLatin1String(c.sampleRate));
        // A failed decoding never recomputes the frame length, so it stays 417, and PlayTime
        // answers -1.
        EXPECT_EQ(m.FrameLength(), 417);
        EXPECT_EQ(m.PlayTime(), -1);
    }
    // An index-15 header still decoded the channel mode before giving up.
    EXPECT_EQ(m.ChannelMode(), QStringLiteral("Mono        "));
}

TEST_F(HeaderTest, FrameCountAndPlayTimeOfAFourMegabyteFile)
{
    QByteArray b = zeros(4000000);
    putFrame(b, 0);
    clsMP3 m;
    m.setFullName(file(b));
    ASSERT_EQ(m.ReadHeader(), QString());
    // 4000000 / 417 = 9592.3, truncated to 9592 frames.
    EXPECT_EQ(m.TotalFrames(), 9592);
    EXPECT_DOUBLE_EQ(m.PlayTime(), 250.05);
}

TEST_F(HeaderTest, AFileWithoutCandidatesLeavesTheEarlierFields)
{
    QByteArray b = zeros(4000000);
    putFrame(b, 0);
    clsMP3 m;
    m.setFullName(file(b));
    ASSERT_EQ(m.ReadHeader(), QString());

    // 70000 zero bytes hold no candidate in the search window.
    m.setFullName(file(zeros(70000), QStringLiteral("silence.mp3")));
    EXPECT_EQ(m.ReadHeader(), QStringLiteral("-2"));
    EXPECT_FALSE(m.HeaderFound()); // what a display asks before trusting the fields
    // The fields from the first file stay, so a caller must check HeaderFound rather than the
    // fields.
    EXPECT_EQ(m.BitRate(), QStringLiteral("128"));
    EXPECT_EQ(m.SampleRate(), QStringLiteral("44100"));
    EXPECT_EQ(m.TotalFrames(), 9592);
    EXPECT_EQ(m.ValidHeader(), QStringLiteral("True"));
}

TEST_F(HeaderTest, FilesThatCannotBeReadHaveNoHeader)
{
    // A missing file, a directory, an endless device and an empty path all yield "-2".
    for (const QString &path :
         {dir.filePath(QStringLiteral("missing.mp3")), dir.path(), QStringLiteral("/dev/zero"), QString()}) {
        SCOPED_TRACE(path.toStdString());
        clsMP3 m;
        m.setFullName(path);
        EXPECT_EQ(m.ReadHeader(), QStringLiteral("-2"));
    }
}

} // namespace
} // namespace tw
