/*
 * Tests the path and name helpers: trailing separators, case-insensitive names and wildcard
 * patterns, the album sort order, and the round trip between a file name's raw bytes and text. Two
 * tests take Qt itself as the reference, comparing matchesPattern with
 * QRegularExpression::wildcardToRegularExpression and lessNoCase with a case-insensitive
 * QString::compare that a case-sensitive one breaks ties for, over grids of inputs. The byte tests
 * require fromNativePath and nativePath to undo each other for any byte string, and fileUrl to
 * percent-encode the name's original bytes.
 */
#include "platform/paths.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

using namespace tw;

TEST(Paths, FixPathAppendsOneSeparator)
{
    const struct {
        const char *in, *out;
    } cases[] = {
        {"", "/"}, {"/", "/"}, {"/music", "/music/"}, {"/music/", "/music/"}, {"a", "a/"},
    };
    // Every result ends in exactly one slash, and the empty string becomes the root.
    for (const auto &c : cases)
        EXPECT_EQ(FixPath(QString::fromUtf8(c.in)), QString::fromUtf8(c.out)) << c.in;
}

TEST(Paths, FolderFormKeepsOnlyTheRootSeparator)
{
    EXPECT_EQ(folderForm("/"), "/");
    EXPECT_EQ(folderForm("/music/"), "/music");
    // Several trailing separators all go, not just the last.
    EXPECT_EQ(folderForm("/music//"), "/music");
    EXPECT_EQ(folderForm("/music"), "/music");
}

TEST(Paths, NamesAndPatternsIgnoreCase)
{
    EXPECT_TRUE(sameName("Front.JPG", "front.jpg"));
    EXPECT_TRUE(endsWithNoCase("TRACK.MP3", ".mp3"));
    EXPECT_TRUE(matchesPattern("Cover_FRONT.jpg", "*front*.jpg"));
    // The pattern is anchored at the end, so an extension after the match makes it fail.
    EXPECT_FALSE(matchesPattern("front.jpg.txt", "*front*.jpg"));
    EXPECT_FALSE(matchesPattern("folder.jpg", "*front*.jpg"));
    EXPECT_TRUE(lessNoCase("abc", "ABD"));
    EXPECT_TRUE(lessNoCase("/music", "/music/Jazz")); // a prefix sorts first
}

// Patterns match as the toolkit's wildcards do (the reference here):
// stars that must give characters back, question marks on a pair of
// surrogates, case folded beyond ASCII, nothing past either end.
TEST(Paths, PatternsMatchAsTheToolkitsWildcards)
{
    // One code point outside the basic plane, held as two UTF-16 units, so a single '?' must take
    // both.
    const QString astral = QString::fromUcs4(U"\U0001F3B5");
    // Two code points that each take two UTF-16 units, so case folding must treat each pair whole.
    const QString deseret = QString::fromUcs4(U"\U00010400"), deseretSmall = QString::fromUcs4(U"\U00010428");
    const struct {
        QString name, pattern;
    } cases[] = {
        {"front.jpg", "*front*.jpg"},
        {"frontfront.jpg.jpg", "*front*.jpg"},
        {"xfrox.jpg", "*front*.jpg"},
        {"FRONT.JPG.jpg", "*front*.jpg"},
        {"albumart.bmp", "albumart*."},
        {"albumart_small.bmp", "albumart*.bmp"},
        {"cover.jpeg", "cover.jpg"},
        {"", "*"},
        {"", "?"},
        {"a", ""},
        {"ab", "a?"},
        {"abc", "a?"},
        {astral + ".jpg", "?.jpg"},
        {"x" + astral + "y", "x?y"},
        {QString::fromUtf8("ÄLBUM.JPG"), QString::fromUtf8("älbum.jpg")},
        {QString::fromUcs4(U"\u212Aey.jpg"), "key.jpg"}, // Kelvin sign
        {deseret + ".jpg", deseretSmall + ".jpg"},
        {"a*b", "a*b"},
        {"aXXbXXb", "a*b*b"},
        {"aXXbXX", "a*b*b"},
    };
    for (const auto &c : cases) {
        // The regular expression is built fresh for each case with the case-insensitive option,
        // and only the two answers are compared, so each row checks agreement, not a fixed
        // outcome.
        const QRegularExpression toolkit(QRegularExpression::wildcardToRegularExpression(c.pattern),
                                         QRegularExpression::CaseInsensitiveOption);
        EXPECT_EQ(matchesPattern(c.name, c.pattern), toolkit.match(c.name).hasMatch())
            << c.name.toStdString() << " ~ " << c.pattern.toStdString();
    }
}

// The album order's quick comparison gives the toolkit's answer: case
// folded beyond ASCII, pairs of surrogates folded whole, escapes of stray
// bytes, prefixes first, and names equal but for case in a fixed order.
TEST(Paths, AlbumOrderIsTheToolkitsComparisonWithoutRegardToCase)
{
    // Names that compare equal without case fall back to the ordinary comparison, so two different
    // names are never equal in this order and a name is never less than itself.
    const auto reference = [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    };
    // Every name is compared with every other, itself included, so an equal pair must give false
    // both ways.
    const QString names[] = {
        "",
        "a",
        "A",
        "ab",
        "aB",
        "a b",
        "a-b",
        "a/b",
        "A/",
        "a0",
        "Z",
        "_",
        "[",
        "`",
        "{",
        QString::fromUtf8("\xc3\xa9"),
        QString::fromUtf8("\xc3\x89"),
        QString::fromUtf8("e\xcc\x81"),
        QString::fromUtf8("\xe2\x84\xaa"),
        "k",
        "K",
        QString::fromUtf8("\xc5\xbf"),
        "s",
        "S",
        QString::fromUtf8("\xc3\x9f"),
        "ss",
        "SS",
        QString::fromUtf8("\xf0\x90\x90\x80"),
        QString::fromUtf8("\xf0\x90\x90\xa8"),
        QString::fromUtf8("\xf0\x90\x90\x81"),
        fromNativePath("caf\xe9"),
        fromNativePath("caf\xc3\xa9"),
        fromNativePath("x\xff"),
        fromNativePath("X\xfe"),
        QString::fromUtf8("\xe6\xad\x8c"),
    };
    // Three prefixes: none, the exact prefix of y, and one that differs from it only by case, so
    // the comparison must carry on correctly past a prefix that is equal but for case.
    for (const QString &prefix : {QString(), QStringLiteral("/home/Music/"), QStringLiteral("/home/music/")})
        for (const QString &a : names)
            for (const QString &b : names) {
                // y always carries the capitalised prefix, so x and y may differ in prefix as well
                // as name; the second check compares the two names under one shared prefix.
                const QString x = prefix + a, y = QStringLiteral("/home/Music/") + b;
                EXPECT_EQ(lessNoCase(x, y), reference(x, y)) << x.toStdString() << " < " << y.toStdString();
                EXPECT_EQ(lessNoCase(prefix + a, prefix + b), reference(prefix + a, prefix + b))
                    << a.toStdString() << " < " << b.toStdString();
            }
}

TEST(Paths, EveryByteStringSurvivesTheTripThroughText)
{
    // Names as a disk may hold them: valid UTF-8, Latin-1 bytes, cut or
    // overlong sequences, encoded surrogates, bytes that are never UTF-8.
    const QByteArray names[] = {
        "caf\xc3\xa9 album", "caf\xe9 album",         "x\xff",        "\xc3",  "a\xe2\x82", "\xc0\x80", "\xed\xa0\x80",
        "\xf4\x90\x80\x80",  "\xf0\x9f\x8e\xb5 song", "\x80\xbf\xfe", "plain",
    };
    for (const QByteArray &bytes : names)
        EXPECT_EQ(nativePath(fromNativePath(bytes)), bytes) << bytes.toHex().toStdString();
    QByteArray all;
    // All 255 non-zero byte values in one string, checked as a whole.
    for (int b = 1; b < 256; ++b)
        all += char(b);
    EXPECT_EQ(nativePath(fromNativePath(all)), all);
}

TEST(Paths, ValidUtf8ReadsAsItsTextAndOtherBytesAsEscapes)
{
    // Valid UTF-8 decodes to its text, and that text encodes back to the same bytes.
    EXPECT_EQ(fromNativePath("caf\xc3\xa9 \xe6\xad\x8c \xf0\x9f\x8e\xb5"), QString::fromUtf8("café 歌 🎵"));
    EXPECT_EQ(nativePath(QString::fromUtf8("café 歌 🎵")), QByteArray("caf\xc3\xa9 \xe6\xad\x8c \xf0\x9f\x8e\xb5"));
    const QString latin1 = fromNativePath("caf\xe9");
    // Three characters for "caf" and one for the stray byte: four in all.
    ASSERT_EQ(latin1.size(), 4);
    // The stray byte 0xE9 becomes 0xDC00 plus the byte, 0xDCE9.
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
