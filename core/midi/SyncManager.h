#pragma once

#include "core/console_export.h"
// The address type uses C++20 comparisons that moc cannot parse; moc needs
// only its name.
#ifndef Q_MOC_RUN
#include "core/midi/Address.h"
#endif
#include "core/midi/BulkError.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QObject>

#include <atomic>
#include <cstdint>

class N4VIMemAPI;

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

// Runs one synchronisation of editor and instrument as a queue of weighted
// features. Lives on the GUI thread.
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
    Q_ENUM(SyncFeature)

    struct Group {
        std::int32_t direction = N4VEditorMidi::NoDirection;
        bool enabled = false;
    };
    static constexpr int kGroups = 8;

    explicit CSyncManager(N4VIMemAPI* memApi);
    ~CSyncManager() override;

    bool start() override;
    void checkFinished() override;
    void finish(bool completed) override;

    // The groups of the dialogs: 0 "Global", 1 "Current", 2 "Voice", 3 to 7
    // the single bulk kinds 4 to 8. Set before start (GUI thread).
    Group groups[kGroups];
    std::int32_t deviceNumber = 0;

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

    N4VIMemAPI* const m_memApi; // not owned
    QList<int> m_featureQueue;
    std::int32_t m_totalWeight = 0;
    std::int32_t m_progress = 0;
    std::int32_t m_currentFeature = -1;
    bool m_bulkStarted = false;
    bool m_echoIgnoreSet = false;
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

Q_DECLARE_METATYPE(CSyncManager::SyncFeature)
Q_DECLARE_METATYPE(N4VEditorMidi::SyncDirection)
