/*
 * Drives and inspects the X server named by DISPLAY: xdotool runs through runProgram for input,
 * and direct XCB connections turn key repeat on and read which keys and buttons are down.
 */
#include "support/xserver.h"

#include "support/mp3gen.h"

#include <xcb/xcb.h>

#include <memory>

namespace tw::test {

QString xdotool(const QStringList &args)
{
    QString out;
    runProgram(QStringLiteral("xdotool"), args, &out);
    return out.trimmed();
}

void typeInto(const QString &window, const QStringList &keys)
{
    // --sync waits until the window has the focus, so the keys that follow land in it.
    xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
    xdotool(QStringList{QStringLiteral("key")} + keys);
}

bool keyRepeatOn()
{
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(xcb_connect(nullptr, nullptr), xcb_disconnect);
    if (!c || xcb_connection_has_error(c.get()))
        return false;
    const uint32_t on = XCB_AUTO_REPEAT_MODE_ON;
    xcb_change_keyboard_control(c.get(), XCB_KB_AUTO_REPEAT_MODE, &on);
    const std::unique_ptr<xcb_get_keyboard_control_reply_t, decltype(&free)> control(
        xcb_get_keyboard_control_reply(c.get(), xcb_get_keyboard_control(c.get()), nullptr), free);
    return control && control->global_auto_repeat;
}

QString heldOnX()
{
    int screen = 0;
    const std::unique_ptr<xcb_connection_t, decltype(&xcb_disconnect)> c(xcb_connect(nullptr, &screen), xcb_disconnect);
    if (!c || xcb_connection_has_error(c.get()))
        return {};
    QStringList held;
    const std::unique_ptr<xcb_query_keymap_reply_t, decltype(&free)> keys(
        xcb_query_keymap_reply(c.get(), xcb_query_keymap(c.get()), nullptr), free);
    // The keymap holds one bit per keycode, low bit first: keycode 9 is bit 1 of byte 1.
    if (keys)
        for (int code = 0; code < 256; ++code)
            if (keys->keys[code / 8] & (1 << (code % 8)))
                held << QStringLiteral("key %1").arg(code);
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c.get()));
    // Walks to the screen the connection defaults to, for its root window.
    for (int i = 0; i < screen && it.rem; ++i)
        xcb_screen_next(&it);
    if (it.rem) {
        const std::unique_ptr<xcb_query_pointer_reply_t, decltype(&free)> pointer(
            xcb_query_pointer_reply(c.get(), xcb_query_pointer(c.get(), it.data->root), nullptr), free);
        if (pointer)
            for (int b = 1; b <= 5; ++b)
                if (pointer->mask & (XCB_BUTTON_MASK_1 << (b - 1)))
                    held << QStringLiteral("button %1").arg(b);
    }
    return held.join(QStringLiteral(", "));
}

} // namespace tw::test
