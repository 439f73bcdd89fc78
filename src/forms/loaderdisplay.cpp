#include "forms/loader.h"

#include "core/displaytext.h"
#include "forms/hotspot.h"
#include "forms/taged.h"
#include "forms/tooltip.h"
#include "skin/layout.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

// What the logic asks of the main window, done with its widgets.
namespace tw {

void Loader::ShowMiniBar(bool) {}

QSize Loader::twipsPerPixel() const
{
    return {tw::twipsPerPixel(logicalDpiX()), tw::twipsPerPixel(logicalDpiY())};
}

void Loader::setLabel(Label l, const QString &text) { labelWidget(l)->setText(text); }
QString Loader::label(Label l) const { return labelWidget(l)->text(); }
void Loader::setLabelToolTip(Label l, const QString &text) { labelWidget(l)->setToolTip(plainToolTip(text)); }
void Loader::setCaption(const QString &text) { setWindowTitle(text); }

void Loader::setAlbumButton(int index, bool visible, const QString &toolTip)
{
    HotSpotLabel *h = hotSpot(HsAlbum(index));
    h->setToolTip(plainToolTip(toolTip));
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
bool Loader::coverShown() const { return !ImgCover->isHidden(); }

void Loader::showCover(bool cover)
{
    ImgCover->setVisible(cover);
    PlayList->setVisible(!cover);
}

void Loader::setPlayListFiles(const QStringList &files)
{
    const QSignalBlocker quiet(PlayList);
    PlayList->clear();
    for (const QString &file : files)
        PlayList->addItem(displayText(file));
}

void Loader::setPlayListSelection(int index)
{
    const QSignalBlocker quiet(PlayList);
    PlayList->setCurrentRow(index);
}

int Loader::seekBarLengthTwips() const
{
    return SeekBack->width() * twipsPerPixel().width() - 60;
}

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

void Loader::popupRandomMenu() { tagEd_->MnuRandom()->popup(QCursor::pos()); }

void Loader::focusCommandTarget()
{
    if (isVisible())
        Phook->setFocus();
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
    QMessageBox box(icon == MessageIcon::Error ? QMessageBox::Critical
                    : icon == MessageIcon::Information ? QMessageBox::Information
                                                       : QMessageBox::NoIcon,
                    QStringLiteral("Tunewell"), text, QMessageBox::Ok, isVisible() ? this : nullptr);
    box.setTextFormat(Qt::PlainText); // messages may quote names
    box.exec();
}

void Loader::DoEvents() { QCoreApplication::processEvents(); }

QPoint Loader::windowPosTwips() const
{
    const QSize t = twipsPerPixel();
    return {pos().x() * t.width(), pos().y() * t.height()};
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

void Loader::moveWindowTwips(QPoint topLeft)
{
    const QSize t = twipsPerPixel();
    move(topLeft.x() / t.width(), topLeft.y() / t.height());
}

void Loader::showWindow()
{
    show();
    repaint();
}

void Loader::hideWindow() { hide(); }
void Loader::closeWindow() { close(); }
void Loader::minimizeWindow() { showMinimized(); }
void Loader::stopTimer() { Timer1->stop(); }

} // namespace tw
