#include "core/shutdown.h"

#include "albums/browser.h"
#include "albums/wallpaper.h"
#include "base/app.h"
#include "platform/mediaplayer.h"
#include "settings/reg.h"
#include "settings/regkeys.h"

#include <QCoreApplication>

namespace tw {

void ExitProgram(App &app)
{
    if (app.closing)
        return;
    const PlayerState &st = app.st;
    app.own<ShutdownState>().Exiting = true;
    app.Mplay.Stop();
    if (st.AboutOpen)
        app.ui.closeAbout();
    closeAlbumBrowser(app);
    // Closing the bar moves the hidden main window to the bar's place, so
    // that is the position saved below.
    if (st.MiniBarOn)
        app.ui.ShowMiniBar(false);
    app.ui.DoEvents(); // the bar closes and the window moves before its place is read

    const QPoint pos = app.ui.windowPosTwips();
    const QString top = st.RememberPos ? QString::number(pos.y()) : QStringLiteral("-1");
    const QString left = st.RememberPos ? QString::number(pos.x()) : QStringLiteral("-1");
    SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kTop, REG_SZ, top);
    SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kLeft, REG_SZ, left);
    PutBackUserWallpaper(app);

    app.ui.DoEvents(); // the desktop's own picture shows again while the window is still there
    app.closing = true;
    app.ui.closeWindow();
}

void PathLost(App &app)
{
    if (app.closing || app.pathLost)
        return;
    app.pathLost = true;
    app.ui.stopTimer();
    if (app.st.MiniBarOn)
        app.ui.hideMiniBar();
    if (app.st.AboutOpen)
        app.ui.hideAbout();
    hideAlbumBrowser(app);
    app.ui.hideWindow();
    app.ui.messageBox(QCoreApplication::translate("Shutdown", "Error accessing path, Tunewell will terminate"),
                      MessageIcon::Error);
    if (app.st.MiniBarOn)
        app.ui.ShowMiniBar(false);
    if (app.st.AboutOpen)
        app.ui.closeAbout();
    closeAlbumBrowser(app);
    // Nothing else is saved, but a cover from the lost disc does not stay on
    // the desktop.
    PutBackUserWallpaper(app);
    app.closing = true;
    app.ui.closeWindow();
}

void Unload(App &app) { app.Mplay.Stop(); }

} // namespace tw
