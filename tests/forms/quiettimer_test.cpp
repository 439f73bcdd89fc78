// The timer on the X server: four ticks a second that change nothing on the
// window paint nothing, while a tick that moves the time paints it.
#include "support/playerfixture.h"

#include <QLabel>

using namespace tw;

namespace {

// Paint events of any widget of one window, with their names.
class PaintCounter : public QObject {
public:
    explicit PaintCounter(QWidget *window) : window_(window) { qApp->installEventFilter(this); }
    ~PaintCounter() override { qApp->removeEventFilter(this); }
    QStringList painted;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType()
            && static_cast<QWidget *>(watched)->window() == window_)
            painted << watched->objectName();
        return false;
    }

private:
    QWidget *window_;
};

class QuietTimer : public test::PlayerFixtureOnX {
protected:
    void setUpOnX() override { showMainWindow(); }
};

} // namespace

TEST_F(QuietTimer, APausedPlayersTicksPaintNothing)
{
    music.addLongTrack("a/1.mp3");
    start();
    ASSERT_TRUE(test::waitFor([&] { return player.Duration() > 0; }, 5000));
    player.Pause();
    player.setCurrentPosition(3.2);
    loader->timer()->start();
    // The first ticks show where the player stands; what they changed is
    // painted by then.
    ASSERT_TRUE(test::waitFor([&] { return text(Label::LbPos) == "00:03"; }, 3000));
    QTest::qWait(500);

    PaintCounter counter(loader.get());
    QTest::qWait(1000);
    EXPECT_EQ(counter.painted, QStringList()) << "four ticks a second repaint what they did not change";

    // A tick that moves the time and the bar paints them.
    player.setCurrentPosition(9.6);
    ASSERT_TRUE(test::waitFor([&] { return text(Label::LbPos) == "00:09"; }, 3000));
    EXPECT_TRUE(test::waitFor([&] { return counter.painted.contains("LbPos"); }, 2000))
        << counter.painted.join(' ').toStdString();
    EXPECT_TRUE(counter.painted.contains("ImgSeek")) << counter.painted.join(' ').toStdString();
}
