#include "core/rescan.h"

#include "albums/random.h"
#include "albums/rescandialog.h"
#include "albums/scan.h"
#include "albums/stepping.h"
#include "base/app.h"
#include "base/commands.h"
#include "core/keypress.h"
#include "platform/launch.h"
#include "platform/mediaplayer.h"
#include "platform/paths.h"

#include <QCoreApplication>

namespace tw {

void OptReScan(App &app)
{
    CdlgEx &dialog = app.ui.folderDialog();
    dialog.CancelError = true;
    dialog.DialogPrompt = QCoreApplication::translate("Rescan", "扫描新的位置...");
    dialog.InitDir.clear();
    dialog.SelDir = app.st.Dir1;
    dialog.ShowFolder();
    if (dialog.InitDir.isEmpty())
        return;
    reScanTo(app, dialog.InitDir);
}

void reScanTo(App &app, const QString &folder)
{
    const PlayerState &st = app.st;

    pointPlayList(app, folder);
    // A folder gone since it was chosen: the old collection is scanned again.
    const QString root = rootRefusal(folder) == 0 ? folder : st.Dir1;
    ScanCollection(app, root);
    BuildAlbumNames(app);

    app.Mplay.Stop();
    // Each mode off with its normal face; a mode already off stays so.
    if (app.modes.IntroOn())
        KeyPress(app, Cmd::Intro);
    LeaveRandom(app);
    if (app.modes.RepeatOn())
        KeyPress(app, Cmd::Repeat);
    if (app.Mplay.Mute())
        KeyPress(app, Cmd::Mute);
    openAfterRescan(app);
}

void OPtBrowse(App &app)
{
    const PlayerState &st = app.st;
    if (st.CurAlbum < 0 || st.CurAlbum >= st.List1.size())
        return;
    // The folder is xdg-open's one argument, exactly as it is on disk.
    launchDetached(QStringLiteral("xdg-open"), {nativePath(st.List1[st.CurAlbum])});
}

} // namespace tw
