// What clsMP3 reads from real MP3 files made by lame.
#include "mp3_fixtures.h"
#include "support/mp3gen.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <utility>

namespace tw {
namespace {

using namespace tw::test;

class LameTest : public ::testing::Test {
protected:
    QString tone(const QString &name, const ToneSpec &spec)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(makeTone(path, spec)) << "sox or lame failed for " << name.toStdString();
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(LameTest, ConstantAndVariableBitRates)
{
    struct {
        const char *name;
        ToneSpec spec;
        const char *bitRate; // null: any valid rate
    } cases[] = {
        {"cbr.mp3", cbr128(3.0), "128"},
        {"vbr.mp3", vbrXing(3.0), nullptr},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = tone(QString::fromLatin1(c.name), c.spec);
        clsMP3 m;
        m.setFullName(path);
        ASSERT_EQ(m.ReadMP3Info(), 0);
        EXPECT_EQ(m.ReadHeader(), QString());
        EXPECT_EQ(ClsMP3Probe::findHeader(m), 1); // lame starts with its info frame
        EXPECT_EQ(m.MPEGVersion(), QStringLiteral("1.0"));
        EXPECT_EQ(m.Layer(), QStringLiteral("3"));
        EXPECT_EQ(m.SampleRate(), QStringLiteral("44100"));
        EXPECT_EQ(m.ValidHeader(), QStringLiteral("True"));
        EXPECT_EQ(m.TagPresent(), 0);
        EXPECT_GT(m.TotalFrames(), 0);
        if (c.bitRate) { // constant bit rate: the estimate is the length
            EXPECT_EQ(m.BitRate(), QLatin1String(c.bitRate));
            EXPECT_NEAR(m.PlayTime(), 3.0, 0.2);
        }
    }
}

TEST_F(LameTest, FixturesAreTheSameBytesEveryTime)
{
    // Tests that look at a file's bytes (a chance header in the audio data,
    // the silence before a tone) must see the same bytes on every run.
    for (const auto &[name, spec] : {std::pair{"cbr", cbr128(1.0)}, std::pair{"mpeg2", mpeg2(2.0)}}) {
        SCOPED_TRACE(name);
        QFile a(tone(QStringLiteral("%1-a.mp3").arg(name), spec)), b(tone(QStringLiteral("%1-b.mp3").arg(name), spec));
        ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
        EXPECT_TRUE(a.readAll() == b.readAll());
    }
}

TEST_F(LameTest, Mpeg2FramesAreNeverCandidates)
{
    const QString path = tone(QStringLiteral("mpeg2.mp3"), mpeg2(2.0));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    ASSERT_EQ(uchar(bytes[0]), 0xFF);
    ASSERT_EQ(uchar(bytes[1]) & 0xFE, 0xF2); // MPEG-2 Layer III
    // The audio data of this fixture holds 0xFF 0xFA/0xFB pairs, as a tone's
    // often does: none of them is followed by a frame where a header of that
    // kind says, so none is a header. The tracks of the tests made with the
    // same spec read without rates because of it.
    ASSERT_TRUE(bytes.left(50000).contains("\xFF\xFB") || bytes.left(50000).contains("\xFF\xFA"));

    clsMP3 m;
    m.setFullName(path);
    ASSERT_EQ(m.ReadMP3Info(), 0);
    EXPECT_EQ(ClsMP3Probe::findHeader(m), -2);
    EXPECT_EQ(m.ReadHeader(), QStringLiteral("-2"));
}

TEST_F(LameTest, AnId3v2TagWithALargePictureInFront)
{
    // A picture several windows long, with bytes that look like frames.
    QByteArray picture("\xFF\xD8\xFF\xE0", 4);
    QRandomGenerator random(7);
    for (int i = 0; i < 300000; ++i)
        picture += char(random.bounded(256));
    for (int at = 1000; at + 500 < picture.size(); at += 40000) {
        put(picture, at, mpeg1Header());
        put(picture, at + 417, QByteArray("\xFF\xFB", 2));
    }
    const QString pic = dir.filePath(QStringLiteral("cover.jpg"));
    ASSERT_TRUE(writeFile(pic, picture));

    ToneSpec spec = cbr128(2.0);
    spec.lameArgs << QStringLiteral("--ti") << pic << QStringLiteral("--tt") << QStringLiteral("Cover Song")
                  << QStringLiteral("--ta") << QStringLiteral("Band");
    const QString path = tone(QStringLiteral("cover.mp3"), spec);
    const QByteArray head = [&] {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.read(10) : QByteArray();
    }();
    ASSERT_TRUE(head.startsWith("ID3"));
    const int tagEnd =
        10 + ((head[6] & 0x7F) << 21 | (head[7] & 0x7F) << 14 | (head[8] & 0x7F) << 7 | (head[9] & 0x7F));
    ASSERT_GT(tagEnd, 300000);

    clsMP3 m;
    m.setFullName(path);
    ASSERT_EQ(m.ReadMP3Info(), 0);
    EXPECT_EQ(m.ReadHeader(), QString());
    EXPECT_GT(ClsMP3Probe::findHeader(m), tagEnd); // never inside the picture
    EXPECT_EQ(m.BitRate(), QStringLiteral("128"));
    EXPECT_EQ(m.SampleRate(), QStringLiteral("44100"));
    EXPECT_EQ(m.TagPresent(), -1);
    // lame pads its ID3v1 fields with NULs; they stay.
    EXPECT_TRUE(m.Title().startsWith(QStringLiteral("Cover Song")));
    EXPECT_TRUE(m.Artist().startsWith(QStringLiteral("Band")));
}

} // namespace
} // namespace tw
