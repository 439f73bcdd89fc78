#pragma once
// The hidden window that owns the two pop-up menus: "opt", the options menu
// of the main window and the mini bar, and "MnuRandom", the random menu.
// It is never shown and takes no place on its owner's window; its items are
// wired by whoever pops the menus up.
#include "albums/rescandialog.h"

#include <QKeyEvent>
#include <QWidget>

#include <memory>

class QAction;
class QMenu;

namespace tw {

class TagEd : public QWidget {
    Q_OBJECT
public:
    explicit TagEd(QWidget *parent = nullptr);

    QMenu *opt() const { return opt_; }
    QMenu *MnuRandom() const { return random_; }

    // An item, separator or submenu by its name ("MnuWallPap", "a5", "bb"...);
    // null for an unknown name.
    QAction *action(const QString &name) const;
    QMenu *menu(const QString &name) const;

    // The folder dialog of "新的位置...", made the first time it is used
    // and kept with its properties; it belongs to the player's window.
    CdlgEx &folderDialog();

signals:
    // A key pressed while the window has the focus.
    void keyDown(QKeyEvent *event);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    QMenu *opt_ = nullptr;
    QMenu *random_ = nullptr;
    std::unique_ptr<CdlgEx> folderDialog_;
};

} // namespace tw
