// The skin put together as the main window shows it: the face canvas, the
// display labels and the seek bar on a shaped window. Writes a picture of
// each skin to <build>/skin-preview/ for a person to look at.
#include "skin/faces.h"
#include "skin/labelfont.h"
#include "skin/layout.h"
#include "skin/shape.h"
#include "skin/skin.h"
#include "skin/transblit.h"
#include "support/qtapp.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QPainter>
#include <QScreen>
#include <QThread>

namespace tw {
namespace {

// Every test here calls this first, so that the widgets have an application to live in.
void app()
{
    // What the desktop shows through the window needs the real X server.
    test::ensureGuiAppOnX();
}

// A stand-in for the main window: paints the canvas, holds the labels.
class Preview : public QWidget {
public:
    // The layout comes from the plate size alone, with LayoutSkin's other arguments left at their
    // defaults.
    explicit Preview(const Skin &skin) : layout_(LayoutSkin(skin.plate.size()))
    {
        // Without a frame, the mask set below is the window's only outline.
        setWindowFlags(Qt::FramelessWindowHint);
        // The canvas is set up before its starting faces are painted; the mask below is taken from
        // that image.
        canvas_.setUp(skin, layout_);
        canvas_.paintStartingFaces();
        setFixedSize(layout_.window);
        // Pixels of kKeyColour in the canvas image become holes in the window; the faces shown
        // below change no mask.
        setMask(shapeRegion(canvas_.image(), kKeyColour));
        // A playing track on album 4 of 12, with the intro mode on.
        for (int k = 0; k < 12; ++k)
            canvas_.ShowFace(HsAlbum(k), Face::PAlbum, 0);
        // Albums are counted from zero, so HsAlbum(3) is album 4; the last argument 1 shows a
        // face's lit element and 0 its normal one.
        canvas_.ShowFace(HsAlbum(3), Face::PAlbum, 1);
        canvas_.ShowFace(HotSpot::HsPlay, Face::Pplay, 1);
        canvas_.ShowFace(HotSpot::HsIntro, Face::Pintro, 1);
        // The seek images are kept so that paintEvent can draw them over the canvas.
        seekBack_ = skin.seekBack;
        seekFore_ = skin.seekFore;

        // One row for each of the nine display labels: where it goes, which skin colour it takes,
        // its text and its alignment.
        const struct {
            Label label;
            ColourKey colour;
            const char *text;
            Qt::Alignment align;
        } labels[] = {
            {Label::LbAlbum, ColourKey::Album, "Nick Drake & Friends - 粉红色的月亮", Qt::AlignHCenter},
            {Label::LbTrackName, ColourKey::TrackName, "03 - Northern Sky <live>", Qt::AlignHCenter},
            {Label::LbTrack, ColourKey::TrackOf, "Track 3 of 11", Qt::AlignHCenter},
            {Label::LbPos, ColourKey::TimeIn, "01:42", Qt::AlignHCenter},
            {Label::LbTotal, ColourKey::TimeOut, "03:45", Qt::AlignHCenter},
            {Label::KBPS, ColourKey::Kbps, "192", Qt::AlignRight},
            {Label::LbKBPS, ColourKey::KbpsLabel, "kbps", Qt::AlignHCenter},
            {Label::KHZ, ColourKey::Khz, "44100", Qt::AlignRight},
            {Label::LbKhz, ColourKey::KhzLabel, "khz", Qt::AlignHCenter},
        };
        for (const auto &l : labels) {
            // Each label is a child of this widget, so Qt deletes it along with the Preview;
            // labels_ only points at them.
            auto *label = new QLabel(QString::fromUtf8(l.text), this);
            makeDisplayLabel(label, skin.colours.qcolor(l.colour), l.align);
            label->setGeometry(layout_.label(l.label));
            labels_.push_back(label);
        }
    }

    const FaceCanvas &canvas() const { return canvas_; }
    const std::vector<QLabel *> &labels() const { return labels_; }

protected:
    // Painted in order: the face canvas, then the seek bar's back, then its fill over the back.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.drawImage(0, 0, canvas_.image());
        const QRect seek = layout_.seekBack;
        p.drawImage(seek.topLeft(), seekBack_);
        // imgSeek is relative to the seek bar's top left; on the default plate (1, 3, 1, 2)
        // becomes (169, 143).
        const QRect fill = layout_.imgSeek.translated(seek.topLeft());
        // The fill rectangle is made 70 times imgSeek's width, and drawImage stretches seekFore to
        // fit it, so the bar looks partly played.
        p.drawImage(QRect(fill.topLeft(), QSize(fill.width() * 70, fill.height())), seekFore_);
    }

private:
    SkinLayout layout_;
    FaceCanvas canvas_;
    QImage seekBack_, seekFore_;
    std::vector<QLabel *> labels_;
};

TEST(LabelFont, SmallSansSerifWithChineseFallback)
{
    app();
    const QFont font = labelFont();
    // The label font is 6.75 points.
    EXPECT_DOUBLE_EQ(font.pointSizeF(), 6.75);
    EXPECT_TRUE(font.families().contains("WenQuanYi Micro Hei"));
    EXPECT_TRUE(QFontDatabase::families().contains("WenQuanYi Micro Hei")) << "fonts-wqy-microhei is missing";
    // QFontInfo gives the family actually matched: DejaVu Sans is used first, and WenQuanYi only
    // needs to be on the list as the fallback.
    EXPECT_EQ(QFontInfo(font).family(), "DejaVu Sans");
}

TEST(LabelFont, DisplayLabelsArePlainAndTransparent)
{
    app();
    QWidget parent;
    // The parent owns the label and deletes it when the test ends.
    QLabel &label = *new QLabel(QStringLiteral("Simon & Garfunkel <b>x</b>"), &parent);
    makeDisplayLabel(&label, QColor(1, 2, 3), Qt::AlignRight);
    // With plain text, the "&" and the "<b>" tag are shown as written.
    EXPECT_EQ(label.textFormat(), Qt::PlainText);
    EXPECT_FALSE(label.autoFillBackground());
    EXPECT_EQ(label.palette().color(QPalette::WindowText), QColor(1, 2, 3));
    // makeDisplayLabel adds vertical centring to the horizontal alignment it is given.
    EXPECT_EQ(label.alignment(), Qt::AlignRight | Qt::AlignVCenter);
    // Drawn on a magenta parent, the label leaves every pixel it has no text on.
    parent.setFixedSize(120, 12);
    QPalette pal;
    pal.setColor(QPalette::Window, QColor(255, 0, 255));
    parent.setPalette(pal);
    parent.setAutoFillBackground(true);
    label.setGeometry(0, 0, 120, 12);
    // grab() renders the parent together with its label; RGB32 makes every pixel comparable after
    // masking off the alpha byte.
    const QImage shot = parent.grab().toImage().convertToFormat(QImage::Format_RGB32);
    int magenta = 0, other = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            ((shot.pixel(x, y) & 0xFFFFFF) == 0xFF00FF ? magenta : other)++;
    // Transparency shows as magenta outnumbering the other pixels more than two to one, while more
    // than 20 other pixels prove the text was drawn.
    EXPECT_GT(magenta, other * 2);
    EXPECT_GT(other, 20) << "the text is drawn";
}

TEST(Look, BothSkinsRenderAsAShapedWindow)
{
    app();
    const QString out = QStringLiteral(TW_BINARY_DIR "/skin-preview");
    QDir().mkpath(out);
    Skin ember = defaultSkin();
    // The ember skin is loaded over the built-in one, so any file missing from its folder keeps
    // the default.
    LoadSkin(QStringLiteral(TW_SOURCE_DIR "/skins/ember"), ember);
    const struct {
        const char *name;
        Skin skin;
    } skins[] = {{"default", defaultSkin()}, {"ember", ember}};
    for (const auto &s : skins) {
        Preview preview(s.skin);
        EXPECT_EQ(preview.size(), QSize(350, 175));
        // The corner pixel is key colour, so the mask leaves it out; the middle of the plate is
        // body.
        EXPECT_FALSE(preview.mask().contains(QPoint(0, 0)));
        EXPECT_TRUE(preview.mask().contains(QPoint(175, 87)));
        const QImage shot = preview.grab().toImage();
        EXPECT_EQ(shot.size(), QSize(350, 175));
        const QString file = out + QLatin1Char('/') + QLatin1String(s.name) + QStringLiteral(".png");
        // The picture is saved three times larger for a person to look at; save() returns false if
        // the file can't be written.
        EXPECT_TRUE(shot.scaled(shot.size() * 3).save(file)) << qPrintable(file);
    }
}

TEST(Look, TheDesktopShowsThroughKeyPixelsOfAShapedWindow)
{
    app();
    // Only a real X server puts the desktop behind the window's holes, so the test is skipped
    // anywhere else.
    if (!test::onXServer())
        GTEST_SKIP() << "needs an X server (scripts/test-env)";
    // A green "desktop" window, and the skinned window over it.
    QWidget desktop;
    desktop.setWindowFlags(Qt::FramelessWindowHint);
    desktop.setStyleSheet(QStringLiteral("background: #00c000"));
    desktop.setGeometry(0, 0, 600, 400);
    desktop.show();
    Preview preview(defaultSkin());
    preview.move(100, 100);
    preview.show();
    preview.raise();
    // The X server shows both windows when it gets to it: look until the
    // skinned window's body is on the screen.
    const QPoint at = preview.geometry().topLeft();
    // The window's own top edge at (175, 1) lies inside the outline, so seeing it on screen shows
    // the skinned window has been drawn.
    const QRgb body = preview.canvas().image().pixel(175, 1);
    QImage screen;
    QElapsedTimer clock;
    clock.start();
    // Handle events for up to 20 ms, then grab the whole screen (window 0), until both the body
    // pixel and the green corner show, or for at most 15 s.
    do {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    } while (
        (screen.isNull() || screen.pixel(at + QPoint(175, 1)) != body || QColor(screen.pixel(at)) != QColor(0, 0xc0, 0))
        && clock.elapsed() < 15000);
    // ASSERT stops the test here, so the pixel reads below never run on a null image.
    ASSERT_FALSE(screen.isNull());
    EXPECT_EQ(QColor(screen.pixel(at)), QColor(0, 0xc0, 0)) << "the cut-away corner shows what lies below";
    EXPECT_EQ(QColor(screen.pixel(at + QPoint(349, 174))), QColor(0, 0xc0, 0));
    EXPECT_EQ(screen.pixel(at + QPoint(175, 1)), body) << "the outline itself is part of the window";
    // Inside the body, the screen shows exactly what the canvas holds.
    EXPECT_EQ(screen.pixel(at + QPoint(120, 3)), preview.canvas().image().pixel(120, 3));
    // A 10 px margin on each side: 350 + 20 = 370 wide and 175 + 20 = 195 high.
    screen.copy(QRect(at - QPoint(10, 10), QSize(370, 195)))
        .save(QStringLiteral(TW_BINARY_DIR "/skin-preview/on-desktop.png"));
}

} // namespace
} // namespace tw
