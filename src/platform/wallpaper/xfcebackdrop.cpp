/*
 * Reads and writes the Xfce desktop picture by running xfconf-query on the xfce4-desktop channel,
 * one run for each property read, write or reset. Each backdrop property ending in /last-image is
 * paired with its /image-style sibling, one pair for each monitor and workspace. remember() notes
 * every pair as found in before_, and set() writes all pairs alike, keeping each value in
 * written_. journal() hands both maps to a later run, whose recover() checks the set part against
 * the channel before putBack() restores the note and resets properties that were absent.
 */
#include "platform/wallpaper/xfcebackdrop.h"

#include "platform/wallpaper/command.h"

namespace tw {
namespace {

const QString kTool = QStringLiteral("xfconf-query");
const QString kChannel = QStringLiteral("xfce4-desktop");
const QString kImage = QStringLiteral("/last-image");
const QString kStyle = QStringLiteral("/image-style");

// Drops one trailing newline from the tool's output. A failed run gives nullopt, which the rest of
// the file treats as an absent property.
std::optional<QString> property(const QString &name)
{
    const auto out = runTool(kTool, {QStringLiteral("-c"), kChannel, QStringLiteral("-p"), name});
    if (!out)
        return std::nullopt;
    return QString::fromUtf8(*out).chopped(out->endsWith('\n') ? 1 : 0);
}

// -n creates the property when it does not exist yet, so a style can be written even where only
// the image was present.
bool setProperty(const QString &name, const QString &type, const QString &value)
{
    return runTool(kTool, {QStringLiteral("-c"), kChannel, QStringLiteral("-p"), name, QStringLiteral("-n"),
                           QStringLiteral("-t"), type, QStringLiteral("-s"), value})
        .has_value();
}

// -r removes the property; this is how a property noted as absent is put back.
bool resetProperty(const QString &name)
{
    return runTool(kTool, {QStringLiteral("-c"), kChannel, QStringLiteral("-p"), name, QStringLiteral("-r")})
        .has_value();
}

// For example, /backdrop/screen0/monitor0/workspace0/last-image becomes
// /backdrop/screen0/monitor0/workspace0/image-style. The name must end in kImage.
QString styleSibling(const QString &imageProperty) { return imageProperty.chopped(kImage.size()) + kStyle; }

// image-style: 0 none, 1 centred, 2 tiled, 3 stretched, 4 scaled, 5 zoomed, 6 spanning.
int xfceStyle(WallpaperStyle style)
{
    switch (style) {
    case WallpaperStyle::Centred:
        return 1;
    case WallpaperStyle::Tiled:
        return 2;
    case WallpaperStyle::Stretched:
        // Stretched breaks out of the switch, so it returns 3, and so does any value outside the
        // three cases.
        break;
    }
    return 3;
}

} // namespace

QStringList XfceBackdrop::imageProperties() const
{
    QStringList out;
    // A failed listing yields an empty list, which current() reports as unreadable and set() as
    // failure.
    const auto listing = runTool(kTool, {QStringLiteral("-c"), kChannel, QStringLiteral("-l")});
    if (!listing)
        return out;
    for (const QString &line : QString::fromUtf8(*listing).split(u'\n', Qt::SkipEmptyParts))
        if (line.startsWith(QStringLiteral("/backdrop/")) && line.endsWith(kImage))
            out << line.trimmed();
    return out;
}

std::optional<DesktopPicture> XfceBackdrop::current() const
{
    const QStringList images = imageProperties();
    if (images.isEmpty())
        return std::nullopt;
    // Only the first pair is read. A missing style counts as 3 (stretched). A missing or empty
    // image, or style 0, gives an empty DesktopPicture (no picture).
    const auto image = property(images.first());
    const int style = property(styleSibling(images.first())).value_or(QStringLiteral("3")).toInt();
    if (!image || image->isEmpty() || style == 0)
        return DesktopPicture{};
    // Style 3 and above, including scaled, zoomed and spanning, maps to Stretched.
    return registryStyleOf(*image, style == 1   ? WallpaperStyle::Centred
                                   : style == 2 ? WallpaperStyle::Tiled
                                                : WallpaperStyle::Stretched);
}

void XfceBackdrop::remember()
{
    // Each call starts the note afresh. An unreadable property is noted as nullopt, so it is later
    // reset rather than written.
    before_.clear();
    for (const QString &image : imageProperties()) {
        before_[image] = property(image);
        before_[styleSibling(image)] = property(styleSibling(image));
    }
    remembered_ = true;
}

bool XfceBackdrop::write(const QString &name, const QString &type, const QString &value)
{
    written_[name] = value;
    return setProperty(name, type, value);
}

bool XfceBackdrop::set(const QString &path, WallpaperStyle style)
{
    // Only the first set() takes the note, so repeated sets keep the setting from before any of
    // them for restore().
    if (!remembered_)
        remember();
    const QStringList images = imageProperties();
    if (images.isEmpty())
        return false;
    // The flag is raised before any write, so even a partly failed set is known to restore() and
    // journal().
    changed_ = true;
    bool ok = true;
    // ok is combined after each write, so every pair is still tried after a failure. An empty path
    // leaves the image alone and writes style 0, Xfce's "none".
    for (const QString &image : images) {
        if (!path.isEmpty())
            ok = write(image, QStringLiteral("string"), path) && ok;
        ok = write(styleSibling(image), QStringLiteral("int"), QString::number(path.isEmpty() ? 0 : xfceStyle(style)))
             && ok;
    }
    return ok;
}

bool XfceBackdrop::restore()
{
    if (!changed_)
        return true;
    // Clearing the flag first makes a second restore() a no-op. before_ and remembered_ are kept,
    // so a later set() does not note the changed setting as the original.
    changed_ = false;
    written_.clear();
    return putBack(before_);
}

bool XfceBackdrop::putBack(const std::map<QString, std::optional<QString>> &note)
{
    bool ok = true;
    // The type comes from the name: style properties are ints and the rest are strings, matching
    // what set() wrote.
    for (const auto &[name, value] : note) {
        if (!value)
            ok = resetProperty(name) && ok;
        else
            ok = setProperty(name, name.endsWith(kStyle) ? QStringLiteral("int") : QStringLiteral("string"), *value)
                 && ok;
    }
    return ok;
}

QJsonObject XfceBackdrop::journal() const
{
    // Null until remember() has run. While nothing has changed, only "before" is given, so
    // recover() has nothing to check and simply puts the note back.
    if (!remembered_)
        return {};
    QJsonObject before, set;
    for (const auto &[name, value] : before_)
        before.insert(name, value ? QJsonValue(*value) : QJsonValue());
    for (const auto &[name, value] : written_)
        set.insert(name, value);
    QJsonObject out{{QStringLiteral("before"), before}};
    if (changed_)
        out.insert(QStringLiteral("set"), set);
    return out;
}

bool XfceBackdrop::recover(const QJsonObject &journal)
{
    // A journal is text in the registry: only the channel's backdrop
    // properties are touched.
    const auto ours = [](const QString &name) {
        return name.startsWith(QStringLiteral("/backdrop/")) && (name.endsWith(kImage) || name.endsWith(kStyle));
    };
    const QJsonObject set = journal.value(QStringLiteral("set")).toObject();
    // Any key outside the backdrop properties, or any value that differs from the channel's
    // current one (an unreadable property included), ends with true and nothing put back.
    for (auto it = set.begin(); it != set.end(); ++it)
        if (!ours(it.key()) || property(it.key()) != it.value().toString())
            return true; // not what that run set: the user's choice since
    std::map<QString, std::optional<QString>> note;
    const QJsonObject before = journal.value(QStringLiteral("before")).toObject();
    for (auto it = before.begin(); it != before.end(); ++it)
        if (ours(it.key()))
            note[it.key()] = it.value().isString() ? std::optional(it.value().toString()) : std::nullopt;
    return putBack(note);
}

} // namespace tw
