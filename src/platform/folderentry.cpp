// GLib's headers name struct members "signals", which Qt's keywords replace:
// include them before anything from Qt.
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>

#include "platform/folderentry.h"

#include "platform/log.h"
#include "platform/mimeapps.h"
#include "platform/paths.h"
#include "platform/xdgdirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

#include <sys/stat.h>

namespace tw {
namespace {

// update-desktop-database is quick; a hung one must not hold the window.
constexpr int kDatabaseTimeoutMs = 5000;

const QString kFolderType = QStringLiteral("inode/directory");
// Desktop file ids: the menu entry that installing puts in place, and the
// folder entry written for a Tunewell without one.
const QString kMenuEntryId = QStringLiteral("tunewell.desktop");
const QString kFolderEntryId = QStringLiteral("tunewell-open-folder.desktop");

QString applicationsFolder() { return userDataFolder() + QStringLiteral("applications"); }

// Refreshes the MIME cache of the folder, so that file managers that read
// only the cache offer the entry at once. Not installed: nothing to refresh.
void updateDesktopDatabase(const QString &folder)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
    if (tool.isEmpty() || !QFileInfo(folder).isDir())
        return;
    QProcess p;
    p.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p.start(tool, {folder}); // started directly: the folder is never read by a shell
    if (!p.waitForStarted(kDatabaseTimeoutMs) || !p.waitForFinished(kDatabaseTimeoutMs)) {
        qCWarning(lcSettings) << "update-desktop-database did not finish:" << p.errorString();
        p.kill();
        p.waitForFinished(1000);
    }
}

} // namespace

QString folderEntryPath() { return applicationsFolder() + u'/' + kFolderEntryId; }

QString execArgument(const QString &argument)
{
    // Quoting: the whole argument in double quotes, with " ` $ \ escaped by
    // a backslash; a literal % is %% (the field codes are expanded after
    // the quotes are undone).
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        else if (c == u'%')
            quoted += u'%';
        quoted += c;
    }
    quoted += u'"';
    // Then the escapes of every string value of an entry, which a reader
    // undoes first: a backslash is written twice, \n \t \r for those three
    // control characters; no other control character can be written.
    QString value;
    for (const QChar c : quoted) {
        switch (c.unicode()) {
        case u'\\':
            value += QStringLiteral("\\\\");
            break;
        case u'\n':
            value += QStringLiteral("\\n");
            break;
        case u'\t':
            value += QStringLiteral("\\t");
            break;
        case u'\r':
            value += QStringLiteral("\\r");
            break;
        default:
            if (c.unicode() < 0x20 || c.unicode() == 0x7f)
                return {};
            value += c;
        }
    }
    return value;
}

bool writeFolderEntry(const QString &programPath)
{
    const QString exec = execArgument(programPath);
    if (exec.isEmpty()) {
        qCWarning(lcSettings) << "no desktop entry can start" << programPath;
        return false;
    }
    const QString folder = applicationsFolder();
    QDir().mkpath(folder);
    QSaveFile file(folderEntryPath());
    if (!file.open(QIODevice::WriteOnly)) {
        qCWarning(lcSettings) << "cannot write" << file.fileName() << file.errorString();
        return false;
    }
    const QString entry = QStringLiteral("[Desktop Entry]\n"
                                         "# Written by Tunewell's options dialog; clearing its box removes it.\n"
                                         "Type=Application\n"
                                         "Name=Tunewell\n"
                                         "Comment=Play the albums in this folder\n"
                                         "Icon=tunewell\n"
                                         "Exec=%1 %f\n"
                                         "Terminal=false\n"
                                         "NoDisplay=true\n"
                                         "MimeType=inode/directory;\n")
                              .arg(exec);
    file.write(entry.toUtf8());
    if (!file.commit()) {
        qCWarning(lcSettings) << "cannot write" << file.fileName() << file.errorString();
        return false;
    }
    updateDesktopDatabase(folder);
    return true;
}

void removeFolderEntry()
{
    if (QFile::remove(folderEntryPath()))
        updateDesktopDatabase(applicationsFolder());
}

namespace {

bool sameFile(const QString &a, const QString &b)
{
    struct stat sa = {};
    struct stat sb = {};
    return !a.isEmpty() && !b.isEmpty() && ::stat(nativePath(a).constData(), &sa) == 0
           && ::stat(nativePath(b).constData(), &sb) == 0 && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
}

QString idOf(GAppInfo *info) { return QString::fromUtf8(g_app_info_get_id(info)); }

// The application that opens folders now, Tunewell aside: the default one,
// else the first of those offered. Empty when there is none.
QString otherFolderHandler()
{
    const QByteArray type = kFolderType.toUtf8();
    QStringList ids;
    if (GAppInfo *def = g_app_info_get_default_for_type(type.constData(), FALSE)) {
        ids << idOf(def);
        g_object_unref(def);
    }
    GList *all = g_app_info_get_all_for_type(type.constData());
    for (GList *l = all; l; l = l->next)
        ids << idOf(G_APP_INFO(l->data));
    g_list_free_full(all, g_object_unref);
    for (const QString &id : ids)
        if (id != kMenuEntryId && id != kFolderEntryId)
            return id;
    return {};
}

// The program that the installed menu entry starts, found as the desktop
// finds it (on PATH when the entry names no folder). Empty without an entry
// the desktop would show.
QString menuEntryProgram()
{
    GDesktopAppInfo *info = g_desktop_app_info_new(kMenuEntryId.toUtf8().constData());
    if (!info)
        return {};
    gchar *exec = g_desktop_app_info_get_string(info, "Exec");
    g_object_unref(info);
    gchar **argv = nullptr;
    QString program;
    if (exec && g_shell_parse_argv(exec, nullptr, &argv, nullptr)) {
        if (gchar *found = g_find_program_in_path(argv[0])) {
            program = fromNativePath(found);
            g_free(found);
        }
        g_strfreev(argv);
    }
    g_free(exec);
    return program;
}

} // namespace

bool offerForFolders(const QString &programPath)
{
    // Asked before anything changes: Tunewell may come first in the user's
    // list, where it would take the file manager's place.
    const QString handler = otherFolderHandler();
    MimeAppsList apps;
    if (!apps.load())
        return false;
    const bool installed = sameFile(menuEntryProgram(), programPath);
    if (installed)
        apps.addAssociation(kFolderType, kMenuEntryId);
    else
        apps.removeAssociation(kFolderType, kMenuEntryId);
    // The application that opened folders goes on doing so. A default the
    // user chose stays as it is.
    if (!handler.isEmpty() && apps.defaults(kFolderType).isEmpty())
        apps.setDefault(kFolderType, handler);
    if (!apps.save())
        return false;
    if (!installed)
        return writeFolderEntry(programPath);
    removeFolderEntry(); // one an earlier Tunewell wrote
    return true;
}

bool withdrawFromFolders()
{
    // The default named when the offer was made stays: it is the one the
    // user had. A list that cannot be parsed holds no offer of ours.
    MimeAppsList apps;
    bool withdrawn = true;
    if (apps.load()) {
        apps.removeAssociation(kFolderType, kMenuEntryId);
        withdrawn = apps.save();
    }
    removeFolderEntry();
    return withdrawn && !QFileInfo::exists(folderEntryPath());
}

} // namespace tw
