// "新的位置..." through Qt's own folder dialog on the X server, answered the
// way a user answers it: a folder typed into it, Return; or Escape.
#include "core/rescan.h"
#include "support/playerfixture.h"

#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

using namespace tw;

namespace {

class RealDialog : public test::PlayerFixtureOnX {
protected:
    void setUpOnX() override { showMainWindow(); }
    // Answers the dialog once it is up: types folder and Return, or Escape
    // when folder is empty. What the dialog showed is kept.
    void answerWith(const QString &folder)
    {
        auto *poll = new QTimer(loader.get());
        QObject::connect(poll, &QTimer::timeout, poll, [this, poll, folder] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll->deleteLater();
            title = dialog->windowTitle();
            openedOn = dialog->directory().absolutePath();
            if (folder.isEmpty()) {
                QTest::keyClick(dialog->windowHandle(), Qt::Key_Escape);
                return;
            }
            if (auto *name = dialog->findChild<QLineEdit *>("fileNameEdit"))
                name->setText(folder);
            QTest::keyClick(dialog->windowHandle(), Qt::Key_Return);
        });
        poll->start(50);
    }

    QString title, openedOn;
    test::Collection other;
};

} // namespace

TEST_F(RealDialog, AFolderChosenInItBecomesTheCollection)
{
    music.addAlbum("a", 1);
    other.addAlbum("x", 1);
    other.addAlbum("y", 1);
    start();

    answerWith({});
    OptReScan(*app);
    EXPECT_EQ(title, "扫描新的位置...");
    EXPECT_EQ(openedOn, music.root()); // on the collection root
    EXPECT_EQ(app->st.Dir1, music.root());

    answerWith(other.root());
    OptReScan(*app);
    EXPECT_EQ(app->st.Dir1, other.root());
    EXPECT_EQ(app->st.List1.toStringList(), QStringList({other.path("x"), other.path("y")}));
    EXPECT_TRUE(test::waitFor([&] { return player.FileName() == other.path("x") + "/01.mp3"; }, 5000));
}
