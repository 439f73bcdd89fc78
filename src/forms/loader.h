#pragma once
// The main window: a frameless plate with invisible hot spots over its
// painted buttons, transparent display labels, the cover with the playlist
// over it, and the seek bar. It implements what the logic asks of a window.
#include "core/display.h"

#include <QImage>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QListWidget;
class QTimer;

namespace tw {

struct App;
class HotSpotLabel;

class Loader : public QWidget, public Display {
    Q_OBJECT
public:
    explicit Loader(QWidget *parent = nullptr);
    ~Loader() override;

    // Wires the window to the program; call once, before Load.
    void attach(App &app);

    // Tests see messages here instead of a modal box.
    std::function<void(const QString &)> messageHook;

    QLabel *labelWidget(Label label) const { return labels_[static_cast<int>(label)]; }
    HotSpotLabel *hotSpot(HotSpot spot) const { return hotSpots_[static_cast<int>(spot)]; }
    QListWidget *playList() const { return PlayList; }
    QLabel *cover() const { return ImgCover; }
    QTimer *timer() const { return Timer1; }
    const QImage &image() const { return image_; }

    // Display
    void LoadSkin() override;
    void LayoutSkin() override;
    void ShapeWindow() override;
    void ShowMiniBar(bool show) override;
    QSize twipsPerPixel() const override;
    void setLabel(Label label, const QString &text) override;
    QString label(Label label) const override;
    void setLabelToolTip(Label label, const QString &text) override;
    void setCaption(const QString &text) override;
    void setAlbumButton(int index, bool visible, const QString &toolTip) override;
    void RestorePlate(HotSpot spot, int width, int height) override;
    void ShowFace(HotSpot spot, Face face, int index) override;
    void clearCover() override;
    void setPointer(Pointer pointer) override;
    void messageBox(const QString &text, MessageIcon icon) override;
    void DoEvents() override;
    QPoint windowPosTwips() const override;
    QSize windowSizeTwips() const override;
    QSize screenSizeTwips() const override;
    void moveWindowTwips(QPoint topLeft) override;
    void showWindow() override;
    void hideWindow() override;
    void closeWindow() override;
    void minimizeWindow() override;
    void stopTimer() override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void createControls();
    void wireEvents();

    App *app_ = nullptr;
    QImage image_; // the window's persistent image

    std::array<QLabel *, kLabelCount> labels_{};
    std::array<HotSpotLabel *, kHotSpotCount> hotSpots_{};
    QLabel *ImgCover = nullptr;
    QListWidget *PlayList = nullptr;
    QLabel *SeekBack = nullptr;
    QLabel *ImgSeek = nullptr;
    QWidget *Phook = nullptr;
    QTimer *Timer1 = nullptr;
};

} // namespace tw
