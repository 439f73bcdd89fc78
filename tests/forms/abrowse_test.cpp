// The album browser on the X server: the real main window, the browser
// window, presses at window coordinates (so the window finds the control)
// and keys as the user gives them.
#include "albums/browser.h"
#include "albums/random.h"
#include "albums/stepping.h"
#include "base/commands.h"
#include "core/keypress.h"
#include "core/playlistpanel.h"
#include "core/rescan.h"
#include "forms/abrowse.h"
#include "forms/minibar.h"
#include "forms/taged.h"
#include "support/playerfixture.h"

#include <QAction>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QWindow>

using namespace tw;

namespace {

class Browser : public test::PlayerFixtureOnX {
protected:
    void setUpOnX() override
    {
        loader->move(200, 100);
        showMainWindow();
    }
    void addAlbums(int count)
    {
        for (int i = 0; i < count; ++i)
            music.addAlbum(QStringLiteral("album %1").arg(i, 2, 10, QChar(u'0')), 2);
    }
    ABrowse *browser() const { return loader->albumBrowser(); }
    QListView *list() const { return browser()->list(); }
    int count() const { return list()->model()->rowCount(); }
    QString text(int row) const { return list()->model()->index(row, 0).data().toString(); }
    int currentRow() const { return list()->currentIndex().row(); }
    bool browserShown() const { return browser() && browser()->isVisible(); }

    void openFromMenu()
    {
        loader->menus()->action("MnuAlbumSel")->trigger();
        ASSERT_TRUE(browser());
        ASSERT_TRUE(QTest::qWaitForWindowExposed(browser()->windowHandle()));
    }
    // A press and release of the browser's window over an entry.
    void clickEntry(int row, Qt::MouseButton button = Qt::LeftButton)
    {
        ASSERT_TRUE(browserShown());
        const QModelIndex item = list()->model()->index(row, 0);
        list()->scrollTo(item);
        QTest::qWait(20);
        ASSERT_TRUE(browserShown()) << "the browser closed by itself";
        const QPoint at = list()->viewport()->mapTo(browser(), list()->visualRect(item).center());
        QTest::mouseClick(browser()->windowHandle(), button, {}, at);
    }
    // A press of the main window over a point of one of its controls.
    void pressMain(QWidget *control, QPoint local, Qt::MouseButton button)
    {
        const QPoint at = control->mapTo(loader.get(), local);
        QTest::mousePress(loader->windowHandle(), button, {}, at);
        QTest::mouseRelease(loader->windowHandle(), button, {}, at);
    }
    void key(Qt::Key k) { QTest::keyClick(browser()->windowHandle(), k); }
};

} // namespace

TEST_F(Browser, ListsEveryAlbumAndOpensOneWithoutButtonByClick)
{
    addAlbums(30);
    start();
    ASSERT_TRUE(plays(0, 0));
    openFromMenu();
    EXPECT_TRUE(app->st.BrowserOpen);
    EXPECT_EQ(browser()->windowTitle(), "唱片集浏览");
    EXPECT_EQ(browser()->frameGeometry().topLeft(), loader->pos()); // next to the main window
    ASSERT_EQ(count(), 30);
    EXPECT_EQ(text(29), "/album 29");
    EXPECT_EQ(currentRow(), 0); // the album playing
    // In the playlist's colours.
    EXPECT_EQ(list()->palette().color(QPalette::Base), loader->playList()->palette().color(QPalette::Base));
    EXPECT_EQ(list()->palette().color(QPalette::Text), loader->playList()->palette().color(QPalette::Text));

    clickEntry(29);
    EXPECT_TRUE(plays(29, 0));
    EXPECT_FALSE(app->st.BrowserOpen); // letting go of the button closed it
    EXPECT_TRUE(test::waitFor([&] { return !browser(); }, 2000));
}

TEST_F(Browser, KeysMoveEnterPicksEscapeCloses)
{
    addAlbums(30);
    start();
    ASSERT_TRUE(plays(0, 0));
    openFromMenu();
    key(Qt::Key_Escape);
    EXPECT_FALSE(app->st.BrowserOpen);
    EXPECT_EQ(where(), std::make_pair(0, 0));

    openFromMenu();
    key(Qt::Key_Down);
    key(Qt::Key_Down);
    key(Qt::Key_Up);
    EXPECT_EQ(currentRow(), 1);
    EXPECT_EQ(where().first, 0); // moving picks nothing
    for (int i = 0; i < 10 && currentRow() < 29; ++i)
        key(Qt::Key_PageDown);
    EXPECT_EQ(currentRow(), 29);
    key(Qt::Key_PageUp);
    EXPECT_LT(currentRow(), 29);
    key(Qt::Key_End);
    key(Qt::Key_Return);
    EXPECT_TRUE(plays(29, 0));
    EXPECT_FALSE(app->st.BrowserOpen);
    // The keys are the player's again.
    EXPECT_TRUE(test::waitFor([&] { return QGuiApplication::focusWindow() == loader->windowHandle(); }, 2000));
}

TEST_F(Browser, TheCurrentAlbumsEntryClosesItAndTheTrackGoesOn)
{
    music.addAlbum("a", 1);
    music.addLongTrack("b/01.mp3");
    start();
    HsAlbumClick(*app, 1);
    ASSERT_TRUE(plays(1, 0));
    ASSERT_TRUE(test::waitFor([&] { return player.CurrentPosition() > 0.5; }, 5000));
    openFromMenu();
    const double before = player.CurrentPosition();
    clickEntry(1);
    EXPECT_FALSE(app->st.BrowserOpen);
    EXPECT_EQ(where(), std::make_pair(1, 0));
    EXPECT_EQ(player.PlayState(), MediaPlayer::Playing);
    EXPECT_GE(player.CurrentPosition(), before); // not started again
}

TEST_F(Browser, APickEndsRandomPlay)
{
    addAlbums(8);
    start();
    RandomCommand(*app);
    ASSERT_TRUE(app->modes.RandomOn());
    openFromMenu();
    const int other = app->st.CurAlbum == 5 ? 6 : 5;
    clickEntry(other);
    EXPECT_TRUE(plays(other, 0));
    EXPECT_FALSE(app->modes.RandomOn());
    EXPECT_TRUE(app->st.RandomList.isEmpty());
    EXPECT_TRUE(showsFace(HotSpot::HsRandom, Face::Prandom, 0));
}

TEST_F(Browser, TheRootAlbumIsTheEmptyFirstEntry)
{
    music.addAlbum("", 1);
    music.addAlbum("sub", 1);
    start();
    HsAlbumClick(*app, 1);
    ASSERT_TRUE(plays(1, 0));
    openFromMenu();
    ASSERT_EQ(count(), 2);
    EXPECT_EQ(text(0), "");
    EXPECT_EQ(text(1), "/sub");
    clickEntry(0);
    EXPECT_TRUE(plays(0, 0));
}

TEST_F(Browser, FollowsTheAlbumPlayingAndARescan)
{
    addAlbums(3);
    start();
    ASSERT_TRUE(plays(0, 0));
    openFromMenu();
    // A further track of the same album leaves it where it is ...
    KeyPress(*app, Cmd::NextTrack);
    ASSERT_TRUE(plays(0, 1));
    QTest::qWait(100);
    EXPECT_TRUE(browserShown());
    // ... another album moves its selection there and hides it.
    KeyPress(*app, Cmd::NextAlbum);
    ASSERT_TRUE(plays(1, 0));
    EXPECT_TRUE(test::waitFor([&] { return !browserShown(); }, 2000));
    EXPECT_TRUE(app->st.BrowserOpen);
    EXPECT_EQ(browser()->selection(), 1);

    // The menu shows it again; a rescan lists the new collection.
    openFromMenu();
    test::Collection other;
    other.addAlbum("x", 1);
    other.addAlbum("y", 1);
    reScanTo(*app, other.root());
    ASSERT_TRUE(plays(0, 0));
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(text(1), "/y");
    EXPECT_TRUE(test::waitFor([&] { return browser()->selection() == 0; }, 2000));

    // Closed, it lets the old collection go at a rescan, and shows the new
    // one when it opens again.
    key(Qt::Key_Escape);
    ASSERT_TRUE(test::waitFor([&] { return !app->st.BrowserOpen; }, 2000));
    reScanTo(*app, music.root());
    ASSERT_TRUE(plays(0, 0));
    EXPECT_EQ(loader->albumListModel()->rowCount(), 0);
    openFromMenu();
    EXPECT_EQ(count(), 3);
    EXPECT_EQ(text(2), "/album 02");
}

TEST_F(Browser, RightButtonOnTheCoverTogglesOnThePlayListMovesAnyOnTheWindowCloses)
{
    addAlbums(2);
    start();
    QWidget *cover = loader->cover();
    pressMain(cover, {30, 40}, Qt::RightButton);
    ASSERT_TRUE(browserShown());
    // At the main window's left edge, as low as the pointer on the cover.
    EXPECT_EQ(browser()->frameGeometry().topLeft(), loader->pos() + QPoint(0, 40));
    pressMain(cover, {30, 60}, Qt::RightButton);
    EXPECT_FALSE(app->st.BrowserOpen);

    TogglePlayList(*app);
    QWidget *playList = loader->playList();
    pressMain(playList, {20, 40}, Qt::RightButton);
    ASSERT_TRUE(browserShown());
    EXPECT_EQ(browser()->frameGeometry().topLeft(), loader->pos() + QPoint(0, 40));
    pressMain(playList, {20, 90}, Qt::RightButton); // moves the open one
    EXPECT_TRUE(browserShown());
    EXPECT_EQ(browser()->frameGeometry().topLeft(), loader->pos() + QPoint(0, 90));
    EXPECT_EQ(where(), std::make_pair(0, 0)); // the right button picked no track

    // The middle button on the window's background only closes it.
    const QPoint background(175, 87);
    ASSERT_EQ(loader->childAt(background), nullptr);
    QTest::mouseClick(loader->windowHandle(), Qt::MiddleButton, {}, background);
    EXPECT_FALSE(app->st.BrowserOpen);
}

TEST_F(Browser, TheMainWindowStillPaintsAfterIt)
{
    addAlbums(2);
    start();
    openFromMenu();
    closeAlbumBrowser(*app);
    // What the screen shows of the album label is what the window draws.
    loader->setLabel(Label::LbAlbum, "after the browser");
    const QRect r(loader->labelWidget(Label::LbAlbum)->geometry());
    const auto drawn = [&] { return loader->grab(r).toImage().convertToFormat(QImage::Format_RGB32); };
    const auto onScreen = [&] {
        const QPoint at = loader->mapToGlobal(r.topLeft());
        return loader->screen()
            ->grabWindow(0, at.x(), at.y(), r.width(), r.height())
            .toImage()
            .convertToFormat(QImage::Format_RGB32);
    };
    EXPECT_TRUE(test::waitFor([&] { return onScreen() == drawn(); }, 3000));
    EXPECT_FALSE(loader->labelWidget(Label::LbAlbum)->internalWinId()); // still drawn by its window
}

TEST_F(Browser, OpensBesideTheMiniBarWhileItStandsIn)
{
    addAlbums(2);
    start();
    // The real mini bar, moved to a known place.
    loader->ShowMiniBar(true);
    QWidget &bar = *loader->miniBar();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(bar.windowHandle()));
    bar.move(600, 400);
    ASSERT_TRUE(test::waitFor([&] { return bar.pos() == QPoint(600, 400); }, 3000));
    openFromMenu();
    const QRect b = browser()->frameGeometry();
    EXPECT_EQ(b.x() + b.width(), 600 + bar.width() + 18); // 270 twips
    EXPECT_EQ(b.y(), 400 - 4);                            // 60 twips
    EXPECT_EQ(browser()->windowHandle()->transientParent(), bar.windowHandle());
    closeAlbumBrowser(*app);
    loader->ShowMiniBar(false);
}
