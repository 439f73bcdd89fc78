#include "forms/loader.h"

#include "albums/browser.h"
#include "albums/random.h"
#include "albums/stepping.h"
#include "base/app.h"
#include "base/commandtable.h"
#include "core/keymap.h"
#include "core/keypress.h"
#include "core/keyrepeat.h"
#include "core/playback.h"
#include "core/playlistpanel.h"
#include "core/rescan.h"
#include "core/shutdown.h"
#include "forms/hotspot.h"
#include "forms/options.h"
#include "forms/releasewatch.h"
#include "forms/taged.h"
#include "platform/mediaplayer.h"
#include "skin/dragpopup.h"
#include "skin/labelfont.h"
#include "skin/transblit.h"
#include "skin/windowshape.h"

#include <QAction>
#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace tw {
namespace {

struct StateFace {
    HotSpot spot;
    Face face;
};

// The button of each steady play state; other states have none.
std::optional<StateFace> faceOfState(int state)
{
    switch (state) {
    case MediaPlayer::Stopped:
        return StateFace{HotSpot::HsStop, Face::Pstop};
    case MediaPlayer::Paused:
        return StateFace{HotSpot::HsPause, Face::Ppause};
    case MediaPlayer::Playing:
        return StateFace{HotSpot::HsPlay, Face::Pplay};
    default:
        return std::nullopt;
    }
}

struct LabelDef {
    Label label;
    const char *name;
    const char *text;
    Qt::Alignment align;
};

const LabelDef kLabels[] = {
    {Label::LbAlbum, "LbAlbum", QT_TRANSLATE_NOOP("tw::Loader", "唱片集/文件夹"), Qt::AlignHCenter},
    {Label::LbTrackName, "LbTrackName", QT_TRANSLATE_NOOP("tw::Loader", "曲目名称"), Qt::AlignHCenter},
    {Label::LbTrack, "LbTrack", QT_TRANSLATE_NOOP("tw::Loader", "Track 0 of 0"), Qt::AlignHCenter},
    {Label::LbPos, "LbPos", "00:00", Qt::AlignHCenter},
    {Label::LbTotal, "LbTotal", "00:00", Qt::AlignHCenter},
    {Label::KBPS, "KBPS", "000", Qt::AlignRight},
    {Label::LbKBPS, "LbKBPS", "kbps", Qt::AlignHCenter},
    {Label::KHZ, "KHZ", "00000", Qt::AlignRight},
    {Label::LbKhz, "LbKhz", "khz", Qt::AlignHCenter},
};

struct HotSpotDef {
    HotSpot spot;
    const char *name;
    const char *toolTip; // of a spot without a command; the others' come from the command table
};

const HotSpotDef kHotSpots[] = {
    {HotSpot::HsExit, "HsExit", QT_TRANSLATE_NOOP("tw::Loader", "退出")},
    {HotSpot::HsMiniBar, "HsMiniBar", nullptr},
    {HotSpot::HsMin, "HsMin", QT_TRANSLATE_NOOP("tw::Loader", "最小化")},
    {HotSpot::HsSwitchList, "HsSwitchList", nullptr},
    {HotSpot::HsPrevAlbum, "HsPrevAlbum", nullptr},
    {HotSpot::HsNextAlbum, "HsNextAlbum", nullptr},
    {HotSpot::HsIntro, "HsIntro", nullptr},
    {HotSpot::HsRepeat, "HsRepeat", nullptr},
    {HotSpot::HsRandom, "HsRandom", QT_TRANSLATE_NOOP("tw::Loader", "随机播放")},
    {HotSpot::HsMute, "HsMute", nullptr},
    {HotSpot::HsPrTrack, "HsPrTrack", nullptr},
    {HotSpot::HsPlay, "HsPlay", nullptr},
    {HotSpot::HsPause, "HsPause", nullptr},
    {HotSpot::HsStop, "HsStop", nullptr},
    {HotSpot::HsNeTrack, "HsNeTrack", nullptr},
};

} // namespace

Loader::Loader(const QString &programDir, QWidget *parent)
    : QWidget(parent, Qt::FramelessWindowHint), programDir_(programDir)
{
    setObjectName(QStringLiteral("Loader"));
    setWindowTitle(QStringLiteral("Tunewell"));
    // The built-in look until LoadSkin reads the skin folder; createControls
    // lays the window out for it.
    skin_ = defaultSkin();
    createControls();
    tagEd_ = new TagEd(this);
}

Loader::~Loader() = default;

void Loader::createControls()
{
    ImgCover = new QLabel(this);
    ImgCover->setObjectName(QStringLiteral("ImgCover"));
    ImgCover->setFrameShape(QFrame::Box);
    ImgCover->setScaledContents(true);
    ImgCover->installEventFilter(this);

    PlayList = new QListWidget(this);
    PlayList->setObjectName(QStringLiteral("PlayList"));
    PlayList->setFrameShape(QFrame::NoFrame);
    PlayList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    PlayList->setSelectionMode(QAbstractItemView::SingleSelection);
    PlayList->hide();
    PlayList->installEventFilter(this);
    PlayList->viewport()->installEventFilter(this);

    for (const LabelDef &def : kLabels) {
        auto *l = new QLabel(tr(def.text), this);
        l->setObjectName(QString::fromLatin1(def.name));
        makeDisplayLabel(l, Qt::white, def.align);
        l->installEventFilter(this);
        labels_[static_cast<int>(def.label)] = l;
    }

    SeekBack = new SeekBarLabel(this);
    SeekBack->setObjectName(QStringLiteral("SeekBack"));
    SeekBack->setMouseTracking(true);
    SeekBack->installEventFilter(this);
    ImgSeek = new SeekFill(SeekBack);
    ImgSeek->setObjectName(QStringLiteral("ImgSeek"));
    ImgSeek->setMouseTracking(true);
    ImgSeek->installEventFilter(this);

    for (const HotSpotDef &def : kHotSpots) {
        auto *h = new HotSpotLabel(this);
        h->setObjectName(QString::fromLatin1(def.name));
        const CommandRow *row = commandOfHotSpot(def.spot);
        h->setToolTip(row ? hotSpotToolTip(*row) : tr(def.toolTip));
        h->setAccessibleName(row ? commandText(row->accessibleName) : tr(def.toolTip));
        hotSpots_[static_cast<int>(def.spot)] = h;
    }
    for (int k = 0; k < kAlbumButtons; ++k) {
        auto *h = new HotSpotLabel(this);
        h->setObjectName(QStringLiteral("HsAlbum%1").arg(k));
        h->hide();
        hotSpots_[static_cast<int>(HsAlbum(k))] = h;
    }

    // The focus holder lies outside the plate: it is never seen.
    Phook = new QWidget(this);
    Phook->setObjectName(QStringLiteral("Phook"));
    Phook->setFocusPolicy(Qt::StrongFocus);
    Phook->installEventFilter(this);

    Timer1 = new QTimer(this);
    Timer1->setObjectName(QStringLiteral("Timer1"));
    Timer1->setInterval(250);

    applySkinLook();
    LayoutSkin();
}

void Loader::attach(App &app)
{
    app_ = &app;
    // Any real key release ends double speed.
    releases_ = new KeyRepeatFilter([this] { ButtonUp(*app_); }, this);
    // The highlighted entry is the current track: any change of it loads it.
    connect(PlayList, &QListWidget::itemSelectionChanged, this, [this] { playListSelectionChanged(); });
    wireHotSpots();
    wireFaces();
    wireMenus();
    SeekBack->setTimes([this] { return SeekBarLabel::Times{app_->Mplay.CurrentPosition(), app_->Mplay.Duration()}; });
    // The album browser's entries show their albums' tag titles once read.
    albumNames_->setTitles(albumTitles_);
    // A closed browser lets the old collection go; its next opening shows
    // the new one (an open one is handed it by the scan).
    connect(&app_->events, &AppEvents::collectionChanged, this, [this] {
        if (!app_->st.BrowserOpen)
            setBrowserEntries(AlbumNameList(), 0);
    });
    // Any button let go on the player's windows ends double speed: holding
    // the play button plays at double speed until it is let go, and the
    // menu item's until the next click.
    new ReleaseWatch(*this, [this] { ButtonUp(*app_); });
}

void Loader::wireHotSpots()
{
    // A right press acts as a left one on the spots that send at the press;
    // a click is the left button's only.
    for (const CommandRow &row : commandTable()) {
        if (!row.hotSpot)
            continue;
        const auto send = [this, command = row.command] { KeyPress(*app_, command); };
        if (row.hotSpotSends == Sends::MouseDown)
            connect(hotSpot(*row.hotSpot), &HotSpotLabel::mouseDown, this, send);
        else if (row.hotSpotSends == Sends::Click)
            connect(hotSpot(*row.hotSpot), &HotSpotLabel::clicked, this, send);
    }

    for (const MomentaryButton &b : momentaryButtons()) {
        connect(hotSpot(b.hotSpot), &HotSpotLabel::mouseDown, this, [this, s = b.hotSpot] { canvas_.pressButton(s); });
        connect(hotSpot(b.hotSpot), &HotSpotLabel::mouseUp, this, [this, s = b.hotSpot] { canvas_.releaseButton(s); });
    }
    connect(hotSpot(HotSpot::HsExit), &HotSpotLabel::clicked, this, [this] { ExitProgram(*app_); });
    connect(hotSpot(HotSpot::HsMin), &HotSpotLabel::clicked, this, [this] { minimizeWindow(); });
    connect(hotSpot(HotSpot::HsMiniBar), &HotSpotLabel::clicked, this, [this] { ShowMiniBar(true); });
    connect(hotSpot(HotSpot::HsSwitchList), &HotSpotLabel::clicked, this, [this] { TogglePlayList(*app_); });
    connect(hotSpot(HotSpot::HsNextAlbum), &HotSpotLabel::clicked, this, [this] { HsNextAlbumClick(*app_); });
    connect(hotSpot(HotSpot::HsPrevAlbum), &HotSpotLabel::clicked, this, [this] { HsPrevAlbumClick(*app_); });
    connect(hotSpot(HotSpot::HsRandom), &HotSpotLabel::clicked, this, [this] { HsRandomClick(*app_); });
    for (int k = 0; k < kAlbumButtons; ++k)
        connect(hotSpot(HsAlbum(k)), &HotSpotLabel::clicked, this, [this, k] { HsAlbumClick(*app_, k); });
}

// The buttons that show a state work out their faces from it here, as the
// state's owner tells of a change.
void Loader::wireFaces()
{
    const auto lit = [this](HotSpot spot, Face face, bool on) { canvas_.ShowFace(spot, face, on ? 1 : 0); };
    connect(&app_->modes, &PlayModes::modesChanged, this, [this, lit] {
        lit(HotSpot::HsRandom, Face::Prandom, app_->modes.RandomOn());
        lit(HotSpot::HsIntro, Face::Pintro, app_->modes.IntroOn());
        lit(HotSpot::HsRepeat, Face::Prepeat, app_->modes.RepeatOn());
    });
    connect(&app_->Mplay, &MediaPlayer::soundChanged, this,
            [this, lit] { lit(HotSpot::HsMute, Face::Pmute, app_->Mplay.Mute()); });
    connect(&app_->Mplay, &MediaPlayer::PlayStateChange, this, [lit](int oldState, int newState) {
        if (const auto f = faceOfState(oldState))
            lit(f->spot, f->face, false);
        if (const auto f = faceOfState(newState))
            lit(f->spot, f->face, true);
    });
    // A track step shows the pause button released at once: the track it
    // loaded is starting.
    connect(&app_->shown, &TrackShown::trackLoaded, this, [lit] { lit(HotSpot::HsPause, Face::Ppause, false); });
}

void Loader::wireMenus()
{
    for (const CommandRow &row : commandTable()) {
        if (!row.menuItem || row.menuSends != Sends::Click)
            continue;
        if (QAction *a = tagEd_->action(QString::fromLatin1(row.menuItem)))
            connect(a, &QAction::triggered, this, [this, a, command = row.command] {
                // A checkable item (MnuWallPap) has ticked itself already;
                // its command does the switching.
                if (a->isCheckable())
                    a->setChecked(!a->isChecked());
                KeyPress(*app_, command);
            });
    }
    const auto on = [this](const char *item, auto handler) {
        if (QAction *a = tagEd_->action(QString::fromLatin1(item)))
            connect(a, &QAction::triggered, this, handler);
    };
    on("MnuSwitch", [this] { TogglePlayList(*app_); });
    on("OptExit", [this] { ExitProgram(*app_); });
    on("OptAbout", [this] { showAbout(); });
    on("OptCurrant", [this] { OptCurrantClick(*app_); });
    on("OptCollection", [this] { OptCollectionClick(*app_); });
    on("MnuRegSetup", [this] { MnuRegSetupClick(*app_, this); });
    on("OptReScan", [this] { OptReScan(*app_); });
    on("OPtBrowse", [this] { OPtBrowse(*app_); });
    on("MnuAlbumSel", [this] { MnuAlbumSelClick(*app_); });
    connect(tagEd_->MnuRandom(), &QMenu::aboutToShow, this, [this] {
        if (QAction *a = tagEd_->action(QStringLiteral("OptCurrant")))
            a->setEnabled(optCurrantEnabled(*app_));
        if (QAction *a = tagEd_->action(QStringLiteral("OptCollection")))
            a->setEnabled(optCollectionEnabled(*app_));
    });
    connect(tagEd_, &TagEd::keyDown, this, [this](QKeyEvent *e) { keyDown(e); });
}

// The album browser is made anew each time it loads; its events go to the
// album logic.
void Loader::wireAlbumBrowser()
{
    connect(browser_, &ABrowse::picked, this, [this](int row) { albumBrowserClick(*app_, row); });
    connect(browser_, &ABrowse::mouseUp, this, [this] { closeAlbumBrowser(*app_); });
    connect(browser_, &ABrowse::closeRequested, this, [this] { closeAlbumBrowser(*app_); });
}

void Loader::applySkinLook()
{
    const SkinColours &c = skin_.colours;
    // In the order of the Label enumeration.
    const ColourKey keys[kLabelCount] = {ColourKey::Album,     ColourKey::TrackName, ColourKey::TrackOf,
                                         ColourKey::TimeIn,    ColourKey::TimeOut,   ColourKey::Kbps,
                                         ColourKey::KbpsLabel, ColourKey::Khz,       ColourKey::KhzLabel};
    for (const LabelDef &def : kLabels)
        makeDisplayLabel(labelWidget(def.label), c.qcolor(keys[static_cast<int>(def.label)]), def.align);
    QPalette pal = PlayList->palette();
    pal.setColor(QPalette::Base, c.qcolor(ColourKey::PlaylistBackground));
    pal.setColor(QPalette::Text, c.qcolor(ColourKey::PlaylistForeground));
    PlayList->setPalette(pal);
    PlayList->setFont(labelFont());
    SeekBack->setPixmap(QPixmap::fromImage(skin_.seekBack));
    ImgSeek->setPicture(skin_.seekFore);

    for (int icon = 0; icon < kSkinIcons; ++icon) {
        if (skin_.icons[icon].isNull())
            continue;
        const QCursor cursor = skinCursor(skin_.icons[icon]);
        for (const CursorTarget &t : cursorTargets(icon)) {
            switch (t.kind) {
            case CursorTarget::Kind::Window:
                setCursor(cursor);
                break;
            case CursorTarget::Kind::HotSpot:
                hotSpot(t.hotSpot)->setCursor(cursor);
                break;
            case CursorTarget::Kind::SeekBack:
                SeekBack->setCursor(cursor);
                break;
            case CursorTarget::Kind::PlayList:
                PlayList->setCursor(cursor);
                break;
            }
        }
    }
}

void Loader::LoadSkin()
{
    tw::LoadSkin(skinFolderOf(programDir_), skin_);
    applySkinLook();
}

void Loader::LayoutSkin()
{
    const int tx = app_ ? app_->st.TwipsPerPixelX : 15;
    const int ty = app_ ? app_->st.TwipsPerPixelY : 15;
    layout_ = tw::LayoutSkin(skin_.plate.size(), tx, ty);
    canvas_.setUp(skin_, layout_);
    canvas_.paintStartingFaces();
    canvas_.setDirtyCallback([this](const QRect &r) { update(r); });
    setFixedSize(layout_.window);
    ImgCover->setGeometry(layout_.imgCover);
    PlayList->setGeometry(layout_.playList);
    SeekBack->setGeometry(layout_.seekBack);
    ImgSeek->setGeometry(layout_.imgSeek.x(), layout_.imgSeek.y(), 0, layout_.imgSeek.height());
    for (int i = 0; i < kLabelCount; ++i)
        labels_[i]->setGeometry(layout_.labels[i]);
    for (int i = 0; i < kHotSpotCount; ++i)
        hotSpots_[i]->setGeometry(layout_.hotSpots[i]);
    Phook->setGeometry(layout_.window.width() + 26, 0, 1, 1);
    update();
}

void Loader::ShapeWindow() { tw::ShapeWindow(*this, canvas_.image(), kKeyColour); }

void Loader::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    p.drawImage(event->rect(), canvas_.image(), event->rect());
}

void Loader::closeEvent(QCloseEvent *event)
{
    if (app_ && !app_->closing) {
        // Closed by the window manager: shut down in order, then close.
        event->ignore();
        QTimer::singleShot(0, this, [this] { ExitProgram(*app_); });
        return;
    }
    if (app_)
        Unload(*app_);
    event->accept();
}

void Loader::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    Phook->setFocus(); // the window's Activate: keys go to the focus holder
}

void Loader::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        Phook->setFocus();
}

void Loader::keyDown(QKeyEvent *event)
{
    if (!app_)
        return;
    const bool repeated = releases_->pressed(*event);
    KeyDown(*app_, commandForKey(event->key(), event->modifiers()), repeated);
}

void Loader::keyUp(QKeyEvent *event)
{
    if (app_)
        releases_->released(*event);
}

void Loader::keyPressEvent(QKeyEvent *event) { keyDown(event); }
void Loader::keyReleaseEvent(QKeyEvent *event) { keyUp(event); }

bool Loader::focusNextPrevChild(bool)
{
    return false; // Tab is a command here, not a focus move
}

void Loader::DragForm(QPoint) { tw::DragForm(*this); }

void Loader::PopupOptions(QPoint windowPos)
{
    tw::PopupOptions(*tagEd_->opt(), *this, windowPos, twipsPerPixel().height());
}

void Loader::mousePressEvent(QMouseEvent *event)
{
    backgroundMouseDown(event->button(), event->position().toPoint(), event->globalPosition().toPoint());
}

void Loader::backgroundMouseDown(Qt::MouseButton button, QPoint pos, QPoint globalPos)
{
    // Any button on the background first closes an open album browser.
    if (app_)
        closeAlbumBrowser(*app_);
    switch (button) {
    case Qt::LeftButton:
        DragForm(globalPos);
        break;
    case Qt::RightButton:
        PopupOptions(pos);
        break;
    default:
        break; // the middle button does nothing here
    }
}

void Loader::backgroundDoubleClick(Qt::MouseButton button)
{
    if (button == Qt::LeftButton)
        ShowMiniBar(true);
}

void Loader::labelMouseDown(Qt::MouseButton button, QPoint globalPos)
{
    // The display labels move the window; the other buttons do nothing there.
    if (button == Qt::LeftButton)
        DragForm(globalPos);
}

void Loader::coverMouseDown(Qt::MouseButton button, QPoint pos)
{
    switch (button) {
    case Qt::RightButton:
        // The album browser, opened or closed beside the cover.
        if (app_)
            coverRightButton(*app_, pos.y() * twipsPerPixel().height());
        break;
    case Qt::LeftButton:
        // The cover gives way to the playlist; only the switch brings it back.
        if (coverShown() && app_)
            TogglePlayList(*app_);
        break;
    default:
        break;
    }
}

void Loader::playListMouseDown(Qt::MouseButton button, QPoint pos)
{
    switch (button) {
    case Qt::RightButton:
        // An open album browser moves beside the row pressed.
        if (app_)
            playListRightButton(*app_, (pos.y() + PlayList->viewport()->y()) * twipsPerPixel().height());
        break;
    case Qt::LeftButton:
        // The list's own selection: the row pressed, if any. The list never
        // selects by itself (no dragging over rows, no clearing on an empty
        // part): its highlight is the track that plays.
        if (const QListWidgetItem *item = PlayList->itemAt(pos))
            PlayList->setCurrentRow(PlayList->row(item));
        break;
    default:
        break;
    }
}

void Loader::playListSelectionChanged()
{
    if (!app_)
        return;
    const QList<QListWidgetItem *> selected = PlayList->selectedItems();
    const int row = selected.isEmpty() ? -1 : PlayList->row(selected.first());
    if (row >= 0 && row != app_->st.PlayListIndex)
        selectTrack(*app_, row);
    else if (row != app_->st.PlayListIndex)
        setPlayListSelection(app_->st.PlayListIndex); // never "nothing" while a track is loaded
}

bool Loader::isDisplayLabel(const QObject *object) const
{
    return std::find(labels_.begin(), labels_.end(), object) != labels_.end();
}

void Loader::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The background's own double click only: one on a control that lets
    // mouse events through arrives here too. Its second press is no press:
    // it neither drags nor opens the menu.
    if (!childAt(event->position().toPoint()))
        backgroundDoubleClick(event->button());
}

bool Loader::eventFilter(QObject *watched, QEvent *event)
{
    const auto type = event->type();
    if (watched == Phook || watched == PlayList) {
        if (type == QEvent::KeyPress) {
            keyDown(static_cast<QKeyEvent *>(event));
            return true;
        }
        if (type == QEvent::KeyRelease) {
            keyUp(static_cast<QKeyEvent *>(event));
            return true;
        }
        return false;
    }
    if (watched == SeekBack || watched == ImgSeek) {
        const auto *me = dynamic_cast<const QMouseEvent *>(event);
        if (!app_ || !me)
            return false;
        const int x = me->position().toPoint().x() * twipsPerPixel().width();
        switch (type) {
        case QEvent::MouseButtonPress:
            seekBarMouseDown(*app_, x);
            return true;
        case QEvent::MouseMove:
            seekBarMouseMove(*app_, x);
            return true;
        case QEvent::MouseButtonRelease:
            seekBarMouseUp(*app_, x);
            return true;
        default:
            return false;
        }
    }
    const bool cover = watched == ImgCover, list = watched == PlayList->viewport(), label = isDisplayLabel(watched);
    if (!cover && !list && !label)
        return QWidget::eventFilter(watched, event);
    // Palette, paint and show events come here too: only a mouse event is
    // one to read as such.
    const auto *me = dynamic_cast<const QMouseEvent *>(event);
    if (!me)
        return QWidget::eventFilter(watched, event);
    switch (type) {
    case QEvent::MouseButtonPress:
        if (cover)
            coverMouseDown(me->button(), me->position().toPoint());
        else if (list)
            playListMouseDown(me->button(), me->position().toPoint());
        else
            labelMouseDown(me->button(), me->globalPosition().toPoint());
        return true;
    case QEvent::MouseButtonDblClick:
        return true; // the second press of a double click is no press
    case QEvent::MouseMove:
        // The list does not select by dragging over its rows.
        return list && me->buttons() != Qt::NoButton;
    case QEvent::MouseButtonRelease:
        return list;
    default:
        return QWidget::eventFilter(watched, event);
    }
}

} // namespace tw
