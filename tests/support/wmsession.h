#pragma once
// The real program under a window manager (openbox) on an X server of the
// test's own, so the manager changes no other test's screen: windows are
// framed, placed and moved as on a user's desktop. The X clients of the
// test (xdotool, xprop) run on that server.
#include "support/collection.h"

#include <QByteArray>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace tw::test {

class ProgramUnderWm : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // Starts the program with args (and extra environment); answers whether it runs.
    bool startProgram(const QStringList &args, const QProcessEnvironment &extra = {});
    // Writes the registry file the program reads, from "name"="value" lines
    // of the program's own key.
    void storeRegistry(const QByteArray &appKeyLines);
    QByteArray registry() const;

    // Runs an X client on our display; answers what it printed, trimmed.
    QString x(const QStringList &args);
    // The id of the program's visible window whose name matches, or empty.
    QString visibleWindow(const QString &name, int ms = 30000);
    // Place and size on the screen, as the server has them.
    QRect geometry(const QString &id);
    void mouse(QPoint at, const QStringList &then);

    QTemporaryDir home;
    QString display;
    QProcessEnvironment env;
    Collection music;
    QProcess xvfb, wm, program;
};

} // namespace tw::test
