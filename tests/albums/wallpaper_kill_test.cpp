// The real program killed (SIGKILL) with the album's wallpaper on: the next
// start puts the user's own back, on GNOME (GSettings' key file), on Xfce
// (the xfconf daemon on the tests' session bus) and on the bare X root.
#include "settings/regkeys.h"
#include "support/collection.h"
#include "support/mp3gen.h"
#include "support/qtapp.h"
#include "support/rootwindow.h"
#include "support/xserver.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace {

const QString kProgram = QStringLiteral(TW_BINARY_DIR "/src/tunewell");
const QString kXfceImage = QStringLiteral("/backdrop/screen0/monitorVirtual-1/workspace0/last-image");
const QString kXfceStyle = QStringLiteral("/backdrop/screen0/monitorVirtual-1/workspace0/image-style");

QString run(const QString &program, const QStringList &args)
{
    QString out;
    tw::test::runProgram(program, args, &out);
    return out.trimmed();
}

QString xfconf(const QString &property)
{
    return run(QStringLiteral("xfconf-query"), {"-c", "xfce4-desktop", "-p", property});
}

class WallpaperAfterAKill : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tw::test::ensureCoreApp(); }
    void SetUp() override
    {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            GTEST_SKIP() << "needs the X server that ./test.sh starts";
        ASSERT_TRUE(home.isValid() && music.isValid());
        music.addAlbum("Jazz", 1);
        QImage blue(64, 48, QImage::Format_RGB32);
        blue.fill(qRgb(0, 0, 220));
        ASSERT_TRUE(blue.save(music.path("Jazz/front.bmp"), "BMP"));
        // A copy of the program with a settings file that switches the
        // album's wallpaper on.
        QDir().mkpath(home.filePath("program"));
        ASSERT_TRUE(QFile::copy(kProgram, programPath()));
        ASSERT_TRUE(tw::test::writeFile(home.filePath("program/tunewell.twl"), "Wallpaper=True\n"));
        env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", home.filePath("run"));
        env.insert("TUNEWELL_AUDIO", "null");
        env.insert("QT_QPA_PLATFORM", "xcb"); // a window xdotool can find
        env.remove("XDG_CURRENT_DESKTOP");
        QDir().mkpath(home.filePath("run"));
        QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        tw::test::clearRootBackground();
    }
    void TearDown() override
    {
        if (player.state() != QProcess::NotRunning) {
            player.kill();
            player.waitForFinished(5000);
        }
        tw::test::clearRootBackground();
        if (!QStandardPaths::findExecutable("xfconf-query").isEmpty())
            for (const QString &p : {kXfceImage, kXfceStyle})
                run("xfconf-query", {"-c", "xfce4-desktop", "-p", p, "-r"});
    }

    QString programPath() const { return home.filePath("program/tunewell"); }
    QString album() const { return music.path("Jazz/front.bmp"); }
    void start()
    {
        player.setProcessEnvironment(env);
        player.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        player.start(programPath(), {music.root()});
        ASSERT_TRUE(player.waitForStarted(5000));
    }
    void endWith(int signal)
    {
        ::kill(static_cast<pid_t>(player.processId()), signal);
        ASSERT_TRUE(player.waitForFinished(10000));
    }
    // The main window, once it shows the track.
    QString window()
    {
        QString id;
        tw::test::waitFor(
            [&] {
                id = run("xdotool", {"search", "--all", "--onlyvisible", "--pid", QString::number(player.processId()),
                                     "--name", "^01$"})
                         .section('\n', 0, 0);
                return !id.isEmpty();
            },
            15000);
        return id;
    }
    QByteArray registry() const
    {
        QFile f(home.filePath("config/tunewell/registry.reg"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir home;
    tw::test::Collection music;
    QProcessEnvironment env;
    QProcess player;
};

} // namespace

TEST_F(WallpaperAfterAKill, TheNextStartPutsTheUsersWallpaperBack)
{
    const QString keyfile = home.filePath("config/glib-2.0/settings/keyfile");
    const auto keyfileText = [&] {
        QFile f(keyfile);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    };
    std::uint32_t usersRoot = 0;
    const struct {
        const char *desktop;
        std::function<QString()> missing; // why the desktop cannot be tried here; empty when it can
        std::function<void()> usersOwn;   // the user's wallpaper before the first start
        std::function<bool()> showsAlbum, showsUsers;
    } desktops[] = {
        {"GNOME",
         [] {
             return QFile::exists("/usr/share/glib-2.0/schemas/org.gnome.desktop.background.gschema.xml")
                        ? QString()
                        : QStringLiteral("gsettings-desktop-schemas is not installed");
         },
         [&] {
             env.insert("XDG_CURRENT_DESKTOP", "GNOME");
             env.insert("GSETTINGS_BACKEND", "keyfile");
             QDir().mkpath(QFileInfo(keyfile).path());
             ASSERT_TRUE(tw::test::writeFile(keyfile, "[org/gnome/desktop/background]\n"
                                                      "picture-uri='file:///home/ann/user.png'\n"
                                                      "picture-options='zoom'\n"));
         },
         [&] { return keyfileText().contains("picture-uri='file://" + album() + "'"); },
         [&] {
             const QString k = keyfileText();
             return k.contains("picture-uri='file:///home/ann/user.png'") && k.contains("picture-options='zoom'")
                    && !k.contains("picture-uri-dark");
         }},
        {"Xfce",
         [] {
             return QStandardPaths::findExecutable("xfconf-query").isEmpty()
                            || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")
                        ? QStringLiteral("needs xfconf and the session bus that scripts/test-env starts")
                        : QString();
         },
         [&] {
             env.insert("XDG_CURRENT_DESKTOP", "XFCE");
             run("xfconf-query",
                 {"-c", "xfce4-desktop", "-p", kXfceImage, "-n", "-t", "string", "-s", "/home/ann/user.png"});
             run("xfconf-query", {"-c", "xfce4-desktop", "-p", kXfceStyle, "-n", "-t", "int", "-s", "5"});
         },
         [&] { return xfconf(kXfceImage) == album(); },
         [&] { return xfconf(kXfceImage) == "/home/ann/user.png" && xfconf(kXfceStyle) == "5"; }},
        {"a window manager on the bare X root", [] { return QString(); },
         [&] { usersRoot = tw::test::putRootBackground(qRgb(0, 160, 0)); },
         [&] {
             const QImage root = tw::test::rootBackground();
             return !root.isNull() && qBlue(root.pixel(root.rect().center())) > 150;
         },
         [&] {
             return tw::test::rootPixmapProperty() == usersRoot && tw::test::pixmapExists(usersRoot)
                    && tw::test::rootPixmapProperty("ESETROOT_PMAP_ID") == usersRoot;
         }},
    };
    for (const auto &d : desktops) {
        SCOPED_TRACE(d.desktop);
        if (const QString why = d.missing(); !why.isEmpty()) {
            std::fprintf(stderr, "skipped on %s: %s\n", d.desktop, qPrintable(why));
            continue;
        }
        QDir(home.filePath("config/tunewell")).removeRecursively();
        tw::test::clearRootBackground();
        ASSERT_NO_FATAL_FAILURE(d.usersOwn());
        ASSERT_TRUE(tw::test::writeFile(home.filePath("program/tunewell.twl"), "Wallpaper=True\n"));

        // The album's picture on the desktop, and the player killed.
        ASSERT_NO_FATAL_FAILURE(start());
        ASSERT_TRUE(tw::test::waitFor(d.showsAlbum, 20000));
        ASSERT_NO_FATAL_FAILURE(endWith(SIGKILL));
        ASSERT_TRUE(d.showsAlbum()) << "a kill puts nothing back";

        // The next start, without the option, gives the user's own back.
        ASSERT_TRUE(QFile::remove(home.filePath("program/tunewell.twl")));
        ASSERT_NO_FATAL_FAILURE(start());
        const QString id = window();
        ASSERT_FALSE(id.isEmpty());
        EXPECT_TRUE(tw::test::waitFor(d.showsUsers, 10000));
        EXPECT_FALSE(registry().contains(album().toUtf8())) << registry().toStdString();
        EXPECT_FALSE(registry().contains("AlbumWallpaper")) << registry().toStdString();

        // And it is the user's own from then on: the option on and off.
        tw::test::typeInto(id, {"w"});
        EXPECT_TRUE(tw::test::waitFor(d.showsAlbum, 10000));
        tw::test::typeInto(id, {"w"});
        EXPECT_TRUE(tw::test::waitFor(d.showsUsers, 10000));
        ASSERT_NO_FATAL_FAILURE(endWith(SIGTERM));
        EXPECT_TRUE(d.showsUsers());
        env.remove("XDG_CURRENT_DESKTOP");
        env.remove("GSETTINGS_BACKEND");
    }
}
