// The album browser's tag titles: read off the window's thread on the first
// question, nothing where the tags name no album, and nothing of an album
// list that has gone.
#include "albums/albumtitles.h"
#include "support/collection.h"
#include "support/qtapp.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tw;

TEST(AlbumTitles, TheFirstTracksAlbumTitleOnceReadNothingWhereTagsNameNone)
{
    test::ensureGuiApp();
    test::Collection music;
    ASSERT_TRUE(music.isValid()) << "sox and lame are needed";
    // The first track by name speaks for the album.
    ASSERT_TRUE(music.addLameFile("Björk - Homogenic/01 - Hunter.mp3",
                                  {"-b", "128", "--id3v2-only", "--tl", "Homogenic", "--tt", "Hunter"}));
    ASSERT_TRUE(music.addLameFile("Björk - Homogenic/02.mp3", {"-b", "128", "--id3v2-only", "--tl", "Not this"}));
    ASSERT_TRUE(music.addLameFile("Plain/01.mp3", {"-b", "128"}));
    ASSERT_TRUE(music.addLameFile("Titled only/01.mp3", {"-b", "128", "--id3v1-only", "--tt", "A title"}));

    AlbumTitles titles;
    QSignalSpy read(&titles, &AlbumTitles::titleRead);
    titles.reset({music.path("Björk - Homogenic"), music.path("Plain"), music.path("Titled only"), music.path("Gone")});
    for (int album = 0; album < 4; ++album)
        EXPECT_EQ(titles.title(album), QString()) << album; // asked: read meanwhile
    EXPECT_EQ(titles.title(4), QString());                  // beyond the list: nothing asked
    ASSERT_TRUE(test::waitFor([&] { return read.count() == 4; }, 10000));
    EXPECT_EQ(titles.title(0), QStringLiteral("Homogenic"));
    for (int album = 1; album < 4; ++album)
        EXPECT_EQ(titles.title(album), QString()) << album;
    EXPECT_EQ(read.count(), 4); // known answers are not read again

    // Answers still on their way for a list that has gone are dropped.
    titles.reset({music.path("Plain"), music.path("Björk - Homogenic")});
    EXPECT_EQ(titles.title(1), QString());
    titles.reset({music.path("Björk - Homogenic"), music.path("Plain")});
    ASSERT_FALSE(test::waitFor([&] { return read.count() > 4; }, 500));
    EXPECT_EQ(titles.title(0), QString()); // asked anew for this list
    ASSERT_TRUE(test::waitFor([&] { return read.count() == 5; }, 10000));
    EXPECT_EQ(read.last().at(0).toInt(), 0);
    EXPECT_EQ(titles.title(0), QStringLiteral("Homogenic"));
}
