// The About box: one box however often it is opened, its link lines hand
// the right address to the desktop and close it, and shutdown closes it.
// Presses go to the box's own window at the line's place.
#include "core/commandline.h"
#include "core/shutdown.h"
#include "forms/about.h"
#include "forms/taged.h"
#include "support/mp3gen.h"
#include "support/playerfixture.h"

#include <QAction>
#include <QDir>
#include <QTemporaryDir>
#include <QApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPixmap>
#include <QTest>
#include <QWindow>

using namespace tw;

namespace {

// Takes what the box asks the desktop to open.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl &url) { urls << url; }
};

class AboutTest : public test::PlayerFixture {
protected:
    void SetUp() override
    {
        PlayerFixture::SetUp();
        for (const char *scheme : {"file", "mailto"})
            QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "open");
    }
    void TearDown() override
    {
        for (const char *scheme : {"file", "mailto"})
            QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
        PlayerFixture::TearDown();
    }
    void openFromMenu() { loader->menus()->action(QStringLiteral("OptAbout"))->trigger(); }
    int boxes() const
    {
        int n = 0;
        for (QWidget *w : QApplication::topLevelWidgets())
            n += qobject_cast<About *>(w) && w->isVisible();
        return n;
    }
    // A left click at the middle of a line, in the box's window.
    void click(QLabel *line)
    {
        About *box = loader->about();
        QWindow *window = box->windowHandle();
        const QPointF at = line->mapTo(box, line->rect().center());
        for (const QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
            QMouseEvent e(type, at, window->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
            QCoreApplication::sendEvent(window, &e);
        }
    }
    bool closed()
    {
        return test::waitFor([&] { return !loader->about() && boxes() == 0; }, 3000);
    }

    UrlCatcher catcher;
};

} // namespace

TEST_F(AboutTest, OpensOnceAndSaysWhatItIs)
{
    loader->move(200, 100);
    openFromMenu();
    openFromMenu();
    ASSERT_NE(loader->about(), nullptr);
    EXPECT_EQ(boxes(), 1);
    EXPECT_TRUE(app->st.AboutOpen);
    About *box = loader->about();
    EXPECT_EQ(box->windowTitle(), "关于");
    EXPECT_EQ(box->size(), QSize(247, 157));
    // Centred on the main window (give or take the window system's frame).
    EXPECT_LE((box->geometry().center() - loader->geometry().center()).manhattanLength(), 6);
    EXPECT_EQ(box->palette().color(QPalette::Window), QColor(224, 224, 224));
    EXPECT_EQ(box->label(1)->text(), "Tunewell");
    EXPECT_TRUE(box->label(1)->font().bold() && box->label(2)->font().bold());
    EXPECT_EQ(box->label(3)->text(), "作者:The Tunewell developers");
    EXPECT_EQ(box->label(5)->text(), "电子信箱：" + aboutContact());
    for (int n : {4, 5}) {
        EXPECT_EQ(box->label(n)->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_TRUE(box->label(n)->font().underline());
    }
    const QStringList note = box->label(7)->text().split('\n');
    ASSERT_EQ(note.size(), 3);
    EXPECT_EQ(note[1], "如你在使用中有任意建议或意见,请致信给:");
    EXPECT_EQ(note[2], QString(35, ' ') + "Tunewell 开发者");
    // Every line is seen whole.
    for (int n : {1, 2, 3, 4, 5})
        EXPECT_LE(box->label(n)->fontMetrics().horizontalAdvance(box->label(n)->text()), box->label(n)->width()) << n;
    EXPECT_LE(box->label(7)->heightForWidth(box->label(7)->width()), box->label(7)->height());
    for (int n : {1, 2, 3, 4, 5, 7})
        EXPECT_EQ(box->label(n)->textFormat(), Qt::PlainText) << n;
    // A picture to look at, when asked for, twice as large.
    if (const QString dir = qEnvironmentVariable("TW_SCREENSHOTS"); !dir.isEmpty()) {
        const QPixmap shot = box->grab();
        shot.scaled(shot.size() * 2).save(dir + "/about.png");
    }
}

TEST_F(AboutTest, EitherLinkOpensItsAddressAndClosesTheBox)
{
    openFromMenu();
    click(loader->about()->label(4));
    ASSERT_TRUE(closed());
    EXPECT_FALSE(app->st.AboutOpen);
    ASSERT_EQ(catcher.urls.size(), 1);
    // This program runs where it was built: the source tree's README.
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(TW_SOURCE_DIR "/README.md"));
    EXPECT_TRUE(QFileInfo(catcher.urls[0].toLocalFile()).isFile());

    openFromMenu();
    click(loader->about()->label(5));
    ASSERT_TRUE(closed());
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[1].scheme(), "mailto");
    EXPECT_EQ(catcher.urls[1].path(), aboutContact());
    EXPECT_EQ(catcher.urls[1].query(QUrl::FullyDecoded), "subject=Tunewell v3");
    // An address that reaches someone: the build's, never a placeholder.
    EXPECT_TRUE(aboutContact().contains('@') && !aboutContact().contains("example.")) << aboutContact().toStdString();

    // A press elsewhere in the box opens nothing.
    openFromMenu();
    click(loader->about()->label(3));
    EXPECT_NE(loader->about(), nullptr);
    EXPECT_EQ(catcher.urls.size(), 2);
}

TEST_F(AboutTest, InstalledReadmeComesFirst)
{
    QTemporaryDir prefix;
    const QString bin = prefix.filePath("bin"), doc = prefix.filePath("share/doc/tunewell");
    QDir().mkpath(bin);
    QDir().mkpath(doc);
    EXPECT_EQ(readmeLocation(bin), TW_SOURCE_DIR "/README.md");
    ASSERT_TRUE(test::writeFile(bin + "/README.md", "beside"));
    EXPECT_EQ(readmeLocation(bin), bin + "/README.md");
    ASSERT_TRUE(test::writeFile(doc + "/README.md", "installed"));
    EXPECT_EQ(readmeLocation(bin), doc + "/README.md");
}

TEST_F(AboutTest, OneVersionFromTheBuild)
{
    openFromMenu();
    ASSERT_NE(loader->about(), nullptr);
    EXPECT_EQ(loader->about()->label(2)->text(), QString("V%1 汉化版").arg(TUNEWELL_VERSION));
    EXPECT_EQ(versionText(), QString("tunewell %1\n").arg(TUNEWELL_VERSION)); // what --version prints
}

TEST_F(AboutTest, EscapeClosesIt)
{
    openFromMenu();
    ASSERT_NE(loader->about(), nullptr);
    QTest::keyClick(loader->about()->windowHandle(), Qt::Key_A); // other keys leave it open
    EXPECT_NE(loader->about(), nullptr);
    QTest::keyClick(loader->about()->windowHandle(), Qt::Key_Escape);
    EXPECT_TRUE(closed());
    EXPECT_FALSE(app->st.AboutOpen);
}

TEST_F(AboutTest, ShutdownClosesIt)
{
    openFromMenu();
    ExitProgram(*app);
    EXPECT_TRUE(closed());
    EXPECT_FALSE(app->st.AboutOpen);

    app->closing = false;
    openFromMenu();
    loader->messageHook = [this](const QString &) { EXPECT_FALSE(loader->about()->isVisible()); };
    PathLost(*app);
    EXPECT_TRUE(closed());
    EXPECT_FALSE(app->st.AboutOpen);
}

#include "about_test.moc"
