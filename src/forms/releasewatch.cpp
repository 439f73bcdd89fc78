#include "forms/releasewatch.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>

namespace tw {

ReleaseWatch::ReleaseWatch(QWidget &mainWindow, std::function<void()> released)
    : QObject(&mainWindow), main_(mainWindow), released_(std::move(released))
{
    // On the application: a release goes to whichever control is under the
    // pointer (or holds the mouse), in any of the player's windows.
    QCoreApplication::instance()->installEventFilter(this);
}

ReleaseWatch::~ReleaseWatch() { QCoreApplication::instance()->removeEventFilter(this); }

bool ReleaseWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::MouseButtonRelease || !watched->isWidgetType())
        return false;
    // Parents across window borders: the owned windows are the main window's children.
    for (const QWidget *w = static_cast<QWidget *>(watched); w; w = w->parentWidget())
        if (w == &main_) {
            released_();
            break;
        }
    return false;
}

} // namespace tw
