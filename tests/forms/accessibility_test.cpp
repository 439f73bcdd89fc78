// The main window and the mini bar as assistive tools see them, through the
// toolkit's own accessibility interfaces, on the X server.
#include "base/commandtable.h"
#include "base/displaytext.h"
#include "base/language.h"
#include "forms/abrowse.h"
#include "forms/minibar.h"
#include "forms/taged.h"
#include "support/playerfixture.h"

#include <QAccessible>
#include <QAction>
#include <QLabel>
#include <QListView>

using namespace tw;

namespace {

class Accessibility : public test::PlayerFixtureOnX {
protected:
    void setUpOnX() override { showMainWindow(); }

    // Albums of 15-second tracks: none ends while a test looks.
    void addLongAlbum(const QString &name, int tracks)
    {
        for (int t = 1; t <= tracks; ++t)
            music.addLongTrack(QStringLiteral("%1/%2.mp3").arg(name).arg(t, 2, 10, QChar(u'0')));
    }

    static QAccessibleInterface *of(QWidget *w)
    {
        QAccessibleInterface *iface = QAccessible::queryAccessibleInterface(w);
        EXPECT_NE(iface, nullptr) << w->objectName().toStdString();
        return iface;
    }
    static QString name(QWidget *w) { return of(w)->text(QAccessible::Name); }
    static void press(QWidget *w)
    {
        QAccessibleActionInterface *action = of(w)->actionInterface();
        ASSERT_NE(action, nullptr) << w->objectName().toStdString();
        action->doAction(QAccessibleActionInterface::pressAction());
    }
    static void expectButton(QWidget *w, const QString &expectedName)
    {
        SCOPED_TRACE(w->objectName().toStdString());
        QAccessibleInterface *iface = of(w);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->role(), QAccessible::Button);
        EXPECT_FALSE(expectedName.isEmpty());
        EXPECT_EQ(iface->text(QAccessible::Name), expectedName);
        ASSERT_NE(iface->actionInterface(), nullptr);
        EXPECT_TRUE(iface->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }
};

} // namespace

// Each command's hot spot and mini bar button is a push button named by
// the command; the spots that give no command are named by their tool tip,
// an album button by its album.
TEST_F(Accessibility, ButtonsAreNamedPushButtons)
{
    music.addAlbum("first", 1);
    music.addAlbum("second", 1);
    start();
    FrmMiniBar bar(*app, *loader, *loader->menus()->opt());
    int named = 0;
    for (const CommandRow &row : commandTable()) {
        if (row.hotSpot) {
            expectButton(loader->hotSpot(*row.hotSpot), QString::fromUtf8(row.accessibleName));
            ++named;
        }
        if (row.miniButton) {
            // A button with a tip of its own is named by what it does there: "恢复".
            expectButton(bar.button(*row.miniButton),
                         QString::fromUtf8(row.miniToolTip ? row.miniToolTip : row.accessibleName));
            ++named;
        }
    }
    EXPECT_EQ(named, 12 + 6);
    const struct {
        QWidget *w;
        const char *name;
    } others[] = {
        {loader->hotSpot(HotSpot::HsExit), "退出"},
        {loader->hotSpot(HotSpot::HsMin), "最小化"},
        {loader->hotSpot(HotSpot::HsRandom), "随机播放"},
        {bar.button(MiniButton::MbExit), "退出"},
    };
    for (const auto &o : others)
        expectButton(o.w, QString::fromUtf8(o.name));
    // As the album browser names them.
    expectButton(loader->hotSpot(HsAlbum(0)), "/first");
    expectButton(loader->hotSpot(HsAlbum(1)), "/second");
    // An album button without an album is there to no one.
    EXPECT_TRUE(of(loader->hotSpot(HsAlbum(2)))->state().invisible);
    EXPECT_EQ(name(bar.button(MiniButton::MbRest)), "恢复");

    // In the language of the moment.
    const Translators english(Language::English);
    FrmMiniBar englishBar(*app, *loader, *loader->menus()->opt());
    for (const auto &[button, name] : {std::pair{MiniButton::MbRest, "Restore"}, std::pair{MiniButton::MbPlay, "Play"},
                                       std::pair{MiniButton::MbExit, "Exit"}})
        expectButton(englishBar.button(button), QString::fromUtf8(name));
}

// The press action is a click: the command runs once, and the play button
// held at double speed is let go again.
TEST_F(Accessibility, PressRunsTheCommandAsAClick)
{
    addLongAlbum("a", 4);
    addLongAlbum("b", 2);
    start();
    ASSERT_TRUE(plays(0, 0));
    press(loader->hotSpot(HotSpot::HsNeTrack));
    EXPECT_TRUE(plays(0, 1));
    press(loader->hotSpot(HotSpot::HsPrTrack));
    EXPECT_TRUE(plays(0, 0));
    press(loader->hotSpot(HotSpot::HsRepeat)); // a spot that acts at the press
    EXPECT_TRUE(app->modes.RepeatOn());
    press(loader->hotSpot(HotSpot::HsRepeat));
    EXPECT_FALSE(app->modes.RepeatOn());

    press(loader->hotSpot(HotSpot::HsPause));
    EXPECT_TRUE(test::waitFor([&] { return player.PlayState() == MediaPlayer::Paused; }, 5000));
    press(loader->hotSpot(HotSpot::HsPlay));
    EXPECT_TRUE(plays(0, 0));
    EXPECT_EQ(player.Rate(), 1.0); // the double speed of a held play button ends at the release

    press(loader->hotSpot(HsAlbum(1)));
    EXPECT_TRUE(plays(1, 0));

    loader->ShowMiniBar(true);
    ASSERT_NE(loader->miniBar(), nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loader->miniBar()->windowHandle()));
    press(loader->miniBar()->button(MiniButton::MbNext));
    EXPECT_TRUE(plays(1, 1));
    press(loader->miniBar()->button(MiniButton::MbRest));
    EXPECT_TRUE(test::waitFor([&] { return !loader->miniBar() || !loader->miniBar()->isVisible(); }, 2000));
}

// The seek bar is a slider over the track's time; the labels read as their
// text; the album browser is a list of the albums.
TEST_F(Accessibility, SeekBarLabelsAndBrowser)
{
    addLongAlbum("one", 1);
    addLongAlbum("two", 1);
    start();
    ASSERT_TRUE(plays(0, 0));

    QAccessibleInterface *seek = of(loader->seekBack());
    ASSERT_NE(seek, nullptr);
    EXPECT_EQ(seek->role(), QAccessible::Slider);
    QAccessibleValueInterface *value = seek->valueInterface();
    ASSERT_NE(value, nullptr);
    EXPECT_EQ(value->minimumValue().toDouble(), 0.0);
    // The length is known once the stream's header is read.
    EXPECT_TRUE(test::waitFor([&] { return value->maximumValue().toDouble() > 0; }, 5000));
    EXPECT_NEAR(value->maximumValue().toDouble(), 15.0, 0.5);
    EXPECT_TRUE(test::waitFor([&] { return value->currentValue().toDouble() > 0.5; }, 5000));
    EXPECT_LE(value->currentValue().toDouble(), value->maximumValue().toDouble());
    EXPECT_TRUE(seek->text(QAccessible::Value).startsWith("00:0")) << seek->text(QAccessible::Value).toStdString();

    for (Label l : {Label::LbAlbum, Label::LbTrackName, Label::LbTrack, Label::LbTotal}) {
        QLabel *shown = loader->labelWidget(l);
        SCOPED_TRACE(shown->objectName().toStdString());
        EXPECT_EQ(of(shown)->role(), QAccessible::StaticText);
        EXPECT_FALSE(shown->text().isEmpty());
        EXPECT_EQ(name(shown), shown->text());
    }

    loader->menus()->action("MnuAlbumSel")->trigger();
    ASSERT_NE(loader->albumBrowser(), nullptr);
    QAccessibleInterface *list = of(loader->albumBrowser()->list());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->role(), QAccessible::List);
    QAccessibleTableInterface *rows = list->tableInterface();
    ASSERT_NE(rows, nullptr);
    ASSERT_EQ(rows->rowCount(), 2);
    for (int row = 0; row < 2; ++row) {
        QAccessibleInterface *item = rows->cellAt(row, 0);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(item->role(), QAccessible::ListItem);
        EXPECT_EQ(item->text(QAccessible::Name),
                  loader->albumBrowser()->list()->model()->index(row, 0).data().toString());
    }
}
