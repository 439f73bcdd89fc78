#pragma once
// A player without a window (FakeDisplay) over album folders made by the
// test, with the user's own wallpaper in the registry, for the cover and
// wallpaper rules. The desktop is the test X server's root window.
#include "albums/cover.h"
#include "albums/wallpaper.h"
#include "base/app.h"
#include "core/keypress.h"
#include "platform/mediaplayer.h"
#include "platform/paths.h"
#include "platform/wallpaper/desktopwallpaper.h"
#include "settings/reg.h"
#include "settings/regkeys.h"
#include "support/fakedisplay.h"
#include "support/qtapp.h"
#include "support/rootwindow.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <memory>
#include <sys/stat.h>

namespace tw::test {

class WallpaperFixture : public ::testing::Test {
public:                                                 // the tests' tables of lambdas use them
    static constexpr int kUserStyle = 0, kUserTile = 1; // the user tiles

    void SetUp() override
    {
        ensureGuiApp();
        ASSERT_TRUE(config.isValid() && dir.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        begin(QStringLiteral("music"));
    }
    void TearDown() override { end(); }

    // A new run over a new collection folder: the user's wallpaper on the
    // desktop, the option off, nothing shown yet.
    void begin(const QString &collection)
    {
        root_ = dir.filePath(collection);
        QDir().mkpath(root_);
        clearRootBackground();
        ui = std::make_unique<FakeDisplay>();
        app = std::make_unique<App>(*ui, player);
        userWallpaper = picture(QStringLiteral("../user.bmp"), qRgb(0, 150, 0));
        setDesktop(userWallpaper, kUserStyle, kUserTile);
        app->own<PlayerState>().SavedWallpaper = userWallpaper;
        app->own<PlayerState>().SavedWallpaperStyle = kUserStyle;
        app->own<PlayerState>().SavedTileWallpaper = kUserTile;
    }
    void end()
    {
        if (app)
            app->closing = true;
        desktopWallpaper().restore();
        clearRootBackground();
    }

    QString path(const QString &rel) const { return QDir::cleanPath(root_ + u'/' + rel); }

    // A picture of one colour at rel (format from its name); answers its path.
    QString picture(const QString &rel, QRgb colour)
    {
        const QString p = path(rel);
        QDir().mkpath(QFileInfo(p).path());
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(colour);
        EXPECT_TRUE(img.save(p, endsWithNoCase(p, QStringLiteral("bmp")) ? "BMP" : "JPG")) << p.toStdString();
        return p;
    }
    void folder(const QString &rel) { QDir().mkpath(path(rel)); }

    void setDesktop(const QString &wallpaper, int style, int tile)
    {
        using namespace regkeys;
        SetRegValue(HKEY_CURRENT_USER, kDesktopKey, kWallpaper, REG_SZ, wallpaper);
        SetRegValue(HKEY_CURRENT_USER, kDesktopKey, kWallpaperStyle, REG_SZ, QString::number(style));
        SetRegValue(HKEY_CURRENT_USER, kDesktopKey, kTileWallpaper, REG_SZ, QString::number(tile));
    }
    static QString desktop(const QString &name = regkeys::kWallpaper)
    {
        return GetRegValue(HKEY_CURRENT_USER, regkeys::kDesktopKey, name);
    }
    static QString desktopStyle()
    {
        return desktop(regkeys::kWallpaperStyle) + u'/' + desktop(regkeys::kTileWallpaper);
    }

    // The album at rel, the only one of a collection at the test's folder,
    // opened as NewAlbum does; waits until its cover has loaded.
    void openAlbum(const QString &rel)
    {
        folder(rel);
        PlayerState &st = app->own<PlayerState>();
        st.Dir1 = folderForm(root_);
        st.RootLen = static_cast<int>(FixPath(st.Dir1).size());
        st.List1 = QStringList{rel.isEmpty() ? st.Dir1 : path(rel)};
        st.CurAlbum = 0;
        GetPic(*app);
        ASSERT_TRUE(waitFor([&] { return !st.CoverLoading; }, 20000));
    }
    void wallpaperOption(bool on)
    {
        if (ui->wallpaper != on)
            KeyPress(*app, Cmd::Wallpaper);
    }
    // The colour in the middle of the cover; 0 for the built-in disc.
    QRgb coverColour() const
    {
        const QImage &shown = ui->coverPicture;
        return shown.isNull() ? 0 : shown.pixel(shown.rect().center()) | 0xff000000u;
    }
    // The colour in the middle of the root's background; 0 for none.
    static QRgb rootColour()
    {
        const QImage root = rootBackground();
        return root.isNull() ? 0 : root.pixel(root.rect().center());
    }

    QTemporaryDir config, dir;
    QString root_;
    std::unique_ptr<FakeDisplay> ui;
    MediaPlayer player;
    std::unique_ptr<App> app;
    QString userWallpaper;
};

// Colours survive JPEG within this much.
inline bool near(QRgb a, QRgb b)
{
    return qAbs(qRed(a) - qRed(b)) < 24 && qAbs(qGreen(a) - qGreen(b)) < 24 && qAbs(qBlue(a) - qBlue(b)) < 24
           && (a != 0) == (b != 0);
}

} // namespace tw::test
