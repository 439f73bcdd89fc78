#include "core/commandline.h"

#include "platform/paths.h"

#include <QDir>

namespace tw {

CommandLine parseCommandLine(const QStringList &args, const QString &programDir,
                             const QString &currentDir)
{
    CommandLine cl;
    if (args.size() == 1 && (args[0] == u"--help" || args[0] == u"-h")) {
        cl.action = CommandLine::Action::Help;
        return cl;
    }
    if (args.size() == 1 && args[0] == u"--version") {
        cl.action = CommandLine::Action::Version;
        return cl;
    }
    const QString joined = args.join(u' ');
    if (joined.isEmpty()) {
        cl.AlbumRoot = FixPath(programDir);
        return cl;
    }
    // Nothing else is tested here: a folder that does not exist is the scan's to report.
    const QString absolute = QDir::isAbsolutePath(joined) ? joined : FixPath(currentDir) + joined;
    cl.AlbumRoot = FixPath(absolute);
    return cl;
}

QString usageText()
{
    return QStringLiteral(
        "Usage: tunewell [FOLDER]\n"
        "Plays the MP3 albums found below FOLDER, one folder per album.\n"
        "Without FOLDER it plays the albums below its own folder.\n"
        "\n"
        "  --help     show this text\n"
        "  --version  show the version\n");
}

QString versionText()
{
    return QStringLiteral("tunewell %1\n").arg(QStringLiteral(TUNEWELL_VERSION));
}

} // namespace tw
