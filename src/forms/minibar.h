#pragma once
// The mini bar window FrmMiniBar: a frameless, always-on-top strip painted
// from the skin's bar picture, with its elapsed-time display and seven
// invisible buttons. Loading and unloading follow src/skin/minibar.h; this
// file holds the widgets, their places and captions, and the wiring.
#include "skin/minibar.h"

#include <QImage>
#include <QWidget>

#include <array>

class QLabel;
class QMenu;

namespace tw {

struct App;
class HotSpotLabel;
class KeyRepeatFilter;

class FrmMiniBar : public QWidget, public MiniBarWindow {
    Q_OBJECT
public:
    // mainWindow is the window the bar stands in for; options is the menu
    // its right button opens.
    FrmMiniBar(App &app, QWidget &mainWindow, QMenu &options);
    ~FrmMiniBar() override;

    // Closes the bar: the main window comes back at the bar's place (and is
    // shown unless the shutdown has begun); the bar goes away.
    void Unload();

    QLabel *timeLabel() const { return LbPos; }
    HotSpotLabel *button(MiniButton b) const { return buttons_[static_cast<int>(b)]; }
    const QImage &image() const { return picture_; }

    // MiniBarWindow
    void setBarGeometry(const QRect &geometry) override;
    void setPicture(const QImage &picture) override;
    void setTimeColour(const QColor &colour) override;
    void placeButton(MiniButton button, const QRect &place) override;
    void placeTimeLabel(const QRect &place) override;
    void setPointers(const QCursor &bar, const std::array<QCursor, kMiniButtons> &buttons) override;
    void refresh() override;
    void ShapeWindow(QRgb keyColour) override;
    void setCaption(const QString &caption) override;
    void SetTopmost() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void createControls();
    void wire();
    void act(const BarAction &action, QPoint at);

    App &app_;
    QWidget &main_;
    QMenu &options_;
    QImage picture_;
    bool unloaded_ = false;
    KeyRepeatFilter *releases_;

    QLabel *LbPos = nullptr;
    std::array<HotSpotLabel *, kMiniButtons> buttons_{};
};

} // namespace tw
