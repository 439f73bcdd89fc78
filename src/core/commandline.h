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
};

// args: the arguments after the program's name.
CommandLine parseCommandLine(const QStringList &args, const QString &programDir,
                             const QString &currentDir);

QString usageText();
QString versionText();

} // namespace tw
