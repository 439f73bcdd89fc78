#pragma once
// ABrowse, the album browser: a small tool window whose one list fills it.
// Its list of the entries outlives it: made once, it goes from each opening
// to the next, so that a hundred thousand entries are laid out once rather
// than at every opening. The window reports what the user does; the album
// logic (albums/browser) decides what that means.
#include <QWidget>

class QAbstractItemModel;
class QListView;

namespace tw {

class ABrowse : public QWidget {
    Q_OBJECT
public:
    ABrowse(QWidget *owner, QListView *list);
    // The list, hidden and kept by keeper between openings.
    static QListView *makeList(QAbstractItemModel *entries, QWidget *keeper);
    // Hands the list back to keeper before the window goes; the window
    // reports nothing more.
    void releaseList(QWidget *keeper);

    QListView *list() const { return List1; }

    // The entry last selected by a pick or by the program (-1: none). The
    // keys move a cursor over the list without selecting.
    int selection() const { return selected_; }
    void setSelection(int index);
    // The window it stands above (the main window or the mini bar).
    void setOwner(QWidget *owner);

signals:
    void picked(int row);  // the left button on an entry, or Enter
    void mouseUp();        // any button let go over the list
    void closeRequested(); // Escape, Enter after its pick, or the close button

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QListView *List1 = nullptr;
    int selected_ = -1;
    int pressedRow_ = -1; // the entry under the left button's press
};

} // namespace tw
