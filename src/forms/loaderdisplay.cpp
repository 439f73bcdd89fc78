#include "forms/loader.h"

#include "base/app.h"
#include "base/displaytext.h"
#include "forms/about.h"
#include "forms/hotspot.h"
#include "forms/minibar.h"
#include "forms/taged.h"
#include "forms/tooltip.h"
#include "platform/x11place.h"
#include "skin/layout.h"

#include <QAction>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWindow>

// What the logic asks of the main window, done with its widgets.
namespace tw {

void Loader::ShowMiniBar(bool show)
{
    if (!app_)
        return;
    if (!show) {
        if (miniBar_)
            miniBar_->Unload();
        return;
    }
    if (!miniBar_) {
        // Each opening loads the bar afresh from what the main window has now.
        miniBar_ = new FrmMiniBar(*app_, *this, *tagEd_->opt());
        MiniBarSource from;
        from.window = QRect(truePlace(*windowHandle()), size());
        from.rollup = skin_.rollup;
        from.timeColour = skin_.colours.qcolor(ColourKey::TimeIn);
        from.pointer = cursor();
        for (const MiniButtonSpec &b : miniButtonTable())
            from.buttonPointers[static_cast<int>(b.button)] = hotSpot(b.pointerOf)->cursor();
        from.caption = windowTitle();
        LoadMiniBar(app_->own<WindowsState>(), from, *miniBar_);
    }
    hideWindow();
    miniBar_->show();
    miniBar_->activateWindow(); // keys go to the bar now
}

FrmMiniBar *Loader::miniBar() const { return miniBar_.data(); }
About *Loader::about() const { return about_.data(); }

void Loader::hideMiniBar()
{
    if (miniBar_)
        miniBar_->hide();
}

void Loader::showAbout()
{
    if (!app_)
        return;
    if (!about_)
        about_ = new About(*app_, programDir_, this);
    about_->show();
    about_->raise();
    about_->activateWindow();
}

void Loader::hideAbout()
{
    if (about_)
        about_->hide();
}

void Loader::closeAbout()
{
    if (about_)
        about_->close();
}

QSize Loader::twipsPerPixel() const { return {tw::twipsPerPixel(logicalDpiX()), tw::twipsPerPixel(logicalDpiY())}; }

void Loader::setLabel(Label l, const QString &text)
{
    // The timer sets the same texts four times a second: only a change repaints.
    QLabel *shown = labelWidget(l);
    if (shown->text() != text)
        shown->setText(text);
}
QString Loader::label(Label l) const { return labelWidget(l)->text(); }
void Loader::setLabelToolTip(Label l, const QString &text) { labelWidget(l)->setToolTip(plainToolTip(text)); }
void Loader::setCaption(const QString &text) { setWindowTitle(text); }

void Loader::setAlbumButton(int index, bool visible, const QString &toolTip, const QString &name)
{
    HotSpotLabel *h = hotSpot(HsAlbum(index));
    h->setToolTip(plainToolTip(toolTip));
    h->setAccessibleName(name);
    h->setVisible(visible);
}

void Loader::RestorePlate(HotSpot spot, int width, int height) { canvas_.RestorePlate(spot, width, height); }
void Loader::ShowFace(HotSpot spot, Face face, int index) { canvas_.ShowFace(spot, face, index); }

void Loader::paintAlbumButton(int index, bool present, bool current)
{
    const HotSpot spot = HsAlbum(index);
    canvas_.RestorePlate(spot, 10, 10);
    if (present)
        canvas_.paintFace(spot, Face::PAlbum, 0);
    if (current)
        canvas_.paintFace(spot, Face::PAlbum, 1);
}

void Loader::clearCover() { ImgCover->clear(); }
void Loader::showCoverPicture(const QImage &picture) { ImgCover->setPixmap(QPixmap::fromImage(picture)); }
bool Loader::coverShown() const { return !ImgCover->isHidden(); }

void Loader::showCover(bool cover)
{
    ImgCover->setVisible(cover);
    PlayList->setVisible(!cover);
    canvas_.ShowFace(HotSpot::HsSwitchList, Face::PSwitch, cover ? 1 : 0);
}

void Loader::setPlayListFiles(const QStringList &files)
{
    const QSignalBlocker quiet(PlayList);
    PlayList->clear();
    for (const QString &file : files)
        PlayList->addItem(displayText(file));
}

void Loader::setPlayListEntry(int index, const QString &text)
{
    if (QListWidgetItem *item = PlayList->item(index))
        item->setText(text);
}

void Loader::setPlayListSelection(int index)
{
    const QSignalBlocker quiet(PlayList);
    PlayList->setCurrentRow(index);
}

int Loader::seekBarLengthTwips() const { return SeekBack->width() * twipsPerPixel().width() - 60; }

void Loader::setSeekFill(int twips)
{
    const int px = qRound(double(twips) / twipsPerPixel().width());
    if (ImgSeek->width() != px)
        ImgSeek->resize(px, ImgSeek->height());
}

void Loader::setSeekToolTip(const QString &text)
{
    SeekBack->setToolTip(text);
    ImgSeek->setToolTip(text);
}

bool Loader::toggleWallpaperCheck()
{
    QAction *item = tagEd_->action(QStringLiteral("MnuWallPap"));
    if (!item)
        return false;
    item->setChecked(!item->isChecked());
    return item->isChecked();
}

bool Loader::wallpaperChecked() const
{
    const QAction *item = tagEd_->action(QStringLiteral("MnuWallPap"));
    return item && item->isChecked();
}

void Loader::popupRandomMenu() { tagEd_->MnuRandom()->popup(QCursor::pos()); }

void Loader::focusCommandTarget()
{
    if (miniBar_ && app_ && app_->st.MiniBarOn) {
        miniBar_->activateWindow();
        miniBar_->setFocus();
    } else if (isVisible()) {
        Phook->setFocus();
    }
}

void Loader::setPointer(Pointer pointer)
{
    switch (pointer) {
    case Pointer::Default:
        QApplication::restoreOverrideCursor();
        break;
    case Pointer::Hourglass:
        QApplication::setOverrideCursor(Qt::WaitCursor);
        break;
    case Pointer::ArrowHourglass:
        QApplication::setOverrideCursor(Qt::BusyCursor);
        break;
    }
}

void Loader::messageBox(const QString &text, MessageIcon icon)
{
    if (messageHook) {
        messageHook(text);
        return;
    }
    if (isVisible())
        truePlace(*windowHandle()); // the box is centred on where the window really is
    QMessageBox box(icon == MessageIcon::Error         ? QMessageBox::Critical
                    : icon == MessageIcon::Information ? QMessageBox::Information
                                                       : QMessageBox::NoIcon,
                    QStringLiteral("Tunewell"), text, QMessageBox::Ok, isVisible() ? this : nullptr);
    box.setTextFormat(Qt::PlainText); // messages may quote names and paths
    box.exec();
}

void Loader::DoEvents() { QCoreApplication::processEvents(); }

QPoint Loader::windowPosTwips() const
{
    const QSize t = twipsPerPixel();
    const QPoint at = isVisible() ? truePlace(*windowHandle()) : pos();
    return {at.x() * t.width(), at.y() * t.height()};
}

QSize Loader::windowSizeTwips() const
{
    const QSize t = twipsPerPixel();
    return {width() * t.width(), height() * t.height()};
}

QSize Loader::screenSizeTwips() const
{
    const QSize t = twipsPerPixel();
    const QSize s = screen() ? screen()->size() : QSize(1024, 768);
    return {s.width() * t.width(), s.height() * t.height()};
}

QList<QRect> Loader::screensTwips() const
{
    const QSize t = twipsPerPixel();
    QList<QRect> rects;
    for (const QScreen *s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        rects << QRect(g.x() * t.width(), g.y() * t.height(), g.width() * t.width(), g.height() * t.height());
    }
    return rects;
}

void Loader::moveWindowTwips(QPoint topLeft)
{
    const QSize t = twipsPerPixel();
    const QPoint at(topLeft.x() / t.width(), topLeft.y() / t.height());
    move(at);
    // A new window stands at (0, 0) as far as the toolkit knows, and a move
    // there is no move: the window system would never hear of the place,
    // and a window manager would put the window where it likes.
    QWindow *w = windowHandle();
    if (w && !isVisible() && w->position() == at) {
        w->setPosition(at + QPoint(1, 0));
        w->setPosition(at);
    }
}

void Loader::showWindow()
{
    show();
    // Until it is on the screen a window manager is still placing it, and
    // what start-up shows next (a message centred on it) needs its place.
    QElapsedTimer waited;
    waited.start();
    while (windowHandle() && !windowHandle()->isExposed() && waited.elapsed() < 2000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    repaint();
}

void Loader::hideWindow() { hide(); }
void Loader::closeWindow()
{
    close();
    // Closing a hidden window ends no program by itself, and the main window
    // is hidden while the mini bar stands in for it: the program ends here.
    QCoreApplication::quit();
}
void Loader::minimizeWindow() { showMinimized(); }
void Loader::stopTimer() { Timer1->stop(); }

void Loader::raisePlayerWindow()
{
    if (app_ && app_->st.MiniBarOn) {
        if (QWidget *bar = miniBar()) {
            bar->raise();
            bar->activateWindow();
        }
        return;
    }
    if (isMinimized())
        showNormal();
    raise();
    activateWindow();
}

QRect Loader::miniBarRectTwips() const
{
    const QWidget *bar = miniBar();
    if (!bar)
        return {};
    const QSize t = twipsPerPixel();
    const QRect r(truePlace(*bar->windowHandle()), bar->size());
    return {r.x() * t.width(), r.y() * t.height(), r.width() * t.width(), r.height() * t.height()};
}

void Loader::loadAlbumBrowser()
{
    if (browser_)
        return;
    if (!albumList_)
        albumList_ = ABrowse::makeList(albumNames_, this);
    browser_ = new ABrowse(this, albumList_);
    // The playlist's colours and font, as the skin set them.
    browser_->list()->setPalette(PlayList->palette());
    browser_->list()->setFont(PlayList->font());
    wireAlbumBrowser();
}

void Loader::unloadAlbumBrowser()
{
    if (!browser_)
        return;
    hideAlbumBrowser();
    browser_->releaseList(this);
    browser_->deleteLater();
    browser_ = nullptr;
}

void Loader::setBrowserEntries(const AlbumNameList &albumNames, qsizetype count)
{
    // Entry i is album i of the album list: its tag titles are read anew
    // for a new list.
    if (albumNames_->setNames(albumNames, count))
        albumTitles_->reset(app_ ? app_->st.List1 : AlbumList());
    if (browser_)
        browser_->setSelection(-1);
}

int Loader::browserSelection() const { return browser_ ? browser_->selection() : -1; }

void Loader::setBrowserSelection(int index)
{
    if (browser_)
        browser_->setSelection(index);
}

QSize Loader::albumBrowserSizeTwips() const
{
    if (!browser_)
        return {};
    const QSize t = twipsPerPixel();
    const QSize s = browser_->frameGeometry().size();
    return {s.width() * t.width(), s.height() * t.height()};
}

void Loader::showAlbumBrowser(QPoint topLeftTwips, BrowserOwner owner)
{
    if (!browser_)
        return;
    const QSize t = twipsPerPixel();
    browser_->move(topLeftTwips.x() / t.width(), topLeftTwips.y() / t.height());
    // Owned by the window the user sees: it stays above that window.
    browser_->setOwner(owner == BrowserOwner::MiniBar && miniBar() ? static_cast<QWidget *>(miniBar()) : this);
    browser_->show();
    browser_->raise();
    browser_->activateWindow();
    browser_->list()->setFocus();
}

void Loader::hideAlbumBrowser()
{
    if (!browser_)
        return;
    const bool hadFocus = browser_->isActiveWindow();
    browser_->hide();
    // The keys go back to the player, not to wherever the desktop puts them.
    QWidget *player = app_ && app_->st.MiniBarOn && miniBar() ? static_cast<QWidget *>(miniBar()) : this;
    if (hadFocus && player->isVisible())
        player->activateWindow();
}

CdlgEx &Loader::folderDialog() { return tagEd_->folderDialog(); }

} // namespace tw
