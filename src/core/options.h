#pragma once
// What the options dialog does: it reads the stored settings when it opens
// and changes them the moment a control is clicked; there is no OK step.
// The window (src/forms/options.*) shows the controls and passes their
// clicks here.
#include <QString>

#include <functional>

namespace tw {

struct App;

// What the dialog's controls show when it opens.
struct OptionsView {
    bool contextMenu = false;  // ChkRclick: the drive verb is there
    int styleButton = 0;       // the OptStyle button of the stored style; -1 for none
    bool savePosition = false; // ChkSave
    int replayGain = 2;        // CboReplayGain: 0 off, 1 track, 2 album
};

// The OptStyle button of a style option (-1 to 2): the option plus one;
// -1 for any other value, which no button stands for.
int styleButtonOf(int option);

class OptionsLogic {
public:
    explicit OptionsLogic(App &app) : app_(app) {}

    // Load: reads the stored settings into the shared state and hands
    // fill() what the controls show. The clicks that filling the controls
    // sets off are ignored, so that opening the dialog writes nothing.
    void Load(const std::function<void(const OptionsView &)> &fill);

    // Each click answers what its control shows afterwards: what was asked
    // for, or, when that cannot be saved, what is stored (and the user is
    // told, once, that settings cannot be saved).
    bool ChkRclickClick(bool checked);
    bool ChkSaveClick(bool checked);
    int OptStyleClick(int index);
    // The album-loudness choice: 0 off, 1 track gain, 2 album gain.
    int ReplayGainClick(int mode);
    // Restores every default; the dialog closes afterwards.
    void Command1Click();

private:
    void cannotSave();

    App &app_;
    bool loading_ = false; // set while Load fills the controls
};

// MnuRegSetup: the message that refuses the dialog to a program that does
// not run from a fixed disk; empty text when the dialog may open.
QString regSetupRefusal(const QString &programPath);

} // namespace tw
