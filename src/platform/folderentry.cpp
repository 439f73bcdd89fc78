#include "platform/folderentry.h"

#include "platform/log.h"
#include "platform/paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>

namespace tw {
namespace {

// update-desktop-database is quick; a hung one must not hold the window.
constexpr int kDatabaseTimeoutMs = 5000;

QString applicationsFolder()
{
    QString dir = qEnvironmentVariable("XDG_DATA_HOME");
    if (dir.isEmpty() || QDir::isRelativePath(dir))
        dir = QDir::homePath() + QStringLiteral("/.local/share");
    return FixPath(dir) + QStringLiteral("applications");
}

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

QString folderEntryPath() { return applicationsFolder() + QStringLiteral("/tunewell-open-folder.desktop"); }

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

} // namespace tw
