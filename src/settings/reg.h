#pragma once
// Reg: the three calls through which the program reads and writes the
// registry. None of them reports failure: a value that cannot be read
// answers kNotFound, and a write that fails is simply not kept.
#include "platform/registry.h"

#include <QVariant>

#include <optional>

namespace tw {

// What GetRegValue answers for a value it cannot read; callers compare with it.
inline const QString kNotFound = QStringLiteral("Not Found");

// Deletes one key; a key that still has subkeys is left alone, so callers
// delete a "command" key before its parent.
void DeleteRegKey(Hive hive, const QString &key);

// Creates the key (and missing parents) and writes the value: REG_DWORD as
// a 32-bit number, anything else as text. "" names the default value.
void SetRegValue(Hive hive, const QString &key, const QString &name, quint32 type, const QVariant &value);

// The value as text: REG_DWORD in decimal with at least three digits,
// REG_BINARY as upper-case hex pairs, text as it is; kNotFound when the key
// or value is missing or the value is longer than 2048 bytes.
QString GetRegValue(Hive hive, const QString &key, const QString &name);

// A text value of any length (for the program's own records, which may be
// longer than GetRegValue reads); nothing when it is missing or no text.
std::optional<QString> GetRegText(Hive hive, const QString &key, const QString &name);

// One line on standard error at start-up when the registry can keep
// nothing (its file is a folder, its folder cannot be written), so that a
// user learns why settings do not persist. Reports nothing otherwise.
void WarnIfRegistryUnwritable();

// Whether a write to the registry can be kept now: its folder takes a new
// file of the registry's size (not when it is read-only or the disk is full).
bool RegistryCanSave();

} // namespace tw
