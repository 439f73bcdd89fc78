#include "forms/minibar.h"

#include "base/app.h"
#include "base/commandtable.h"
#include "core/keymap.h"
#include "core/keypress.h"
#include "core/keyrepeat.h"
#include "core/shutdown.h"
#include "forms/hotspot.h"
#include "platform/mediaplayer.h"
#include "platform/x11place.h"
#include "skin/dragpopup.h"
#include "skin/labelfont.h"
#include "skin/shape.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace tw {
namespace {

struct ButtonDef {
    MiniButton button;
    const char *name;
    const char *toolTip; // of a button without a command; the others' come from the command table
};

const ButtonDef kButtons[kMiniButtons] = {
    {MiniButton::MbPrev, "MbPrev", nullptr},
    {MiniButton::MbPlay, "MbPlay", nullptr},
    {MiniButton::MbPause, "MbPause", nullptr},
    {MiniButton::MbStop, "MbStop", nullptr},
    {MiniButton::MbNext, "MbNext", nullptr},
    {MiniButton::MbRest, "MbRest", nullptr},
    {MiniButton::MbExit, "MbExit", QT_TRANSLATE_NOOP("tw::FrmMiniBar", "退出")},
};

} // namespace

FrmMiniBar::FrmMiniBar(App &app, QWidget &mainWindow, QMenu &options)
    // A tool window: no task-bar button of its own, and kept above the
    // other windows while it stands in for the main window.
    : QWidget(&mainWindow, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      app_(app),
      main_(mainWindow),
      options_(options),
      // Any real key release ends double speed.
      releases_(new KeyRepeatFilter([this] { ButtonUp(app_); }, this))
{
    setObjectName(QStringLiteral("FrmMiniBar"));
    setAttribute(Qt::WA_QuitOnClose, false); // closing the bar never ends the program
    setFocusPolicy(Qt::StrongFocus);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(255, 0, 255)); // the key colour behind the picture
    setPalette(pal);
    createControls();
    wire();
}

FrmMiniBar::~FrmMiniBar() = default;

void FrmMiniBar::createControls()
{
    LbPos = new QLabel(this);
    LbPos->setObjectName(QStringLiteral("LbPos"));
    makeDisplayLabel(LbPos, Qt::white, Qt::AlignHCenter);
    // Unlike the main window's labels it has a background of its own, and
    // paints it: the window's picture is not drawn again under an opaque
    // label, so without it each time would be drawn over the last.
    LbPos->setAttribute(Qt::WA_TranslucentBackground, false);
    LbPos->setAttribute(Qt::WA_NoSystemBackground, false);
    LbPos->setAutoFillBackground(true);
    QPalette pal = LbPos->palette();
    pal.setColor(QPalette::Window, Qt::black);
    LbPos->setPalette(pal);
    LbPos->installEventFilter(this);

    for (const ButtonDef &def : kButtons) {
        auto *h = new HotSpotLabel(this);
        h->setObjectName(QString::fromLatin1(def.name));
        const CommandRow *row = commandOfMiniButton(def.button);
        h->setToolTip(row ? miniButtonToolTip(*row) : tr(def.toolTip));
        // A button with a tip of its own ("恢复") is named by what it does here.
        h->setAccessibleName(!row               ? tr(def.toolTip)
                             : row->miniToolTip ? commandText(row->miniToolTip)
                                                : commandText(row->accessibleName));
        buttons_[static_cast<int>(def.button)] = h;
    }
}

void FrmMiniBar::wire()
{
    // The five command buttons act on mouse down; the right button opens the
    // menu, at the press's place within the button taken as the bar's.
    for (const MiniButtonSpec &spec : miniButtonTable()) {
        if (buttonMouseDown(spec.button, Qt::LeftButton).kind == BarAction::Nothing)
            continue;
        connect(button(spec.button), &HotSpotLabel::mouseDown, this,
                [this, b = spec.button](Qt::MouseButton mouse, QPoint at) { act(buttonMouseDown(b, mouse), at); });
    }
    // (Letting the play button go ends its double speed: the main window's
    // watch sees every release on the bar.)
    // A click is a left click: restore and exit act on the left button only.
    connect(button(MiniButton::MbRest), &HotSpotLabel::clicked, this, [this] { Unload(); });
    connect(button(MiniButton::MbExit), &HotSpotLabel::clicked, this, [this] { ExitProgram(app_); });

    // What the bar shows follows the player: the elapsed time at every tick
    // of the timer, and the caption at every track. (The bar has no faces,
    // so the play state shows nowhere on it.)
    connect(&app_.events, &AppEvents::elapsedShown, LbPos, &QLabel::setText);
    connect(&app_.events, &AppEvents::captionChanged, this, &QWidget::setWindowTitle);
}

void FrmMiniBar::act(const BarAction &action, QPoint at)
{
    switch (action.kind) {
    case BarAction::Command:
        KeyPress(app_, action.code);
        break;
    case BarAction::PopupOptions:
        PopupOptions(options_, *this, at, app_.st.TwipsPerPixelY);
        break;
    case BarAction::DragForm:
        DragForm(*this);
        break;
    case BarAction::Nothing:
        break;
    }
}

void FrmMiniBar::Unload()
{
    if (unloaded_)
        return;
    unloaded_ = true;
    // Where the bar really is: under a window manager the toolkit may
    // believe it at its frame's first place.
    const QRect bar(truePlace(*windowHandle()), size());
    const QScreen *on = QGuiApplication::screenAt(bar.center());
    if (!on)
        on = this->screen();
    const QRect screen = on ? on->geometry() : QRect(0, 0, 1024, 768);
    const MainWindowReturn back = UnloadMiniBar(app_.own<WindowsState>(), app_.st.Exiting, bar, main_.size(), screen);
    // Moved before it is shown, so it never flashes at its old place.
    main_.move(back.place);
    if (back.show)
        main_.show();
    hide();
    deleteLater();
}

void FrmMiniBar::setBarGeometry(const QRect &geometry)
{
    setFixedSize(geometry.size());
    move(geometry.topLeft());
}

void FrmMiniBar::setPicture(const QImage &picture) { picture_ = picture; }

void FrmMiniBar::setTimeColour(const QColor &colour)
{
    QPalette pal = LbPos->palette();
    pal.setColor(QPalette::WindowText, colour);
    pal.setColor(QPalette::Text, colour);
    LbPos->setPalette(pal);
}

void FrmMiniBar::placeButton(MiniButton b, const QRect &place) { button(b)->setGeometry(place); }
void FrmMiniBar::placeTimeLabel(const QRect &place) { LbPos->setGeometry(place); }

void FrmMiniBar::setPointers(const QCursor &bar, const std::array<QCursor, kMiniButtons> &buttons)
{
    setCursor(bar);
    for (int i = 0; i < kMiniButtons; ++i)
        buttons_[i]->setCursor(buttons[i]);
}

void FrmMiniBar::refresh() { update(); }

void FrmMiniBar::ShapeWindow(QRgb keyColour) { setMask(shapeRegion(picture_, keyColour)); }

void FrmMiniBar::setCaption(const QString &caption) { setWindowTitle(caption); }

void FrmMiniBar::SetTopmost()
{
    if (!(windowFlags() & Qt::WindowStaysOnTopHint))
        setWindowFlag(Qt::WindowStaysOnTopHint, true);
    raise();
}

void FrmMiniBar::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Window));
    p.drawImage(0, 0, picture_);
}

void FrmMiniBar::closeEvent(QCloseEvent *event)
{
    // Closed by the window manager: the main window comes back all the same.
    Unload();
    event->accept();
}

void FrmMiniBar::keyPressEvent(QKeyEvent *event)
{
    const bool repeated = releases_->pressed(*event);
    KeyDown(app_, commandForKey(event->key(), event->modifiers()), repeated);
}

void FrmMiniBar::keyReleaseEvent(QKeyEvent *event) { releases_->released(*event); }

bool FrmMiniBar::focusNextPrevChild(bool)
{
    return false; // Tab is a command here, not a focus move
}

void FrmMiniBar::mousePressEvent(QMouseEvent *event)
{
    act(backgroundMouseDown(event->button()), event->position().toPoint());
}

void FrmMiniBar::mouseDoubleClickEvent(QMouseEvent *) { Unload(); }

bool FrmMiniBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == LbPos) {
        if (event->type() == QEvent::MouseButtonPress) {
            auto *me = static_cast<QMouseEvent *>(event);
            act(backgroundMouseDown(me->button()), me->position().toPoint());
            return true;
        }
        if (event->type() == QEvent::MouseButtonDblClick) {
            Unload();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tw
