// The hand-over between two copies: the frame, the lock and the socket.

#include "host/HandOverFrame.h"
#include "host/InstanceGuard.h"
#include "host/tests/HostTestSupport.h"
#include "tests/support/ScopedEnvironment.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace standalone;

namespace {

// Builds a frame by hand rather than through HandOverFrame::write, so a row can give a count that
// does not match its body. The count goes out low byte first: 4097, which is 0x1001, becomes 01 10
// 00 00.
QByteArray frameOf(quint32 count, const QByteArray& body)
{
    QByteArray bytes(4, '\0');
    for (int k = 0; k < 4; ++k)
        bytes[k] = static_cast<char>((count >> (8 * k)) & 0xFF);
    return bytes + body;
}

// Two bytes for each UTF-16 unit, low byte first and with no closing zero: "a/b" becomes 61 00 2F
// 00 62 00.
QByteArray utf16(const QString& text)
{
    QByteArray bytes;
    for (QChar c : text) {
        bytes += static_cast<char>(c.unicode() & 0xFF);
        bytes += static_cast<char>(c.unicode() >> 8);
    }
    return bytes;
}

} // namespace

TEST(HandOverFrame, ReadsOnlyWholeBoundedFrames)
{
    using S = HandOverFrame::Status;
    // A frame counts UTF-16 units, not bytes, so "a/b" has count 3 and a six-byte body, and
    // cutting that body to five leaves the frame unfinished. A count above 4096 is Invalid
    // whatever follows it; the huge count must not end as NeedMore, which would keep a reader
    // waiting for bytes.
    const struct {
        const char* what;
        QByteArray bytes;
        S status;
        QString path;
    } rows[] = {
        {"nothing yet", QByteArray(), S::NeedMore, {}},
        {"part of the count", QByteArray(3, '\0'), S::NeedMore, {}},
        {"no document", frameOf(0, {}), S::Complete, {}},
        {"a path", frameOf(3, utf16("a/b")), S::Complete, "a/b"},
        {"half a unit short", frameOf(3, utf16("a/b").left(5)), S::NeedMore, {}},
        {"a byte after the frame", frameOf(3, utf16("a/b") + "x"), S::Invalid, {}},
        {"the longest path", frameOf(4096, utf16(QString(4096, 'p'))), S::Complete, QString(4096, 'p')},
        {"a count above the limit", frameOf(4097, {}), S::Invalid, {}},
        {"a huge count", frameOf(0xFFFFFFFFu, utf16("x")), S::Invalid, {}},
        {"a zero inside stays", frameOf(3, utf16(QString("a") + QChar(0) + "b")), S::Complete,
         QString("a") + QChar(0) + "b"},
    };
    for (const auto& row : rows) {
        const HandOverFrame frame = HandOverFrame::read(row.bytes);
        EXPECT_EQ(frame.status, row.status) << row.what;
        // Checked for unfinished and invalid frames too: their path must be empty, with no partial
        // text in it.
        EXPECT_EQ(frame.path, row.path) << row.what;
    }
}

TEST(HandOverFrame, WritesWhatItReads)
{
    // 11 is the length of "/home/user/" and 4 that of ".Q0E", so 244 letters bring the whole path
    // to 259.
    const QString path = "/home/user/" + QString(259 - 11 - 4, 'n') + ".Q0E";
    ASSERT_EQ(path.size(), 259);
    const QByteArray bytes = HandOverFrame::write(path);
    EXPECT_EQ(bytes.size(), 4 + 2 * 259);
    EXPECT_EQ(bytes.left(4), frameOf(259, {}));
    EXPECT_EQ(HandOverFrame::read(bytes).path, path);
    // No document is still a real frame, four zero bytes, while a path too long to carry gives no
    // bytes at all. A caller can therefore tell the two apart by the size.
    EXPECT_EQ(HandOverFrame::write(QString()), frameOf(0, {}));
    EXPECT_TRUE(HandOverFrame::write(QString(4097, 'x')).isEmpty()) << "too long to carry";
}

class InstanceGuardTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() { hosttest::ensureApplication(); }

    // A client that sends bytes and collects what comes back, without
    // blocking the event loop the guard answers from.
    struct Peer {
        explicit Peer(const QString& socketPath) { socket.connectToServer(socketPath); }
        bool send(const QByteArray& bytes)
        {
            // The guard runs on this same thread, so the wait has to keep the event loop turning;
            // a blocking wait would stop the guard from accepting.
            if (!QTest::qWaitFor([&] { return socket.state() == QLocalSocket::ConnectedState; }))
                return false;
            socket.write(bytes);
            socket.flush();
            return true;
        }
        // True when the guard answered 1; false when it dropped the peer.
        bool answered()
        {
            // The outcome of the wait is not needed: after a drop or a timeout the read below
            // returns no byte, which compares unequal to 1.
            QTest::qWaitFor(
                [&] { return socket.bytesAvailable() > 0 || socket.state() != QLocalSocket::ConnectedState; });
            return socket.read(1) == QByteArray(1, '\1');
        }
        QLocalSocket socket;
    };

    // GoogleTest makes a new fixture for each test, so no lock or socket is shared between tests.
    // The guards are locals of the test bodies and are gone before the folder is removed.
    QTemporaryDir dir;
};

TEST_F(InstanceGuardTest, FirstHoldsSecondSeesIt)
{
    InstanceGuard first(dir.path());
    QString error;
    ASSERT_EQ(first.acquire(&error), InstanceGuard::Role::First) << error.toStdString();
    InstanceGuard second(dir.path());
    EXPECT_EQ(second.acquire(&error), InstanceGuard::Role::Second);
}

TEST_F(InstanceGuardTest, KilledCopysLockIsTakenOver)
{
    // A lock whose owner is gone, as a killed copy leaves it.
    QProcess gone;
    gone.start("true", {});
    ASSERT_TRUE(gone.waitForFinished());
    // QProcess reports 0 as the id when no process is running, so a fixed number takes its place
    // then.
    const qint64 pid = gone.processId() != 0 ? gone.processId() : 999999;
    InstanceGuard guard(dir.path());
    {
        QFile lock(guard.lockPath());
        ASSERT_TRUE(lock.open(QIODevice::WriteOnly));
        // Process id, program name and host name, one to a line, as QLockFile lays them out. The
        // host must be this machine, since a process id means nothing on another.
        lock.write(QByteArray::number(pid) + "\nTIRN6_TIRN8 Editor\n" + QSysInfo::machineHostName().toUtf8() + "\n");
    }
    // And its socket file.
    {
        // Binding a local socket to a path that already exists fails, so listen() below succeeds
        // only if this leftover is cleared first.
        QFile stale(guard.socketPath());
        ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    }
    QString error;
    EXPECT_EQ(guard.acquire(&error), InstanceGuard::Role::First);
    EXPECT_TRUE(guard.listen(&error)) << error.toStdString();
}

TEST_F(InstanceGuardTest, FramesAreAnsweredOrDropped)
{
    InstanceGuard guard(dir.path());
    QString error;
    ASSERT_EQ(guard.acquire(&error), InstanceGuard::Role::First);
    ASSERT_TRUE(guard.listen(&error)) << error.toStdString();
    QSignalSpy received(&guard, &InstanceGuard::handOverReceived);

    const QString path259 = "/tmp/" + QString(250, 'q') + ".Q0E";
    const struct {
        const char* what;
        QByteArray bytes;
        bool answered;
    } rows[] = {
        {"a path", HandOverFrame::write("/x/song.Q0E"), true},
        {"no document", HandOverFrame::write(QString()), true},
        {"259 characters", HandOverFrame::write(path259), true},
        {"over-long count", frameOf(5000, utf16("x")), false},
        {"bytes after the frame", HandOverFrame::write("/x") + "zz", false},
    };
    QStringList expected;
    // One peer at a time, each answered or dropped before the next connects, so the signals arrive
    // in the order of the rows.
    for (const auto& row : rows) {
        Peer peer(guard.socketPath());
        ASSERT_TRUE(peer.send(row.bytes)) << row.what;
        EXPECT_EQ(peer.answered(), row.answered) << row.what;
        if (row.answered)
            expected << HandOverFrame::read(row.bytes).path;
    }
    // A short frame whose sender goes away.
    {
        // Promises ten units but brings two, four bytes of twenty. Nothing is added to the
        // expected list, so a signal for this part of a path would fail the comparison below.
        Peer peer(guard.socketPath());
        ASSERT_TRUE(peer.send(frameOf(10, utf16("ab"))));
        peer.socket.disconnectFromServer();
    }
    // The guard carries on.
    {
        Peer peer(guard.socketPath());
        ASSERT_TRUE(peer.send(HandOverFrame::write("/after")));
        EXPECT_TRUE(peer.answered());
        expected << "/after";
    }
    QStringList got;
    for (const QList<QVariant>& signal : received)
        got << signal.at(0).toString();
    EXPECT_EQ(got, expected);
    // The third answered row is the 259-character path; value() gives an empty string if fewer
    // signals came.
    EXPECT_EQ(got.value(2).size(), 259);
}

TEST_F(InstanceGuardTest, AnotherUsersFrameIsDropped)
{
    InstanceGuard guard(dir.path());
    QString error;
    ASSERT_EQ(guard.acquire(&error), InstanceGuard::Role::First);
    ASSERT_TRUE(guard.listen(&error));
    // Stands in for a peer with another user id, which the test cannot be. The frame sent is a
    // valid one, so only this check can cause the drop.
    guard.setPeerCheck([](uid_t) { return false; });
    QSignalSpy received(&guard, &InstanceGuard::handOverReceived);
    Peer peer(guard.socketPath());
    peer.send(HandOverFrame::write("/x/song.Q0E"));
    EXPECT_FALSE(peer.answered());
    EXPECT_EQ(received.count(), 0);
}

TEST_F(InstanceGuardTest, SocketIsTheOwnersOnly)
{
    InstanceGuard guard(dir.path());
    QString error;
    ASSERT_EQ(guard.acquire(&error), InstanceGuard::Role::First);
    ASSERT_TRUE(guard.listen(&error));
    struct stat st {};
    ASSERT_EQ(lstat(QFile::encodeName(guard.socketPath()).constData(), &st), 0);
    // The mask keeps the group and other bits: 0600 would leave 0, 0755 would leave 055.
    EXPECT_EQ(st.st_mode & 077, 0u);
}

TEST_F(InstanceGuardTest, RuntimeFolder)
{
    QString error;
    {
        TestSupport::ScopedEnvironment env{{"XDG_RUNTIME_DIR", dir.path().toUtf8().constData()}};
        EXPECT_EQ(InstanceGuard::runtimeFolder(&error), dir.path());
    }
    {
        // Kept in a variable so that the pointer passed to env stays valid for the whole block.
        const QByteArray notThere = dir.filePath("missing").toUtf8();
        TestSupport::ScopedEnvironment env{{"XDG_RUNTIME_DIR", notThere.constData()}};
        // A folder that is named but missing is an error; there is no fall back to the temporary
        // folder.
        EXPECT_TRUE(InstanceGuard::runtimeFolder(&error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
    {
        // Without one: a private folder of this user under the temporary folder.
        const QByteArray temp = dir.path().toUtf8();
        TestSupport::ScopedEnvironment env{{"XDG_RUNTIME_DIR", nullptr}, {"TMPDIR", temp.constData()}};
        const QString folder = InstanceGuard::runtimeFolder(&error);
        ASSERT_FALSE(folder.isEmpty()) << error.toStdString();
        EXPECT_TRUE(folder.startsWith(dir.path()));
        struct stat st {};
        ASSERT_EQ(lstat(QFile::encodeName(folder).constData(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0700u);
        // Opened to others, it is refused rather than used.
        chmod(QFile::encodeName(folder).constData(), 0755);
        // The second call meets the folder the first one made, now with mode 0755, and must return
        // nothing.
        EXPECT_TRUE(InstanceGuard::runtimeFolder(&error).isEmpty());
    }
}
