/*
 * Picks the wallpaper backends for the running desktop and passes each call on to them in order.
 * The desktop's own setting comes first when its name is known and its schema is installed, then
 * the X11 root window when an X server answers. Reading takes the first backend that names a
 * picture, while the other calls reach every backend and combine the results. Journals are keyed
 * by backend name, so recover hands each backend only its own part.
 */
#include "platform/wallpaper/desktopwallpaper.h"

#include "platform/log.h"
#include "platform/picturefile.h"
#include "platform/wallpaper/gsettingsbackground.h"
#include "platform/wallpaper/plasmawallpaper.h"
#include "platform/wallpaper/rootwindow.h"
#include "platform/wallpaper/xfcebackdrop.h"

namespace tw {

WallpaperStyle wallpaperStyleOf(int wallpaperStyle, int tileWallpaper)
{
    // Worked through: style 0 with tile 1 is Tiled and style 0 otherwise is Centred; style 1 is
    // Tiled; anything above 1 (2, 6, 10) is Stretched; a negative style is Centred.
    if (wallpaperStyle == 0)
        return tileWallpaper == 1 ? WallpaperStyle::Tiled : WallpaperStyle::Centred;
    if (wallpaperStyle == 1)
        return WallpaperStyle::Tiled;
    return wallpaperStyle > 1 ? WallpaperStyle::Stretched : WallpaperStyle::Centred;
}

DesktopPicture registryStyleOf(const QString &path, WallpaperStyle style)
{
    switch (style) {
    case WallpaperStyle::Centred:
        return {path, 0, 0};
    case WallpaperStyle::Tiled:
        return {path, 0, 1};
    case WallpaperStyle::Stretched:
        break;
    }
    // Stretched is written as style 2 without tiling, which wallpaperStyleOf reads back as
    // Stretched.
    return {path, 2, 0};
}

namespace {

// The desktop's own backend, from the first name in XDG_CURRENT_DESKTOP
// that Tunewell knows.
std::unique_ptr<WallpaperBackend> desktopBackend(const QString &desktopName)
{
    // "ubuntu:GNOME" already matches on its first part. Parts are trimmed and upper-cased, and a
    // matched desktop whose schema is missing ends the search with nothing.
    for (const QString &part : desktopName.split(u':', Qt::SkipEmptyParts)) {
        const QString d = part.trimmed().toUpper();
        if (d == u"GNOME" || d == u"GNOME-CLASSIC" || d == u"GNOME-FLASHBACK" || d == u"UBUNTU" || d == u"UNITY"
            || d == u"BUDGIE" || d == u"PANTHEON" || d == u"POP")
            return GSettingsBackground::open(kGnomeBackground);
        if (d == u"X-CINNAMON" || d == u"CINNAMON")
            return GSettingsBackground::open(kCinnamonBackground);
        if (d == u"MATE")
            return GSettingsBackground::open(kMateBackground);
        if (d == u"XFCE")
            return std::make_unique<XfceBackdrop>();
        if (d == u"KDE")
            return std::make_unique<PlasmaWallpaper>();
    }
    return nullptr;
}

} // namespace

DesktopWallpaper::DesktopWallpaper(const QString &desktopName)
{
    if (auto own = desktopBackend(desktopName))
        backends_.push_back(std::move(own));
    if (RootWindowWallpaper::available())
        backends_.push_back(std::make_unique<RootWindowWallpaper>());
    qCInfo(lcSettings) << "wallpaper backends for" << desktopName << backendNames();
}

DesktopWallpaper::~DesktopWallpaper() = default;

std::optional<DesktopPicture> DesktopWallpaper::current() const
{
    for (const auto &b : backends_)
        if (auto picture = b->current())
            return picture;
    return std::nullopt;
}

void DesktopWallpaper::remember()
{
    // Only the first call takes a note, so later sets never record Tunewell's own picture as the
    // user's.
    if (remembered_)
        return;
    remembered_ = true;
    for (const auto &b : backends_)
        b->remember();
}

bool DesktopWallpaper::set(const QString &path, WallpaperStyle style)
{
    // An empty path asks for no picture, so it skips the file check.
    if (!path.isEmpty() && !pictureFileReadable(path)) {
        qCInfo(lcSettings) << "not a picture the desktop can show:" << path;
        return false;
    }
    remember();
    bool taken = false;
    for (const auto &b : backends_)
        taken = b->set(path, style) || taken;
    return taken;
}

bool DesktopWallpaper::restore()
{
    bool ok = true;
    // Every backend restores even when an earlier one failed, and any single failure makes the
    // result false.
    for (const auto &b : backends_)
        ok = b->restore() && ok;
    return ok;
}

QJsonObject DesktopWallpaper::journal() const
{
    QJsonObject out;
    for (const auto &b : backends_)
        if (const QJsonObject j = b->journal(); !j.isEmpty())
            out.insert(b->name(), j);
    return out;
}

bool DesktopWallpaper::changed() const
{
    for (const auto &b : backends_)
        if (b->journal().contains(QStringLiteral("set")))
            return true;
    return false;
}

bool DesktopWallpaper::recover(const QJsonObject &journal)
{
    bool ok = true;
    for (const auto &b : backends_)
        if (const QJsonValue j = journal.value(b->name()); j.isObject())
            ok = b->recover(j.toObject()) && ok;
    return ok;
}

QStringList DesktopWallpaper::backendNames() const
{
    QStringList names;
    for (const auto &b : backends_)
        names << b->name();
    return names;
}

DesktopWallpaper &desktopWallpaper()
{
    static DesktopWallpaper desktop(qEnvironmentVariable("XDG_CURRENT_DESKTOP"));
    return desktop;
}

} // namespace tw
