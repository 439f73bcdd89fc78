#include "forms/options.h"

#include "base/app.h"
#include "platform/x11place.h"
#include "skin/layout.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>

#include <vector>

namespace tw {
namespace {

// The window's size and the controls' places, in twips: left, top, width, height.
struct TwipsRect {
    int left, top, width, height;
};
// The window is a row taller than the design's, for album loudness; the
// design's controls keep their places.
constexpr TwipsRect kWindow{0, 0, 5670, 3210};
constexpr TwipsRect kChkRclick{120, 120, 3255, 375};
constexpr TwipsRect kChkSave{120, 600, 3255, 255};
constexpr TwipsRect kFrame2{0, 960, 3375, 1215};
constexpr TwipsRect kLabel2{120, 240, 3135, 855}; // in Frame2
constexpr TwipsRect kFrame1{3600, 240, 1935, 1935};
constexpr TwipsRect kCommand1{120, 2280, 2535, 375};
constexpr TwipsRect kCommand2{4320, 2280, 1095, 375};
constexpr TwipsRect kLblReplayGain{120, 2790, 2535, 255};
constexpr TwipsRect kCboReplayGain{2760, 2745, 1455, 330};

// The style buttons in Frame1, top to bottom; each stands for the option
// value of its index minus one.
const struct {
    int index;
    const char *caption;
    TwipsRect place;
} kStyleButtons[] = {
    {0, QT_TRANSLATE_NOOP("tw::Options", "不变"), {360, 480, 1335, 195}},
    {3, QT_TRANSLATE_NOOP("tw::Options", "拉伸"), {360, 840, 1335, 195}},
    {1, QT_TRANSLATE_NOOP("tw::Options", "居中"), {360, 1200, 1095, 195}},
    {2, QT_TRANSLATE_NOOP("tw::Options", "平铺"), {360, 1560, 1095, 195}},
};

const QColor kDarkBlue(0, 0, 128);
constexpr double kSmallestHintPoints = 6.75;

QFont dialogFont()
{
    QFont font;
    font.setFamilies({QStringLiteral("WenQuanYi Micro Hei"), QStringLiteral("Noto Sans CJK SC"),
                      QStringLiteral("DejaVu Sans"), QStringLiteral("sans-serif")});
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(9); // 12 pixels at 96 dpi; grows with the dpi as the twips do
    return font;
}

} // namespace

Options::Options(App &app, QWidget *owner)
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint), logic_(app)
{
    setObjectName(QStringLiteral("Options"));
    setWindowTitle(tr("选项设置"));
    setAttribute(Qt::WA_DeleteOnClose); // unloaded when closed
    setFont(dialogFont());

    const int tx = app.st.TwipsPerPixelX, ty = app.st.TwipsPerPixelY;
    const auto place = [tx, ty](QWidget *w, const TwipsRect &r) {
        w->setGeometry(twipsToPixels(r.left, r.top, r.width, r.height, tx, ty));
    };
    setFixedSize(twipsToPixels(0, 0, kWindow.width, kWindow.height, tx, ty).size());

    createControls();
    place(ChkRclick, kChkRclick);
    place(ChkSave, kChkSave);
    place(Frame2, kFrame2);
    place(Label2, kLabel2);
    place(Frame1, kFrame1);
    for (const auto &b : kStyleButtons) {
        place(OptStyle[b.index], b.place);
        // Their 195 twips are less than the circle the style draws: each
        // grows about its middle until the circle fits.
        QRect r = OptStyle[b.index]->geometry();
        const int grow = qMax(0, OptStyle[b.index]->sizeHint().height() - r.height());
        OptStyle[b.index]->setGeometry(r.adjusted(0, -grow / 2, 0, grow - grow / 2));
    }
    place(Command1, kCommand1);
    place(Command2, kCommand2);
    place(LblReplayGain, kLblReplayGain);
    place(CboReplayGain, kCboReplayGain);
    fitHint();

    // Centred on the owner, kept on the owner's screen.
    if (owner) {
        QRect r(QPoint(0, 0), size());
        r.moveCenter(owner->windowHandle() ? QRect(truePlace(*owner->windowHandle()), owner->size()).center()
                                           : owner->frameGeometry().center());
        if (const QScreen *s = owner->screen()) {
            const QRect avail = s->availableGeometry();
            r.moveLeft(qBound(avail.left(), r.left(), qMax(avail.left(), avail.right() - r.width())));
            r.moveTop(qBound(avail.top(), r.top(), qMax(avail.top(), avail.bottom() - r.height())));
        }
        move(r.topLeft());
    }

    wireControls();
    logic_.Load([this](const OptionsView &view) { fill(view); });
}

void Options::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    // The control that has the focus shows it whenever the dialog comes to
    // the front, not only after a first Tab: the style draws the mark only
    // once the keyboard has moved the focus in this window.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        setAttribute(Qt::WA_KeyboardFocusChange);
        if (QWidget *focused = focusWidget())
            focused->update();
    }
}

void Options::createControls()
{
    // The check boxes carry their text left of the box.
    ChkRclick = new QCheckBox(tr("加入驱动器和文件夹右键菜单"), this);
    ChkRclick->setObjectName(QStringLiteral("ChkRclick"));
    ChkRclick->setLayoutDirection(Qt::RightToLeft);
    ChkSave = new QCheckBox(tr("记住窗口退出时的位置"), this);
    ChkSave->setObjectName(QStringLiteral("ChkSave"));
    ChkSave->setLayoutDirection(Qt::RightToLeft);

    Frame2 = new QGroupBox(tr("提示:"), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    QFont bold = font();
    bold.setBold(true);
    Frame2->setFont(bold);
    QPalette blue = Frame2->palette();
    blue.setColor(QPalette::WindowText, kDarkBlue);
    Frame2->setPalette(blue);
    Label2 = new QLabel(tr("当你选中关联壁纸后选项,如在软件目录中有两个名字相同的Jpg和Bmp格式文件时，"
                           "程序将把Jpg文件用于软件窗口背景，而把Bmp文件用于桌面壁纸!"),
                        Frame2);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setTextFormat(Qt::PlainText);
    Label2->setWordWrap(true);
    Label2->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label2->setPalette(blue);

    Frame1 = new QGroupBox(tr("壁纸风格"), this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    // Created top to bottom, so that the keyboard walks them in that order.
    for (const auto &b : kStyleButtons) {
        auto *r = new QRadioButton(tr(b.caption), Frame1);
        r->setObjectName(QStringLiteral("OptStyle%1").arg(b.index));
        OptStyle[b.index] = r;
    }
    OptStyle[0]->setChecked(true);

    Command1 = new QPushButton(tr("全部恢复为默认设置"), this);
    Command1->setObjectName(QStringLiteral("Command1"));
    Command2 = new QPushButton(tr("关闭"), this);
    Command2->setObjectName(QStringLiteral("Command2"));

    // Album loudness (ReplayGain): off, by track, by album, in that order
    // (the items' indices are the stored values).
    CboReplayGain = new QComboBox(this);
    CboReplayGain->setObjectName(QStringLiteral("CboReplayGain"));
    CboReplayGain->addItems({tr("关闭", "album loudness off"), tr("按曲目"), tr("按专辑")});
    LblReplayGain = new QLabel(tr("音量均衡 (ReplayGain):"), this);
    LblReplayGain->setObjectName(QStringLiteral("LblReplayGain"));
    LblReplayGain->setTextFormat(Qt::PlainText);
    LblReplayGain->setBuddy(CboReplayGain);
}

void Options::fitHint()
{
    // The hint is long for its place: the dialog's size when it fits,
    // else the largest smaller one that shows all of it.
    QFont f = font();
    f.setBold(false); // only the frame's caption is bold
    for (double pt = f.pointSizeF(); pt >= kSmallestHintPoints; pt -= 0.25) {
        f.setPointSizeF(pt);
        Label2->setFont(f);
        if (Label2->heightForWidth(Label2->width()) <= Label2->height())
            break;
    }
}

void Options::wireControls()
{
    // A click that could not be saved is taken back: the control shows
    // what the logic answers, without clicking again.
    const auto show = [](QCheckBox *box, bool checked) {
        const QSignalBlocker quiet(box);
        box->setChecked(checked);
    };
    connect(ChkRclick, &QCheckBox::toggled, this,
            [this, show](bool on) { show(ChkRclick, logic_.ChkRclickClick(on)); });
    connect(ChkSave, &QCheckBox::toggled, this, [this, show](bool on) { show(ChkSave, logic_.ChkSaveClick(on)); });
    for (int i = 0; i < int(OptStyle.size()); ++i)
        connect(OptStyle[i], &QRadioButton::toggled, this, [this, i](bool on) {
            if (!on)
                return;
            if (const int shown = logic_.OptStyleClick(i); shown != i)
                showStyle(shown);
        });
    connect(Command1, &QPushButton::clicked, this, [this] {
        logic_.Command1Click();
        close();
    });
    connect(Command2, &QPushButton::clicked, this, &QWidget::close);
    connect(CboReplayGain, &QComboBox::currentIndexChanged, this, [this](int mode) {
        if (const int shown = logic_.ReplayGainClick(mode); shown != mode) {
            const QSignalBlocker quiet(CboReplayGain);
            CboReplayGain->setCurrentIndex(shown);
        }
    });
}

void Options::fill(const OptionsView &view)
{
    ChkRclick->setChecked(view.contextMenu);
    showStyle(view.styleButton);
    ChkSave->setChecked(view.savePosition);
    CboReplayGain->setCurrentIndex(view.replayGain);
}

void Options::showStyle(int button)
{
    std::vector<QSignalBlocker> quiet;
    quiet.reserve(OptStyle.size());
    for (QRadioButton *r : OptStyle)
        quiet.emplace_back(r);
    if (button >= 0) {
        OptStyle[button]->setChecked(true);
        return;
    }
    // A stored style no button stands for: none selected.
    for (QRadioButton *r : OptStyle) {
        r->setAutoExclusive(false);
        r->setChecked(false);
        r->setAutoExclusive(true);
    }
}

void MnuRegSetupClick(App &app, QWidget *owner)
{
    const QString refusal = regSetupRefusal(app.programPath);
    if (!refusal.isEmpty()) {
        app.ui.messageBox(refusal, MessageIcon::Information);
        return;
    }
    // One dialog at a time: opening it again brings it forward.
    for (Options *open : owner->findChildren<Options *>(Qt::FindDirectChildrenOnly)) {
        if (open->isVisible()) {
            open->raise();
            open->activateWindow();
            return;
        }
    }
    auto *dialog = new Options(app, owner); // owned by owner, deleted when closed
    dialog->show();
    dialog->activateWindow();
}

} // namespace tw
