#include "host/InstanceGuard.h"

#include "host/HandOverFrame.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace standalone {

namespace {

constexpr char kLockName[] = "TIRN6_TIRN8 Editor.lock";
constexpr char kSocketName[] = "TIRN6_TIRN8 Editor.socket";
constexpr char kAnswer = 1;

// How long a peer may take to send its frame before it is dropped.
constexpr int kFrameTimeoutMs = 3000;

bool peerUser(QLocalSocket* socket, uid_t* uid)
{
    ucred credentials{};
    socklen_t size = sizeof credentials;
    const int fd = static_cast<int>(socket->socketDescriptor());
    if (fd < 0 || getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &size) != 0 || size != sizeof credentials)
        return false;
    *uid = credentials.uid;
    return true;
}

} // namespace

QString InstanceGuard::runtimeFolder(QString* error)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty()) {
        const QFileInfo info(runtime);
        if (info.isDir() && info.isWritable())
            return QDir::cleanPath(runtime);
        if (error)
            *error = QStringLiteral("the runtime folder %1 cannot be used").arg(runtime);
        return {};
    }
    const QString folder = QDir::tempPath() + QStringLiteral("/tirn6-tirn8-editor-") + QString::number(geteuid());
    const QByteArray native = QFile::encodeName(folder);
    if (mkdir(native.constData(), 0700) != 0 && errno != EEXIST) {
        if (error)
            *error = QStringLiteral("cannot make %1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return {};
    }
    struct stat st {};
    if (lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
        (st.st_mode & 077) != 0) {
        if (error)
            *error = QStringLiteral("%1 is not a private folder of this user").arg(folder);
        return {};
    }
    return folder;
}

InstanceGuard::InstanceGuard(QString folder, QObject* parent)
    : QObject(parent)
    , folder_(std::move(folder))
{
    peerCheck_ = [](uid_t uid) { return uid == geteuid(); };
}

InstanceGuard::~InstanceGuard()
{
    stopListening();
}

QString InstanceGuard::lockPath() const
{
    return folder_ + QLatin1Char('/') + QLatin1String(kLockName);
}

QString InstanceGuard::socketPath() const
{
    return folder_ + QLatin1Char('/') + QLatin1String(kSocketName);
}

InstanceGuard::Role InstanceGuard::acquire(QString* error)
{
    // The lock names its owner by program; before an application exists
    // that name is empty, and a later copy would then take a live copy's
    // lock for a dead one's. It is the program's file name, as Qt's own.
    if (QCoreApplication::instance() == nullptr) {
        const QString self = QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget();
        if (!self.isEmpty())
            QCoreApplication::setApplicationName(QFileInfo(self).fileName());
    }
    lock_ = std::make_unique<QLockFile>(lockPath());
    // Only a dead owner makes a lock stale, never its age: the running copy
    // may run for days.
    lock_->setStaleLockTime(0);
    if (lock_->tryLock(0))
        return Role::First;
    if (lock_->error() == QLockFile::LockFailedError)
        return Role::Second;
    if (error)
        *error = QStringLiteral("cannot make the lock %1").arg(lockPath());
    return Role::Failed;
}

bool InstanceGuard::listen(QString* error)
{
    if (server_ == nullptr) {
        server_ = new QLocalServer(this);
        server_->setSocketOptions(QLocalServer::UserAccessOption);
        connect(server_, &QLocalServer::newConnection, this, &InstanceGuard::accept);
    }
    // We hold the lock, so a socket left here is a dead copy's.
    QLocalServer::removeServer(socketPath());
    if (server_->listen(socketPath()))
        return true;
    if (error)
        *error = QStringLiteral("cannot listen on %1: %2").arg(socketPath(), server_->errorString());
    return false;
}

void InstanceGuard::stopListening()
{
    delete server_;
    server_ = nullptr;
}

void InstanceGuard::setPeerCheck(std::function<bool(uid_t)> check)
{
    peerCheck_ = std::move(check);
}

void InstanceGuard::accept()
{
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        uid_t uid = 0;
        if (!peerUser(socket, &uid) || !peerCheck_ || !peerCheck_(uid)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // A peer that never completes its frame is dropped after a while.
        auto* timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, socket, [socket] {
            socket->abort();
            socket->deleteLater();
        });
        timer->start(kFrameTimeoutMs);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void InstanceGuard::readFrom(QLocalSocket* socket)
{
    QByteArray received = socket->property("frame").toByteArray();
    // Never more than one frame's worth: a longer stream is not a frame.
    const qint64 room = 4 + 2 * static_cast<qint64>(kMaxHandOverUnits) + 1 - received.size();
    received += socket->read(room > 0 ? room : 1);
    const HandOverFrame frame = HandOverFrame::read(received);
    switch (frame.status) {
    case HandOverFrame::Status::NeedMore:
        socket->setProperty("frame", received);
        return;
    case HandOverFrame::Status::Invalid:
        socket->abort();
        socket->deleteLater();
        return;
    case HandOverFrame::Status::Complete:
        break;
    }
    if (socket->bytesAvailable() > 0) {
        socket->abort();
        socket->deleteLater();
        return;
    }
    socket->setProperty("frame", QVariant());
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    // Opening the document may run a dialog of its own; the peer may be
    // gone when it ends.
    QPointer<QLocalSocket> peer(socket);
    emit handOverReceived(frame.path);
    if (peer.isNull() || peer->state() != QLocalSocket::ConnectedState)
        return;
    socket->write(&kAnswer, 1);
    socket->flush();
    socket->disconnectFromServer();
}

bool InstanceGuard::handOver(const QString& folder, const QString& path, int timeoutMs)
{
    QByteArray frame = HandOverFrame::write(path);
    if (frame.isEmpty())
        frame = HandOverFrame::write(QString()); // too long to carry: only raise the running copy
    QLocalSocket socket;
    socket.connectToServer(folder + QLatin1Char('/') + QLatin1String(kSocketName));
    if (!socket.waitForConnected(timeoutMs))
        return false;
    socket.write(frame);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(timeoutMs))
        return false;
    char answer = 0;
    return socket.read(&answer, 1) == 1 && answer == kAnswer;
}

} // namespace standalone
