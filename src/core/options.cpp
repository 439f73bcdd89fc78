#include "core/options.h"

#include "albums/loudness.h"
#include "albums/wallpaper.h"
#include "base/app.h"
#include "platform/drivetype.h"
#include "settings/reg.h"
#include "settings/regkeys.h"
#include "settings/storednumber.h"
#include "settings/verbs.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tw {

int styleButtonOf(int option) { return option >= -1 && option <= 2 ? option + 1 : -1; }

void OptionsLogic::Load(const std::function<void(const OptionsView &)> &fill)
{
    const PlayerState &st = app_.st;
    StoredState &mine = app_.own<StoredState>();
    loading_ = true;
    OptionsView view;
    view.contextMenu = VerbsSet();
    mine.WallpaperStyleOpt = readStoredNumber(regkeys::kStyleOption);
    view.styleButton = styleButtonOf(st.WallpaperStyleOpt);
    mine.SavedTop = readStoredNumber(regkeys::kTop);
    mine.SavedLeft = readStoredNumber(regkeys::kLeft);
    // The box shows whether the position will be saved at exit. The stored
    // values say so only until the box is clicked or the defaults are
    // restored in this session; RememberPos is what the exit acts on.
    view.savePosition = st.RememberPos;
    setReplayGainMode(app_, storedReplayGainMode());
    view.replayGain = st.ReplayGainMode;
    fill(view);
    loading_ = false;
}

bool OptionsLogic::ChkRclickClick(bool checked)
{
    if (loading_)
        return checked;
    if (checked ? SetVerbs(app_.programPath) : RemoveVerbs(app_.programPath))
        return checked;
    cannotSave();
    return VerbsSet();
}

bool OptionsLogic::ChkSaveClick(bool checked)
{
    if (loading_)
        return checked;
    // Written at exit, not now; whether it can be is known now.
    if (checked != app_.st.RememberPos && !RegistryCanSave()) {
        cannotSave();
        return app_.st.RememberPos;
    }
    app_.own<StoredState>().RememberPos = checked;
    return checked;
}

int OptionsLogic::OptStyleClick(int index)
{
    if (loading_)
        return index;
    const int option = index - 1;
    SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kStyleOption, REG_SZ, option);
    if (readStoredNumber(regkeys::kStyleOption) != option) {
        cannotSave();
        return styleButtonOf(app_.st.WallpaperStyleOpt);
    }
    app_.own<StoredState>().WallpaperStyleOpt = option;
    // The desktop takes the new style at once while the album wallpaper is on.
    WallpaperStyleChanged(app_);
    return index;
}

int OptionsLogic::ReplayGainClick(int mode)
{
    if (loading_)
        return mode;
    SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kReplayGain, REG_SZ, mode);
    if (storedReplayGainMode() != mode) {
        cannotSave();
        return app_.st.ReplayGainMode;
    }
    // Heard at once, on the track that plays.
    setReplayGainMode(app_, mode);
    return mode;
}

void OptionsLogic::Command1Click()
{
    if (loading_)
        return;
    OptStyleClick(0);
    DeleteRegKey(HKEY_LOCAL_MACHINE, regkeys::kAppKeyToDelete);
    setReplayGainMode(app_, storedReplayGainMode()); // the default again
    const bool verbsGone = RemoveVerbs(app_.programPath);
    if (!verbsGone || Registry().openKey(HKEY_LOCAL_MACHINE, regkeys::kAppKeyToDelete))
        cannotSave();
    // RememberPos stays: the next exit writes "Top" and "Left" again.
}

void OptionsLogic::cannotSave()
{
    const PlayerState &st = app_.st;
    if (st.UnsavedSettingsTold)
        return;
    app_.own<OptionsState>().UnsavedSettingsTold = true;
    app_.ui.messageBox(QCoreApplication::translate("Options", "设置无法保存,请检查设置文件夹能否写入、磁盘是否已满!"),
                       MessageIcon::Information);
}

QString regSetupRefusal(const QString &programPath)
{
    const QString folder = programPath.isEmpty() ? QString() : QFileInfo(programPath).path();
    if (DriveType(folder) == DriveFixed)
        return {};
    return QCoreApplication::translate("Options", "Copy the application <%1> to a Hard Drive and Try Again !")
        .arg(programPath);
}

} // namespace tw
