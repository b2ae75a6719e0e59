#pragma once

#include "core/console_export.h"
#include "core/midi/BulkError.h"

#include <QList>
#include <QObject>
#include <QThread>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class CTimerThread;
class N4VIMemAPI;

// Sends a batch of library items to the instrument as bulk transfers while
// its caller waits. The GUI thread queues the items (queueBulk) and then
// waits (sendAndWait); the sender's thread hands them to the bulk
// assistant; the end of the transfer (bulkEnded) ends the wait. Every wait
// is bounded by the memory's timing record (bulkSenderLimitMs).
class CONSOLE_API CSynchronousBulkSender : public QThread {
    Q_OBJECT
public:
    explicit CSynchronousBulkSender(N4VIMemAPI* memory);
    ~CSynchronousBulkSender() override;

    // Waits (processing events without user input) for a quiet moment of
    // the bulk bracket, then queues the job; false, with nothing queued,
    // when no quiet moment came within the limit.
    bool queueBulk(int kind, int number);
    // Online: runs the queued jobs and waits for their end, at most the
    // limit. Offline the jobs are dropped; with none queued it returns at once.
    void sendAndWait();
    // The jobs queued and not yet handed on (for the windows and tests).
    int pendingCount() const;

public slots:
    // The end of a bulk transfer; acts once per batch, from any thread.
    void bulkEnded(bool ok);

protected:
    void run() override;

private:
    struct Job {
        std::int32_t kind;
        std::int32_t number;
    };
    // Under m_lock: the batch is over, waiters wake.
    void finishBatch();
    bool online() const;

    N4VIMemAPI* m_memApi;      // not owned
    mutable std::mutex m_lock; // guards every member below
    std::condition_variable m_finishedCondition;
    bool m_running = false;
    bool m_batchDone = true;
    QList<Job> m_pending;
};

// Checks before an automatic synchronisation that an instrument answers
// and is the right hardware: it waits for the heart beat, then sends the
// Identity Request and examines the reply. Lives on the GUI thread; its
// time-outs arrive there from two watchdogs of the memory's timing record
// (identityHeartBeatWaitMs and identityReplyWaitMs).
class CONSOLE_API CIdentityRequest : public QObject {
    Q_OBJECT
public:
    explicit CIdentityRequest(N4VIMemAPI* memory);
    ~CIdentityRequest() override;

    static constexpr std::uint8_t kRequest[] = {0xF0, 0x7E, 0x00, 0x06, 0x01, 0xF7};

    // GUI thread: waits for the heart beat (two periods at most).
    void startActiveSense();
    // Pre-receive thread: the heart beat came; the identity is asked.
    void onHeartBeat();
    void requestIdentity();
    // Receive thread, for every system-exclusive message: true when it was
    // the awaited reply and is consumed. Reads only [bytes, bytes + length).
    bool takeReply(int length, const unsigned char* bytes);

    int machineVersion() const;
    bool activeSenseWaiting() const { return m_activeSenseWaiting.load(); }
    bool identityWaiting() const { return m_identityWaiting.load(); }

signals:
    void emitMachineVersion(int version);
    void emitTimeOutErr(Bulk::Error error);
    void emitIncorrectHardware();

private slots:
    void timeOutErr();
    void activeSenseTimeOut();

private:
    N4VIMemAPI* m_memApi; // not owned
    CTimerThread* m_identityTimer;
    CTimerThread* m_activeSenseTimer;
    mutable std::mutex m_lock; // guards m_machineVersion
    int m_machineVersion = -1;
    // Each written by one step of the sequence, read by others.
    std::atomic<bool> m_activeSenseWaiting{false};
    std::atomic<bool> m_identityWaiting{false};
    std::atomic<bool> m_identityRetried{false};
    std::atomic<bool> m_activeSenseRetried{false};
};
