#include "forms/abrowse.h"

#include "skin/layout.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QListView>
#include <QMouseEvent>
#include <QPointer>
#include <QWindow>

namespace tw {

QListView *ABrowse::makeList(QAbstractItemModel *entries, QWidget *keeper)
{
    auto *list = new QListView(keeper);
    list->hide();
    list->setObjectName(QStringLiteral("List1"));
    list->setFrameShape(QFrame::NoFrame);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    // One height for all: the entries are laid out without asking each
    // for its size.
    list->setUniformItemSizes(true);
    list->setModel(entries);
    return list;
}

ABrowse::ABrowse(QWidget *owner, QListView *list)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("ABrowse"));
    setWindowTitle(tr("唱片集浏览"));
    // 4440 x 2400 twips inside the frame; the list fills it.
    const int tx = twipsPerPixel(logicalDpiX());
    const int ty = twipsPerPixel(logicalDpiY());
    setFixedSize(4440 / tx, 2400 / ty);

    List1 = list;
    List1->setParent(this);
    List1->setGeometry(rect());
    List1->show();
    List1->installEventFilter(this);
    List1->viewport()->installEventFilter(this);
    setFocusProxy(List1);
}

void ABrowse::setSelection(int index)
{
    const QAbstractItemModel *entries = List1->model();
    selected_ = index >= 0 && index < entries->rowCount() ? index : -1;
    const QModelIndex at = entries->index(selected_, 0);
    List1->setCurrentIndex(at);
    if (at.isValid())
        List1->scrollTo(at);
}

void ABrowse::releaseList(QWidget *keeper)
{
    setFocusProxy(nullptr);
    List1->removeEventFilter(this);
    List1->viewport()->removeEventFilter(this);
    List1->hide();
    List1->setParent(keeper);
}

void ABrowse::setOwner(QWidget *owner)
{
    // create(), not winId(): asking a window for its id would turn every
    // control of the main window into a native window of its own.
    create();
    if (QWindow *w = windowHandle())
        w->setTransientParent(owner ? owner->windowHandle() : nullptr);
}

void ABrowse::closeEvent(QCloseEvent *event)
{
    // The logic unloads the window; the close button only asks for it.
    event->ignore();
    emit closeRequested();
}

bool ABrowse::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (watched == List1->viewport()) {
        if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
            const auto *me = static_cast<QMouseEvent *>(event);
            if (me->button() == Qt::LeftButton)
                pressedRow_ = List1->indexAt(me->position().toPoint()).row();
            return false;
        }
        if (type == QEvent::MouseButtonRelease) {
            const int row = pressedRow_;
            pressedRow_ = -1;
            // A pick lets the window run, and the browser may be gone after it.
            const QPointer<ABrowse> alive(this);
            if (row >= 0)
                emit picked(row);
            if (alive)
                emit mouseUp();
            return true;
        }
        return false;
    }
    if (watched == List1 && type == QEvent::KeyPress) {
        switch (static_cast<QKeyEvent *>(event)->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            const QPointer<ABrowse> alive(this);
            if (List1->currentIndex().isValid())
                emit picked(List1->currentIndex().row());
            if (alive)
                emit closeRequested();
            return true;
        }
        case Qt::Key_Escape:
            emit closeRequested();
            return true;
        default:
            return false; // the arrows, Page Up/Down, Home and End move over the list
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tw
