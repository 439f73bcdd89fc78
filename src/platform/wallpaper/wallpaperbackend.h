#pragma once
// One way of putting a picture on the desktop: the X11 root window, or one
// desktop's own wallpaper setting.
#include <QJsonObject>
#include <QString>
#include <optional>

namespace tw {

enum class WallpaperStyle { Centred, Tiled, Stretched };

// The registry's values: WallpaperStyle 0 with TileWallpaper 0 centred, with
// TileWallpaper 1 tiled; 1 tiled; 2 (and the wider styles) stretched.
WallpaperStyle wallpaperStyleOf(int wallpaperStyle, int tileWallpaper);

struct DesktopPicture {
    QString path;  // empty: the desktop shows no picture
    int style = 0; // "WallpaperStyle"
    int tile = 0;  // "TileWallpaper"
    bool operator==(const DesktopPicture &) const = default;
};

// The registry's values for a style.
DesktopPicture registryStyleOf(const QString &path, WallpaperStyle style);

class WallpaperBackend {
public:
    virtual ~WallpaperBackend() = default;
    virtual QString name() const = 0;
    // The setting as it stands, when this backend can read one.
    virtual std::optional<DesktopPicture> current() const = 0;
    // Notes the setting now (each call replaces the note).
    virtual void remember() = 0;
    // path is a loadable picture or empty (no picture).
    virtual bool set(const QString &path, WallpaperStyle style) = 0;
    // Puts back the note exactly; true when nothing was noted.
    virtual bool restore() = 0;

    // What a later run needs to put the note back should this one end
    // without restore() (a kill): {"before": the note, "set": what was set
    // since, absent while nothing is}. Null when nothing is noted.
    virtual QJsonObject journal() const = 0;
    // That later run: puts back the note of a journal, unless the desktop
    // shows something else than what was set then (the user has chosen
    // another picture since). True when nothing is left to put back.
    virtual bool recover(const QJsonObject &journal) = 0;
};

} // namespace tw
