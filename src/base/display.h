#pragma once
// What the player's logic asks of the main window. The window implements it
// with widgets; the logic never touches a widget directly.
#include "base/albumlist.h"
#include "base/controls.h"

#include <QList>
#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace tw {

class CdlgEx;

enum class Pointer { Default, Hourglass, ArrowHourglass };
enum class MessageIcon { None, Information, Error };

class Display {
public:
    virtual ~Display() = default;

    // The window's own procedures that start-up runs in its order.
    virtual void LoadSkin() = 0;
    virtual void LayoutSkin() = 0;
    virtual void ShapeWindow() = 0;
    // true folds the player into the mini bar; false closes the bar, which
    // brings the main window back at its place.
    virtual void ShowMiniBar(bool show) = 0;
    virtual void hideMiniBar() = 0;
    // The About box, while it is open.
    virtual void hideAbout() = 0;
    virtual void closeAbout() = 0;

    // Twips per pixel, horizontally and vertically (1440 / logical dpi).
    virtual QSize twipsPerPixel() const = 0;

    virtual void setLabel(Label label, const QString &text) = 0;
    virtual QString label(Label label) const = 0;
    virtual void setLabelToolTip(Label label, const QString &text) = 0;
    virtual void setCaption(const QString &text) = 0;

    // The tool tip shows the album's path; name is what assistive tools call
    // the button.
    virtual void setAlbumButton(int index, bool visible, const QString &toolTip, const QString &name) = 0;
    virtual void RestorePlate(HotSpot spot, int width, int height) = 0;
    virtual void ShowFace(HotSpot spot, Face face, int index) = 0;
    virtual void paintAlbumButton(int index, bool present, bool current) = 0;
    virtual void clearCover() = 0; // the built-in disc shows again
    // The album's picture, stretched to the cover area.
    virtual void showCoverPicture(const QImage &picture) = 0;
    virtual bool coverShown() const = 0;
    virtual void showCover(bool cover) = 0; // false: the playlist in its place

    virtual void setPlayListFiles(const QStringList &files) = 0;
    // The entry's text, where the track's tags give it a title.
    virtual void setPlayListEntry(int index, const QString &text) = 0;
    virtual void setPlayListSelection(int index) = 0;

    // The seek bar's fill and tool tip; its full length in twips.
    virtual int seekBarLengthTwips() const = 0;
    virtual void setSeekFill(int twips) = 0;
    virtual void setSeekToolTip(const QString &text) = 0;

    // The album-wallpaper option's check mark on the menu; answers the new state.
    virtual bool toggleWallpaperCheck() = 0;
    virtual bool wallpaperChecked() const = 0;
    virtual void popupRandomMenu() = 0;
    // Keys go to the mini bar while it stands in, else to the focus holder.
    virtual void focusCommandTarget() = 0;

    virtual void setPointer(Pointer pointer) = 0;
    virtual void messageBox(const QString &text, MessageIcon icon) = 0;
    // Lets pending window events run, so the window paints during long steps.
    virtual void DoEvents() = 0;

    // Window placement, in twips as the stored position is.
    virtual QPoint windowPosTwips() const = 0;
    virtual QSize windowSizeTwips() const = 0;
    virtual QSize screenSizeTwips() const = 0;
    // Every screen's place on the desktop.
    virtual QList<QRect> screensTwips() const = 0;
    virtual void moveWindowTwips(QPoint topLeft) = 0;
    virtual void showWindow() = 0;
    virtual void hideWindow() = 0;
    virtual void closeWindow() = 0;
    virtual void minimizeWindow() = 0;
    virtual void stopTimer() = 0;

    // Brings the player to the front: the main window, or the mini bar
    // while it stands in.
    virtual void raisePlayerWindow() = 0;
    // The mini bar's outer rectangle in twips; empty while it is not shown.
    virtual QRect miniBarRectTwips() const = 0;

    // The album browser window (ABrowse), loaded while BrowserOpen. Its
    // entries are album indices; selecting one from here picks nothing.
    enum class BrowserOwner { MainWindow, MiniBar };
    virtual void loadAlbumBrowser() = 0; // hidden, empty, in the playlist's colours
    virtual void unloadAlbumBrowser() = 0;
    // The first count of the album list's relative names; none selected.
    virtual void setBrowserEntries(const AlbumNameList &albumNames, qsizetype count) = 0;
    virtual int browserSelection() const = 0; // -1: none
    virtual void setBrowserSelection(int index) = 0;
    virtual QSize albumBrowserSizeTwips() const = 0; // outer size
    virtual void showAlbumBrowser(QPoint topLeftTwips, BrowserOwner owner) = 0;
    virtual void hideAlbumBrowser() = 0;

    // The folder dialog of "新的位置..." (TagEd keeps it).
    virtual CdlgEx &folderDialog() = 0;
};

} // namespace tw
