#include "platform/wallpaper/rootwindow.h"

#include "platform/log.h"
#include "platform/picturefile.h"

#include <QByteArray>
#include <QPainter>
#include <QRegion>

#include <bit>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <xcb/xcb.h>

namespace tw {
namespace {

struct FreeReply {
    void operator()(void *p) const { std::free(p); }
};
template <typename T> using Reply = std::unique_ptr<T, FreeReply>;

class Connection {
public:
    Connection()
    {
        int number = 0;
        c_ = xcb_connect(nullptr, &number);
        if (xcb_connection_has_error(c_))
            return;
        auto it = xcb_setup_roots_iterator(xcb_get_setup(c_));
        for (; it.rem; --number, xcb_screen_next(&it))
            if (number == 0) {
                screen_ = it.data;
                break;
            }
    }
    ~Connection() { xcb_disconnect(c_); }
    Connection(const Connection &) = delete;
    Connection &operator=(const Connection &) = delete;

    bool ok() const { return screen_ != nullptr; }
    xcb_connection_t *c() const { return c_; }
    xcb_screen_t *screen() const { return screen_; }
    xcb_window_t root() const { return screen_->root; }

    xcb_atom_t atom(const char *name) const
    {
        const Reply<xcb_intern_atom_reply_t> r(
            xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::uint16_t(std::strlen(name)), name), nullptr));
        return r ? r->atom : xcb_atom_t(XCB_ATOM_NONE);
    }

    std::uint32_t pixmapProperty(xcb_atom_t name) const
    {
        const Reply<xcb_get_property_reply_t> r(
            xcb_get_property_reply(c_, xcb_get_property(c_, 0, root(), name, XCB_ATOM_PIXMAP, 0, 1), nullptr));
        if (!r || r->type != XCB_ATOM_PIXMAP || r->format != 32 || xcb_get_property_value_length(r.get()) != 4)
            return 0;
        std::uint32_t value = 0;
        std::memcpy(&value, xcb_get_property_value(r.get()), 4);
        return value;
    }

    bool pixmapAlive(std::uint32_t pixmap) const
    {
        if (!pixmap)
            return false;
        xcb_generic_error_t *error = nullptr;
        const Reply<xcb_get_geometry_reply_t> r(xcb_get_geometry_reply(c_, xcb_get_geometry(c_, pixmap), &error));
        std::free(error);
        return r != nullptr;
    }

    // Waits until the server has handled everything sent so far.
    void sync() const { std::free(xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr)); }

private:
    xcb_connection_t *c_ = nullptr;
    xcb_screen_t *screen_ = nullptr;
};

const char *const kXrootName = "_XROOTPMAP_ID";
const char *const kEsetrootName = "ESETROOT_PMAP_ID";

// The root's background (a pixmap, or with colour a pixel value of the
// root's visual) and both properties in one step; 0 removes a property.
void showOnRoot(const Connection &x, std::uint32_t background, std::uint32_t xroot, std::uint32_t esetroot,
                bool colour = false)
{
    xcb_change_window_attributes(x.c(), x.root(), colour ? XCB_CW_BACK_PIXEL : XCB_CW_BACK_PIXMAP, &background);
    xcb_clear_area(x.c(), 0, x.root(), 0, 0, 0, 0);
    const std::pair<const char *, std::uint32_t> props[] = {{kXrootName, xroot}, {kEsetrootName, esetroot}};
    for (const auto &[name, value] : props) {
        const xcb_atom_t a = x.atom(name);
        if (value)
            xcb_change_property(x.c(), XCB_PROP_MODE_REPLACE, x.root(), a, XCB_ATOM_PIXMAP, 32, 1, &value);
        else
            xcb_delete_property(x.c(), x.root(), a);
    }
}

// How the server wants pixels of the root's depth laid out.
struct PixelFormat {
    int bitsPerPixel = 0;
    int scanlinePad = 0;
    std::uint32_t red = 0, green = 0, blue = 0;
    bool lsbFirst = true;
};

bool pixelFormatOf(const Connection &x, PixelFormat &f)
{
    const xcb_setup_t *setup = xcb_get_setup(x.c());
    const std::uint8_t depth = x.screen()->root_depth;
    for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
        if (it.data->depth == depth) {
            f.bitsPerPixel = it.data->bits_per_pixel;
            f.scanlinePad = it.data->scanline_pad;
        }
    for (auto d = xcb_screen_allowed_depths_iterator(x.screen()); d.rem; xcb_depth_next(&d))
        for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
            if (v.data->visual_id == x.screen()->root_visual) {
                f.red = v.data->red_mask;
                f.green = v.data->green_mask;
                f.blue = v.data->blue_mask;
            }
    f.lsbFirst = setup->image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST;
    return (f.bitsPerPixel == 16 || f.bitsPerPixel == 24 || f.bitsPerPixel == 32) && f.red && f.green && f.blue;
}

// The root's own colour where no window covers it: what a plain colour
// (xsetroot -solid, a window manager's background colour) leaves behind,
// which no property names. None when windows cover the whole screen or
// the root shows a pattern there (the server's default one).
std::optional<std::uint32_t> solidRootPixel(const Connection &x)
{
    const xcb_screen_t &screen = *x.screen();
    QRegion open(0, 0, screen.width_in_pixels, screen.height_in_pixels);
    const Reply<xcb_query_tree_reply_t> tree(xcb_query_tree_reply(x.c(), xcb_query_tree(x.c(), x.root()), nullptr));
    if (!tree)
        return std::nullopt;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    const int count = xcb_query_tree_children_length(tree.get());
    std::vector<xcb_get_window_attributes_cookie_t> attrs;
    std::vector<xcb_get_geometry_cookie_t> geometry;
    for (int i = 0; i < count; ++i) {
        attrs.push_back(xcb_get_window_attributes(x.c(), children[i]));
        geometry.push_back(xcb_get_geometry(x.c(), children[i]));
    }
    for (int i = 0; i < count; ++i) {
        const Reply<xcb_get_window_attributes_reply_t> a(
            xcb_get_window_attributes_reply(x.c(), attrs[size_t(i)], nullptr));
        const Reply<xcb_get_geometry_reply_t> g(xcb_get_geometry_reply(x.c(), geometry[size_t(i)], nullptr));
        if (a && g && a->map_state == XCB_MAP_STATE_VIEWABLE && a->_class == XCB_WINDOW_CLASS_INPUT_OUTPUT)
            open -= QRect(g->x, g->y, g->width + 2 * g->border_width, g->height + 2 * g->border_width);
    }
    if (open.isEmpty())
        return std::nullopt;
    // A few pixels are enough to tell a colour from a pattern.
    const QRect spot = open.begin()->intersected(QRect(open.begin()->topLeft(), QSize(8, 8)));
    const Reply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        x.c(),
        xcb_get_image(x.c(), XCB_IMAGE_FORMAT_Z_PIXMAP, x.root(), std::int16_t(spot.x()), std::int16_t(spot.y()),
                      std::uint16_t(spot.width()), std::uint16_t(spot.height()), ~0u),
        nullptr));
    PixelFormat f;
    if (!image || !pixelFormatOf(x, f))
        return std::nullopt;
    const int bytes = f.bitsPerPixel / 8;
    const int stride = ((spot.width() * f.bitsPerPixel + f.scanlinePad - 1) / f.scanlinePad) * f.scanlinePad / 8;
    const std::uint8_t *data = xcb_get_image_data(image.get());
    if (xcb_get_image_data_length(image.get()) < stride * spot.height())
        return std::nullopt;
    for (int y = 0; y < spot.height(); ++y)
        for (int px = 0; px < spot.width(); ++px)
            if (std::memcmp(data + y * stride + px * bytes, data, size_t(bytes)) != 0)
                return std::nullopt;
    std::uint32_t pixel = 0;
    for (int b = 0; b < bytes; ++b)
        pixel |= std::uint32_t(data[b]) << (8 * (f.lsbFirst ? b : bytes - 1 - b));
    return pixel;
}

std::uint32_t channel(int value8, std::uint32_t mask)
{
    const int shift = std::countr_zero(mask);
    const int bits = std::popcount(mask);
    const std::uint32_t v = bits <= 8 ? std::uint32_t(value8) >> (8 - bits) : std::uint32_t(value8) << (bits - 8);
    return (v << shift) & mask;
}

// The image's rows in the server's layout.
QByteArray packRows(const QImage &img, const PixelFormat &f, int &stride)
{
    const int w = img.width();
    stride = ((w * f.bitsPerPixel + f.scanlinePad - 1) / f.scanlinePad) * f.scanlinePad / 8;
    QByteArray out(qsizetype(stride) * img.height(), '\0');
    const bool hostLsb = std::endian::native == std::endian::little;
    const bool direct =
        f.bitsPerPixel == 32 && f.red == 0xff0000 && f.green == 0xff00 && f.blue == 0xff && f.lsbFirst == hostLsb;
    const int bytes = f.bitsPerPixel / 8;
    for (int y = 0; y < img.height(); ++y) {
        const auto *src = reinterpret_cast<const QRgb *>(img.constScanLine(y));
        auto *dst = reinterpret_cast<std::uint8_t *>(out.data()) + qsizetype(y) * stride;
        if (direct) {
            std::memcpy(dst, src, size_t(w) * 4);
            continue;
        }
        for (int x = 0; x < w; ++x, dst += bytes) {
            const std::uint32_t p =
                channel(qRed(src[x]), f.red) | channel(qGreen(src[x]), f.green) | channel(qBlue(src[x]), f.blue);
            for (int b = 0; b < bytes; ++b)
                dst[b] = std::uint8_t(p >> (8 * (f.lsbFirst ? b : bytes - 1 - b)));
        }
    }
    return out;
}

// A pixmap holding img, made by a client of its own that the server keeps
// after it disconnects. 0 when the server refused.
std::uint32_t retainedPixmap(const QImage &img)
{
    Connection x;
    PixelFormat f;
    if (!x.ok() || !pixelFormatOf(x, f))
        return 0;
    xcb_connection_t *c = x.c();
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    std::vector<xcb_void_cookie_t> checks;
    checks.push_back(xcb_create_pixmap_checked(c, x.screen()->root_depth, pixmap, x.root(), std::uint16_t(img.width()),
                                               std::uint16_t(img.height())));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    int stride = 0;
    const QByteArray data = packRows(img, f, stride);
    // Requests have a size limit: send the rows in bands below it.
    const qint64 maxBytes = qint64(xcb_get_maximum_request_length(c)) * 4 - 64;
    const int band = int(qMax<qint64>(1, maxBytes / stride));
    for (int y = 0; y < img.height(); y += band) {
        const int rows = qMin(band, img.height() - y);
        checks.push_back(xcb_put_image_checked(
            c, XCB_IMAGE_FORMAT_Z_PIXMAP, pixmap, gc, std::uint16_t(img.width()), std::uint16_t(rows), 0,
            std::int16_t(y), 0, x.screen()->root_depth, std::uint32_t(qsizetype(stride) * rows),
            reinterpret_cast<const std::uint8_t *>(data.constData()) + qsizetype(y) * stride));
    }
    xcb_free_gc(c, gc);
    bool ok = true;
    for (const xcb_void_cookie_t &cookie : checks)
        if (xcb_generic_error_t *e = xcb_request_check(c, cookie)) {
            std::free(e);
            ok = false;
        }
    if (!ok) {
        xcb_free_pixmap(c, pixmap);
        return 0;
    }
    xcb_set_close_down_mode(c, XCB_CLOSE_DOWN_RETAIN_PERMANENT);
    x.sync();
    return pixmap;
}

} // namespace

bool RootWindowWallpaper::available() { return Connection().ok(); }

void RootWindowWallpaper::remember()
{
    if (ours_)
        return; // what the root shows is ours, not the user's
    Connection x;
    if (!x.ok())
        return;
    beforeXroot_ = x.pixmapProperty(x.atom(kXrootName));
    beforeEsetroot_ = x.pixmapProperty(x.atom(kEsetrootName));
    beforePixel_ = x.pixmapAlive(beforeXroot_) ? std::nullopt : solidRootPixel(x);
    remembered_ = true;
}

QImage RootWindowWallpaper::compose(const QImage &picture, QSize screen, WallpaperStyle style)
{
    QImage out(screen, QImage::Format_RGB32);
    out.fill(Qt::black);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    switch (style) {
    case WallpaperStyle::Stretched:
        p.drawImage(out.rect(), picture);
        break;
    case WallpaperStyle::Tiled:
        p.fillRect(out.rect(), QBrush(picture)); // tiles from the top left corner
        break;
    case WallpaperStyle::Centred:
        p.drawImage(QPoint((screen.width() - picture.width()) / 2, (screen.height() - picture.height()) / 2), picture);
        break;
    }
    return out;
}

bool RootWindowWallpaper::set(const QString &path, WallpaperStyle style)
{
    if (!remembered_)
        remember();
    if (path.isEmpty())
        return restore(); // no picture: the root as it was before Tunewell set one
    Connection x;
    if (!x.ok())
        return false;
    // Known gap: the bitmap is read on the caller's (the window's) thread;
    // the reader is capped and never waits on a pipe, but a bitmap on a
    // slow disc holds the window for as long as the read takes.
    const QImage picture = loadPictureFile(path);
    if (picture.isNull())
        return false;
    const QSize screen(x.screen()->width_in_pixels, x.screen()->height_in_pixels);
    const std::uint32_t pixmap = retainedPixmap(compose(picture.convertToFormat(QImage::Format_RGB32), screen, style));
    if (!pixmap) {
        qCWarning(lcSettings) << "the X server refused the wallpaper pixmap";
        return false;
    }
    // Known gap: the caller journals the new pixmap only after this returns
    // (a registry write with its fsync), so a kill in between leaves a
    // journal that names the previous one (or none), and the next start
    // cannot tell this picture from one the user chose: it stays on the root.
    showOnRoot(x, pixmap, pixmap, pixmap);
    if (ours_)
        xcb_kill_client(x.c(), ours_); // frees our previous picture's retained client
    ours_ = pixmap;
    x.sync();
    return true;
}

bool RootWindowWallpaper::restore()
{
    if (!ours_)
        return true; // the root still shows what it showed
    Connection x;
    if (!x.ok())
        return false;
    // The picture the root had, else its plain colour, else the server's
    // default background.
    const bool alive = x.pixmapAlive(beforeXroot_);
    if (alive)
        showOnRoot(x, beforeXroot_, beforeXroot_, beforeEsetroot_);
    else if (beforePixel_)
        showOnRoot(x, *beforePixel_, 0, 0, true);
    else
        showOnRoot(x, XCB_BACK_PIXMAP_NONE, 0, 0);
    xcb_kill_client(x.c(), ours_);
    ours_ = 0;
    x.sync();
    return true;
}

QJsonObject RootWindowWallpaper::journal() const
{
    if (!remembered_)
        return {};
    QJsonObject before{{QStringLiteral("xroot"), double(beforeXroot_)},
                       {QStringLiteral("esetroot"), double(beforeEsetroot_)}};
    if (beforePixel_)
        before.insert(QStringLiteral("pixel"), double(*beforePixel_));
    QJsonObject out{{QStringLiteral("before"), before}};
    if (ours_)
        out.insert(QStringLiteral("set"), QJsonObject{{QStringLiteral("pixmap"), double(ours_)}});
    return out;
}

bool RootWindowWallpaper::recover(const QJsonObject &journal)
{
    const auto id = [](const QJsonValue &v) { return std::uint32_t(qBound(0.0, v.toDouble(), 4294967295.0)); };
    const std::uint32_t theirs = id(journal.value(QStringLiteral("set")).toObject().value(QStringLiteral("pixmap")));
    Connection x;
    // Only a picture of that run that the root still shows is taken away:
    // an id the root no longer names may belong to another program by now.
    if (!theirs || !x.ok() || x.pixmapProperty(x.atom(kXrootName)) != theirs || !x.pixmapAlive(theirs))
        return true;
    const QJsonObject before = journal.value(QStringLiteral("before")).toObject();
    beforeXroot_ = id(before.value(QStringLiteral("xroot")));
    beforeEsetroot_ = id(before.value(QStringLiteral("esetroot")));
    if (before.contains(QStringLiteral("pixel")))
        beforePixel_ = id(before.value(QStringLiteral("pixel")));
    remembered_ = true;
    ours_ = theirs;
    return restore();
}

} // namespace tw
