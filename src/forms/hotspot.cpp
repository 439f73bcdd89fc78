#include "forms/hotspot.h"

#include <QMouseEvent>

namespace tw {

HotSpotLabel::HotSpotLabel(QWidget *parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setTextFormat(Qt::PlainText);
}

void HotSpotLabel::mousePressEvent(QMouseEvent *event)
{
    pressed_ = event->button();
    emit mouseDown(event->button(), event->position().toPoint());
}

void HotSpotLabel::mouseReleaseEvent(QMouseEvent *event)
{
    emit mouseUp(event->button(), event->position().toPoint());
    // A click is a press and a release of the same button over the spot.
    const bool click = event->button() == pressed_ && rect().contains(event->position().toPoint());
    pressed_ = Qt::NoButton;
    if (click)
        emit clicked(event->button());
}

} // namespace tw
