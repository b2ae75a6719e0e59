// The handlers of CMidiReceive: each takes a received message, decides
// whether it is the one it handles and, if so, acts and consumes it.

#include "core/assistants/N4VAssistant.h"
#include "core/constants/CoreAddresses.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/midi/BulkSender.h"
#include "core/midi/MidiReceive.h"
#include "core/midi/ParameterChange.h"
#include "core/midi/ParameterRequest.h"
#include "core/midi/ReceiveMessages.h"
#include "core/midi/SyncManager.h"
#include "core/midi/SysExRecognisers.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/sysex/Dialect.h"

#include <QMetaObject>

namespace {

namespace Dialect = N4VEditorMidi::Dialect;
using N4VEditorMidi::Address;
using namespace ReceiveMessages;

constexpr std::int16_t kEditFlag = 201;
constexpr std::int16_t kEditFlagAll = 1;
constexpr std::int16_t kEditFlagMulti = 3;
constexpr std::int16_t kEditorState = 202;
constexpr std::int16_t kMode = 1;
constexpr std::int16_t kModeOnHardwareSide = 2;
constexpr std::int16_t kOnline = 3;
constexpr std::int16_t kTempoInternalExternal = 4;
constexpr std::int16_t kSelectQuickSetup = 12;

constexpr int kOnlineState = 2;
constexpr int kSyncOfferPreference = 566;

// Name-list blocks: sixteen names of 28 bytes from byte 11.
constexpr int kNameListMinimum = 460;
// Address high bytes: a transfer's header and footer, a file-dump set's end
// block.
constexpr unsigned char kBulkHeaderHigh = 0x0E;
constexpr unsigned char kBulkFooterHigh = 0x0F;
constexpr unsigned char kFileDumpEndHigh = 0x11;
constexpr int kNamesPerBlock = 16;
constexpr int kNameLength = 28;

// Content kinds of the name lists.
constexpr int kWaveformNameKind = 5;
constexpr int kArpeggioNameKind = 6;

// Bulk kinds of the requests: the current multi, the current voice.
constexpr int kMultiBulk = 0;
constexpr int kVoiceBulk = 3;

constexpr Address kModeAddress{0x0A, 0x00, 0x01};
constexpr Address kModeAlternative{0x70, 0x06, 0x00};
constexpr Address kCompareSwitch{0x0A, 0x00, 0x02};
constexpr Address kVoiceStore{0x70, 0x00, 0x00};
constexpr Address kMixVoiceChanged{0x70, 0x00, 0x03};
constexpr Address kCurrentMixChanged{0x70, 0x00, 0x04};
constexpr Address kVoiceChanged{0x70, 0x00, 0x05};
constexpr Address kCurrentMultiStored{0x70, 0x00, 0x08};
constexpr Address kOfflineRequest{0x70, 0x00, 0x0A};
constexpr Address kQuickSetup{0x70, 0x02, 0x00};
constexpr Address kTempoSource{0x70, 0x07, 0x00};
constexpr Address kVoiceModeProgram{0x65, 0x00, 0x02};
constexpr Address kArpeggioNames{0x70, 0x10, 0x00};
constexpr Address kWaveformNames{0x70, 0x20, 0x00};
constexpr Address kPartReferenceBlock{0x0F, 0x30, 0x00};

// A name of a name-list block as text: ends at the first NUL, at most 28
// bytes; control characters and bytes above 7E become blanks.
QByteArray cleanName(const unsigned char* bytes)
{
    QByteArray name;
    for (int i = 0; i < kNameLength && bytes[i] != 0; ++i)
        name.append(bytes[i] < 0x20 || bytes[i] >= 0x7F ? ' ' : static_cast<char>(bytes[i]));
    return name;
}

} // namespace

// --- Pattern handlers ----------------------------------------------------------

bool CMidiReceive::rcvOffline(int length, const unsigned char* bytes)
{
    if (!isChangeTo(length, bytes, {kOfflineRequest}))
        return false;
    m_memApi->leaveCompareAndAudition();
    return true;
}

bool CMidiReceive::rcvTempoInternalExternal(int length, const unsigned char* bytes)
{
    if (!isChangeTo(length, bytes, {kTempoSource}))
        return false;
    if (const std::optional<int> value = dataByte(length, bytes, 0))
        setState(kEditorState, kTempoInternalExternal, *value);
    return true;
}

bool CMidiReceive::rcvQuickSetupParameterChange(int length, const unsigned char* bytes)
{
    if (!isChangeTo(length, bytes, {kQuickSetup}))
        return false;
    if (!isOnline() && !bulkTransmitting())
        return false;
    if (const std::optional<int> value = dataByte(length, bytes, 0))
        setState(kEditorState, kSelectQuickSetup, *value + 1);
    return true;
}

bool CMidiReceive::rcvCurrentMultiStore(int length, const unsigned char* bytes)
{
    if (isChangeTo(length, bytes, {kCurrentMultiStored})) {
        setState(kEditFlag, kEditFlagMulti, 0);
        m_memApi->captureCompareBaselines();
    }
    // The message goes on to the model as well.
    return false;
}

bool CMidiReceive::rcvMixVoiceChanged(int length, const unsigned char* bytes)
{
    if (!isChangeTo(length, bytes, {kMixVoiceChanged}))
        return false;
    requestMultiBulk();
    return true;
}

bool CMidiReceive::rcvCurrentMixChanged(int length, const unsigned char* bytes)
{
    if (!isChangeTo(length, bytes, {kCurrentMixChanged}))
        return false;
    if (!inSyncWindow())
        requestMultiBulk();
    return true;
}

bool CMidiReceive::rcvVoiceChanged(int length, const unsigned char* bytes)
{
    if (!isChangeTo(length, bytes, {kVoiceChanged}))
        return false;
    if (!inSyncWindow())
        requestVoiceBulk();
    return true;
}

bool CMidiReceive::rcvExtraParameterChange(int length, const unsigned char* bytes)
{
    const std::optional<Address> address = changeAddress(length, bytes);
    if (!address || !bulkTransmitting())
        return false;
    const auto& extras = N4VCore::kReceiveHandlerAddresses;
    if (std::find(extras.begin(), extras.end(), *address) == extras.end())
        return false;
    modelTakes(length, bytes);
    return true;
}

// --- Other handlers --------------------------------------------------------------

bool CMidiReceive::rcvAcknowledge(int length, const unsigned char* bytes)
{
    if (!isAcknowledgeMessage(length, bytes))
        return false;
    QMutexLocker lock(&m_memApi->memoryMutex());
    if (countReply())
        m_memApi->transmitNextBulkBlock();
    return true;
}

bool CMidiReceive::rcvSystemParameterChange(int length, const unsigned char* bytes)
{
    // Only a whole parameter change: its address is read, never past the end.
    const std::optional<Address> address = changeAddress(length, bytes);
    if (!address || address->hi != 0x00 || !bulkTransmitting())
        return false;
    modelTakes(length, bytes);
    return true;
}

bool CMidiReceive::rcvFavoritesFlagParameterChange(int length, const unsigned char* bytes)
{
    const std::optional<Address> address = changeAddress(length, bytes);
    if (!address || address->hi != 0x71)
        return false;
    if (!modelTakes(length, bytes))
        return false;
    setState(kEditFlag, kEditFlagAll, 1);
    return true;
}

bool CMidiReceive::rcvVoiceStore(int length, const unsigned char* bytes)
{
    if (!isChangeTo(length, bytes, {kVoiceStore}))
        return false;
    // Part, bank LSB and program: a message without all three is left to the
    // model untouched.
    const std::optional<int> part = dataByte(length, bytes, 0);
    const std::optional<int> bankLsb = dataByte(length, bytes, 1);
    const std::optional<int> program = dataByte(length, bytes, 2);
    if (!part || !bankLsb || !program)
        return false;
    if (!modelTakes(length, bytes))
        return false;
    // Output is suspended, so nothing is sent and nothing will confirm: the
    // selection does not wait (a wait here would stall the receive thread
    // that handles the confirmation).
    m_memApi->setSendSuppressed(true);
    m_memApi->selectPartVoice(*part, 63, *bankLsb, *program, false, false);
    m_memApi->setSendSuppressed(false);
    return true;
}

bool CMidiReceive::rcvVoiceChange(int length, const unsigned char* bytes)
{
    const std::optional<Address> address = changeAddress(length, bytes);
    if (!address)
        return false;
    int part = -1;
    if (address->hi == 0x37 && address->lo == 0x03)
        part = address->mid;
    else if (*address == kVoiceModeProgram)
        part = 0;
    if (part < 0)
        return false;
    // An echo of the editor's own voice change, within its wait.
    return !m_memApi->voiceChangeWaitExpired(part);
}

bool CMidiReceive::rcvCompare(int length, const unsigned char* bytes)
{
    if (!isChangeTo(length, bytes, {kCompareSwitch}))
        return false;
    const bool on = dataByte(length, bytes, 0) == 1;
    if (on) {
        CAutoSyncManager* manager = m_memApi->autoSyncManager();
        if (manager != nullptr && (manager->state() == 0 || manager->state() == 1)) {
            // Carried to the manager's thread as a marshalled event when
            // this is not it.
            manager->errorOccured(Bulk::BrokenOff);
            return true;
        }
    }
    if (isOnline()) {
        m_memApi->setSelfCompare(on);
        return true;
    }
    return false;
}

bool CMidiReceive::rcvModeChange(int length, const unsigned char* bytes)
{
    if (!isChangeTo(length, bytes, {kModeAddress, kModeAlternative}))
        return false;
    const std::optional<int> mode = dataByte(length, bytes, 0);
    modechangeCountDec();
    if (!mode)
        return true;
    setState(kEditorState, kModeOnHardwareSide, *mode);
    const bool transmitting = bulkTransmitting();
    if (!isOnline() && !transmitting)
        return true;
    const bool editorMode = *mode == 0 || *mode == 2 || *mode == 3;
    if (!editorMode) {
        m_memApi->leaveCompareAndAudition();
        m_memApi->emitCancelCompare();
    } else if (*mode != state(kEditorState, kMode)) {
        setState(kEditorState, kMode, *mode);
        if (!transmitting) {
            m_memApi->leaveCompareAndAudition();
            if (m_memApi->MAPI_prefs() != nullptr)
                m_memApi->offerSync(false, false, false);
        }
    }
    return true;
}

bool CMidiReceive::rcvHeartBeat(int length, const unsigned char* bytes)
{
    if (N4VQObject* facade = facadeOf(m_qobject))
        facade->startHeartBeatTimer();
    if (!isChangeTo(length, bytes, {kHeartBeat, kHeartBeatAlternative}))
        return false;
    CIdentityRequest* identity = m_memApi->identityRequest();
    if (identity == nullptr)
        return true;
    if (state(kEditorState, kOnline) == 0) {
        setState(kEditorState, kOnline, 1);
        IPrefsQuery* prefs = m_memApi->MAPI_prefs();
        if (prefs != nullptr && !identity->activeSenseWaiting()) {
            bool askMode = false;
            {
                std::lock_guard<std::recursive_mutex> lock(m_counterLock);
                askMode = !m_modeChangeInit && m_modeChangeCount == 0;
            }
            // Sent without the counter lock: the send path takes it (to count
            // a mode change) while it holds the send lock.
            if (askMode) {
                N4VEditorMidi::CParameterRequest request;
                request.setDeviceNumber(prefs->value(0).toInt());
                request.setAddress(kModeAddress);
                m_memApi->MAPI_sendMIDI(request.msg(), static_cast<std::uint32_t>(request.size()));
            }
            m_memApi->offerSync(prefs->value(kSyncOfferPreference).toInt() != 0, false, false);
        }
    }
    if (identity->activeSenseWaiting())
        identity->onHeartBeat();
    return true;
}

bool CMidiReceive::rcvBulkDump(int length, const unsigned char* bytes)
{
    const bool ours = opensAsThisModelsBulkDump(length, bytes);
    // Whole: closed by its F7 and long enough for a frame. A block broken
    // off on the wire comes without its F7, however long it got.
    const bool whole = isBulkDumpMessage(length, bytes) && bytes[length - 1] == Dialect::kEnd;
    if (!whole && !ours)
        return false;
    if (!whole || !isBulkCheckSumValid(length, bytes)) {
        // A damaged block of ours still goes to the bulk dump assistant: its
        // check marks the transfer or file-dump set the block belongs to,
        // whose footer or end block then commits nothing. The check hands
        // no damaged block on, so nothing of it is stored.
        if (ours) {
            m_memApi->receiveBulkDump(length, reinterpret_cast<const char*>(bytes));
            m_damagedBlockReported = true;
        }
        emitBulkError(whole ? Bulk::ChecksumError : Bulk::BrokenOff);
        return true;
    }
    const unsigned char* at = bytes + Dialect::kBulkAddressPos;
    const int block = at[2];
    const Address address(at[0], at[1], 0x00);
    if (address == kArpeggioNames || address == kWaveformNames) {
        if (length < kNameListMinimum) {
            emitBulkError(Bulk::BrokenOff);
            return true;
        }
        const bool arpeggio = address == kArpeggioNames;
        for (int i = 0; i < kNamesPerBlock; ++i) {
            const QByteArray name = cleanName(bytes + Dialect::kBulkDataPos + i * kNameLength);
            if (arpeggio)
                storeListName(kArpeggioNameKind, kNamesPerBlock * block + i, name);
            else
                storeListName(kWaveformNameKind, kNamesPerBlock * block + i + 1, name);
        }
        QMutexLocker lock(&m_memApi->memoryMutex());
        if (countReply())
            m_memApi->requestNextBulkBlock();
        return true;
    }
    const bool updates = m_memApi->MAPI_isUpdatesEnabled();
    if (updates)
        m_memApi->MAPI_setUpdatesEnabled(false);
    const bool taken = m_memApi->receiveBulkDump(length, reinterpret_cast<const char*>(bytes)) == 0;
    if (updates)
        m_memApi->MAPI_setUpdatesEnabled(true);
    // A sound block the bulk dump assistant refused leaves the editor's data
    // as it was: the transfer it belongs to fails instead of ending as
    // complete over stale data. A footer or end block refused outside a
    // transfer (its voice or set arrived damaged or incomplete) is reported
    // as well, once for the dump.
    const bool closesDump = ours && (at[0] == kBulkFooterHigh || at[0] == kFileDumpEndHigh);
    if (!taken && (closesDump || !m_memApi->isBulkIdle())) {
        if (!m_damagedBlockReported.exchange(false))
            emitBulkError(Bulk::BrokenOff);
        return true;
    }
    if (taken && (at[0] == kBulkHeaderHigh || at[0] == kFileDumpEndHigh))
        m_damagedBlockReported = false;
    if (taken && isFavoritesFlagBulkDump(length, bytes))
        setState(kEditFlag, kEditFlagAll, 1);
    if (address == kPartReferenceBlock)
        m_memApi->capturePartCompareBaseline(block);
    return taken;
}

// --- Bulk requests -----------------------------------------------------------------

bool CMidiReceive::requestMultiBulk()
{
    return requestBulk(kMultiBulk, m_multiBulkPending);
}

bool CMidiReceive::requestVoiceBulk()
{
    return requestBulk(kVoiceBulk, m_voiceBulkPending);
}

bool CMidiReceive::requestBulk(int kind, bool& pending)
{
    QMutexLocker lock(&m_memApi->memoryMutex());
    if (m_bulkRequested || !m_memApi->beginBulk()) {
        pending = true;
        return true;
    }
    m_bulkRequested = true;
    pending = false;
    if (N4VQObject* facade = facadeOf(m_qobject))
        facade->emitWaitBulk(true);
    if (m_qobject != nullptr)
        connect(m_qobject, SIGNAL(bulkEnd(bool)), this, SLOT(bulkEnded()), Qt::AutoConnection);
    m_memApi->MAPI_setUpdatesEnabled(false);
    // The request queues the kind's blocks; the first receive step asks for
    // the first of them.
    if (m_memApi->queueBulk(kind) < 0 || m_memApi->requestNextBulkBlock() < 0) {
        undoRequest();
        m_memApi->endBulk();
        return false;
    }
    return true;
}

void CMidiReceive::undoRequest()
{
    if (!m_bulkRequested)
        return;
    m_bulkRequested = false;
    if (m_qobject != nullptr)
        disconnect(m_qobject, SIGNAL(bulkEnd(bool)), this, SLOT(bulkEnded()));
    m_memApi->MAPI_setUpdatesEnabled(true);
}

void CMidiReceive::bulkEnded()
{
    QMutexLocker lock(&m_memApi->memoryMutex());
    undoRequest();
    m_memApi->endBulk();
    if (m_multiBulkPending)
        requestMultiBulk();
    if (m_voiceBulkPending)
        requestVoiceBulk();
}

bool CMidiReceive::storeListName(int kind, int number, const QByteArray& name)
{
    if (number < 0 || (kind != kWaveformNameKind && kind != kArpeggioNameKind))
        return false;
    // The contents are the models' as well: written under the memory's mutex.
    QMutexLocker lock(&m_memApi->memoryMutex());
    N4VAssistant* bridge = m_memApi->assistant();
    if (bridge == nullptr)
        return false;
    const auto at = static_cast<std::uint32_t>(number);
    return kind == kWaveformNameKind ? bridge->setContentNameOfKind5(at, name.constData())
                                     : bridge->setContentNameOfKind6(at, name.constData());
}

void CMidiReceive::emitBulkError(Bulk::Error error)
{
    if (N4VQObject* facade = facadeOf(m_qobject))
        facade->emitBulkError(error);
}
