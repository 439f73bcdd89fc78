#include "core/shutdown.h"

#include "albums/browser.h"
#include "base/app.h"
#include "platform/mediaplayer.h"
#include "settings/reg.h"
#include "settings/regkeys.h"

namespace tw {

void ExitProgram(App &app)
{
    if (app.closing)
        return;
    PlayerState &st = app.st;
    st.Exiting = true;
    app.Mplay.Stop();
    closeAlbumBrowser(app);
    app.ui.DoEvents();

    const QPoint pos = app.ui.windowPosTwips();
    const QString top = st.RememberPos ? QString::number(pos.y()) : QStringLiteral("-1");
    const QString left = st.RememberPos ? QString::number(pos.x()) : QStringLiteral("-1");
    SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kTop, REG_SZ, top);
    SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kLeft, REG_SZ, left);

    app.ui.DoEvents();
    app.closing = true;
    app.ui.closeWindow();
}

void PathLost(App &app)
{
    if (app.closing)
        return;
    app.ui.stopTimer();
    hideAlbumBrowser(app);
    app.ui.hideWindow();
    app.ui.messageBox(QStringLiteral("Error accessing path, Tunewell will terminate"), MessageIcon::Error);
    closeAlbumBrowser(app);
    app.closing = true;
    app.ui.closeWindow();
}

void Unload(App &app)
{
    app.Mplay.Stop();
}

} // namespace tw
