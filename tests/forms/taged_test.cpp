// The hidden window TagEd and the complete tree of its two menus.
#include "forms/taged.h"
#include "support/qtapp.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QProxyStyle>
#include <QStyleOptionMenuItem>

namespace tw {
namespace {

// Every test calls this first, because a TagEd and its QMenu objects can only be constructed once
// a QApplication exists.
void app() { test::ensureGuiApp(); }

// One expected action: name is compared with the action's objectName and is also the key passed to
// TagEd::action.
struct Item {
    const char *name;
    const char *caption; // "-" for a separator
};

// The expected actions of one menu, in the order QMenu::actions() returns them; menu is the name
// passed to TagEd::menu.
struct MenuContents {
    const char *menu;
    std::vector<Item> items;
};

// "opt" and "MnuRandom" are the menus also reached through opt() and MnuRandom(), while "a5",
// "asd" and "optRandz" are submenus, each also listed as an item of the menu that holds it.
// Separators carry names too, so every action in the tree can be looked up by name.
const MenuContents kTree[] = {
    {"opt",
     {{"OptReScan", "新的位置..."},
      {"bb", "-"},
      {"MnuWallPap", "W 关联壁纸 [仅适用BMP格式]"},
      {"MnuSwitch", "L 打开或关闭播放列表"},
      {"ykhk", "-"},
      {"OPtBrowse", "浏览..."},
      {"MnuAlbumSel", "目录浏览"},
      {"aa", "-"},
      {"a5", "播放控制"},
      {"fdyj", "-"},
      {"MnuRegSetup", "选项..."},
      {"aaa", "-"},
      {"OptAbout", "关于"},
      {"OptExit", "退出"}}},
    {"a5",
     {{"asd", "音量 (0-9)"},
      {"ght", "-"},
      {"mnuZ", "Z 返回上一曲"},
      {"MnuX", "X 以2倍速度播放"},
      {"MnuC", "C 暂停"},
      {"MnuV", "V 停止"},
      {"MnuB", "B 跳到下一曲"},
      {"uiu", "-"},
      {"MnuPA", "< 返回上一目录/文件夹"},
      {"MnuNA", "> 跳到下一目录/文件夹"},
      {"eth", "-"},
      {"MnuI", "I 仅播放前10秒钟"},
      {"MnuR", "R 单曲循环"},
      {"MnuM", "M 静音"},
      {"fgkhj", "-"},
      {"MnuFF", "Num + 跳过5秒钟"},
      {"MnuFR", "Num - 退回5秒钟"}}},
    {"asd", {{"MnuIncVol", "+ 提高音量"}, {"MnuDecVol", "- 降低音量"}}},
    {"MnuRandom", {{"optRandz", "随机模式.."}}},
    {"optRandz", {{"OptCurrant", "当前目录/文件夹"}, {"OptCollection", "所有目录集"}}},
};

// Names of the items whose action must carry a submenu; every other item must have none.
const char *const kSubmenus[] = {"a5", "asd", "optRandz"};

TEST(TagEd, MenuTreeHasEveryItemInOrder)
{
    app();
    TagEd tagEd;
    EXPECT_EQ(tagEd.windowTitle(), "Tag 编辑器");
    EXPECT_FALSE(tagEd.isVisible());
    ASSERT_NE(tagEd.opt(), nullptr);
    ASSERT_NE(tagEd.MnuRandom(), nullptr);
    EXPECT_EQ(tagEd.opt()->title(), "选项...");
    EXPECT_EQ(tagEd.MnuRandom()->title(), "随机");

    for (const MenuContents &m : kTree) {
        QMenu *menu = tagEd.menu(QLatin1String(m.menu));
        ASSERT_NE(menu, nullptr) << m.menu;
        const QList<QAction *> actions = menu->actions();
        // Asserting the count first keeps actions[i] below in range.
        ASSERT_EQ(actions.size(), qsizetype(m.items.size())) << m.menu;
        for (size_t i = 0; i < m.items.size(); ++i) {
            const Item &want = m.items[i];
            QAction *a = actions[qsizetype(i)];
            EXPECT_EQ(a->objectName(), QString::fromUtf8(want.name)) << m.menu << " #" << i;
            // The lookup by name must return the very action that sits in the menu.
            EXPECT_EQ(tagEd.action(QLatin1String(want.name)), a) << want.name;
            if (QByteArray(want.caption) == "-") {
                EXPECT_TRUE(a->isSeparator()) << want.name;
            } else {
                EXPECT_FALSE(a->isSeparator()) << want.name;
                EXPECT_EQ(a->text(), QString::fromUtf8(want.caption)) << want.name;
            }
            const bool isSubmenu = std::find_if(std::begin(kSubmenus), std::end(kSubmenus),
                                                [&](const char *s) { return QByteArray(s) == want.name; })
                                   != std::end(kSubmenus);
            EXPECT_EQ(a->menu() != nullptr, isSubmenu) << want.name;
            // MnuWallPap is the only checkable item anywhere in the tree.
            EXPECT_EQ(a->isCheckable(), QByteArray(want.name) == "MnuWallPap") << want.name;
            EXPECT_TRUE(a->isEnabled()) << want.name;
        }
    }
    // An unknown name gives null, and menu() asked with the name of a plain action gives null
    // rather than a menu.
    EXPECT_EQ(tagEd.action("NoSuchItem"), nullptr);
    EXPECT_EQ(tagEd.menu("MnuWallPap"), nullptr);
}

TEST(TagEd, WallpaperItemCarriesTheCheckMark)
{
    app();
    TagEd tagEd;
    QAction *wallpaper = tagEd.action("MnuWallPap");
    ASSERT_NE(wallpaper, nullptr);
    EXPECT_FALSE(wallpaper->isChecked());
    wallpaper->setChecked(true);
    // Looked up again by name, the same action shows the new checked state.
    EXPECT_TRUE(tagEd.action("MnuWallPap")->isChecked());
}

// The texts a menu has its style draw for its items.
class RecordingStyle : public QProxyStyle {
public:
    // Only CE_MenuItem elements are recorded, and every element is still passed on so the menu
    // paints normally; drawn is mutable because drawControl is const.
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override
    {
        if (const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option); item && element == CE_MenuItem)
            drawn << item->text;
        QProxyStyle::drawControl(element, option, painter, widget);
    }
    mutable QStringList drawn;
};

TEST(TagEd, ShortcutColumnNamesTheKeysAsTheToolTipsDo)
{
    app();
    // The style is declared before tagEd, so it is destroyed after the menu that uses it.
    RecordingStyle style;
    TagEd tagEd;
    QMenu *playback = tagEd.menu("a5");
    ASSERT_NE(playback, nullptr);
    // Only the playback submenu gets the recording style.
    playback->setStyle(&style);
    // grab() paints the menu into a pixmap without showing it, which makes the style draw each
    // item.
    playback->grab();
    // A drawn item text is the caption, a tab, then the shortcut text, so each expected string
    // joins the two with a tab.
    for (const char *item : {"Num + 跳过5秒钟\tNum +", "Num - 退回5秒钟\tNum -", "X 以2倍速度播放\tX"})
        EXPECT_TRUE(style.drawn.contains(QString::fromUtf8(item)))
            << item << " not among " << style.drawn.join(" | ").toStdString();
}

} // namespace
} // namespace tw
