// The command table: every key, item and button names one command, a key
// leads back to its command, and the README's key table is the table's.
#include "base/commandtable.h"
#include "core/keymap.h"

#include <gtest/gtest.h>

#include <QFile>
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
