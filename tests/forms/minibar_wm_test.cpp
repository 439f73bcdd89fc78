// The real program's mini bar under a window manager, on an X server of the
// test's own (so the manager changes no other test's screen): the manager
// keeps the bar above the others, the bar is dragged to the bottom of the
// screen, and exiting from it saves the place the bar gives.
#include "support/collection.h"
#include "support/qtapp.h"
#include "support/qtprint.h"

#include <QDir>
#include <QFile>
#include <QPoint>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

const QString kProgram = QStringLiteral(TW_BINARY_DIR "/src/tunewell");

class MiniBarUnderWm : public ::testing::Test {
protected:
    static void SetUpTestSuite() { tw::test::ensureCoreApp(); }
    void SetUp() override
    {
        if (QStandardPaths::findExecutable("openbox").isEmpty() || QStandardPaths::findExecutable("Xvfb").isEmpty())
            GTEST_SKIP() << "needs Xvfb and openbox (scripts/install-deps)";
        ASSERT_TRUE(home.isValid());
        // An X server of our own: it says its display number when ready.
        xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
        ASSERT_TRUE(xvfb.waitForStarted(5000));
        ASSERT_TRUE(tw::test::waitFor([&] { return xvfb.canReadLine() || xvfb.state() != QProcess::Running; }, 10000));
        display = ":" + QString::fromLatin1(xvfb.readLine()).trimmed();
        env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display);
        env.insert("XDG_CONFIG_HOME", home.filePath("config"));
        env.insert("XDG_RUNTIME_DIR", home.filePath("run"));
        env.insert("TUNEWELL_AUDIO", "null");
        QDir().mkpath(home.filePath("run"));
        QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        wm.setProcessEnvironment(env);
        wm.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        wm.start("openbox", {"--sm-disable"});
        ASSERT_TRUE(wm.waitForStarted(5000));
        ASSERT_TRUE(tw::test::waitFor(
            [&] {
                return x({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
            },
            10000))
            << "no window manager";
    }
    void TearDown() override
    {
        for (QProcess *p : {&program, &wm, &xvfb})
            if (p->state() != QProcess::NotRunning) {
                p->terminate();
                if (!p->waitForFinished(5000)) {
                    p->kill();
                    p->waitForFinished(5000);
                }
            }
    }

    // Runs an X client on our display.
    QString x(const QStringList &args)
    {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setProcessChannelMode(QProcess::MergedChannels);
        p.start(args.first(), args.mid(1));
        p.waitForFinished(20000);
        return QString::fromLocal8Bit(p.readAll()).trimmed();
    }
    QString visibleWindow(const QString &name, int ms = 15000)
    {
        QString id;
        tw::test::waitFor(
            [&] {
                id = x({"xdotool", "search", "--onlyvisible", "--pid", QString::number(program.processId()), "--name",
                        name})
                         .section('\n', 0, 0);
                return !id.isEmpty() && !id.contains(' ');
            },
            ms);
        return id;
    }
    QRect geometry(const QString &id)
    {
        const QString geo = x({"xdotool", "getwindowgeometry", id});
        const auto m = QRegularExpression("Position: (-?\\d+),(-?\\d+).*Geometry: (\\d+)x(\\d+)",
                                          QRegularExpression::DotMatchesEverythingOption)
                           .match(geo);
        return m.hasMatch()
                   ? QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt())
                   : QRect();
    }
    void mouse(QPoint at, const QStringList &then)
    {
        x(QStringList{"xdotool", "mousemove", QString::number(at.x()), QString::number(at.y())} + then);
    }
    QByteArray registry() const
    {
        QFile f(home.filePath("config/tunewell/registry.reg"));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir home;
    QString display;
    QProcessEnvironment env;
    tw::test::Collection music;
    QProcess xvfb, wm, program;
};

} // namespace

TEST_F(MiniBarUnderWm, StaysAboveIsDraggedAndExitSavesThePlaceItGives)
{
    music.addAlbum("album", 1);
    QDir().mkpath(home.filePath("config/tunewell"));
    {
        // A remembered place, so the one the bar gives is saved at exit.
        QFile f(home.filePath("config/tunewell/registry.reg"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Harwick\\Tunewell]\r\n"
                "\"Top\"=\"1500\"\r\n\"Left\"=\"3000\"\r\n");
    }
    program.setProcessEnvironment(env);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(kProgram, {music.root()});
    ASSERT_TRUE(program.waitForStarted(5000));
    const QString main = visibleWindow("^01$");
    ASSERT_FALSE(main.isEmpty());
    const QRect mainAt = geometry(main);
    ASSERT_EQ(mainAt.size(), QSize(350, 175));

    // A double click on the background: the window manager's own move
    // begins at the first press, and the double click still folds it.
    mouse(mainAt.topLeft() + QPoint(200, 5), {"click", "--repeat", "2", "--delay", "80", "1"});
    QString bar;
    ASSERT_TRUE(tw::test::waitFor(
        [&] {
            bar = visibleWindow("^01$", 200);
            return !bar.isEmpty() && geometry(bar).size() == QSize(140, 12);
        },
        10000))
        << "no bar";
    QRect barAt = geometry(bar);
    EXPECT_EQ(barAt.topRight(), mainAt.topRight());
    const QString state = x({"xprop", "-id", bar, "_NET_WM_STATE"});
    EXPECT_TRUE(state.contains("_NET_WM_STATE_ABOVE")) << state.toStdString();
    const QString type = x({"xprop", "-id", bar, "_NET_WM_WINDOW_TYPE"});
    EXPECT_TRUE(type.contains("_NET_WM_WINDOW_TYPE_UTILITY")) << type.toStdString();
    // Not among the windows a task bar lists as the program's own.
    EXPECT_TRUE(x({"xprop", "-id", bar, "WM_TRANSIENT_FOR"}).contains("window id")) << "not a tool window";

    // Dragged by its background to the bottom of the screen.
    const QPoint grip = barAt.topLeft() + QPoint(109, 6);
    // (Steps a person's hand would take, so the manager sees them come.)
    mouse(grip, {"mousedown", "1"});
    for (int y = grip.y() + 15; y < 740; y += 30) {
        mouse({grip.x(), y}, {});
        tw::test::waitFor([] { return false; }, 50);
    }
    mouse({grip.x(), 740}, {"mouseup", "1"});
    // Near enough the bottom that the main window would run off it.
    ASSERT_TRUE(tw::test::waitFor([&] { return geometry(bar).top() > 768 - 175; }, 5000))
        << "the bar did not move: " << geometry(bar).top();
    barAt = geometry(bar);

    // Exit from the bar: the main window's place is derived from the bar's,
    // above it since it would run off the screen's bottom.
    mouse(barAt.topLeft() + QPoint(132, 6), {"click", "1"});
    ASSERT_TRUE(program.waitForFinished(10000)) << "bar at " << barAt.x() << "," << barAt.y();
    EXPECT_EQ(program.exitCode(), 0);
    const QByteArray saved = registry();
    EXPECT_TRUE(saved.contains(QString("\"Top\"=\"%1\"").arg((barAt.top() - 175) * 15).toUtf8()))
        << saved.toStdString();
    EXPECT_TRUE(saved.contains(QString("\"Left\"=\"%1\"").arg((barAt.left() - 210) * 15).toUtf8()))
        << saved.toStdString();
}
