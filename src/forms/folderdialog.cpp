/*
 * Wraps Qt's directory-only picker so a caller gets either the chosen path or nothing.
 */
#include "forms/folderdialog.h"

#include "albums/rescandialog.h"

#include <QFileDialog>

namespace tw {

std::optional<QString> askFolder(QWidget *owner, const CdlgEx &dialog)
{
    const QString dir =
        QFileDialog::getExistingDirectory(owner, dialog.DialogPrompt, dialog.SelDir, QFileDialog::ShowDirsOnly);
    // The dialog answers a cancel with an empty string.
    if (dir.isEmpty())
        return std::nullopt;
    return dir;
}

} // namespace tw
