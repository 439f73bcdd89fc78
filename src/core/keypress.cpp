#include "core/keypress.h"

#include "core/app.h"

namespace tw {

void KeyPress(App &app, int keyCode)
{
    (void)app;
    (void)keyCode; // the command table comes with the playing commands
}

} // namespace tw
