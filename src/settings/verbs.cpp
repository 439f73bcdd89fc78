#include "settings/verbs.h"

#include "platform/folderentry.h"
#include "settings/reg.h"
#include "settings/regkeys.h"

namespace tw {

QString verbCommandLine(const QString &programPath)
{
    // Only a record in our registry, as Explorer would have read it; what a
    // file manager runs is a desktop entry's Exec line, quoted properly.
    return programPath + QStringLiteral(" %1");
}

void SetVerbs(const QString &programPath)
{
    const QString command = verbCommandLine(programPath);
    SetRegValue(HKEY_CLASSES_ROOT, regkeys::kDriveVerbCommand, regkeys::kDefaultValue, REG_SZ, command);
    SetRegValue(HKEY_CLASSES_ROOT, regkeys::kDirectoryVerbCommand, regkeys::kDefaultValue, REG_SZ, command);
    offerForFolders(programPath);
}

void RemoveVerbs()
{
    DeleteRegKey(HKEY_CLASSES_ROOT, regkeys::kDriveVerbCommand);
    DeleteRegKey(HKEY_CLASSES_ROOT, regkeys::kDriveVerb);
    DeleteRegKey(HKEY_CLASSES_ROOT, regkeys::kDirectoryVerbCommand);
    DeleteRegKey(HKEY_CLASSES_ROOT, regkeys::kDirectoryVerb);
    withdrawFromFolders();
}

} // namespace tw
