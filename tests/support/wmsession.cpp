/*
 * Starts, per test, a private Xvfb display with openbox managing it, then lets the test run the
 * program there and inspect it with X clients. SetUp fills env with the display and with config
 * and runtime paths inside a temporary home. startProgram, x, and through x also visibleWindow,
 * geometry and mouse, run their processes with env, so they reach only this server. storeRegistry
 * has to run before startProgram for the program to read the file. TearDown stops everything
 * again.
 */
#include "support/wmsession.h"

#include "support/qtapp.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

namespace tw::test {

namespace {
const QString kProgram = QStringLiteral(TW_BINARY_DIR "/src/tunewell");
}

void ProgramUnderWm::SetUpTestSuite() { ensureCoreApp(); }

void ProgramUnderWm::SetUp()
{
    // Skipped rather than failed, so machines without these tools still run the rest of the suite.
    if (QStandardPaths::findExecutable("openbox").isEmpty() || QStandardPaths::findExecutable("Xvfb").isEmpty())
        GTEST_SKIP() << "needs Xvfb and openbox (scripts/install-deps)";
    ASSERT_TRUE(home.isValid());
    // An X server of our own: it says its display number when ready.
    xvfb.start("Xvfb", {"-displayfd", "1", "-screen", "0", "1024x768x24", "-nolisten", "tcp"});
    ASSERT_TRUE(xvfb.waitForStarted(5000));
    // With -displayfd 1, Xvfb prints the display number it chose on stdout once it accepts
    // connections; the wait also ends if Xvfb exits first.
    ASSERT_TRUE(waitFor([&] { return xvfb.canReadLine() || xvfb.state() != QProcess::Running; }, 10000));
    // A printed line "1\n" gives display ":1".
    display = ":" + QString::fromLatin1(xvfb.readLine()).trimmed();
    env = QProcessEnvironment::systemEnvironment();
    env.insert("DISPLAY", display);
    env.insert("XDG_CONFIG_HOME", home.filePath("config"));
    env.insert("XDG_RUNTIME_DIR", home.filePath("run"));
    env.insert("TUNEWELL_AUDIO", "null");
    env.remove("QT_SCALE_FACTOR");
    QDir().mkpath(home.filePath("run"));
    // Owner-only access, as the XDG base directory spec asks of a runtime directory.
    QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    wm.setProcessEnvironment(env);
    wm.setProcessChannelMode(QProcess::MergedChannels);
    // On a busy machine openbox has been seen to end at once, saying
    // nothing, now and then: a window manager that ended before it managed
    // the screen is started again, twice at most, and what it said is shown.
    QByteArray said;
    bool managing = false;
    for (int attempt = 0; attempt < 3 && !managing; ++attempt) {
        wm.start("openbox", {"--sm-disable"});
        ASSERT_TRUE(wm.waitForStarted(5000));
        // Managing only if openbox has set the root's _NET_SUPPORTING_WM_CHECK, which xprop
        // reports with "window id", and is still running; an openbox that ends stops the wait at
        // once instead of after 30 s.
        managing = waitFor(
            [&] {
                return wm.state() != QProcess::Running
                       || x({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).contains("window id");
            },
            30000)
                   && wm.state() == QProcess::Running;
        // Output is gathered over all attempts for the failure message.
        said += wm.readAll();
    }
    ASSERT_TRUE(managing) << "no window manager (openbox " << (wm.state() == QProcess::Running ? "running" : "ended")
                          << ", exit " << wm.exitCode() << "): " << said.toStdString();
}

void ProgramUnderWm::TearDown()
{
    // The program goes first, then the window manager, then the server both depend on; each gets
    // terminate, then kill if it is still running after 5 s.
    for (QProcess *p : {&program, &wm, &xvfb})
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
}

bool ProgramUnderWm::startProgram(const QStringList &args, const QProcessEnvironment &extra)
{
    QProcessEnvironment e = env;
    // Extra values override the session's own for the same key.
    for (const QString &k : extra.keys())
        e.insert(k, extra.value(k));
    program.setProcessEnvironment(e);
    // The program's stderr shows in the test log; its stdout stays in the QProcess.
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(kProgram, args);
    return program.waitForStarted(5000);
}

void ProgramUnderWm::storeRegistry(const QByteArray &appKeyLines)
{
    QDir().mkpath(home.filePath("config/tunewell"));
    QFile f(home.filePath("config/tunewell/registry.reg"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file is truncated, and the given lines follow the program's key header directly.
    f.write("Windows Registry Editor Version 5.00\r\n\r\n[HKEY_LOCAL_MACHINE\\Software\\Harwick\\Tunewell]\r\n"
            + appKeyLines);
}

QByteArray ProgramUnderWm::registry() const
{
    QFile f(home.filePath("config/tunewell/registry.reg"));
    // Empty when the file is missing or cannot be opened.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QString ProgramUnderWm::x(const QStringList &args)
{
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    // args.first() is the program and the rest are its arguments; with the channels merged, an X
    // error's text is returned as well.
    p.start(args.first(), args.mid(1));
    p.waitForFinished(20000);
    return QString::fromLocal8Bit(p.readAll()).trimmed();
}

QString ProgramUnderWm::visibleWindow(const QString &name, int ms)
{
    QString id;
    waitFor(
        [&] {
            id =
                x({"xdotool", "search", "--onlyvisible", "--pid", QString::number(program.processId()), "--name", name})
                    .section('\n', 0, 0);
            // Only the first line counts; a line with a space is an error message rather than a
            // window id.
            return !id.isEmpty() && !id.contains(' ');
        },
        ms);
    return id;
}

QRect ProgramUnderWm::geometry(const QString &id)
{
    const QString geo = x({"xdotool", "getwindowgeometry", id});
    // Matches xdotool's "Position: 10,-5 (screen: 0)" and "Geometry: 300x200" across lines, giving
    // QRect(10,-5,300,200); text that does not match gives a null QRect.
    const auto m = QRegularExpression("Position: (-?\\d+),(-?\\d+).*Geometry: (\\d+)x(\\d+)",
                                      QRegularExpression::DotMatchesEverythingOption)
                       .match(geo);
    return m.hasMatch()
               ? QRect(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt())
               : QRect();
}

void ProgramUnderWm::mouse(QPoint at, const QStringList &then)
{
    // then is appended to the same command, so {"click","1"} clicks at the new position.
    x(QStringList{"xdotool", "mousemove", QString::number(at.x()), QString::number(at.y())} + then);
}

} // namespace tw::test
