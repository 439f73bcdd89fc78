#pragma once
// The tests' X server as a user drives it: xdotool for the pointer and the
// keys, and what is left held down on it.
#include <QString>
#include <QStringList>

namespace tw::test {

// Runs xdotool with args; answers what it printed, trimmed.
QString xdotool(const QStringList &args);

// Types keys into a window: the window takes the focus, then each key goes
// down and up through the server's test keyboard. (xdotool's own --window
// looks the window up again for each release; when the window has closed on
// the press, xdotool stops at the X error and the key stays down on the
// server for every later test.)
void typeInto(const QString &window, const QStringList &keys);

// Turns the X server's own key repeat on (a held key then comes as
// release and press 25 times a second, after 660 ms on Xvfb); false when
// there is no X server.
bool keyRepeatOn();

// The keys and pointer buttons held down on the X server now ("key 9",
// "button 1"); empty when none or when there is no X server.
QString heldOnX();

} // namespace tw::test
