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
    // Any button. The second press of a double click is no press: it comes
    // as doubleClicked, so a double click runs a command once.
    void mouseDown(Qt::MouseButton button, QPoint pos);
    void mouseUp(Qt::MouseButton button, QPoint pos);
    void doubleClicked(Qt::MouseButton button);
    // A press and release of the left button over the spot, as a button's
    // click is; the other buttons never click.
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Qt::MouseButton pressed_ = Qt::NoButton;
    quint64 pressTime_ = 0; // of the last press here, by the event's clock
};

} // namespace tw
