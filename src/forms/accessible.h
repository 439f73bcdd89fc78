#pragma once
// What assistive tools see of the player's own controls: a hot spot is a
// push button whose press is a click on it, the seek bar a slider over the
// track's time. The toolkit's labels and lists need nothing more.
#include <QAccessibleWidget>

namespace tw {

class HotSpotLabel;
class SeekBarLabel;

// Makes the toolkit use the interfaces below; each control calls it as it
// is made, and the second call is none.
void installPlayerAccessibility();

class HotSpotAccessible : public QAccessibleWidget {
public:
    explicit HotSpotAccessible(HotSpotLabel *spot);

    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
};

class SeekBarAccessible : public QAccessibleWidget, public QAccessibleValueInterface {
public:
    explicit SeekBarAccessible(SeekBarLabel *bar);

    QString text(QAccessible::Text t) const override;
    void *interface_cast(QAccessible::InterfaceType t) override;

    // In seconds; a tool cannot seek with it: the bar seeks by the mouse,
    // the keys by five seconds.
    QVariant currentValue() const override;
    void setCurrentValue(const QVariant &value) override;
    QVariant maximumValue() const override;
    QVariant minimumValue() const override;
    QVariant minimumStepSize() const override;

private:
    const SeekBarLabel *bar() const;
};

} // namespace tw
