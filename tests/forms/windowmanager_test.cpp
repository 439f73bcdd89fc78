// The real program's main window under a window manager that frames and
// moves it (openbox, on an X server of the test's own): what opens on it
// opens where the window really is, however often the manager moved it.
#include "support/qtapp.h"
#include "support/qtprint.h"
#include "support/wmsession.h"

#include <QPoint>
#include <QStringList>

namespace {

class WindowUnderWm : public tw::test::ProgramUnderWm {
protected:
    // The program's visible windows other than the main window: a menu, a box.
    QStringList others(const QString &main)
    {
        QStringList ids =
            x({"xdotool", "search", "--onlyvisible", "--classname", "^tunewell$"}).split('\n', Qt::SkipEmptyParts);
        ids.removeAll(main);
        return ids;
    }
};

} // namespace

TEST_F(WindowUnderWm, TheMenuOpensAtThePointerWhereverTheWindowStands)
{
    music.addAlbum("album", 1);
    // A right click on the window's background, left of its close button:
    // the menu is centred on the pointer, its top 100 twips above it.
    const auto menuOpensAtThePointer = [&](const QString &main, QPoint at) {
        const QPoint pointer = at + QPoint(200, 5);
        mouse(pointer, {"click", "3"});
        QString menu;
        if (!tw::test::waitFor(
                [&] {
                    const QStringList ids = others(main);
                    menu = ids.isEmpty() ? QString() : ids.first();
                    return !menu.isEmpty();
                },
                5000))
            return ::testing::AssertionFailure() << "no menu";
        const QRect shown = geometry(menu);
        x({"xdotool", "key", "Escape"});
        if (!tw::test::waitFor([&] { return others(main).isEmpty(); }, 5000))
            return ::testing::AssertionFailure() << "the menu stays";
        if (qAbs(shown.center().x() - pointer.x()) > 2 || qAbs(shown.top() - (pointer.y() - 6)) > 2)
            return ::testing::AssertionFailure() << "menu at " << shown.x() << "," << shown.y() << " for a click at "
                                                 << pointer.x() << "," << pointer.y();
        return ::testing::AssertionSuccess();
    };
    // Fresh starts: the manager places the new window while the toolkit
    // asks where it landed.
    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        const QPoint at(150 + 50 * round, 120 + 40 * round);
        storeRegistry(
            QStringLiteral("\"Top\"=\"%1\"\r\n\"Left\"=\"%2\"\r\n").arg(at.y() * 15).arg(at.x() * 15).toUtf8());
        ASSERT_TRUE(startProgram({music.root()}));
        const QString main = visibleWindow("^01$");
        ASSERT_FALSE(main.isEmpty());
        ASSERT_TRUE(tw::test::waitFor([&] { return geometry(main).topLeft() == at; }, 5000));
        EXPECT_TRUE(menuOpensAtThePointer(main, at));
        // Moved by the manager.
        const QPoint moved = at + QPoint(70, 50);
        x({"xdotool", "windowmove", main, QString::number(moved.x()), QString::number(moved.y())});
        ASSERT_TRUE(tw::test::waitFor([&] { return geometry(main).topLeft() == moved; }, 5000));
        EXPECT_TRUE(menuOpensAtThePointer(main, moved));
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(10000));
    }
}

TEST_F(WindowUnderWm, AFolderThatIsNotThereIsToldInABoxOnTheWindow)
{
    storeRegistry("\"Top\"=\"3000\"\r\n\"Left\"=\"6000\"\r\n"); // the window at (400, 200)
    ASSERT_TRUE(startProgram({home.filePath("no/such/folder")}));
    // The main window and the box have one name: the main window is the
    // one of its size.
    QString main, box;
    ASSERT_TRUE(tw::test::waitFor(
        [&] {
            const QStringList ids = others(QString());
            main = box = QString();
            for (const QString &id : ids)
                (geometry(id).size() == QSize(350, 175) ? main : box) = id;
            return !main.isEmpty() && !box.isEmpty();
        },
        10000))
        << "no message";
    // Windows just mapped are in the manager's hands for a moment.
    EXPECT_TRUE(tw::test::waitFor([&] { return geometry(main).topLeft() == QPoint(400, 200); }, 5000));
    QRect shown;
    tw::test::waitFor(
        [&] {
            const QRect before = shown;
            shown = geometry(box);
            return shown == before;
        },
        5000);
    const QRect window = geometry(main);
    // On the window (give or take the frame the manager gives the box),
    // not in a corner of the screen.
    EXPECT_LE(qAbs(shown.center().x() - window.center().x()), 20) << shown.x() << "," << shown.y();
    EXPECT_LE(qAbs(shown.center().y() - window.center().y()), 30) << shown.x() << "," << shown.y();
    x({"xdotool", "windowactivate", "--sync", box});
    x({"xdotool", "key", "Return"});
    EXPECT_TRUE(tw::test::waitFor([&] { return others(main).isEmpty(); }, 5000));
    EXPECT_EQ(program.state(), QProcess::Running); // the player waits for another folder
}
