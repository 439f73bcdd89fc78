#include "forms/taged.h"

#include "base/commandtable.h"
#include "forms/folderdialog.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QStyleOptionMenuItem>

namespace tw {

namespace {

// One row of the menu tree: its name, its caption ("-" for a separator;
// none for a command's item, whose caption and key are the command
// table's), the menu it belongs to, and whether it opens a submenu.
struct MenuRow {
    const char *name;
    const char *caption;
    const char *parent;
    bool submenu = false;
};

const MenuRow kOptRows[] = {
    {"OptReScan", QT_TRANSLATE_NOOP("tw::TagEd", "新的位置..."), "opt"},
    {"bb", "-", "opt"},
    {"MnuWallPap", nullptr, "opt"},
    {"MnuSwitch", nullptr, "opt"},
    {"ykhk", "-", "opt"},
    {"OPtBrowse", QT_TRANSLATE_NOOP("tw::TagEd", "浏览..."), "opt"},
    {"MnuAlbumSel", QT_TRANSLATE_NOOP("tw::TagEd", "目录浏览"), "opt"},
    {"aa", "-", "opt"},
    {"a5", QT_TRANSLATE_NOOP("tw::TagEd", "播放控制"), "opt", true},
    {"asd", QT_TRANSLATE_NOOP("tw::TagEd", "音量 (0-9)"), "a5", true},
    {"MnuIncVol", nullptr, "asd"},
    {"MnuDecVol", nullptr, "asd"},
    {"ght", "-", "a5"},
    {"mnuZ", nullptr, "a5"},
    {"MnuX", nullptr, "a5"},
    {"MnuC", nullptr, "a5"},
    {"MnuV", nullptr, "a5"},
    {"MnuB", nullptr, "a5"},
    {"uiu", "-", "a5"},
    {"MnuPA", nullptr, "a5"},
    {"MnuNA", nullptr, "a5"},
    {"eth", "-", "a5"},
    {"MnuI", nullptr, "a5"},
    {"MnuR", nullptr, "a5"},
    {"MnuM", nullptr, "a5"},
    {"fgkhj", "-", "a5"},
    {"MnuFF", nullptr, "a5"},
    {"MnuFR", nullptr, "a5"},
    {"fdyj", "-", "opt"},
    {"MnuRegSetup", QT_TRANSLATE_NOOP("tw::TagEd", "选项..."), "opt"},
    {"aaa", "-", "opt"},
    {"OptAbout", QT_TRANSLATE_NOOP("tw::TagEd", "关于"), "opt"},
    {"OptExit", QT_TRANSLATE_NOOP("tw::TagEd", "退出"), "opt"},
    {"optRandz", QT_TRANSLATE_NOOP("tw::TagEd", "随机模式.."), "MnuRandom", true},
    {"OptCurrant", QT_TRANSLATE_NOOP("tw::TagEd", "当前目录/文件夹"), "optRandz"},
    {"OptCollection", QT_TRANSLATE_NOOP("tw::TagEd", "所有目录集"), "optRandz"},
};

// The shortcut column names a command's key as its tool tip does ("Num +"),
// not as the toolkit writes a keypad key ("Num++").
class CommandMenu : public QMenu {
public:
    using QMenu::QMenu;

protected:
    void initStyleOption(QStyleOptionMenuItem *option, const QAction *action) const override
    {
        QMenu::initStyleOption(option, action);
        const qsizetype tab = option->text.indexOf(u'\t');
        if (const CommandRow *row = commandOfMenuItem(action->objectName()); row && tab >= 0)
            option->text = option->text.left(tab + 1) + keyText(*row);
    }
};

// Menu captions must not turn "&" into a shortcut mark.
QString menuText(QString caption) { return caption.replace(QLatin1Char('&'), QLatin1String("&&")); }

} // namespace

// A window of its own even when the main window owns it: a child widget
// would sit at the main window's top-left corner, over its buttons.
TagEd::TagEd(QWidget *parent) : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("TagEd"));
    setWindowTitle(tr("Tag 编辑器"));
    setAttribute(Qt::WA_DontShowOnScreen);

    auto makeMenu = [this](const char *name, const char *caption) {
        auto *m = new CommandMenu(menuText(tr(caption)), this);
        m->setObjectName(QLatin1String(name));
        m->menuAction()->setObjectName(QLatin1String(name));
        return m;
    };
    opt_ = makeMenu("opt", QT_TR_NOOP("选项..."));
    random_ = makeMenu("MnuRandom", QT_TR_NOOP("随机"));

    for (const MenuRow &row : kOptRows) {
        QMenu *parentMenu = menu(QLatin1String(row.parent));
        if (!parentMenu)
            continue;
        if (row.submenu) {
            QMenu *sub = makeMenu(row.name, row.caption);
            parentMenu->addMenu(sub);
        } else if (qstrcmp(row.caption, "-") == 0) {
            parentMenu->addSeparator()->setObjectName(QLatin1String(row.name));
        } else if (const CommandRow *command = commandOfMenuItem(QLatin1String(row.name))) {
            // The key shows as the item's shortcut. It is only shown: a
            // pop-up menu's shortcuts are not taken while it is closed, and
            // the windows pass every key to the command anyway.
            QAction *a = parentMenu->addAction(menuText(commandText(command->menuCaption)));
            a->setObjectName(QLatin1String(row.name));
            a->setShortcut(shortcutOf(*command));
            a->setShortcutContext(Qt::WidgetShortcut);
            a->setShortcutVisibleInContextMenu(true);
        } else {
            QAction *a = parentMenu->addAction(menuText(tr(row.caption)));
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
