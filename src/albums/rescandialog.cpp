/*
 * A non-empty answer becomes InitDir; otherwise CancelError alone decides whether InitDir is
 * cleared.
 */
#include "albums/rescandialog.h"

namespace tw {

void CdlgEx::ShowFolder()
{
    const std::optional<QString> chosen = answer ? answer(*this) : std::nullopt;
    if (chosen && !chosen->isEmpty())
        InitDir = *chosen;
    else if (CancelError)
        InitDir.clear();
}

} // namespace tw
