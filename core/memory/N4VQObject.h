#pragma once

// N4VQObject: the parameter memory's one QObject. Windows, add-ons and the
// editor bridge connect to its signals by their signatures; the MIDI and
// sync machinery reports transfers through its emitters; its heartbeat
// notices an instrument that went silent; it is the memory's document
// handler (TDocuSaveLoad).
//
// Lives on the GUI thread. The bulk emitters may be called on any thread:
// they take no memory lock (the state they keep is atomic) and reach the
// windows from other threads only through marshalled events. Intervals come
// from the memory's timing record.

#include "core/assistants/BulkType.h"
#include "core/console_export.h"
#include "core/midi/BulkError.h"
#include "modelservice/ModelServiceQObject.h"
#include "platform/memapi/IMemAPI.h"
#include "platform/utilities/TDocuSaveLoad.h"

#include <QList>
#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

class ActiveSenseRequest;
class CSimpleNotifier;
class CTimerThread;
class N4VIMemAPI;
class QTimer;

#ifndef BYTE
using BYTE = unsigned char;
#endif

// Connections made by signature string carry these under their names.
Q_DECLARE_METATYPE(BYTE*)
Q_DECLARE_METATYPE(QList<IMemAPI::TSingleBaseAddress>)

class CONSOLE_API N4VQObject : public ModelServiceQObject, public NS_Utilities::TDocuSaveLoad {
    Q_OBJECT
public:
    // Registers ".Q0E", starts the heartbeat and the (idle) bulk timer.
    explicit N4VQObject(N4VIMemAPI* memory);
    ~N4VQObject() override;

    // GUI thread: the undo timer, the active-sense requester and the
    // heartbeat's first period.
    void initialize();

    // Emitted at once on the calling thread.
    void emitUpdateUndoRedoStatus();
    void emitBeforeTypeChange();
    void emitCancelCompare();
    void emitCancelLibrary();
    void emitWaitBulk(bool on);
    void emitPerformedUndoRedo(bool doUndo, QList<IMemAPI::TSingleBaseAddress> list);
    // The memory's note forwarder first, then the signal.
    void emitNoteOn(int channel, int key, int velocity);
    void emitNoteOff(int channel, int key, int velocity);

    // Bulk reporting, any thread; silent while the memory closes down.
    Q_INVOKABLE void emitBulkTypeChange(Bulk::BulkType type);
    Q_INVOKABLE void emitBulkProgress(int percent);
    Q_INVOKABLE void emitBulkError(Bulk::Error error);
    Q_INVOKABLE void emitBulkEnd(bool complete);
    // A bulk dump from the instrument was refused outside a synchronisation:
    // bulkRefused with the bulk dump assistant's message id, on the GUI
    // thread.
    Q_INVOKABLE void emitBulkRefused(int messageId);

    // A heartbeat reply from the instrument re-arms the heartbeat. The
    // receive path and the sync managers call these on their own threads;
    // a recording facade of the suites overrides them and calls through.
    virtual void startHeartBeatTimer();
    void stopHeartBeatTimer();
    virtual void startBulkTimer();
    virtual void stopBulkTimer();
    // While the memory's transfer runs.
    Q_INVOKABLE bool isBulkTransmitting() const;
    // While an error waits for the GUI thread.
    bool isBulkError() const;
    // Restarts the undo-grouping timer; nothing before initialize.
    void startUndoTimer();
    // The bound widgets' event filter: every event of theirs passes the
    // memory's filter routine first (undo snapshots, host gestures).
    bool eventFilter(QObject* watched, QEvent* event) override;

    // The document handler's names are the model service's.
    QString DSL_moduleName() const override;
    QString DSL_hostAppName() const override;
    // Set by the memory's setSyncAfterBulk, cleared by its beginBulk and
    // endBulk.
    void setSyncAfterBulk(bool on) { m_syncAfterBulk.store(on); }
    bool isNewDocument() const { return m_newDocument; }

    // The document (GUI thread): New, writing and reading the document's
    // bytes, and its state after an erase or a save.
    void DSL_newSession() override;
    // Extension 0 (".Q0E") only; 0 or E_FAIL.
    std::int32_t DSL_saveViaStream(QDataStream& stream, int ext) override;
    // A document that is not sound fails before anything changes.
    std::int32_t DSL_loadViaStream(QDataStream& stream, int ext) override;
    // The file's bytes open as a sound editor document (0), else E_FAIL;
    // Open asks before it erases anything.
    std::int32_t DSL_checkLoad(QIODevice& file, int ext) override;
    void DSL_eraseCurrentDocument(int ext) override;
    // After a save or an open: path is the document's file; in the
    // stand-alone host the window's title names it.
    void DSL_updateDocumentStatus(QString& path) override;
    // Before the editor closes: asks about unsaved changes (and saves when
    // asked to), unless nothing was edited since the host last stored the
    // editor (0 at once, no dialog).
    std::int32_t closeConfirm();
    // The stand-alone host opening a ".Q0E" file (case-sensitive); E_FAIL
    // elsewhere, the document untouched. A file that cannot be read or
    // will not load leaves the document (file, undo, edit flags, compare
    // baselines) as it was.
    std::int32_t loadEditorFileFromPath(QString& path);
    // Any thread: loadEditorFileFromPath posted to the GUI thread; 0 at
    // once, E_FAIL outside the stand-alone host.
    std::int32_t postLoadEditorFileFromPath(QString& path);

signals:
    void performedUndoRedo(bool, QList<IMemAPI::TSingleBaseAddress>);
    void updateUndoRedoStatus();
    void beforeTypeChange();
    void cancelCompare();
    void cancelLibrary();
    void bulkTypeChange(Bulk::BulkType);
    void bulkProgress(int);
    void bulkError(Bulk::Error);
    void bulkEnd(bool);
    void waitBulk(bool);
    void translucentScreenSync();
    void loadEditorFilePath(QString);
    void voiceChanged(int);
    void meterLevelReceived(int, BYTE*);
    void selfCompare(bool);
    void selfAudition(bool);
    void selfJob(bool);
    void disableMenuBar();
    void enableMenuBar();
    void syncDialogStart();
    void syncDialogRestart();
    void noteOn(int, int, int);
    void noteOff(int, int, int);
    void noteAllOff();
    void modeChanging(bool);
    void portReconfigured();
    // The stand-alone window's title names this file (empty: none).
    void setWindowTitleWithFileName(QString);
    // The bulk dump assistant refused a dump (or a request) of the
    // instrument while no synchronisation ran: its message id, 40 to 46.
    void bulkRefused(int);

public slots:
    // Closes the current undo group; nothing before initialize.
    void newUndoAction();
    void changingMode(int mode);
    // The bulk watchdog fired (on its own thread): error 1.
    void bulkTimeOut();
    // The heart beat's watchdog fired (on its own thread): carries the
    // time-out to the GUI thread, unless a reply restarted the watchdog
    // before it got there.
    void heartBeatFired();
    // The time-out on the GUI thread: armed on the first period, offline
    // on the second.
    void heartBeatTimeOut();
    // 0 clears the document's dirty flag, anything else sets it.
    void editFlagChanged(int flag);
    void callOffPreventOpenSyncDialog();
    void partChanged(int part);
    void portRescan();

private:
    // Saving the state into a stream clears the edit flags and takes new
    // compare data through the two members below.
    friend class N4VIMemAPI;
    // kEditFlag kAll, kGlobal, kMulti, kVST and kVoice of every part to 0.
    void clearAllEditFlags();
    void initialAllCompareData();
    // The insertion switch and arpeggio switch of every part to 0.
    void clearInsEffArpSw();
    bool closingDown() const;
    // True on the GUI thread; elsewhere posts again(facade, value) to it
    // as a marshalled event and answers false.
    bool onGuiThread(void (*again)(N4VQObject&, int), int value);

    N4VIMemAPI* m_memory; // borrowed
    // The watchers initialize makes (children of this object).
    std::vector<CSimpleNotifier*> m_watchers;
    QTimer* m_undoTimer = nullptr;
    ActiveSenseRequest* m_activeSense = nullptr;
    CTimerThread* m_heartBeat = nullptr;
    CTimerThread* m_bulkTimer = nullptr;
    std::atomic<int> m_lastBulkProgress{0};
    std::atomic<int> m_pendingBulkError{0};
    std::atomic<bool> m_syncAfterBulk{false};
    bool m_newDocument = true;
    // False once a heartbeat reply restarted the heartbeat since its last
    // time-out.
    std::atomic<bool> m_heartBeatArmed{false};
};
