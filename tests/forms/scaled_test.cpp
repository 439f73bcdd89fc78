// What shows on the X server's screen, read back from it, at the scale the
// run asks for (ctest runs this program at 1 and again at QT_SCALE_FACTOR=2):
// the mini bar's time and the options dialog's style buttons.
#include "core/keypress.h"
#include "forms/minibar.h"
#include "forms/options.h"
#include "forms/taged.h"
#include "platform/drivetype.h"
#include "support/playerfixture.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>
#include <QStyleOptionButton>
#include <QTemporaryDir>

using namespace tw;

namespace {

class Scaled : public test::PlayerFixtureOnX {
protected:
    void TearDown() override
    {
        if (app && loader)
            loader->ShowMiniBar(false);
        for (Options *o : loader ? loader->findChildren<Options *>() : QList<Options *>())
            delete o;
        PlayerFixtureOnX::TearDown();
    }
    // What the screen shows of a window, in screen pixels.
    static QImage onScreen(QWidget *window)
    {
        return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    }
    static QString scaleName() { return QString::number(qApp->devicePixelRatio()); }
    static void keep(const QImage &shot, const QString &name)
    {
        QDir().mkpath(TW_BINARY_DIR "/screenshots");
        shot.save(QStringLiteral(TW_BINARY_DIR "/screenshots/%1-scale%2.png").arg(name, scaleName()));
    }
};

} // namespace

// Each tick writes the time over the label's own black background: what
// the last tick wrote does not stay under the next one.
TEST_F(Scaled, MiniBarTimeShowsOnlyTheLastTime)
{
    music.addAlbum("a", 1);
    loader->ShapeWindow();
    loader->move(100, 100); // the bar whole on the screen at any scale
    start();
    ASSERT_NO_FATAL_FAILURE(showMainWindow());
    loader->ShowMiniBar(true);
    FrmMiniBar *bar = loader->miniBar();
    ASSERT_TRUE(test::waitFor([&] { return bar->isVisible() && bar->windowHandle()->isExposed(); }, 5000));
    const qreal ratio = bar->devicePixelRatio();
    const QRect label =
        QRectF(QPointF(bar->timeLabel()->geometry().topLeft()) * ratio, QSizeF(bar->timeLabel()->size()) * ratio)
            .toRect();
    const auto litPixels = [&](const QImage &shot) {
        int lit = 0;
        for (int y = label.top(); y <= label.bottom(); ++y)
            for (int x = label.left(); x <= label.right(); ++x)
                lit += qGray(shot.pixel(x, y)) > 60;
        return lit;
    };
    const auto show = [&](const QString &time) {
        emit app->events.elapsedShown(time);
        QImage shot;
        test::waitFor(
            [&] {
                shot = onScreen(bar);
                return bar->timeLabel()->text() == time;
            },
            3000);
        test::waitFor([] { return false; }, 200); // painted and on the screen
        return onScreen(bar);
    };
    const int alone = litPixels(show("00:01"));
    keep(onScreen(bar), "minibar-time");
    ASSERT_GT(alone, 10) << "no time to see";
    for (const char *time : {"88:88", "47:58", "00:00", "36:12"})
        show(time);
    const QImage last = show("00:01");
    keep(last, "minibar-time-after-ticks");
    EXPECT_LE(qAbs(litPixels(last) - alone), alone / 10) << "the earlier times stay under it";
    EXPECT_EQ(litPixels(show("")), 0);
}

// The style buttons' circles are seen whole: the button is as tall as its
// circle at any scale.
TEST_F(Scaled, OptionsStyleButtonsShowTheirWholeCircle)
{
    QTemporaryDir config, data;
    QTemporaryDir programDir{QStringLiteral(TW_BINARY_DIR "/scaled-test-XXXXXX")};
    ASSERT_TRUE(config.isValid() && data.isValid() && programDir.isValid());
    if (DriveType(programDir.path()) != DriveFixed)
        GTEST_SKIP() << "the build folder is not on a fixed disk";
    qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    qputenv("XDG_DATA_HOME", data.path().toUtf8());
    app->programPath = programDir.path() + "/tunewell";
    const QSize t = loader->twipsPerPixel();
    app->own<PlayerState>().TwipsPerPixelX = t.width();
    app->own<PlayerState>().TwipsPerPixelY = t.height();
    loader->move(300, 200);
    ASSERT_NO_FATAL_FAILURE(showMainWindow());
    loader->menus()->action("MnuRegSetup")->trigger();
    Options *dialog = loader->findChild<Options *>();
    ASSERT_TRUE(dialog);
    ASSERT_TRUE(test::waitFor([&] { return dialog->windowHandle() && dialog->windowHandle()->isExposed(); }, 5000));
    test::waitFor([] { return false; }, 200);
    keep(onScreen(dialog), "options");
    for (int i = 0; i < 4; ++i) {
        QRadioButton *b = dialog->optStyle(i);
        SCOPED_TRACE(b->text().toStdString());
        QStyleOptionButton opt;
        opt.initFrom(b);
        const QRect circle = b->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &opt, b);
        EXPECT_TRUE(b->rect().contains(circle)) << circle.y() << "+" << circle.height() << " in " << b->height();
        EXPECT_LE(b->sizeHint().height(), b->height());
    }
}
