#include "platform/paths.h"

#include <gtest/gtest.h>

using namespace tw;

TEST(Paths, FixPathAppendsOneSeparator)
{
    const struct { const char *in, *out; } cases[] = {
        {"", "/"}, {"/", "/"}, {"/music", "/music/"}, {"/music/", "/music/"}, {"a", "a/"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FixPath(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Paths, FolderFormKeepsOnlyTheRootSeparator)
{
    EXPECT_EQ(folderForm("/"), "/");
    EXPECT_EQ(folderForm("/music/"), "/music");
    EXPECT_EQ(folderForm("/music//"), "/music");
    EXPECT_EQ(folderForm("/music"), "/music");
}

TEST(Paths, NamesAndPatternsIgnoreCase)
{
    EXPECT_TRUE(sameName("Front.JPG", "front.jpg"));
    EXPECT_TRUE(endsWithNoCase("TRACK.MP3", ".mp3"));
    EXPECT_TRUE(matchesPattern("Cover_FRONT.jpg", "*front*.jpg"));
    EXPECT_FALSE(matchesPattern("front.jpg.txt", "*front*.jpg"));
    EXPECT_FALSE(matchesPattern("folder.jpg", "*front*.jpg"));
    EXPECT_TRUE(lessNoCase("abc", "ABD"));
    EXPECT_TRUE(lessNoCase("/music", "/music/Jazz")); // a prefix sorts first
}

TEST(Paths, EveryByteStringSurvivesTheTripThroughText)
{
    // Names as a disk may hold them: valid UTF-8, Latin-1 bytes, cut or
    // overlong sequences, encoded surrogates, bytes that are never UTF-8.
    const QByteArray names[] = {
        "caf\xc3\xa9 album", "caf\xe9 album", "x\xff", "\xc3", "a\xe2\x82", "\xc0\x80", "\xed\xa0\x80",
        "\xf4\x90\x80\x80", "\xf0\x9f\x8e\xb5 song", "\x80\xbf\xfe", "plain",
    };
    for (const QByteArray &bytes : names)
        EXPECT_EQ(nativePath(fromNativePath(bytes)), bytes) << bytes.toHex().toStdString();
    QByteArray all;
    for (int b = 1; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(nativePath(fromNativePath(all)), all);
}

TEST(Paths, ValidUtf8ReadsAsItsTextAndOtherBytesAsEscapes)
{
    EXPECT_EQ(fromNativePath("caf\xc3\xa9 \xe6\xad\x8c \xf0\x9f\x8e\xb5"), QString::fromUtf8("café 歌 🎵"));
    EXPECT_EQ(nativePath(QString::fromUtf8("café 歌 🎵")), QByteArray("caf\xc3\xa9 \xe6\xad\x8c \xf0\x9f\x8e\xb5"));
    const QString latin1 = fromNativePath("caf\xe9");
    ASSERT_EQ(latin1.size(), 4);
    EXPECT_EQ(latin1.at(3).unicode(), 0xDCE9); // one escape for the one stray byte
    EXPECT_FALSE(latin1.contains(QChar::ReplacementCharacter));
    EXPECT_NE(fromNativePath("x\xff"), fromNativePath("x\xfe")); // distinct names stay distinct
}

TEST(Paths, FileUrlsCarryTheNamesBytes)
{
    const struct {
        QByteArray bytes;
        const char *url;
    } rows[] = {
        {"/music/a b/01.mp3", "file:///music/a%20b/01.mp3"},
        {"/music/caf\xc3\xa9/#1?.mp3", "file:///music/caf%C3%A9/%231%3F.mp3"},
        {"/music/caf\xe9/x\xff.mp3", "file:///music/caf%E9/x%FF.mp3"},
    };
    for (const auto &r : rows)
        EXPECT_EQ(fileUrl(fromNativePath(r.bytes)), QString::fromLatin1(r.url)) << r.url;
}
