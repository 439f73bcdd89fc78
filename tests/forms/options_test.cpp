// The options dialog on the X server: opened from its menu item, clicked
// at its own window coordinates, and what it leaves in the registry and
// the desktop's application folder.
#include "core/shutdown.h"
#include "forms/options.h"
#include "forms/taged.h"
#include "platform/drivetype.h"
#include "platform/folderentry.h"
#include "settings/reg.h"
#include "settings/regkeys.h"
#include "support/click.h"
#include "support/desktopexec.h"
#include "support/mp3gen.h"
#include "support/playerfixture.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <sys/resource.h>

using namespace tw;
using namespace tw::regkeys;

namespace {

class OptionsTest : public test::PlayerFixture {
protected:
    static void SetUpTestSuite()
    {
        // On the X server that ./test.sh starts, as a user sees it.
        test::ensureGuiAppOnX();
    }
    void SetUp() override
    {
        PlayerFixture::SetUp();
        ASSERT_TRUE(config.isValid() && data.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        // The program's folder must be on a disk for the dialog to open:
        // beside the build, not in a temporary folder that may be in RAM.
        ASSERT_TRUE(programDir.isValid());
        if (DriveType(programDir.path()) != DriveFixed)
            GTEST_SKIP() << "the build folder is not on a fixed disk";
        app->programPath = programDir.path() + "/tunewell";
        const QSize t = loader->twipsPerPixel();
        app->own<PlayerState>().TwipsPerPixelX = t.width();
        app->own<PlayerState>().TwipsPerPixelY = t.height();
        loader->move(300, 200);
        loader->show();
    }
    void TearDown() override
    {
        for (Options *o : loader->findChildren<Options *>())
            delete o;
        PlayerFixture::TearDown();
    }

    // The menu item "选项..." and the dialog it opens (null when none).
    Options *open()
    {
        loader->menus()->action("MnuRegSetup")->trigger();
        Options *dialog = nullptr;
        for (Options *o : loader->findChildren<Options *>())
            if (o->isVisible())
                dialog = o;
        if (dialog)
            test::waitFor([&] { return dialog->windowHandle() && dialog->windowHandle()->isExposed(); }, 5000);
        return dialog;
    }
    // A left click at the dialog's own coordinates, on a control's box or centre.
    void click(Options *dialog, QWidget *control)
    {
        ASSERT_EQ(control->window(), dialog);
        test::clickControl(control);
    }
    QString stored(const QString &name) const { return GetRegValue(HKEY_LOCAL_MACHINE, kAppKey, name); }
    QString verb(const QString &key) const { return GetRegValue(HKEY_CLASSES_ROOT, key, kDefaultValue); }
    QByteArray registryFile() const
    {
        QFile f(Registry::defaultPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray folderEntry() const
    {
        QFile f(folderEntryPath());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    static int checkedStyle(Options *d)
    {
        for (int i = 0; i < 4; ++i)
            if (d->optStyle(i)->isChecked())
                return i;
        return -1;
    }

    QTemporaryDir config, data;
    QTemporaryDir programDir{QStringLiteral(TW_BINARY_DIR "/options-test-XXXXXX")};
};

} // namespace

TEST_F(OptionsTest, LooksAsDesigned)
{
    Options *d = open();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->windowTitle(), "选项设置");
    EXPECT_TRUE(d->windowFlags() & Qt::Tool);
    EXPECT_FALSE(d->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_EQ(d->windowModality(), Qt::NonModal);
    EXPECT_EQ(d->parentWidget(), loader.get()); // owned by the main window
    EXPECT_EQ(d->size(), QSize(378, 214));      // 5670 x 3210 twips at 15 a pixel: a row for loudness
    EXPECT_LE((d->geometry().center() - loader->frameGeometry().center()).manhattanLength(), 2);

    // Places in pixels (twips / 15), captions, and every caption whole.
    const struct {
        QWidget *w;
        QRect place;
        const char *caption;
    } rows[] = {
        {d->chkRclick(), {8, 8, 217, 25}, "加入驱动器和文件夹右键菜单"},
        {d->chkSave(), {8, 40, 217, 17}, "记住窗口退出时的位置"},
        {d->frame2(), {0, 64, 225, 81}, "提示:"},
        {d->label2(), {8, 16, 209, 57}, nullptr},
        {d->frame1(), {240, 16, 129, 129}, "壁纸风格"},
        {d->optStyle(0), {24, 32, 89, 13}, "不变"},
        {d->optStyle(3), {24, 56, 89, 13}, "拉伸"},
        {d->optStyle(1), {24, 80, 73, 13}, "居中"},
        {d->optStyle(2), {24, 104, 73, 13}, "平铺"},
        {d->command1(), {8, 152, 169, 25}, "全部恢复为默认设置"},
        {d->command2(), {288, 152, 73, 25}, "关闭"},
        {d->lblReplayGain(), {8, 186, 169, 17}, nullptr},
        {d->cboReplayGain(), {184, 183, 97, 22}, nullptr},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.w->objectName().toStdString());
        if (qobject_cast<QRadioButton *>(r.w)) {
            // As tall as the style's circle needs, about the same middle.
            EXPECT_EQ(r.w->x(), r.place.x());
            EXPECT_EQ(r.w->width(), r.place.width());
            EXPECT_LE(qAbs(r.w->geometry().center().y() - r.place.center().y()), 1);
            EXPECT_EQ(r.w->height(), qMax(r.place.height(), r.w->sizeHint().height()));
        } else {
            EXPECT_EQ(r.w->geometry(), r.place);
        }
        if (auto *b = qobject_cast<QAbstractButton *>(r.w)) {
            EXPECT_EQ(b->text(), QString::fromUtf8(r.caption));
            // A push button's hint has a minimum width of its own; its text must fit.
            if (qobject_cast<QPushButton *>(b))
                EXPECT_LE(b->fontMetrics().horizontalAdvance(b->text()) + 8, b->width());
            else
                EXPECT_LE(b->sizeHint().width(), b->width());
            EXPECT_LE(b->fontMetrics().tightBoundingRect(b->text()).height(), b->height());
        } else if (auto *g = qobject_cast<QGroupBox *>(r.w)) {
            EXPECT_EQ(g->title(), QString::fromUtf8(r.caption));
            EXPECT_LE(g->fontMetrics().horizontalAdvance(g->title()) + 16, g->width());
        }
    }
    EXPECT_EQ(d->lblReplayGain()->text(), "音量均衡 (ReplayGain):");
    EXPECT_LE(d->lblReplayGain()->sizeHint().width(), d->lblReplayGain()->width());
    EXPECT_EQ(d->cboReplayGain()->count(), 3);
    EXPECT_EQ(d->cboReplayGain()->currentIndex(), 2); // by album, the default
    EXPECT_TRUE(d->label2()->text().startsWith("当你选中关联壁纸后选项"));
    EXPECT_LE(d->label2()->heightForWidth(d->label2()->width()), d->label2()->height()); // the hint fits
    EXPECT_EQ(d->label2()->textFormat(), Qt::PlainText);
    // The hint in dark blue, its caption bold; the style buttons top to bottom.
    EXPECT_EQ(d->label2()->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_EQ(d->frame2()->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    EXPECT_TRUE(d->frame2()->font().bold());
    EXPECT_FALSE(d->label2()->font().bold());
    EXPECT_TRUE(d->chkRclick()->x() < d->frame1()->x());
    EXPECT_EQ(d->chkRclick()->layoutDirection(), Qt::RightToLeft); // the text left of the box

    // A picture to look at.
    QDir().mkpath(TW_BINARY_DIR "/screenshots");
    const QPixmap shot =
        d->screen() && qEnvironmentVariableIsSet("TW_TEST_ON_X") ? d->screen()->grabWindow(d->winId()) : d->grab();
    EXPECT_TRUE(shot.save(TW_BINARY_DIR "/screenshots/options.png"));
}

TEST_F(OptionsTest, OpensFromTheStoredValuesAndWritesNothing)
{
    // No values at all: both boxes clear, "不变" selected.
    Options *d = open();
    ASSERT_TRUE(d);
    EXPECT_FALSE(d->chkRclick()->isChecked());
    EXPECT_FALSE(d->chkSave()->isChecked());
    EXPECT_EQ(checkedStyle(d), 0);
    EXPECT_EQ(app->st.WallpaperStyleOpt, -1);
    EXPECT_EQ(app->st.SavedTop, -1);
    EXPECT_TRUE(registryFile().isEmpty());
    d->close();

    // Stored values: the style's button (none for a value no button names),
    // the drive verb alone ticks the box, a remembered position ticks ChkSave.
    const struct {
        const char *style;
        int button;
    } rows[] = {{"-1", 0}, {"0", 1}, {"1", 2}, {"2", 3}, {"3", -1}, {"-2", -1}, {"77", -1}, {"x", 0}};
    SetRegValue(HKEY_CLASSES_ROOT, kDriveVerbCommand, kDefaultValue, REG_SZ, "/opt/tw/tunewell %1");
    SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, kTop, REG_SZ, "1500");
    SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, kLeft, REG_SZ, "3000");
    app->own<PlayerState>().RememberPos = true; // as a start with a stored position leaves it
    for (const auto &r : rows) {
        SCOPED_TRACE(r.style);
        SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, kStyleOption, REG_SZ, QString(r.style));
        const QByteArray before = registryFile();
        Options *d = open();
        ASSERT_TRUE(d);
        EXPECT_TRUE(d->chkRclick()->isChecked());
        EXPECT_TRUE(d->chkSave()->isChecked());
        EXPECT_EQ(checkedStyle(d), r.button);
        EXPECT_EQ(app->st.SavedTop, 1500);
        EXPECT_EQ(app->st.SavedLeft, 3000);
        EXPECT_EQ(registryFile(), before); // filling the controls wrote nothing
        EXPECT_FALSE(QFile::exists(folderEntryPath()));
        d->close();
    }
    EXPECT_EQ(app->st.WallpaperStyleOpt, -1); // "x" is no number: not found
}

TEST_F(OptionsTest, VerbBoxWritesBothVerbsAndTheFolderEntry)
{
    Options *d = open();
    ASSERT_TRUE(d);
    click(d, d->chkRclick());
    ASSERT_TRUE(d->chkRclick()->isChecked());
    const QString command = app->programPath + " %1";
    EXPECT_EQ(verb(kDriveVerbCommand), command);
    EXPECT_EQ(verb(kDirectoryVerbCommand), command);
    const auto exec = test::desktopEntryValue(folderEntry(), "Exec");
    ASSERT_TRUE(exec) << folderEntry().toStdString();
    EXPECT_EQ(test::execArguments(*exec, "/media/disc"), QStringList({app->programPath, "/media/disc"}));

    // Opened again it shows the box ticked; clearing it removes everything.
    d->close();
    d = open();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->chkRclick()->isChecked());
    click(d, d->chkRclick());
    EXPECT_FALSE(d->chkRclick()->isChecked());
    EXPECT_EQ(verb(kDriveVerbCommand), kNotFound);
    EXPECT_EQ(verb(kDirectoryVerbCommand), kNotFound);
    const Registry reg;
    EXPECT_FALSE(reg.openKey(HKEY_CLASSES_ROOT, kDriveVerb));
    EXPECT_FALSE(reg.openKey(HKEY_CLASSES_ROOT, kDirectoryVerb));
    EXPECT_FALSE(QFile::exists(folderEntryPath()));
}

TEST_F(OptionsTest, StyleButtonsStoreTheirOption)
{
    Options *d = open();
    ASSERT_TRUE(d);
    const struct {
        int button;
        const char *stored;
    } rows[] = {{3, "2"}, {1, "0"}, {2, "1"}, {0, "-1"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.button);
        click(d, d->optStyle(r.button));
        EXPECT_EQ(checkedStyle(d), r.button);
        EXPECT_EQ(stored(kStyleOption), r.stored);
        EXPECT_EQ(app->st.WallpaperStyleOpt, QString(r.stored).toInt());
    }
    // Nothing else is written by a style click.
    EXPECT_EQ(stored(kTop), kNotFound);
    EXPECT_EQ(verb(kDriveVerbCommand), kNotFound);
}

TEST_F(OptionsTest, RememberBoxActsAtExit)
{
    Options *d = open();
    ASSERT_TRUE(d);
    click(d, d->chkSave());
    EXPECT_TRUE(app->st.RememberPos);
    EXPECT_EQ(stored(kTop), kNotFound); // written at exit, not now
    // Opened again in the same session, the box says what the exit will do.
    d->close();
    d = open();
    ASSERT_TRUE(d);
    EXPECT_TRUE(d->chkSave()->isChecked());
    click(d, d->chkSave());
    EXPECT_FALSE(app->st.RememberPos);
    click(d, d->chkSave());
    d->close();
    ExitProgram(*app);
    EXPECT_EQ(stored(kTop), QString::number(200 * app->st.TwipsPerPixelY));
    EXPECT_EQ(stored(kLeft), QString::number(300 * app->st.TwipsPerPixelX));
}

TEST_F(OptionsTest, RestoreDefaultsRemovesEverythingButThePositionComesBack)
{
    app->own<PlayerState>().RememberPos = true;
    SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, kTop, REG_SZ, "1500");
    SetRegValue(HKEY_LOCAL_MACHINE, kAppKey, kLeft, REG_SZ, "3000");
    Options *d = open();
    ASSERT_TRUE(d);
    click(d, d->chkRclick());
    click(d, d->optStyle(3));
    ASSERT_EQ(stored(kStyleOption), "2");
    ASSERT_TRUE(QFile::exists(folderEntryPath()));

    const QPointer<Options> watch(d);
    click(d, d->command1());
    EXPECT_TRUE(test::waitFor([&] { return watch.isNull(); }, 3000)); // closed and unloaded
    const Registry reg;
    EXPECT_FALSE(reg.openKey(HKEY_LOCAL_MACHINE, kAppKey));
    EXPECT_FALSE(reg.openKey(HKEY_CLASSES_ROOT, kDriveVerb));
    EXPECT_FALSE(reg.openKey(HKEY_CLASSES_ROOT, kDirectoryVerb));
    EXPECT_FALSE(QFile::exists(folderEntryPath()));
    EXPECT_EQ(app->st.WallpaperStyleOpt, -1);
    EXPECT_TRUE(app->st.RememberPos);

    // The next exit writes the position again, and no style.
    ExitProgram(*app);
    EXPECT_EQ(stored(kTop), QString::number(200 * app->st.TwipsPerPixelY));
    EXPECT_EQ(stored(kLeft), QString::number(300 * app->st.TwipsPerPixelX));
    EXPECT_EQ(stored(kStyleOption), kNotFound);
}

TEST_F(OptionsTest, LoudnessChoiceIsStoredAndTakesEffect)
{
    Options *d = open();
    ASSERT_TRUE(d);
    d->cboReplayGain()->setFocus();
    const struct {
        Qt::Key key;
        const char *stored;
    } rows[] = {{Qt::Key_Up, "1"}, {Qt::Key_Up, "0"}, {Qt::Key_Down, "1"}, {Qt::Key_Down, "2"}, {Qt::Key_Up, "1"}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.stored);
        QTest::keyClick(d->cboReplayGain(), r.key);
        EXPECT_EQ(stored(kReplayGain), r.stored);
        EXPECT_EQ(app->st.ReplayGainMode, QString(r.stored).toInt());
    }
    // Opened again it shows what is stored; the defaults put album back.
    d->close();
    d = open();
    ASSERT_TRUE(d);
    EXPECT_EQ(d->cboReplayGain()->currentIndex(), 1);
    const QPointer<Options> watch(d);
    click(d, d->command1());
    EXPECT_TRUE(test::waitFor([&] { return watch.isNull(); }, 3000));
    EXPECT_EQ(stored(kReplayGain), kNotFound);
    EXPECT_EQ(app->st.ReplayGainMode, 2);
}

// With a configuration folder that cannot be written, or a full disk, a
// click that cannot be saved is taken back at once and the user is told,
// once; the folder entry is not written for verbs the registry lacks.
TEST_F(OptionsTest, SettingsThatCannotBeSavedSaySoAndTheDialogShowsWhatIsStored)
{
    rlimit before{};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const QString blocked = config.filePath("blocked");
    ASSERT_TRUE(QDir().mkpath(blocked));
    ASSERT_TRUE(test::writeFile(blocked + "/tunewell", "a file where the folder should be"));
    const struct {
        const char *what;
        std::function<void()> spoil, mend;
    } cases[] = {
        {"a configuration folder that cannot be written", [&] { qputenv("XDG_CONFIG_HOME", blocked.toUtf8()); },
         [&] { qputenv("XDG_CONFIG_HOME", config.path().toUtf8()); }},
        // A limit on the size of files fails writes as a full disk does.
        {"a full disk",
         [&] {
             std::signal(SIGXFSZ, SIG_IGN);
             rlimit none = before;
             none.rlim_cur = 0;
             ::setrlimit(RLIMIT_FSIZE, &none);
         },
         [&] { ::setrlimit(RLIMIT_FSIZE, &before); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        app->own<PlayerState>().UnsavedSettingsTold = false;
        Options *d = open();
        ASSERT_TRUE(d);
        c.spoil();
        click(d, d->chkRclick());
        click(d, d->optStyle(3));
        click(d, d->chkSave());
        c.mend();
        ASSERT_EQ(messages.size(), 1) << messages.join('|').toStdString();
        EXPECT_TRUE(messages[0].startsWith("设置无法保存")) << messages[0].toStdString();
        // Each control shows what is stored, and the session acts on that.
        EXPECT_FALSE(d->chkRclick()->isChecked());
        EXPECT_EQ(checkedStyle(d), 0);
        EXPECT_FALSE(d->chkSave()->isChecked());
        EXPECT_EQ(app->st.WallpaperStyleOpt, -1);
        EXPECT_FALSE(app->st.RememberPos);
        EXPECT_FALSE(QFile::exists(folderEntryPath()));
        EXPECT_EQ(verb(kDriveVerbCommand), kNotFound);
        d->close();
        // Opened again, it shows the same.
        d = open();
        ASSERT_TRUE(d);
        EXPECT_FALSE(d->chkRclick()->isChecked());
        EXPECT_EQ(checkedStyle(d), 0);
        EXPECT_FALSE(d->chkSave()->isChecked());
        d->close();
    }
    // Where the settings can be saved again, the clicks are kept.
    Options *d = open();
    ASSERT_TRUE(d);
    click(d, d->chkRclick());
    EXPECT_TRUE(d->chkRclick()->isChecked());
    EXPECT_TRUE(QFile::exists(folderEntryPath()));
    EXPECT_EQ(messages.size(), 1);
}

TEST_F(OptionsTest, CloseButtonAndOneDialogAtATime)
{
    Options *d = open();
    ASSERT_TRUE(d);
    EXPECT_EQ(open(), d); // the menu again brings the same one forward
    EXPECT_EQ(loader->findChildren<Options *>().size(), 1);
    const QPointer<Options> watch(d);
    click(d, d->command2());
    EXPECT_TRUE(test::waitFor([&] { return watch.isNull(); }, 3000));
    EXPECT_TRUE(registryFile().isEmpty());
}

// The control that has the keyboard focus when the dialog opens shows it
// at once: it looks otherwise than when the focus is elsewhere.
TEST_F(OptionsTest, TheFocusedControlShowsItsFocus)
{
    Options *d = open();
    ASSERT_TRUE(d);
    d->activateWindow();
    ASSERT_TRUE(test::waitFor([&] { return d->isActiveWindow() && d->focusWidget(); }, 5000)) << "no focus";
    QWidget *focused = d->focusWidget();
    ASSERT_TRUE(focused->hasFocus());
    const QImage withFocus = focused->grab().toImage();
    focused->clearFocus();
    EXPECT_NE(focused->grab().toImage(), withFocus) << focused->objectName().toStdString();
}

TEST_F(OptionsTest, RefusedOffAFixedDisk)
{
    if (!QDir("/dev/shm").exists())
        GTEST_SKIP() << "no RAM disk at /dev/shm";
    QTemporaryDir ram("/dev/shm/tw-options-XXXXXX");
    ASSERT_TRUE(ram.isValid());
    app->programPath = ram.path() + "/tunewell";
    EXPECT_EQ(open(), nullptr);
    EXPECT_TRUE(loader->findChildren<Options *>().isEmpty());
    EXPECT_EQ(messages,
              QStringList({"Copy the application <" + ram.path() + "/tunewell> to a Hard Drive and Try Again !"}));

    messages.clear();
    app->programPath = "/no/such/folder/tunewell"; // a folder that is gone: refused as well
    EXPECT_EQ(open(), nullptr);
    EXPECT_EQ(messages.size(), 1);
}
