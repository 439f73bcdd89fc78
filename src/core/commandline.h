#pragma once
// The command line: the start folder is all arguments joined by single
// blanks, so an unquoted path with blanks still works.
#include <QString>
#include <QStringList>

namespace tw {

struct CommandLine {
    enum class Action { Play, Help, Version };
    Action action = Action::Play;
    QString AlbumRoot; // absolute, with a trailing separator
    bool folderGiven = false;
    bool askForFolder = false; // see chooseStartFolder
};

// args: the arguments after the program's name. Without a folder the start
// folder is the program's own until chooseStartFolder looks further.
CommandLine parseCommandLine(const QStringList &args, const QString &programDir, const QString &currentDir);

// No folder given: the program's own folder when it holds an album (a player
// copied beside its albums), else the user's music folder. When neither
// holds one, the music folder (the program's when there is none) is the
// start folder and the folder dialog opens once at start-up.
void chooseStartFolder(CommandLine &cl, const QString &programDir, const QString &musicDir);

QString usageText();
QString versionText();

} // namespace tw
