#pragma once
// CdlgEx: the folder-browse dialog of "新的位置...". Each property is a plain
// stored value; ShowFolder asks for a folder and leaves the result in InitDir.
#include <QString>

#include <functional>
#include <optional>

namespace tw {

class CdlgEx {
public:
    bool CancelError = false; // a cancelled dialog empties InitDir
    QString DialogPrompt;     // the dialog's title line
    QString InitDir;          // on return: the chosen folder
    QString SelDir;           // the folder shown when the dialog opens

    void ShowFolder();

    // Who answers: the folder chosen, or nullopt for a cancelled dialog. The
    // window that keeps the dialog sets the real one (src/forms/folderdialog.h);
    // tests stand in for the user. Unset, every dialog counts as cancelled.
    std::function<std::optional<QString>(const CdlgEx &)> answer;
};

} // namespace tw
