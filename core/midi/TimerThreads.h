#pragma once

#include "core/console_export.h"

#include <QThread>

#include <chrono>
#include <condition_variable>
#include <mutex>

class IEditorHost;
class N4VIMemAPI;
class QWidget;

// The locks are the standard library's, which thread checkers see through.
// Waits run to a deadline of the monotonic clock, so a spurious wake-up
// never ends a period early.

// The end of a QThread as thread checkers can see it. QThread::wait is
// invisible to them (Qt is not built with the checker), and Qt's own
// bookkeeping runs on the thread after run() returns: a destructor that
// calls waitUntilGone() after wait() is ordered after all of it. run()
// calls entered() first; without it waitUntilGone() returns at once.
class ThreadEndGate {
public:
    void entered();
    void waitUntilGone();

private:
    friend struct ThreadEndNotice;
    void gone();

    std::mutex m_lock;
    std::condition_variable m_condition;
    bool m_alive = false;
};

// A watchdog on a thread of its own: each startTimer kicks it; when one of
// its periods passes without a kick, it emits timeOut() once (on its own
// thread) and disarms itself. The periods follow the thread's loop, so
// timeOut() comes more than one and at most two intervals after the last
// kick. The owner starts the thread; destroying the timer stops it.
class CONSOLE_API CTimerThread : public QThread {
    Q_OBJECT
public:
    explicit CTimerThread(int intervalMs, QObject* parent = nullptr);
    ~CTimerThread() override;

    // Arms (and restarts) the watchdog; any thread.
    void startTimer();
    // Disarms it; any thread.
    void stopTimer();
    // Started and since then neither fired nor stopped; any thread.
    bool armed() const;
    int interval() const { return m_interval; }

signals:
    void timeOut();

protected:
    void run() override;

private:
    std::condition_variable m_workCondition;
    mutable std::mutex m_lock; // guards the three flags
    bool m_stopRequested = false;
    bool m_active = false;
    bool m_kicked = false;
    const int m_interval; // ms
    ThreadEndGate m_end;
};

// Asks the instrument for its heart beat once per period of the memory's
// timing record (activeSenseMs) in which it was not restarted: a parameter
// request for 70 00 06 with the device number of preference 0, sent under
// the memory's mutex through MAPI_sendMIDI; nothing without preferences.
// Runs from construction (at low priority) to destruction.
class CONSOLE_API ActiveSenseRequest : public QThread {
    Q_OBJECT
public:
    explicit ActiveSenseRequest(N4VIMemAPI* memory);
    ~ActiveSenseRequest() override;

    // Ends the current period without a request; a new one begins.
    void restart();

protected:
    void run() override;

private:
    void sendRequest();

    N4VIMemAPI* m_memApi; // not owned
    std::condition_variable m_condition;
    std::mutex m_lock; // guards the two flags
    bool m_stopRequested = false;
    // Set by restart (and the destructor): the wait ended by a wake-up, not
    // by its time.
    bool m_woken = false;
    ThreadEndGate m_end;
};

// A timer with a Qt timer's interface on a thread of its own: interval,
// single shot, start, stop, an immediate expiry, a callback and timeout().
// The callback runs before the signal, on the timer's thread; it and the
// slots it triggers there may call the setters, start and stop.
class CONSOLE_API CTimer : public QThread {
    Q_OBJECT
public:
    using Callback = void (*)(QObject* argument);

    CTimer();
    CTimer(QObject* parent, QThread::Priority priority);
    ~CTimer() override;

    void setInterval(int ms);
    void setSingleShot(bool singleShot);
    void setTimeoutCallback(Callback callback, QObject* argument);
    int interval() const;
    bool isActive() const;
    bool isSingleShot() const;

signals:
    void timeout();

public slots:
    void start(int msec);
    void start();
    void stop();
    // Fires a running timer at once; its interval continues from there.
    void expire();

protected:
    void run() override;

private:
    enum State { StartRequested = 0, StopRequested = 1, Running = 2, Idle = 3 };
    // Changes fields under the lock that fits the calling thread and tells
    // the timer.
    template <class Change> void command(Change change);
    // One round of processing after a wait; false ends it.
    bool process();

    mutable std::recursive_mutex m_settingsLock; // guards every field below but m_woken
    std::mutex m_waitLock;                       // guards m_woken, the condition's lock
    std::condition_variable m_condition;
    bool m_woken = false;
    int m_state = Idle;
    bool m_commandPending = false;
    int m_interval = 0; // ms
    bool m_active = false;
    bool m_singleShot = false;
    Callback m_callback = nullptr;
    QObject* m_callbackArgument = nullptr;
    bool m_stopRequested = false;
    ThreadEndGate m_end;
};

// The parent widget of the host's window (IEditorHost::hostWidget, 0 =
// success), for the editor core's message boxes; null without a host or a
// window.
CONSOLE_API QWidget* parentWidgetOfClientSite(IEditorHost* host);
