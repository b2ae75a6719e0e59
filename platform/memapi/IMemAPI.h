#pragma once

#include "platform/com/IUnknown.h"
#include "platform/memapi/memapi_export.h"

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <cstdint>

class QBuffer;
class QDataStream;
class QObject;
class QPixmap;

class QTimer;
class QUuid;
class QWidget;

class CSimpleNotifier;
class IClientServices;
class IPrefsQuery;
class IStream;
class ITotalRecallCallback;
class TMemProxy;
class TMemProxyBasic;
class TMIDIProxyInOut;

// Opaque types of operations that nothing here relies on.
struct MemAPITask;
struct TObserverProxy;
struct TResponseHandler;
struct tagMPMSG;

// Names that string signatures and callers keep.
typedef quint8 Q_UINT8;
typedef quint32 Q_UINT32;

// A leaf of the parameter models and one of its values.
struct TMemLeaf {
    void* leaf;
    std::int32_t index;
};

// {276D36C7-A738-442A-A2E4-A54D6C41E304}
inline constexpr GUID IID_IMemAPI = {0x276D36C7, 0xA738, 0x442A, {0xA2, 0xE4, 0xA5, 0x4D, 0x6C, 0x41, 0xE3, 0x04}};

// The parameter memory of one document as windows, widgets, add-ons and the
// editor bridge see it. Every module that calls it is compiled against this
// header: the order of the virtual operations below is a contract, so new
// operations are only ever added by derived classes.
//
// Addresses are (block, param, channel) in the operations' arguments and
// {block, channel, param} in the structs. Results of int32_t operations are
// 0 or another success value, or a negative error (E_FAIL and friends).
class MEMAPI_API IMemAPI : public IUnknown {
public:
    // -1 in any field means "unbound". Channel codes below -1 are resolved
    // at binding: -2 the bound part, -3 and -4 the first instance of a table,
    // -5 as -4 with a relative parameter.
    struct TSingleBaseAddress {
        std::int16_t block;
        std::int16_t channel;
        std::int16_t param;
    };
    // The effective channel is channel + firstChannel.
    struct TSingleAddress : TSingleBaseAddress {
        std::int16_t firstChannel;
        std::int16_t channelCount;
    };
    // A parsed named address: one variant per alternative of the text.
    struct TCompleteAddress {
        QList<TSingleAddress> variants;
    };
    // A named address and what it resolves to.
    struct TSymbolQuery {
        QString name;
        TCompleteAddress address;
    };
    struct TLibData;

    enum EPostAction : std::int32_t {
        // Writes without telling anybody (treated as ePostNotify).
        ePostNothing = 0,
        // Writes and tells observers as for a user edit: what every caller passes.
        ePostNotify = 1,
    };
    enum SliderMode : std::int32_t { Jump = 0, KnobOnly = 1, Approach = 2, Relative = 3 };

    // The key under which an address's observers register:
    // block << 22 | param << 11 | channel (10, 11 and 11 bits).
    static constexpr std::uint32_t observerKey(std::int16_t block, std::int16_t param, std::int16_t channel)
    {
        return (static_cast<std::uint32_t>(block) & 0x3FFu) << 22 | (static_cast<std::uint32_t>(param) & 0x7FFu) << 11 |
               (static_cast<std::uint32_t>(channel) & 0x7FFu);
    }

    // 3
    virtual std::int32_t MAPI_stringList(int which, QStringList* out) const = 0;
    virtual std::int32_t MAPI_translateErrorCode(std::int32_t code, QString* text) = 0;
    virtual std::int32_t MAPI_forceRecursiveUpdate(QWidget* root) = 0;
    virtual std::int32_t MAPI_associateEditor(std::int16_t, std::int16_t, std::int16_t, int, const QUuid&, int) = 0;
    virtual std::int32_t MAPI_getAssociatedEditor(std::int16_t, std::int16_t, std::int16_t, int, QUuid&, int&) = 0;
    virtual std::int32_t MAPI_registerWindowControl(const char*, const QUuid&, int) = 0;
    virtual std::int32_t MAPI_sendWindowControl(const char*, std::uint16_t) = 0;
    // 10
    virtual std::int32_t MAPI_undoRedo(bool undo) = 0;
    virtual std::int32_t MAPI_addUndoSnapshot(TMemProxy* widget) = 0;
    virtual std::int32_t MAPI_addUndoBuffer(QBuffer* record) = 0;
    virtual std::int32_t MAPI_clearUndoRedo() = 0;
    virtual std::int32_t MAPI_startTotalRecall(int, int, int, ITotalRecallCallback* callback) = 0;
    virtual std::int32_t MAPI_totalRecallSettings(int* port, char16_t** text, int*, bool*, int*) = 0;
    virtual void MAPI_abortTotalRecall() = 0;
    virtual std::int32_t MAPI_ignoreIntermediateChanges() const = 0;
    virtual std::int32_t MAPI_setIgnoreIntermediateChanges(bool) const = 0;
    // true marks the memory as closing down; false asks: 0 while closing
    // down, E_FAIL otherwise.
    virtual std::int32_t MAPI_closingDown(bool mark) const = 0;
    // 20
    virtual QObject* MAPI_qself() const = 0;
    virtual std::uint32_t MAPI_online() const = 0;
    virtual std::int32_t MAPI_setOnline(std::uint32_t) = 0;
    virtual std::int32_t MAPI_pairCopy(std::int16_t, int, int, bool) = 0;
    virtual std::int32_t MAPI_pairBreak(std::int16_t, int, int) = 0;
    virtual std::int16_t MAPI_getNumElements(std::int32_t* err) const = 0;
    virtual int MAPI_getNumParams(std::int16_t block, std::int32_t* err) const = 0;
    virtual std::int16_t MAPI_getNumChannels(std::int16_t block, std::int32_t* err) const = 0;
    virtual std::int32_t MAPI_getLibData(bool, int, std::int16_t, std::int16_t, std::uint8_t*, int, int*) const = 0;
    virtual std::int32_t MAPI_setLibData(int, std::int16_t, std::int16_t, const std::uint8_t*, int, bool) = 0;
    // 30
    virtual std::int32_t MAPI_getLibInfo(int, std::int16_t, QObject**, TLibData*, bool, std::uint8_t) const = 0;
    // From now on proxy gets process(nullptr, 0, 0) after each change of
    // the address of key, on any thread, and once at registration.
    virtual std::int32_t MAPI_registerObserver(TMemProxyBasic* proxy, std::uint32_t key,
                                               TObserverProxy* observer = nullptr) = 0;
    virtual std::int32_t MAPI_unregisterObserver(TMemProxyBasic* proxy, std::uint32_t key) = 0;
    virtual TObserverProxy* MAPI_findObserver(std::uint32_t key, std::int32_t* err) const = 0;
    // alternative: the alternative default, with *err != 0 when there is none.
    virtual int MAPI_getIndParamDefault(std::int16_t block, std::int16_t param, std::int16_t channel, bool alternative,
                                        std::int32_t* err) const = 0;
    virtual int MAPI_getIndParamMin(std::int16_t block, std::int16_t param, std::int16_t channel,
                                    std::int32_t* err) const = 0;
    virtual int MAPI_getIndParamMax(std::int16_t block, std::int16_t param, std::int16_t channel,
                                    std::int32_t* err) const = 0;
    virtual int MAPI_getIndParam(std::int16_t block, std::int16_t param, std::int16_t channel, bool forDisplay = false,
                                 std::int32_t* err = nullptr) const = 0;
    virtual std::int32_t MAPI_setIndParam(std::int16_t block, std::int16_t param, std::int16_t channel, int value,
                                          std::uint32_t dirtyFlags, EPostAction postAction) = 0;
    virtual std::uint32_t MAPI_dirtyAllFlags(std::int32_t* err) const = 0;
    // 40
    virtual std::uint32_t MAPI_lcdFlags(std::int32_t* err) const = 0;
    virtual std::uint32_t MAPI_smFlags(std::int32_t* err) const = 0;
    virtual std::int32_t MAPI_parse(TCompleteAddress& out, const QString* namedAddress) const = 0;
    virtual std::int32_t MAPI_assignServerChannel(TMemProxy*, int) const = 0;
    virtual std::int32_t MAPI_assignServer(QObject*, int) const = 0;
    // The memory's recursive lock: true takes it, false releases it.
    virtual std::int32_t MAPI_lock(bool lock) const = 0;
    virtual std::int32_t MAPI_tryLock() const = 0;
    virtual std::int32_t MAPI_suspendNotifications(bool suspend) const = 0;
    virtual std::int32_t MAPI_setIncomingMidiMsgParamChangeHandle(TResponseHandler*) const = 0;
    virtual MemAPITask* MAPI_memApiTaskObject(std::int32_t* err) const = 0;
    // 50
    virtual std::int32_t MAPI_blocked() const = 0;
    virtual std::int32_t MAPI_sendMIDI(const std::uint8_t* bytes, std::uint32_t length) = 0;
    virtual std::int32_t MAPI_readMIDI(const void*, int, bool, bool) = 0;
    virtual std::int32_t MAPI_setMIDIProxy(TMIDIProxyInOut* proxy, void* context, int which, void* owner) = 0;
    virtual std::int32_t MAPI_setWorkspace(QWidget*) = 0;
    virtual QWidget* MAPI_workspace(std::int32_t* err) const = 0;
    virtual TMIDIProxyInOut* MAPI_getMIDIProxy(int which) = 0;
    virtual int MAPI_midiProxyCount() = 0;
    virtual IClientServices* MAPI_cs() const = 0;
    virtual IPrefsQuery* MAPI_prefs() const = 0;
    // 60
    virtual std::int32_t MAPI_getIndParamDirectMemAPI(int&, std::int16_t, std::int16_t, std::int16_t) const = 0;
    virtual std::int32_t MAPI_getElementDirty(std::int16_t, std::uint32_t) = 0;
    virtual std::int32_t MAPI_getIndParamDirty(std::int16_t, std::int16_t, std::int16_t, std::uint32_t, bool) = 0;
    virtual int MAPI_getIndFloatParam(int tableId, float number, int) = 0;
    virtual std::int32_t MAPI_getDisplayStringForValue(std::int16_t channel, int tableId, QString* text,
                                                       QPixmap* picture, int value, int extra, std::int16_t block,
                                                       std::int16_t param) = 0;
    virtual int MAPI_frequency(std::int32_t* err) const = 0;
    virtual std::int32_t MAPI_faderConvertLinearToNonLinear(int& io, std::int16_t block, std::int16_t param,
                                                            int position) = 0;
    virtual std::int32_t MAPI_faderConvertNonLinearToLinear(int& io, std::int16_t block, std::int16_t param,
                                                            int value) = 0;
    virtual IUnknown* MAPI_xtndInterface(std::int32_t* err) = 0;
    virtual std::int32_t MAPI_translateSymbolicNames(TSymbolQuery* query) const = 0;
    // 70
    virtual int MAPI_maxAllChannels(std::int32_t* err) const = 0;
    virtual QTimer* MAPI_blinkingTimer(bool* phase, std::int32_t* err) const = 0;
    virtual std::int32_t MAPI_postParamChangeMIDImsg(std::int16_t, std::int16_t, std::int16_t, int) const = 0;
    virtual bool MAPI_identicalElements(std::int16_t block, std::int16_t param, std::int16_t recordBlock,
                                        std::int32_t* err) const = 0;
    virtual std::int32_t MAPI_signalSlot(const char* signal, QObject* receiver, const char* slot,
                                         bool connect) const = 0;
    virtual std::int32_t MAPI_slotSignal(const char*, QObject*, const char*, bool) const = 0;
    virtual std::int32_t MAPI_serviceFrequentTasks() = 0;
    virtual std::int32_t MAPI_MPNotify(const tagMPMSG&) = 0;
    virtual std::int32_t MAPI_saveDataStream(QDataStream& out) = 0;
    virtual std::int32_t MAPI_loadDataStream(QDataStream* in) = 0;
    // 80
    virtual std::int32_t MAPI_getIndParamEditState(std::int16_t block, std::int16_t param, std::int16_t channel,
                                                   bool& flag1, bool& editable) = 0;
    virtual std::int32_t MAPI_saveIStream(IStream* stream) = 0;
    virtual std::int32_t MAPI_loadIStream(IStream* stream) = 0;
    virtual std::int32_t MAPI_receiveMIDI(int port, const std::uint8_t* bytes, int length, bool prependF0,
                                          bool fromHost) = 0;
    virtual std::int32_t MAPI_applyMidiPorts() = 0;
    virtual int MAPI_getRV362FromInpatch(std::int16_t, std::int16_t, std::int16_t, bool*, TSingleBaseAddress*,
                                         std::int32_t*) = 0;
    virtual std::int32_t MAPI_setRV362FromInpatch(std::int16_t, std::int16_t, std::int16_t, int) = 0;
    virtual std::int32_t MAPI_reqMeterData(bool, TMemProxyBasic*, std::int16_t, std::int16_t, std::int16_t) const = 0;
    virtual const std::uint16_t* MAPI_meterTable(int, int&, std::int32_t*) const = 0;
    virtual std::int32_t MAPI_reqTimeCodeCounter(bool, TMemProxyBasic*) const = 0;
    // 90
    virtual CSimpleNotifier* MAPI_fsNotifier(std::int32_t* err) const = 0;
    virtual std::int32_t MAPI_showInformation(TMemProxy* proxy) = 0;
    virtual std::int32_t MAPI_hideInformation(TMemProxy* proxy) = 0;
    virtual bool MAPI_knobGuide() = 0;
    virtual int MAPI_knobMouseControl() = 0;
    virtual int MAPI_sliderMouseControl() = 0;
    virtual int MAPI_incDecAction() = 0;
    // 97
    virtual ~IMemAPI();
};

static_assert(sizeof(IMemAPI::TSingleBaseAddress) == 6, "three 16-bit fields");
static_assert(sizeof(IMemAPI::TSingleAddress) == 10, "five 16-bit fields");
static_assert(IMemAPI::observerKey(37, 12, 3) == (37u << 22 | 12u << 11 | 3u));

Q_DECLARE_METATYPE(IMemAPI::TSingleBaseAddress)
