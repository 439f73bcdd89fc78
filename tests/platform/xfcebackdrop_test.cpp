// Xfce's backdrop setting through the real xfconf daemon on the tests'
// private session bus, never the user's desktop.
#include "platform/wallpaper/xfcebackdrop.h"

#include "support/qtapp.h"

#include <QJsonObject>
#include <QProcess>
#include <QStandardPaths>

#include <gtest/gtest.h>

using namespace tw;

namespace {

// Two backdrop property prefixes on different monitors and workspaces, so the test can tell
// whether set() and restore() reach every backdrop path and not just one.
const QString kA = QStringLiteral("/backdrop/screen0/monitorHDMI-1/workspace0/");
const QString kB = QStringLiteral("/backdrop/screen0/monitorDP-2/workspace1/");

// xfconf-query's answer; "<none>" for a property that does not exist.
QString xfconf(const QStringList &args)
{
    QProcess p;
    p.start(QStringLiteral("xfconf-query"), QStringList{"-c", "xfce4-desktop"} + args);
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return QStringLiteral("<none>");
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

} // namespace

TEST(XfceBackdrop, EveryMonitorAndWorkspaceTakesThePictureAndGetsItsOwnBack)
{
    test::ensureCoreApp();
    // The test skips without xfconf-query on the path or a session bus address, so it never runs
    // without a bus to talk to.
    if (QStandardPaths::findExecutable(QStringLiteral("xfconf-query")).isEmpty()
        || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs xfconf and the session bus that scripts/test-env starts";

    // One monitor zooms the user's picture; the other has never had a style.
    xfconf({"-p", kA + "last-image", "-n", "-t", "string", "-s", "/home/ann/sea.jpg"});
    // "-n -t int" creates the property with an int type if it does not exist yet.
    xfconf({"-p", kA + "image-style", "-n", "-t", "int", "-s", "5"});
    xfconf({"-p", kB + "last-image", "-n", "-t", "string", "-s", "/home/ann/sea.jpg"});
    // "-r" removes the property, so kB starts with no style at all, and restore() must remove it
    // again rather than write a value.
    xfconf({"-p", kB + "image-style", "-r"});

    XfceBackdrop xfce;
    // remember() takes its snapshot before any set(); restore() later works from that snapshot.
    xfce.remember();
    // current() reads kA's picture back, expected as the path with 2 and 0, not the raw stored
    // style of 5.
    EXPECT_EQ(xfce.current(), (DesktopPicture{QStringLiteral("/home/ann/sea.jpg"), 2, 0}));

    // Tiled is expected to land as image-style 2 on both prefixes.
    ASSERT_TRUE(xfce.set(QStringLiteral("/music/Jazz/front.bmp"), WallpaperStyle::Tiled));
    for (const QString &w : {kA, kB}) {
        EXPECT_EQ(xfconf({"-p", w + "last-image"}), "/music/Jazz/front.bmp");
        EXPECT_EQ(xfconf({"-p", w + "image-style"}), "2");
    }
    // An empty path sets image-style to 0, and current() then equals a default DesktopPicture.
    ASSERT_TRUE(xfce.set(QString(), WallpaperStyle::Tiled));
    EXPECT_EQ(xfconf({"-p", kA + "image-style"}), "0") << "no picture";
    EXPECT_EQ(xfce.current(), DesktopPicture{});

    ASSERT_TRUE(xfce.restore());
    EXPECT_EQ(xfconf({"-p", kA + "last-image"}), "/home/ann/sea.jpg");
    EXPECT_EQ(xfconf({"-p", kA + "image-style"}), "5");
    EXPECT_EQ(xfconf({"-p", kB + "last-image"}), "/home/ann/sea.jpg");
    EXPECT_EQ(xfconf({"-p", kB + "image-style"}), "<none>");
}

// A later run puts back what a run that ended without restoring noted,
// unless the user has chosen another picture since.
TEST(XfceBackdrop, AJournalPutsBackWhatStillShowsThatRunsPicture)
{
    test::ensureCoreApp();
    if (QStandardPaths::findExecutable(QStringLiteral("xfconf-query")).isEmpty()
        || qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        GTEST_SKIP() << "needs xfconf and the session bus that scripts/test-env starts";
    // The same setup runs twice: once with the run's picture still on the desktop, once after the
    // user changed it.
    for (const bool changedSince : {false, true}) {
        SCOPED_TRACE(changedSince ? "another picture chosen since" : "the run's picture still shown");
        xfconf({"-p", kA + "last-image", "-n", "-t", "string", "-s", "/home/ann/sea.jpg"});
        xfconf({"-p", kA + "image-style", "-n", "-t", "int", "-s", "5"});
        QJsonObject journal;
        {
            // Leaving this block without restore() leaves the desktop showing the set picture;
            // only the journal taken below carries what was remembered.
            XfceBackdrop killed; // its process ends without restore()
            killed.remember();
            ASSERT_TRUE(killed.set(QStringLiteral("/music/Jazz/front.bmp"), WallpaperStyle::Tiled));
            journal = killed.journal();
        }
        // Only last-image changes, so the style set() wrote stays in place, which is why "2" is
        // expected in that case.
        if (changedSince)
            xfconf({"-p", kA + "last-image", "-s", "/home/ann/forest.jpg"});
        XfceBackdrop next;
        // recover() is expected to return true both times; the checks below show whether it put
        // the remembered values back or left the user's newer choice.
        EXPECT_TRUE(next.recover(journal));
        EXPECT_EQ(xfconf({"-p", kA + "last-image"}), changedSince ? "/home/ann/forest.jpg" : "/home/ann/sea.jpg");
        EXPECT_EQ(xfconf({"-p", kA + "image-style"}), changedSince ? "2" : "5");
    }
    // Every property the tests created is removed from both prefixes, so later runs start from
    // absent properties.
    for (const QString &w : {kA, kB})
        for (const char *p : {"last-image", "image-style"})
            xfconf({"-p", w + p, "-r"});
}
