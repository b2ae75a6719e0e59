#pragma once

#include "core/console_export.h"
#include "core/memory/CoreTiming.h"
#include "core/memory/MemoryMembers.h"
#include "core/memory/VstIVstConnect.h"
#include "core/memory/WidgetUndoState.h"
#include "modelservice/ModelServiceIMemAPI.h"

#include <QByteArray>
#include <QElapsedTimer>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <QWaitCondition>

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <shared_mutex>

class CAutoSyncManager;
class CDataSyncManager;
class CIdentityRequest;
class CMidiPortNameManager;
class CMidiReceive;
class N4VAssistant;
class QBuffer;
class QEvent;
class QThread;
class QTranslator;
class QWidget;
class TMemProxy;

namespace N4VEditorMidi {
class Address;
}

// The instrument's parameter memory: one per editor document, made by
// N4VFactory and torn down on its last Release.
//
// The order of the virtual operations is a contract with the add-ons, the
// widget set and the editor bridge, which call them through the table:
// first the inherited interface (IUnknown, IMemAPI, StdIMemAPI,
// ModelServiceIMemAPI), overridden in place, then the memory's own
// operations below, in their fixed order. Never insert, remove or reorder
// an operation, and never add an overload or alias of one: every later
// place would shift. New operations go after the last one.
//
// Operations whose behaviour has not joined the core yet answer their
// failure result (E_NOTIMPL, false, null, 0 or nothing); overridden
// inherited ones keep the base's behaviour till then. They are marked
// "(pending)" below.
//
// Locks, in the order they may be taken: the memory's mutex
// (memoryMutex(), recursive) -> the observer registry -> the process-wide
// port mutex. The per-part wait mutex and the send lock are taken only
// after the memory's mutex or with no lock held, and no memory lock is
// taken while either is held. Nothing waits, and no bulk transfer runs,
// while the send lock is held.
class CONSOLE_API N4VIMemAPI : public ModelServiceIMemAPI {
public:
    // Makes and initialises a memory (construction steps 1 to 3); null
    // when it cannot be allocated. outer: the aggregating object that
    // IUnknown forwards to, if any.
    static N4VIMemAPI* create(IUnknown* outer = nullptr);

    // IUnknown. With an outer object all three forward to it; otherwise
    // they are the memory's own (ownQueryInterface, ownAddRef, ownRelease).
    HRESULT QueryInterface(const GUID& iid, void** out) override;
    std::uint32_t AddRef() override;
    // The last Release runs the teardown and deletes the memory.
    std::uint32_t Release() override;

    // The memory's own identity, which an aggregating outer object uses.
    // Accepts IID_IUnknown and IID_IMemAPI.
    HRESULT ownQueryInterface(const GUID& iid, void** out);
    std::uint32_t ownAddRef();
    std::uint32_t ownRelease();

    // 10 (pending)
    std::int32_t MAPI_undoRedo(bool undo) override;
    std::int32_t MAPI_addUndoSnapshot(TMemProxy* widget) override;
    std::int32_t MAPI_addUndoBuffer(QBuffer* record) override;
    std::int32_t MAPI_clearUndoRedo() override;
    std::int32_t MAPI_startTotalRecall(int, int, int, ITotalRecallCallback* callback) override;
    std::int32_t MAPI_totalRecallSettings(int* port, char16_t** text, int*, bool*, int*) override;
    void MAPI_abortTotalRecall() override;
    // 51 (pending)
    std::int32_t MAPI_sendMIDI(const std::uint8_t* bytes, std::uint32_t length) override;
    std::int32_t MAPI_setMIDIProxy(TMIDIProxyInOut* proxy, void* context, int which, void* owner) override;
    TMIDIProxyInOut* MAPI_getMIDIProxy(int which) override;
    int MAPI_midiProxyCount() override;
    // 64 (pending)
    std::int32_t MAPI_getDisplayStringForValue(std::int16_t channel, int tableId, QString* text, QPixmap* picture,
                                               int value, int extra, std::int16_t block, std::int16_t param) override;
    std::int32_t MAPI_saveDataStream(QDataStream& out) override;
    std::int32_t MAPI_loadDataStream(QDataStream* in) override;
    // The document errors (DocumentFiles.h) have texts of their own.
    std::int32_t MAPI_translateErrorCode(std::int32_t code, QString* text) override;
    std::int32_t MAPI_receiveMIDI(int port, const std::uint8_t* bytes, int length, bool prependF0,
                                  bool fromHost) override;
    std::int32_t MAPI_applyMidiPorts() override;
    // 93 (pending)
    bool MAPI_knobGuide() override;
    int MAPI_knobMouseControl() override;
    int MAPI_sliderMouseControl() override;
    int MAPI_incDecAction() override;
    // 97
    ~N4VIMemAPI() override;
    // 99: turns the constructed memory into a working one.
    std::int32_t initialize() override;

    // 117: the memory's own operations, in their fixed order (all pending).
    virtual std::int32_t applyColorHuePreference();
    virtual std::int32_t applyMidiPorts(bool exclusive);
    virtual N4VAssistant* assistant();
    virtual CMidiPortNameManager* portNameManager();
    virtual std::int32_t applyModePreference();
    // 122
    virtual std::uint32_t hostParameterNumber(std::int16_t block, std::int16_t param, std::int16_t channel,
                                              int* status);
    virtual IMemAPI::TSingleBaseAddress addressFromHostParameterNumber(std::uint32_t number, int* status);
    virtual int getHostParameterDefault(std::uint32_t number, int* status);
    virtual int getHostParameterMinimum(std::uint32_t number, int* status);
    virtual int getHostParameterMaximum(std::uint32_t number, int* status);
    virtual int getHostParameterValue(std::uint32_t number, int* status);
    virtual std::int32_t setHostParameter(std::uint32_t number, int value);
    virtual std::int32_t getHostParameterText(std::uint32_t number, QString* text, int value);
    // 130
    virtual int effectCategoryOfType(std::int16_t block, std::int16_t param, std::int16_t channel, int type);
    virtual std::int32_t bankIndexFromBankSelect(int msb, std::uint32_t lsb, int* bank);
    virtual std::int32_t bankSelectFromBankIndex(std::uint32_t bank, int* msb, int* lsb);
    virtual std::int32_t bankName(std::uint32_t bank, QString* name);
    virtual std::int32_t bankShortName(std::uint32_t bank, QString* name);
    virtual std::int32_t currentVoiceNameText(std::uint32_t part, QString* text);
    virtual std::int32_t voiceName(std::uint32_t bank, int program, QString* name);
    virtual std::int32_t getVoiceNames(QMap<int, QMap<int, QString>>* names);
    virtual std::int32_t isFavoriteVoice(std::uint32_t bank, int program, bool* favourite);
    virtual std::int32_t setFavoriteVoice(std::uint32_t bank, int program, bool favourite);
    // 140
    virtual std::int32_t clearFavoriteVoices();
    virtual std::int32_t voiceCategoryName(std::uint32_t category, QString* name);
    virtual std::int32_t voiceSubCategoryName(std::uint32_t category, std::uint32_t sub, QString* name);
    virtual std::int32_t voiceCategoryShortName(std::uint32_t category, QString* name);
    virtual std::int32_t voiceCategoryCode(std::uint32_t category, QString* code);
    virtual std::int32_t arpeggioBankName(std::uint32_t bank, QString* name);
    virtual std::int32_t arpeggioName(int number, QString* name);
    virtual std::int32_t getArpeggioNames(QMap<int, QString>* names);
    virtual std::int32_t arpeggioCategoryName(std::uint32_t category, QString* name);
    virtual std::int32_t arpeggioSubCategoryName(std::uint32_t category, std::uint32_t sub, QString* name);
    // 150
    virtual std::int32_t waveformBankName(std::uint32_t bank, QString* name);
    virtual std::int32_t waveformName(std::uint32_t bank, int number, QString* name);
    virtual std::int32_t getWaveformNames(QMap<int, QMap<int, QString>>* names);
    virtual std::int32_t waveformCategoryName(std::uint32_t category, QString* name);
    virtual std::int32_t getContentKind24Names(QMap<int, QString>* names);
    virtual std::int32_t getMultiData(QByteArray* out);
    virtual std::int32_t setMultiData(const QByteArray& bytes);
    virtual std::int32_t getMultiPartData(QByteArray* out, int part);
    virtual std::int32_t setMultiPartData(const QByteArray& bytes, int part);
    virtual std::int32_t getPartVoiceSettings(QByteArray* out, std::uint32_t part);
    // 160
    virtual std::int32_t setPartVoiceSettings(const QByteArray& bytes, std::uint32_t part);
    virtual std::int32_t getArpeggioData(QByteArray* out);
    virtual std::int32_t setArpeggioData(const QByteArray& bytes);
    virtual std::int32_t getArpeggioPartData(QByteArray* out, int part);
    virtual std::int32_t setArpeggioPartData(const QByteArray& bytes, int part);
    virtual std::int32_t getArpeggioPartFlagData(QByteArray* out, int part);
    virtual std::int32_t setArpeggioPartFlagData(const QByteArray& bytes, int part);
    virtual std::int32_t getPartVoiceData(QByteArray* out, int part);
    virtual std::int32_t setPartVoiceData(const QByteArray& bytes, int part);
    virtual std::int32_t readVoice(QByteArray* bytes, QByteArray* relatedFiles, int bank, int program);
    // 170
    virtual std::int32_t storeVoice(const char* name, QByteArray* bytes, QByteArray* relatedFiles, std::uint32_t bank,
                                    std::uint32_t program);
    virtual bool isDrumBank(int bank);
    virtual bool isUserBank(int bank);
    virtual std::int32_t captureCompareBaselines();
    virtual std::int32_t capturePartCompareBaseline(int part);
    virtual std::int32_t multiCompare(bool on);
    virtual std::int32_t voiceCompare(std::uint32_t part, bool on);
    virtual std::int32_t dropVoiceCompare(int part);
    virtual std::int32_t getVoiceCompareBaseline(int part, QByteArray* out);
    virtual std::int32_t setVoiceCompareBaseline(int part, const QByteArray& bytes);
    // 180
    virtual std::int32_t getVoiceModeCompareMulti(QByteArray* out);
    virtual std::int32_t setVoiceModeCompareMulti(const QByteArray& bytes);
    virtual std::int32_t getVoiceModeCompareArpeggio(QByteArray* out);
    virtual std::int32_t setVoiceModeCompareArpeggio(const QByteArray& bytes);
    virtual std::int32_t resetParameter(std::int16_t block, std::int16_t param, std::int16_t channel);
    virtual std::int32_t resetControllerAssignments();
    virtual std::int32_t rebindProxy(TMemProxy* proxy, std::int16_t blockOffset, std::int16_t paramOffset,
                                     std::int16_t channel);
    virtual std::int32_t bindWidgetTree(QObject* root, int channel, int blockOffset, int paramOffset);
    virtual std::int32_t bindWidgetTreeBlock(QObject* root, int blockOffset);
    virtual std::int32_t bindWidgetTreePart(QObject* root, int channel);
    // 190
    virtual std::int32_t bindWidgetTreePartBlock(QObject* root, int channel, int blockOffset);
    virtual std::int32_t bindWidgetTreePartElement(QObject* root, int channel, int blockOffset);
    virtual std::int32_t MAPI_canUndoRedo(bool undo);
    virtual std::int32_t connectPerformedUndoRedo(QObject* receiver, const char* member);
    virtual std::int32_t connectUpdateUndoRedoStatus(QObject* receiver, const char* member);
    virtual std::int32_t addTypeChangeWatcher(quint64 proxyKey, QObject* receiver, const char* slot);
    virtual std::int32_t removeTypeChangeWatchers(quint64 proxyKey);
    virtual std::int32_t sendCommand7();
    virtual std::int32_t sendCommand8();
    virtual std::int32_t storeAndSelectPartVoice(std::uint32_t part, std::uint32_t bank, int number);
    // 200
    virtual std::int32_t storeAndSelectVoice(std::uint32_t bank, int number);
    virtual bool chooseInstrumentPorts();
    virtual std::int32_t loadUserData(QByteArray* bytes, int mixing);
    virtual std::int32_t listProjectEntries(QByteArray* projectFile, QStringList* entries);
    virtual std::int32_t listDocumentVoices(QString* path, QMap<int, QString>* voices);
    virtual std::int32_t importPartFromDocument(QString path, int contentNumber, QByteArray* out);
    // partMask: 16 bytes, audioMask: 2 bytes; non-zero = chosen.
    virtual std::int32_t initializeMixing(bool allParts, bool option1, bool option2, const char* partMask,
                                          const char* audioMask, bool fromTemplate, int templateNumber);
    // elementMask: 8 bytes; keyMask: 73 bytes.
    virtual std::int32_t initializeNormalVoice(std::uint32_t part, int, int, int, const char* elementMask);
    virtual std::int32_t initializeDrumVoice(std::uint32_t part, int, int, int, const char* keyMask);
    virtual std::int32_t reinitialize();
    // 210
    virtual bool beginBulk();
    virtual void endBulk();
    virtual void setSyncAfterBulk();
    virtual std::int32_t offerSync(bool automatic, bool skipChecks, bool force);
    virtual void setPreventSyncDialog(bool prevent);
    virtual CAutoSyncManager* autoSyncManager();
    virtual CDataSyncManager* dataSyncManager();
    virtual CIdentityRequest* identityRequest();
    virtual void sendQueuedBulks();
    virtual std::int32_t arpeggioTypeAddress(std::uint32_t subFunction, std::int16_t* block, std::int16_t* param);
    // 220
    virtual std::int32_t selectPartVoice(int part, int msb, int lsb, int program, bool wait, bool force);
    virtual std::int32_t selectArpeggioType(std::uint32_t part, std::uint32_t subFunction, std::uint32_t type);
    virtual std::int32_t sendEditorMode();
    virtual std::int32_t requestMode();
    virtual std::int32_t sendQuickSetup(int setup);
    virtual std::int32_t requestAudioConnectionMode();
    virtual std::int32_t sendEditorBulk();
    virtual std::int32_t queueBulkBlock(int type, int number);
    virtual std::int32_t queueBulk(int type);
    virtual std::int32_t transmitNextBulkBlock();
    // 230
    virtual std::int32_t requestNextBulkBlock();
    virtual std::int32_t cancelBulk();
    // True once no transfer runs, false when the wait gave up.
    virtual bool waitUntilBulkIdle();
    virtual void waitReceiveIdle();
    virtual void setBulkEditBracket(bool open);
    virtual std::int32_t answerParameterRequest(const N4VEditorMidi::Address& address);
    virtual std::int32_t sendAllSoundOff(int channel);
    virtual std::int32_t receiveSystemExclusive(int length, const char* bytes);
    virtual std::int32_t receiveBulkDump(int length, const char* bytes);
    virtual std::int32_t emitCancelCompare();
    // 240
    virtual std::int32_t emitCancelLibrary();
    virtual std::int32_t setElementCorrectType(int part, int element, int type);
    virtual void resetMenuBarLock();
    virtual void lockMenuBar(bool lock);
    virtual bool isMenuBarLocked();
    virtual bool isVoiceMode();
    virtual bool otherModeSaved();
    virtual std::int32_t getOtherModeMultiData(QByteArray* out);
    virtual std::int32_t setOtherModeMultiData(const QByteArray& bytes);
    virtual std::int32_t getOtherModeArpeggioData(QByteArray* out);
    // 250
    virtual std::int32_t setOtherModeArpeggioData(const QByteArray& bytes);
    virtual std::int32_t getOtherModePartVoiceData(QByteArray* out, int part);
    virtual std::int32_t setOtherModePartVoiceData(const QByteArray& bytes, int part);
    virtual std::int32_t setNoteOnCallback(N4VMemory::NoteCallback callback, QObject* receiver);
    virtual std::int32_t setNoteOffCallback(N4VMemory::NoteCallback callback, QObject* receiver);
    virtual std::int32_t clearNoteOnCallback();
    virtual std::int32_t clearNoteOffCallback();
    virtual std::int32_t leaveCompareAndAudition();
    virtual bool pushUndoRecord(QBuffer* record, bool toUndo, bool clearRedo);
    // The whole edit, written under the memory's mutex: a value another
    // thread writes meanwhile (host automation) is in it whole or not yet.
    virtual bool getDocumentData(QByteArray& out);
    // 260
    virtual bool setDocumentData(const QByteArray& bytes);
    virtual void suspendNoteForwarding(bool suspend);
    virtual void releaseMidiPorts();
    virtual bool abortSync();
    virtual int hostKind();
    virtual void waitBulk(bool on);
    virtual void restartHostComponent();
    virtual void setHostConnection(VstIVstConnect* connection);
    virtual bool setEditorMode(int mode);
    virtual HostPortList* hostAudioInputList();
    // 270
    virtual HostPortList* sortedHostAudioInputs(HostPortList* out, const HostPortList* inputs);
    // pairs: four entries.
    virtual std::int32_t proposePortPairs(HostPortList ports, HostPortEntry* pairs);
    // ids: four identifiers, as VstIVstConnect::setAudioInputPorts takes them.
    virtual void setHostAudioInputs(const char* const* ids);
    virtual HostPortList* hostMidiPortList();
    virtual void setHostMidiPort(const char* id);
    virtual void selectHostPart(int part);
    virtual void rescanMidiPorts(bool automatic);
    virtual std::int32_t autoSyncAtStart();
    virtual void saveVstPreset(int bank, int number);
    virtual std::int32_t loadUserVoiceToCurrentPart(std::uint32_t bank, int, const void* bytes, int count, bool wait);
    // 280
    virtual bool hostAudioInputsConfigured();
    virtual bool isInstrumentPortName(const char* name);
    virtual bool portsAssigned();
    virtual TMemLeaf hostParameterLeaf(std::uint32_t number);
    // 284: while set, MAPI_sendMIDI sends nothing and answers 1. The sync
    // add-on and the bridge reach it only through the table, so it stands
    // right after the operations above and before every other virtual.
    virtual void setSendSuppressed(bool suppressed);

    // Not operations of the table.

    // Whether a voice's first data block, as readVoice gives it and a
    // payload from elsewhere may carry anything instead, is a whole voice
    // for a bank: it reads whole, is no longer than the largest voice the
    // core writes, and is a drum voice exactly when the bank holds them.
    // False without a bridge.
    bool isWholeVoiceFor(const QByteArray& bytes, int bank);
    // As isWholeVoiceFor, and every value of the voice in its range: data
    // that could load only corrected are refused.
    bool isExactVoiceFor(const QByteArray& bytes, int bank);

    // The intervals and the clock of this memory.
    CoreTiming& timing() { return m_timing; }
    const CoreTiming& timing() const { return m_timing; }
    // Shapes the timing record of every memory made after the call, before
    // any of its threads starts (tests shorten the intervals this way); an
    // empty function leaves the defaults. Any thread.
    static void setNewMemoryTiming(std::function<void(CoreTiming&)> shape);
    // Serialises every write to the MIDI proxies; taken by the send path
    // only, never while waiting or during a bulk transmission.
    QMutex& sendLock() const { return m_sendLock; }
    // The folder of this memory in the in-memory file table (empty until
    // the initialisation names it).
    QString rootFolder() const;

    // The receive side's calls into the memory.
    // True when the part's voice-change clock is not running or ran longer
    // than the voice-change wait; the clock stops in every case.
    bool voiceChangeWaitExpired(int part);
    // Stores the instrument's compare state and tells the facade
    // (selfCompare).
    void setSelfCompare(bool on);
    // The current value of a parameter read through its model leaf (so a
    // voice-mode twin answers in voice mode); -1 without a leaf or bridge.
    int currentValueOf(std::int16_t block, std::int16_t param, std::int16_t channel);
    // The receive dispatcher, once the initialisation made it; else null.
    CMidiReceive* midiReceive() const;
    // The messages the main receive queue has accepted since the start (0
    // without one): what the transport has delivered to the editor's
    // handlers, heart beats aside.
    std::int64_t receivedMessageCount() const;

    // The initialisation (not operations of the table).
    // Where the GUI-thread part looks for "vst_tirn6_tirn8_<locale>.qm";
    // empty (the default) is the core library's own folder. Any thread.
    static void setTranslationFolder(const QString& folder);
    static QString translationFolder();

    // The MIDI feed's port rescan (not operations of the table).
    // Asks for a port rescan after the timing record's re-scan delay: on the
    // GUI thread a single-shot timer to the facade's portRescan, from other
    // threads the request is carried to the GUI thread first. Nothing
    // without a facade.
    void requestPortRescan();
    // The rescan itself, which the facade's portRescan runs (GUI thread):
    // preferences re-read, ports re-scanned, and once the editor port is
    // assigned the facade told and a sync started or offered.
    void runPortRescan();

    // The core's maps, filled once by the named-parameter registration
    // before anything reads them; each takes the memory's mutex.
    // The node holding the effect type at an address.
    void addTypeParam(std::int16_t block, std::int16_t param, std::int16_t channel, void* node, int valueIndex);
    void addHostModel(std::uint32_t number, void* node, int valueIndex);
    void addHostIndexUsed(std::uint32_t number);
    void addHostForceUpdate(std::uint32_t number);
    void addHostInside(std::uint32_t number, IMemAPI::TSingleBaseAddress address);
    // One voice-mode twin pair, recorded both ways.
    void addTwin(void* multiNode, int multiIndex, void* voiceNode, int voiceIndex);

    // False while a bulk transfer runs; any thread.
    bool isBulkIdle() const { return m_bulkIdle.load(); }
    // True while a mixing or voice compare, or the instrument's own compare,
    // audition or job runs; what the editor shows then is not the document's
    // edit, so the host may neither restore nor select into it.
    bool isComparing();
    // The synchronous bulk sender the memory owns (null when none).
    QObject* bulkSenderObject() const { return m_owned.bulkSender; }

    // The facade hands received notes on here (the receive thread): the
    // registered callback gets them, under the note lock, while note output
    // is not suppressed and its receiver lives. A receiver on another thread
    // clears its callback before it dies.
    void dispatchNoteOn(int channel, int note, int velocity);
    void dispatchNoteOff(int channel, int note, int velocity);

    // Host connection, host parameters by number and MIDI port assignment.
    // Reports a changed parameter to the host by its number through the
    // connection: silent without a connection, during a compare, for an
    // unpublished number and for the host's own write (its thread).
    void reportHostParameterChange(std::int16_t block, std::int16_t param, std::int16_t channel);
    // Forgets the last host-parameter look-up; the mode switch calls it.
    void forgetHostParameterCache();
    // Negative when port name a is listed before b: instrument ports first,
    // by device, then ports 3, 4, 1, 2; other names after them, unordered.
    static int compareInstrumentPortNames(const QString& a, const QString& b);
    // The configured ports of this document exist (by identity or name).
    bool configuredPortsAvailable();
    // The preferences of this document name ports at all.
    bool portSettingsPresent();
    // Queues this document for its editor ports (once).
    void registerAwaitingPorts();
    // The identity of the port of that name (0 input, 1 output) in the
    // port-name manager's lists; null when there is none.
    QUuid portIdentityByName(const QString& name, int direction);
    // The entry of a host audio-input list with that identifier, or with the
    // same text after the last "|"; null when none.
    static const HostPortEntry* findHostAudioInput(const HostPortList& list, const QString& identifier);
    // This document's ports: normal in, out, editor in, out.
    QUuid portIdentity(int which) const;
    QString hostSidePortName() const;

    // Widget undo and host gestures (GUI thread). The facade's event filter
    // hands every event of a bound widget here: it takes the undo snapshots,
    // reports edit gestures on published parameters to the host and
    // answers whether the event was consumed.
    bool filterWidgetEvent(QObject* watched, QEvent* event);
    // The undo timer fired: the next key or wheel edit starts a new undo step.
    void closeKeyUndoGroup();

    // Reads of the core's maps.
    // The effect-type node of an address, null when it holds none.
    void* typeNodeAt(std::int16_t block, std::int16_t param, std::int16_t channel) const;
    // The value index of a type node's type; -1 when it is none.
    int typeIndexOf(void* node) const;
    // The model value a host parameter is bound to ({null, -1} when none).
    TMemLeaf hostModel(std::uint32_t number) const;
    bool isHostIndexUsed(std::uint32_t number) const;
    bool isHostForceUpdate(std::uint32_t number) const;
    // The inside value a host parameter stands for; false when none.
    bool hostInside(std::uint32_t number, IMemAPI::TSingleBaseAddress* address) const;
    // Every published host-parameter number, ascending.
    QList<std::uint32_t> hostParameterNumbers() const;
    // The twin of a value on the other side ({null, -1} when none).
    TMemLeaf voiceTwinOf(TMemLeaf multi) const;
    TMemLeaf multiTwinOf(TMemLeaf voice) const;

    // The document and the libraries: the favourites file below the
    // memory's user area (no path without a root folder).
    QString favoritesFilePath() const;
    // The file's bytes, none when it cannot be read; always true.
    bool readFavoritesFile(QByteArray& bytes) const;
    // No bytes delete the file, others replace it; false when it cannot be
    // written.
    bool writeFavoritesFile(const QByteArray& bytes);
    // Whether the bulk-edit bracket (setBulkEditBracket) is open.
    virtual bool isBulkEditBracketOpen() const;
    // True when bytes open as an editor document whose every entry is sound;
    // changes nothing.
    bool checkDocumentData(const QByteArray& bytes);
    // Drops the bytes checkDocumentData last found sound.
    void forgetSoundDocument();

    // The leaf hook and the voice-change handshake.
    // True while a voice change of the part waits for the instrument's
    // confirmation; a flag older than the voice-change wait has expired.
    bool isVoiceChangePending(int part);
    // How the part's last wait for a voice change ended: true when the
    // instrument's confirmation ended it, false after the time-out.
    bool lastVoiceWaitConfirmed(int part) const;

protected:
    // The document hooks of the facade forget the saved mode states before
    // a load.
    friend class N4VQObject;

    explicit N4VIMemAPI(IUnknown* outer = nullptr);

    // Construction step 3 for a memory made by new: initialize through the
    // table, result dropped.
    static void finishConstruction(N4VIMemAPI* memory);

    // 110 (pending: the base's hooks)
    void updateLeaf(void* leaf, int index) override;
    void updateInside(std::int16_t block, std::int16_t param, std::int16_t channel) override;
    void updateTypeLeaf(void* leaf) override;
    TMemLeaf leafFromAddress(std::int16_t block, std::int16_t param, std::int16_t channel) override;

    // Hands leaf to the model bridge's addUpdater and remembers it, so the
    // teardown takes the updater off again. Without a bridge nothing.
    void addLeafUpdater(void* leaf);

    // The saved states of both modes and the mode data (not operations of
    // the table).
    // The user templates written afresh and the catalogues reloaded (pending:
    // false).
    virtual bool restoreUserTemplates();
    // The current mode's start data: in multi mode mixing 0 reflected into
    // the edit; in voice mode the system effects initialised and voice 1 of
    // "PR1" selected for part 0. True without a model bridge.
    virtual bool initializeModeData();
    // Both saved states forgotten.
    virtual void clearSavedModeStates();
    // The saved state of the other mode is valid once every block has its
    // model's size.
    virtual void validateSavedModeState();

    // Edit data blocks, compare and the editor mode switch.
    // The model bridge the memory was given; null without one.
    N4VAssistant* modelBridge() const;
    // Switches between voice mode (0) and multi mode (any other mode, run
    // as 3), keeping the edit of the mode left and bringing back or
    // starting that of the mode entered; holds the memory's mutex
    // throughout. False without a model bridge or when the model refuses
    // the mode; a switch to the current mode changes no data.
    bool switchEditorMode(int mode);
    // Voice 1 of "PR1" for each part (part 0 in voice mode) whose bank
    // select names no bank.
    virtual void replaceUnknownBanks();
    // The last address looked up and the last host parameter forgotten.
    void forgetCachedAddresses();
    // Every voice-mode twin pair told again on both sides.
    void refreshTwins();
    // Compare's switches, baselines and edit stores.
    N4VMemory::CompareState m_compare;

    // The part of the initialisation that runs on the GUI thread: the
    // translation, the identity request, the sync managers and the total
    // recall.
    void initializeOnGuiThread();

    // Steps 1 to 9 of the teardown; the last Release then deletes.
    void teardown();
    // Takes the installed translation out of the application and deletes it.
    void dropTranslator();

    // Port assignment's steps. The port a stored identity or name stands
    // for now (the stored identity when nothing is found).
    QUuid resolvePort(const QUuid& stored, const QString& name, bool output);
    // Another document has the port open or was promised it, or has a
    // port of its device name open.
    bool portTakenElsewhere(const QUuid& id, bool output);
    // The device name of a port as the port-name manager lists it now;
    // empty when it is not listed.
    QString listedDeviceName(const QUuid& id, bool output);
    // Opens the pair on the proxy and records what is open as this
    // document's pair (0 normal, 1 editor); false when a port asked for did
    // not open.
    bool openPortPair(TMIDIProxyInOut* proxy, int pair, const QUuid& input, const QUuid& output);
    // Under the bookkeeping's mutex. names: the two ports' device names.
    void recordPortPair(int pair, const QUuid& input, const QUuid& output, const QString names[2]);
    void recordHostPortName(const QString& name);
    void leaveWaitingQueue();

    // Widget undo and host gestures (GUI thread).
    // A new buffer with the widget's values (copyParameters); the caller's.
    QBuffer* takeUndoSnapshot(TMemProxy* widget);
    // Recomputes the two availability flags; true when either changed.
    bool updateUndoAvailability();
    // The widget's values become the pending snapshot (the old one goes).
    void replacePendingSnapshot(QObject* widget, TMemProxy* proxy);
    // The pending snapshot of this widget becomes an undo record once the
    // widget's values differ from it.
    void checkWidgetChange(QObject* widget, TMemProxy* proxy);
    // Tells the host of a press (2), held move (5) or release (3) on a
    // published parameter.
    void reportEditGesture(TMemProxy* proxy, int eventType);

    // Members, in the order they are constructed (see the constructor).
    // Guarded by the memory's mutex unless said otherwise.
    QList<QBuffer*> m_undoStacks[2]; // [0] undo, [1] redo
    bool m_undoAvailable = false;
    bool m_redoAvailable = false;
    // The event filter's pending snapshot, its widget, the open key group
    // and the just-replayed marker (GUI thread).
    N4VMemory::WidgetUndoState m_widgetUndo;
    // True while the editor works on a single voice (voice mode).
    bool m_voiceMode = false;
    bool m_workFlags[2] = {true, true};
    TMIDIProxyInOut* m_editorProxy = nullptr;
    VstIVstConnect* m_hostConnection = nullptr;
    bool m_selfCompare = false;
    bool m_selfAudition = false;
    bool m_compareFlag = false;
    bool m_operationFlag = false;
    bool m_restoringState = false;
    // The bytes checkDocumentData last found sound, kept while a load is on
    // its way (guarded by m_soundDocumentLock).
    QByteArray m_soundDocument;
    QMutex m_soundDocumentLock;
    bool m_switchingMode = false;
    bool m_reinitializing = false;
    QByteArray m_compareMulti;
    QByteArray m_compareArpeggio;
    QByteArray m_compareVoices[N4VMemory::kParts];
    N4VMemory::SavedMultiModeState m_savedMultiMode;
    N4VMemory::SavedVoiceModeState m_savedVoiceMode;
    N4VMemory::WorkingBlocks m_working;
    // Per-part voice changes: the pending flags, clocks and their conditions
    // are guarded by m_partWaitMutex (a plain mutex of its own, which a
    // thread checker sees through its waits); nothing else is locked while
    // it is held.
    mutable std::mutex m_partWaitMutex;
    std::condition_variable m_partWaits[N4VMemory::kParts];
    N4VMemory::PartVoiceChange m_partVoiceChanges[N4VMemory::kParts];
    N4VMemory::LookupTables m_tables;
    QString m_rootFolder;
    QList<int> m_workLists[2];
    QUuid m_portIds[4];
    // Guards the four below. A callback runs while it is held, so a clear
    // returns only once no callback is inside its receiver. Recursive: a
    // callback may clear itself.
    mutable std::recursive_mutex m_noteLock;
    N4VMemory::NoteCallback m_noteOnCallback = nullptr;
    N4VMemory::NoteCallback m_noteOffCallback = nullptr;
    QPointer<QObject> m_noteOnReceiver;
    QPointer<QObject> m_noteOffReceiver;
    std::atomic<bool> m_noteOutputSuppressed{false};
    // False while a bulk transfer runs.
    std::atomic<bool> m_bulkIdle{true};
    // While set, the send operation answers 1 without sending.
    std::atomic<bool> m_sendSuppressed{false};
    bool m_preventSyncDialog = true;
    bool m_pendingSyncOffer = false;
    std::int32_t m_menuBarLocks = 0;
    std::int32_t m_workCounter = 0;
    std::int64_t m_listPosition = 0;
    std::int32_t m_listIndex = 0;
    // The thread writing a host parameter, and the last host-parameter
    // look-up.
    std::atomic<QThread*> m_hostWriter{nullptr};
    std::uint32_t m_hostCacheNumber = 0;
    TMemLeaf m_hostCacheLeaf{nullptr, -1};
    // Port assignment: this document's port identities in use and its
    // host-side MIDI port name (m_portIds holds its four ports).
    QList<QUuid> m_ownPortsInUse;
    // The device names of m_portIds when they were opened.
    QString m_portDevices[4];
    QString m_hostPortName;
    // What an automatic choice promised this document (until it opens it).
    QList<QUuid> m_ownPortsPromised;
    QString m_hostPortNamePromised;
    // Installed by the GUI-thread part of the initialisation.
    QTranslator* m_translator = nullptr;
    N4VMemory::OwnedObjects m_owned;
    CoreTiming m_timing;
    mutable QMutex m_sendLock;
    // The MIDI feed: every receive call holds it shared; the teardown takes
    // it exclusively once before the queues go, so no call is still inside.
    mutable std::shared_mutex m_receiveGuard;

    // The leaf hook and the voice-change handshake. The switches are guarded
    // by the memory's mutex.
    // Type changes are announced only while set (off while setPartVoiceData
    // writes a part's voice back).
    bool m_typeChangeDetection = true;
    // The arpeggio type-to-voice follow runs only while set (off while
    // setArpeggioData writes the arpeggio data back).
    bool m_arpeggioFollow = true;
    // While set, voice selections are written into the model, not sent.
    bool m_voiceFollowGuard = false;
    // While open (setBulkEditBracket), voice selections are not sent.
    bool m_bulkEditBracket = false;
    // Raises the voice-follow guard; true when this call raised it, and
    // only then does the caller lower it again.
    bool raiseVoiceFollowGuard();
    void lowerVoiceFollowGuard(bool raised);
    // The per-part handshake (each takes the per-part wait mutex only).
    void markVoiceChangePending(int part);
    void clearVoiceChangePending(int part);
    void confirmVoiceChange(int part);
    std::uint64_t voiceChangeConfirmations(int part) const;
    void restartVoiceChangeClock(int part);
    // Waits until a confirmation after the seen count arrives or the
    // voice-change wait runs out, with every level of the memory's mutex
    // given up meanwhile; true when confirmed.
    bool waitForVoiceChange(int part, std::uint64_t seen);
    // The hook's steps after the base update (under the memory's mutex).
    void announceTypeChange(const IMemAPI::TSingleBaseAddress& address);
    void followChange(TMemLeaf target, const IMemAPI::TSingleBaseAddress& address);
    void followArpeggioIndex(TMemLeaf changed);
    void followArpeggioType(TMemLeaf changed, std::int16_t param, std::int16_t part);
    void applyArpeggioVoice(int type, int part);
    void raiseEditFlags(TMemLeaf given, const IMemAPI::TSingleBaseAddress& address, bool twinned);
    // The part whose voice model holds the leaf (-1: none), remembered per
    // leaf from its registration or its first edit on.
    int voiceOwnerOf(N4VAssistant* bridge, void* leaf);

    // Jobs, bulk steps and sync offers. Guarded by the memory's mutex.
    // The argument of an offer kept for the end of a transfer
    // (m_pendingSyncOffer) or posted to the GUI thread.
    bool m_pendingOfferAutomatic = false;
    // Algorithm of transmitNextBulkBlock (transmit) and requestNextBulkBlock.
    std::int32_t bulkStep(bool transmit);
    // The bulk bridge keeps what it is given until the calling thread's
    // outermost hold of the memory's mutex ends; then it is written (the
    // send lock only), a failed write reported as bulk error 3.
    void holdBulkBytesUntilUnlock();
    void writeHeldBulkBytes();
    // The jobs' common end: the edit flags and baselines are written by the
    // caller; online, the edited data goes to the instrument.
    void sendAfterJob();
    // A voice job's end: the part's edit flag, the undo stacks, the part's
    // baseline, then sendAfterJob.
    void finishVoiceJob(int part);
    // The offer run again on the GUI thread with the kept argument.
    void postSyncOffer(bool automatic);
    // The sync add-on's window: null when it is not open; open raises or
    // makes it.
    QWidget* syncWindow() const;
    QWidget* openSyncWindow();
    // Configures the automatic synchronisation from the sync preferences
    // (switches as given, directions and device number from the
    // preferences) and starts it; false without manager or preferences.
    bool startAutoSync(bool master, bool current, bool voice);

private:
    // Identity: the count starts at 1; the outer object is fixed at
    // construction.
    std::atomic<std::uint32_t> m_refCount{1};
    IUnknown* const m_outer;
};
