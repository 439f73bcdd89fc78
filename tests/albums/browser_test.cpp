// The album browser's logic with a stand-in window: where it opens, what it
// lists, and that the shutdowns close it.
#include "albums/browser.h"
#include "albums/browserplace.h"

#include "albums/scan.h"
#include "base/app.h"
#include "core/shutdown.h"
#include "platform/mediaplayer.h"
#include "support/fakedisplay.h"
#include "support/mp3gen.h"
#include "support/qtapp.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tw;

TEST(BrowserPlace, NextToThePlayerWindowOrAtThePointer)
{
    // Twips; the browser is 4440 wide.
    const QRect main(3000, 1500, 350 * 15, 175 * 15);
    EXPECT_EQ(browserPlaceAtMainWindow(main), QPoint(3000, 1500));
    EXPECT_EQ(browserPlaceAtPointer(main, 900), QPoint(3000, 2400));

    const QRect bars[] = {{9000, 3000, 140 * 15, 12 * 15}, {0, 30, 2100, 180}, {-600, 6000, 3000, 200}};
    for (const QRect &bar : bars) {
        const QPoint at = browserPlaceAtMiniBar(bar, 4440);
        // Its right edge 270 twips right of the bar's, its top 60 above.
        EXPECT_EQ(at.x() + 4440, bar.x() + bar.width() + 270);
        EXPECT_EQ(at.y(), bar.y() - 60);
    }
}

namespace {

class Browser : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureCoreApp(); }
    void SetUp() override
    {
        ASSERT_TRUE(tmp.isValid());
        for (const char *rel : {"root.mp3", "b/1.mp3", "a/1.mp3", "a/deeper/1.mp3"})
            ASSERT_TRUE(test::writeFile(tmp.filePath(rel), {}));
        ScanCollection(app, tmp.path());
        BuildAlbumNames(app);
        app.own<PlayerState>().CurAlbum = 2;
    }

    QTemporaryDir tmp;
    test::FakeDisplay ui;
    MediaPlayer player;
    App app{ui, player};
};

} // namespace

TEST_F(Browser, ListsEveryAlbumByItsRelativeNameTheCurrentSelected)
{
    MnuAlbumSelClick(app);
    EXPECT_TRUE(app.st.BrowserOpen);
    EXPECT_TRUE(ui.browser.visible);
    // The root album is the empty first entry; the order is the album list's.
    EXPECT_EQ(ui.browser.entries, QStringList({"", "/a", "/a/deeper", "/b"}));
    EXPECT_EQ(ui.browser.selection, 2);
    EXPECT_EQ(ui.browser.pos, QPoint(0, 0)); // the main window's corner
    EXPECT_EQ(ui.browser.owner, Display::BrowserOwner::MainWindow);

    // More albums than the names' table of old had room for: all listed.
    PlayerState &many = app.own<PlayerState>();
    many.List1.clear();
    for (int i = 0; i < 1500; ++i)
        many.List1 << QStringLiteral("/m/%1").arg(i, 4, 10, QChar(u'0'));
    many.AlbumNames = AlbumNameList(many.List1, 2);
    FillAlbumBrowser(app);
    const QStringList &entries = ui.browser.entries;
    ASSERT_EQ(entries.size(), 1500);
    EXPECT_EQ(entries.last(), "/1499");
}

TEST_F(Browser, OpensAtTheMiniBarWhileItStandsIn)
{
    app.own<PlayerState>().MiniBarOn = true;
    ui.miniBar = QRect(9000, 3000, 2100, 180);
    MnuAlbumSelClick(app);
    EXPECT_EQ(ui.browser.pos, browserPlaceAtMiniBar(ui.miniBar, 4440));
    EXPECT_EQ(ui.browser.owner, Display::BrowserOwner::MiniBar);
}

TEST_F(Browser, RescanRefillsWithoutSelectionAndAnEmptyOneEmpties)
{
    MnuAlbumSelClick(app);
    ASSERT_TRUE(test::writeFile(tmp.filePath("c/1.mp3"), {}));
    ScanCollection(app, tmp.path());
    BuildAlbumNames(app);
    EXPECT_EQ(ui.browser.entries, QStringList({"", "/a", "/a/deeper", "/b", "/c"}));
    EXPECT_EQ(ui.browser.selection, -1);

    // A collection without albums leaves nothing to pick.
    QTemporaryDir empty;
    ScanCollection(app, empty.path());
    BuildAlbumNames(app);
    EXPECT_TRUE(ui.browser.entries.isEmpty());
}

TEST(BrowserShutdown, PathLostHidesItBeforeItsMessageAndExitClosesIt)
{
    test::ensureCoreApp();
    struct Watching : test::FakeDisplay {
        bool visibleAtMessage = true, loadedAtMessage = false;
        void messageBox(const QString &text, MessageIcon icon) override
        {
            visibleAtMessage = browser.visible;
            loadedAtMessage = browser.loaded;
            FakeDisplay::messageBox(text, icon);
        }
    } ui;
    MediaPlayer player;
    App lost{ui, player};
    MnuAlbumSelClick(lost);
    PathLost(lost);
    EXPECT_FALSE(ui.visibleAtMessage);
    EXPECT_TRUE(ui.loadedAtMessage);
    EXPECT_FALSE(lost.st.BrowserOpen);
    EXPECT_FALSE(ui.browser.loaded);

    App exiting{ui, player};
    MnuAlbumSelClick(exiting);
    ExitProgram(exiting);
    EXPECT_FALSE(exiting.st.BrowserOpen);
    EXPECT_FALSE(ui.browser.loaded);
}
