#pragma once
// ImgSeek, the filled part of the seek bar: a picture stretched to the
// widget's size. The bar grows a pixel at a time while a track plays, and
// every track goes over the same widths again, so each width is scaled once
// and kept.
#include <QCache>
#include <QImage>
#include <QPixmap>
#include <QWidget>

namespace tw {

class SeekFill : public QWidget {
public:
    explicit SeekFill(QWidget *parent);

    void setPicture(const QImage &picture);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QImage picture_;
    QCache<quint64, QPixmap> scaled_; // by device size; cost in KiB
};

} // namespace tw
