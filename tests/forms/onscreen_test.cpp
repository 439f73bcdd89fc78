// The main window shown on the X server and pressed where a user presses:
// xdotool moves the real pointer to screen coordinates, so the window
// system and the toolkit's hit-testing decide which control is pressed.
#include "albums/firstalbum.h"
#include "albums/scan.h"
#include "base/app.h"
#include "forms/hotspot.h"
#include "forms/loader.h"
#include "forms/taged.h"
#include "platform/mediaplayer.h"
#include "platform/paths.h"
#include "skin/layout.h"
#include "skin/shape.h"
#include "skin/skin.h"
#include "skin/transblit.h"
#include "support/collection.h"
#include "support/images.h"
#include "support/mp3gen.h"
#include "support/qtapp.h"
#include "support/qtprint.h"
#include "support/xserver.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>
#include <QMenu>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <memory>
#include <tuple>

namespace tw {
namespace {

// What the logic asks of the window that leaves it, or would block the
// test, is counted instead.
class RecordingLoader : public Loader {
public:
    using Loader::Loader;
    void ShowMiniBar(bool) override { ++miniBars; }
    void minimizeWindow() override { ++minimised; }
    void closeWindow() override { ++closes; }
    void popupRandomMenu() override { ++randomMenus; }
    int miniBars = 0, minimised = 0, closes = 0, randomMenus = 0;
};

// Counts the mouse events the window system delivers to the program's
// windows, so a test knows when a press it sent has been handled, and
// closes (and names) every pop-up menu that opens.
class Deliveries : public QObject {
public:
    Deliveries()
    {
        qApp->installEventFilter(this);
        connect(&popupWatch_, &QTimer::timeout, this, [this] {
            if (QWidget *popup = QApplication::activePopupWidget()) {
                popups << popup->objectName();
                popup->close();
            }
        });
        popupWatch_.start(20);
    }
    ~Deliveries() override { qApp->removeEventFilter(this); }

    int releases = 0;
    int presses = 0;
    QStringList popups;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched->isWindowType()) {
            if (event->type() == QEvent::MouseButtonRelease)
                ++releases;
            else if (event->type() == QEvent::MouseButtonPress)
                ++presses;
        }
        return false;
    }

private:
    QTimer popupWatch_;
};

struct Snapshot {
    int album, track, playState;
    bool mute, intro, repeat, random, cover, exiting;
    int miniBars, minimised, closes, randomMenus, popups;
    QPoint pos;
    auto tie() const
    {
        return std::tie(album, track, playState, mute, intro, repeat, random, cover, exiting, miniBars, minimised,
                        closes, randomMenus, popups, pos);
    }
    bool operator==(const Snapshot &o) const { return tie() == o.tie(); }
};

std::ostream &operator<<(std::ostream &os, const Snapshot &s)
{
    return os << "album " << s.album << " track " << s.track << " state " << s.playState << " mute " << s.mute
              << " intro " << s.intro << " repeat " << s.repeat << " random " << s.random << " cover " << s.cover
              << " exiting " << s.exiting << " minibar " << s.miniBars << " min " << s.minimised << " close "
              << s.closes << " randommenu " << s.randomMenus << " popups " << s.popups << " pos " << s.pos.x() << ","
              << s.pos.y();
}

class OnScreen : public ::testing::Test {
protected:
    static void SetUpTestSuite() { test::ensureGuiAppOnX(); }
    void SetUp() override
    {
        if (!test::onXServer())
            GTEST_SKIP() << "needs the X server that ./test.sh starts";
        ASSERT_TRUE(music.isValid()) << "sox and lame are needed";
    }
    void TearDown() override
    {
        if (app)
            app->closing = true;
        player.Stop();
        loader.reset();
        app.reset();
        EXPECT_EQ(test::heldOnX(), "") << "left held down on the X server";
    }

    // The window with the skin folder of programDir (none: the built-in
    // skin), laid out, shaped, showing the collection, at (100, 100).
    void show(const QString &programDir = QStringLiteral("/nonexistent"), bool withMusic = true)
    {
        loader = std::make_unique<RecordingLoader>(programDir);
        loader->messageHook = [](const QString &) {};
        app = std::make_unique<App>(*loader, player);
        loader->attach(*app);
        loader->LoadSkin();
        loader->LayoutSkin();
        loader->ShapeWindow();
        layout = LayoutSkin(loader->size());
        loader->move(100, 100);
        loader->show();
        ASSERT_TRUE(waitExposed());
        if (withMusic) {
            ScanCollection(*app, music.root());
            BuildAlbumNames(*app);
            startFirstAlbum(*app);
            ASSERT_EQ(app->st.CurAlbum, 0);
        }
    }
    bool waitExposed()
    {
        return test::waitFor([&] { return loader->windowHandle() && loader->windowHandle()->isExposed(); }, 10000);
    }

    // A point of r that the window's outline keeps, as near its middle as
    // can be: a press there reaches the window.
    QPoint pressPoint(const QRect &r) const
    {
        const QRegion outline = shapeRegion(loader->image(), kKeyColour);
        const QPoint c = r.center();
        for (int d = 0; d < qMax(r.width(), r.height()); ++d)
            for (int y = c.y() - d; y <= c.y() + d; ++y)
                for (int x = c.x() - d; x <= c.x() + d; ++x)
                    if (r.contains(x, y) && outline.contains(QPoint(x, y)))
                        return {x, y};
        return c;
    }

    QPoint screenPoint(QPoint windowPos) const { return loader->mapToGlobal(windowPos); }
    void pointerTo(QPoint windowPos) { pointerToScreen(screenPoint(windowPos)); }
    void pointerToScreen(QPoint g)
    {
        // "--sync" waits for a move, and there is none to the same place.
        if (g != pointer_)
            test::xdotool({"mousemove", "--sync", QString::number(g.x()), QString::number(g.y())});
        pointer_ = g;
    }
    // Presses and lets go of a button (1 left, 2 middle, 3 right) at a point
    // of the window, count times in quick succession; returns once the
    // program has handled the last release.
    bool press(QPoint windowPos, int button = 1, int count = 1)
    {
        pointerTo(windowPos);
        const int before = deliveries.releases;
        QStringList args{"click"};
        if (count > 1)
            args << "--repeat" << QString::number(count) << "--delay"
                 << "60";
        test::xdotool(args << QString::number(button));
        return test::waitFor([&] { return deliveries.releases >= before + count; }, 5000);
    }
    bool buttonDown(int button)
    {
        const int before = deliveries.presses;
        test::xdotool({"mousedown", QString::number(button)});
        return test::waitFor([&] { return deliveries.presses > before; }, 5000);
    }
    bool buttonUp(int button)
    {
        const int before = deliveries.releases;
        test::xdotool({"mouseup", QString::number(button)});
        return test::waitFor([&] { return deliveries.releases > before; }, 5000);
    }
    // Pressed again, a button is pressed at its other end: two presses on
    // one spot in quick succession would be a double click.
    bool pressSpot(HotSpot spot, int button = 1, int count = 1)
    {
        otherEnd_ = spot == lastSpot_ && !otherEnd_;
        lastSpot_ = spot;
        const QRect r = layout.hotSpot(spot);
        const QRect end =
            otherEnd_ ? QRect(r.right() - 2, r.top(), 3, r.height()) : QRect(r.left(), r.top(), 3, r.height());
        return press(pressPoint(end), button, count);
    }

    Snapshot snapshot() const
    {
        return {app->st.CurAlbum,      app->st.PlayListIndex,
                player.PlayState(),    player.Mute(),
                app->modes.IntroOn(),  app->modes.RepeatOn(),
                app->modes.RandomOn(), loader->coverShown(),
                app->st.Exiting,       loader->miniBars,
                loader->minimised,     loader->closes,
                loader->randomMenus,   int(deliveries.popups.size()),
                loader->pos()};
    }
    // The playlist's highlight is the current track, and only it.
    void expectSelectionIsTheTrack(const char *when)
    {
        QListWidget *list = loader->playList();
        EXPECT_EQ(list->currentRow(), app->st.PlayListIndex) << when;
        const auto selected = list->selectedItems();
        ASSERT_EQ(selected.size(), 1) << when;
        EXPECT_EQ(list->row(selected.first()), app->st.PlayListIndex) << when;
        EXPECT_EQ(player.FileName(), FixPath(app->st.List1[app->st.CurAlbum]) + app->st.PlayList[app->st.PlayListIndex])
            << when;
    }
    // Where a playlist row stands in the window.
    QPoint rowPoint(int row) const
    {
        QListWidget *list = loader->playList();
        return list->viewport()->mapTo(loader.get(), list->visualItemRect(list->item(row)).center());
    }

    test::Collection music;
    MediaPlayer player;
    std::unique_ptr<RecordingLoader> loader;
    std::unique_ptr<App> app;
    SkinLayout layout;
    Deliveries deliveries;
    QPoint pointer_{-1, -1}; // where the pointer was sent last
    HotSpot lastSpot_ = HotSpot::HsAlbum0;
    bool otherEnd_ = false;
};

const HotSpot kClickSpots[] = {HotSpot::HsExit,      HotSpot::HsMiniBar,   HotSpot::HsMin,    HotSpot::HsSwitchList,
                               HotSpot::HsPrevAlbum, HotSpot::HsNextAlbum, HotSpot::HsRandom, HotSpot::HsPrTrack,
                               HotSpot::HsPause,     HotSpot::HsStop,      HotSpot::HsNeTrack};

QString spotName(HotSpot spot) { return QString::number(int(spot)); }

// Every hot spot and album button of the layout, in both skins: a left
// press runs its command; a right press runs only the commands that answer
// any button and does nothing at all elsewhere.
TEST_F(OnScreen, EveryHotSpotAnswersItsButtons)
{
    // The first album's tracks last long enough not to end while the test runs.
    for (const char *track : {"album00/01.mp3", "album00/02.mp3", "album00/03.mp3"})
        music.addLongTrack(track);
    for (int album = 1; album < kAlbumButtons + 1; ++album)
        music.addAlbum(QStringLiteral("album%1").arg(album, 2, 10, QChar(u'0')), 1);
    QTemporaryDir ember;
    ASSERT_TRUE(test::runProgram("cp", {"-r", TW_SOURCE_DIR "/skins/ember", ember.filePath("skin")}));

    for (const QString &programDir : {QStringLiteral("/nonexistent"), ember.path()}) {
        SCOPED_TRACE(programDir.toStdString());
        show(programDir);

        // Nothing of the window stands over a hot spot but the hot spot.
        for (int i = 0; i < kHotSpotCount; ++i) {
            const QRect r = layout.hotSpots[i];
            for (int y = r.top(); y <= r.bottom(); ++y)
                for (int x = r.left(); x <= r.right(); ++x)
                    ASSERT_EQ(loader->childAt(x, y), loader->hotSpot(HotSpot(i)))
                        << "hot spot " << i << " at " << x << "," << y;
        }

        // Right presses first: the buttons that act on a click do nothing.
        player.Pause(); // a track that ends would change what is compared
        for (HotSpot spot : kClickSpots) {
            const Snapshot before = snapshot();
            ASSERT_TRUE(pressSpot(spot, 3)) << spotName(spot).toStdString();
            EXPECT_EQ(snapshot(), before) << "right press on hot spot " << int(spot);
            ASSERT_TRUE(pressSpot(spot, 2));
            EXPECT_EQ(snapshot(), before) << "middle press on hot spot " << int(spot);
        }
        for (int k = 0; k < kAlbumButtons; ++k) {
            const Snapshot before = snapshot();
            ASSERT_TRUE(pressSpot(HsAlbum(k), 3));
            EXPECT_EQ(snapshot(), before) << "right press on album button " << k;
        }
        // ...those that act on the press act for any button.
        ASSERT_TRUE(pressSpot(HotSpot::HsIntro, 3));
        EXPECT_TRUE(app->modes.IntroOn());
        ASSERT_TRUE(pressSpot(HotSpot::HsIntro, 2));
        EXPECT_FALSE(app->modes.IntroOn());
        ASSERT_TRUE(pressSpot(HotSpot::HsRepeat, 3));
        EXPECT_TRUE(app->modes.RepeatOn());
        ASSERT_TRUE(pressSpot(HotSpot::HsRepeat, 3));
        EXPECT_FALSE(app->modes.RepeatOn());
        ASSERT_TRUE(pressSpot(HotSpot::HsMute, 3));
        EXPECT_TRUE(player.Mute());
        ASSERT_TRUE(pressSpot(HotSpot::HsMute, 3));
        EXPECT_FALSE(player.Mute());
        pointerTo(pressPoint(layout.hotSpot(HotSpot::HsPlay)));
        ASSERT_TRUE(buttonDown(3));
        EXPECT_EQ(player.Rate(), 2.0); // double speed while held
        ASSERT_TRUE(buttonUp(3));
        EXPECT_EQ(player.Rate(), 1.0);
        EXPECT_TRUE(deliveries.popups.isEmpty()) << deliveries.popups.join(' ').toStdString();

        // Left presses: every button's own command.
        const struct {
            HotSpot spot;
            std::function<bool()> done;
        } rows[] = {
            {HotSpot::HsNeTrack, [&] { return app->st.PlayListIndex == 1; }},
            {HotSpot::HsPrTrack, [&] { return app->st.PlayListIndex == 0; }},
            {HotSpot::HsPause, [&] { return player.PlayState() == MediaPlayer::Paused; }},
            {HotSpot::HsPlay, [&] { return player.PlayState() == MediaPlayer::Playing && player.Rate() == 1.0; }},
            {HotSpot::HsStop, [&] { return player.PlayState() == MediaPlayer::Stopped; }},
            {HotSpot::HsIntro, [&] { return app->modes.IntroOn(); }},
            {HotSpot::HsIntro, [&] { return !app->modes.IntroOn(); }},
            {HotSpot::HsRepeat, [&] { return app->modes.RepeatOn(); }},
            {HotSpot::HsRepeat, [&] { return !app->modes.RepeatOn(); }},
            {HotSpot::HsMute, [&] { return player.Mute(); }},
            {HotSpot::HsMute, [&] { return !player.Mute(); }},
            {HotSpot::HsSwitchList, [&] { return !loader->coverShown(); }},
            {HotSpot::HsSwitchList, [&] { return loader->coverShown(); }},
            {HotSpot::HsNextAlbum, [&] { return app->st.CurAlbum == 1; }},
            {HotSpot::HsPrevAlbum, [&] { return app->st.CurAlbum == 0; }},
            {HotSpot::HsRandom, [&] { return loader->randomMenus == 1; }},
            {HotSpot::HsMin, [&] { return loader->minimised == 1; }},
            {HotSpot::HsMiniBar, [&] { return loader->miniBars == 1; }},
        };
        for (const auto &row : rows) {
            ASSERT_TRUE(pressSpot(row.spot));
            EXPECT_TRUE(test::waitFor(row.done, 3000)) << "left press on hot spot " << int(row.spot);
        }
        for (int k = kAlbumButtons - 1; k >= 0; --k) {
            ASSERT_TRUE(pressSpot(HsAlbum(k)));
            EXPECT_EQ(app->st.CurAlbum, k) << "album button " << k;
        }
        ASSERT_TRUE(pressSpot(HotSpot::HsExit));
        EXPECT_TRUE(app->st.Exiting);
        EXPECT_EQ(loader->closes, 1);
        EXPECT_TRUE(deliveries.popups.isEmpty()) << deliveries.popups.join(' ').toStdString();
        TearDown();
    }
}

TEST_F(OnScreen, DoubleClickOnAHotSpotIsOneCommand)
{
    music.addAlbum("a", 4);
    show();
    ASSERT_TRUE(pressSpot(HotSpot::HsNeTrack, 1, 2));
    EXPECT_EQ(app->st.PlayListIndex, 1);
    ASSERT_TRUE(pressSpot(HotSpot::HsMute, 1, 2));
    EXPECT_TRUE(player.Mute());
    ASSERT_TRUE(pressSpot(HotSpot::HsPrTrack, 1, 2));
    EXPECT_EQ(app->st.PlayListIndex, 0);

    // A quick press on the neighbouring button, near the first, is that
    // button's own press, though the toolkit calls it a double click.
    const QRect intro = layout.hotSpot(HotSpot::HsIntro), repeat = layout.hotSpot(HotSpot::HsRepeat);
    ASSERT_TRUE(press(pressPoint(QRect(intro.right() - 1, intro.top(), 2, intro.height()))));
    ASSERT_TRUE(press(pressPoint(QRect(repeat.left(), repeat.top(), 2, repeat.height()))));
    EXPECT_TRUE(app->modes.IntroOn());
    EXPECT_TRUE(app->modes.RepeatOn());
}

// Double speed from the menu item lasts until the next button is let go on
// the window, as a held play button's does.
TEST_F(OnScreen, TheMenuItemsDoubleSpeedEndsAtTheNextClick)
{
    music.addLongTrack("album00/01.mp3");
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_TRUE(test::waitFor([&] { return player.PlayState() == MediaPlayer::Playing; }, 5000));
    loader->menus()->action("MnuX")->trigger();
    EXPECT_EQ(player.Rate(), 2.0);
    test::waitFor([] { return false; }, 300);
    EXPECT_EQ(player.Rate(), 2.0); // no key was let go: it goes on
    // The middle button on a display label does nothing there but let go.
    ASSERT_TRUE(press(pressPoint(layout.labels[int(Label::LbTrack)]), 2));
    EXPECT_EQ(player.Rate(), 1.0);
    EXPECT_EQ(player.PlayState(), MediaPlayer::Playing);
}

// The seek bar followed by the pointer through the X server: it seeks
// where the button is let go.
TEST_F(OnScreen, DraggingOnTheSeekBarSeeksWhereItIsLetGo)
{
    music.addLongTrack("album00/01.mp3");
    ASSERT_NO_FATAL_FAILURE(show());
    ASSERT_TRUE(test::waitFor([&] { return player.Duration() > 0 && player.CurrentPosition() > 0; }, 5000));
    player.Pause();
    const QRect bar = layout.seekBack;
    const QPoint from(bar.left() + bar.width() / 5, bar.center().y());
    const QPoint to(bar.left() + bar.width() * 3 / 4, bar.center().y());
    const double duration = player.Duration();
    const double before = player.CurrentPosition();
    pointerTo(from);
    ASSERT_TRUE(buttonDown(1));
    for (int x = from.x() + 5; x < to.x(); x += 5)
        pointerTo({x, to.y()});
    pointerTo(to);
    // The fill follows the pointer; nothing is sought while it is held.
    EXPECT_TRUE(test::waitFor([&] { return qAbs(loader->seekFill()->width() - (to.x() - bar.left())) <= 2; }, 3000))
        << loader->seekFill()->width();
    EXPECT_NEAR(player.CurrentPosition(), before, 0.05);
    ASSERT_TRUE(buttonUp(1));
    const double expected = double(to.x() - bar.left()) * 15 / loader->seekBarLengthTwips() * duration;
    EXPECT_NEAR(player.CurrentPosition(), expected, 0.3);
}

TEST_F(OnScreen, LabelsMoveTheWindowAndIgnoreTheRightButton)
{
    music.addAlbum("a", 2);
    show();
    player.Pause();
    for (int i = 0; i < kLabelCount; ++i) {
        const Snapshot before = snapshot();
        ASSERT_TRUE(press(pressPoint(layout.labels[i]), 3));
        EXPECT_EQ(snapshot(), before) << "right press on label " << i;
    }
    EXPECT_TRUE(deliveries.popups.isEmpty()) << deliveries.popups.join(' ').toStdString();

    // The background still offers the options menu.
    QPoint background(-1, -1);
    const QRegion outline = shapeRegion(loader->image(), kKeyColour);
    for (int y = 20; y < loader->height() && background.x() < 0; ++y)
        for (int x = 170; x < loader->width(); ++x)
            if (!loader->childAt(x, y) && outline.contains(QPoint(x, y))) {
                background = {x, y};
                break;
            }
    ASSERT_GE(background.x(), 0);
    ASSERT_TRUE(press(background, 3));
    EXPECT_TRUE(test::waitFor([&] { return deliveries.popups.contains("opt"); }, 3000));

    // Without a window manager to move it, the window follows the pointer.
    for (const QPoint from : {pressPoint(layout.label(Label::LbTrack)), background}) {
        const QPoint start = loader->pos();
        pointerTo(from);
        ASSERT_TRUE(buttonDown(1));
        pointerToScreen(screenPoint(from) + QPoint(40, 30));
        EXPECT_TRUE(test::waitFor([&] { return loader->pos() == start + QPoint(40, 30); }, 3000))
            << "window at " << loader->pos().x() << "," << loader->pos().y();
        ASSERT_TRUE(buttonUp(1));
        // Let go: the pointer moves on alone (a middle click there does nothing).
        ASSERT_TRUE(press(from - QPoint(20, 0), 2));
        EXPECT_EQ(loader->pos(), start + QPoint(40, 30));
    }
}

TEST_F(OnScreen, PlaylistHighlightIsAlwaysTheCurrentTrack)
{
    music.addAlbum("a", 4);
    show();
    ASSERT_TRUE(pressSpot(HotSpot::HsSwitchList));
    ASSERT_FALSE(loader->playList()->isHidden());
    expectSelectionIsTheTrack("at start");

    ASSERT_TRUE(press(rowPoint(2)));
    EXPECT_EQ(app->st.PlayListIndex, 2);
    expectSelectionIsTheTrack("left press on a row");

    ASSERT_TRUE(press(rowPoint(1), 3));
    EXPECT_EQ(app->st.PlayListIndex, 2);
    expectSelectionIsTheTrack("right press on another row");

    const QRect view = loader->playList()->geometry();
    ASSERT_TRUE(press(QPoint(view.center().x(), view.bottom() - 3)));
    EXPECT_EQ(app->st.PlayListIndex, 2);
    expectSelectionIsTheTrack("press below the last row");

    // Pressed on one row, let go on another: the pressed row plays.
    pointerTo(rowPoint(1));
    ASSERT_TRUE(buttonDown(1));
    pointerTo(rowPoint(2));
    pointerTo(rowPoint(3));
    ASSERT_TRUE(buttonUp(1));
    EXPECT_EQ(app->st.PlayListIndex, 1);
    expectSelectionIsTheTrack("drag over the rows");

    // The program moving on moves the highlight with it.
    ASSERT_TRUE(pressSpot(HotSpot::HsNeTrack));
    EXPECT_EQ(app->st.PlayListIndex, 2);
    expectSelectionIsTheTrack("next track");
}

// How many pixels of the window's place on the screen show the key colour.
int keyColourShown(const QWidget &window)
{
    const QRect at(window.mapToGlobal(QPoint(0, 0)), window.size());
    const QImage shot = window.screen()
                            ->grabWindow(0, at.x(), at.y(), at.width(), at.height())
                            .toImage()
                            .convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int y = 0; y < shot.height(); ++y)
        for (int x = 0; x < shot.width(); ++x)
            n += (shot.pixel(x, y) & 0xFFFFFF) == (kKeyColour & 0xFFFFFF);
    return n;
}

// The built-in plate's rounded corners are key colour: the screen shows
// the desktop there, and the plate everywhere else.
TEST_F(OnScreen, KeyColourIsCutOutOfTheWindow)
{
    show(QStringLiteral("/nonexistent"), false);
    const QPoint middle(loader->width() / 2, loader->height() / 2);
    ASSERT_FALSE(loader->childAt(middle));
    const QRgb plate = loader->image().pixel(middle) & 0xFFFFFF;
    EXPECT_TRUE(test::waitFor(
        [&] {
            const QPoint g = loader->mapToGlobal(middle);
            return (loader->screen()->grabWindow(0, g.x(), g.y(), 1, 1).toImage().pixel(0, 0) & 0xFFFFFF) == plate;
        },
        5000))
        << "the window is not painted";
    EXPECT_EQ(loader->image().pixel(0, 0) & 0xFFFFFF, kKeyColour & 0xFFFFFF);
    EXPECT_EQ(keyColourShown(*loader), 0);
}

// A plate that is nothing but the key colour, faces included, leaves
// nothing of the window on the screen.
TEST_F(OnScreen, AllKeyColourPlateShowsNothing)
{
    QTemporaryDir programDir;
    const QImage key = test::solid(350, 175, kKeyColour);
    ASSERT_TRUE(QDir().mkpath(programDir.filePath("skin")));
    for (const char *file : {"plate.bmp", "buttons.bmp", "controls.bmp"})
        ASSERT_TRUE(key.save(programDir.filePath(QStringLiteral("skin/") + file), "BMP"));
    show(programDir.path(), false);
    ASSERT_TRUE(shapeRegion(loader->image(), kKeyColour).isEmpty());
    // The window would have painted by now if any of it were there.
    EXPECT_FALSE(test::waitFor([&] { return keyColourShown(*loader) > 0; }, 2000));
}

} // namespace
} // namespace tw
