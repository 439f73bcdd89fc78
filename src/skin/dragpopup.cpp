#include "skin/dragpopup.h"

#include "platform/x11place.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

namespace tw {
namespace {

// Hands the window to the window system's move only once the pointer moves
// with the left button held. A move begun at the press makes the window
// manager grab the pointer, and a double click on the window's background
// then never reaches the window.
class PendingDrag : public QObject {
public:
    PendingDrag(QWindow &window, QPoint start) : QObject(&window), window_(window), start_(start)
    {
        window_.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MouseMove: {
            auto *me = static_cast<QMouseEvent *>(event);
            if (following_) {
                // No window system move: the window follows the pointer.
                window_.setPosition(me->globalPosition().toPoint() - offset_);
                return true;
            }
            if (!(me->buttons() & Qt::LeftButton)) {
                finish();
            } else if ((me->globalPosition().toPoint() - start_).manhattanLength()
                       >= QGuiApplication::styleHints()->startDragDistance()) {
                // The move starts from where the toolkit thinks the window
                // stands; a window manager that reparents a new window can
                // leave that stale, and the window would jump by its own
                // position. The event itself says where it really is.
                const QPoint at = me->globalPosition().toPoint() - me->position().toPoint();
                if (window_.position() != at)
                    window_.setPosition(at);
                if (window_.startSystemMove()) {
                    finish();
                } else {
                    // Without a window manager (or one that refuses), move
                    // the window ourselves until the button is let go.
                    following_ = true;
                    offset_ = start_ - at;
                    window_.setMouseGrabEnabled(true);
                    window_.setPosition(me->globalPosition().toPoint() - offset_);
                }
                return true;
            }
            break;
        }
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Hide:
            finish();
            break;
        default:
            break;
        }
        return false;
    }

private:
    void finish()
    {
        if (following_)
            window_.setMouseGrabEnabled(false);
        window_.removeEventFilter(this);
        deleteLater();
    }

    QWindow &window_;
    QPoint start_;
    bool following_ = false;
    QPoint offset_; // the pointer's place in the window while following
};

} // namespace

void DragForm(QWidget &window)
{
    if (QWindow *w = window.windowHandle())
        new PendingDrag(*w, QCursor::pos());
}

void PopupOptions(QMenu &menu, QWidget &window, QPoint at, int twipsPerPixelY)
{
    const QPoint corner = at - QPoint(menu.sizeHint().width() / 2, 100 / qMax(1, twipsPerPixelY));
    // From the window's true place: a window manager may leave the toolkit
    // believing it elsewhere.
    QWindow *w = window.windowHandle();
    menu.exec(w ? truePlace(*w) + corner : window.mapToGlobal(corner));
}

} // namespace tw
