#pragma once

// One running copy per user. A lock file "TIRN6_TIRN8 Editor.lock" in the
// user's runtime folder marks the running copy; it listens on the local
// socket "TIRN6_TIRN8 Editor.socket" beside it (owner access only), and a
// later copy hands its document over that socket and ends.
//
// The lock is taken before any Qt application exists; listening and the
// hand-over need the event loop. GUI thread.

#include <QByteArray>
#include <QLockFile>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

namespace standalone {

class InstanceGuard : public QObject {
    Q_OBJECT

public:
    enum class Role { First, Second, Failed };

    static constexpr int kAnswerTimeoutMs = 3000;

    // $XDG_RUNTIME_DIR when set; otherwise a folder of this user's own
    // under the temporary folder, made with mode 0700 and refused when it is
    // someone else's, a link, or open to others. Empty with *error set when
    // neither can be used.
    static QString runtimeFolder(QString* error);

    explicit InstanceGuard(QString folder, QObject* parent = nullptr);
    ~InstanceGuard() override;

    QString lockPath() const;
    QString socketPath() const;

    // First: this copy holds the lock (a dead copy's lock is taken over).
    // Second: a live copy holds it. Failed: the lock cannot be made here.
    Role acquire(QString* error);
    // The first copy's socket, after removing a stale one. False with
    // *error set when it cannot listen.
    bool listen(QString* error);
    // Closes the socket (before the event loop's application goes).
    void stopListening();

    // A second copy: sends path (empty: none) to the running copy and waits
    // up to timeoutMs for its one-byte answer. False when no copy answered.
    static bool handOver(const QString& folder, const QString& path, int timeoutMs = kAnswerTimeoutMs);

    // Which peers may hand over; by default only this process's user.
    void setPeerCheck(std::function<bool(uid_t)> check);

signals:
    // A whole frame from an accepted peer; it is answered after the slots ran.
    void handOverReceived(const QString& path);

private:
    void accept();
    void readFrom(QLocalSocket* socket);

    QString folder_;
    std::unique_ptr<QLockFile> lock_;
    QLocalServer* server_ = nullptr;
    std::function<bool(uid_t)> peerCheck_;
};

} // namespace standalone
