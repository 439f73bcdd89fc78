// The mini bar on the real X server: folding into it and back by every way
// there is, its place, shape and stacking, and what it shows and sends.
// Presses and keys come through the X server (xdotool), so hit-testing is
// part of every test.
#include "core/keypress.h"
#include "core/shutdown.h"
#include "core/startup.h"
#include "core/commandline.h"
#include "core/timer.h"
#include "forms/minibar.h"
#include "forms/taged.h"
#include "base/commands.h"
#include "settings/reg.h"
#include "settings/regkeys.h"
#include "skin/shape.h"
#include "skin/transblit.h"
#include "skin/shape.h"
#include "skin/skin.h"
#include "support/mp3gen.h"
#include "support/playerfixture.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QStyleHints>
#include <QTest>
#include <QWindow>

using namespace tw;

namespace {

QString run(const QStringList &args)
{
    QString out;
    test::runProgram(args.first(), args.mid(1), &out);
    return out.trimmed();
}

QString num(int v) { return QString::number(v); }

// A point of the window that is its own background: inside its shape and
// on no control.
QPoint backgroundPoint(QWidget *w, QRect within)
{
    // The outline as the window's picture gives it (on X the shape goes to
    // the server directly, so the widget holds no mask).
    const QRegion outline = shapeRegion(w->grab().toImage(), kKeyColour);
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x)
            if (outline.contains(QPoint(x, y)) && !w->childAt(x, y))
                return {x, y};
    return {-1, -1};
}

class MiniBarOnX : public test::PlayerFixtureOnX {
protected:
    void setUpOnX() override { music.addAlbum("a", 3); }
    void TearDown() override
    {
        if (app && loader)
            loader->ShowMiniBar(false);
        if (loader)
            loader->hide();
        PlayerFixtureOnX::TearDown();
    }

    // The main window shown at (x, y) with the first album playing.
    void showPlayer(QPoint at = {300, 200})
    {
        loader->ShapeWindow();
        loader->move(at);
        start();
        ASSERT_NO_FATAL_FAILURE(showMainWindow());
        loader->activateWindow();
        ASSERT_TRUE(test::waitFor([&] { return loader->isActiveWindow(); }, 5000));
    }
    FrmMiniBar *bar() const { return loader->miniBar(); }
    bool folded() const
    {
        return bar() && bar()->isVisible() && bar()->windowHandle()->isExposed() && !loader->isVisible();
    }
    bool unfolded() const
    {
        // The bar goes with deleteLater, which an event loop run from the
        // test's own level leaves pending.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return !bar() && loader->isVisible() && !app->st.MiniBarOn;
    }
    bool waitFolded()
    {
        return test::waitFor([&] { return folded(); }, 5000);
    }
    bool waitUnfolded()
    {
        return test::waitFor([&] { return unfolded(); }, 5000);
    }

    void key(const char *name) { run({"xdotool", "key", name}); }
    void clickAt(QPoint global, int button = 1, int times = 1)
    {
        run({"xdotool", "mousemove", num(global.x()), num(global.y()), "click", "--repeat", num(times), "--delay", "80",
             num(button)});
    }
    QPoint onBar(MiniButton b) const { return bar()->mapToGlobal(bar()->button(b)->geometry().center()); }
    QString windowId(QWidget *w) const { return num(int(w->winId())); }
};

} // namespace

TEST_F(MiniBarOnX, FoldsByTabTheButtonAndADoubleClickAndUnfoldsAtItsPlace)
{
    showPlayer({300, 200});
    const QRect main = loader->geometry();

    key("Tab");
    ASSERT_TRUE(waitFolded()) << "Tab";
    EXPECT_TRUE(app->st.MiniBarOn);
    EXPECT_EQ(bar()->geometry().size(), QSize(140, 12));
    EXPECT_EQ(bar()->geometry().topRight(), main.topRight());
    EXPECT_EQ(bar()->windowTitle(), loader->windowTitle());
    ASSERT_TRUE(test::waitFor([&] { return bar()->isActiveWindow(); }, 5000));
    key("Tab");
    ASSERT_TRUE(waitUnfolded()) << "Tab on the bar";
    EXPECT_EQ(loader->geometry(), main);

    // The mini-bar button of the main window, then the bar's restore button.
    clickAt(loader->mapToGlobal(loader->hotSpot(HotSpot::HsMiniBar)->geometry().center()));
    ASSERT_TRUE(waitFolded()) << "the mini-bar button";
    clickAt(onBar(MiniButton::MbRest));
    ASSERT_TRUE(waitUnfolded()) << "the restore button";

    // A double click on the main window's background, then on the bar's.
    const QPoint background = backgroundPoint(loader.get(), {150, 0, 200, 14});
    ASSERT_NE(background, QPoint(-1, -1));
    clickAt(loader->mapToGlobal(background), 1, 2);
    ASSERT_TRUE(waitFolded()) << "a double click on the background";
    const QPoint barBackground = backgroundPoint(bar(), {100, 0, 12, 12});
    ASSERT_NE(barBackground, QPoint(-1, -1));
    clickAt(bar()->mapToGlobal(barBackground), 1, 2);
    ASSERT_TRUE(waitUnfolded()) << "a double click on the bar";
    EXPECT_EQ(loader->geometry(), main);

    // ... and on its time display.
    loader->ShowMiniBar(true);
    ASSERT_TRUE(waitFolded());
    clickAt(bar()->mapToGlobal(bar()->timeLabel()->geometry().center()), 1, 2);
    ASSERT_TRUE(waitUnfolded()) << "a double click on the time";

    // A double click on a control of the main window is not one on its background.
    clickAt(loader->mapToGlobal(loader->labelWidget(Label::LbAlbum)->geometry().center()), 1, 2);
    EXPECT_FALSE(test::waitFor([&] { return bar() != nullptr; }, 800));
}

TEST_F(MiniBarOnX, ShapeAndStandingAboveTheOthers)
{
    showPlayer();
    loader->ShowMiniBar(true);
    ASSERT_TRUE(waitFolded());
    // The key-colour corners are cut out.
    const QRegion shape = bar()->mask();
    EXPECT_EQ(shape, shapeRegion(bar()->image(), 0xFFFF00FF));
    for (const QPoint corner : {QPoint(0, 0), QPoint(139, 0), QPoint(0, 11), QPoint(139, 11)})
        EXPECT_FALSE(shape.contains(corner)) << corner.x() << "," << corner.y();
    EXPECT_TRUE(shape.contains(QPoint(70, 6)));

    // Asked to stay above, and raised above every other window of ours.
    const QString id = windowId(bar());
    EXPECT_TRUE(run({"xprop", "-id", id, "_NET_WM_STATE"}).contains("_NET_WM_STATE_ABOVE"));
    EXPECT_TRUE(bar()->windowFlags() & Qt::WindowStaysOnTopHint);
    EXPECT_TRUE(bar()->windowFlags() & Qt::Tool); // no task-bar button
    const QStringList stack = run({"xwininfo", "-root", "-children"}).split('\n');
    int barRow = -1, mainRow = -1;
    for (int i = 0; i < stack.size(); ++i) {
        if (stack[i].trimmed().startsWith(QString::asprintf("0x%x ", unsigned(bar()->winId()))))
            barRow = i;
        if (stack[i].trimmed().startsWith(QString::asprintf("0x%x ", unsigned(loader->winId()))))
            mainRow = i;
    }
    ASSERT_GE(barRow, 0);
    ASSERT_GE(mainRow, 0);
    // xwininfo lists the top of the stack first.
    EXPECT_LT(barRow, mainRow);
}

TEST_F(MiniBarOnX, ButtonsSendTheirCommandsAndTheRightButtonOpensTheMenu)
{
    showPlayer();
    loader->ShowMiniBar(true);
    ASSERT_TRUE(waitFolded());
    ASSERT_TRUE(test::waitFor([&] { return player.PlayState() == MediaPlayer::Playing; }, 5000));

    clickAt(onBar(MiniButton::MbNext));
    EXPECT_TRUE(test::waitFor([&] { return where() == std::make_pair(0, 1); }, 3000)) << "next";
    clickAt(onBar(MiniButton::MbPrev), 2); // the middle button too
    EXPECT_TRUE(test::waitFor([&] { return where() == std::make_pair(0, 0); }, 3000)) << "previous";
    clickAt(onBar(MiniButton::MbPause));
    EXPECT_TRUE(test::waitFor([&] { return player.PlayState() == MediaPlayer::Paused; }, 3000)) << "pause";
    // A second press on the same button within the double-click time is
    // the double click's, which runs no second command.
    QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 100);
    clickAt(onBar(MiniButton::MbPause));
    EXPECT_TRUE(test::waitFor([&] { return player.PlayState() == MediaPlayer::Playing; }, 3000)) << "resume";

    // Double speed while the play button is held.
    const QPoint play = onBar(MiniButton::MbPlay);
    run({"xdotool", "mousemove", num(play.x()), num(play.y()), "mousedown", "1"});
    EXPECT_TRUE(test::waitFor([&] { return player.Rate() == 2.0; }, 3000)) << "held";
    run({"xdotool", "mouseup", "1"});
    EXPECT_TRUE(test::waitFor([&] { return player.Rate() == 1.0; }, 3000)) << "let go";

    clickAt(onBar(MiniButton::MbStop));
    EXPECT_TRUE(test::waitFor([&] { return player.PlayState() == MediaPlayer::Stopped; }, 3000)) << "stop";
    EXPECT_EQ(where(), std::make_pair(0, 0));

    // The right button on a button: the menu is centred on the press's place
    // within the button taken as the bar's, 100 twips (6 pixels) higher, so
    // it opens near the bar's left part.
    bar()->move(500, 400);
    ASSERT_TRUE(test::waitFor([&] { return bar()->pos() == QPoint(500, 400); }, 3000));
    QRect menuAt;
    QTimer watch;
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (QWidget *menu = QApplication::activePopupWidget(); menu && menu->isVisible()) {
            menuAt = menu->geometry();
            menu->close();
        }
    });
    watch.start(20);
    const QRect next = bar()->button(MiniButton::MbNext)->geometry();
    const QPoint within = next.center() - next.topLeft();
    clickAt(onBar(MiniButton::MbNext), 3);
    ASSERT_TRUE(test::waitFor([&] { return menuAt.isValid(); }, 5000)) << "no menu";
    watch.stop();
    const QMenu *opt = loader->menus()->opt();
    EXPECT_NEAR(menuAt.center().x(), 500 + within.x(), 1);
    EXPECT_EQ(menuAt.top(), 400 + within.y() - 6);
    EXPECT_EQ(menuAt.width(), opt->sizeHint().width());
    EXPECT_EQ(where(), std::make_pair(0, 0)); // and no command
}

TEST_F(MiniBarOnX, ElapsedTimeEveryTickAndTheCaptionFollowThePlayer)
{
    showPlayer();
    loader->ShowMiniBar(true);
    ASSERT_TRUE(waitFolded());
    QLabel *time = bar()->timeLabel();
    EXPECT_EQ(time->palette().color(QPalette::WindowText),
              loader->labelWidget(Label::LbPos)->palette().color(QPalette::WindowText));
    QStringList seen;
    ASSERT_TRUE(test::waitFor(
        [&] {
            Timer1Tick(*app);
            EXPECT_EQ(time->text(), loader->label(Label::LbPos));
            if (!seen.contains(time->text()))
                seen << time->text();
            return seen.contains("00:01");
        },
        8000))
        << seen.join(' ').toStdString();

    KeyPress(*app, Cmd::NextTrack);
    EXPECT_EQ(bar()->windowTitle(), "02");
    EXPECT_EQ(bar()->windowTitle(), loader->windowTitle());
    EXPECT_TRUE(test::waitFor([&] { return run({"xdotool", "getwindowname", windowId(bar())}) == "02"; }, 3000));
}

TEST_F(MiniBarOnX, MainWindowComesBackAboveTheBarAtTheBottomOfTheScreen)
{
    showPlayer({300, 200});
    loader->ShowMiniBar(true);
    ASSERT_TRUE(waitFolded());
    const int bottom = bar()->screen()->geometry().bottom() + 1;
    // Where a drag would leave it (dragging itself needs a window manager).
    bar()->move(700, bottom - 20);
    ASSERT_TRUE(test::waitFor([&] { return bar()->pos() == QPoint(700, bottom - 20); }, 3000));
    clickAt(onBar(MiniButton::MbRest));
    ASSERT_TRUE(waitUnfolded());
    EXPECT_EQ(loader->geometry(), QRect(700 + 140 - 350, bottom - 20 - 175, 350, 175));
}

TEST_F(MiniBarOnX, ExitFromTheBarSavesThePlaceTheBarGives)
{
    showPlayer({300, 200});
    app->own<PlayerState>().RememberPos = true;
    loader->ShowMiniBar(true);
    ASSERT_TRUE(waitFolded());
    bar()->move(600, 500);
    ASSERT_TRUE(test::waitFor([&] { return bar()->pos() == QPoint(600, 500); }, 3000));
    clickAt(onBar(MiniButton::MbExit));
    ASSERT_TRUE(test::waitFor([&] { return app->closing && !loader->isVisible() && !bar(); }, 5000));
    EXPECT_FALSE(app->st.MiniBarOn);
    // The main window's place derived from the bar's, in twips.
    EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kLeft), QString::number((600 - 210) * 15));
    EXPECT_EQ(GetRegValue(HKEY_LOCAL_MACHINE, regkeys::kAppKey, regkeys::kTop), QString::number(500 * 15));
}

TEST_F(MiniBarOnX, SettingsFileItemStartsFolded)
{
    QTemporaryDir programDir;
    ASSERT_TRUE(test::writeFile(programDir.filePath("tunewell.twl"), "MiniBar=True\r\n"));
    CommandLine commandLine;
    commandLine.AlbumRoot = music.root() + '/';
    Load(*app, commandLine, programDir.path(), QStringLiteral("tunewell"));
    ASSERT_TRUE(waitFolded());
    EXPECT_EQ(bar()->geometry().topRight(), loader->geometry().topRight());
    EXPECT_TRUE(test::waitFor([&] { return player.PlayState() == MediaPlayer::Playing; }, 5000));
    EXPECT_EQ(bar()->windowTitle(), "01");
}

TEST_F(MiniBarOnX, EachSkinGivesTheBarItsPictureSizeAndColour)
{
    // A skin whose bar picture is larger: the bar grows, the buttons stay.
    QTemporaryDir bigSkin;
    QImage big(200, 20, QImage::Format_RGB32);
    big.fill(0xFFFF00FF);
    for (int y = 2; y < 18; ++y)
        for (int x = 2; x < 198; ++x)
            big.setPixel(x, y, 0xFF404060);
    ASSERT_TRUE(QDir().mkpath(bigSkin.filePath("skin")));
    ASSERT_TRUE(big.save(bigSkin.filePath("skin/rollup.bmp"), "BMP"));
    QTemporaryDir ember;
    ASSERT_EQ(QProcess::execute("cp", {"-r", TW_SOURCE_DIR "/skins/ember", ember.filePath("skin")}), 0);

    const struct {
        const char *name;
        QString programDir;
        QSize size;
        QColor time;
    } rows[] = {
        {"default", QStringLiteral("/nonexistent"), {140, 12}, QColor(187, 255, 187)},
        {"ember", ember.path(), {140, 12}, QColor()},
        {"large", bigSkin.path(), {200, 20}, QColor(187, 255, 187)},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        player.Stop();
        app.reset();
        loader = std::make_unique<Loader>(r.programDir);
        app = std::make_unique<App>(*loader, player);
        loader->attach(*app);
        ConnectPlayerEvents(*app, *loader->timer());
        loader->timer()->stop();
        loader->LoadSkin();
        loader->LayoutSkin();
        showPlayer({300, 200});
        loader->ShowMiniBar(true);
        ASSERT_TRUE(waitFolded());

        Skin skin = defaultSkin();
        LoadSkin(skinFolderOf(r.programDir), skin);
        EXPECT_EQ(bar()->size(), r.size);
        EXPECT_EQ(bar()->geometry().topRight(), loader->geometry().topRight());
        EXPECT_EQ(bar()->image(), skin.rollup);
        const QColor time = r.time.isValid() ? r.time : skin.colours.qcolor(ColourKey::TimeIn);
        EXPECT_EQ(bar()->timeLabel()->palette().color(QPalette::WindowText), time);
        EXPECT_EQ(bar()->button(MiniButton::MbExit)->geometry(), QRect(126, 0, 12, 12));
        EXPECT_EQ(bar()->mask(), shapeRegion(skin.rollup, 0xFFFF00FF));

        Timer1Tick(*app);
        ASSERT_TRUE(test::waitFor([&] { return !bar()->timeLabel()->text().isEmpty(); }, 2000));
        // Pictures to look at, when asked for: the screen around the bar, four times as large.
        if (const QString dir = qEnvironmentVariable("TW_SCREENSHOTS"); !dir.isEmpty()) {
            test::waitFor([] { return false; }, 300); // let the bar paint
            const QRect around = bar()->geometry().adjusted(-4, -4, 4, 4);
            const QPixmap shot =
                bar()->screen()->grabWindow(0, around.x(), around.y(), around.width(), around.height());
            shot.scaled(shot.size() * 4).save(dir + "/minibar-" + r.name + ".png");
        }
        loader->ShowMiniBar(false);
        ASSERT_TRUE(waitUnfolded());
    }
}

TEST_F(MiniBarOnX, LostCollectionHidesTheBarForItsMessageThenClosesIt)
{
    showPlayer();
    loader->ShowMiniBar(true);
    ASSERT_TRUE(waitFolded());
    bool hiddenDuringMessage = false;
    loader->messageHook = [&](const QString &) { hiddenDuringMessage = !bar()->isVisible() && !loader->isVisible(); };
    PathLost(*app);
    EXPECT_TRUE(hiddenDuringMessage);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(bar(), nullptr);
    EXPECT_FALSE(app->st.MiniBarOn);
    EXPECT_TRUE(app->closing);
}
