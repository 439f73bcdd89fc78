#include "forms/taged.h"

#include "forms/folderdialog.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

namespace tw {

namespace {

// One row of the menu tree: its name, its caption ("-" for a separator),
// the menu it belongs to, and whether it opens a submenu.
struct MenuRow {
    const char *name;
    const char *caption;
    const char *parent;
    bool submenu = false;
};

const MenuRow kOptRows[] = {
    {"OptReScan", "新的位置...", "opt"},
    {"bb", "-", "opt"},
    {"MnuWallPap", "W 关联壁纸 [仅适用BMP格式]", "opt"},
    {"MnuSwitch", "L 打开或关闭播放列表", "opt"},
    {"ykhk", "-", "opt"},
    {"OPtBrowse", "浏览...", "opt"},
    {"MnuAlbumSel", "目录浏览", "opt"},
    {"aa", "-", "opt"},
    {"a5", "播放控制", "opt", true},
    {"asd", "音量 (0-9)", "a5", true},
    {"MnuIncVol", "+ 提高音量", "asd"},
    {"MnuDecVol", "- 降低音量", "asd"},
    {"ght", "-", "a5"},
    {"mnuZ", "Z 返回上一曲", "a5"},
    {"MnuX", "X 以2倍速度播放", "a5"},
    {"MnuC", "C 暂停", "a5"},
    {"MnuV", "V 停止", "a5"},
    {"MnuB", "B 跳到下一曲", "a5"},
    {"uiu", "-", "a5"},
    {"MnuPA", "< 返回上一目录/文件夹", "a5"},
    {"MnuNA", "> 跳到下一目录/文件夹", "a5"},
    {"eth", "-", "a5"},
    {"MnuI", "I 仅播放前10秒钟", "a5"},
    {"MnuR", "R 单曲循环", "a5"},
    {"MnuM", "M 静音", "a5"},
    {"fgkhj", "-", "a5"},
    {"MnuFF", "Num + 跳过5秒钟", "a5"},
    {"MnuFR", "Num - 退回5秒钟", "a5"},
    {"fdyj", "-", "opt"},
    {"MnuRegSetup", "选项...", "opt"},
    {"aaa", "-", "opt"},
    {"OptAbout", "关于", "opt"},
    {"OptExit", "退出", "opt"},
    {"optRandz", "随机模式..", "MnuRandom", true},
    {"OptCurrant", "当前目录/文件夹", "optRandz"},
    {"OptCollection", "所有目录集", "optRandz"},
};

// Menu captions must not turn "&" into a shortcut mark.
QString menuText(const char *caption)
{
    return QString::fromUtf8(caption).replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

// A window of its own even when the main window owns it: a child widget
// would sit at the main window's top-left corner, over its buttons.
TagEd::TagEd(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TagEd"));
    setWindowTitle(QStringLiteral("Tag 编辑器"));
    setAttribute(Qt::WA_DontShowOnScreen);

    auto makeMenu = [this](const char *name, const char *caption) {
        auto *m = new QMenu(menuText(caption), this);
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
    opt_ = makeMenu("opt", "选项...");
    random_ = makeMenu("MnuRandom", "随机");

    for (const MenuRow &row : kOptRows) {
        QMenu *parentMenu = menu(QLatin1String(row.parent));
        if (!parentMenu)
            continue;
        if (row.submenu) {
            QMenu *sub = makeMenu(row.name, row.caption);
            parentMenu->addMenu(sub);
        } else if (qstrcmp(row.caption, "-") == 0) {
            parentMenu->addSeparator()->setObjectName(QLatin1String(row.name));
        } else {
            QAction *a = parentMenu->addAction(menuText(row.caption));
            a->setObjectName(QLatin1String(row.name));
        }
    }
    if (QAction *wallpaper = action(QStringLiteral("MnuWallPap")))
        wallpaper->setCheckable(true);
}

QAction *TagEd::action(const QString &name) const
{
    // Submenus answer with the action that opens them.
    if (QMenu *m = menu(name))
        return m->menuAction();
    return findChild<QAction *>(name);
}

QMenu *TagEd::menu(const QString &name) const { return findChild<QMenu *>(name); }

CdlgEx &TagEd::folderDialog()
{
    if (!folderDialog_) {
        folderDialog_ = std::make_unique<CdlgEx>();
        // The player's window, not this hidden one, so that the dialog
        // stands over what the user sees.
        QPointer<QWidget> owner = parentWidget() ? parentWidget()->window() : window();
        folderDialog_->answer = [owner](const CdlgEx &dialog) { return askFolder(owner, dialog); };
    }
    return *folderDialog_;
}

void TagEd::keyPressEvent(QKeyEvent *event) { emit keyDown(event); }

} // namespace tw
