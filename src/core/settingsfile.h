#pragma once
// The optional start-up settings file beside the program ("tunewell.twl").
#include <QString>
#include <QStringList>
#include <optional>

namespace tw {

// The program's folder, a separator, the program's name without extension, ".twl".
QString settingsFilePath(const QString &programDir, const QString &programName);

// Present when it is an ordinary file (not hidden, not system) whose name
// ends in ".twl" without regard to case. Something else of that name is
// logged (lcSettings) as refused.
bool settingsFileExists(const QString &path);

// The largest settings file read; a larger one is refused as unreadable.
constexpr qint64 kMaxSettingsFileBytes = 1024 * 1024;

// Every item of the file in order; nothing (and a line in the log) when it
// cannot be opened, is no regular file (a pipe or device is never read) or
// is larger than kMaxSettingsFileBytes.
std::optional<QStringList> readSettingsItems(const QString &path);

// The keywords, compared exactly: these two set how the player starts; an
// item that sends a command ("Wallpaper=True") is that command's in the
// command table.
inline const QString kRandomiseItem = QStringLiteral("Randomise=True");
inline const QString kMiniBarItem = QStringLiteral("MiniBar=True");

} // namespace tw
