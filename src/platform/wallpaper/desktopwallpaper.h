#pragma once
// The desktop wallpaper: what the system's wallpaper call does on Windows,
// done for the desktops of Linux. The X11 root window always gets the
// picture (kept after the program ends, for window managers without a
// desktop of their own); where the desktop draws its own background
// (XDG_CURRENT_DESKTOP) its own setting is changed too.
#include "platform/wallpaper/wallpaperbackend.h"

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace tw {

class DesktopWallpaper {
public:
    // For the desktop named like XDG_CURRENT_DESKTOP ("GNOME", "ubuntu:GNOME").
    explicit DesktopWallpaper(const QString &desktopName);
    ~DesktopWallpaper();
    DesktopWallpaper(const DesktopWallpaper &) = delete;
    DesktopWallpaper &operator=(const DesktopWallpaper &) = delete;

    // The desktop's own setting as it stands, when one can be read: the
    // picture's path (empty for none) with its style as the registry spells it.
    std::optional<DesktopPicture> current() const;

    // Takes note of the desktop's setting as it is now, once; the first
    // change takes note too, so the setting before any change is kept.
    void remember();

    // Draws path (empty: no picture) in style. False, and nothing changed,
    // when the file cannot be loaded; false when no desktop took it.
    bool set(const QString &path, WallpaperStyle style);

    // Puts back exactly what was noted; true when there was nothing to undo.
    bool restore();

    // What a later run needs to put back what was noted, should this run
    // end without restore() (a kill): each backend's journal by its name.
    QJsonObject journal() const;
    // Whether something was set since the note (and not put back).
    bool changed() const;
    // In that later run, before anything is noted: puts back what an
    // earlier run's journal noted, where the desktop still shows what that
    // run set. True when nothing is left to put back.
    bool recover(const QJsonObject &journal);

    // Which backends serve this desktop, for the log and the tests.
    QStringList backendNames() const;

private:
    std::vector<std::unique_ptr<WallpaperBackend>> backends_;
    bool remembered_ = false;
};

// The one the program uses, for the desktop it runs on.
DesktopWallpaper &desktopWallpaper();

} // namespace tw
