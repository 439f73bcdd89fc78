#include "core/startup.h"

#include "albums/firstalbum.h"
#include "albums/random.h"
#include "albums/scan.h"
#include "base/app.h"
#include "base/commands.h"
#include "core/commandline.h"
#include "core/keypress.h"
#include "core/settingsfile.h"
#include "platform/mediaplayer.h"
#include "settings/reg.h"
#include "settings/regkeys.h"

#include "platform/drivetype.h"
#include "platform/paths.h"

#include <QRegularExpression>

#include <cmath>

namespace tw {
namespace {

void readStoredValues(PlayerState &st)
{
    st.SavedWallpaper = GetRegValue(HKEY_CURRENT_USER, regkeys::kDesktopKey, regkeys::kWallpaper);
    st.SavedWallpaperStyle = static_cast<int>(valOf(GetRegValue(HKEY_CURRENT_USER, regkeys::kDesktopKey, regkeys::kWallpaperStyle)));
    st.SavedTileWallpaper = static_cast<int>(valOf(GetRegValue(HKEY_CURRENT_USER, regkeys::kDesktopKey, regkeys::kTileWallpaper)));

    const auto stored = [](const QString &value) {
        const QString text = GetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, value);
        return text == kNotFound ? -1 : static_cast<int>(std::lround(valOf(text)));
    };
    st.WallpaperStyleOpt = stored(regkeys::kStyleOption);
    st.SavedTop = stored(regkeys::kTop);
    st.SavedLeft = stored(regkeys::kLeft);
}

void placeWindow(App &app)
{
    PlayerState &st = app.st;
    if (st.SavedTop < 0 || st.SavedLeft < 0) {
        const QSize screen = app.ui.screenSizeTwips();
        const QSize window = app.ui.windowSizeTwips();
        app.ui.moveWindowTwips({(screen.width() - window.width()) / 2,
                                (screen.height() - window.height()) / 2});
        return;
    }
    st.RememberPos = true;
    app.ui.moveWindowTwips({st.SavedLeft, st.SavedTop});
}

void runSettingsFile(App &app, const QString &path)
{
    const auto items = readSettingsItems(path);
    if (!items) {
        app.ui.messageBox(QStringLiteral("error "), MessageIcon::None);
        return;
    }
    for (const QString &item : *items) {
        if (item == kRandomiseItem)
            askRandomAtStart(app);
        else if (item == kMiniBarItem)
            app.ui.ShowMiniBar(true);
        else if (item == kWallpaperItem)
            KeyPress(app, Cmd::Wallpaper);
    }
}

} // namespace

double valOf(const QString &text)
{
    static const QRegularExpression number(QStringLiteral(R"(^\s*[-+]?(\d+\.?\d*|\.\d+)([eE][-+]?\d+)?)"));
    const auto m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

void Load(App &app, const CommandLine &commandLine, const QString &programDir,
          const QString &programName)
{
    PlayerState &st = app.st;
    st.KeyColour = kMagenta;
    st.TwipsPerPixelX = app.ui.twipsPerPixel().width();
    st.TwipsPerPixelY = app.ui.twipsPerPixel().height();
    st.AlbumRoot = commandLine.AlbumRoot;
    showFolderBeforeScan(app, currentFolder());
    app.settingsFile = settingsFilePath(programDir, programName);
    st.HasSettingsFile = settingsFileExists(app.settingsFile);
    readStoredValues(st);
    StartUp(app);
}

void StartUp(App &app)
{
    PlayerState &st = app.st;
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
    ui.DoEvents();
    if (app.shuttingDown())
        return;

    ScanCollection(app, st.AlbumRoot);
    BuildAlbumNames(app);
    ui.DoEvents();
    if (app.shuttingDown())
        return;

    app.Mplay.setBalance(0);
    app.Mplay.setVolume(0);

    if (st.HasSettingsFile)
        runSettingsFile(app, app.settingsFile);

    startFirstAlbum(app);
}

} // namespace tw
