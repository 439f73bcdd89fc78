#pragma once
// The options dialog "选项设置": a small tool window owned by the main
// window, with the context-menu box, the remember-position box, the hint,
// the wallpaper-style buttons, restore defaults and close. What the
// controls do lives in OptionsLogic (src/core/options.h).
#include "core/options.h"

#include <QWidget>

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;

namespace tw {

struct App;

class Options : public QWidget {
    Q_OBJECT
public:
    // Loads the dialog (its controls filled from the stored settings),
    // centred on owner; show() it.
    Options(App &app, QWidget *owner);

    QCheckBox *chkRclick() const { return ChkRclick; }
    QCheckBox *chkSave() const { return ChkSave; }
    QGroupBox *frame1() const { return Frame1; }
    QGroupBox *frame2() const { return Frame2; }
    QLabel *label2() const { return Label2; }
    QRadioButton *optStyle(int index) const { return OptStyle[index]; }
    QPushButton *command1() const { return Command1; }
    QPushButton *command2() const { return Command2; }
    QLabel *lblReplayGain() const { return LblReplayGain; }
    QComboBox *cboReplayGain() const { return CboReplayGain; }

protected:
    void changeEvent(QEvent *event) override;

private:
    void createControls();
    void fitHint();
    void wireControls();
    void fill(const OptionsView &view);
    // Selects a style button (none for -1) without clicking it.
    void showStyle(int button);

    OptionsLogic logic_;
    QCheckBox *ChkRclick = nullptr;
    QCheckBox *ChkSave = nullptr;
    QGroupBox *Frame2 = nullptr;
    QLabel *Label2 = nullptr;
    QGroupBox *Frame1 = nullptr;
    std::array<QRadioButton *, 4> OptStyle{};
    QPushButton *Command1 = nullptr;
    QPushButton *Command2 = nullptr;
    // Album loudness, a row below the others.
    QLabel *LblReplayGain = nullptr;
    QComboBox *CboReplayGain = nullptr;
};

// MnuRegSetup: opens the options dialog owned by owner, or brings the open
// one to the front; on anything but a fixed disk shows why it cannot.
void MnuRegSetupClick(App &app, QWidget *owner);

} // namespace tw
