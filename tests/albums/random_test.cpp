#include "albums/random.h"
#include "albums/stepping.h"
#include "core/keypress.h"
#include "support/playerfixture.h"

#include <algorithm>

using namespace tw;

TEST(RandomEntries, EightDigitsAlbumThenTrack)
{
    EXPECT_EQ(randomEntry(3, 12), "00030012");
    EXPECT_EQ(randomEntryAlbum("00030012"), 3);
    EXPECT_EQ(randomEntryTrack("00030012"), 12);
    EXPECT_EQ(randomEntry(9999, 9999), "99999999");
}

class Random : public test::PlayerFixture {};

TEST_F(Random, CollectionOfTwoAndThreeTracks)
{
    music.addAlbum("a", 2);
    music.addAlbum("b", 3);
    start();
    buildCollectionList(*app);
    EXPECT_EQ(app->st.RandomList, (QStringList{"00000000", "00000001", "00010000", "00010001", "00010002"}));

    KeyPress(*app, Cmd::RandomCollection);
    ASSERT_TRUE(app->modes.RandomOn());
    QStringList sorted = app->st.RandomList;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (QStringList{"00000000", "00000001", "00010000", "00010001", "00010002"}));
    EXPECT_EQ(text(Label::LbTrack), "Track 1 of 5");
    const QString first = app->st.RandomList[0];
    EXPECT_EQ(where(), std::make_pair(randomEntryAlbum(first), randomEntryTrack(first)));
    EXPECT_TRUE(showsFace(HotSpot::HsRandom, Face::Prandom, 1));

    // The whole order, then around again without a new shuffle.
    QStringList played{first};
    for (int i = 0; i < 5; ++i) {
        NextTrack(*app);
        played << randomEntry(where().first, where().second);
    }
    EXPECT_EQ(played.mid(0, 5), app->st.RandomList);
    EXPECT_EQ(played[5], first);
    PrevTrack(*app);
    EXPECT_EQ(app->st.RandomPos, 4);

    // The random hot spot leaves random play at once, the track plays on.
    const auto here = where();
    HsRandomClick(*app);
    EXPECT_FALSE(app->modes.RandomOn());
    EXPECT_TRUE(app->st.RandomList.isEmpty());
    EXPECT_EQ(where(), here);
    EXPECT_EQ(text(Label::LbTrack), QStringLiteral("Track %1 of %2").arg(here.second + 1).arg(app->st.PlayList.size()));
    EXPECT_TRUE(showsFace(HotSpot::HsRandom, Face::Prandom, 0));
}

TEST_F(Random, RandomiseListShufflesEveryEntry)
{
    music.addAlbum("a", 1);
    start();
    QStringList list;
    for (int t = 0; t < 40; ++t)
        list << randomEntry(0, t);
    app->own<PlayerState>().RandomList = list;
    app->own<PlayerState>().RandomPos = 7;
    RandomiseList(*app);
    EXPECT_EQ(app->st.RandomPos, 0);
    QStringList sorted = app->st.RandomList;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, list); // the same entries...
    // ...in another order: of 40 entries about one stays in place (ten or
    // more by chance about once in ten million shuffles).
    int inPlace = 0;
    for (int i = 0; i < list.size(); ++i)
        inPlace += app->st.RandomList[i] == list[i];
    EXPECT_LT(inPlace, 10) << app->st.RandomList.join(' ').toStdString();

    // Fewer than two entries stay as they are.
    app->own<PlayerState>().RandomList = {randomEntry(3, 4)};
    RandomiseList(*app);
    EXPECT_EQ(app->st.RandomList, QStringList{randomEntry(3, 4)});
}

TEST_F(Random, MenuEnableRulesAndOneAlbum)
{
    music.addAlbum("a", 3);
    start();
    EXPECT_TRUE(optCurrantEnabled(*app));
    EXPECT_FALSE(optCollectionEnabled(*app)); // one album: not offered in the menu...
    KeyPress(*app, Cmd::RandomCollection);    // ...but the key still shuffles its tracks
    EXPECT_TRUE(app->modes.RandomOn());
    EXPECT_EQ(app->st.RandomList.size(), 3);

    test::Collection two;
    two.addAlbum("x", 2);
    two.addAlbum("y", 1);
    KeyPress(*app, Cmd::RandomCollection);
    ScanCollection(*app, two.root());
    BuildAlbumNames(*app);
    startFirstAlbum(*app);
    EXPECT_FALSE(optCurrantEnabled(*app)); // two tracks are too few to shuffle
    EXPECT_TRUE(optCollectionEnabled(*app));
}

TEST_F(Random, WithinTheAlbumAndLeavingByAnAlbumButton)
{
    music.addAlbum("a", 4);
    music.addAlbum("b", 2);
    start();
    selectTrack(*app, 2);
    OptCurrantClick(*app);
    ASSERT_TRUE(app->modes.RandomOn());
    EXPECT_EQ(where(), std::make_pair(0, 2)); // the current track plays on
    for (int i = 0; i < 8; ++i) {
        NextTrack(*app);
        EXPECT_EQ(where().first, 0);
    }
    HsAlbumClick(*app, 1);
    EXPECT_FALSE(app->modes.RandomOn());
    EXPECT_EQ(where(), std::make_pair(1, 0));
}

TEST_F(Random, EmptyCollectionAndVanishedTracks)
{
    start(); // nothing to play
    KeyPress(*app, Cmd::RandomCollection);
    EXPECT_FALSE(app->modes.RandomOn());
    HsRandomClick(*app); // no menu either
    EXPECT_FALSE(app->modes.RandomOn());

    music.addAlbum("a", 3);
    music.addAlbum("b", 1);
    start();
    KeyPress(*app, Cmd::RandomCollection);
    // An entry naming a track that has gone since the list was built.
    app->own<PlayerState>().RandomList = {"00000007", "00010000"};
    app->own<PlayerState>().RandomPos = 1;
    NextTrack(*app);
    EXPECT_EQ(where(), std::make_pair(0, 2)); // the album's last track instead
}
