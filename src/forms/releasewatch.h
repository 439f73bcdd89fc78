#pragma once
// Sees every mouse-button release on the main window and on the windows it
// owns (the mini bar, the album browser, the dialogs, the menus), wherever
// in them it falls, before the control under the pointer handles it.
#include <QObject>

#include <functional>

class QWidget;

namespace tw {

class ReleaseWatch : public QObject {
public:
    ReleaseWatch(QWidget &mainWindow, std::function<void()> released);
    ~ReleaseWatch() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget &main_;
    std::function<void()> released_;
};

} // namespace tw
