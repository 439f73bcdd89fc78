#include "forms/hotspot.h"

#include "forms/accessible.h"

#include <QGuiApplication>
#include <QMouseEvent>
#include <QStyleHints>

namespace tw {

HotSpotLabel::HotSpotLabel(QWidget *parent) : QLabel(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setAutoFillBackground(false);
    setTextFormat(Qt::PlainText);
    installPlayerAccessibility();
}

void HotSpotLabel::mousePressEvent(QMouseEvent *event)
{
    pressTime_ = event->timestamp();
    pressed_ = event->button();
    emit mouseDown(event->button(), event->position().toPoint());
}

void HotSpotLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The toolkit makes any quick second press near the first a double
    // click. Following a press on this spot it is one: no second press and
    // no click on its release. Following a press elsewhere (a neighbouring
    // button) it is this spot's first press.
    const auto interval = static_cast<quint64>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
    if (pressTime_ == 0 || event->timestamp() - pressTime_ > interval) {
        mousePressEvent(event);
        return;
    }
    pressTime_ = 0;
    pressed_ = Qt::NoButton;
    emit doubleClicked(event->button());
}

void HotSpotLabel::mouseReleaseEvent(QMouseEvent *event)
{
    emit mouseUp(event->button(), event->position().toPoint());
    const bool click =
        event->button() == Qt::LeftButton && pressed_ == Qt::LeftButton && rect().contains(event->position().toPoint());
    pressed_ = Qt::NoButton;
    if (click)
        emit clicked();
}

} // namespace tw
