#pragma once

#include "core/console_export.h"
// The address type uses C++20 comparisons that moc cannot parse; moc needs
// only its name.
#ifndef Q_MOC_RUN
#include "core/midi/Address.h"
#endif
#include "core/midi/BulkError.h"

#include <QList>
#include <QObject>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

class CSimpleNotifier;
class N4VIMemAPI;

// Interprets what the instrument sends. The pre-receive thread calls
// preMidiReceive for every system-exclusive message, the main receive thread
// midiReceive for note messages and every other system-exclusive message.
// Recognised messages go to the handlers below, which change the editor's
// state, step bulk transfers, request bulks or tell the windows; everything
// else goes to the parameter model. Every parameter change seen is reported
// by parameterChangeReceive.
//
// Created once by the editor core, on (or moved to) the GUI thread, so the
// slot bulkEnded runs there.
//
// Locks, in the order they may be taken: the memory's mutex -> counterLock ->
// the ignore-list lock. The memory's mutex is taken only around the bulk
// pacing counters, the bulk requests and bulkEnded.
class CONSOLE_API CMidiReceive : public QObject {
    Q_OBJECT
public:
    // qobject: the editor core's facade, through which the windows are told.
    CMidiReceive(N4VIMemAPI* memApi, QObject* qobject);
    ~CMidiReceive() override;

    // Pre-receive thread.
    bool preMidiReceive(int length, const unsigned char* bytes, bool channel);
    // Main receive thread.
    bool midiReceive(int length, const unsigned char* bytes, bool channel);

    // Changes of the address are dropped (true) or dispatched again (false).
    void setIgnoreParameterChangeAddress(const N4VEditorMidi::Address& address, bool ignore);
    QList<N4VEditorMidi::Address> ignoredAddresses() const;

    // Mode changes the editor sent that the instrument has not confirmed.
    void modechangeCountInc();
    void modechangeCountDec();
    std::uint32_t getModeChangeCount() const;
    void clearModeChageCount();
    void clearModeChangeInit();
    bool modeChangeInitialised() const;

    // The point of the memory's clock (ms) at which a synchronisation's
    // parameter list last completed; for three whole seconds after it the
    // instrument's change notices request no bulk.
    void setSyncParamTime(std::int64_t clockMs);

    N4VIMemAPI* memory() const { return m_memApi; }

    // The replies the bulk pacing expects now (-1: none).
    int expectedReplyNum() const;

    // The end of a requested transfer. Its blocks are counted, and the next
    // one asked for, by the pre-receive thread as they arrive, while the main
    // receive thread stores them later: the end is announced only once the
    // main receive thread has stored every block counted so far. Under the
    // memory's mutex, the pacing's step calls holdBulkEnd when the transfer
    // is complete: true when blocks are still being stored, and the end
    // (bulkProgress of percent, which ends the transfer) then comes from the
    // main receive thread after the last of them; false when everything is
    // stored already and the caller announces the end itself.
    bool holdBulkEnd(int percent);
    // A transfer cancelled or ended otherwise: a held end is dropped.
    void dropHeldBulkEnd();

public slots:
    // The bulk pacing: n replies expected, none counted yet.
    void setExpectedReplyNum(int n);
    // The end of a bulk transfer that the handlers requested.
    void bulkEnded();
    void onlineStateChange(int value);

signals:
    // Address and first data byte of every parameter change received, after
    // it was dispatched; only when byte 9 is a data byte.
    void parameterChangeReceive(N4VEditorMidi::Address address, int value);

protected:
    // Stores a name of a name-list block in the content names: kind 6
    // arpeggio names, kind 5 waveform names; false when it cannot. name is
    // at most 28 bytes of cleaned text.
    virtual bool storeListName(int kind, int number, const QByteArray& name);

private:
    // From the instrument with our device number: F0 43 and the device
    // nibble; isValidSysEx also ends with F7, isBrokenOffSysEx does not
    // (a message cut on the wire, which the transport hands on as it came).
    bool isValidSysEx(int length, const unsigned char* bytes) const;
    bool isBrokenOffSysEx(int length, const unsigned char* bytes) const;
    bool isOurs(int length, const unsigned char* bytes) const;
    bool sysExReceive(int length, const unsigned char* bytes);
    bool isOnline() const;
    bool rcvIgnoreParameterChange(int length, const unsigned char* bytes) const;

    bool rcvAcknowledge(int length, const unsigned char* bytes);
    bool rcvBulkDump(int length, const unsigned char* bytes);
    bool rcvModeChange(int length, const unsigned char* bytes);
    bool rcvExtraParameterChange(int length, const unsigned char* bytes);
    bool rcvQuickSetupParameterChange(int length, const unsigned char* bytes);
    bool rcvSystemParameterChange(int length, const unsigned char* bytes);
    bool rcvCompare(int length, const unsigned char* bytes);
    bool rcvTempoInternalExternal(int length, const unsigned char* bytes);
    bool rcvFavoritesFlagParameterChange(int length, const unsigned char* bytes);
    bool rcvCurrentMixChanged(int length, const unsigned char* bytes);
    bool rcvMixVoiceChanged(int length, const unsigned char* bytes);
    bool rcvVoiceChanged(int length, const unsigned char* bytes);
    bool rcvVoiceStore(int length, const unsigned char* bytes);
    bool rcvOffline(int length, const unsigned char* bytes);
    bool rcvCurrentMultiStore(int length, const unsigned char* bytes);
    bool rcvVoiceChange(int length, const unsigned char* bytes);
    bool rcvHeartBeat(int length, const unsigned char* bytes);

    bool requestMultiBulk();
    bool requestVoiceBulk();
    bool requestBulk(int kind, bool& pending);
    // Under the memory's mutex: ends a request of the handlers.
    void undoRequest();
    // Counts a reply; true when it was the last one expected.
    bool countReply();
    // A block of a bulk transfer as the pre-receive thread counts it (the
    // same test on both receive threads, so both count the same messages).
    bool isPacedBlock(int length, const unsigned char* bytes) const;
    // Main receive thread: a paced block was handled; announces a held end
    // once the last counted block is stored.
    void pacedBlockStored();
    // The sync window: a list completed less than three whole seconds ago.
    bool inSyncWindow() const;

    // The editor's state parameters.
    int state(int block, int param) const;
    void setState(int block, int param, int value);
    bool bulkTransmitting() const;
    bool modelTakes(int length, const unsigned char* bytes);
    int deviceNumber() const; // preference 0; -1 without preferences
    void emitBulkError(Bulk::Error error);

    N4VIMemAPI* const m_memApi; // not owned
    QObject* const m_qobject;   // not owned
    // The pacing counters and the request flags: under the memory's mutex.
    std::int32_t m_expectedReplyNum = 0;
    std::int32_t m_replyCount = 0;
    // Paced blocks seen by the pre-receive thread and stored by the main one
    // since the start; a held end waits for m_pacedStored to reach
    // m_endAfter (-1: no end held).
    std::int64_t m_pacedSeen = 0;
    std::int64_t m_pacedStored = 0;
    std::int64_t m_endAfter = -1;
    int m_heldEndPercent = 0;
    bool m_bulkRequested = false;
    bool m_multiBulkPending = false;
    bool m_voiceBulkPending = false;
    std::atomic<std::int64_t> m_syncParamTime{-1}; // -1: unset
    // A damaged block was reported as a bulk error since the last header:
    // the footer or end block it spoils is then not reported again.
    std::atomic<bool> m_damagedBlockReported{false};
    mutable std::mutex m_ignoreLock; // guards m_ignoreList
    QList<N4VEditorMidi::Address> m_ignoreList;
    mutable std::recursive_mutex m_counterLock; // guards the two fields below
    std::uint32_t m_modeChangeCount = 0;
    bool m_modeChangeInit = false;
    CSimpleNotifier* m_onlineWatcher = nullptr;
};
