#pragma once
// The X11 root window's background: a pixmap the size of the screen, kept
// by the X server after the program ends (a client of its own in
// RetainPermanent mode) and announced through _XROOTPMAP_ID and
// ESETROOT_PMAP_ID, as other wallpaper setters do, so that window managers
// and pseudo-transparent programs see it.
#include "platform/wallpaper/wallpaperbackend.h"

#include <QImage>
#include <cstdint>
#include <optional>

namespace tw {

class RootWindowWallpaper : public WallpaperBackend {
public:
    // False when no X server answers ($DISPLAY).
    static bool available();

    QString name() const override { return QStringLiteral("x11-root"); }
    std::optional<DesktopPicture> current() const override { return std::nullopt; }
    void remember() override;
    bool set(const QString &path, WallpaperStyle style) override;
    bool restore() override;
    QJsonObject journal() const override;
    bool recover(const QJsonObject &journal) override;

    // The picture drawn over a screen of the given size, as the root shows it.
    static QImage compose(const QImage &picture, QSize screen, WallpaperStyle style);

private:
    bool remembered_ = false;
    // The root's pixmap properties before Tunewell set one (0: absent).
    std::uint32_t beforeXroot_ = 0;
    std::uint32_t beforeEsetroot_ = 0;
    // Without a picture before: the root's plain colour, when it had one.
    std::optional<std::uint32_t> beforePixel_;
    // The pixmap Tunewell last put there; freed when replaced or put back.
    std::uint32_t ours_ = 0;
};

} // namespace tw
