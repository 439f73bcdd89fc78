#pragma once
// The real main window (offscreen), the media player on the silent sink and
// a collection made by the test.
#include "albums/firstalbum.h"
#include "albums/scan.h"
#include "core/app.h"
#include "forms/hotspot.h"
#include "forms/loader.h"
#include "platform/mediaplayer.h"
#include "support/collection.h"
#include "support/qtapp.h"

#include <QTimer>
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
        loader->timer()->stop(); // tests tick the timer themselves
    }
    void TearDown() override
    {
        player.Stop();
        app->closing = true;
    }

    // Scans the collection and opens the first album, as start-up does.
    void start()
    {
        ScanCollection(*app, music.root());
        BuildAlbumNames(*app);
        startFirstAlbum(*app);
    }
    std::pair<int, int> where() const { return {app->st.CurAlbum, app->st.PlayListIndex}; }
    QString text(Label l) const { return loader->label(l); }

    Collection music;
    MediaPlayer player;
    std::unique_ptr<Loader> loader;
    std::unique_ptr<App> app;
    QStringList messages;
};

} // namespace tw::test
