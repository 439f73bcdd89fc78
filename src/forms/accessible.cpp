#include "forms/accessible.h"

#include "core/playback.h"
#include "forms/hotspot.h"
#include "forms/seekbar.h"

#include <QCoreApplication>
#include <QMouseEvent>

namespace tw {
namespace {

QAccessibleInterface *playerControl(const QString &, QObject *object)
{
    if (auto *spot = qobject_cast<HotSpotLabel *>(object))
        return new HotSpotAccessible(spot);
    if (auto *bar = qobject_cast<SeekBarLabel *>(object))
        return new SeekBarAccessible(bar);
    return nullptr;
}

} // namespace

void installPlayerAccessibility() { QAccessible::installFactory(playerControl); }

HotSpotAccessible::HotSpotAccessible(HotSpotLabel *spot) : QAccessibleWidget(spot, QAccessible::Button) {}

QString HotSpotAccessible::text(QAccessible::Text t) const
{
    // A spot without a name of its own is called what its tool tip says.
    if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
        return widget()->toolTip();
    return QAccessibleWidget::text(t);
}

QStringList HotSpotAccessible::actionNames() const
{
    return QStringList{pressAction()} + QAccessibleWidget::actionNames();
}

void HotSpotAccessible::doAction(const QString &actionName)
{
    if (actionName != pressAction()) {
        QAccessibleWidget::doAction(actionName);
        return;
    }
    QWidget *spot = widget();
    if (!spot->isVisible() || !spot->isEnabled())
        return; // an album button without an album
    // The left button pressed and let go in the middle, as the mouse does:
    // the spot's own handling and whatever watches the mouse (the play
    // button's double speed lasts while it is held) take it as a click.
    const QPointF at = QRectF(spot->rect()).center();
    const QPointF global = spot->mapToGlobal(at);
    QMouseEvent down(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(spot, &down);
    QMouseEvent up(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(spot, &up);
}

SeekBarAccessible::SeekBarAccessible(SeekBarLabel *bar) : QAccessibleWidget(bar, QAccessible::Slider) {}

const SeekBarLabel *SeekBarAccessible::bar() const { return static_cast<const SeekBarLabel *>(widget()); }

QString SeekBarAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return FormatTime(bar()->times().position);
    return QAccessibleWidget::text(t);
}

void *SeekBarAccessible::interface_cast(QAccessible::InterfaceType t)
{
    if (t == QAccessible::ValueInterface)
        return static_cast<QAccessibleValueInterface *>(this);
    return QAccessibleWidget::interface_cast(t);
}

QVariant SeekBarAccessible::currentValue() const { return bar()->times().position; }
void SeekBarAccessible::setCurrentValue(const QVariant &) {}
QVariant SeekBarAccessible::maximumValue() const { return bar()->times().length; }
QVariant SeekBarAccessible::minimumValue() const { return 0.0; }
QVariant SeekBarAccessible::minimumStepSize() const { return 0.0; }

} // namespace tw
