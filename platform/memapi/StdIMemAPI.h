#pragma once

#include "platform/memapi/IMemAPI.h"
#include "platform/memapi/memapi_export.h"

#include "platform/memapi/TMemoryMutex.h"

#include <atomic>
#include <memory>
#include <vector>

class TPrefsQuery;

// The standard memory: every operation of IMemAPI with a body, and the
// services every memory shares: the closing-down flag, the Qt facade, the
// preferences, the client services, the memory's recursive lock, the
// observer road with its suspension counter, signal connections and the
// blink timer. Operations that only a parameter store can answer report
// E_NOTIMPL (pointers null, numbers 0) until a derived memory overrides
// them.
//
// Lock order: the memory's mutex first, then the observer registry's.
class MEMAPI_API StdIMemAPI : public IMemAPI {
public:
    StdIMemAPI();
    ~StdIMemAPI() override;
    StdIMemAPI(const StdIMemAPI&) = delete;
    StdIMemAPI& operator=(const StdIMemAPI&) = delete;

    // IUnknown: answers IID_IUnknown and IID_IMemAPI. The creator holds the
    // first reference; the last Release deletes the memory.
    HRESULT QueryInterface(const GUID& iid, void** out) override;
    std::uint32_t AddRef() override;
    std::uint32_t Release() override;

    std::int32_t MAPI_stringList(int which, QStringList* out) const override;
    std::int32_t MAPI_translateErrorCode(std::int32_t code, QString* text) override;
    std::int32_t MAPI_forceRecursiveUpdate(QWidget* root) override;
    std::int32_t MAPI_associateEditor(std::int16_t, std::int16_t, std::int16_t, int, const QUuid&, int) override;
    std::int32_t MAPI_getAssociatedEditor(std::int16_t, std::int16_t, std::int16_t, int, QUuid&, int&) override;
    std::int32_t MAPI_registerWindowControl(const char*, const QUuid&, int) override;
    std::int32_t MAPI_sendWindowControl(const char*, std::uint16_t) override;
    std::int32_t MAPI_undoRedo(bool undo) override;
    std::int32_t MAPI_addUndoSnapshot(TMemProxy* widget) override;
    std::int32_t MAPI_addUndoBuffer(QBuffer* record) override;
    std::int32_t MAPI_clearUndoRedo() override;
    std::int32_t MAPI_startTotalRecall(int, int, int, ITotalRecallCallback* callback) override;
    std::int32_t MAPI_totalRecallSettings(int* port, char16_t** text, int*, bool*, int*) override;
    void MAPI_abortTotalRecall() override;
    std::int32_t MAPI_ignoreIntermediateChanges() const override;
    std::int32_t MAPI_setIgnoreIntermediateChanges(bool) const override;
    std::int32_t MAPI_closingDown(bool mark) const override;
    QObject* MAPI_qself() const override;
    std::uint32_t MAPI_online() const override;
    std::int32_t MAPI_setOnline(std::uint32_t) override;
    std::int32_t MAPI_pairCopy(std::int16_t, int, int, bool) override;
    std::int32_t MAPI_pairBreak(std::int16_t, int, int) override;
    std::int16_t MAPI_getNumElements(std::int32_t* err) const override;
    int MAPI_getNumParams(std::int16_t block, std::int32_t* err) const override;
    std::int16_t MAPI_getNumChannels(std::int16_t block, std::int32_t* err) const override;
    std::int32_t MAPI_getLibData(bool, int, std::int16_t, std::int16_t, std::uint8_t*, int, int*) const override;
    std::int32_t MAPI_setLibData(int, std::int16_t, std::int16_t, const std::uint8_t*, int, bool) override;
    std::int32_t MAPI_getLibInfo(int, std::int16_t, QObject**, TLibData*, bool, std::uint8_t) const override;
    std::int32_t MAPI_registerObserver(TMemProxyBasic* proxy, std::uint32_t key,
                                       TObserverProxy* observer = nullptr) override;
    std::int32_t MAPI_unregisterObserver(TMemProxyBasic* proxy, std::uint32_t key) override;
    TObserverProxy* MAPI_findObserver(std::uint32_t key, std::int32_t* err) const override;
    int MAPI_getIndParamDefault(std::int16_t block, std::int16_t param, std::int16_t channel, bool alternative,
                                std::int32_t* err) const override;
    int MAPI_getIndParamMin(std::int16_t block, std::int16_t param, std::int16_t channel,
                            std::int32_t* err) const override;
    int MAPI_getIndParamMax(std::int16_t block, std::int16_t param, std::int16_t channel,
                            std::int32_t* err) const override;
    int MAPI_getIndParam(std::int16_t block, std::int16_t param, std::int16_t channel, bool forDisplay = false,
                         std::int32_t* err = nullptr) const override;
    std::int32_t MAPI_setIndParam(std::int16_t block, std::int16_t param, std::int16_t channel, int value,
                                  std::uint32_t dirtyFlags, EPostAction postAction) override;
    std::uint32_t MAPI_dirtyAllFlags(std::int32_t* err) const override;
    std::uint32_t MAPI_lcdFlags(std::int32_t* err) const override;
    std::uint32_t MAPI_smFlags(std::int32_t* err) const override;
    std::int32_t MAPI_parse(TCompleteAddress& out, const QString* namedAddress) const override;
    std::int32_t MAPI_assignServerChannel(TMemProxy*, int) const override;
    std::int32_t MAPI_assignServer(QObject*, int) const override;
    std::int32_t MAPI_lock(bool lock) const override;
    std::int32_t MAPI_tryLock() const override;
    std::int32_t MAPI_suspendNotifications(bool suspend) const override;
    std::int32_t MAPI_setIncomingMidiMsgParamChangeHandle(TResponseHandler*) const override;
    MemAPITask* MAPI_memApiTaskObject(std::int32_t* err) const override;
    std::int32_t MAPI_blocked() const override;
    std::int32_t MAPI_sendMIDI(const std::uint8_t* bytes, std::uint32_t length) override;
    std::int32_t MAPI_readMIDI(const void*, int, bool, bool) override;
    std::int32_t MAPI_setMIDIProxy(TMIDIProxyInOut* proxy, void* context, int which, void* owner) override;
    std::int32_t MAPI_setWorkspace(QWidget*) override;
    QWidget* MAPI_workspace(std::int32_t* err) const override;
    TMIDIProxyInOut* MAPI_getMIDIProxy(int which) override;
    int MAPI_midiProxyCount() override;
    IClientServices* MAPI_cs() const override;
    IPrefsQuery* MAPI_prefs() const override;
    std::int32_t MAPI_getIndParamDirectMemAPI(int&, std::int16_t, std::int16_t, std::int16_t) const override;
    std::int32_t MAPI_getElementDirty(std::int16_t, std::uint32_t) override;
    std::int32_t MAPI_getIndParamDirty(std::int16_t, std::int16_t, std::int16_t, std::uint32_t, bool) override;
    int MAPI_getIndFloatParam(int tableId, float number, int) override;
    std::int32_t MAPI_getDisplayStringForValue(std::int16_t channel, int tableId, QString* text, QPixmap* picture,
                                               int value, int extra, std::int16_t block, std::int16_t param) override;
    int MAPI_frequency(std::int32_t* err) const override;
    std::int32_t MAPI_faderConvertLinearToNonLinear(int& io, std::int16_t block, std::int16_t param,
                                                    int position) override;
    std::int32_t MAPI_faderConvertNonLinearToLinear(int& io, std::int16_t block, std::int16_t param,
                                                    int value) override;
    IUnknown* MAPI_xtndInterface(std::int32_t* err) override;
    std::int32_t MAPI_translateSymbolicNames(TSymbolQuery* query) const override;
    int MAPI_maxAllChannels(std::int32_t* err) const override;
    QTimer* MAPI_blinkingTimer(bool* phase, std::int32_t* err) const override;
    std::int32_t MAPI_postParamChangeMIDImsg(std::int16_t, std::int16_t, std::int16_t, int) const override;
    bool MAPI_identicalElements(std::int16_t block, std::int16_t param, std::int16_t recordBlock,
                                std::int32_t* err) const override;
    std::int32_t MAPI_signalSlot(const char* signal, QObject* receiver, const char* slot, bool connect) const override;
    std::int32_t MAPI_slotSignal(const char*, QObject*, const char*, bool) const override;
    std::int32_t MAPI_serviceFrequentTasks() override;
    std::int32_t MAPI_MPNotify(const tagMPMSG&) override;
    std::int32_t MAPI_saveDataStream(QDataStream& out) override;
    std::int32_t MAPI_loadDataStream(QDataStream* in) override;
    std::int32_t MAPI_getIndParamEditState(std::int16_t block, std::int16_t param, std::int16_t channel, bool& flag1,
                                           bool& editable) override;
    std::int32_t MAPI_saveIStream(IStream* stream) override;
    std::int32_t MAPI_loadIStream(IStream* stream) override;
    std::int32_t MAPI_receiveMIDI(int port, const std::uint8_t* bytes, int length, bool prependF0,
                                  bool fromHost) override;
    std::int32_t MAPI_applyMidiPorts() override;
    int MAPI_getRV362FromInpatch(std::int16_t, std::int16_t, std::int16_t, bool*, TSingleBaseAddress*,
                                 std::int32_t*) override;
    std::int32_t MAPI_setRV362FromInpatch(std::int16_t, std::int16_t, std::int16_t, int) override;
    std::int32_t MAPI_reqMeterData(bool, TMemProxyBasic*, std::int16_t, std::int16_t, std::int16_t) const override;
    const std::uint16_t* MAPI_meterTable(int, int&, std::int32_t*) const override;
    std::int32_t MAPI_reqTimeCodeCounter(bool, TMemProxyBasic*) const override;
    CSimpleNotifier* MAPI_fsNotifier(std::int32_t* err) const override;
    std::int32_t MAPI_showInformation(TMemProxy* proxy) override;
    std::int32_t MAPI_hideInformation(TMemProxy* proxy) override;
    bool MAPI_knobGuide() override;
    int MAPI_knobMouseControl() override;
    int MAPI_sliderMouseControl() override;
    int MAPI_incDecAction() override;
    // 98
    virtual std::int32_t MAPI_suspended() const;

    // The memory's recursive mutex: it guards the parameter store of a
    // derived memory, and MAPI_lock/MAPI_tryLock expose it. Lock it as
    // TMemoryMutex (QMutexLocker lock(&memoryMutex())).
    TMemoryMutex& memoryMutex() const { return m_mutex; }

    // Tells every observer of key in this memory (process(nullptr, 0, 0),
    // synchronously, on the calling thread). While notifications are
    // suspended the key is recorded instead and told once on resume.
    // Takes the memory's mutex, then the registry's.
    void notifyObservers(std::uint32_t key);

    // The suspension counter: false raises it, true lowers it (never below
    // 0). When it returns to 0 the keys changed meanwhile are told once
    // each, in the order of their first change, on the calling thread.
    std::int32_t setNotificationsEnabled(bool enabled) const;
    bool notificationsEnabled() const;

    void setQSelf(QObject* facade);
    void setClientServices(IClientServices* services);
    bool closingDown() const { return m_closingDown.load(std::memory_order_acquire); }

private:
    std::atomic<std::uint32_t> m_refCount{1};
    mutable std::atomic<bool> m_closingDown{false};
    std::atomic<QObject*> m_qself{nullptr};
    std::atomic<IClientServices*> m_clientServices{nullptr};
    std::unique_ptr<TPrefsQuery> m_prefs;

    mutable TMemoryMutex m_mutex;
    // The thread that holds the mutex through MAPI_lock/MAPI_tryLock and how
    // often; the depth is touched only by that thread.
    mutable std::atomic<void*> m_apiLockOwner{nullptr};
    mutable int m_apiLockDepth = 0;

    // Guarded by m_mutex.
    mutable int m_suspendCount = 0;
    mutable std::vector<std::uint32_t> m_suspendedKeys;
};
