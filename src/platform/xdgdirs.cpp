/*
 * Builds the user's config and data folders from an XDG variable. When the variable is empty or
 * relative, it falls back to a folder under home and passes the result through FixPath.
 */
#include "platform/xdgdirs.h"

#include "platform/paths.h"

#include <QDir>

namespace tw {
namespace {

QString userFolder(const char *variable, const QString &underHome)
{
    QString dir = qEnvironmentVariable(variable);
    if (dir.isEmpty() || QDir::isRelativePath(dir))
        dir = QDir::homePath() + underHome;
    return FixPath(dir);
}

} // namespace

QString userConfigFolder() { return userFolder("XDG_CONFIG_HOME", QStringLiteral("/.config")); }

QString userDataFolder() { return userFolder("XDG_DATA_HOME", QStringLiteral("/.local/share")); }

} // namespace tw
