// The second start's hand-over as the running player receives it: the
// service on a session bus of the test program's own, called from a
// connection of its own as a second start calls it.
#include "core/instanceservice.h"

#include "core/shutdown.h"
#include "support/playerfixture.h"
#include "support/privatebus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDir>

#include <memory>

using namespace tw;

namespace {

[[maybe_unused]] const auto *const kBusEnvironment = ::testing::AddGlobalTestEnvironment(new test::PrivateSessionBus);

const QString kInvalidArgs = QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs");

class HandOver : public test::PlayerFixture {
protected:
    void SetUp() override
    {
        if (test::PrivateSessionBus::address().isEmpty())
            GTEST_SKIP() << "needs the session bus that ./test.sh starts, and dbus-daemon";
        PlayerFixture::SetUp();
        service = std::make_unique<InstanceService>(*app);
        // The name is claimed while the window runs.
        ASSERT_TRUE(test::waitFor([&] { return service->registered(); }, 10000));
        service->startUpDone();
        music.addAlbum("Jazz", 1);
        other.addAlbum("Next", 1, {"b1.mp3"});
        start();
        ASSERT_TRUE(plays(0, 0));
    }
    void TearDown() override
    {
        service.reset();
        PlayerFixture::TearDown();
    }

    // Open(folder) from a second start; answers the error's name, empty
    // when the call was taken. The player serves the bus meanwhile.
    static QString open(const QByteArray &folder)
    {
        QDBusConnection caller =
            QDBusConnection::connectToBus(test::PrivateSessionBus::address(), QStringLiteral("second-start"));
        QDBusMessage call = QDBusMessage::createMethodCall(
            QString::fromLatin1(InstanceService::kServiceName), QString::fromLatin1(InstanceService::kObjectPath),
            QString::fromLatin1(InstanceService::kInterface), QStringLiteral("Open"));
        call << folder;
        const QDBusPendingCall pending = caller.asyncCall(call, 5000);
        test::waitFor([&] { return pending.isFinished(); }, 10000);
        const QDBusMessage reply = pending.reply();
        return reply.type() == QDBusMessage::ReplyMessage ? QString() : reply.errorName();
    }
    // Lets whatever the call may have set going run its course.
    static void settle()
    {
        test::waitFor([] { return false; }, 300);
    }
    bool stillPlaysJazz() const
    {
        return app->st.Dir1 == music.root() && player.FileName() == music.path("Jazz/01.mp3")
               && player.PlayState() == MediaPlayer::Playing;
    }

    test::Collection other;
    std::unique_ptr<InstanceService> service;
};

} // namespace

TEST_F(HandOver, OnlyTheAbsolutePathOfAFolderIsTaken)
{
    const QByteArray root = QFile::encodeName(other.root());
    const struct {
        const char *what;
        QByteArray folder;
    } refused[] = {
        // Cut at the NUL it would name the other collection.
        {"a NUL byte", root + QByteArray("\0/elsewhere", 11)},
        {"a relative path", QFile::encodeName(QDir::current().relativeFilePath(other.root()))},
        {"a folder that does not exist", root + "/gone"},
        {"a file", QFile::encodeName(other.path("Next/b1.mp3"))},
    };
    for (const auto &r : refused) {
        SCOPED_TRACE(r.what);
        EXPECT_EQ(open(r.folder), kInvalidArgs);
        settle();
        EXPECT_TRUE(stillPlaysJazz()) << player.FileName().toStdString();
    }
    EXPECT_EQ(open(root), "");
    EXPECT_TRUE(test::waitFor([&] { return player.FileName() == other.path("Next/b1.mp3"); }, 10000));
}

// The collection's drive is gone and the "will terminate" message is up:
// a second start then must not make the hidden player scan and play.
TEST_F(HandOver, RefusedOnceTheLostDriveMessageIsUp)
{
    QString answer = QStringLiteral("<no call>");
    loader->messageHook = [&](const QString &message) {
        messages << message;
        answer = open(QFile::encodeName(other.root()));
        settle(); // the box waits for its OK
    };
    PathLost(*app);
    ASSERT_EQ(messages, QStringList{"Error accessing path, Tunewell will terminate"});
    EXPECT_EQ(answer, "org.tunewell.Tunewell.Error.Ending");
    settle();
    EXPECT_EQ(app->st.Dir1, music.root());
    EXPECT_NE(player.PlayState(), MediaPlayer::Playing);
}
