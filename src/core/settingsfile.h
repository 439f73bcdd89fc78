#pragma once
// The optional start-up settings file beside the program ("tunewell.twl").
#include <QString>
#include <QStringList>
#include <optional>

namespace tw {

// The program's folder, a separator, the program's name without extension, ".twl".
QString settingsFilePath(const QString &programDir, const QString &programName);

// Present when it is an ordinary file (not hidden, not system) whose name
// ends in ".twl" without regard to case.
bool settingsFileExists(const QString &path);

// Every item of the file in order; nothing when it cannot be opened.
std::optional<QStringList> readSettingsItems(const QString &path);

// The three keywords, compared exactly.
inline const QString kRandomiseItem = QStringLiteral("Randomise=True");
inline const QString kMiniBarItem = QStringLiteral("MiniBar=True");
inline const QString kWallpaperItem = QStringLiteral("Wallpaper=True");

} // namespace tw
