/*
 * Holds the player's command table as one constant array and answers every question about it with
 * a linear scan that returns the first matching row, so the row order sets both the help's order
 * and which row wins when two could match. The texts stay as untranslated sources, marked with
 * QT_TRANSLATE_NOOP under the context "Commands", and commandText translates them when they are
 * shown. keyText turns a row's main key into the text that withKey's tool tips and keyHelp's lines
 * name, and shortcutOf turns the same key into a QKeySequence.
 */
#include "base/commandtable.h"

#include <QCoreApplication>

namespace tw {
namespace {

using P = KeyPlace;

// clang-format off
const CommandRow kCommands[] = {
    {.command = Cmd::DoubleSpeed, .key = {Qt::Key_X}, .help = "play at double speed while held",
     .menuItem = "MnuX", .menuCaption = QT_TRANSLATE_NOOP("Commands", "X 以2倍速度播放"),
     .hotSpot = HotSpot::HsPlay, .hotSpotSends = Sends::MouseDown, .toolTip = QT_TRANSLATE_NOOP("Commands", "播放"),
     .miniButton = MiniButton::MbPlay, .accessibleName = QT_TRANSLATE_NOOP("Commands", "播放")},
    {.command = Cmd::Pause, .key = {Qt::Key_C}, .help = "pause, or go on after a pause",
     .menuItem = "MnuC", .menuCaption = QT_TRANSLATE_NOOP("Commands", "C 暂停"),
     .hotSpot = HotSpot::HsPause, .toolTip = QT_TRANSLATE_NOOP("Commands", "暂停"),
     .miniButton = MiniButton::MbPause, .accessibleName = QT_TRANSLATE_NOOP("Commands", "暂停")},
    {.command = Cmd::Stop, .key = {Qt::Key_V}, .help = "stop",
     .menuItem = "MnuV", .menuCaption = QT_TRANSLATE_NOOP("Commands", "V 停止"),
     .hotSpot = HotSpot::HsStop, .toolTip = QT_TRANSLATE_NOOP("Commands", "停止"),
     .miniButton = MiniButton::MbStop, .accessibleName = QT_TRANSLATE_NOOP("Commands", "停止")},
    {.command = Cmd::NextTrack, .key = {Qt::Key_B}, .help = "next track",
     .menuItem = "MnuB", .menuCaption = QT_TRANSLATE_NOOP("Commands", "B 跳到下一曲"),
     .hotSpot = HotSpot::HsNeTrack, .toolTip = QT_TRANSLATE_NOOP("Commands", "跳到下一曲"),
     .miniButton = MiniButton::MbNext, .accessibleName = QT_TRANSLATE_NOOP("Commands", "跳到下一曲")},
    {.command = Cmd::PrevTrack, .key = {Qt::Key_Z}, .help = "previous track",
     .menuItem = "mnuZ", .menuCaption = QT_TRANSLATE_NOOP("Commands", "Z 返回上一曲"),
     .hotSpot = HotSpot::HsPrTrack, .toolTip = QT_TRANSLATE_NOOP("Commands", "返回上一曲"),
     .miniButton = MiniButton::MbPrev, .accessibleName = QT_TRANSLATE_NOOP("Commands", "返回上一曲")},
    {.command = Cmd::NextAlbum, .key = {Qt::Key_Period}, .shifted = {Qt::Key_Greater}, .help = "next album",
     .menuItem = "MnuNA", .menuCaption = QT_TRANSLATE_NOOP("Commands", "> 跳到下一目录/文件夹"),
     .hotSpot = HotSpot::HsNextAlbum, .hotSpotSends = Sends::Itself, .toolTip = QT_TRANSLATE_NOOP("Commands", "跳到下一个目录"),
     .accessibleName = QT_TRANSLATE_NOOP("Commands", "跳到下一个目录")},
    {.command = Cmd::PrevAlbum, .key = {Qt::Key_Comma}, .shifted = {Qt::Key_Less}, .help = "previous album",
     .menuItem = "MnuPA", .menuCaption = QT_TRANSLATE_NOOP("Commands", "< 返回上一目录/文件夹"),
     .hotSpot = HotSpot::HsPrevAlbum, .hotSpotSends = Sends::Itself, .toolTip = QT_TRANSLATE_NOOP("Commands", "返回上一个目录/文件夹"),
     .accessibleName = QT_TRANSLATE_NOOP("Commands", "返回上一个目录/文件夹")},
    {.command = Cmd::SeekForward, .key = {Qt::Key_Plus, P::Keypad}, .help = "five seconds on",
     .menuItem = "MnuFF", .menuCaption = QT_TRANSLATE_NOOP("Commands", "Num + 跳过5秒钟"), .menuSends = Sends::Itself,
     .accessibleName = QT_TRANSLATE_NOOP("Commands", "跳过5秒钟")},
    {.command = Cmd::SeekBack, .key = {Qt::Key_Minus, P::Keypad}, .help = "five seconds back",
     .menuItem = "MnuFR", .menuCaption = QT_TRANSLATE_NOOP("Commands", "Num - 退回5秒钟"), .menuSends = Sends::Itself,
     .accessibleName = QT_TRANSLATE_NOOP("Commands", "退回5秒钟")},
    {.command = Cmd::Intro, .key = {Qt::Key_I}, .help = "intro: only the first seconds of each track",
     .menuItem = "MnuI", .menuCaption = QT_TRANSLATE_NOOP("Commands", "I 仅播放前10秒钟"),
     .hotSpot = HotSpot::HsIntro, .hotSpotSends = Sends::MouseDown, .toolTip = QT_TRANSLATE_NOOP("Commands", "播放前10秒钟"),
     .accessibleName = QT_TRANSLATE_NOOP("Commands", "播放前10秒钟")},
    {.command = Cmd::Repeat, .key = {Qt::Key_R}, .help = "repeat the track",
     .menuItem = "MnuR", .menuCaption = QT_TRANSLATE_NOOP("Commands", "R 单曲循环"),
     .hotSpot = HotSpot::HsRepeat, .hotSpotSends = Sends::MouseDown, .toolTip = QT_TRANSLATE_NOOP("Commands", "单曲循环"),
     .accessibleName = QT_TRANSLATE_NOOP("Commands", "单曲循环")},
    {.command = Cmd::RandomCollection, .key = {Qt::Key_Slash, P::MainKeyboard}, .shifted = {Qt::Key_Question},
     .help = "random play across the collection, on or off"},
    {.command = Cmd::Mute, .key = {Qt::Key_M}, .help = "mute",
     .menuItem = "MnuM", .menuCaption = QT_TRANSLATE_NOOP("Commands", "M 静音"),
     .hotSpot = HotSpot::HsMute, .hotSpotSends = Sends::MouseDown, .toolTip = QT_TRANSLATE_NOOP("Commands", "静音"),
     .accessibleName = QT_TRANSLATE_NOOP("Commands", "静音")},
    {.command = Cmd::VolumeUp, .key = {Qt::Key_Equal}, .shifted = {Qt::Key_Plus, P::MainKeyboard}, .help = "volume up",
     .menuItem = "MnuIncVol", .menuCaption = QT_TRANSLATE_NOOP("Commands", "+ 提高音量"),
     .accessibleName = QT_TRANSLATE_NOOP("Commands", "提高音量")},
    {.command = Cmd::VolumeDown, .key = {Qt::Key_Minus, P::MainKeyboard}, .shifted = {Qt::Key_Underscore},
     .help = "volume down",
     .menuItem = "MnuDecVol", .menuCaption = QT_TRANSLATE_NOOP("Commands", "- 降低音量"),
     .accessibleName = QT_TRANSLATE_NOOP("Commands", "降低音量")},
    // The digit row, with the symbols Shift gives on the usual layout.
    {.command = Cmd::Volume0, .key = {Qt::Key_0, P::MainKeyboard}, .shifted = {Qt::Key_ParenRight, P::MainKeyboard},
     .help = "volume, from 0 (quietest) to 9"},
    {.command = Cmd::Volume1, .key = {Qt::Key_1, P::MainKeyboard}, .shifted = {Qt::Key_Exclam, P::MainKeyboard},
     .help = "volume, from 0 (quietest) to 9"},
    {.command = Cmd::Volume2, .key = {Qt::Key_2, P::MainKeyboard}, .shifted = {Qt::Key_At, P::MainKeyboard},
     .help = "volume, from 0 (quietest) to 9"},
    {.command = Cmd::Volume3, .key = {Qt::Key_3, P::MainKeyboard}, .shifted = {Qt::Key_NumberSign, P::MainKeyboard},
     .help = "volume, from 0 (quietest) to 9"},
    {.command = Cmd::Volume4, .key = {Qt::Key_4, P::MainKeyboard}, .shifted = {Qt::Key_Dollar, P::MainKeyboard},
     .help = "volume, from 0 (quietest) to 9"},
    {.command = Cmd::Volume5, .key = {Qt::Key_5, P::MainKeyboard}, .shifted = {Qt::Key_Percent, P::MainKeyboard},
     .help = "volume, from 0 (quietest) to 9"},
    {.command = Cmd::Volume6, .key = {Qt::Key_6, P::MainKeyboard}, .shifted = {Qt::Key_AsciiCircum, P::MainKeyboard},
     .help = "volume, from 0 (quietest) to 9"},
    {.command = Cmd::Volume7, .key = {Qt::Key_7, P::MainKeyboard}, .shifted = {Qt::Key_Ampersand, P::MainKeyboard},
     .help = "volume, from 0 (quietest) to 9"},
    {.command = Cmd::Volume8, .key = {Qt::Key_8, P::MainKeyboard}, .shifted = {Qt::Key_Asterisk, P::MainKeyboard},
     .help = "volume, from 0 (quietest) to 9"},
    {.command = Cmd::Volume9, .key = {Qt::Key_9, P::MainKeyboard}, .shifted = {Qt::Key_ParenLeft, P::MainKeyboard},
     .help = "volume, from 0 (quietest) to 9"},
    {.command = Cmd::BalanceLeft, .key = {Qt::Key_Left}, .help = "balance to the left"},
    {.command = Cmd::BalanceRight, .key = {Qt::Key_Right}, .help = "balance to the right"},
    {.command = Cmd::BalanceCentreUp, .key = {Qt::Key_Up}, .help = "balance to the centre"},
    {.command = Cmd::BalanceCentre, .key = {Qt::Key_Down}, .help = "balance to the centre"},
    {.command = Cmd::PlayList, .key = {Qt::Key_L}, .help = "the cover or the playlist",
     .menuItem = "MnuSwitch", .menuCaption = QT_TRANSLATE_NOOP("Commands", "L 打开或关闭播放列表"), .menuSends = Sends::Itself,
     .hotSpot = HotSpot::HsSwitchList, .hotSpotSends = Sends::Itself, .toolTip = QT_TRANSLATE_NOOP("Commands", "查看播放列表/歌集"),
     .accessibleName = QT_TRANSLATE_NOOP("Commands", "查看播放列表/歌集")},
    {.command = Cmd::Wallpaper, .key = {Qt::Key_W}, .help = "the album wallpaper, on or off",
     .menuItem = "MnuWallPap", .menuCaption = QT_TRANSLATE_NOOP("Commands", "W 关联壁纸 [仅适用BMP格式]"),
     .accessibleName = QT_TRANSLATE_NOOP("Commands", "关联壁纸 [仅适用BMP格式]"), .settingsItem = "Wallpaper=True"},
    // Tab folds the player into the bar on the main window and back on the bar.
    {.command = Cmd::MiniBar, .key = {Qt::Key_Tab}, .shifted = {Qt::Key_Backtab},
     .help = "fold into the always-on-top mini bar, or back",
     .hotSpot = HotSpot::HsMiniBar, .hotSpotSends = Sends::Itself, .toolTip = QT_TRANSLATE_NOOP("Commands", "迷你条"),
     .miniButton = MiniButton::MbRest, .miniSends = Sends::Itself, .miniToolTip = QT_TRANSLATE_NOOP("Commands", "恢复"),
     .accessibleName = QT_TRANSLATE_NOOP("Commands", "迷你条")},
};
// clang-format on

bool matches(const CommandKey &k, int qtKey, bool keypad)
{
    // A key of 0 never matches, so a row without a shifted key is not found by a zero code.
    // Anywhere matches either place; any other place must agree with keypad. For example,
    // Qt::Key_Minus with keypad true matches SeekBack's key, and with keypad false it matches
    // VolumeDown's.
    return k.key != 0 && k.key == qtKey && (k.place == KeyPlace::Anywhere || (k.place == KeyPlace::Keypad) == keypad);
}

// Translates the text and adds the row's key in brackets, so the Play hot spot's tip is its text
// followed by " (X)". When keyText is empty, the translated text stands alone.
QString withKey(const char *text, const CommandRow &row)
{
    const QString t = commandText(text);
    const QString key = keyText(row);
    return key.isEmpty() ? t : t + QStringLiteral(" (") + key + QLatin1Char(')');
}

} // namespace

// The span covers all 32 rows in their written order, and that is the order every reader, keyHelp
// among them, sees.
std::span<const CommandRow> commandTable() { return kCommands; }

// The context must stay "Commands", the one every QT_TRANSLATE_NOOP in the table uses, or no text
// finds its translation. Without a translation, Qt returns the source text as written.
QString commandText(const char *text) { return QCoreApplication::translate("Commands", text); }

const CommandRow &commandRow(Cmd command)
{
    // Each of the 32 Cmd values has exactly one row in the table as written, so this scan finds it
    // before the fallback.
    for (const CommandRow &row : kCommands)
        if (row.command == command)
            return row;
    return kCommands[0]; // every command has its row: commandtable_test checks
}

std::optional<Cmd> commandOfKey(int qtKey, bool keypad)
{
    // Each row's main key is tried before its shifted one, and the first row in table order wins.
    // No modifiers reach this code, so Shift counts only through the key code the toolkit reports:
    // "<" arrives as Qt::Key_Less and finds PrevAlbum's shifted key. A keypad digit finds nothing,
    // because every digit row is bound to the main keyboard.
    for (const CommandRow &row : kCommands)
        if (matches(row.key, qtKey, keypad) || matches(row.shifted, qtKey, keypad))
            return row.command;
    return std::nullopt;
}

const CommandRow *commandOfHotSpot(HotSpot spot)
{
    // A row without a hot spot holds an empty optional, which never equals a value, so it is
    // passed over. HsExit, HsMin, HsRandom and the album buttons have no row and give null.
    for (const CommandRow &row : kCommands)
        if (row.hotSpot == spot)
            return &row;
    return nullptr;
}

const CommandRow *commandOfMiniButton(MiniButton button)
{
    // The same scan over the mini buttons; MbExit has no row and gives null.
    for (const CommandRow &row : kCommands)
        if (row.miniButton == button)
            return &row;
    return nullptr;
}

const CommandRow *commandOfMenuItem(const QString &item)
{
    // A row without a menu item is skipped before the comparison, so QLatin1String never sees a
    // null pointer. The match is exact and case-sensitive, so PrevTrack is found only as "mnuZ"
    // with its small m.
    for (const CommandRow &row : kCommands)
        if (row.menuItem && item == QLatin1String(row.menuItem))
            return &row;
    return nullptr;
}

std::optional<Cmd> commandOfSettingsItem(const QString &item)
{
    // Only the Wallpaper row has a settings item, and the whole item must equal "Wallpaper=True".
    // "Wallpaper=False", or any other item, gives nothing.
    for (const CommandRow &row : kCommands)
        if (row.settingsItem && item == QLatin1String(row.settingsItem))
            return row.command;
    return std::nullopt;
}

QKeySequence shortcutOf(const CommandRow &row)
{
    // Only the main key makes a shortcut. A row whose key is 0 gives an empty sequence.
    if (row.key.key == 0)
        return {};
    // The keypad modifier makes the shortcut fire only for the keypad key, which keeps keypad +
    // (SeekForward) apart from main-keyboard + (VolumeUp's shifted key). The other places take no
    // modifier.
    const Qt::KeyboardModifiers mods = row.key.place == KeyPlace::Keypad ? Qt::KeypadModifier : Qt::NoModifier;
    return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(row.key.key)));
}

QString keyText(const CommandRow &row)
{
    // The keypad's keys as the menu captions name them ("Num +"), not as the
    // toolkit writes a shortcut ("Num++").
    const QString key = QKeySequence(row.key.key).toString(QKeySequence::NativeText);
    // The sequence is built from the key alone, without the keypad modifier, and the prefix is
    // added by hand: SeekForward's Qt::Key_Plus reads "+" and becomes "Num +". The shifted key is
    // never named, so VolumeUp reads "=".
    return row.key.place == KeyPlace::Keypad ? QStringLiteral("Num ") + key : key;
}

QString hotSpotToolTip(const CommandRow &row) { return withKey(row.toolTip, row); }

QString miniButtonToolTip(const CommandRow &row)
{
    // A mini button without a tip of its own shows the hot spot's tip. The MiniBar row has both,
    // so its button shows miniToolTip followed by its key, Tab.
    return withKey(row.miniToolTip ? row.miniToolTip : row.toolTip, row);
}

QList<KeyHelpLine> keyHelp()
{
    // One line is made per run of adjacent rows with the same help text. Rows that share a text
    // but stand apart each get a line of their own.
    QList<KeyHelpLine> lines;
    int run = 0; // rows that share the last line's text
    // The key text of the run's first row, kept for the range form.
    QString first;
    for (const CommandRow &row : kCommands) {
        const QString help = QString::fromUtf8(row.help);
        // The empty check keeps back() off an empty list when the first row comes in.
        if (!lines.isEmpty() && lines.back().help == help) {
            ++run;
            // The second row of a run is joined with a comma, and each later row rewrites the keys
            // as a range from the first. Volume0 gives "0", Volume1 "0, 1", Volume2 "0..2", and
            // Volume9 ends at "0..9". BalanceCentreUp and BalanceCentre form a run of two, so they
            // keep the comma form.
            lines.back().keys = run == 1 ? lines.back().keys + QStringLiteral(", ") + keyText(row)
                                         : first + QStringLiteral("..") + keyText(row);
            continue;
        }
        // A new text resets the run and starts a new line from this row.
        run = 0;
        first = keyText(row);
        lines.append({first, help});
    }
    return lines;
}

} // namespace tw
