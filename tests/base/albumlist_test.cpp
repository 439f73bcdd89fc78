#include "base/albumlist.h"
#include "platform/paths.h"

#include <gtest/gtest.h>

using namespace tw;

// The list gives back exactly what went in, a name that is not UTF-8
// included, and a copy taken before a change keeps what it was given.
TEST(AlbumList, KeepsEveryPathAndCopiesStayAsTheyWere)
{
    const QString odd = fromNativePath("/m/caf\xe9"); // a byte that is not UTF-8
    AlbumList list{QStringLiteral("/m"), QStringLiteral("/m/a"), odd, QString()};
    ASSERT_EQ(list.size(), 4);
    EXPECT_EQ(list[2], odd);
    EXPECT_EQ(nativePath(list[2]), QByteArray("/m/caf\xe9"));
    EXPECT_EQ(list[3], QString());
    EXPECT_EQ(list.indexOf(u"/m/a"), 1);
    EXPECT_EQ(list.indexOf(u"/m/A"), -1);

    const AlbumList before = list;
    EXPECT_TRUE(before.sharesWith(list));
    list << QStringLiteral("/m/z");
    list.squeeze();
    EXPECT_FALSE(before.sharesWith(list));
    EXPECT_EQ(before.size(), 4);
    EXPECT_EQ(list.last(), "/m/z");
    EXPECT_EQ(before.toStringList(), (QStringList{"/m", "/m/a", odd, ""}));

    list.clear();
    EXPECT_TRUE(list.isEmpty());
    EXPECT_EQ(before.size(), 4);
}

// Paths are kept as what differs from the one before: whatever two
// neighbours share (all of one, nothing, a name cut in the middle of a
// character), each comes back whole, also past the places where a path is
// kept whole again.
TEST(AlbumList, NeighboursThatShareAnythingComeBackWhole)
{
    QStringList paths;
    for (int i = 0; i < 40; ++i) {
        switch (i % 5) {
        case 0: paths << QStringLiteral("/m/artist%1").arg(i); break;
        case 1: paths << paths.last() + QStringLiteral("/älbum"); break;      // the whole path before
        case 2: paths << QStringLiteral("/m/artist%1/ölbum").arg(i - 2); break; // ä and ö share a byte
        case 3: paths << QStringLiteral("/n"); break;                         // shorter, little shared
        case 4: paths << QString::fromUtf8("/n/æ¥æ¬").repeated(30); break;
        }
    }
    const AlbumList list(paths);
    EXPECT_EQ(list.toStringList(), paths);
    EXPECT_EQ(list.indexOf(paths[37]), 37);
    EXPECT_EQ(list, paths);
}

// Past the whole paths: a block's first path is kept as what differs from
// the first of the block before, and only every sixteenth block's first is
// whole. Each path read on its own, backwards, across several of those,
// with neighbouring blocks that share all, part or nothing of their firsts.
TEST(AlbumList, AnyPathComesBackWholeOnItsOwnFarFromAWholeOne)
{
    QStringList paths;
    for (int i = 0; i < 700; ++i) {
        const int artist = i / 24;
        paths << (artist % 7 == 3 ? QStringLiteral("/x%1").arg(artist) // nothing shared with the block before
                                  : QStringLiteral("/music/artist%1/album%2").arg(artist, 3, 10, QChar('0')).arg(i));
    }
    const AlbumList list(paths);
    ASSERT_EQ(list.size(), paths.size());
    for (qsizetype i = list.size() - 1; i >= 0; --i)
        EXPECT_EQ(list.at(i), paths[i]) << i;
}

// The browser's names are the paths past the root, the root itself "",
// then the end mark; none at all before the first list.
TEST(AlbumNameList, NamesPastTheRootThenTheEndMark)
{
    EXPECT_TRUE(AlbumNameList().isEmpty());
    const AlbumList list{QStringLiteral("/m"), QStringLiteral("/m/a"), QStringLiteral("/m/a/b")};
    const AlbumNameList names(list, 2);
    EXPECT_EQ(names.toStringList(), (QStringList{"", "/a", "/a/b", ""}));
    EXPECT_TRUE(names.sharesWith(AlbumNameList(list, 2)));
    EXPECT_FALSE(names.sharesWith(AlbumNameList(list, 1)));
}
