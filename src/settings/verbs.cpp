#include "settings/verbs.h"

#include "platform/folderentry.h"
#include "settings/reg.h"
#include "settings/regkeys.h"


namespace tw {
namespace {

void deleteVerbKeys()
{
    DeleteRegKey(HKEY_CLASSES_ROOT, regkeys::kDriveVerbCommand);
    DeleteRegKey(HKEY_CLASSES_ROOT, regkeys::kDriveVerb);
    DeleteRegKey(HKEY_CLASSES_ROOT, regkeys::kDirectoryVerbCommand);
    DeleteRegKey(HKEY_CLASSES_ROOT, regkeys::kDirectoryVerb);
}

void writeVerbKeys(const QString &command)
{
    SetRegValue(HKEY_CLASSES_ROOT, regkeys::kDriveVerbCommand, regkeys::kDefaultValue, REG_SZ, command);
    SetRegValue(HKEY_CLASSES_ROOT, regkeys::kDirectoryVerbCommand, regkeys::kDefaultValue, REG_SZ, command);
}

QString verb(const QString &commandKey) { return GetRegValue(HKEY_CLASSES_ROOT, commandKey, regkeys::kDefaultValue); }

} // namespace

QString verbCommandLine(const QString &programPath)
{
    // Only a record in our registry, as Explorer would have read it; what a
    // file manager runs is a desktop entry's Exec line, quoted properly.
    return programPath + QStringLiteral(" %1");
}

bool VerbsSet() { return verb(regkeys::kDriveVerbCommand) != kNotFound; }

bool SetVerbs(const QString &programPath)
{
    const QString command = verbCommandLine(programPath);
    writeVerbKeys(command);
    if (verb(regkeys::kDriveVerbCommand) == command && verb(regkeys::kDirectoryVerbCommand) == command
        && offerForFolders(programPath))
        return true;
    deleteVerbKeys();
    withdrawFromFolders();
    return false;
}

bool RemoveVerbs(const QString &programPath)
{
    deleteVerbKeys();
    if (VerbsSet() || verb(regkeys::kDirectoryVerbCommand) != kNotFound)
        return false;
    if (withdrawFromFolders())
        return true;
    writeVerbKeys(verbCommandLine(programPath)); // the offer stays, and so do the verbs
    return false;
}

} // namespace tw
