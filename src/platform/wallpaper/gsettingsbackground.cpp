// GLib's headers name struct members "signals", which Qt's keywords replace:
// include them before anything from Qt.
#include <gio/gio.h>

#include "platform/wallpaper/gsettingsbackground.h"

#include <QUrl>

namespace tw {

const BackgroundSchema kGnomeBackground{"org.gnome.desktop.background", "picture-uri", "picture-uri-dark", nullptr,
                                        "picture-options"};
const BackgroundSchema kCinnamonBackground{"org.cinnamon.desktop.background", "picture-uri", nullptr, nullptr,
                                           "picture-options"};
const BackgroundSchema kMateBackground{"org.mate.background", nullptr, nullptr, "picture-filename", "picture-options"};

namespace {

GSettings *gs(void *p) { return static_cast<GSettings *>(p); }

const char *optionsFor(WallpaperStyle style)
{
    switch (style) {
    case WallpaperStyle::Centred:
        return "centered";
    case WallpaperStyle::Tiled:
        return "wallpaper";
    case WallpaperStyle::Stretched:
        break;
    }
    return "stretched";
}

} // namespace

std::unique_ptr<GSettingsBackground> GSettingsBackground::open(const BackgroundSchema &schema)
{
    GSettingsSchemaSource *source = g_settings_schema_source_get_default();
    GSettingsSchema *found = source ? g_settings_schema_source_lookup(source, schema.id, TRUE) : nullptr;
    if (!found)
        return nullptr;
    const bool dark = schema.darkUriKey && g_settings_schema_has_key(found, schema.darkUriKey);
    GSettings *settings = g_settings_new_full(found, nullptr, nullptr);
    g_settings_schema_unref(found);
    return std::unique_ptr<GSettingsBackground>(new GSettingsBackground(schema, settings, dark));
}

GSettingsBackground::GSettingsBackground(const BackgroundSchema &schema, void *settings, bool hasDarkKey)
    : schema_(schema), settings_(settings), hasDarkKey_(hasDarkKey)
{
}

GSettingsBackground::~GSettingsBackground() { g_object_unref(gs(settings_)); }

QString GSettingsBackground::name() const { return QString::fromLatin1(schema_.id); }

QByteArray GSettingsBackground::read(const char *key) const
{
    gchar *value = g_settings_get_string(gs(settings_), key);
    const QByteArray out(value);
    g_free(value);
    return out;
}

bool GSettingsBackground::write(const char *key, const QByteArray &value)
{
    return g_settings_set_string(gs(settings_), key, value.constData());
}

std::optional<DesktopPicture> GSettingsBackground::current() const
{
    const QByteArray options = read(schema_.optionsKey);
    if (options == "none")
        return DesktopPicture{};
    QString path;
    if (schema_.fileKey) {
        path = QString::fromUtf8(read(schema_.fileKey));
    } else {
        const QUrl url = QUrl::fromEncoded(read(schema_.uriKey));
        if (!url.isEmpty() && !url.isLocalFile())
            return std::nullopt; // a picture that is no file: nothing the registry can name
        path = url.toLocalFile();
    }
    if (path.isEmpty())
        return DesktopPicture{};
    // "zoom", "scaled" and "spanned" fill the screen as stretching does.
    const WallpaperStyle style = options == "centered"    ? WallpaperStyle::Centred
                                 : options == "wallpaper" ? WallpaperStyle::Tiled
                                                          : WallpaperStyle::Stretched;
    return registryStyleOf(path, style);
}

void GSettingsBackground::remember()
{
    remembered_.clear();
    for (const char *key :
         {schema_.uriKey, hasDarkKey_ ? schema_.darkUriKey : nullptr, schema_.fileKey, schema_.optionsKey}) {
        if (!key)
            continue;
        GVariant *user = g_settings_get_user_value(gs(settings_), key);
        std::optional<QByteArray> value;
        if (user) {
            value = QByteArray(g_variant_get_string(user, nullptr));
            g_variant_unref(user);
        }
        remembered_[QByteArray(key)] = value;
    }
}

bool GSettingsBackground::set(const QString &path, WallpaperStyle style)
{
    if (remembered_.empty())
        remember();
    changed_ = true;
    bool ok = true;
    if (path.isEmpty()) {
        ok = write(schema_.optionsKey, "none");
    } else {
        if (schema_.fileKey) {
            ok = write(schema_.fileKey, path.toUtf8());
        } else {
            const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
            ok = write(schema_.uriKey, uri);
            if (hasDarkKey_)
                ok = write(schema_.darkUriKey, uri) && ok;
        }
        ok = write(schema_.optionsKey, optionsFor(style)) && ok;
    }
    g_settings_sync();
    return ok;
}

bool GSettingsBackground::restore()
{
    if (!changed_)
        return true;
    changed_ = false;
    bool ok = true;
    for (const auto &[key, value] : remembered_) {
        if (value)
            ok = write(key.constData(), *value) && ok;
        else
            g_settings_reset(gs(settings_), key.constData());
    }
    g_settings_sync();
    return ok;
}

} // namespace tw
