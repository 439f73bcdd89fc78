#include "albums/wallpaper.h"

#include "albums/cover.h"
#include "base/app.h"
#include "platform/log.h"
#include "platform/paths.h"
#include "platform/wallpaper/desktopwallpaper.h"
#include "settings/reg.h"
#include "settings/regkeys.h"
#include "settings/storednumber.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>

namespace tw {
namespace {

const char *const kErrorB3 = QT_TRANSLATE_NOOP("Wallpaper", "Wallpaper Error B3, Please report this to the author.");
const char *const kErrorA1 = QT_TRANSLATE_NOOP("Wallpaper", "Wallpaper Error A1, Please report this to the author.");
const char *const kErrorC1 = QT_TRANSLATE_NOOP("Wallpaper", " Wallpaper Error C1, Please report this to the author.");
QString message(const char *text) { return QCoreApplication::translate("Wallpaper", text); }

// The desktops' own part of the kept wallpaper.
const QString kDesktopJournal = QStringLiteral("Desktop");

QString desktopValue(const QString &name) { return GetRegValue(HKEY_CURRENT_USER, regkeys::kDesktopKey, name); }

int desktopNumber(const QString &name) { return static_cast<int>(valOf(desktopValue(name))); }

// One desktop value as text; false when the registry did not keep it.
bool writeDesktopValue(const QString &name, const QString &text)
{
    SetRegValue(HKEY_CURRENT_USER, regkeys::kDesktopKey, name, REG_SZ, text);
    return desktopValue(name) == text;
}

bool writeStyle(int style, int tile)
{
    return writeDesktopValue(regkeys::kWallpaperStyle, QString::number(style))
           && writeDesktopValue(regkeys::kTileWallpaper, QString::number(tile));
}

bool writeUserStyle(const PlayerState &st) { return writeStyle(st.SavedWallpaperStyle, st.SavedTileWallpaper); }

// The program's style for an album's bitmap; "unchanged" (-1) keeps the user's.
bool applyProgramStyle(const PlayerState &st)
{
    return st.WallpaperStyleOpt < 0 || writeStyle(st.WallpaperStyleOpt, 0);
}

// The registry answers "Not Found" for a user who had no wallpaper value:
// that is no picture, not a file of that name.
bool isNoPicture(const QString &path) { return path.isEmpty() || path == kNotFound; }

// The bitmap of the same name beside a picture (front.jpg: front.bmp), as
// the folder spells it; empty when there is none.
QString bitmapTwin(const QString &picture)
{
    const qsizetype cut = picture.lastIndexOf(kSep) + 1;
    const QString folder = picture.left(cut);
    // front.jpg gives front.bmp; folder.jpeg (a cover name found beside the
    // design's) folder.bmp too.
    const qsizetype ext = endsWithNoCase(picture, QStringLiteral(".jpeg")) ? 4 : 3;
    const QString wanted = picture.mid(cut).chopped(qMin<qsizetype>(ext, picture.size() - cut)) + QStringLiteral("bmp");
    const QStringList found = ordinaryFiles(folder, [&](const QString &name) { return sameName(name, wanted); });
    return found.isEmpty() ? QString() : folder + found.first();
}

// The user's own wallpaper, kept in the registry while the album's may be
// on the desktop: written before the first change and after each, so that
// a run killed with the album's on is undone at the next start.
void keepUserWallpaper(const PlayerState &st)
{
    const QJsonObject journal{{regkeys::kWallpaper, st.SavedWallpaper},
                              {regkeys::kWallpaperStyle, st.SavedWallpaperStyle},
                              {regkeys::kTileWallpaper, st.SavedTileWallpaper},
                              {kDesktopJournal, desktopWallpaper().journal()}};
    SetRegValue(HKEY_CURRENT_USER, regkeys::kUserWallpaperKey, regkeys::kUserWallpaperJournal, REG_SZ,
                QString::fromUtf8(QJsonDocument(journal).toJson(QJsonDocument::Compact)));
}

void forgetUserWallpaper() { DeleteRegKey(HKEY_CURRENT_USER, regkeys::kUserWallpaperKeyToDelete); }

void writeDesktopValues(const DesktopPicture &picture)
{
    SetRegValue(HKEY_CURRENT_USER, regkeys::kDesktopKey, regkeys::kWallpaper, REG_SZ, picture.path);
    SetRegValue(HKEY_CURRENT_USER, regkeys::kDesktopKey, regkeys::kWallpaperStyle, REG_SZ,
                QString::number(picture.style));
    SetRegValue(HKEY_CURRENT_USER, regkeys::kDesktopKey, regkeys::kTileWallpaper, REG_SZ,
                QString::number(picture.tile));
}

// A run that ended with the album's wallpaper on (killed): the desktop and
// the registry's desktop values get the user's back, unless the user has
// chosen another picture since, which is then the user's own.
void recoverUserWallpaper(DesktopWallpaper &desktop)
{
    const auto kept = GetRegText(HKEY_CURRENT_USER, regkeys::kUserWallpaperKey, regkeys::kUserWallpaperJournal);
    if (!kept)
        return;
    const QJsonObject journal = QJsonDocument::fromJson(kept->toUtf8()).object();
    if (!desktop.recover(journal.value(kDesktopJournal).toObject()))
        qCWarning(lcSettings) << "the wallpaper a killed run left could not be taken back everywhere";
    if (journal.value(regkeys::kWallpaper).isString()) {
        const QString path = journal.value(regkeys::kWallpaper).toString();
        const DesktopPicture user{isNoPicture(path) ? QString() : path, journal.value(regkeys::kWallpaperStyle).toInt(),
                                  journal.value(regkeys::kTileWallpaper).toInt()};
        const auto now = desktop.current();
        const bool same = now && sameName(now->path, user.path);
        writeDesktopValues(!now || same ? user : *now);
    }
    forgetUserWallpaper();
}

} // namespace

void ChangeWallpaper(App &app, QString &path)
{
    // Paths keep their case: every comparison below ignores it instead.
    const PlayerState &st = app.st;
    if (!app.ui.wallpaperChecked())
        return;
    const QString current = desktopValue(regkeys::kWallpaper);
    if (sameName(current, path))
        return;
    app.ui.DoEvents(); // the new cover shows before the desktop is asked, which can take a while
    if (!writeUserStyle(st)) {
        app.ui.messageBox(message(kErrorB3), MessageIcon::None);
        return;
    }
    if (path.isEmpty())
        path = st.SavedWallpaper;
    if (!sameName(path, st.SavedWallpaper)) {
        // An album's picture: only a bitmap goes onto the desktop.
        bool styled = true;
        if (endsWithNoCase(path, QStringLiteral("bmp"))) {
            styled = applyProgramStyle(st);
        } else if (const QString twin = bitmapTwin(path); !twin.isEmpty()) {
            path = twin;
            styled = applyProgramStyle(st);
        } else {
            path = st.SavedWallpaper; // shown in the user's style, written above
        }
        if (!styled) {
            app.ui.messageBox(message(kErrorB3), MessageIcon::None);
            return;
        }
        if (sameName(current, path))
            return;
    }
    SetWallpaper(app, path);
}

bool SetWallpaper(App &app, const QString &path)
{
    const PlayerState &st = app.st;
    const int style = desktopNumber(regkeys::kWallpaperStyle);
    const int tile = desktopNumber(regkeys::kTileWallpaper);
    const QString file = isNoPicture(path) ? QString() : path;
    const bool usersOwn = file.isEmpty() ? isNoPicture(st.SavedWallpaper) : sameName(file, st.SavedWallpaper);
    DesktopWallpaper &desktop = desktopWallpaper();
    bool ok = false;
    if (usersOwn && style == st.SavedWallpaperStyle && tile == st.SavedTileWallpaper) {
        ok = desktop.restore();
        if (ok)
            forgetUserWallpaper();
    } else {
        if (!desktop.changed())
            keepUserWallpaper(st); // before the first change
        ok = desktop.set(file, wallpaperStyleOf(style, tile));
        if (desktop.changed())
            keepUserWallpaper(st); // with what the desktop shows now
        else
            forgetUserWallpaper();
    }
    if (ok)
        SetRegValue(HKEY_CURRENT_USER, regkeys::kDesktopKey, regkeys::kWallpaper, REG_SZ, file);
    return ok;
}

void WallpaperCommand(App &app)
{
    if (app.ui.toggleWallpaperCheck()) {
        ChangeWallpaper(app, app.own<CoverState>().AlbumWallpaper);
        return;
    }
    if (!writeUserStyle(app.st)) {
        app.ui.messageBox(message(kErrorA1), MessageIcon::None);
        return;
    }
    SetWallpaper(app, app.st.SavedWallpaper);
}

void WallpaperStyleChanged(App &app)
{
    const PlayerState &st = app.st;
    if (!app.ui.wallpaperChecked())
        return;
    const QString current = desktopValue(regkeys::kWallpaper);
    const bool written = st.WallpaperStyleOpt < 0 ? writeUserStyle(st) : writeStyle(st.WallpaperStyleOpt, 0);
    if (!written) {
        app.ui.messageBox(message(kErrorC1), MessageIcon::None);
        return;
    }
    SetWallpaper(app, current);
}

void rememberUserWallpaper()
{
    DesktopWallpaper &desktop = desktopWallpaper();
    recoverUserWallpaper(desktop);
    desktop.remember();
    if (desktopValue(regkeys::kWallpaper) != kNotFound)
        return;
    if (const auto found = desktop.current())
        writeDesktopValues(*found);
}

void PutBackUserWallpaper(App &app)
{
    const PlayerState &st = app.st;
    QString saved = st.SavedWallpaper; // ChangeWallpaper may rewrite its argument
    ChangeWallpaper(app, saved);
    // A style change may have left the user's own picture in the program's
    // style, which ChangeWallpaper does not undo: the user's style comes back.
    if (!app.ui.wallpaperChecked()
        || (desktopNumber(regkeys::kWallpaperStyle) == st.SavedWallpaperStyle
            && desktopNumber(regkeys::kTileWallpaper) == st.SavedTileWallpaper))
        return;
    if (!writeUserStyle(st)) {
        app.ui.messageBox(message(kErrorB3), MessageIcon::None);
        return;
    }
    SetWallpaper(app, st.SavedWallpaper);
}

} // namespace tw
