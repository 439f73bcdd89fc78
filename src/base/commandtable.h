#pragma once
// The one table of the player's commands: for each its key, its menu item,
// its hot spot and mini bar button, the texts they show and its line of the
// help. The key map, the main window, the menus, the mini bar, the settings
// file, `--help` and the README's key table all read it, so a key and what
// names it cannot drift apart. A new command is a value in commands.h, a row
// here and its case in KeyPress.
#include "base/commands.h"
#include "base/controls.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <optional>
#include <span>

namespace tw {

// Where a key counts: the keypad's + and - are other commands than the main
// keyboard's, and the keypad's digits are none.
enum class KeyPlace : unsigned char { Anywhere, MainKeyboard, Keypad };

struct CommandKey {
    int key = 0; // a Qt::Key; 0 for none
    KeyPlace place = KeyPlace::Anywhere;
};

// How a hot spot, a mini bar button or a menu item gives its command.
enum class Sends : unsigned char {
    MouseDown, // at the press, any button (on the mini bar the right one opens the menu instead)
    Click,     // at a left click
    Itself,    // through a handler of its own with the same effect; for the menu
               // items of the five-second seeks: nothing, they only name the key
};

struct CommandRow {
    Cmd command;
    CommandKey key;                 // the key the texts name
    CommandKey shifted = {};        // the same key with Shift, as the toolkit reports it ("<" for ","), if other
    const char *help;               // its line in `--help` and the README, in their English
    const char *menuItem = nullptr; // TagEd's item
    const char *menuCaption = nullptr; // this and the texts below as written, commandText() translates
    Sends menuSends = Sends::Click;
    std::optional<HotSpot> hotSpot = {};
    Sends hotSpotSends = Sends::Click;
    const char *toolTip = nullptr; // the hot spot's, and the mini bar button's unless it has its own
    std::optional<MiniButton> miniButton = {};
    Sends miniSends = Sends::MouseDown;
    const char *miniToolTip = nullptr;
    const char *accessibleName = nullptr; // for assistive tools; the command's own text
    const char *settingsItem = nullptr;   // the settings-file item that sends it
};

// In the order of the help.
std::span<const CommandRow> commandTable();
const CommandRow &commandRow(Cmd command);

// The command of a key (Shift, Ctrl and Alt play no part), of a control,
// of a menu item, of a settings-file item; null or nothing when it has none.
std::optional<Cmd> commandOfKey(int qtKey, bool keypad);
const CommandRow *commandOfHotSpot(HotSpot spot);
const CommandRow *commandOfMiniButton(MiniButton button);
const CommandRow *commandOfMenuItem(const QString &item);
std::optional<Cmd> commandOfSettingsItem(const QString &item);

// A text of a row in the current language.
QString commandText(const char *text);

// The key as a shortcut, and as text ("X", "Tab", "Num +").
QKeySequence shortcutOf(const CommandRow &row);
QString keyText(const CommandRow &row);

// A tool tip that names the key: "播放 (X)".
QString hotSpotToolTip(const CommandRow &row);
QString miniButtonToolTip(const CommandRow &row);

// The keys and what they do, one line each ("  X      play at double speed
// while held"); commands that share their text share a line ("0..9").
struct KeyHelpLine {
    QString keys;
    QString help;
};
QList<KeyHelpLine> keyHelp();

} // namespace tw
