#include "albums/rescandialog.h"

#include <QFileDialog>

namespace tw {

void CdlgEx::ShowFolder()
{
    std::optional<QString> chosen;
    if (answer) {
        chosen = answer(*this);
    } else {
        const QString dir = QFileDialog::getExistingDirectory(hOwner, DialogPrompt, SelDir, QFileDialog::ShowDirsOnly);
        if (!dir.isEmpty())
            chosen = dir;
    }
    if (chosen && !chosen->isEmpty())
        InitDir = *chosen;
    else if (CancelError)
        InitDir.clear();
}

} // namespace tw
