// The real program's mini bar under a window manager, on an X server of the
// test's own (so the manager changes no other test's screen): the manager
// keeps the bar above the others, the bar is dragged to the bottom of the
// screen, exiting from it saves the place the bar gives, and the main
// window comes back where it belongs however the manager moved the windows.
#include "support/qtapp.h"
#include "support/qtprint.h"
#include "support/wmsession.h"

#include <QPoint>

namespace {

class MiniBarUnderWm : public tw::test::ProgramUnderWm {
protected:
    // Starts the program with one album and a remembered place; answers
    // the main window's id.
    QString startRemembered(QPoint at)
    {
        music.addAlbum("album", 1);
        storeRegistry(
            QStringLiteral("\"Top\"=\"%1\"\r\n\"Left\"=\"%2\"\r\n").arg(at.y() * 15).arg(at.x() * 15).toUtf8());
        if (!startProgram({music.root()}))
            return {};
        return visibleWindow("^01$");
    }
    // Tab on the window that has the keys: the player folds into the bar or back.
    void tab() { x({"xdotool", "key", "Tab"}); }
    // The bar, once it shows.
    QString bar()
    {
        QString id;
        tw::test::waitFor(
            [&] {
                id = visibleWindow("^01$", 200);
                return !id.isEmpty() && geometry(id).size() == QSize(140, 12);
            },
            10000);
        return id;
    }
    bool shows(const QString &id, QPoint at)
    {
        return tw::test::waitFor([&] { return geometry(id).topLeft() == at && !visibleWindow("^01$", 200).isEmpty(); },
                                 5000);
    }
    // Exit from the bar's own button; answers whether the program ended.
    bool exitFromBar(const QString &bar)
    {
        mouse(geometry(bar).topLeft() + QPoint(132, 6), {"click", "1"});
        return program.waitForFinished(10000) && program.exitCode() == 0;
    }
};

} // namespace

TEST_F(MiniBarUnderWm, StaysAboveIsDraggedAndExitSavesThePlaceItGives)
{
    music.addAlbum("album", 1);
    // A remembered place, so the one the bar gives is saved at exit.
    storeRegistry("\"Top\"=\"1500\"\r\n\"Left\"=\"3000\"\r\n");
    ASSERT_TRUE(startProgram({music.root()}));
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

TEST_F(MiniBarUnderWm, UnfoldsWhereTheManagerMovedTheMainWindowRoundAfterRound)
{
    const QString main = startRemembered({100, 100});
    ASSERT_FALSE(main.isEmpty());
    // The window manager moves the window (a user dragging its frame, a
    // tiling key), then the player folds and unfolds at once: the
    // window comes back where it stood each time.
    QPoint at;
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        at = QPoint(120 + 60 * round, 80 + 45 * round);
        x({"xdotool", "windowmove", main, QString::number(at.x()), QString::number(at.y())});
        ASSERT_TRUE(shows(main, at)) << geometry(main).x() << "," << geometry(main).y();
        x({"xdotool", "windowactivate", "--sync", main});
        tab();
        const QString folded = bar();
        ASSERT_FALSE(folded.isEmpty());
        EXPECT_EQ(geometry(folded).topRight(), QRect(at, QSize(350, 175)).topRight());
        tab();
        EXPECT_TRUE(shows(main, at)) << "came back at " << geometry(main).x() << "," << geometry(main).y();
    }
    // And the exit from the bar stores that place.
    x({"xdotool", "windowactivate", "--sync", main});
    tab();
    const QString folded = bar();
    ASSERT_FALSE(folded.isEmpty());
    ASSERT_TRUE(exitFromBar(folded));
    const QByteArray saved = registry();
    EXPECT_TRUE(saved.contains(QString("\"Top\"=\"%1\"").arg(at.y() * 15).toUtf8())) << saved.toStdString();
    EXPECT_TRUE(saved.contains(QString("\"Left\"=\"%1\"").arg(at.x() * 15).toUtf8())) << saved.toStdString();
}

TEST_F(MiniBarUnderWm, UnfoldedAtTheTopLeftCornerTheWindowStaysOnTheScreenAndRemembered)
{
    const QString main = startRemembered({300, 200});
    ASSERT_FALSE(main.isEmpty());
    x({"xdotool", "windowactivate", "--sync", main});
    tab();
    QString folded = bar();
    ASSERT_FALSE(folded.isEmpty());
    // The bar dragged into the top left corner, as far as the manager lets it.
    for (const QPoint corner : {QPoint(0, 0), QPoint(-60, -5)}) {
        SCOPED_TRACE(corner.x());
        const QPoint before = geometry(folded).topLeft();
        x({"xdotool", "windowmove", folded, QString::number(corner.x()), QString::number(corner.y())});
        ASSERT_TRUE(tw::test::waitFor([&] { return geometry(folded).topLeft() != before; }, 5000));
        tab();
        EXPECT_TRUE(shows(main, {0, 0})) << "came back at " << geometry(main).x() << "," << geometry(main).y();
        x({"xdotool", "windowactivate", "--sync", main});
        tab();
        folded = bar();
        ASSERT_FALSE(folded.isEmpty());
    }
    ASSERT_TRUE(exitFromBar(folded));
    QByteArray saved = registry();
    // The bar stood at the corner: the main window's place is on the
    // screen, and it is remembered.
    EXPECT_TRUE(saved.contains("\"Top\"=\"0\"") && saved.contains("\"Left\"=\"0\"")) << saved.toStdString();

    // The next start puts it there and keeps remembering it.
    ASSERT_TRUE(startProgram({music.root()}));
    const QString again = visibleWindow("^01$");
    ASSERT_FALSE(again.isEmpty());
    EXPECT_TRUE(shows(again, {0, 0})) << geometry(again).x() << "," << geometry(again).y();
    x({"xdotool", "windowactivate", "--sync", again});
    tab();
    folded = bar();
    ASSERT_FALSE(folded.isEmpty());
    ASSERT_TRUE(exitFromBar(folded));
    saved = registry();
    EXPECT_TRUE(saved.contains("\"Top\"=\"0\"") && saved.contains("\"Left\"=\"0\"")) << saved.toStdString();
}
