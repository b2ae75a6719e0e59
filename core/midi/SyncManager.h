#pragma once

#include "core/console_export.h"
#include "core/midi/BulkError.h"
#include "core/midi/TimerThreads.h"
// The address type uses C++20 comparisons that moc cannot parse; moc needs
// only its name.
#ifndef Q_MOC_RUN
#include "core/midi/Address.h"
#endif

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QThread>
#include <QWaitCondition>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

class ITotalRecallCallback;
class N4VIMemAPI;
class CSyncManager;

namespace N4VEditorMidi {
// Which way a group of data travels in a synchronisation.
enum SyncDirection : int {
    EditorToInstrument = 0,
    InstrumentToEditor = 1,
    NoDirection = 2,
};
} // namespace N4VEditorMidi

// What a synchronisation manager runs: start, end early, end.
class CONSOLE_API ISyncManager {
public:
    virtual ~ISyncManager() = default;
    virtual bool start() = 0;
    virtual void checkFinished() = 0;
    virtual void finish(bool completed) = 0;
};

// Sends or asks for a short list of single parameters, one at a time: each
// answer of the instrument (through the receive dispatcher's
// parameterChangeReceive, on the main receive thread) sends the next.
class CONSOLE_API CSyncParamSender : public QObject {
    Q_OBJECT
public:
    struct SyncParamEntry {
        N4VEditorMidi::Address address;
        std::int32_t direction;
    };

    CSyncParamSender(N4VIMemAPI* memApi, CSyncManager* manager);
    ~CSyncParamSender() override;

    void setList(const QList<SyncParamEntry>& entries);
    // Connects to the dispatcher's reports and sends the first entry.
    bool start();
    void setDeviceNumber(int number) { m_deviceNumber = number; }
    // The list is over or dropped: no more answers are taken.
    void stop();

signals:
    void progress(int percent);

public slots:
    void parameterChangeReceived(N4VEditorMidi::Address address, int value);
    void parameterChangeError(Bulk::Error error);

private:
    bool sendNext();
    // Sends the mode change request carrying the editor's mode (or the
    // voice-mode program).
    bool sendChangeRequest(const N4VEditorMidi::Address& address);
    // Updates the progress; true when the list is complete.
    bool updateProgress();
    void connectReports(bool connect);

    N4VIMemAPI* const m_memApi;    // not owned
    CSyncManager* const m_manager; // the parent
    std::mutex m_lock;             // guards the four members below
    QList<SyncParamEntry> m_entries;
    N4VEditorMidi::Address m_current;
    std::int32_t m_total = 0;
    int m_modeSends = 0;
    std::atomic<int> m_deviceNumber{0};
};

// Runs one synchronisation of editor and instrument as a queue of weighted
// features: bulk transfers through the memory's bulk steps, or parameter
// lists through the parameter sender. Lives on the GUI thread; errors
// raised elsewhere are carried there.
class CONSOLE_API CSyncManager : public QObject, public ISyncManager {
    Q_OBJECT
public:
    // The numbered steps of a synchronisation (what syncNext carries).
    enum SyncFeature : int {
        ModeFeature = 0,
        SystemParameters = 1,
        NameLists = 2,
        SystemBulk = 3,
        GlobalBulk = 4,
        GlobalParameters = 5,
        CurrentBulk = 6,
        CurrentParameters = 7,
        AllVoices = 8,
        Kind4 = 9,
        Kind5 = 10,
        Kind6 = 11,
        Kind7 = 12,
        Kind8 = 13,
    };

    struct Group {
        std::int32_t direction = N4VEditorMidi::NoDirection;
        bool enabled = false;
    };
    using SyncSetting = Group;
    static constexpr int kGroups = 8;

    explicit CSyncManager(N4VIMemAPI* memApi);
    ~CSyncManager() override;

    bool start() override;
    void checkFinished() override;
    void finish(bool completed) override;
    // The names other callers use for checkFinished and groups.
    void stop() { checkFinished(); }

    // The groups of the dialogs: 0 "Global", 1 "Current", 2 "Voice", 3 to 7
    // the single bulk kinds 4 to 8. Set before start.
    Group groups[kGroups];
    Group (&settings)[kGroups] = groups;
    std::int32_t deviceNumber = 0;

    // A run is going (between a successful begin of the bulk bracket and
    // its end).
    bool isRunning() const { return m_running.load(); }
    int progressValue() const { return m_progress; }

signals:
    void syncNext(CSyncManager::SyncFeature feature, N4VEditorMidi::SyncDirection direction);
    void syncProgress(int percent);
    void syncError(Bulk::Error error);
    void syncAbort(int percent);
    void forceSyncError();

public slots:
    void progressed(int percent);
    void errorOccured(Bulk::Error error);
    void slotBulkEnd(bool ok);
    void slotSyncError();

protected:
    virtual void onSyncEnded(int percent) = 0;

    // Off this object's thread: posts the call to it and answers true.
    bool postToOwnThread(std::function<void(CSyncManager*)> call);
    // Runs the next feature; false when none is left or it is unknown.
    bool next();
    // The memory's bulk bracket for a run: false when another runs.
    bool beginRun();
    // Connects (or disconnects) the facade's bulk signals to the slots.
    void connectBulkSignals(bool connect);
    // Puts the features of the enabled groups (and their weights) in the
    // queue, and the voice-selection echoes on the ignore list when the
    // current data goes to the instrument.
    void queueFeatures(const QList<int>& features);
    // The direction a feature uses.
    int directionOf(int feature) const;

    N4VIMemAPI* const m_memApi; // not owned
    QObject* const m_qobject;   // the memory's facade; not owned
    CSyncParamSender* m_paramSender;
    QMap<int, int> m_featureWeights;
    QList<int> m_featureQueue;
    std::int32_t m_totalWeight = 0;
    std::int32_t m_progress = 0;
    std::int32_t m_currentFeature = -1;
    bool m_bulkStarted = false;
    bool m_echoIgnoreSet = false;
    std::atomic<bool> m_running{false};

private:
    int featureWeight(int feature) const { return m_featureWeights.value(feature, 0); }
    int remainingWeight() const;
    void restoreIgnoreList();
    // The one end of a run.
    void endRun();
};

// The sync dialog's and the automatic synchronisation: checks the
// instrument's identity first.
class CONSOLE_API CAutoSyncManager : public CSyncManager {
    Q_OBJECT
public:
    explicit CAutoSyncManager(N4VIMemAPI* memApi);
    ~CAutoSyncManager() override;

    // 4 never started, 0 waiting for the identity, 1 running, 2 ended.
    int state() const { return m_state.load(); }

    bool start() override;

public slots:
    void recieveMachineVer(int version);
    void receiveIncorrectHardware();

protected:
    void onSyncEnded(int percent) override;

    std::atomic<int> m_state{4};
};

// The data-sync dialog's synchronisation: no identity check.
class CONSOLE_API CDataSyncManager : public CSyncManager {
    Q_OBJECT
public:
    explicit CDataSyncManager(N4VIMemAPI* memApi);
    ~CDataSyncManager() override;

    bool start() override;

protected:
    void onSyncEnded(int percent) override;
};

// Ends an automatic synchronisation from a thread of its own, so the end of
// a total recall never waits for the manager: the end runs on the
// manager's thread.
class CONSOLE_API CCallAbortThread : public QThread {
    Q_OBJECT
public:
    CCallAbortThread(CAutoSyncManager* manager, N4VIMemAPI* memApi);
    ~CCallAbortThread() override;

    std::atomic<bool> completed{false};

protected:
    void run() override;

private:
    CAutoSyncManager* const m_manager; // not owned
    N4VIMemAPI* const m_memApi;        // not owned
    // The thread's last act, seen by thread checkers (QThread::wait is not):
    // the destructor frees nothing before the run has let go of it.
    ThreadEndGate m_end;
};

// Lets the host framework synchronise the editor with the instrument (a
// project loading): runs the automatic synchronisation and reports texts
// and percentages to the framework's callback. Lives on the GUI thread;
// start blocks the framework's thread until the run ends.
class CONSOLE_API CTotalRecall : public QObject {
    Q_OBJECT
public:
    CTotalRecall(N4VIMemAPI* memApi, CAutoSyncManager* manager);
    ~CTotalRecall() override;

    // Refused (returns at once, the callback untold) once closeDown ran.
    void start(ITotalRecallCallback* callback);
    // start in two steps, for a caller that must count itself in while it
    // holds what keeps this object alive (the memory's mutex): admit is
    // false once closeDown ran; an admitted caller then runs startAdmitted
    // exactly once.
    bool admit();
    void startAdmitted(ITotalRecallCallback* callback);
    void abort();
    // The memory closes: start refuses new runs from here on, a running one
    // ends as failed (the callback's done once, a waiting start woken), and
    // the call returns once no thread is inside start any more. Call it
    // without the memory's mutex: a start may need it to leave.
    void closeDown();

public slots:
    void setNext(CSyncManager::SyncFeature feature, N4VEditorMidi::SyncDirection direction);
    void setProgress(int percent);
    void errorOccured(Bulk::Error error);
    void endSync(int percent);

private:
    // The run of an admitted start.
    void run(ITotalRecallCallback* callback);
    // Under m_lock: the run is over; a waiting start returns.
    void end(bool completed);
    // On the GUI thread: a start that did not start the run and was not
    // ended by an error ends as busy; nothing when `run` is over.
    void endIfNotStarted(std::uint64_t run);
    void connectRun(bool connect);
    void report(const QString& text, int percent);
    static QString errorText(Bulk::Error error);

    N4VIMemAPI* const m_memApi;        // not owned
    CAutoSyncManager* const m_manager; // not owned
    // Guards every member below. Recursive: the framework's callback, called
    // under it, may abort.
    std::recursive_mutex m_lock;
    std::condition_variable_any m_condition; // a run ended
    ITotalRecallCallback* m_callback = nullptr;
    bool m_ended = true;
    int m_progress = 0;
    QString m_stepText;
    QString m_statusText;
    bool m_aborted = false;
    bool m_started = false;
    // Counts the runs: what a run posts for itself names it.
    std::uint64_t m_run = 0;
    bool m_connected = false;
    // Set by closeDown; the threads inside start (counted) are waited for.
    bool m_closing = false;
    int m_inside = 0;
    CCallAbortThread* m_abortThread;
};

// Registers "CSyncManager::SyncFeature" and "N4VEditorMidi::SyncDirection"
// for connections made by signature string. Idempotent.
CONSOLE_API void registerSyncMetaTypes();

Q_DECLARE_METATYPE(CSyncManager::SyncFeature)
Q_DECLARE_METATYPE(N4VEditorMidi::SyncDirection)
