/*
 * Changes Plasma's wallpaper through its command-line tool and reads the shown picture back from
 * Plasma's applet configuration file. The first set notes the picture being shown. Restore hands
 * that noted path back to the tool, and recover does so only while the configuration still names
 * the picture the earlier run set.
 */
#include "platform/wallpaper/plasmawallpaper.h"

#include "platform/wallpaper/command.h"

#include <QFile>
#include <QStandardPaths>
#include <QUrl>

namespace tw {
namespace {

const QString kTool = QStringLiteral("plasma-apply-wallpaperimage");

// The image of the first desktop containment that shows one, from lines like
//   [Containments][1][Wallpaper][org.kde.image][General]
//   Image=file:///home/me/pictures/sea.jpg
QString plasmaImage()
{
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                           + QStringLiteral("/plasma-org.kde.plasma.desktop-appletsrc");
    QFile f(config);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    bool inImageGroup = false;
    while (!f.atEnd()) {
        const QByteArray line = f.readLine().trimmed();
        // Each group header decides whether the keys below it belong to an image wallpaper, and
        // the first Image= found under such a header wins.
        if (line.startsWith('[')) {
            inImageGroup = line.endsWith("[Wallpaper][org.kde.image][General]");
            continue;
        }
        if (inImageGroup && line.startsWith("Image=")) {
            const QString value = QString::fromUtf8(line.mid(6));
            const QUrl url(value);
            return url.isLocalFile() ? url.toLocalFile() : (value.startsWith(u'/') ? value : QString());
        }
    }
    return {};
}

} // namespace

std::optional<DesktopPicture> PlasmaWallpaper::current() const
{
    const QString image = plasmaImage();
    if (image.isEmpty())
        return std::nullopt;
    // Plasma's usual fill ("scaled and cropped") covers the screen.
    return registryStyleOf(image, WallpaperStyle::Stretched);
}

void PlasmaWallpaper::remember()
{
    before_ = plasmaImage();
    remembered_ = true;
}

bool PlasmaWallpaper::set(const QString &path, WallpaperStyle)
{
    if (!remembered_)
        remember();
    if (path.isEmpty())
        return false; // Plasma always shows some wallpaper; the tool cannot take it away
    // changed_ is set only once a picture is handed over, so a refused empty path leaves restore
    // nothing to undo.
    changed_ = true;
    set_ = path;
    return runTool(kTool, {path}).has_value();
}

bool PlasmaWallpaper::restore()
{
    if (!changed_)
        return true;
    changed_ = false;
    set_.clear();
    // With no picture noted there is nothing to hand back to the tool, and the restore reports
    // failure.
    if (before_.isEmpty())
        return false;
    return runTool(kTool, {before_}).has_value();
}

QJsonObject PlasmaWallpaper::journal() const
{
    if (!remembered_)
        return {};
    QJsonObject out{{QStringLiteral("before"), before_}};
    if (changed_)
        out.insert(QStringLiteral("set"), set_);
    return out;
}

bool PlasmaWallpaper::recover(const QJsonObject &journal)
{
    // Known gap: untested here, where no Plasma runs.
    const QString before = journal.value(QStringLiteral("before")).toString();
    const QString set = journal.value(QStringLiteral("set")).toString();
    if (before.isEmpty() || set.isEmpty() || plasmaImage() != set)
        return true;
    return runTool(kTool, {before}).has_value();
}

} // namespace tw
