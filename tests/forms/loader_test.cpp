/*
 * Exercises the main window through the player fixture, with no X server: mouse presses are
 * synthetic events sent straight to widgets. The tests compare tool tips and menu shortcuts with
 * the command table, each control's geometry and starting text with the layout, and the window
 * mask with the key colour cut from the skin image. They also check that hot spots step through an
 * album and toggle the playlist, that names with markup or newlines show as plain text, and that a
 * skin folder in the program directory changes colours and image.
 */
#include "albums/stepping.h"
#include "base/commandtable.h"
#include "forms/hotspot.h"
#include "forms/minibar.h"
#include "forms/taged.h"
#include "skin/shape.h"
#include "support/playerfixture.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>
#include <QProcess>
#include <QTextDocument>

using namespace tw;

class LoaderTest : public test::PlayerFixture {
protected:
    // Sends a press and then a release at the widget's centre. Between the two it records whether
    // the next-track hot spot shows its pressed face (frame 1), whichever widget was clicked, so
    // pressedFace means something only after clicking HsNeTrack.
    void click(QWidget *w, Qt::MouseButton button = Qt::LeftButton)
    {
        const QPointF at(w->width() / 2.0, w->height() / 2.0);
        QMouseEvent down(QEvent::MouseButtonPress, at, w->mapToGlobal(at), button, button, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &down);
        pressedFace = showsFace(HotSpot::HsNeTrack, Face::Pnext, 1);
        QMouseEvent up(QEvent::MouseButtonRelease, at, w->mapToGlobal(at), button, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(w, &up);
    }
    bool pressedFace = false;
};

// Every tool tip of a command's button names its key, and every menu item
// of a command shows the key as its shortcut, from the command table.
TEST_F(LoaderTest, ToolTipsAndMenuItemsNameTheirKeys)
{
    // A mini bar built over the loader and its options menu, never shown, only so that its
    // buttons' tool tips can be read.
    FrmMiniBar bar(*app, *loader, *loader->menus()->opt());
    int tips = 0, items = 0;
    for (const CommandRow &row : commandTable()) {
        // The suffix each keyed tip and item must carry, e.g. " (X)" for play, as the check on
        // HsPlay below shows.
        const QString key = QStringLiteral(" (%1)").arg(keyText(row));
        SCOPED_TRACE(key.toStdString());
        if (row.hotSpot) {
            const QString tip = loader->hotSpot(*row.hotSpot)->toolTip();
            EXPECT_EQ(tip, QString::fromUtf8(row.toolTip) + key);
            ++tips;
        }
        if (row.miniButton) {
            const QString tip = bar.button(*row.miniButton)->toolTip();
            // Mini-bar tips only have to end with the key and have some text before it, while
            // hot-spot tips must equal the table's tip exactly.
            EXPECT_TRUE(tip.endsWith(key)) << tip.toStdString();
            EXPECT_GT(tip.size(), key.size());
            ++tips;
        }
        if (row.menuItem) {
            QAction *a = loader->menus()->action(QLatin1String(row.menuItem));
            ASSERT_NE(a, nullptr) << row.menuItem;
            EXPECT_EQ(a->shortcut(), shortcutOf(row)) << row.menuItem;
            EXPECT_FALSE(a->shortcut().isEmpty()) << row.menuItem;
            EXPECT_TRUE(a->isShortcutVisibleInContextMenu()) << row.menuItem;
            ++items;
        }
    }
    // Counts from the command table: 12 main-window hot spots plus 6 bar buttons, and 16 menu
    // items. Adding a command row changes these.
    EXPECT_EQ(tips, 12 + 6); // the main window's command buttons, the bar's
    EXPECT_EQ(items, 16);
    EXPECT_EQ(bar.button(MiniButton::MbRest)->toolTip(), "恢复 (Tab)");
    EXPECT_EQ(loader->hotSpot(HotSpot::HsPlay)->toolTip(), "播放 (X)");
    EXPECT_EQ(loader->hotSpot(HotSpot::HsExit)->toolTip(), "退出"); // no key: no command
}

TEST_F(LoaderTest, ControlsStandWhereTheLayoutPutsThem)
{
    EXPECT_EQ(loader->size(), QSize(350, 175));
    EXPECT_EQ(loader->windowTitle(), "Tunewell");
    const struct {
        QWidget *w;
        QRect r;
        const char *text;
    } rows[] = {
        {loader->cover(), {4, 15, 156, 156}, nullptr},
        {loader->labelWidget(Label::LbAlbum), {168, 15, 169, 12}, "唱片集/文件夹"},
        {loader->labelWidget(Label::LbTrackName), {170, 114, 165, 12}, "曲目名称"},
        {loader->labelWidget(Label::LbTrack), {203, 126, 95, 12}, "Track 0 of 0"},
        {loader->labelWidget(Label::LbPos), {168, 130, 25, 10}, "00:00"},
        {loader->labelWidget(Label::KHZ), {273, 100, 28, 10}, "00000"},
        {loader->seekBack(), {168, 140, 169, 7}, nullptr},
        {loader->hotSpot(HotSpot::HsExit), {335, 2, 10, 10}, nullptr},
        {loader->hotSpot(HotSpot::HsPlay), {215, 155, 24, 12}, nullptr},
        {loader->hotSpot(HsAlbum(26)), {184 + 16 * 8, 36 + 14 * 2, 10, 10}, nullptr},
    };
    for (const auto &r : rows) {
        EXPECT_EQ(r.w->geometry(), r.r) << r.w->objectName().toStdString();
        if (r.text) {
            // Only rows that carry text are labels, so the static_cast is reached only for them.
            EXPECT_EQ(static_cast<QLabel *>(r.w)->text(), QString::fromUtf8(r.text));
        }
    }
    EXPECT_EQ(loader->hotSpot(HotSpot::HsRandom)->toolTip(), "随机播放");
    EXPECT_TRUE(loader->playList()->isHidden());
    EXPECT_EQ(loader->timer()->interval(), 250);
    // The focus holder sits outside the window's rect, so it can take focus without being seen.
    EXPECT_FALSE(loader->rect().intersects(loader->focusHolder()->geometry())); // never seen
    EXPECT_TRUE(loader->menus()->isWindow());                                   // the menus' window takes no place here
    EXPECT_EQ(loader->childAt(77, 2), loader->hotSpot(HotSpot::HsSwitchList));
}

TEST_F(LoaderTest, ShapeCutsTheKeyColourOut)
{
    // The mask must match exactly the region shapeRegion cuts from the skin image for key colour
    // 0xFFFF00FF.
    loader->ShapeWindow();
    const QRegion mask = loader->mask();
    EXPECT_FALSE(mask.contains(QPoint(0, 0))); // a rounded corner
    EXPECT_TRUE(mask.contains(QPoint(175, 87)));
    EXPECT_EQ(mask, shapeRegion(loader->image(), 0xFFFF00FF));
}

TEST_F(LoaderTest, HotSpotsSendTheirCommands)
{
    music.addAlbum("a", 3);
    start();
    // An album of three tracks: the first click moves from track 0 to 1, and where() gives (album,
    // track).
    click(loader->hotSpot(HotSpot::HsNeTrack));
    EXPECT_TRUE(pressedFace);                                   // pressed while held
    EXPECT_TRUE(showsFace(HotSpot::HsNeTrack, Face::Pnext, 0)); // released after
    EXPECT_EQ(where(), std::make_pair(0, 1));
    // A right click on previous-track changes nothing, because these hot spots act only on a left
    // click; repeat acts on the press itself, whichever button.
    click(loader->hotSpot(HotSpot::HsPrTrack), Qt::RightButton); // a click is the left button's
    EXPECT_EQ(where(), std::make_pair(0, 1));
    click(loader->hotSpot(HotSpot::HsPrTrack));
    EXPECT_EQ(where(), std::make_pair(0, 0));
    click(loader->hotSpot(HotSpot::HsRepeat), Qt::RightButton); // acts on the press, any button
    EXPECT_TRUE(app->modes.RepeatOn());

    click(loader->hotSpot(HotSpot::HsSwitchList));
    EXPECT_FALSE(loader->playList()->isHidden());
    // The switch face shows frame 0 while the playlist is shown and frame 1 while it is hidden.
    EXPECT_TRUE(showsFace(HotSpot::HsSwitchList, Face::PSwitch, 0));
    click(loader->hotSpot(HotSpot::HsSwitchList));
    EXPECT_TRUE(loader->playList()->isHidden());
    EXPECT_TRUE(showsFace(HotSpot::HsSwitchList, Face::PSwitch, 1));
    click(loader->cover()); // a left click on the cover shows the playlist
    EXPECT_FALSE(loader->playList()->isHidden());
}

// The text a tool tip shows: the toolkit takes anything that looks like
// markup as rich text.
QString shownToolTip(const QString &tip)
{
    // Mirrors Qt's rule: a tip that might be rich text is rendered as HTML. Comparing the result
    // with the raw path therefore fails unless a markup-looking name was escaped.
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument doc;
    doc.setHtml(tip);
    return doc.toPlainText();
}

TEST_F(LoaderTest, NamesShowAsPlainTextEverywhere)
{
    // An album name that looks like markup, and a track file name containing a newline.
    music.addAlbum("<b>Bold & Co", 1, {"two\nlines.mp3"});
    start();
    const QString album = music.path("<b>Bold & Co");
    EXPECT_EQ(text(Label::LbAlbum), "/<b>Bold & Co");
    // The newline is shown as U+2424, so a label and the title stay on one line.
    EXPECT_EQ(text(Label::LbTrackName), "two\u2424lines");
    EXPECT_EQ(loader->windowTitle(), "two\u2424lines");
    EXPECT_EQ(loader->playList()->item(0)->text(), "two\u2424lines.mp3");
    for (int i = 0; i < kLabelCount; ++i)
        EXPECT_EQ(loader->labelWidget(Label(i))->textFormat(), Qt::PlainText) << i;
    EXPECT_EQ(shownToolTip(loader->labelWidget(Label::LbAlbum)->toolTip()), album);
    EXPECT_EQ(shownToolTip(loader->labelWidget(Label::LbTrackName)->toolTip()), album + "/two\u2424lines.mp3");
    EXPECT_EQ(shownToolTip(loader->hotSpot(HsAlbum(0))->toolTip()), album);
}

TEST_F(LoaderTest, SkinFolderChangesTheLook)
{
    QTemporaryDir programDir;
    // The ember skin is copied into a "skin" folder under a temporary program directory, and the
    // second Loader is built on that directory.
    ASSERT_TRUE(QProcess::execute("cp", {"-r", TW_SOURCE_DIR "/skins/ember", programDir.filePath("skin")}) == 0);
    Loader skinned(programDir.path());
    App skinnedApp(skinned, player);
    skinned.LoadSkin();
    skinned.LayoutSkin();
    // The ember colour for track names; the size stays 350×175 while the image differs from the
    // default skin.
    EXPECT_EQ(skinned.labelWidget(Label::LbTrackName)->palette().color(QPalette::WindowText), QColor(0xFF, 0xAA, 0x50));
    EXPECT_NE(skinned.image(), loader->image());
    EXPECT_EQ(skinned.size(), QSize(350, 175));
}
