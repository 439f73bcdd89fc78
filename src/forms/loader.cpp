#include "forms/loader.h"

#include "core/app.h"
#include "core/shutdown.h"
#include "core/timer.h"
#include "forms/hotspot.h"
#include "skin/layout.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QScreen>
#include <QTimer>

namespace tw {
namespace {

struct LabelDef {
    Label label;
    const char *name;
    const char *text;
    Qt::Alignment align;
    QSize size; // window-definition size in pixels; the layout may change it
};

const LabelDef kLabels[] = {
    {Label::LbAlbum, "LbAlbum", "唱片集/文件夹", Qt::AlignHCenter, {169, 12}},
    {Label::LbTrackName, "LbTrackName", "曲目名称", Qt::AlignHCenter, {165, 12}},
    {Label::LbTrack, "LbTrack", "Track 0 of 0", Qt::AlignHCenter, {95, 12}},
    {Label::LbPos, "LbPos", "00:00", Qt::AlignHCenter, {25, 10}},
    {Label::LbTotal, "LbTotal", "00:00", Qt::AlignHCenter, {25, 10}},
    {Label::KBPS, "KBPS", "000", Qt::AlignRight, {17, 10}},
    {Label::LbKBPS, "LbKBPS", "kbps", Qt::AlignHCenter, {23, 10}},
    {Label::KHZ, "KHZ", "00000", Qt::AlignRight, {28, 10}},
    {Label::LbKhz, "LbKhz", "khz", Qt::AlignHCenter, {17, 10}},
};

struct HotSpotDef {
    HotSpot spot;
    const char *name;
    const char *toolTip;
};

const HotSpotDef kHotSpots[] = {
    {HotSpot::HsExit, "HsExit", "退出"},
    {HotSpot::HsMiniBar, "HsMiniBar", "迷你条"},
    {HotSpot::HsMin, "HsMin", "最小化"},
    {HotSpot::HsSwitchList, "HsSwitchList", "查看播放列表/歌集"},
    {HotSpot::HsPrevAlbum, "HsPrevAlbum", "返回上一个目录/文件夹"},
    {HotSpot::HsNextAlbum, "HsNextAlbum", "跳到下一个目录"},
    {HotSpot::HsIntro, "HsIntro", "播放前10秒钟"},
    {HotSpot::HsRepeat, "HsRepeat", "单曲循环"},
    {HotSpot::HsRandom, "HsRandom", "随机播放"},
    {HotSpot::HsMute, "HsMute", "静音"},
    {HotSpot::HsPrTrack, "HsPrTrack", "返回上一曲"},
    {HotSpot::HsPlay, "HsPlay", "播放"},
    {HotSpot::HsPause, "HsPause", "暂停"},
    {HotSpot::HsStop, "HsStop", "停止"},
    {HotSpot::HsNeTrack, "HsNeTrack", "跳到下一曲"},
};

constexpr QSize kDefaultPlate{350, 175};

} // namespace

Loader::Loader(QWidget *parent) : QWidget(parent, Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Loader"));
    setWindowTitle(QStringLiteral("Tunewell"));
    setFixedSize(kDefaultPlate);
    image_ = QImage(kDefaultPlate, QImage::Format_RGB32);
    image_.fill(QColor(0x30, 0x30, 0x38));
    createControls();
}

Loader::~Loader() = default;

void Loader::createControls()
{
    ImgCover = new QLabel(this);
    ImgCover->setObjectName(QStringLiteral("ImgCover"));
    ImgCover->setFrameShape(QFrame::Box);
    ImgCover->setScaledContents(true);

    PlayList = new QListWidget(this);
    PlayList->setObjectName(QStringLiteral("PlayList"));
    PlayList->hide();

    for (const LabelDef &def : kLabels) {
        auto *l = new QLabel(QString::fromUtf8(def.text), this);
        l->setObjectName(QString::fromLatin1(def.name));
        l->setTextFormat(Qt::PlainText);
        l->setAlignment(def.align | Qt::AlignVCenter);
        l->setAttribute(Qt::WA_TranslucentBackground);
        l->resize(def.size);
        labels_[static_cast<int>(def.label)] = l;
    }

    SeekBack = new QLabel(this);
    SeekBack->setObjectName(QStringLiteral("SeekBack"));
    SeekBack->setScaledContents(false);
    ImgSeek = new QLabel(SeekBack);
    ImgSeek->setObjectName(QStringLiteral("ImgSeek"));
    ImgSeek->setScaledContents(true);
    ImgSeek->setGeometry(1, 3, 1, 2);

    for (const HotSpotDef &def : kHotSpots) {
        auto *h = new HotSpotLabel(this);
        h->setObjectName(QString::fromLatin1(def.name));
        h->setToolTip(QString::fromUtf8(def.toolTip));
        hotSpots_[static_cast<int>(def.spot)] = h;
    }
    for (int k = 0; k < kAlbumButtons; ++k) {
        auto *h = new HotSpotLabel(this);
        h->setObjectName(QStringLiteral("HsAlbum%1").arg(k));
        h->setGeometry(184 + 16 * (k % 9), 36 + 14 * (k / 9), 10, 10);
        h->hide();
        hotSpots_[static_cast<int>(HsAlbum(k))] = h;
    }

    // The focus holder lies outside the plate: it is never seen.
    Phook = new QWidget(this);
    Phook->setObjectName(QStringLiteral("Phook"));
    Phook->setFocusPolicy(Qt::StrongFocus);
    Phook->setGeometry(kDefaultPlate.width() + 26, 0, 1, 1);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(250);
}

void Loader::attach(App &app)
{
    app_ = &app;
    wireEvents();
    Timer1->start();
}

void Loader::wireEvents()
{
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Tick(*app_); });
    connect(hotSpot(HotSpot::HsExit), &HotSpotLabel::clicked, this, [this] { ExitProgram(*app_); });
    connect(hotSpot(HotSpot::HsMin), &HotSpotLabel::clicked, this, [this] { minimizeWindow(); });
}

void Loader::LoadSkin() {}

void Loader::LayoutSkin()
{
    const SkinLayout layout = tw::LayoutSkin(image_.size(), app_->st.TwipsPerPixelX, app_->st.TwipsPerPixelY);
    setFixedSize(layout.window);
    ImgCover->setGeometry(layout.imgCover);
    PlayList->setGeometry(layout.playList);
    SeekBack->setGeometry(layout.seekBack);
    ImgSeek->setGeometry(layout.imgSeek);
    for (int i = 0; i < kLabelCount; ++i)
        labels_[i]->setGeometry(layout.labels[i]);
    for (int i = 0; i < kHotSpotCount; ++i)
        hotSpots_[i]->setGeometry(layout.hotSpots[i]);
    Phook->move(layout.window.width() + 26, 0);
    update();
}

void Loader::ShapeWindow() {}

void Loader::ShowMiniBar(bool) {}

QSize Loader::twipsPerPixel() const
{
    return {tw::twipsPerPixel(logicalDpiX()), tw::twipsPerPixel(logicalDpiY())};
}

void Loader::setLabel(Label l, const QString &text) { labelWidget(l)->setText(text); }
QString Loader::label(Label l) const { return labelWidget(l)->text(); }
void Loader::setLabelToolTip(Label l, const QString &text) { labelWidget(l)->setToolTip(text); }
void Loader::setCaption(const QString &text) { setWindowTitle(text); }

void Loader::setAlbumButton(int index, bool visible, const QString &toolTip)
{
    HotSpotLabel *h = hotSpot(HsAlbum(index));
    h->setToolTip(toolTip);
    h->setVisible(visible);
}

void Loader::RestorePlate(HotSpot, int, int) {}
void Loader::ShowFace(HotSpot, Face, int) {}

void Loader::clearCover() { ImgCover->clear(); }

void Loader::setPointer(Pointer pointer)
{
    switch (pointer) {
    case Pointer::Default:
        unsetCursor();
        break;
    case Pointer::Hourglass:
        setCursor(Qt::WaitCursor);
        break;
    case Pointer::ArrowHourglass:
        setCursor(Qt::BusyCursor);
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

void Loader::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void Loader::closeEvent(QCloseEvent *event)
{
    if (app_ && !app_->closing) {
        // Closed by the window manager: shut down in order, then close.
        event->ignore();
        QTimer::singleShot(0, this, [this] { ExitProgram(*app_); });
        return;
    }
    if (app_)
        Unload(*app_);
    event->accept();
}

void Loader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Phook->setFocus(); // the window's Activate: keys go to the focus holder
}

} // namespace tw
