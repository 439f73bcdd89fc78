#include "platform/x11place.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <optional>

namespace tw {
namespace {

// The window's top left corner in the server's pixels.
std::optional<QPoint> serverPlace(const QWindow &window)
{
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t *c = x11 ? x11->connection() : nullptr;
    if (!c || !window.handle())
        return std::nullopt;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const std::unique_ptr<xcb_translate_coordinates_reply_t, decltype(&std::free)> r(
        xcb_translate_coordinates_reply(c, xcb_translate_coordinates(c, xcb_window_t(window.winId()), root, 0, 0),
                                        nullptr),
        &std::free);
    if (!r)
        return std::nullopt;
    return QPoint(r->dst_x, r->dst_y);
}

// From the server's pixels to the toolkit's: each screen keeps its corner
// and is scaled by its factor from there.
QPoint fromServerPixels(QPoint p, const QWindow &window)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    for (const QScreen *s : screens) {
        const qreal ratio = s->devicePixelRatio();
        const QRect native(s->geometry().topLeft(), s->geometry().size() * ratio);
        if (native.contains(p))
            return s->geometry().topLeft() + (p - s->geometry().topLeft()) / ratio;
    }
    return p / window.devicePixelRatio(); // off every screen
}

} // namespace

QPoint truePlace(QWindow &window)
{
    // Until the window shows, the window manager is still placing it, and
    // what the server says is its first guess.
    if (!window.isVisible() || !window.isExposed())
        return window.position();
    const std::optional<QPoint> server = serverPlace(window);
    if (!server)
        return window.position();
    const QPoint place = fromServerPixels(*server, window);
    if (place != window.position())
        window.setPosition(place); // no move on the screen: it is there already
    return place;
}

} // namespace tw
