#pragma once
// One Qt application object for a test program. Widgets draw on the
// offscreen platform unless TW_TEST_ON_X asks for the real X server. The
// media player plays into the silent sink unless TUNEWELL_AUDIO says
// otherwise, or the test program asks for the sound server.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace tw::test {

// Where the media player's sound goes: the silent sink, or (for the tests
// that listen at the null sink's monitor or to a server of their own) the
// sound server that TUNEWELL_AUDIO and PULSE_SERVER name, as in the program.
enum class Sound { Silent, Server };

void ensureGuiApp(Sound sound = Sound::Silent);  // QApplication (widgets)
void ensureCoreApp(Sound sound = Sound::Silent); // QCoreApplication is enough
// QApplication on the X server when there is one (DISPLAY), as a user sees
// the windows; offscreen otherwise.
void ensureGuiAppOnX();
// Whether the application's windows are on the X server.
bool onXServer();

// Runs the event loop until pred() holds or ms have passed; answers pred().
template <typename Pred> bool waitFor(const Pred &pred, int ms)
{
    QElapsedTimer t;
    t.start();
    while (!pred()) {
        if (t.elapsed() > ms)
            return pred();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

} // namespace tw::test
