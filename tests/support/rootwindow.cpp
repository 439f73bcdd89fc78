/*
 * Talks to the X server through a fresh xcb connection in each function, reading and writing the
 * root window's background and the two properties that name a background pixmap. putRootBackground
 * leaves a pixmap owned by a retained client, and clearRootBackground kills that client through
 * the pixmap id so the server frees it. rootBackground and rootShownAt read pixels back as opaque
 * QRgb values for comparison.
 */
#include "support/rootwindow.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include <xcb/xcb.h>

namespace tw::test {
namespace {

// Deleter for xcb replies, which the caller releases with free().
struct Free {
    void operator()(void *p) const { std::free(p); }
};

struct X {
    X()
    {
        int n = 0;
        // A null display name means the DISPLAY variable; n receives its screen number, used below
        // to step the roots iterator to that screen.
        c = xcb_connect(nullptr, &n);
        if (xcb_connection_has_error(c))
            return;
        auto it = xcb_setup_roots_iterator(xcb_get_setup(c));
        for (; it.rem && n > 0; --n)
            xcb_screen_next(&it);
        // screen stays null on a failed connection or a missing screen, and every function but
        // pixmapExists returns early then.
        screen = it.rem ? it.data : nullptr;
    }
    ~X() { xcb_disconnect(c); }
    xcb_atom_t atom(const char *name) const
    {
        // only_if_exists is 0, so the atom is created when the server lacks it; 0 when no reply
        // comes.
        std::unique_ptr<xcb_intern_atom_reply_t, Free> r(
            xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(std::strlen(name)), name), nullptr));
        return r ? r->atom : 0;
    }
    // A request with a reply is a round trip: once it returns, the server has handled every
    // request sent before it.
    void sync() const { std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); }
    xcb_connection_t *c = nullptr;
    xcb_screen_t *screen = nullptr;
};

} // namespace

std::uint32_t rootPixmapProperty(const char *name)
{
    X x;
    if (!x.screen)
        return 0;
    // Asks for one 32-bit item of type PIXMAP at offset 0; any other type, or a value not exactly
    // 4 bytes long, answers 0.
    std::unique_ptr<xcb_get_property_reply_t, Free> r(xcb_get_property_reply(
        x.c, xcb_get_property(x.c, 0, x.screen->root, x.atom(name), XCB_ATOM_PIXMAP, 0, 1), nullptr));
    if (!r || r->type != XCB_ATOM_PIXMAP || xcb_get_property_value_length(r.get()) != 4)
        return 0;
    std::uint32_t v = 0;
    std::memcpy(&v, xcb_get_property_value(r.get()), 4);
    return v;
}

bool pixmapExists(std::uint32_t pixmap)
{
    X x;
    xcb_generic_error_t *e = nullptr;
    // The error for an id that is no drawable comes back in e instead of as an event and is freed;
    // only a reply means the pixmap exists.
    std::unique_ptr<xcb_get_geometry_reply_t, Free> r(xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, pixmap), &e));
    std::free(e);
    return r != nullptr;
}

QImage rootBackground()
{
    const std::uint32_t pixmap = rootPixmapProperty();
    X x;
    if (!pixmap || !x.screen)
        return {};
    std::unique_ptr<xcb_get_geometry_reply_t, Free> g(
        xcb_get_geometry_reply(x.c, xcb_get_geometry(x.c, pixmap), nullptr));
    if (!g)
        return {};
    const int w = g->width, h = g->height;
    QImage out(w, h, QImage::Format_RGB32);
    // Row bands, within the request size limit; the tests' server is 24 bit
    // deep with 32-bit pixels in the host's order.
    for (int y = 0; y < h; y += 64) {
        // For h = 200 the bands hold 64, 64, 64 and 8 rows.
        const int rows = std::min(64, h - y);
        std::unique_ptr<xcb_get_image_reply_t, Free> r(xcb_get_image_reply(
            x.c, xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, 0, int16_t(y), uint16_t(w), uint16_t(rows), ~0u),
            nullptr));
        if (!r || xcb_get_image_data_length(r.get()) < w * rows * 4)
            return {};
        const uint8_t *data = xcb_get_image_data(r.get());
        for (int row = 0; row < rows; ++row) {
            auto *line = reinterpret_cast<QRgb *>(out.scanLine(y + row));
            std::memcpy(line, data + size_t(row) * w * 4, size_t(w) * 4);
            // Depth 24 leaves the top byte unset; it is made opaque so pixels compare with QImage
            // colours.
            for (int i = 0; i < w; ++i)
                line[i] |= 0xff000000u;
        }
    }
    return out;
}

std::uint32_t putRootBackground(QRgb colour)
{
    X x;
    if (!x.screen)
        return 0;
    const xcb_pixmap_t pm = xcb_generate_id(x.c);
    // 8×8 at the root's depth; as the root's background pixmap the server tiles it over the
    // screen.
    xcb_create_pixmap(x.c, x.screen->root_depth, pm, x.screen->root, 8, 8);
    const xcb_gcontext_t gc = xcb_generate_id(x.c);
    const uint32_t fg = colour & 0xffffff;
    xcb_create_gc(x.c, gc, pm, XCB_GC_FOREGROUND, &fg);
    const xcb_rectangle_t all{0, 0, 8, 8};
    xcb_poly_fill_rectangle(x.c, pm, gc, 1, &all);
    xcb_change_window_attributes(x.c, x.screen->root, XCB_CW_BACK_PIXMAP, &pm);
    for (const char *name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"})
        xcb_change_property(x.c, XCB_PROP_MODE_REPLACE, x.screen->root, x.atom(name), XCB_ATOM_PIXMAP, 32, 1, &pm);
    // Retain-permanent keeps the pixmap and gc after the destructor disconnects; they go only when
    // their client is killed.
    xcb_set_close_down_mode(x.c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    x.sync();
    return pm;
}

void putRootColour(QRgb colour)
{
    X x;
    if (!x.screen)
        return;
    clearRootBackground();
    const uint32_t pixel = colour & 0xffffff; // the tests' server: 24 bits, red high
    xcb_change_window_attributes(x.c, x.screen->root, XCB_CW_BACK_PIXEL, &pixel);
    // Width and height 0 reach the window's edges, so the whole root is repainted in the new
    // pixel.
    xcb_clear_area(x.c, 0, x.screen->root, 0, 0, 0, 0);
    x.sync();
}

QRgb rootShownAt(QPoint at)
{
    X x;
    if (!x.screen)
        return 0;
    std::unique_ptr<xcb_get_image_reply_t, Free> r(xcb_get_image_reply(
        x.c, xcb_get_image(x.c, XCB_IMAGE_FORMAT_Z_PIXMAP, x.screen->root, int16_t(at.x()), int16_t(at.y()), 1, 1, ~0u),
        nullptr));
    if (!r || xcb_get_image_data_length(r.get()) < 4)
        return 0;
    std::uint32_t v = 0;
    std::memcpy(&v, xcb_get_image_data(r.get()), 4);
    // Made opaque as rootBackground's pixels are.
    return v | 0xff000000u;
}

void clearRootBackground()
{
    X x;
    if (!x.screen)
        return;
    for (const char *name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"}) {
        // Killing the client that owns the pixmap frees what a retained setter left, the pixmap
        // included; an id the server no longer holds is skipped.
        if (const std::uint32_t pm = rootPixmapProperty(name); pm && pixmapExists(pm))
            xcb_kill_client(x.c, pm);
        xcb_delete_property(x.c, x.screen->root, x.atom(name));
    }
    const uint32_t none = XCB_BACK_PIXMAP_NONE;
    xcb_change_window_attributes(x.c, x.screen->root, XCB_CW_BACK_PIXMAP, &none);
    x.sync();
}

} // namespace tw::test
