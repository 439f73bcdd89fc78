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
