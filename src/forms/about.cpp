#include "forms/about.h"

#include "base/app.h"
#include "platform/x11place.h"
#include "skin/labelfont.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>

namespace tw {
namespace {

// The box's inside, in twips: the controls stand up to its edges.
constexpr QSize kClientTwips{3705, 2355};

QFont linkFont()
{
    QFont f = sansFont(8.25);
    f.setUnderline(true);
    return f;
}

} // namespace

About::About(App &app, const QString &programDir, QWidget *owner)
    // A fixed tool window with a close button only, owned by the main window
    // and so without a task-bar button of its own.
    : QWidget(owner, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      app_(app),
      links_(aboutLinks(programDir))
{
    setObjectName(QStringLiteral("About"));
    setWindowTitle(tr("关于"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_QuitOnClose, false);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(224, 224, 224));
    setPalette(pal);
    setFont(sansFont(8.25));
    setFixedSize(pixels(QRect(QPoint(), kClientTwips)).size());

    const AboutTexts texts = AboutLoad(app_.own<WindowsState>(), programDir);

    Label1 = addLabel(this, "Label1", texts.product, {120, 60, 1695, 255});
    Label2 = addLabel(this, "Label2", texts.version, {1800, 60, 1815, 255});
    QFont bold = sansFont(9.75);
    bold.setBold(true);
    Label1->setFont(bold);
    Label2->setFont(bold);
    // Wide enough for the author's name in this font; nothing stands right of it.
    Label3 = addLabel(this, "Label3", texts.author, {120, 360, 3495, 255});
    Label4 = addLabel(this, "Label4", texts.webLine, {0, 630, 3735, 255});

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(pixels({30, 840, 3615, 1455}));
    Label7 = addLabel(Frame1, "Label7", texts.note, {120, 120, 3495, 975});
    Label7->setWordWrap(true);
    Label7->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label5 = addLabel(Frame1, "Label5", texts.mailLine, {0, 1170, 3495, 255});

    for (QLabel *link : {Label4, Label5}) {
        link->setFont(linkFont());
        link->setAlignment(Qt::AlignCenter);
        QPalette lp = link->palette();
        lp.setColor(QPalette::WindowText, Qt::blue);
        link->setPalette(lp);
        link->setCursor(Qt::PointingHandCursor);
        link->installEventFilter(this);
    }
    // The installed README's path can be longer than the line: its middle
    // gives way, and the whole path is the tool tip.
    Label4->setToolTip(links_.web.toLocalFile());
    Label4->setText(Label4->fontMetrics().elidedText(texts.webLine, Qt::ElideMiddle, Label4->width()));

    if (owner && owner->windowHandle())
        move(QRect(truePlace(*owner->windowHandle()), owner->size()).center() - rect().center());
    else if (owner)
        move(owner->geometry().center() - rect().center());
}

QRect About::pixels(QRect twips) const
{
    const int tx = qMax(1, app_.st.TwipsPerPixelX), ty = qMax(1, app_.st.TwipsPerPixelY);
    return {twips.x() / tx, twips.y() / ty, twips.width() / tx, twips.height() / ty};
}

QLabel *About::addLabel(QWidget *parent, const char *name, const QString &text, QRect twips)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QLatin1String(name));
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    l->setAttribute(Qt::WA_TranslucentBackground);
    l->setGeometry(pixels(twips));
    return l;
}

QLabel *About::label(int n) const
{
    switch (n) {
    case ProductLabel:
        return Label1;
    case VersionLabel:
        return Label2;
    case AuthorLabel:
        return Label3;
    case WebLabel:
        return Label4;
    case MailLabel:
        return Label5;
    case NoteLabel:
        return Label7;
    default:
        return nullptr;
    }
}

void About::linkClicked(const QUrl &url)
{
    openAboutLink(url);
    close();
}

void About::closeEvent(QCloseEvent *event)
{
    AboutUnload(app_.own<WindowsState>());
    event->accept();
}

void About::keyPressEvent(QKeyEvent *event)
{
    // A box that only informs closes on Escape, as a dialog does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool About::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != Label4 && watched != Label5)
        return QWidget::eventFilter(watched, event);
    // A click: the left button pressed and let go over the same line.
    if (event->type() == QEvent::MouseButtonPress) {
        auto *me = static_cast<QMouseEvent *>(event);
        pressed_ = me->button() == Qt::LeftButton ? watched : nullptr;
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        auto *me = static_cast<QMouseEvent *>(event);
        const bool click = me->button() == Qt::LeftButton && pressed_ == watched
                           && static_cast<QWidget *>(watched)->rect().contains(me->position().toPoint());
        pressed_ = nullptr;
        if (click)
            linkClicked(watched == Label4 ? links_.web : links_.mail);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace tw
