// The tag-reader seam on files tagged as the field's taggers tag them
// (mutagen): ID3v2 2.3 and 2.4 in every text encoding, ID3v1 under them,
// APEv2, the LAME header, pictures and loudness values.
#include "mp3_fixtures.h"
#include "mp3info/tagreader.h"
#include "support/mp3gen.h"
#include "support/tagger.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cmath>
#include <sys/resource.h>

namespace tw {
namespace {

using namespace tw::test;

// The tagger's side: python with mutagen. Frames are given as Python
// expressions, added to a new ID3v2 tag that replaces any there is.
const QString kWriteId3v2 = QStringLiteral(R"(
import sys
import mutagen.id3
path, version, frames = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
tag = mutagen.id3.ID3()
for f in frames:
    tag.add(eval(f, vars(mutagen.id3)))
tag.save(path, v1=0, v2_version=version)
)");

const QString kWriteApe = QStringLiteral(R"(
import sys
from mutagen.apev2 import APEv2
tag = APEv2()
for item in sys.argv[2:]:
    key, value = item.split('=', 1)
    tag[key] = value
tag.save(sys.argv[1])
)");

// A Python string literal of text, every character outside ASCII escaped,
// so that no locale stands between the test and the tagger.
QString py(const QString &text)
{
    QString out = QStringLiteral("'");
    for (const char32_t c : text.toUcs4()) {
        if (c >= 0x20 && c < 0x7F && c != '\\' && c != '\'')
            out += QChar(char16_t(c));
        else
            out += QStringLiteral("\\U%1").arg(uint(c), 8, 16, QLatin1Char('0'));
    }
    return out + u'\'';
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class TagReaderTest : public ::testing::Test {
protected:
    void SetUp() override { qputenv("TUNEWELL_CODEPAGE", "CP1252"); }
    void TearDown() override { qunsetenv("TUNEWELL_CODEPAGE"); }

    // A second of tone, made once, copied for each file.
    QString track(const QString &name)
    {
        if (tone_.isEmpty()) {
            tone_ = dir.filePath(QStringLiteral("tone.mp3"));
            EXPECT_TRUE(makeTone(tone_, cbr128(1.0)));
        }
        const QString path = dir.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(tone_, path));
        return path;
    }
    QString id3v2(const QString &name, int version, const QStringList &frames)
    {
        const QString path = track(name);
        QString out;
        EXPECT_TRUE(runTagger(kWriteId3v2, QStringList{path, QString::number(version)} + frames, &out))
            << out.toStdString();
        return path;
    }
    void appendV1(const QString &path, const QByteArray &block)
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(block);
    }

    QTemporaryDir dir;

private:
    QString tone_;
};

TEST_F(TagReaderTest, Id3v2TextsInEveryEncoding)
{
    const struct {
        const char *what;
        int version;
        int encoding; // 0 Latin-1, 1 UTF-16, 2 UTF-16BE, 3 UTF-8
        QString title, artist, album;
    } cases[] = {
        {"2.3 UTF-16, Chinese", 3, 1, QStringLiteral("吻别"), QStringLiteral("張學友"), QStringLiteral("吻别")},
        {"2.3 UTF-16, accents", 3, 1, QStringLiteral("Jóga"), QStringLiteral("Björk"), QStringLiteral("Homogenic")},
        {"2.4 UTF-8, Chinese and accents", 4, 3, QStringLiteral("One More Time 一次"), QStringLiteral("Daft Punk"),
         QStringLiteral("Discovery é")},
        {"2.4 UTF-16BE", 4, 2, QStringLiteral("月亮代表我的心"), QStringLiteral("鄧麗君"), QStringLiteral("Café")},
        {"2.3 Latin-1, accents", 3, 0, QStringLiteral("Café"), QStringLiteral("Mötley"), QStringLiteral("Noël")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const auto frame = [&](const char *id, const QString &text) {
            return QStringLiteral("%1(encoding=%2, text=%3)").arg(QLatin1String(id)).arg(c.encoding).arg(py(text));
        };
        const QString path = id3v2(QStringLiteral("v2.mp3"), c.version,
                                   {frame("TIT2", c.title), frame("TPE1", c.artist), frame("TALB", c.album),
                                    QStringLiteral("TRCK(encoding=3, text='7/12')"),
                                    QStringLiteral("TDRC(encoding=3, text='1997-09-22')"),
                                    QStringLiteral("TCON(encoding=3, text='(13)')"),
                                    QStringLiteral("COMM(encoding=3, lang='eng', desc='', text='A note')")});
        const TrackTags t = readTrackTags(path);
        EXPECT_TRUE(t.found);
        EXPECT_EQ(t.title, c.title);
        EXPECT_EQ(t.artist, c.artist);
        EXPECT_EQ(t.album, c.album);
        EXPECT_EQ(t.trackNumber, 7);
        EXPECT_EQ(t.year, QStringLiteral("1997"));
        EXPECT_EQ(t.genre, QStringLiteral("Pop")); // genre 13 by its number
        EXPECT_EQ(t.comment, QStringLiteral("A note"));
    }
}

TEST_F(TagReaderTest, Id3v2FirstThenId3v1FieldByField)
{
    // v2 has a title and an artist; v1 all three: the album comes from v1.
    const QString both = id3v2(QStringLiteral("both.mp3"), 3,
                               {QStringLiteral("TIT2(encoding=1, text='Title from v2')"),
                                QStringLiteral("TPE1(encoding=1, text='Artist from v2')")});
    appendV1(both, tagBlock("Title from v1", "Artist from v1", "Album from v1", "1999", "", 17, '\0'));
    TrackTags t = readTrackTags(both);
    EXPECT_EQ(t.title, QStringLiteral("Title from v2"));
    EXPECT_EQ(t.artist, QStringLiteral("Artist from v2"));
    EXPECT_EQ(t.album, QStringLiteral("Album from v1")); // NUL padding gone
    EXPECT_EQ(t.year, QStringLiteral("1999"));

    // v1 alone reads as before.
    const QString v1 = track(QStringLiteral("v1.mp3"));
    appendV1(v1, tagBlock("Song", "Band", "", "", ""));
    t = readTrackTags(v1);
    EXPECT_TRUE(t.found);
    EXPECT_EQ(t.title, QStringLiteral("Song"));
    EXPECT_EQ(t.artist, QStringLiteral("Band"));
    EXPECT_TRUE(t.album.isEmpty());
    EXPECT_EQ(t.trackNumber, 0); // a comment of blanks holds no number

    // ID3v1.1: a NUL, then the track number, at the comment's end.
    const QString v11 = track(QStringLiteral("v11.mp3"));
    appendV1(v11, tagBlock("Song", "Band", "", "", QByteArray("A note").leftJustified(29, '\0') + '\x05'));
    t = readTrackTags(v11);
    EXPECT_EQ(t.trackNumber, 5);
    EXPECT_EQ(t.comment, QStringLiteral("A note"));

    // No tag at all, and no file at all.
    t = readTrackTags(track(QStringLiteral("none.mp3")));
    EXPECT_FALSE(t.found);
    EXPECT_TRUE(t.title.isEmpty());
    EXPECT_FALSE(readTrackTags(dir.filePath(QStringLiteral("missing.mp3"))).found);
    EXPECT_FALSE(readTrackTags(dir.path()).found); // a folder
}

TEST_F(TagReaderTest, Latin1FramesFollowTheCodePage)
{
    // GBK bytes in a frame marked Latin-1, as older Chinese taggers wrote.
    const QString path = id3v2(
        QStringLiteral("gbk.mp3"), 3,
        {QStringLiteral("TIT2(encoding=0, text=%1.encode('gbk').decode('latin-1'))").arg(py(QStringLiteral("吻别"))),
         QStringLiteral("TPE1(encoding=0, text='Caf\\xe9')")});
    qputenv("TUNEWELL_CODEPAGE", "GBK"); // as under zh_CN
    TrackTags t = readTrackTags(path);
    EXPECT_EQ(t.title, QStringLiteral("吻别"));
    qputenv("TUNEWELL_CODEPAGE", "CP1252"); // a Western locale: real Latin-1 text
    t = readTrackTags(path);
    EXPECT_EQ(t.artist, QStringLiteral("Café"));
    EXPECT_NE(t.title, QStringLiteral("吻别"));
    // UTF-8 bytes marked Latin-1 (a common fault) read as UTF-8 in any locale.
    const QString utf8 = id3v2(QStringLiteral("utf8.mp3"), 3,
                               {QStringLiteral("TIT2(encoding=0, text=%1.encode('utf-8').decode('latin-1'))")
                                    .arg(py(QStringLiteral("Björk")))});
    EXPECT_EQ(readTrackTags(utf8).title, QStringLiteral("Björk"));
}

TEST_F(TagReaderTest, Id3v22TagsAreRead)
{
    // mutagen writes 2.3 and 2.4 only: a 2.2 tag by hand, with 3-letter frames.
    QByteArray frames;
    for (const auto &[id, text] :
         {std::pair{"TT2", QByteArray("Old Title")}, std::pair{"TP1", QByteArray("Old Band")}}) {
        const QByteArray body = '\0' + text;
        frames += QByteArray(id) + bytesOf({0, 0, int(body.size())}) + body;
    }
    const QString path = track(QStringLiteral("v22.mp3"));
    const QByteArray audio = readAll(path);
    ASSERT_TRUE(writeFile(path, id3v2Header(uint32_t(frames.size() + 64), 2) + frames + QByteArray(64, '\0') + audio));
    const TrackTags t = readTrackTags(path);
    EXPECT_EQ(t.title, QStringLiteral("Old Title"));
    EXPECT_EQ(t.artist, QStringLiteral("Old Band"));
}

TEST_F(TagReaderTest, TheFrontCoverElseTheFirstPicture)
{
    const QString pics = QStringLiteral("APIC(encoding=3, mime='image/png', type=%1, desc='%2', data=b'%3')");
    const QString both = id3v2(QStringLiteral("both.mp3"), 4,
                               {pics.arg(0).arg(QStringLiteral("other"), QStringLiteral("OTHER")),
                                pics.arg(3).arg(QStringLiteral("front"), QStringLiteral("FRONT"))});
    TrackTags t = readTrackTags(both, TagParts::TextAndPicture);
    ASSERT_TRUE(t.picture);
    EXPECT_EQ(t.picture->type, 3);
    EXPECT_EQ(t.picture->data, "FRONT");
    EXPECT_EQ(t.picture->mimeType, "image/png");
    EXPECT_FALSE(readTrackTags(both).picture) << "a text read leaves the pictures";

    // No front cover: the picture there is (the tagger decides the order).
    const QString other =
        id3v2(QStringLiteral("other.mp3"), 3, {pics.arg(8).arg(QStringLiteral("artist"), QStringLiteral("ARTIST"))});
    t = readTrackTags(other, TagParts::TextAndPicture);
    ASSERT_TRUE(t.picture);
    EXPECT_EQ(t.picture->data, "ARTIST");
}

TEST_F(TagReaderTest, LoudnessValuesFromEveryPlace)
{
    // TXXX as foobar2000 and most taggers write it, in any case of its name.
    TrackTags t =
        readTrackTags(id3v2(QStringLiteral("txxx.mp3"), 4,
                            {QStringLiteral("TXXX(encoding=3, desc='REPLAYGAIN_TRACK_GAIN', text='-6.50 dB')"),
                             QStringLiteral("TXXX(encoding=3, desc='replaygain_track_peak', text='0.988')"),
                             QStringLiteral("TXXX(encoding=3, desc='REPLAYGAIN_ALBUM_GAIN', text='+1.25 dB')"),
                             QStringLiteral("TXXX(encoding=3, desc='REPLAYGAIN_ALBUM_PEAK', text='1.05')")}));
    EXPECT_DOUBLE_EQ(t.replayGain.trackGain.value_or(99), -6.5);
    EXPECT_DOUBLE_EQ(t.replayGain.trackPeak.value_or(99), 0.988);
    EXPECT_DOUBLE_EQ(t.replayGain.albumGain.value_or(99), 1.25);
    EXPECT_DOUBLE_EQ(t.replayGain.albumPeak.value_or(99), 1.05);

    // RVA2 (quodlibet's way).
    t = readTrackTags(id3v2(QStringLiteral("rva2.mp3"), 4,
                            {QStringLiteral("RVA2(desc='track', channel=1, gain=-3.5, peak=0.5)"),
                             QStringLiteral("RVA2(desc='album', channel=1, gain=-4.0, peak=0.75)")}));
    EXPECT_NEAR(t.replayGain.trackGain.value_or(99), -3.5, 0.01);
    EXPECT_NEAR(t.replayGain.trackPeak.value_or(99), 0.5, 0.001);
    EXPECT_NEAR(t.replayGain.albumGain.value_or(99), -4.0, 0.01);
    EXPECT_NEAR(t.replayGain.albumPeak.value_or(99), 0.75, 0.001);
    // RVA2 can say +-64 dB: beyond the bounds of a written value it is a
    // broken tag (what else the file says may stand), and its peak still counts.
    t = readTrackTags(id3v2(QStringLiteral("rva2-loud.mp3"), 4,
                            {QStringLiteral("RVA2(desc='track', channel=1, gain=63.5, peak=0.5)")}));
    EXPECT_LE(std::abs(t.replayGain.trackGain.value_or(0)), 60.0);
    EXPECT_NEAR(t.replayGain.trackPeak.value_or(99), 0.5, 0.001);

    // APEv2, as mp3gain leaves it.
    const QString ape = track(QStringLiteral("ape.mp3"));
    QString out;
    ASSERT_TRUE(runTagger(kWriteApe,
                          {ape, QStringLiteral("REPLAYGAIN_TRACK_GAIN=-2.00 dB"),
                           QStringLiteral("MP3GAIN_MINMAX=100,200"), QStringLiteral("Title=From APE")},
                          &out))
        << out.toStdString();
    t = readTrackTags(ape);
    EXPECT_DOUBLE_EQ(t.replayGain.trackGain.value_or(99), -2.0);
    EXPECT_EQ(t.title, QStringLiteral("From APE"));

    // lame's own measure in its header, when no tag says otherwise.
    t = readTrackTags(track(QStringLiteral("lame.mp3")));
    ASSERT_TRUE(t.replayGain.trackGain);
    EXPECT_LT(*t.replayGain.trackGain, -3.0);
    EXPECT_FALSE(t.replayGain.albumGain);

    // Nonsense is no value.
    t = readTrackTags(id3v2(QStringLiteral("bad.mp3"), 3,
                            {QStringLiteral("TXXX(encoding=1, desc='REPLAYGAIN_TRACK_GAIN', text='loud')"),
                             QStringLiteral("TXXX(encoding=1, desc='REPLAYGAIN_ALBUM_GAIN', text='-900 dB')"),
                             QStringLiteral("TXXX(encoding=1, desc='REPLAYGAIN_TRACK_PEAK', text='-1')")}));
    EXPECT_LT(t.replayGain.trackGain.value_or(0), -3.0) << "the LAME header's, the tag's being nonsense";
    EXPECT_FALSE(t.replayGain.albumGain);
    EXPECT_FALSE(t.replayGain.trackPeak);
}

// Hostile tags: nothing crashes, nothing is read past the file, memory
// stays bounded.
TEST_F(TagReaderTest, HostileTags)
{
    const QByteArray audio = readAll(track(QStringLiteral("audio.mp3")));
    const auto frame24 = [](const char *id, const QByteArray &body) {
        const uint32_t n = uint32_t(body.size());
        return QByteArray(id)
               + bytesOf({int((n >> 21) & 0x7F), int((n >> 14) & 0x7F), int((n >> 7) & 0x7F), int(n & 0x7F), 0, 0})
               + body;
    };
    const QByteArray title = frame24("TIT2", QByteArray("\x03Still here", 11));

    // Chapters nested in chapters, 20000 deep.
    QByteArray nested = title;
    for (int i = 0; i < 20000; ++i)
        nested = frame24("CHAP", QByteArray("c\0", 2) + QByteArray(16, '\0') + nested);
    const QString deep = dir.filePath(QStringLiteral("deep.mp3"));
    ASSERT_TRUE(writeFile(deep, id3v2Header(uint32_t(nested.size() + title.size()), 4) + nested + title + audio));
    EXPECT_EQ(readTrackTags(deep, TagParts::TextAndPicture).title, QStringLiteral("Still here"));

    // A picture frame that declares 500 MB in a tag of a few bytes, and a
    // tag that declares 256 MB in a file of 30 kB.
    rusage before{};
    ::getrusage(RUSAGE_SELF, &before);
    // ID3v2.3 sizes are plain 32-bit numbers: 500 MB fits.
    const QByteArray title23 = QByteArray("TIT2") + bytesOf({0, 0, 0, 11, 0, 0}) + QByteArray("\0Still here", 11);
    const QByteArray huge =
        title23 + QByteArray("APIC") + bytesOf({0x1D, 0xCD, 0x65, 0x00, 0, 0}) + QByteArray("\0image/png\0\x03\0", 13);
    const QString big = dir.filePath(QStringLiteral("big.mp3"));
    ASSERT_TRUE(writeFile(big, id3v2Header(uint32_t(huge.size()), 3) + huge + audio));
    TrackTags t = readTrackTags(big, TagParts::TextAndPicture);
    EXPECT_EQ(t.title, QStringLiteral("Still here"));
    EXPECT_FALSE(t.picture);
    const QString longTag = dir.filePath(QStringLiteral("long.mp3"));
    ASSERT_TRUE(writeFile(longTag, id3v2Header(0x0FFFFFFF, 3) + title23 + audio));
    t = readTrackTags(longTag, TagParts::TextAndPicture);
    EXPECT_FALSE(t.picture);
    rusage after{};
    ::getrusage(RUSAGE_SELF, &after);
    EXPECT_LT(after.ru_maxrss - before.ru_maxrss, 50 * 1024) << "kB more at the peak";
}

} // namespace
} // namespace tw
