#pragma once
// A click where a user aims at a control: the box of a check box or option
// button, the middle of anything else. It goes to the control's top-level
// window at that window's own coordinates, so the window finds the control.
#include <QAbstractButton>
#include <QCheckBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QWindow>

namespace tw::test {

inline void clickControl(QWidget *control, Qt::MouseButton button = Qt::LeftButton)
{
    QPoint at = control->rect().center();
    const bool check = qobject_cast<QCheckBox *>(control) != nullptr;
    if (check || qobject_cast<QRadioButton *>(control)) {
        auto *b = static_cast<QAbstractButton *>(control);
        QStyleOptionButton opt;
        opt.initFrom(b);
        const auto element = check ? QStyle::SE_CheckBoxIndicator : QStyle::SE_RadioButtonIndicator;
        at = b->style()->subElementRect(element, &opt, b).center();
    }
    QWidget *top = control->window();
    QTest::mouseClick(top->windowHandle(), button, Qt::NoModifier, control->mapTo(top, at));
}

} // namespace tw::test
