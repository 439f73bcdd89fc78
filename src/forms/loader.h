#pragma once
// The main window: a frameless plate with invisible hot spots over its
// painted buttons, transparent display labels, the cover with the playlist
// over it, and the seek bar. It implements what the logic asks of a window
// and wires its events to the logic; it decides nothing itself.
#include "base/display.h"
#include "skin/faces.h"
#include "skin/layout.h"
#include "skin/skin.h"

#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QListWidget;
class QTimer;

namespace tw {

struct App;
class HotSpotLabel;
class TagEd;

class Loader : public QWidget, public Display {
    Q_OBJECT
public:
    explicit Loader(const QString &programDir, QWidget *parent = nullptr);
    ~Loader() override;

    // Wires what the user does on the window to the program; call once,
    // before Load. The player's events and the timer are wired by the core.
    void attach(App &app);

    // Tests see messages here instead of a modal box.
    std::function<void(const QString &)> messageHook;

    QLabel *labelWidget(Label label) const { return labels_[static_cast<int>(label)]; }
    HotSpotLabel *hotSpot(HotSpot spot) const { return hotSpots_[static_cast<int>(spot)]; }
    QListWidget *playList() const { return PlayList; }
    QLabel *cover() const { return ImgCover; }
    QLabel *seekBack() const { return SeekBack; }
    QLabel *seekFill() const { return ImgSeek; }
    QWidget *focusHolder() const { return Phook; }
    QTimer *timer() const { return Timer1; }
    TagEd *menus() const { return tagEd_; }
    const QImage &image() const { return canvas_.image(); }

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
    void paintAlbumButton(int index, bool present, bool current) override;
    void clearCover() override;
    bool coverShown() const override;
    void showCover(bool cover) override;
    void setPlayListFiles(const QStringList &files) override;
    void setPlayListSelection(int index) override;
    int seekBarLengthTwips() const override;
    void setSeekFill(int twips) override;
    void setSeekToolTip(const QString &text) override;
    bool toggleWallpaperCheck() override;
    void popupRandomMenu() override;
    void focusCommandTarget() override;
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
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void createControls();
    void wireHotSpots();
    void wireMenus();
    void applySkinLook();
    void keyDown(QKeyEvent *event);
    void keyUp(QKeyEvent *event);
    void PopupOptions(QPoint windowPos);
    void DragForm(QPoint globalPos);
    bool isDisplayLabel(const QObject *object) const;

    // What a mouse press does, by the place it falls on; each decides by the
    // button alone. Positions are the place's own.
    void backgroundMouseDown(Qt::MouseButton button, QPoint pos, QPoint globalPos);
    void backgroundDoubleClick(Qt::MouseButton button);
    void labelMouseDown(Qt::MouseButton button, QPoint globalPos);
    void coverMouseDown(Qt::MouseButton button, QPoint pos);
    void playListMouseDown(Qt::MouseButton button, QPoint pos);
    // The playlist's selection changed, by the user or by anything else.
    void playListSelectionChanged();

    QString programDir_;
    App *app_ = nullptr;
    Skin skin_;
    SkinLayout layout_;
    FaceCanvas canvas_;
    TagEd *tagEd_ = nullptr;
    // Set by DragForm when the window system does not move the window: the
    // window follows the pointer, at this offset, until the button is let go.
    bool dragging_ = false;
    QPoint dragOffset_;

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
