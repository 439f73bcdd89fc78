#include "settings/options.h"

#include "albums/loudness.h"
#include "albums/wallpaper.h"
#include "base/app.h"
#include "core/startup.h"
#include "platform/drivetype.h"
#include "settings/reg.h"
#include "settings/regkeys.h"
#include "settings/verbs.h"

#include <QFileInfo>

namespace tw {

int styleButtonOf(int option) { return option >= -1 && option <= 2 ? option + 1 : -1; }

void OptionsLogic::Load(const std::function<void(const OptionsView &)> &fill)
{
    PlayerState &st = app_.st;
    loading_ = true;
    OptionsView view;
    // The drive verb alone decides the box.
    view.contextMenu = GetRegValue(HKEY_CLASSES_ROOT, regkeys::kDriveVerbCommand, regkeys::kDefaultValue) != kNotFound;
    st.WallpaperStyleOpt = readStoredNumber(regkeys::kStyleOption);
    view.styleButton = styleButtonOf(st.WallpaperStyleOpt);
    st.SavedTop = readStoredNumber(regkeys::kTop);
    st.SavedLeft = readStoredNumber(regkeys::kLeft);
    // The box shows whether the position will be saved at exit. The stored
    // values say so only until the box is clicked or the defaults are
    // restored in this session; RememberPos is what the exit acts on.
    view.savePosition = st.RememberPos;
    setReplayGainMode(app_, storedReplayGainMode());
    view.replayGain = st.ReplayGainMode;
    fill(view);
    loading_ = false;
}

void OptionsLogic::ChkRclickClick(bool checked)
{
    if (loading_)
        return;
    if (checked)
        SetVerbs(app_.programPath);
    else
        RemoveVerbs();
}

void OptionsLogic::ChkSaveClick(bool checked)
{
    if (loading_)
        return;
    // Written at exit, not now.
    app_.st.RememberPos = checked;
}

void OptionsLogic::OptStyleClick(int index)
{
    if (loading_)
        return;
    const int option = index - 1;
    SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kStyleOption, REG_SZ, option);
    app_.st.WallpaperStyleOpt = option;
    // The desktop takes the new style at once while the album wallpaper is on.
    WallpaperStyleChanged(app_);
}

void OptionsLogic::ReplayGainClick(int mode)
{
    if (loading_)
        return;
    SetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kReplayGain, REG_SZ, mode);
    // Heard at once, on the track that plays.
    setReplayGainMode(app_, mode);
}

void OptionsLogic::Command1Click()
{
    if (loading_)
        return;
    OptStyleClick(0);
    DeleteRegKey(HKEY_LOCAL_MACHINE, regkeys::kAppKeyToDelete);
    setReplayGainMode(app_, storedReplayGainMode()); // the default again
    RemoveVerbs();
    // RememberPos stays: the next exit writes "Top" and "Left" again.
}

QString regSetupRefusal(const QString &programPath)
{
    const QString folder = programPath.isEmpty() ? QString() : QFileInfo(programPath).path();
    if (DriveType(folder) == DriveFixed)
        return {};
    return QStringLiteral("Copy the application <") + programPath + QStringLiteral("> to a Hard Drive and Try Again !");
}

} // namespace tw
