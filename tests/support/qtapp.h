#pragma once
// One Qt application object for a test program. Widgets draw on the
// offscreen platform unless TW_TEST_ON_X asks for the real X server. The
// media player plays into the silent sink unless TUNEWELL_AUDIO says otherwise.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

namespace tw::test {

void ensureGuiApp();  // QApplication (widgets)
void ensureCoreApp(); // QCoreApplication is enough
// QApplication on the X server when there is one (DISPLAY), as a user sees
// the windows; offscreen otherwise.
void ensureGuiAppOnX();

// Runs the event loop until pred() holds or ms have passed; answers pred().
template <typename Pred>
bool waitFor(const Pred &pred, int ms)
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
