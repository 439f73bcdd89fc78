#include "base/app.h"
#include "core/commandline.h"
#include "core/events.h"
#include "core/mpris.h"
#include "core/shutdown.h"
#include "core/startup.h"
#include "forms/loader.h"
#include "platform/instancelock.h"
#include "platform/mediaplayer.h"
#include "platform/paths.h"
#include "platform/unixsignals.h"

#include <QApplication>
#include <QFileInfo>
#include <QTimer>

#include <cstdio>

int main(int argc, char **argv)
{
    using namespace tw;

    // The program's own folder: the folder of the executable.
    const QFileInfo exe(QFile::symLinkTarget(QStringLiteral("/proc/self/exe")));
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << fromNativePath(argv[i]); // a folder name need not be UTF-8
    const CommandLine commandLine = parseCommandLine(args, exe.absolutePath(), currentFolder());

    switch (commandLine.action) {
    case CommandLine::Action::Help:
        std::fputs(qPrintable(usageText()), stdout);
        return 0;
    case CommandLine::Action::Version:
        std::fputs(qPrintable(versionText()), stdout);
        return 0;
    case CommandLine::Action::Play:
        break;
    }

    // A second player ends at once and writes nothing: the first one's
    // remembered position stays as it is.
    InstanceLock lock;
    if (!lock.acquired())
        return 0;

    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Tunewell"));
    application.setDesktopFileName(QStringLiteral("tunewell"));
    application.setQuitOnLastWindowClosed(true);

    MediaPlayer player;
    Loader loader(exe.absolutePath());
    App app(loader, player);
    loader.attach(app);
    ConnectPlayerEvents(app, *loader.timer());
    // The desktop's media controls, when there is a session bus.
    Mpris mpris(app, &loader);

    UnixSignals unixSignals;
    QObject::connect(&unixSignals, &UnixSignals::terminateRequested, &loader, [&app] { ExitProgram(app); });

    QTimer::singleShot(0, &loader, [&] { Load(app, commandLine, exe.absolutePath(), exe.fileName()); });
    return application.exec();
}
