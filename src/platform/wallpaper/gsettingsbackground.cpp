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

// Spells a style as the picture-options value that all three schemas share; "none", for no
// picture, is written by set directly.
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
    // The schema is looked up first, recursively through parent sources. This lets open give
    // nothing for a desktop whose schema is not installed, instead of creating settings for an
    // unknown id.
    GSettingsSchema *found = source ? g_settings_schema_source_lookup(source, schema.id, TRUE) : nullptr;
    if (!found)
        return nullptr;
    // The dark key counts only where the installed schema really has it; otherwise ownKey,
    // remember and set all leave it out.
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

bool GSettingsBackground::ownKey(const QByteArray &key) const
{
    for (const char *own :
         {schema_.uriKey, hasDarkKey_ ? schema_.darkUriKey : nullptr, schema_.fileKey, schema_.optionsKey})
        if (own && key == own)
            return true;
    return false;
}

std::optional<QByteArray> GSettingsBackground::userValue(const char *key) const
{
    // A null user value means the key still has its default, which the note keeps as nothing
    // rather than as the default's text.
    GVariant *user = g_settings_get_user_value(gs(settings_), key);
    if (!user)
        return std::nullopt;
    const QByteArray value(g_variant_get_string(user, nullptr));
    g_variant_unref(user);
    return value;
}

bool GSettingsBackground::write(const char *key, const QByteArray &value)
{
    // The value is recorded before the write, so the journal names it whichever way the write
    // goes.
    written_[QByteArray(key)] = value;
    return g_settings_set_string(gs(settings_), key, value.constData());
}

std::optional<DesktopPicture> GSettingsBackground::current() const
{
    const QByteArray options = read(schema_.optionsKey);
    // Options "none" means no picture, whatever the path keys hold.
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
    // For example, /tmp/a.jpg with options "wallpaper" gives {path, 0, 1}, and "zoom" gives {path,
    // 2, 0}.
    return registryStyleOf(path, style);
}

void GSettingsBackground::remember()
{
    remembered_.clear();
    for (const char *key :
         {schema_.uriKey, hasDarkKey_ ? schema_.darkUriKey : nullptr, schema_.fileKey, schema_.optionsKey}) {
        if (key)
            remembered_[QByteArray(key)] = userValue(key);
    }
}

bool GSettingsBackground::set(const QString &path, WallpaperStyle style)
{
    // The first set notes the user's values before any write, so restore has them to put back.
    if (remembered_.empty())
        remember();
    changed_ = true;
    bool ok = true;
    if (path.isEmpty()) {
        // An empty path only sets the style to none; the picture keys keep their values.
        ok = write(schema_.optionsKey, "none");
    } else {
        if (schema_.fileKey) {
            ok = write(schema_.fileKey, path.toUtf8());
        } else {
            const QByteArray uri = QUrl::fromLocalFile(path).toEncoded();
            ok = write(schema_.uriKey, uri);
            // The dark twin gets the same URI, so the picture also shows in the dark style.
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
    // Nothing has been set since the note, so the desktop still shows the user's own choice.
    if (!changed_)
        return true;
    changed_ = false;
    // Clearing both leaves the journal holding only "before", so DesktopWallpaper::changed reports
    // false.
    written_.clear();
    return putBack(remembered_);
}

bool GSettingsBackground::putBack(const std::map<QByteArray, std::optional<QByteArray>> &note)
{
    bool ok = true;
    for (const auto &[key, value] : note) {
        // A noted value is written back, and a key noted as default is reset, so it follows the
        // schema default again.
        if (value)
            ok = g_settings_set_string(gs(settings_), key.constData(), value->constData()) && ok;
        else
            g_settings_reset(gs(settings_), key.constData());
    }
    g_settings_sync();
    return ok;
}

QJsonObject GSettingsBackground::journal() const
{
    // Before any note there is nothing to journal, and DesktopWallpaper leaves this backend out of
    // its journal.
    if (remembered_.empty())
        return {};
    QJsonObject before, set;
    for (const auto &[key, value] : remembered_)
        before.insert(QString::fromUtf8(key), value ? QJsonValue(QString::fromUtf8(*value)) : QJsonValue());
    for (const auto &[key, value] : written_)
        set.insert(QString::fromUtf8(key), QString::fromUtf8(value));
    QJsonObject out{{QStringLiteral("before"), before}};
    if (changed_)
        out.insert(QStringLiteral("set"), set);
    return out;
}

bool GSettingsBackground::recover(const QJsonObject &journal)
{
    const QJsonObject set = journal.value(QStringLiteral("set")).toObject();
    for (auto it = set.begin(); it != set.end(); ++it) {
        const QByteArray key = it.key().toUtf8();
        if (!ownKey(key) || userValue(key.constData()) != it.value().toString().toUtf8())
            return true; // not what that run set: the user's choice since
    }
    std::map<QByteArray, std::optional<QByteArray>> note;
    const QJsonObject before = journal.value(QStringLiteral("before")).toObject();
    for (auto it = before.begin(); it != before.end(); ++it) {
        const QByteArray key = it.key().toUtf8();
        if (!ownKey(key))
            continue; // a journal is text in the registry: only the keys this backend writes
        // A string puts that value back; null or any other type resets the key.
        note[key] = it.value().isString() ? std::optional(it.value().toString().toUtf8()) : std::nullopt;
    }
    return putBack(note);
}

} // namespace tw
