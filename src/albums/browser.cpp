#include "albums/browser.h"

#include "albums/browserplace.h"
#include "albums/random.h"
#include "albums/stepping.h"
#include "albums/trackload.h"
#include "base/app.h"

namespace tw {
namespace {

// The Load of the window: loaded once, filled with the collection.
void loadAlbumBrowser(App &app)
{
    if (app.st.BrowserOpen)
        return;
    app.ui.loadAlbumBrowser();
    app.own<WindowsState>().BrowserOpen = true;
    FillAlbumBrowser(app);
}

QRect mainWindowTwips(const App &app) { return {app.ui.windowPosTwips(), app.ui.windowSizeTwips()}; }

void openAtPointer(App &app, int yTwips)
{
    loadAlbumBrowser(app);
    app.ui.showAlbumBrowser(browserPlaceAtPointer(mainWindowTwips(app), yTwips), Display::BrowserOwner::MainWindow);
}

} // namespace

void MnuAlbumSelClick(App &app)
{
    loadAlbumBrowser(app);
    const QRect bar = app.ui.miniBarRectTwips();
    if (app.st.MiniBarOn && !bar.isEmpty()) {
        const int width = app.ui.albumBrowserSizeTwips().width();
        app.ui.showAlbumBrowser(browserPlaceAtMiniBar(bar, width), Display::BrowserOwner::MiniBar);
        return;
    }
    app.ui.showAlbumBrowser(browserPlaceAtMainWindow(mainWindowTwips(app)), Display::BrowserOwner::MainWindow);
}

void coverRightButton(App &app, int yTwips)
{
    if (app.st.BrowserOpen) {
        closeAlbumBrowser(app);
        return;
    }
    openAtPointer(app, yTwips);
}

void playListRightButton(App &app, int yTwips) { openAtPointer(app, yTwips); }

void hideAlbumBrowser(App &app)
{
    if (app.st.BrowserOpen)
        app.ui.hideAlbumBrowser();
}

void closeAlbumBrowser(App &app)
{
    if (!app.st.BrowserOpen)
        return;
    app.own<WindowsState>().BrowserOpen = false;
    app.ui.unloadAlbumBrowser();
}

qsizetype albumBrowserCount(const PlayerState &st)
{
    // Every album, however many there are. Names beyond the album count are
    // the end mark, or left from a collection that has since gone.
    return qMin(st.List1.size(), st.AlbumNames.size());
}

void FillAlbumBrowser(App &app)
{
    // The names themselves, shared: the window makes the text of an entry
    // when it shows it, so an opening costs nothing per album.
    const qsizetype count = albumBrowserCount(app.st);
    app.ui.setBrowserEntries(app.st.AlbumNames, count);
    if (count > 0)
        app.ui.setBrowserSelection(app.st.CurAlbum);
}

void albumBrowserClick(App &app, int index)
{
    if (!app.st.BrowserOpen)
        return;
    app.ui.setBrowserSelection(index);
    app.ui.hideAlbumBrowser();
    if (index == app.st.CurAlbum || index < 0 || index >= app.st.List1.size())
        return;
    LeaveRandom(app);
    OpenAlbum(app, index);
}

void browserShowNames(App &app)
{
    if (app.st.BrowserOpen)
        app.ui.setBrowserEntries(app.st.AlbumNames, albumBrowserCount(app.st));
}

void browserFollowAlbum(App &app)
{
    if (!app.st.BrowserOpen || app.st.CurAlbum < 0)
        return;
    // A further track of the same album is no new selection: the browser
    // stays where the user has it.
    if (app.ui.browserSelection() == app.st.CurAlbum)
        return;
    albumBrowserClick(app, app.st.CurAlbum);
}

} // namespace tw
