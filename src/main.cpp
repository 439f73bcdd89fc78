#include "albums/firstalbum.h"
#include "albums/loudness.h"
#include "albums/scan.h"
#include "base/app.h"
#include "base/language.h"
#include "core/commandline.h"
#include "core/events.h"
#include "core/instanceservice.h"
#include "core/mpris.h"
#include "core/settingsfile.h"
#include "core/shutdown.h"
#include "core/startup.h"
#include "forms/loader.h"
#include "platform/instancelock.h"
#include "platform/mediaplayer.h"
#include "platform/paths.h"
#include "platform/unixsignals.h"

#include <QApplication>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <optional>

int main(int argc, char **argv)
{
    using namespace tw;
    // From here on a shutdown signal ends the program, at once until start-up
    // has something to save, by the orderly shutdown after that.
    installShutdownSignals();

    // The program's own folder: the folder of the executable.
    const QString self = programFile();
    const QString programDir = folderForm(self.left(self.lastIndexOf(kSep) + 1));
    const QString programName = self.mid(self.lastIndexOf(kSep) + 1);
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args << fromNativePath(argv[i]); // a folder name need not be UTF-8
    CommandLine commandLine = parseCommandLine(args, programDir, currentFolder());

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
    // remembered position stays as it is. Its folder goes to the running
    // player, which comes to the front (no session bus: it just ends).
    InstanceLock lock;
    if (!lock.acquired()) {
        // A folder that cannot be opened is told here and never handed
        // over: the running player goes on as it was.
        if (commandLine.folderGiven) {
            if (const int err = rootRefusal(commandLine.AlbumRoot)) {
                std::fprintf(stderr, "tunewell: %s: %s\n", nativePath(folderForm(commandLine.AlbumRoot)).constData(),
                             std::strerror(err));
                return 1;
            }
        }
        QCoreApplication core(argc, argv);
        InstanceService::handOver(commandLine.folderGiven ? nativePath(commandLine.AlbumRoot) : QByteArray());
        return 0;
    }

    chooseStartFolder(commandLine, programDir, QStandardPaths::writableLocation(QStandardPaths::MusicLocation));
    // The first sound need not wait for Qt and the window. Without a
    // settings file the first track is album 0's first: it is looked for on
    // a thread of its own while the engine reaches the sound server, and
    // started at the volume and balance start-up gives the player and the
    // loudness gain its loading will give it. A walk of a few milliseconds
    // is waited for; a longer one (a root of thousands of folders) goes on
    // while Qt starts, so that the window is not kept waiting either.
    std::future<std::optional<FirstTrack>> firstTrack;
    if (!settingsFileExists(settingsFilePath(programDir, programName)))
        firstTrack = std::async(std::launch::async, [root = commandLine.AlbumRoot] { return findFirstTrack(root); });
    MediaPlayer player;
    const auto startFirstTrack = [&] {
        if (!firstTrack.valid())
            return;
        if (const std::optional<FirstTrack> track = firstTrack.get()) {
            player.setReplayGain(firstReadGainDb(storedReplayGainMode(), track->replayGain));
            player.playAhead(track->path);
        }
    };
    constexpr auto kFirstTrackWait = std::chrono::milliseconds(4);
    if (firstTrack.valid() && firstTrack.wait_for(kFirstTrackWait) == std::future_status::ready)
        startFirstTrack();

    QApplication application(argc, argv);
    application.setApplicationName(QStringLiteral("Tunewell"));
    application.setDesktopFileName(QStringLiteral("tunewell"));
    application.setQuitOnLastWindowClosed(true);
    // Before the first window: every text is made in the chosen language.
    const Translators translators(chooseLanguage());
    startFirstTrack();
    Loader loader(programDir);
    App app(loader, player);
    loader.attach(app);
    ConnectPlayerEvents(app, *loader.timer());
    // The desktop's media controls, when there is a session bus.
    Mpris mpris(app);
    InstanceService instanceService(app);

    UnixSignals unixSignals;
    QObject::connect(&unixSignals, &UnixSignals::terminateRequested, &loader, [&app] { ExitProgram(app); });

    QTimer::singleShot(0, &loader, [&] {
        Load(app, commandLine, programDir, programName);
        instanceService.startUpDone();
    });
    return application.exec();
}
