#include "core/settingsfile.h"

#include "platform/fileattr.h"
#include "platform/itemreader.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/regularfile.h"

#include <QBuffer>
#include <QFileInfo>

#include <sys/stat.h>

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
    // Regular files only (a pipe or a device of that name must neither hold
    // start-up nor feed it without end), and small ones: the file holds a
    // few keywords, and anything larger is no settings file of ours.
    const FileContents file = readRegularFile(path, kMaxSettingsFileBytes);
    if (file.status != FileContents::Ok) {
        qCWarning(lcSettings) << "settings file refused:" << path << "-" << qUtf8Printable(notReadBecause(file));
        return std::nullopt;
    }
    QBuffer buffer;
    buffer.setData(file.bytes);
    buffer.open(QIODevice::ReadOnly);
    QStringList items;
    ItemReader reader(buffer);
    while (!reader.atEnd())
        items << reader.nextItem();
    return items;
}

} // namespace tw
