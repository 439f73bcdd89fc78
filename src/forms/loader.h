#pragma once
// The main window: a frameless plate with invisible hot spots over its
// painted buttons, transparent display labels, the cover with the playlist
// over it, and the seek bar. It implements what the logic asks of a window
// and wires its events to the logic; it decides nothing itself.
#include "albums/albumtitles.h"
#include "base/display.h"
#include "forms/abrowse.h"
#include "forms/albumlistmodel.h"
#include "forms/seekbar.h"
#include "forms/seekfill.h"
#include "skin/faces.h"
#include "skin/layout.h"
#include "skin/skin.h"

#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>

class QLabel;
class QListView;
class QListWidget;
class QTimer;

namespace tw {

struct App;
class About;
class FrmMiniBar;
class HotSpotLabel;
class KeyRepeatFilter;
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
    SeekBarLabel *seekBack() const { return SeekBack; }
    SeekFill *seekFill() const { return ImgSeek; }
    QWidget *focusHolder() const { return Phook; }
    QTimer *timer() const { return Timer1; }
    TagEd *menus() const { return tagEd_; }
    FrmMiniBar *miniBar() const; // null while the bar is not loaded
    About *about() const;        // null while the box is not open
    // The menu item "关于": opens the About box, or brings it to the front.
    void showAbout();
    const QImage &image() const { return canvas_.image(); }

    // Display
    void LoadSkin() override;
    void LayoutSkin() override;
    void ShapeWindow() override;
    void ShowMiniBar(bool show) override;
    void hideMiniBar() override;
    void hideAbout() override;
    void closeAbout() override;
    QSize twipsPerPixel() const override;
    void setLabel(Label label, const QString &text) override;
    QString label(Label label) const override;
    void setLabelToolTip(Label label, const QString &text) override;
    void setCaption(const QString &text) override;
    void setAlbumButton(int index, bool visible, const QString &toolTip, const QString &name) override;
    void RestorePlate(HotSpot spot, int width, int height) override;
    void ShowFace(HotSpot spot, Face face, int index) override;
    void paintAlbumButton(int index, bool present, bool current) override;
    void clearCover() override;
    void showCoverPicture(const QImage &picture) override;
    bool coverShown() const override;
    void showCover(bool cover) override;
    void setPlayListFiles(const QStringList &files) override;
    void setPlayListEntry(int index, const QString &text) override;
    void setPlayListSelection(int index) override;
    int seekBarLengthTwips() const override;
    void setSeekFill(int twips) override;
    void setSeekToolTip(const QString &text) override;
    bool toggleWallpaperCheck() override;
    bool wallpaperChecked() const override;
    void popupRandomMenu() override;
    void focusCommandTarget() override;
    void setPointer(Pointer pointer) override;
    void messageBox(const QString &text, MessageIcon icon) override;
    void DoEvents() override;
    QPoint windowPosTwips() const override;
    QSize windowSizeTwips() const override;
    QSize screenSizeTwips() const override;
    QList<QRect> screensTwips() const override;
    void moveWindowTwips(QPoint topLeft) override;
    void showWindow() override;
    void hideWindow() override;
    void closeWindow() override;
    void minimizeWindow() override;
    void stopTimer() override;
    void raisePlayerWindow() override;
    QRect miniBarRectTwips() const override;
    void loadAlbumBrowser() override;
    void unloadAlbumBrowser() override;
    void setBrowserEntries(const AlbumNameList &albumNames, qsizetype count) override;
    int browserSelection() const override;
    void setBrowserSelection(int index) override;
    QSize albumBrowserSizeTwips() const override;
    void showAlbumBrowser(QPoint topLeftTwips, BrowserOwner owner) override;
    void hideAlbumBrowser() override;
    CdlgEx &folderDialog() override;

    // The album browser while it is loaded, else null.
    ABrowse *albumBrowser() const { return browser_; }
    // The browser's entries, kept while it is closed.
    const AlbumListModel *albumListModel() const { return albumNames_; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void createControls();
    void wireHotSpots();
    void wireFaces();
    void wireMenus();
    void wireAlbumBrowser();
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
    KeyRepeatFilter *releases_ = nullptr;
    QPointer<FrmMiniBar> miniBar_; // while it is loaded
    QPointer<About> about_;        // while it is open

    std::array<QLabel *, kLabelCount> labels_{};
    std::array<HotSpotLabel *, kHotSpotCount> hotSpots_{};
    QLabel *ImgCover = nullptr;
    QListWidget *PlayList = nullptr;
    SeekBarLabel *SeekBack = nullptr;
    SeekFill *ImgSeek = nullptr;
    QWidget *Phook = nullptr;
    QTimer *Timer1 = nullptr;
    QPointer<ABrowse> browser_;
    // The browser's entries and their list, kept between openings.
    AlbumListModel *albumNames_ = new AlbumListModel(this);
    AlbumTitles *albumTitles_ = new AlbumTitles(this);
    QListView *albumList_ = nullptr;
};

} // namespace tw
