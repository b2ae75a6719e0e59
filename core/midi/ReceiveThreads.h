#pragma once

#include "core/console_export.h"

#include <QList>
#include <QThread>

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>

class CMidiReceive;

// One queued message: a heap copy of its bytes, owned until the worker that
// takes it deletes it.
class CONSOLE_API CMidiReceiveData {
public:
    CMidiReceiveData(const unsigned char* bytes, int length);
    virtual ~CMidiReceiveData();
    CMidiReceiveData(const CMidiReceiveData&) = delete;
    CMidiReceiveData& operator=(const CMidiReceiveData&) = delete;

    unsigned char* bytes;
    std::int32_t length;
    // A parameter change to one of the sixteen part addresses 37 pp 0E that
    // bursts of the instrument repeat: only the newest of a run survives.
    const bool mergeable;
    // A newer change of the same address followed it within its run: the
    // worker drops it unseen. Under the queue's lock.
    bool superseded = false;
};

// True when the bytes are a parameter change to 37 pp 0E (pp 00 to 0F).
CONSOLE_API bool isMergeableMessage(int length, const unsigned char* bytes);

// A queue with its worker thread. The MIDI input thread (and only a few
// others) append with addMessage, which copies and never blocks for long;
// the worker starts with the first accepted message and hands each message
// to the receiver. The locks are the standard library's, which thread
// checkers see through.
class CONSOLE_API CMidiReceiveThreadSuper : public QThread {
    Q_OBJECT
public:
    // Message bytes a queue holds at most; beyond, a message is dropped with
    // one diagnostic line (a flooding device cannot exhaust memory).
    static constexpr std::int64_t kMaxQueuedBytes = 16 * 1024 * 1024;

    explicit CMidiReceiveThreadSuper(CMidiReceive* receiver);
    // Stops the worker (a waitUntilIdle caller wakes as well) and deletes
    // every message still queued.
    ~CMidiReceiveThreadSuper() override;

    // Any producer thread: copies the message into the queue.
    void addMessage(const unsigned char* bytes, int length);
    bool isStopRequested() const;
    bool isQueueEmpty() const;
    // Messages dropped because the queue was full.
    std::int64_t droppedCount() const;
    // Messages accepted into the queue since the start (merged ones too).
    std::int64_t acceptedCount() const;

protected:
    // The enqueue filter; runs without the lock.
    virtual bool accept(const unsigned char* bytes, int length) = 0;
    // Runs under the lock just before a message is appended.
    virtual void beforeEnqueue(const unsigned char* bytes, int length);
    // Runs under the lock right after a message was appended.
    virtual void afterEnqueue(CMidiReceiveData* data);
    // Deletes every message and empties the queue; under the lock.
    void clearQueue();
    // Under the lock: takes the oldest message off the queue.
    CMidiReceiveData* takeFirst();

    CMidiReceive* const m_receiver;   // not owned
    QList<CMidiReceiveData*> m_queue; // oldest first
    std::int64_t m_queuedBytes = 0;
    std::int64_t m_dropped = 0;
    std::int64_t m_accepted = 0;
    bool m_dropping = false;   // the last message was dropped
    mutable std::mutex m_lock; // guards every member below and the queue
    std::condition_variable m_workCondition;
    std::condition_variable m_idleCondition;
    bool m_idleWaitPending = false;
    // When the quiet window of an idle wait began or an instrument message
    // last came during it, on the memory's clock (ms).
    std::int64_t m_quietStartMs = 0;
    bool m_busy = false;
    bool m_stopRequested = false;

    // The destructors of the two workers call this first, so no worker runs
    // on a half-destroyed object.
    void stopWorker();
};

// Sees every system-exclusive message first: answers the heart beat and
// counts the blocks of a running bulk transfer.
class CONSOLE_API CPreMidiReceiveThread : public CMidiReceiveThreadSuper {
    Q_OBJECT
public:
    using CMidiReceiveThreadSuper::CMidiReceiveThreadSuper;
    ~CPreMidiReceiveThread() override;

protected:
    bool accept(const unsigned char* bytes, int length) override;
    void run() override;
};

// Note messages and every system-exclusive message but the heart beat; merges
// superseded part changes and offers waitUntilIdle.
class CONSOLE_API CMidiReceiveThread : public CMidiReceiveThreadSuper {
    Q_OBJECT
public:
    using CMidiReceiveThreadSuper::CMidiReceiveThreadSuper;
    ~CMidiReceiveThread() override;

    // Blocks until the worker has worked off its queue and the instrument has
    // been quiet for the quiet window; returns at once when the worker is not
    // running or idle. Gives up after the receive-idle limit (false) or when
    // the thread stops. Any thread but the worker itself.
    bool waitUntilIdle();

protected:
    bool accept(const unsigned char* bytes, int length) override;
    void beforeEnqueue(const unsigned char* bytes, int length) override;
    void afterEnqueue(CMidiReceiveData* data) override;
    void run() override;

private:
    // Within a run of mergeable messages (no other message between them)
    // only the newest per address is delivered: the queued message of each
    // part address in the run that is still open at the tail, so that a
    // newer one marks it superseded at once, without a walk of the queue.
    // Under the lock.
    std::array<CMidiReceiveData*, 16> m_openRun{};
};
