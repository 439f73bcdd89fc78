#pragma once
// KDE Plasma: plasma-apply-wallpaperimage FILE; the style stays Plasma's.
// The picture in use is read from Plasma's own configuration file.
#include "platform/wallpaper/wallpaperbackend.h"

namespace tw {

class PlasmaWallpaper : public WallpaperBackend {
public:
    QString name() const override { return QStringLiteral("plasma"); }
    std::optional<DesktopPicture> current() const override;
    void remember() override;
    bool set(const QString &path, WallpaperStyle style) override;
    bool restore() override;
    QJsonObject journal() const override;
    bool recover(const QJsonObject &journal) override;

private:
    bool changed_ = false;
    bool remembered_ = false;
    QString before_; // the picture Plasma showed; empty when none could be read
    QString set_;    // the picture set since
};

} // namespace tw
