// The halves of a key's repeat (a release and a press with one time stamp)
// are told from a real release, however late the press comes in.
#include "core/keyrepeat.h"
#include "support/qtapp.h"

#include <QKeyEvent>
#include <QStringList>
#include <gtest/gtest.h>

using namespace tw;

namespace {

struct Keyboard {
    QStringList heard; // "up" for each release acted on, "down k" for each press
    KeyRepeatFilter filter{[this] { heard << "up"; }};
    void down(int k, quint64 stamp)
    {
        QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier);
        e.setTimestamp(stamp);
        filter.pressed(e);
        heard << QStringLiteral("down %1").arg(k);
    }
    void up(int k, quint64 stamp, bool autoRepeat = false)
    {
        QKeyEvent e(QEvent::KeyRelease, k, Qt::NoModifier, QString(), autoRepeat);
        e.setTimestamp(stamp);
        filter.released(e);
    }
};

} // namespace

TEST(KeyRepeat, AHeldKeysRepeatsAreNoReleasesMarkedOrNot)
{
    test::ensureGuiApp();
    Keyboard kb;
    kb.down(Qt::Key_X, 100);
    kb.up(Qt::Key_X, 760); // unmarked, its press not handed over yet
    test::waitFor([] { return false; }, 5);
    kb.down(Qt::Key_X, 760);
    kb.up(Qt::Key_X, 800, true); // marked
    kb.down(Qt::Key_X, 800);
    kb.up(Qt::Key_X, 840);
    kb.down(Qt::Key_X, 840);
    test::waitFor([] { return false; }, 100);
    EXPECT_EQ(kb.heard, QStringList({"down 88", "down 88", "down 88", "down 88"}));
    // The real release counts once the moment has passed without a press.
    kb.up(Qt::Key_X, 1500);
    EXPECT_TRUE(test::waitFor([&] { return kb.heard.size() == 5; }, 1000));
    EXPECT_EQ(kb.heard.last(), "up");
}

TEST(KeyRepeat, ARealReleaseCountsBeforeTheNextPressAndAnotherKeysAtOnce)
{
    test::ensureGuiApp();
    Keyboard kb;
    kb.down(Qt::Key_X, 100);
    kb.up(Qt::Key_X, 300);
    kb.down(Qt::Key_X, 310); // let go and pressed again: two presses
    EXPECT_EQ(kb.heard, QStringList({"down 88", "up", "down 88"}));
    kb.up(Qt::Key_A, 400); // a key not pressed last cannot be repeating
    EXPECT_EQ(kb.heard.last(), "up");
    test::waitFor([] { return false; }, 100);
    EXPECT_EQ(kb.heard.size(), 4);
}
