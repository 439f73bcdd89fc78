/*
 * Implements every Display call by storing what it is given in public fields, which tests set
 * beforehand and read afterwards; skin, painting and window-shape calls do nothing. Its geometry
 * is fixed: 15 twips per pixel, a 350 by 175 pixel window and a single 1280 by 800 pixel screen at
 * the origin. The browser and dialog members answer the album browser and folder dialog calls, and
 * onDoEvents lets a test act each time the logic yields in DoEvents.
 */
#pragma once
// A window stand-in that records what the logic shows, for tests that need
// no real widgets.
#include "albums/rescandialog.h"
#include "base/display.h"
#include "support/qtprint.h"

#include <QMap>
#include <QStringList>
#include <array>
#include <functional>

namespace tw::test {

class FakeDisplay : public Display {
public:
    struct Button {
        bool visible = false;
        QString toolTip;
    };

    std::array<QString, kLabelCount> labels{};
    std::array<QString, kLabelCount> labelToolTips{};
    std::array<Button, kAlbumButtons> albumButtons{};
    QString caption = QStringLiteral("Tunewell");
    QStringList messages;
    QStringList faces; // "HsPlay:Pplay:1"
    Pointer pointer = Pointer::Default;
    int doEvents = 0;
    bool shown = false, closed = false, timerStopped = false;
    QPoint pos;
    // The cover starts shown and the wallpaper check starts cleared, and each stays that way until
    // the logic changes it.
    bool cover = true, wallpaper = false;
    QStringList playList;
    QStringList playListShown; // the entries as shown: titles where the tags give them
    // An index of -1 means that no play list entry has been selected yet.
    int playListIndex = -1, seekFill = 0, randomMenus = 0;
    QString seekToolTip;
    QImage coverPicture; // null: the built-in disc
    std::function<void()> onDoEvents;

    QString text(Label l) const { return labels[static_cast<int>(l)]; }

    void LoadSkin() override {}
    void LayoutSkin() override {}
    void ShapeWindow() override {}
    void ShowMiniBar(bool) override {}
    void hideMiniBar() override {}
    void hideAbout() override {}
    void closeAbout() override {}
    QSize twipsPerPixel() const override { return {15, 15}; }
    void setLabel(Label l, const QString &t) override { labels[static_cast<int>(l)] = t; }
    QString label(Label l) const override { return text(l); }
    void setLabelToolTip(Label l, const QString &t) override { labelToolTips[static_cast<int>(l)] = t; }
    void setCaption(const QString &t) override { caption = t; }
    void setAlbumButton(int i, bool visible, const QString &tip, const QString &) override
    {
        // The last argument is not recorded; a call replaces both the visibility and the tool tip
        // of that button.
        albumButtons[i] = {visible, tip};
    }
    void RestorePlate(HotSpot, int, int) override {}
    void ShowFace(HotSpot spot, Face face, int index) override
    {
        faces << QStringLiteral("%1:%2:%3").arg(int(spot)).arg(int(face)).arg(index);
    }
    void paintAlbumButton(int, bool, bool) override {}
    void clearCover() override { coverPicture = QImage(); }
    void showCoverPicture(const QImage &p) override { coverPicture = p; }
    bool coverShown() const override { return cover; }
    void showCover(bool c) override { cover = c; }
    // Both lists start from the file names; setPlayListEntry then changes only playListShown, so
    // playList keeps the names that were set.
    void setPlayListFiles(const QStringList &f) override { playList = playListShown = f; }
    void setPlayListEntry(int i, const QString &t) override
    {
        // An index outside the list is ignored rather than growing it.
        if (i >= 0 && i < playListShown.size())
            playListShown[i] = t;
    }
    void setPlayListSelection(int i) override { playListIndex = i; }
    // 169 pixels at 15 twips each, less 60: 2535 - 60 = 2475 twips.
    int seekBarLengthTwips() const override { return 169 * 15 - 60; }
    void setSeekFill(int twips) override { seekFill = twips; }
    void setSeekToolTip(const QString &t) override { seekToolTip = t; }
    // Flips the check and returns its new state, so two calls in a row give true and then false.
    bool toggleWallpaperCheck() override { return wallpaper = !wallpaper; }
    bool wallpaperChecked() const override { return wallpaper; }
    void popupRandomMenu() override { ++randomMenus; }
    void focusCommandTarget() override {}
    void setPointer(Pointer p) override { pointer = p; }
    void messageBox(const QString &t, MessageIcon) override { messages << t; }
    void DoEvents() override
    {
        ++doEvents;
        if (onDoEvents)
            onDoEvents(); // what the user does while the window is let run
    }
    QPoint windowPosTwips() const override { return pos; }
    QSize windowSizeTwips() const override { return {350 * 15, 175 * 15}; }
    QSize screenSizeTwips() const override { return {1280 * 15, 800 * 15}; }
    QList<QRect> screensTwips() const override { return {QRect(QPoint(0, 0), screenSizeTwips())}; }
    void moveWindowTwips(QPoint p) override { pos = p; }
    void showWindow() override { shown = true; }
    void hideWindow() override { shown = false; }
    void closeWindow() override { closed = true; }
    void minimizeWindow() override {}
    void stopTimer() override { timerStopped = true; }

    // The album browser and the folder dialog.
    struct Browser {
        bool loaded = false, visible = false;
        QStringList entries;
        int selection = -1;
        QPoint pos;
        BrowserOwner owner = BrowserOwner::MainWindow;
    } browser;
    QRect miniBar;
    int raised = 0;
    CdlgEx dialog;

    void raisePlayerWindow() override { ++raised; }
    QRect miniBarRectTwips() const override { return miniBar; }
    void loadAlbumBrowser() override
    {
        // Resets the whole browser first, so entries, selection and position from an earlier load
        // do not survive into the new one.
        browser = {};
        browser.loaded = true;
    }
    void unloadAlbumBrowser() override { browser = {}; }
    void setBrowserEntries(const AlbumNameList &names, qsizetype count) override
    {
        // QList::first(count) needs count to be at most the number of names; a new list always
        // clears the selection.
        browser.entries = names.toStringList().first(count);
        browser.selection = -1;
    }
    int browserSelection() const override { return browser.selection; }
    // An index outside the entries clears the selection instead: with three entries,
    // setBrowserSelection(3) stores -1.
    void setBrowserSelection(int i) override { browser.selection = i >= 0 && i < browser.entries.size() ? i : -1; }
    QSize albumBrowserSizeTwips() const override { return {4440, 2415}; }
    void showAlbumBrowser(QPoint p, BrowserOwner o) override
    {
        browser.pos = p;
        browser.owner = o;
        browser.visible = true;
    }
    // Only the visibility is cleared, so the last position and owner can still be checked after
    // hiding.
    void hideAlbumBrowser() override { browser.visible = false; }
    CdlgEx &folderDialog() override { return dialog; }
};

} // namespace tw::test
