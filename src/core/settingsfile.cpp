#include "core/settingsfile.h"

#include "platform/fileattr.h"
#include "platform/itemreader.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/regularfile.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tw {

QString settingsFilePath(const QString &programDir, const QString &programName)
{
    return FixPath(programDir) + QFileInfo(programName).completeBaseName() + QStringLiteral(".twl");
}

bool settingsFileExists(const QString &path)
{
    // By its bytes: the program's folder need not have a UTF-8 name.
    struct stat st {};
    if (::stat(nativePath(path).constData(), &st) != 0)
        return false;
    const char *refused = nullptr;
    if (!S_ISREG(st.st_mode)) {
        refused = "not a regular file";
    } else {
        const int attrs = fileAttributes(path);
        if (attrs < 0 || (attrs & (AttrHidden | AttrSystem)))
            refused = "hidden or a system file";
        else if (!endsWithNoCase(path, QStringLiteral(".twl")))
            refused = "not named .twl";
    }
    if (refused)
        qCWarning(lcSettings) << "settings file refused:" << path << "-" << refused;
    return !refused;
}

std::optional<QStringList> readSettingsItems(const QString &path)
{
    // Regular files only: a pipe or a device of that name must neither hold
    // start-up nor feed it without end.
    const int fd = openRegularFile(path, O_RDONLY);
    if (fd < 0) {
        const int error = errno;
        qCWarning(lcSettings) << "settings file refused:" << path << "-" << qUtf8Printable(whyNotOpened(error));
        return std::nullopt;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return std::nullopt;
    }
    QStringList items;
    ItemReader reader(file);
    while (!reader.atEnd())
        items << reader.nextItem();
    return items;
}

} // namespace tw
