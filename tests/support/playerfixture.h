#pragma once
// The real main window (offscreen, or on the X server for PlayerFixtureOnX),
// the media player on the silent sink and a collection made by the test.
#include "albums/firstalbum.h"
#include "albums/scan.h"
#include "base/app.h"
#include "core/events.h"
#include "forms/hotspot.h"
#include "forms/loader.h"
#include "platform/mediaplayer.h"
#include "skin/skin.h"
#include "skin/transblit.h"
#include "support/collection.h"
#include "support/qtprint.h"
#include "support/qtapp.h"
#include "support/xserver.h"

#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>
#include <memory>
#include <utility>

namespace tw::test {

class PlayerFixture : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ensureGuiApp(); }
    void SetUp() override
    {
        ASSERT_TRUE(music.isValid()) << "sox and lame are needed";
        loader = std::make_unique<Loader>(QStringLiteral("/nonexistent"));
        loader->messageHook = [this](const QString &m) { messages << m; };
        app = std::make_unique<App>(*loader, player);
        loader->attach(*app);
        ConnectPlayerEvents(*app, *loader->timer());
        loader->timer()->stop(); // tests tick the timer themselves
    }
    void TearDown() override
    {
        player.Stop();
        if (app) // none when the test was skipped first
            app->closing = true;
    }

    // Scans the collection and opens the first album, as start-up does.
    void start()
    {
        ScanCollection(*app, music.root());
        BuildAlbumNames(*app);
        startFirstAlbum(*app);
    }
    // What the window shows at a hot spot, and what a face there looks like
    // over the plate.
    QImage shownAt(HotSpot spot, QSize size) const
    {
        return toPaintFormat(loader->image()).copy(QRect(loader->hotSpot(spot)->pos(), size));
    }
    QImage faceOverPlate(HotSpot spot, Face face, int index) const
    {
        const Skin skin = defaultSkin();
        const FaceSpec &spec = faceSpec(face);
        QImage img = toPaintFormat(skin.plate).copy(QRect(loader->hotSpot(spot)->pos(), spec.size));
        const QImage strip = toPaintFormat(spec.strip == Strip::TopBar ? skin.topBar : skin.buttons);
        const QPoint from = index ? spec.lit : spec.normal;
        TransBlit(img, 0, 0, strip, from.x(), from.y(), spec.size.width(), spec.size.height());
        return img;
    }
    bool showsFace(HotSpot spot, Face face, int index) const
    {
        return shownAt(spot, faceSpec(face).size) == faceOverPlate(spot, face, index);
    }

    std::pair<int, int> where() const { return {app->st.CurAlbum, app->st.PlayListIndex}; }
    // Waits until that track of that album plays.
    bool plays(int album, int track)
    {
        return waitFor(
            [&] { return where() == std::make_pair(album, track) && player.PlayState() == MediaPlayer::Playing; },
            5000);
    }
    QString text(Label l) const { return loader->label(l); }

    Collection music;
    MediaPlayer player;
    std::unique_ptr<Loader> loader;
    std::unique_ptr<App> app;
    QStringList messages;
};

// The same on the X server that ./test.sh starts, as a user sees it; the
// tests are skipped without one.
class PlayerFixtureOnX : public PlayerFixture {
protected:
    static void SetUpTestSuite() { ensureGuiAppOnX(); }
    void SetUp() override
    {
        if (!onXServer())
            GTEST_SKIP() << "needs the X server that ./test.sh starts";
        PlayerFixture::SetUp();
        if (!HasFatalFailure())
            setUpOnX();
    }
    void TearDown() override
    {
        PlayerFixture::TearDown();
        // Whatever a test presses on the server, it lets go of again.
        EXPECT_EQ(heldOnX(), "") << "left held down on the X server";
    }
    // A suite's own set-up, once the main window is made (not yet shown).
    virtual void setUpOnX() {}
    // Shows the main window and waits until the X server has it on screen.
    void showMainWindow()
    {
        loader->showWindow();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(loader->windowHandle()));
    }
};

} // namespace tw::test
