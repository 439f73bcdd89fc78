#include "support/qtapp.h"

#include "support/crashtrace.h"

#include <QApplication>
#include <QGuiApplication>

namespace tw::test {
namespace {
int g_argc = 1;
char g_name[] = "tunewell-test";
char *g_argv[] = {g_name, nullptr};

void chooseSound(Sound sound)
{
    if (sound == Sound::Silent && qEnvironmentVariableIsEmpty("TUNEWELL_AUDIO"))
        qputenv("TUNEWELL_AUDIO", "null");
}
} // namespace

void ensureGuiApp(Sound sound)
{
    printStackOnCrash();
    if (QCoreApplication::instance())
        return;
    if (qEnvironmentVariableIsEmpty("TW_TEST_ON_X"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    chooseSound(sound);
    // Never destroyed: Qt's own globals (the input devices a shown window
    // creates) are made after a static application and would be gone before
    // its destructor ran at exit.
    static QApplication *const app = new QApplication(g_argc, g_argv);
    Q_UNUSED(app);
}

void ensureGuiAppOnX()
{
    if (!qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("TW_TEST_ON_X", "1");
    ensureGuiApp();
}

bool onXServer() { return QGuiApplication::platformName() == QLatin1String("xcb"); }

void ensureCoreApp(Sound sound)
{
    printStackOnCrash();
    if (QCoreApplication::instance())
        return;
    chooseSound(sound);
    static QCoreApplication app(g_argc, g_argv);
}

} // namespace tw::test
