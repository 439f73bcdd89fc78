// The main window's own event routing built with UBSan's check of
// downcasts (tests/CMakeLists.txt compiles src/forms/loader.cpp into this
// program with -fsanitize=vptr): the cover, the playlist and the labels get
// every kind of event, and reading one that is no mouse event as a mouse
// event stops the program.
#include "support/playerfixture.h"

#include <QLabel>
#include <QListWidget>
#include <QMouseEvent>

using namespace tw;

class LoaderUbsan : public test::PlayerFixture {};

TEST_F(LoaderUbsan, OnlyMouseEventsAreReadAsMouseEvents)
{
    music.addAlbum("a", 2);
    start();
    // What start-up and the skin do to them: palettes, fonts, showing, painting.
    loader->LoadSkin();
    loader->show();
    QWidget *targets[] = {loader->cover(), loader->playList()->viewport(), loader->labelWidget(Label::LbAlbum),
                          loader->labelWidget(Label::LbPos), loader->seekBack()};
    for (QWidget *w : targets) {
        SCOPED_TRACE(w->objectName().toStdString());
        QPalette pal = w->palette();
        pal.setColor(QPalette::WindowText, Qt::yellow);
        w->setPalette(pal);
        w->setToolTip(QStringLiteral("tip"));
        w->repaint();
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(w, &enter);
        // And mouse events still do what they do: a press and a release.
        const QPointF at(2, 2);
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, w->mapToGlobal(at), Qt::MiddleButton,
                          type == QEvent::MouseButtonPress ? Qt::MiddleButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(w, &e);
        }
    }
    loader->hide();
    SUCCEED(); // reaching here: UBSan said nothing
}
