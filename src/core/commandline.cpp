/*
 * Turns the arguments into a start folder or a help or version request, and picks a start folder
 * when none was given. parseCommandLine runs first and leaves the program's folder in place;
 * chooseStartFolder then acts only on a Play line without a folder. usageText and versionText
 * build the texts for the other two actions.
 */
#include "core/commandline.h"

#include "albums/scan.h"
#include "base/commandtable.h"
#include "platform/paths.h"

#include <QDir>

namespace tw {

CommandLine parseCommandLine(const QStringList &args, const QString &programDir, const QString &currentDir)
{
    CommandLine cl;
    // An option counts only as the sole argument: "--help x" is joined into a folder path like any
    // other words.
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
    cl.folderGiven = true;
    return cl;
}

void chooseStartFolder(CommandLine &cl, const QString &programDir, const QString &musicDir)
{
    if (cl.folderGiven || cl.action != CommandLine::Action::Play)
        return;
    if (holdsAlbum(programDir)) {
        cl.AlbumRoot = FixPath(programDir);
        return;
    }
    const bool hasMusicDir = !musicDir.isEmpty() && isFolder(musicDir);
    cl.AlbumRoot = FixPath(hasMusicDir ? musicDir : programDir);
    // The dialog opens unless the music folder exists and holds an album, so a missing music
    // folder also asks.
    cl.askForFolder = !hasMusicDir || !holdsAlbum(musicDir);
}

QString usageText()
{
    QString text = QStringLiteral("Usage: tunewell [FOLDER]\n"
                                  "Plays the MP3 albums found below FOLDER, one folder per album.\n"
                                  "Without FOLDER it plays the albums below its own folder, else those\n"
                                  "below your music folder, else it asks for a folder.\n"
                                  "\n"
                                  "  --help     show this text\n"
                                  "  --version  show the version\n"
                                  "\n"
                                  "Keys in the player's windows:\n");
    const QList<KeyHelpLine> keys = keyHelp();
    qsizetype width = 0;
    for (const KeyHelpLine &line : keys)
        width = qMax(width, line.keys.size());
    for (const KeyHelpLine &line : keys)
        text += QStringLiteral("  ") + line.keys.leftJustified(width + 2) + line.help + QLatin1Char('\n');
    return text;
}

QString versionText() { return QStringLiteral("tunewell %1\n").arg(QStringLiteral(TUNEWELL_VERSION)); }

} // namespace tw
