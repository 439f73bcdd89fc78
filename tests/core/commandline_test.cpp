/*
 * Checks how parseCommandLine turns arguments into an action and a start folder ending in one
 * separator, and that the usage text holds a line for every key of the help table.
 */
#include "core/commandline.h"

#include "base/commandtable.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

#include <algorithm>

using namespace tw;

TEST(CommandLine, StartFolderCases)
{
    // The program's folder and the working folder are passed in, so results do not depend on where
    // the test runs.
    const QString prog = QStringLiteral("/opt/tunewell");
    const QString cwd = QStringLiteral("/home/ann");
    const struct {
        QStringList args;
        const char *root;
    } cases[] = {
        {{}, "/opt/tunewell/"},  // no arguments: the program's folder
        {{"/music"}, "/music/"}, // separator added
        {{"/music/"}, "/music/"},
        {{"/"}, "/"},
        {{"D"}, "/home/ann/D/"},                  // no drive letters: a relative name
        {{"My", "Music"}, "/home/ann/My Music/"}, // joined by single blanks
        {{"/srv/Best", "of", "2001"}, "/srv/Best of 2001/"},
        {{"\"/quoted\""}, "/home/ann/\"/quoted\"/"}, // quotes are not removed
        {{"--help", "x"}, "/home/ann/--help x/"},    // options only when alone
    };
    for (const auto &c : cases) {
        // Every case here plays; only a lone option picks another action.
        const CommandLine cl = parseCommandLine(c.args, prog, cwd);
        EXPECT_EQ(cl.action, CommandLine::Action::Play) << c.args.join(' ').toStdString();
        EXPECT_EQ(cl.AlbumRoot, QString::fromUtf8(c.root)) << c.args.join(' ').toStdString();
    }
}

TEST(CommandLine, HelpAndVersionAlone)
{
    EXPECT_EQ(parseCommandLine({"--help"}, "/p", "/c").action, CommandLine::Action::Help);
    EXPECT_EQ(parseCommandLine({"--version"}, "/p", "/c").action, CommandLine::Action::Version);
    EXPECT_TRUE(usageText().contains("Usage: tunewell"));
    EXPECT_TRUE(versionText().startsWith("tunewell "));
}

TEST(CommandLine, HelpListsEveryKey)
{
    const QStringList lines = usageText().split(u'\n');
    for (const KeyHelpLine &key : keyHelp()) {
        const bool listed = std::any_of(lines.begin(), lines.end(), [&](const QString &l) {
            // A key's line starts with two blanks, the keys and two more blanks, and ends with its
            // help text.
            return l.startsWith(QStringLiteral("  ") + key.keys + QStringLiteral("  ")) && l.endsWith(key.help);
        });
        EXPECT_TRUE(listed) << key.keys.toStdString() << " " << key.help.toStdString() << "\n"
                            << usageText().toStdString();
    }
    // The X line, with its help text padded by one or more blanks.
    EXPECT_TRUE(usageText().contains(QRegularExpression("\n  X +play at double speed while held\n")));
}
