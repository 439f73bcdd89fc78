// The album browser's entries: the album list's names shown as every list
// shows a name, and an opening with the same names again no new layout.
#include "forms/albumlistmodel.h"

#include "albums/albumtitles.h"
#include "base/displaytext.h"
#include "support/collection.h"
#include "support/qtapp.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tw;

TEST(AlbumListModel, ShowsTheFirstCountOfTheNamesAndOnlyAChangeResetsIt)
{
    AlbumListModel model;
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    // Names past the root "/r": "", "/a", "/b\nc", then the end mark.
    const AlbumNameList names(AlbumList{"/r", "/r/a", QStringLiteral("/r/b\nc")}, 2);
    model.setNames(names, 3);
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.index(0).data().toString(), "");
    EXPECT_EQ(model.index(2).data().toString(), displayText("/b\nc"));
    EXPECT_FALSE(model.index(3).isValid());
    EXPECT_EQ(resets.count(), 1);

    model.setNames(names, 3); // the browser opened again on the same collection
    EXPECT_EQ(resets.count(), 1);

    const struct {
        const char *what;
        AlbumNameList names;
        qsizetype count;
        int rows;
    } changes[] = {
        {"fewer albums", names, 2, 2},
        {"a rescan's names", AlbumNameList(AlbumList{"/r", "/r/x", "/r/y"}, 2), 3, 3},
        {"no albums", AlbumNameList(), 0, 0},
        {"a count beyond the names", names, 10, 4},
    };
    for (const auto &c : changes) {
        const qsizetype before = resets.count();
        model.setNames(c.names, c.count);
        EXPECT_EQ(resets.count(), before + 1) << c.what;
        EXPECT_EQ(model.rowCount(), c.rows) << c.what;
    }
    EXPECT_EQ(model.index(1).data().toString(), "/a");
}

// An entry shows its album's tag title once it is read, the relative name
// until then and as its tool tip.
TEST(AlbumListModel, AnEntryShowsItsAlbumsTagTitleOnceRead)
{
    test::ensureGuiApp();
    test::Collection music;
    ASSERT_TRUE(music.isValid()) << "sox and lame are needed";
    ASSERT_TRUE(music.addLameFile("Pop/Gold/01.mp3", {"-b", "128", "--id3v2-only", "--tl", "Greatest Hits"}));
    ASSERT_TRUE(music.addLameFile("Pop/Plain/01.mp3", {"-b", "128"}));

    AlbumListModel model;
    AlbumTitles titles;
    model.setTitles(&titles);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    const AlbumNameList names(AlbumList{"/P/Gold", "/P/Plain"}, 2);
    ASSERT_TRUE(model.setNames(names, 2));
    titles.reset({music.path("Pop/Gold"), music.path("Pop/Plain")});
    EXPECT_EQ(model.index(0).data().toString(), "/Gold");
    EXPECT_EQ(model.index(1).data().toString(), "/Plain");
    ASSERT_TRUE(test::waitFor([&] { return changed.count() == 2; }, 10000));
    EXPECT_EQ(model.index(0).data().toString(), "Greatest Hits");
    EXPECT_EQ(model.index(0).data(Qt::ToolTipRole).toString(), "/Gold");
    EXPECT_EQ(model.index(1).data().toString(), "/Plain");
}
