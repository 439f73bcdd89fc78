#include "core/startup.h"

#include "albums/firstalbum.h"
#include "albums/loudness.h"
#include "albums/random.h"
#include "albums/scan.h"
#include "albums/wallpaper.h"
#include "base/app.h"
#include "base/commandtable.h"
#include "core/commandline.h"
#include "core/keypress.h"
#include "core/rescan.h"
#include "core/settingsfile.h"
#include "platform/mediaplayer.h"
#include "settings/reg.h"
#include "settings/regkeys.h"
#include "settings/storednumber.h"

#include "platform/drivetype.h"
#include "platform/paths.h"
#include "platform/unixsignals.h"

#include <QCoreApplication>
#include <cmath>

namespace tw {
namespace {

void readStoredValues(App &app)
{
    StoredState &mine = app.own<StoredState>();
    // The desktop's numbers: anything that is no number counts as 0.
    const auto desktop = [](const QString &value) {
        const QString text = GetRegValue(HKEY_CURRENT_USER, regkeys::kDesktopKey, value);
        return asInt32(std::trunc(valOf(text))).value_or(0);
    };
    mine.SavedWallpaper = GetRegValue(HKEY_CURRENT_USER, regkeys::kDesktopKey, regkeys::kWallpaper);
    mine.SavedWallpaperStyle = desktop(regkeys::kWallpaperStyle);
    mine.SavedTileWallpaper = desktop(regkeys::kTileWallpaper);

    mine.WallpaperStyleOpt = readStoredNumber(regkeys::kStyleOption);
    mine.SavedTop = readStoredNumber(regkeys::kTop);
    mine.SavedLeft = readStoredNumber(regkeys::kLeft);
    app.own<LoudnessState>().ReplayGainMode = storedReplayGainMode();
}

// Enough of the window, in pixels, to take hold of it and drag it back.
constexpr int kGripPixels = 40;

void centreWindow(App &app)
{
    const QSize screen = app.ui.screenSizeTwips();
    const QSize window = app.ui.windowSizeTwips();
    app.ui.moveWindowTwips({(screen.width() - window.width()) / 2, (screen.height() - window.height()) / 2});
}

// Whether some screen shows a piece of the window at topLeft that can be
// taken hold of: a stored place may lie on a monitor unplugged since.
bool onSomeScreen(App &app, QPoint topLeft)
{
    const QRect window(topLeft, app.ui.windowSizeTwips());
    const int needX = qMin(window.width(), kGripPixels * app.st.TwipsPerPixelX);
    const int needY = qMin(window.height(), kGripPixels * app.st.TwipsPerPixelY);
    for (const QRect &screen : app.ui.screensTwips()) {
        const QRect seen = screen & window;
        if (seen.width() >= needX && seen.height() >= needY)
            return true;
    }
    return false;
}

void placeWindow(App &app)
{
    const PlayerState &st = app.st;
    // "-1" (written by an exit that remembers nothing, and read for a value
    // that is missing) is the one place that means none. Any other is the
    // user's, also one partly above or left of the screen: the choice to
    // remember stays, and a place too far off is centred below.
    if (st.SavedTop == -1 || st.SavedLeft == -1) {
        centreWindow(app);
        return;
    }
    app.own<StoredState>().RememberPos = true;
    const QPoint saved{st.SavedLeft, st.SavedTop};
    if (onSomeScreen(app, saved))
        app.ui.moveWindowTwips(saved);
    else
        centreWindow(app); // still remembered: the next exit stores where it is now
}

void runSettingsFile(App &app, const QString &path)
{
    const auto items = readSettingsItems(path);
    if (!items) {
        app.ui.messageBox(QCoreApplication::translate("StartUp", "error "), MessageIcon::None);
        return;
    }
    for (const QString &item : *items) {
        if (item == kRandomiseItem)
            askRandomAtStart(app);
        else if (item == kMiniBarItem)
            app.ui.ShowMiniBar(true);
        else if (const auto command = commandOfSettingsItem(item))
            KeyPress(app, *command);
    }
}

// Centre balance, full volume.
void setPlayerDefaults(App &app)
{
    app.Mplay.setBalance(0);
    app.Mplay.setVolume(0);
}

} // namespace

void Load(App &app, const CommandLine &commandLine, const QString &programDir, const QString &programName)
{
    StartUpState &mine = app.own<StartUpState>();
    mine.TwipsPerPixelX = app.ui.twipsPerPixel().width();
    mine.TwipsPerPixelY = app.ui.twipsPerPixel().height();
    mine.AlbumRoot = commandLine.AlbumRoot;
    mine.AskForFolder = commandLine.askForFolder;
    showFolderBeforeScan(app, currentFolder());
    app.programPath = FixPath(programDir) + programName;
    app.settingsFile = settingsFilePath(programDir, programName);
    mine.HasSettingsFile = settingsFileExists(app.settingsFile);
    WarnIfRegistryUnwritable();
    rememberUserWallpaper();
    readStoredValues(app);
    StartUp(app);
}

void StartUp(App &app)
{
    const PlayerState &st = app.st;
    Display &ui = app.ui;

    // Wherever the window runs, an exit may come in: start-up then ends there.
    ui.LoadSkin();
    ui.DoEvents();
    if (app.shuttingDown())
        return;
    ui.LayoutSkin();
    ui.ShapeWindow();
    placeWindow(app);
    ui.showWindow();
    // With the stored values read and the window placed, a shutdown signal
    // may run the orderly shutdown; before, it ends the program at once.
    acceptOrderlyShutdown();
    ui.DoEvents();
    if (app.shuttingDown())
        return;

    // Without a settings file nothing comes between the scan and the first
    // album, so album 0 starts as soon as the walk has made it certain, and
    // the rest of the tree is walked while it plays. Random play at start
    // waits for the whole list. Known gap: until the walk ends, a command
    // or the end of album 0 sees the part of the list known so far, as any
    // command during a scan does; on a walk slower than all of album 0 the
    // step after it can come round to album 0 again.
    bool startedEarly = false;
    FirstAlbumCertain early;
    if (!st.HasSettingsFile)
        early = [&] {
            if (app.modes.RandomOn())
                return false;
            setPlayerDefaults(app);
            startFirstAlbum(app);
            return startedEarly = true;
        };
    ScanCollection(app, st.AlbumRoot, early);
    BuildAlbumNames(app);
    ui.DoEvents();
    if (app.shuttingDown() || startedEarly)
        return;

    setPlayerDefaults(app);

    if (st.HasSettingsFile)
        runSettingsFile(app, app.settingsFile);

    startFirstAlbum(app);

    // Started without a folder and none of the usual places holds music:
    // the user is asked once where it is.
    if (st.AskForFolder && st.List1.isEmpty()) {
        app.own<StartUpState>().AskForFolder = false;
        OptReScan(app);
    }
}

} // namespace tw
