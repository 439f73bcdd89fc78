#include "core/settingsfile.h"

#include "platform/fileattr.h"
#include "platform/itemreader.h"
#include "platform/paths.h"

#include <QFile>
#include <QFileInfo>

namespace tw {

QString settingsFilePath(const QString &programDir, const QString &programName)
{
    return FixPath(programDir) + QFileInfo(programName).completeBaseName() + QStringLiteral(".twl");
}

bool settingsFileExists(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    const int attrs = fileAttributes(path);
    if (attrs < 0 || (attrs & (AttrHidden | AttrSystem)))
        return false;
    return endsWithNoCase(info.fileName(), QStringLiteral(".twl"));
}

std::optional<QStringList> readSettingsItems(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QStringList items;
    ItemReader reader(file);
    while (!reader.atEnd())
        items << reader.nextItem();
    return items;
}

} // namespace tw
