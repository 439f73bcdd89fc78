#pragma once
// The wallpaper setting of the GNOME family, Cinnamon and MATE, through
// GIO's GSettings, only where the desktop's schema is installed.
#include "platform/wallpaper/wallpaperbackend.h"

#include <QByteArray>
#include <map>
#include <memory>

namespace tw {

// A background schema: GNOME and Cinnamon name the picture by URI (GNOME a
// second one for the dark style), MATE by file name; all three spell the
// style the same way ("centered", "wallpaper", "stretched", "none", ...).
struct BackgroundSchema {
    const char *id;
    const char *uriKey;     // nullptr when the picture is a file name
    const char *darkUriKey; // used when the installed schema has it
    const char *fileKey;    // nullptr when the picture is a URI
    const char *optionsKey;
};

extern const BackgroundSchema kGnomeBackground;
extern const BackgroundSchema kCinnamonBackground;
extern const BackgroundSchema kMateBackground;

class GSettingsBackground : public WallpaperBackend {
public:
    // Nothing when the schema is not installed.
    static std::unique_ptr<GSettingsBackground> open(const BackgroundSchema &schema);
    ~GSettingsBackground() override;

    QString name() const override;
    std::optional<DesktopPicture> current() const override;
    void remember() override;
    bool set(const QString &path, WallpaperStyle style) override;
    bool restore() override;
    QJsonObject journal() const override;
    bool recover(const QJsonObject &journal) override;

private:
    GSettingsBackground(const BackgroundSchema &schema, void *settings, bool hasDarkKey);
    QByteArray read(const char *key) const;
    // One of the keys this backend reads and writes (the dark one where the
    // installed schema has it).
    bool ownKey(const QByteArray &key) const;
    // The user's own value of the key; nothing when it has the default.
    std::optional<QByteArray> userValue(const char *key) const;
    bool write(const char *key, const QByteArray &value);
    bool putBack(const std::map<QByteArray, std::optional<QByteArray>> &note);

    const BackgroundSchema &schema_;
    void *settings_; // GSettings, kept opaque so that GLib's headers stay here
    bool hasDarkKey_;
    bool changed_ = false; // set since the note was taken
    // Each key as the user had it: the value, or nothing for the default.
    std::map<QByteArray, std::optional<QByteArray>> remembered_;
    std::map<QByteArray, QByteArray> written_; // what was set since
};

} // namespace tw
