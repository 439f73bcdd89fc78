/*
 * Paints the seek bar's fill by stretching the picture to the widget's size in device pixels.
 * setPicture replaces the picture and empties the cache; each paint reuses a pixmap kept for that
 * size or scales one anew and keeps it.
 */
#include "forms/seekfill.h"

#include <QPainter>

namespace tw {
namespace {
// A bar of a few hundred pixels at every width is well below this.
constexpr int kCacheKiB = 4096;
} // namespace

SeekFill::SeekFill(QWidget *parent) : QWidget(parent), scaled_(kCacheKiB) {}

void SeekFill::setPicture(const QImage &picture)
{
    picture_ = picture;
    scaled_.clear();
    update();
}

void SeekFill::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    const QSize size = (QSizeF(this->size()) * dpr).toSize();
    if (picture_.isNull() || size.isEmpty())
        return;
    // Width goes in the high 32 bits and height in the low, so 300×8 and 8×300 get different keys.
    const quint64 key = quint64(uint(size.width())) << 32 | uint(size.height());
    QPixmap pixmap;
    if (const QPixmap *kept = scaled_.object(key)) {
        pixmap = *kept;
    } else {
        pixmap = QPixmap::fromImage(picture_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
        pixmap.setDevicePixelRatio(dpr);
        const qint64 bytes = qint64(size.width()) * size.height() * pixmap.depth() / 8;
        // For example, 300×8 at depth 32 is 9600 bytes, a cost of 9 KiB; a tiny bar still costs 1.
        scaled_.insert(key, new QPixmap(pixmap), int(qMax<qint64>(1, bytes / 1024)));
    }
    QPainter(this).drawPixmap(0, 0, pixmap);
}

} // namespace tw
