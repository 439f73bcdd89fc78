// The command table: every key, item and button names one command, a key
// leads back to its command, and the README's key table is the table's.
#include "base/commandtable.h"
#include "core/keymap.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>

using namespace tw;

namespace {

Qt::KeyboardModifiers placeModifiers(const CommandKey &k)
{
    return k.place == KeyPlace::Keypad ? Qt::KeypadModifier : Qt::NoModifier;
}

// The key table as the README shows it.
QString readmeKeyTable()
{
    QString table = QStringLiteral("| Key | What it does |\n|---|---|\n");
    for (const KeyHelpLine &line : keyHelp())
        table += QStringLiteral("| `%1` | %2 |\n").arg(line.keys, line.help);
    return table;
}

// The bold words of a man page's line (".B word" or ".BR bold roman bold
// ..."), quotes and escapes gone; none for other lines.
QStringList boldWords(const QString &line)
{
    QStringList args;
    const bool alternating = line.startsWith(QLatin1String(".BR "));
    if (!alternating && !line.startsWith(QLatin1String(".B ")))
        return {};
    static const QRegularExpression arg(QStringLiteral(R"re("([^"]*)"|(\S+))re"));
    for (auto it = arg.globalMatch(line.mid(line.indexOf(u' ') + 1)); it.hasNext();) {
        const auto m = it.next();
        args << (m.captured(1).isNull() ? m.captured(2) : m.captured(1))
                    .replace(QLatin1String("\\-"), QLatin1String("-"));
    }
    if (!alternating)
        return args.join(u' ').split(QStringLiteral(", "));
    QStringList bold;
    for (qsizetype i = 0; i < args.size(); i += 2)
        bold << args[i];
    return bold;
}

} // namespace

TEST(CommandTable, EveryKeyItemAndButtonLeadsToOneCommand)
{
    QSet<int> commands, spots, buttons;
    QSet<QString> items, texts;
    for (const CommandRow &row : commandTable()) {
        SCOPED_TRACE(keyCode(row.command));
        EXPECT_FALSE(commands.contains(keyCode(row.command))) << "a second row";
        commands.insert(keyCode(row.command));
        EXPECT_EQ(&commandRow(row.command), &row);

        // Every command has a key, and the key map gives it back, from
        // anywhere the key counts (Shift or not).
        ASSERT_NE(row.key.key, 0);
        EXPECT_EQ(commandForKey(row.key.key, placeModifiers(row.key)), row.command);
        EXPECT_EQ(commandForKey(row.key.key, placeModifiers(row.key) | Qt::ShiftModifier), row.command);
        if (row.shifted.key != 0) {
            EXPECT_EQ(commandForKey(row.shifted.key, placeModifiers(row.shifted) | Qt::ShiftModifier), row.command);
        }
        const QString text = keyText(row);
        EXPECT_FALSE(text.isEmpty());
        EXPECT_FALSE(texts.contains(text)) << text.toStdString() << " names two commands";
        texts.insert(text);
        EXPECT_NE(QString::fromUtf8(row.help), QString());

        if (row.menuItem) {
            EXPECT_FALSE(items.contains(QLatin1String(row.menuItem))) << row.menuItem;
            items.insert(QLatin1String(row.menuItem));
            EXPECT_EQ(commandOfMenuItem(QLatin1String(row.menuItem)), &row);
            EXPECT_NE(row.menuCaption, nullptr);
        }
        if (row.hotSpot) {
            EXPECT_FALSE(spots.contains(int(*row.hotSpot)));
            spots.insert(int(*row.hotSpot));
            EXPECT_EQ(commandOfHotSpot(*row.hotSpot), &row);
            EXPECT_NE(row.toolTip, nullptr);
        }
        if (row.miniButton) {
            EXPECT_FALSE(buttons.contains(int(*row.miniButton)));
            buttons.insert(int(*row.miniButton));
            EXPECT_EQ(commandOfMiniButton(*row.miniButton), &row);
            EXPECT_TRUE(row.toolTip || row.miniToolTip);
        }
        // What names the command in a window names it for assistive tools too.
        if (row.menuItem || row.hotSpot || row.miniButton) {
            EXPECT_NE(row.accessibleName, nullptr);
        }
    }
    // Every code: Tab, the arrows, the digit row, the letters, the keypad's
    // + and -, and = , - . /
    EXPECT_EQ(commands.size(), 1 + 4 + 10 + 10 + 2 + 5);
    EXPECT_EQ(commandOfSettingsItem(QStringLiteral("Wallpaper=True")), Cmd::Wallpaper);
    EXPECT_EQ(commandOfSettingsItem(QStringLiteral("wallpaper=True")), std::nullopt);
}

TEST(CommandTable, ToolTipsNameTheKey)
{
    const struct {
        Cmd command;
        const char *hotSpot, *miniButton;
    } rows[] = {
        {Cmd::DoubleSpeed, "播放 (X)", "播放 (X)"},
        {Cmd::MiniBar, "迷你条 (Tab)", "恢复 (Tab)"},
        {Cmd::PrevAlbum, "返回上一个目录/文件夹 (,)", nullptr},
    };
    for (const auto &r : rows) {
        const CommandRow &row = commandRow(r.command);
        EXPECT_EQ(hotSpotToolTip(row), QString::fromUtf8(r.hotSpot));
        if (r.miniButton) {
            EXPECT_EQ(miniButtonToolTip(row), QString::fromUtf8(r.miniButton));
        }
    }
    EXPECT_EQ(keyText(commandRow(Cmd::SeekForward)), "Num +");
    EXPECT_EQ(shortcutOf(commandRow(Cmd::SeekForward)), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus));
    EXPECT_EQ(shortcutOf(commandRow(Cmd::VolumeUp)), QKeySequence(Qt::Key_Equal));
}

TEST(CommandTable, HelpSharesALineForCommandsOfOneText)
{
    QStringList keys;
    for (const KeyHelpLine &l : keyHelp())
        keys << l.keys;
    EXPECT_TRUE(keys.contains("0..9")) << keys.join(" | ").toStdString();
    EXPECT_TRUE(keys.contains("Up, Down")) << keys.join(" | ").toStdString();
    EXPECT_TRUE(keys.contains("X"));
}

TEST(CommandTable, ReadmeHasTheKeyTable)
{
    QFile readme(QStringLiteral(TW_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    EXPECT_TRUE(text.contains(readmeKeyTable())) << "README.md's key table should read:\n"
                                                 << readmeKeyTable().toStdString();
}

// The man page keeps its own words on the keys: each key of the help (the
// ends of a run such as "0..9") heads an entry of its KEYS section, and each
// key that heads one is a key of the table.
TEST(CommandTable, ManPageNamesEveryKey)
{
    QFile man(QStringLiteral(TW_SOURCE_DIR "/data/man/tunewell.1"));
    ASSERT_TRUE(man.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(man.readAll()).split(u'\n');
    QStringList headed; // the bold words of the line after each .TP
    const qsizetype from = lines.indexOf(QStringLiteral(".SH KEYS"));
    ASSERT_GE(from, 0);
    for (qsizetype i = from + 1; i + 1 < lines.size() && !lines[i].startsWith(QLatin1String(".SH")); ++i)
        if (lines[i] == QLatin1String(".TP"))
            headed << boldWords(lines[i + 1]);

    QSet<QString> keys;
    for (const CommandRow &row : commandTable())
        keys.insert(keyText(row));
    for (const KeyHelpLine &line : keyHelp())
        for (const QString &key : line.keys.split(QRegularExpression(QStringLiteral(", |\\.\\.(?=.)"))))
            EXPECT_TRUE(headed.contains(key)) << "the man page's KEYS have no entry for " << key.toStdString();
    for (const QString &word : headed)
        EXPECT_TRUE(keys.contains(word)) << "the man page's KEYS name " << word.toStdString()
                                         << ", which is no key of the table";
}
