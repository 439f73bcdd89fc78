#pragma once
// The real folder dialog behind CdlgEx: Qt's own, choosing a directory.
#include <QString>

#include <optional>

class QWidget;

namespace tw {

class CdlgEx;

// Shows the dialog over owner, opened on SelDir under the DialogPrompt
// title; the folder chosen, or nullopt when the user cancels.
std::optional<QString> askFolder(QWidget *owner, const CdlgEx &dialog);

} // namespace tw
