#pragma once
// CdlgEx: the folder-browse dialog of "新的位置...". Each property is a plain
// stored value; ShowFolder shows the dialog and leaves the result in InitDir.
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>

namespace tw {

class CdlgEx {
public:
    bool CancelError = false; // a cancelled dialog empties InitDir
    QPointer<QWidget> hOwner; // the window the dialog belongs to
    QString DialogPrompt;     // the dialog's title line
    QString InitDir;          // on return: the chosen folder
    QString SelDir;           // the folder shown when the dialog opens

    void ShowFolder();

    // Stands in for the user when set (tests): the folder chosen, or
    // nullopt for a cancelled dialog. The real dialog is not shown then.
    std::function<std::optional<QString>(const CdlgEx &)> answer;
};

} // namespace tw
