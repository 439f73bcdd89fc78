#include "skin/dragpopup.h"

#include <QMenu>
#include <QWidget>
#include <QWindow>

namespace tw {

void DragForm(QWidget &window)
{
    if (QWindow *w = window.windowHandle())
        w->startSystemMove();
}

void PopupOptions(QMenu &menu, QWidget &window, QPoint at, int twipsPerPixelY)
{
    const QPoint corner = at - QPoint(menu.sizeHint().width() / 2, 100 / qMax(1, twipsPerPixelY));
    menu.exec(window.mapToGlobal(corner));
}

} // namespace tw
