#include "platform/x11shape.h"

#include <QGuiApplication>
#include <QtMath>

#include <xcb/shape.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace tw {
namespace {

xcb_connection_t *connection()
{
    if (!qGuiApp)
        return nullptr;
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

// A one-bit picture in the server's bitmap format: rows padded to its
// scanline pad, pixels in units whose bit and byte order it names.
class Bitmap {
public:
    Bitmap(const xcb_setup_t &setup, int width, int height)
        : width_(width),
          height_(height),
          unit_(setup.bitmap_format_scanline_unit),
          lsbBits_(setup.bitmap_format_bit_order == XCB_IMAGE_ORDER_LSB_FIRST),
          lsbBytes_(setup.image_byte_order == XCB_IMAGE_ORDER_LSB_FIRST)
    {
        const int pad = setup.bitmap_format_scanline_pad;
        stride_ = (width + pad - 1) / pad * pad / 8;
        bits_.assign(size_t(stride_) * size_t(height), 0);
    }
    // Copies a one-bit mask (QImage::Format_MonoLSB, a set bit shown).
    // Where the server keeps bitmaps the same way (lowest bit first), rows
    // are copied whole.
    void copy(const QImage &mask)
    {
        const int rows = qMin(height_, mask.height()), cols = qMin(width_, mask.width());
        if (lsbBits_ && (lsbBytes_ || unit_ == 8)) {
            const size_t bytes = size_t(qMin<qsizetype>(stride_, mask.bytesPerLine()));
            for (int y = 0; y < rows; ++y)
                std::memcpy(bits_.data() + size_t(y) * size_t(stride_), mask.constScanLine(y), bytes);
            return;
        }
        for (int y = 0; y < rows; ++y) {
            const uchar *in = mask.constScanLine(y);
            for (int x = 0; x < cols; ++x)
                if (in[x / 8] & (1u << (x % 8)))
                    set(x, y);
        }
    }
    void fill(const QRect &r)
    {
        const QRect in = r & QRect(0, 0, width_, height_);
        for (int y = in.top(); y <= in.bottom(); ++y)
            for (int x = in.left(); x <= in.right(); ++x)
                set(x, y);
    }
    int width() const { return width_; }
    int height() const { return height_; }
    int stride() const { return stride_; }
    const uint8_t *row(int y) const { return bits_.data() + size_t(y) * size_t(stride_); }

private:
    void set(int x, int y)
    {
        const int unitBytes = unit_ / 8;
        const int inUnit = x % unit_;
        const int bit = lsbBits_ ? inUnit : unit_ - 1 - inUnit;
        const int byte = lsbBytes_ ? bit / 8 : unitBytes - 1 - bit / 8;
        bits_[size_t(y) * size_t(stride_) + size_t(x / unit_ * unitBytes + byte)] |= uint8_t(1u << (bit % 8));
    }

    int width_, height_, unit_, stride_ = 0;
    bool lsbBits_, lsbBytes_;
    std::vector<uint8_t> bits_;
};

// The connection when the window can be shaped there, else null.
xcb_connection_t *shapingConnection(WId window)
{
    xcb_connection_t *c = connection();
    if (!c || !window)
        return nullptr;
    const xcb_query_extension_reply_t *shape = xcb_get_extension_data(c, &xcb_shape_id);
    return shape && shape->present ? c : nullptr;
}

// Rectangles would need one request each few thousand, and the server
// takes many of them slowly (and big ones not at all); the outline goes as
// a bitmap.
void sendShape(xcb_connection_t *c, WId window, const Bitmap &bitmap)
{
    const xcb_setup_t &setup = *xcb_get_setup(c);
    const auto id = static_cast<xcb_window_t>(window);
    const xcb_pixmap_t pixmap = xcb_generate_id(c);
    xcb_create_pixmap(c, 1, pixmap, id, uint16_t(bitmap.width()), uint16_t(bitmap.height()));
    const xcb_gcontext_t gc = xcb_generate_id(c);
    xcb_create_gc(c, gc, pixmap, 0, nullptr);
    // Rows in requests of the core size, which every server takes; the bits
    // are the pixels themselves (as a "bitmap" they would be drawn in the
    // context's colours, which start the other way round).
    const int header = 24;
    const int rowsPerRequest = qMax(1, (int(setup.maximum_request_length) * 4 - header) / bitmap.stride());
    for (int y = 0; y < bitmap.height(); y += rowsPerRequest) {
        const int rows = qMin(rowsPerRequest, bitmap.height() - y);
        xcb_put_image(c, XCB_IMAGE_FORMAT_XY_PIXMAP, pixmap, gc, uint16_t(bitmap.width()), uint16_t(rows), 0,
                      int16_t(y), 0, 1, uint32_t(bitmap.stride() * rows), bitmap.row(y));
    }
    xcb_shape_mask(c, XCB_SHAPE_SO_SET, XCB_SHAPE_SK_BOUNDING, id, 0, 0, pixmap);
    xcb_free_gc(c, gc);
    xcb_free_pixmap(c, pixmap);
    xcb_flush(c);
}

} // namespace

bool onX11() { return connection() != nullptr; }

bool setX11WindowShape(WId window, QSize size, const QRegion &region, qreal ratio)
{
    xcb_connection_t *c = shapingConnection(window);
    if (!c)
        return false;
    Bitmap bitmap(*xcb_get_setup(c), qMax(1, qCeil(size.width() * ratio)), qMax(1, qCeil(size.height() * ratio)));
    for (const QRect &r : region) {
        const int x = qFloor(r.x() * ratio), y = qFloor(r.y() * ratio);
        bitmap.fill(QRect(x, y, qCeil((r.right() + 1) * ratio) - x, qCeil((r.bottom() + 1) * ratio) - y));
    }
    sendShape(c, window, bitmap);
    return true;
}

bool setX11WindowMask(WId window, const QImage &mask)
{
    xcb_connection_t *c = shapingConnection(window);
    if (!c || mask.format() != QImage::Format_MonoLSB)
        return false;
    Bitmap bitmap(*xcb_get_setup(c), qMax(1, mask.width()), qMax(1, mask.height()));
    bitmap.copy(mask);
    sendShape(c, window, bitmap);
    return true;
}

} // namespace tw
