/*
 * Runs initialise and library-load jobs, steps bulk transfers one block at a time and decides when
 * a synchronisation may be offered. A voice or mixing job changes data through the assistant,
 * refreshes edit flags and compare baselines, then cancels any queued bulk and starts one carrying
 * the current edit if the editor is online. Each bulk step runs under the memory's mutex, but its
 * bytes are held back and written after the outermost unlock. beginBulk and endBulk bracket a
 * transfer with the m_bulkIdle token, and an offer arriving in between is stored and replayed by
 * endBulk. Work that may open windows is posted to the main thread when it starts elsewhere.
 */
#include "core/assistants/EditorSendBridges.h"
#include "core/assistants/N4VAssistant.h"
#include "core/memory/InsideValues.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/memory/N4VQObject.h"
#include "core/midi/Address.h"
#include "core/midi/BulkSender.h"
#include "core/midi/MidiReceive.h"
#include "core/midi/SyncManager.h"
#include "platform/memapi/IClientServices.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/qtoptserver/CAppServer.h"
#include "platform/qtoptserver/TMarshallEvent.h"
#include "platform/utilities/OLEString.h"
#include "platform/utilities/Utilities.h"

#include <QUuid>
#include <QVariant>
#include <QWidget>

#include <array>
#include <vector>

// The memory's jobs, bulk steps and sync offers: where the add-ons' job
// requests, the block-by-block bulk transfers and the sync dialog meet the
// flags that keep transfers and dialogs from overlapping.

namespace {

using namespace N4VMemory::Inside;

// The sync add-on and its window's extension.
const QUuid kSyncAddOn(QStringLiteral("{E3D8C25A-D22E-4F31-BC92-EB36645B1D80}"));
constexpr int kSyncWindowExtension = 7;

// Sync preferences: switches and directions of the master (global),
// current and voice groups, synchronising at a host's start, the device.
constexpr int kPrefMasterSwitch = 560;
// For the three direction preferences, zero means editor to instrument and any other value
// instrument to editor; see startAutoSync.
constexpr int kPrefMasterDirection = 561;
constexpr int kPrefCurrentSwitch = 562;
constexpr int kPrefCurrentDirection = 563;
constexpr int kPrefVoiceSwitch = 564;
constexpr int kPrefVoiceDirection = 565;
constexpr int kPrefSyncAtHostStart = 566;
constexpr int kPrefDeviceNumber = 0;

// Bulk type 13 stands for the current mode's edit data.
constexpr int kCurrentEditBulk = 13;
constexpr int kVoiceEditBulk = 3;
constexpr int kMultiEditBulk = 0;

// These sizes are also the minimum lengths of the masks callers pass in, since the jobs read that
// many entries without a length argument.
constexpr int kParts = 16;
constexpr int kVoiceElements = 8;
constexpr int kDrumKeys = 73;
constexpr Bulk::Error kSendFailure = Bulk::BrokenOff;

// Gives null both for a null assistant and for one of another class, so the callers need just one
// check.
N4VAssistant* bridgeOf(ModelServiceAssistant* assistant)
{
    return dynamic_cast<N4VAssistant*>(assistant);
}

N4VQObject* facadeOf(QObject* object)
{
    return qobject_cast<N4VQObject*>(object);
}

// The memory behind a facade a marshalled call reaches; null when either
// cast fails.
N4VIMemAPI* memoryOf(QObject* target)
{
    auto* facade = qobject_cast<ModelServiceQObject*>(target);
    return facade != nullptr ? dynamic_cast<N4VIMemAPI*>(facade->memory()) : nullptr;
}

// Null as soon as any link of the chain is missing.
CEditorSendBulk* bulkBridgeOf(N4VAssistant* bridge)
{
    CN4VBulkAssistant* bulk = bridge != nullptr ? bridge->bulkAssistant() : nullptr;
    return bulk != nullptr ? bulk->bulkBridge() : nullptr;
}

// Stricter than "not offline": any state other than kOnlineSynchronised counts as not online here,
// while offerSync tests for kOffline itself.
bool isOnline(N4VIMemAPI& memory)
{
    return memory.MAPI_getIndParam(kEditorStateBlock, kOnlineParam, 0) == kOnlineSynchronised;
}

int pref(IPrefsQuery* prefs, int key)
{
    return prefs->value(key).toInt();
}

} // namespace

// --- jobs ---------------------------------------------------------------------------------

std::int32_t N4VIMemAPI::initializeMixing(bool allParts, bool option1, bool option2, const char* partMask,
                                          const char* audioMask, bool fromTemplate, int templateNumber)
{
    // The mutex is taken again further down, for instance by queueBulk through sendAfterJob, so it
    // has to stay recursive.
    QMutexLocker lock(&memoryMutex());
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    if (bridge == nullptr)
        return E_FAIL;
    bool done = false;
    // A template takes precedence and the masks are not passed on. Without a template both masks
    // are required; if either is null, done stays false and the job fails before any flag or undo
    // state is touched here.
    if (fromTemplate)
        done = bridge->reflectInitialMultiJob(templateNumber, 0);
    else if (partMask != nullptr && audioMask != nullptr)
        done = bridge->mixInitJob(allParts, option1, option2, partMask, audioMask);
    if (!done)
        return E_FAIL;
    // Taken after the job succeeded, so comparing starts from the initialised data and not from
    // what was there before.
    captureCompareBaselines();
    const std::uint32_t dirty = MAPI_dirtyAllFlags(nullptr);
    // Marks the voice of every part the job covered. With allParts false and only partMask[2] and
    // partMask[5] set, parts 2 and 5 get the dirty flags. The null check matters because a
    // template job may come without a mask.
    for (int part = 0; part < kParts; ++part) {
        if (allParts || (partMask != nullptr && partMask[part] != 0))
            MAPI_setIndParam(kEditFlagBlock, kEditFlagVoice, static_cast<std::int16_t>(part), 0, dirty,
                             IMemAPI::ePostNotify);
    }
    MAPI_clearUndoRedo();
    sendAfterJob();
    return 0;
}

std::int32_t N4VIMemAPI::initializeNormalVoice(std::uint32_t part, int all, int waveform, int common,
                                               const char* elementMask)
{
    QMutexLocker lock(&memoryMutex());
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    // part is unsigned, so a negative number passed by a caller turns into a huge one and is
    // refused by the same test as 16 and above.
    if (bridge == nullptr || part >= kParts || elementMask == nullptr)
        return E_FAIL;
    // Any non-zero mask entry becomes exactly 1, so the assistant sees clean 0/1 values in a copy
    // it can take as non-const.
    std::array<char, kVoiceElements> elements{};
    for (int i = 0; i < kVoiceElements; ++i)
        elements[i] = elementMask[i] != 0 ? 1 : 0;
    if (!bridge->voiceInitNormalJob(static_cast<int>(part), all, waveform, common, elements.data()))
        return E_FAIL;
    finishVoiceJob(static_cast<int>(part));
    return 0;
}

std::int32_t N4VIMemAPI::initializeDrumVoice(std::uint32_t part, int all, int waveform, int common, const char* keyMask)
{
    QMutexLocker lock(&memoryMutex());
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    if (bridge == nullptr || part >= kParts || keyMask == nullptr)
        return E_FAIL;
    // Same normalising as for a normal voice, but over 73 keys and with bool entries, the form the
    // drum job takes.
    std::array<bool, kDrumKeys> keys{};
    for (int i = 0; i < kDrumKeys; ++i)
        keys[i] = keyMask[i] != 0;
    if (!bridge->voiceInitDrumJob(static_cast<int>(part), all, waveform, common, keys.data()))
        return E_FAIL;
    finishVoiceJob(static_cast<int>(part));
    return 0;
}

// The common tail of both voice jobs, called with the mutex held and after the job succeeded. It
// flags and re-baselines a single part, where initializeMixing captures the baselines as a whole.
void N4VIMemAPI::finishVoiceJob(int part)
{
    MAPI_setIndParam(kEditFlagBlock, kEditFlagVoice, static_cast<std::int16_t>(part), 0, MAPI_dirtyAllFlags(nullptr),
                     IMemAPI::ePostNotify);
    MAPI_clearUndoRedo();
    capturePartCompareBaseline(part);
    sendAfterJob();
}

void N4VIMemAPI::sendAfterJob()
{
    // While not synchronised the result stays in the editor and nothing is queued.
    if (!isOnline(*this))
        return;
    // The bracket opens and closes at once: what the job selected is not
    // sent voice by voice; the whole edit goes as one bulk instead.
    setBulkEditBracket(true);
    setBulkEditBracket(false);
    if (N4VQObject* facade = facadeOf(MAPI_qself()))
        facade->emitWaitBulk(true);
    answerParameterRequest(N4VEditorMidi::Address(0x64, 0x01, 0x00));
    answerParameterRequest(N4VEditorMidi::Address(0x64, 0x00, 0x00));
    // Order matters: cancelling empties the queue so that blocks left from an earlier transfer do
    // not go out with this one, then the current edit is queued, then the first step is made. That
    // step moves one block at most; the rest of the transfer needs further steps.
    cancelBulk();
    queueBulk(kCurrentEditBulk);
    transmitNextBulkBlock();
}

std::int32_t N4VIMemAPI::loadUserData(QByteArray* bytes, int mixing)
{
    QMutexLocker lock(&memoryMutex());
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    // A missing assistant returns 0 while null bytes return E_FAIL; the assistant is tested first,
    // so with both missing the result is 0.
    if (bridge == nullptr)
        return 0;
    if (bytes == nullptr)
        return E_FAIL;
    // Voice selections the reflections make stay local meanwhile.
    const bool bracketWasOpen = m_bulkEditBracket;
    m_bulkEditBracket = true;
    // The bundle is opened and listed before any voice or mixing is
    // removed: damaged bytes leave the library as it was.
    bool done = bridge->importLibrary(*bytes);
    // Each stage runs only if the one before succeeded. A mixing of 0 skips the storing and goes
    // straight to the reset. A failure here or in the reset does not take back the import.
    if (done && mixing != 0)
        done = bridge->storeMixingAndSelect(mixing, 0);
    if (done)
        done = bridge->resetMixing(0);
    // Restores the earlier value instead of writing false, so a bracket the caller had opened
    // stays open. It is reached on failure too, because the stages above do not return early.
    m_bulkEditBracket = bracketWasOpen;
    return done ? 0 : E_FAIL;
}

// --- bulk steps --------------------------------------------------------------------------

std::int32_t N4VIMemAPI::queueBulk(int type)
{
    QMutexLocker lock(&memoryMutex());
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    IPrefsQuery* prefs = MAPI_prefs();
    if (bridge == nullptr || prefs == nullptr)
        return E_FAIL;
    // Read from the preferences on each queueing, before the blocks are prepared, so a changed
    // device number applies from the next bulk on.
    bridge->setDeviceNumber(pref(prefs, kPrefDeviceNumber));
    // Type 13 is resolved here, at queueing time: it becomes 3 in voice mode and 0 otherwise.
    // Other types pass through unchanged.
    if (type == kCurrentEditBulk)
        type = m_voiceMode ? kVoiceEditBulk : kMultiEditBulk;
    return bridge->prepareBulk(type) ? 0 : E_FAIL;
}

std::int32_t N4VIMemAPI::queueBulkBlock(int type, int number)
{
    QMutexLocker lock(&memoryMutex());
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    IPrefsQuery* prefs = MAPI_prefs();
    if (bridge == nullptr || prefs == nullptr)
        return E_FAIL;
    bridge->setDeviceNumber(pref(prefs, kPrefDeviceNumber));
    // Adds one block by type and number. The type goes through as given, so 13 is not translated
    // to the current mode here.
    return bridge->addBulkBlock(type, number) ? 0 : E_FAIL;
}

std::int32_t N4VIMemAPI::transmitNextBulkBlock()
{
    return bulkStep(true);
}

std::int32_t N4VIMemAPI::requestNextBulkBlock()
{
    return bulkStep(false);
}

// One step of a transfer in either direction. Returns 0 when a block was handed over, 1 when there
// was nothing more to send or request, and E_FAIL without an assistant or receiver.
std::int32_t N4VIMemAPI::bulkStep(bool transmit)
{
    QMutexLocker lock(&memoryMutex());
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    CMidiReceive* receive = midiReceive();
    if (bridge == nullptr || receive == nullptr)
        return E_FAIL;
    N4VQObject* facade = facadeOf(MAPI_qself());
    // A requested transfer is over once its blocks are stored, not when the
    // last one is counted: the end waits for the main receive thread.
    const auto announce = [&](int percent) {
        if (facade == nullptr)
            return;
        // The order of the tests keeps holdBulkEnd from being called except at the end of a
        // request. A request at 40 percent is announced directly; at 100 the receiver is asked,
        // and if it holds the end, nothing is emitted here. A transmit at 100 is announced at
        // once.
        if (percent < 100 || transmit || !receive->holdBulkEnd(percent))
            facade->emitBulkProgress(percent);
    };
    // Read before this step's block goes out, so the figure announced covers the earlier steps
    // only.
    const int progress = bridge->bulkProgress();
    announce(progress);
    if (progress >= 100) {
        if (facade != nullptr)
            facade->stopBulkTimer();
        return 1;
    }
    // Has to come before the block is produced; otherwise its bytes would be written while the
    // mutex is held.
    holdBulkBytesUntilUnlock();
    const bool sent = transmit ? bridge->transmitNextBlock() : bridge->requestNextBlock();
    if (sent) {
        if (facade != nullptr)
            facade->startBulkTimer();
        // One reply is expected per block. The count is set while the mutex is still held, thus
        // before the held-back bytes are written.
        receive->setExpectedReplyNum(1);
        return 0;
    }
    // A request that could not be made ends the stepping: progress is read afresh, since the
    // attempt may have changed it, and the timer stops. A transmit step only returns 1.
    if (!transmit && facade != nullptr) {
        announce(bridge->bulkProgress());
        facade->stopBulkTimer();
    }
    return 1;
}

// Stops the stepping and forgets the queue. It leaves m_bulkIdle alone, so whoever took the token
// with beginBulk still has to call endBulk.
std::int32_t N4VIMemAPI::cancelBulk()
{
    QMutexLocker lock(&memoryMutex());
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    CMidiReceive* receive = midiReceive();
    if (bridge == nullptr || receive == nullptr)
        return E_FAIL;
    if (N4VQObject* facade = facadeOf(MAPI_qself()))
        facade->stopBulkTimer();
    receive->setExpectedReplyNum(-1);
    // Without this, the held end of a cancelled request could still be announced as a completed
    // transfer.
    receive->dropHeldBulkEnd();
    bridge->clearBulk();
    return 0;
}

// Call with the mutex held, as bulkStep and abortSync do: the writing is tied to the last unlock,
// so nested holds delay it until the outermost one is released.
void N4VIMemAPI::holdBulkBytesUntilUnlock()
{
    CEditorSendBulk* bulkBridge = bulkBridgeOf(bridgeOf(ModelServiceIMemAPI::assistant()));
    if (bulkBridge == nullptr)
        return;
    bulkBridge->setHoldBack(true);
    memoryMutex().setAfterLastUnlock([this] { writeHeldBulkBytes(); });
    memoryMutex().requestAfterLastUnlock();
}

void N4VIMemAPI::writeHeldBulkBytes()
{
    CEditorSendBulk* bulkBridge = nullptr;
    std::vector<std::vector<unsigned char>> held;
    {
        // The lock covers just the switching off and the taking of the messages. Sending happens
        // after this scope, so slow MIDI output does not block threads waiting for the memory. The
        // bulk bridge must outlive the loop below, which uses it unlocked.
        QMutexLocker lock(&memoryMutex());
        bulkBridge = bulkBridgeOf(bridgeOf(ModelServiceIMemAPI::assistant()));
        if (bulkBridge == nullptr)
            return;
        bulkBridge->setHoldBack(false);
        held = bulkBridge->takeHeld();
    }
    for (const std::vector<unsigned char>& message : held) {
        // The first failure reports an error and ends the loop. The messages after it are dropped,
        // as they exist only in the local list.
        if (!bulkBridge->adapter()->sendSysEx(message.data(), static_cast<std::uint32_t>(message.size()))) {
            bulkBridge->adapter()->emitBulkError(kSendFailure);
            return;
        }
    }
}

void N4VIMemAPI::sendQueuedBulks()
{
    // Null when there is no sender or the object is of another class; then nothing is sent.
    auto* sender = qobject_cast<CSynchronousBulkSender*>(m_owned.bulkSender);
    if (sender == nullptr)
        return;
    // The transfer's replies come through receive threads that need the
    // memory's mutex.
    TMemoryMutex::FullRelease release(memoryMutex());
    // Blocks until the sender is done. Other threads can change the memory meanwhile, so callers
    // must not rely on state they read before this call.
    sender->sendAndWait();
}

void N4VIMemAPI::setBulkEditBracket(bool open)
{
    QMutexLocker lock(&memoryMutex());
    m_bulkEditBracket = open;
}

// --- the transfer token and sync offers ----------------------------------------------------

bool N4VIMemAPI::beginBulk()
{
    QMutexLocker lock(&memoryMutex());
    // Test and change happen under one lock, so of two threads asking at once only one gets the
    // token. The atomic alone would not ensure that.
    if (!m_bulkIdle.load())
        return false;
    m_bulkIdle = false;
    if (N4VQObject* facade = facadeOf(MAPI_qself()))
        facade->setSyncAfterBulk(false);
    return true;
}

// Returns the token and replays an offer made during the transfer. For example, offerSync(true,
// ...) without an open sync window stores automatic = true; here it is copied out, cleared and
// repeated with true. The repeat is not forced, so m_preventSyncDialog can still refuse it.
void N4VIMemAPI::endBulk()
{
    bool offer = false;
    bool automatic = false;
    {
        QMutexLocker lock(&memoryMutex());
        m_bulkIdle = true;
        offer = m_pendingSyncOffer;
        automatic = m_pendingOfferAutomatic;
        m_pendingSyncOffer = false;
    }
    if (offer) {
        // An offer may open windows: never under a hold the caller keeps.
        if (memoryMutex().isHeldByCurrentThread())
            postSyncOffer(automatic);
        else
            offerSync(automatic, false, false);
    }
    if (N4VQObject* facade = facadeOf(MAPI_qself()))
        facade->setSyncAfterBulk(false);
}

// The mark lives in the facade and lasts until the next beginBulk or endBulk clears it.
void N4VIMemAPI::setSyncAfterBulk()
{
    if (N4VQObject* facade = facadeOf(MAPI_qself()))
        facade->setSyncAfterBulk(true);
}

void N4VIMemAPI::setPreventSyncDialog(bool prevent)
{
    QMutexLocker lock(&memoryMutex());
    m_preventSyncDialog = prevent;
}

void N4VIMemAPI::postSyncOffer(bool automatic)
{
    {
        QMutexLocker lock(&memoryMutex());
        // The posted function cannot capture anything, so the argument travels through this
        // member. Offers posted before the first is handled share it, and the latest value counts.
        m_pendingOfferAutomatic = automatic;
    }
    QObject* facade = MAPI_qself();
    if (facade == nullptr)
        return;
    CAppServer::post(new TMarshallEvent(
        facade, +[](QObject* target) {
            N4VIMemAPI* memory = memoryOf(target);
            if (memory == nullptr)
                return;
            bool kept = false;
            {
                QMutexLocker lock(&memory->memoryMutex());
                kept = memory->m_pendingOfferAutomatic;
            }
            memory->offerSync(kept, false, false);
        }));
}

QWidget* N4VIMemAPI::syncWindow() const
{
    IClientServices* services = MAPI_cs();
    QWidget* window = nullptr;
    // Only looks for a window that already exists; openSyncWindow is the one that opens it. A
    // negative result means failure, but the window can be null after success too, so callers test
    // the pointer.
    if (services == nullptr || services->findExtensionWindow(kSyncAddOn, kSyncWindowExtension, &window) < 0)
        return nullptr;
    return window;
}

QWidget* N4VIMemAPI::openSyncWindow()
{
    IClientServices* services = MAPI_cs();
    QWidget* window = nullptr;
    if (services == nullptr || services->openExtensionWindow(kSyncAddOn, kSyncWindowExtension, &window) < 0)
        return nullptr;
    if (window != nullptr)
        window->update();
    return window;
}

// Returns 1 when the offer is refused and 0 otherwise, which includes offers that were merely
// posted, postponed or found no preferences. A 0 therefore does not mean that a synchronisation
// has started.
std::int32_t N4VIMemAPI::offerSync(bool automatic, bool skipChecks, bool force)
{
    if (!NS_Utilities::mainThreadRunning()) {
        // The windows are the GUI thread's: the posted offer looks for the
        // sync window there.
        {
            QMutexLocker lock(&memoryMutex());
            if (!force && m_preventSyncDialog)
                return 1;
        }
        postSyncOffer(automatic);
        return 0;
    }
    QWidget* window = syncWindow();
    {
        QMutexLocker lock(&memoryMutex());
        // With the sync window open, a running transfer refuses the offer, and force does not
        // override that; force only overrides the prevent flag.
        if ((window != nullptr && !m_bulkIdle.load()) || (!force && m_preventSyncDialog))
            return 1;
    }
    {
        QMutexLocker lock(&memoryMutex());
        // Reached with a transfer running and no sync window open: the offer is kept for endBulk
        // instead of being refused. A second one overwrites the first, so at most one is replayed.
        if (!m_bulkIdle.load()) {
            m_pendingOfferAutomatic = automatic;
            m_pendingSyncOffer = true;
            return 0;
        }
    }
    IPrefsQuery* prefs = MAPI_prefs();
    if (prefs == nullptr)
        return 0;
    const bool master = pref(prefs, kPrefMasterSwitch) != 0;
    const bool current = pref(prefs, kPrefCurrentSwitch) != 0;
    const bool voice = pref(prefs, kPrefVoiceSwitch) != 0;
    // An offer that is not automatic just opens the window; the group switches do not matter for
    // it.
    if (!automatic) {
        openSyncWindow();
        return 0;
    }
    N4VQObject* facade = facadeOf(MAPI_qself());
    if (!skipChecks) {
        const bool offline = MAPI_getIndParam(kEditorStateBlock, kOnlineParam, 0) == kOffline;
        const bool untouchedNewDocument =
            facade != nullptr && facade->isNewDocument() && MAPI_getIndParam(kEditFlagBlock, kEditFlagAll, 0) == 0;
        // Opens the window without emitting syncDialogStart, leaving the next move to the user. A
        // new document counts as untouched only while its overall edit flag is 0.
        if (offline || untouchedNewDocument) {
            openSyncWindow();
            return 0;
        }
    }
    // No group is switched on. An open window is told to restart; otherwise the manager runs
    // without a window and with all three groups off.
    if (!master && !current && !voice) {
        if (window != nullptr) {
            if (facade != nullptr)
                emit facade->syncDialogRestart();
        } else {
            startAutoSync(false, false, false);
        }
        return 0;
    }
    if (window != nullptr) {
        if (facade != nullptr)
            emit facade->syncDialogRestart();
        return 0;
    }
    // Opened before the signal, so the window already exists when syncDialogStart is emitted.
    window = openSyncWindow();
    if (facade != nullptr)
        emit facade->syncDialogStart();
    if (window != nullptr)
        window->update();
    return 0;
}

// The arguments choose which groups take part, while directions and device number come from the
// preferences. Everything is written to the manager before start. The result is false without a
// manager or preferences, or when start refuses.
bool N4VIMemAPI::startAutoSync(bool master, bool current, bool voice)
{
    CAutoSyncManager* manager = autoSyncManager();
    IPrefsQuery* prefs = MAPI_prefs();
    if (manager == nullptr || prefs == nullptr)
        return false;
    auto direction = [prefs](int key) {
        return pref(prefs, key) != 0 ? N4VEditorMidi::InstrumentToEditor : N4VEditorMidi::EditorToInstrument;
    };
    // The index is fixed: 0 is master, 1 current, 2 voice. A stored master direction of 1 gives
    // InstrumentToEditor, 0 gives EditorToInstrument.
    manager->groups[0] = {direction(kPrefMasterDirection), master};
    manager->groups[1] = {direction(kPrefCurrentDirection), current};
    manager->groups[2] = {direction(kPrefVoiceDirection), voice};
    manager->deviceNumber = pref(prefs, kPrefDeviceNumber);
    return manager->start();
}

bool N4VIMemAPI::abortSync()
{
    QMutexLocker lock(&memoryMutex());
    CAutoSyncManager* manager = autoSyncManager();
    // An idle token means no transfer is running, so there is nothing to abort.
    if (m_bulkIdle.load() || manager == nullptr)
        return false;
    N4VAssistant* bridge = bridgeOf(ModelServiceIMemAPI::assistant());
    CN4VBulkAssistant* bulk = bridge != nullptr ? bridge->bulkAssistant() : nullptr;
    // Read before the manager's end empties the queue.
    const bool transmitting = bulk != nullptr && !bulk->isRequesting();
    manager->checkFinished();
    manager->finish(false);
    // True only if bulk is non-null, which makes the call below valid. The hold is set first so
    // that the end message, too, is written after the mutex is released.
    if (transmitting) {
        holdBulkBytesUntilUnlock();
        bulk->sendBulkEnd();
    }
    return true;
}

std::int32_t N4VIMemAPI::autoSyncAtStart()
{
    // Off the main thread the call posts itself and returns 0 at once; the outcome of the later
    // run does not reach this caller.
    if (!NS_Utilities::mainThreadRunning()) {
        if (QObject* facade = MAPI_qself()) {
            CAppServer::post(new TMarshallEvent(
                facade, +[](QObject* target) {
                    if (N4VIMemAPI* memory = memoryOf(target))
                        memory->autoSyncAtStart();
                }));
        }
        return 0;
    }
    IPrefsQuery* prefs = MAPI_prefs();
    if (prefs == nullptr)
        return E_FAIL;
    // Both conditions are needed; if either is missing, doing nothing counts as success.
    if (!hostAudioInputsConfigured() || pref(prefs, kPrefSyncAtHostStart) == 0)
        return 0;
    if (autoSyncManager() == nullptr)
        return 0;
    // Goes to the manager directly and not through offerSync, so neither m_preventSyncDialog nor
    // the offline and new-document checks apply.
    startAutoSync(pref(prefs, kPrefMasterSwitch) != 0, pref(prefs, kPrefCurrentSwitch) != 0,
                  pref(prefs, kPrefVoiceSwitch) != 0);
    if (N4VQObject* facade = facadeOf(MAPI_qself()))
        emit facade->translucentScreenSync();
    return 0;
}

// --- total recall --------------------------------------------------------------------------

std::int32_t N4VIMemAPI::MAPI_totalRecallSettings(int* port, char16_t** text, int* value, bool* flag, int* other)
{
    // Each output is optional and skipped when null. The answers are fixed and do not depend on
    // the memory's state, so no lock is taken.
    if (port != nullptr)
        *port = -1;
    if (text != nullptr)
        *text = CreateOLEString(QStringLiteral("According to Editor Setting"));
    if (value != nullptr)
        *value = 0;
    if (flag != nullptr)
        *flag = false;
    if (other != nullptr)
        *other = 0;
    return 0;
}
