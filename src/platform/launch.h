#pragma once
// Starting another program without waiting for it, as the desktop's own
// launchers do: the program is run directly, never through a shell, with
// each argument handed over byte for byte.
#include <QByteArray>
#include <QList>
#include <QString>

namespace tw {

// Looks program up on PATH and starts it detached, its arguments exactly as
// given (a folder name that is not valid UTF-8 arrives as it is on disk).
// Nothing is waited for; false when the program is not found or could not
// be started.
bool launchDetached(const QString &program, const QList<QByteArray> &args);

} // namespace tw
