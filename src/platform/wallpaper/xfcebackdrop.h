#pragma once
// Xfce's desktop: the "xfce4-desktop" channel's last-image and image-style
// of every monitor's workspace, through xfconf-query.
// Known gap: each property is one run of the tool, waited for on the
// window's thread (a few tens of milliseconds each).
#include "platform/wallpaper/wallpaperbackend.h"

#include <QStringList>
#include <map>

namespace tw {

class XfceBackdrop : public WallpaperBackend {
public:
    QString name() const override { return QStringLiteral("xfce4-desktop"); }
    std::optional<DesktopPicture> current() const override;
    void remember() override;
    bool set(const QString &path, WallpaperStyle style) override;
    bool restore() override;
    QJsonObject journal() const override;
    bool recover(const QJsonObject &journal) override;

private:
    // The channel's last-image properties, one per monitor and workspace.
    QStringList imageProperties() const;
    bool write(const QString &name, const QString &type, const QString &value);
    bool putBack(const std::map<QString, std::optional<QString>> &note);

    bool changed_ = false;
    bool remembered_ = false;
    // Property to value as found; nothing for a property that was absent.
    std::map<QString, std::optional<QString>> before_;
    std::map<QString, QString> written_; // what was set since
};

} // namespace tw
