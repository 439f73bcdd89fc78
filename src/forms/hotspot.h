#pragma once
// An invisible label over a button painted on the window's image: it only
// takes the mouse, and reports presses, releases and clicks.
#include <QLabel>

namespace tw {

class HotSpotLabel : public QLabel {
    Q_OBJECT
public:
    explicit HotSpotLabel(QWidget *parent);

signals:
    void mouseDown(Qt::MouseButton button, QPoint pos);
    void mouseUp(Qt::MouseButton button, QPoint pos);
    void clicked(Qt::MouseButton button);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Qt::MouseButton pressed_ = Qt::NoButton;
};

} // namespace tw
