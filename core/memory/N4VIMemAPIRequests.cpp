// The memory's direct messages to the instrument (voice and arpeggio-type
// selections, mode and quick-setup changes, single requests, all sound off,
// store-and-select), the hand-over of received messages to the parameter
// model and the bulk assistant, and the per-part voice-change handshake
// that a voice selection waits on.

#include "core/memory/N4VIMemAPI.h"

#include "bulkdump/BulkMsgType.h"
#include "core/assistants/N4VAssistant.h"
#include "core/memory/InsideValues.h"
#include "core/memory/MemoryHelpers.h"
#include "core/midi/ParameterChange.h"
#include "core/midi/ParameterRequest.h"
#include "platform/memapi/IPrefsQuery.h"

#include <QMutexLocker>

#include <optional>

namespace {

using namespace N4VMemory::Inside;
using N4VEditorMidi::Address;

constexpr std::int16_t kModeParam = 1;
constexpr std::int16_t kSelectPartParam = 8;
constexpr std::int16_t kMultiPartVoiceBlock = 35;
constexpr std::int16_t kArpeggioPartBlock = 44;
constexpr std::int16_t kVoiceCommonBlock = 48;
constexpr std::int16_t kVoiceTypeParam = 2;
constexpr int kSubFunctions = 6;
constexpr std::uint32_t kLargestArpeggioType = 16383;
// The stand-alone host (hostKind).
constexpr int kStandAloneHost = 1;
// The result of a request made while offline.
constexpr std::int32_t kNotOnline = 1;
// The highest bank index.
constexpr std::uint32_t kLastBank = 16;

using N4VMemory::isPart;

bool isDataByte(int value)
{
    return value >= 0 && value <= 0x7F;
}

// The device number the messages carry (preference 0); none without the
// preferences service.
std::optional<int> deviceNumber(const N4VIMemAPI& memory)
{
    IPrefsQuery* prefs = memory.MAPI_prefs();
    if (prefs == nullptr)
        return std::nullopt;
    return prefs->value(0).toInt();
}

std::int32_t send(N4VIMemAPI& memory, const N4VEditorMidi::MessageSuperClass& message)
{
    return memory.MAPI_sendMIDI(message.msg(), static_cast<std::uint32_t>(message.size()));
}

// A change (or change request) to address with the data bytes.
template <class Message>
std::int32_t sendChange(N4VIMemAPI& memory, int device, const Address& address, std::initializer_list<int> data)
{
    Message message;
    message.setDeviceNumber(device);
    message.setAddress(address);
    for (int b : data)
        message.insertData(static_cast<unsigned char>(b));
    return send(memory, message);
}

std::int32_t sendRequest(N4VIMemAPI& memory, int device, const Address& address)
{
    N4VEditorMidi::CParameterRequest request;
    request.setDeviceNumber(device);
    request.setAddress(address);
    return send(memory, request);
}

} // namespace

// --- the per-part handshake ---------------------------------------------------------

void N4VIMemAPI::markVoiceChangePending(int part)
{
    if (!isPart(part))
        return;
    std::lock_guard<std::mutex> lock(m_partWaitMutex);
    m_partVoiceChanges[part].pending = true;
    m_partVoiceChanges[part].pendingSince = m_timing.nowMs();
}

void N4VIMemAPI::clearVoiceChangePending(int part)
{
    if (!isPart(part))
        return;
    std::lock_guard<std::mutex> lock(m_partWaitMutex);
    m_partVoiceChanges[part].pending = false;
}

void N4VIMemAPI::confirmVoiceChange(int part)
{
    if (!isPart(part))
        return;
    std::lock_guard<std::mutex> lock(m_partWaitMutex);
    m_partVoiceChanges[part].pending = false;
    ++m_partVoiceChanges[part].confirmations;
    // Every waiter of the part: each waits for any confirmation after its
    // own selection.
    m_partWaits[part].notify_all();
}

bool N4VIMemAPI::isVoiceChangePending(int part)
{
    if (!isPart(part))
        return false;
    std::lock_guard<std::mutex> lock(m_partWaitMutex);
    N4VMemory::PartVoiceChange& state = m_partVoiceChanges[part];
    // A change the instrument never confirmed must not hold the part's
    // edit flag back for ever.
    if (state.pending && m_timing.nowMs() - state.pendingSince > m_timing.voiceChangeWaitMs)
        state.pending = false;
    return state.pending;
}

std::uint64_t N4VIMemAPI::voiceChangeConfirmations(int part) const
{
    if (!isPart(part))
        return 0;
    std::lock_guard<std::mutex> lock(m_partWaitMutex);
    return m_partVoiceChanges[part].confirmations;
}

bool N4VIMemAPI::lastVoiceWaitConfirmed(int part) const
{
    if (!isPart(part))
        return false;
    std::lock_guard<std::mutex> lock(m_partWaitMutex);
    return m_partVoiceChanges[part].lastWaitConfirmed;
}

void N4VIMemAPI::restartVoiceChangeClock(int part)
{
    if (!isPart(part))
        return;
    std::lock_guard<std::mutex> lock(m_partWaitMutex);
    m_partVoiceChanges[part].clockStart = m_timing.nowMs();
}

bool N4VIMemAPI::voiceChangeWaitExpired(int part)
{
    if (!isPart(part))
        return true;
    std::lock_guard<std::mutex> lock(m_partWaitMutex);
    std::int64_t& start = m_partVoiceChanges[part].clockStart;
    if (start < 0)
        return true;
    const bool expired = m_timing.nowMs() - start > m_timing.voiceChangeWaitMs;
    start = -1;
    return expired;
}

bool N4VIMemAPI::waitForVoiceChange(int part, std::uint64_t seen)
{
    if (!isPart(part))
        return false;
    // The confirmation comes from a receive thread through the update hook,
    // which needs the memory's mutex: every level held here is given up for
    // the wait.
    TMemoryMutex::FullRelease release(memoryMutex());
    std::unique_lock<std::mutex> lock(m_partWaitMutex);
    N4VMemory::PartVoiceChange& state = m_partVoiceChanges[part];
    m_partWaits[part].wait_until(lock, CoreTiming::deadline(m_timing.voiceChangeWaitMs),
                                 [&state, seen] { return state.confirmations != seen; });
    state.lastWaitConfirmed = state.confirmations != seen;
    if (!state.lastWaitConfirmed)
        state.pending = false;
    return state.lastWaitConfirmed;
}

// --- voice and arpeggio-type selections ---------------------------------------------

std::int32_t N4VIMemAPI::selectPartVoice(int part, int msb, int lsb, int program, bool wait, bool force)
{
    if (!isPart(part) || !isDataByte(msb) || !isDataByte(lsb) || !isDataByte(program))
        return E_FAIL;
    const bool online = MAPI_getIndParam(kEditorStateBlock, kOnlineParam, 0) == kOnlineSynchronised;
    bool voiceMode = false;
    bool sending = false;
    {
        QMutexLocker lock(&memoryMutex());
        voiceMode = m_voiceMode;
        sending = !m_voiceFollowGuard && (force || (online && !m_bulkEditBracket));
    }
    const std::uint32_t dirty = MAPI_dirtyAllFlags(nullptr);
    const auto p = static_cast<std::int16_t>(part);
    auto writeModel = [&] {
        MAPI_setIndParam(kMultiPartVoiceBlock, 1, p, msb, dirty, IMemAPI::ePostNotify);
        MAPI_setIndParam(kMultiPartVoiceBlock, 2, p, lsb, dirty, IMemAPI::ePostNotify);
        MAPI_setIndParam(kMultiPartVoiceBlock, 3, p, program, dirty, IMemAPI::ePostNotify);
    };
    if (!sending) {
        writeModel();
        return 0;
    }
    const std::optional<int> device = deviceNumber(*this);
    if (!device)
        return E_FAIL;

    // Pending before the first byte leaves, so no confirmation is missed.
    const std::uint64_t seen = voiceChangeConfirmations(part);
    markVoiceChangePending(part);
    std::int32_t result = 0;
    if (voiceMode) {
        sendChange<N4VEditorMidi::CParameterChange>(*this, *device, {0x65, 0x00, 0x00}, {msb});
        sendChange<N4VEditorMidi::CParameterChange>(*this, *device, {0x65, 0x00, 0x01}, {lsb});
        result = sendChange<N4VEditorMidi::CParameterChange>(*this, *device, {0x65, 0x00, 0x02}, {program});
    } else {
        const auto pp = static_cast<std::uint8_t>(part);
        sendChange<N4VEditorMidi::CParameterChangeRequest>(*this, *device, {0x37, pp, 0x01}, {msb});
        sendChange<N4VEditorMidi::CParameterChangeRequest>(*this, *device, {0x37, pp, 0x02}, {lsb});
        result = sendChange<N4VEditorMidi::CParameterChangeRequest>(*this, *device, {0x37, pp, 0x03}, {program});
    }
    if (force && !online)
        writeModel();
    if (result != 0) {
        // Nothing will confirm a selection that did not leave.
        clearVoiceChangePending(part);
        return result;
    }
    if (wait)
        waitForVoiceChange(part, seen);
    return result;
}

std::int32_t N4VIMemAPI::storeAndSelectPartVoice(std::uint32_t part, std::uint32_t bank, int number)
{
    if (part >= N4VMemory::kParts || number < 0 || number > 0x7F)
        return E_FAIL;
    {
        QMutexLocker lock(&memoryMutex());
        if (bank == 9 || bank == 10 || bank == 11 || bank == 15 || bank == 16)
            if (N4VAssistant* bridge = N4VMemory::editorBridge(ModelServiceIMemAPI::assistant()))
                bridge->storeMixVoiceJob(static_cast<int>(part), static_cast<int>(bank), number);
    }
    int msb = 0;
    int lsb = 0;
    if (bank > kLastBank || bankSelectFromBankIndex(bank, &msb, &lsb) != 0)
        return E_FAIL;
    return selectPartVoice(static_cast<int>(part), msb, lsb, number, true, false);
}

std::int32_t N4VIMemAPI::storeAndSelectVoice(std::uint32_t bank, int number)
{
    if (number < 0 || number > 0x7F)
        return E_FAIL;
    {
        QMutexLocker lock(&memoryMutex());
        if (bank == 9 || bank == 10 || bank == 11 || bank == 15)
            if (N4VAssistant* bridge = N4VMemory::editorBridge(ModelServiceIMemAPI::assistant()))
                bridge->storeVoiceJob(static_cast<int>(bank), number);
    }
    int msb = 0;
    int lsb = 0;
    if (bank > kLastBank || bankSelectFromBankIndex(bank, &msb, &lsb) != 0)
        return E_FAIL;
    return selectPartVoice(0, msb, lsb, number, true, false);
}

std::int32_t N4VIMemAPI::arpeggioTypeAddress(std::uint32_t subFunction, std::int16_t* block, std::int16_t* param)
{
    if (block == nullptr || param == nullptr)
        return E_FAIL;
    *block = kArpeggioPartBlock;
    if (subFunction >= kSubFunctions)
        return E_FAIL;
    *param = static_cast<std::int16_t>(subFunction + 1);
    return 0;
}

std::int32_t N4VIMemAPI::selectArpeggioType(std::uint32_t part, std::uint32_t subFunction, std::uint32_t type)
{
    if (part >= N4VMemory::kParts || subFunction >= kSubFunctions || type > kLargestArpeggioType)
        return E_FAIL;
    if (MAPI_getIndParam(kEditorStateBlock, kOnlineParam, 0) == kOnlineSynchronised) {
        const std::optional<int> device = deviceNumber(*this);
        if (!device)
            return E_FAIL;
        bool voiceMode = false;
        {
            QMutexLocker lock(&memoryMutex());
            voiceMode = m_voiceMode;
        }
        Address address{0x38, static_cast<std::uint8_t>(part), 0x3C};
        if (voiceMode)
            address = MAPI_getIndParam(kVoiceCommonBlock, kVoiceTypeParam, 0) == 0 ? Address{0x40, 0x30, 0x4A}
                                                                                   : Address{0x46, 0x30, 0x4A};
        address.lo = static_cast<std::uint8_t>(address.lo + 2 * subFunction);
        return sendChange<N4VEditorMidi::CParameterChangeRequest>(
            *this, *device, address, {static_cast<int>((type >> 7) & 0x7F), static_cast<int>(type & 0x7F)});
    }
    std::int16_t block = 0;
    std::int16_t param = 0;
    if (arpeggioTypeAddress(subFunction, &block, &param) != 0)
        return E_FAIL;
    MAPI_setIndParam(block, param, static_cast<std::int16_t>(part), static_cast<int>(type), MAPI_dirtyAllFlags(nullptr),
                     IMemAPI::ePostNotify);
    return 0;
}

std::int32_t N4VIMemAPI::loadUserVoiceToCurrentPart(std::uint32_t bank, int, const void* bytes, int count, bool wait)
{
    if (bank > kLastBank || count < 0 || (bytes == nullptr && count > 0))
        return E_FAIL;
    N4VAssistant* bridge = N4VMemory::editorBridge(ModelServiceIMemAPI::assistant());
    if (bridge == nullptr)
        return E_FAIL;
    const int part = MAPI_getIndParam(kEditorStateBlock, kSelectPartParam, 0);
    if (!isPart(part))
        return E_FAIL;
    std::uint64_t seen = 0;
    bool reflected = false;
    {
        QMutexLocker lock(&memoryMutex());
        if (!bridge->writeTemporaryVoiceFile(static_cast<const unsigned char*>(bytes), static_cast<unsigned>(count)))
            return E_FAIL;
        seen = voiceChangeConfirmations(part);
        markVoiceChangePending(part);
        reflected = bridge->reflectTemporaryVoice(part);
    }
    if (!reflected) {
        clearVoiceChangePending(part);
        return E_FAIL;
    }
    if (wait)
        waitForVoiceChange(part, seen);
    return 0;
}

// --- mode, setup and single requests ------------------------------------------------

std::int32_t N4VIMemAPI::sendEditorMode()
{
    const std::optional<int> device = deviceNumber(*this);
    if (!device)
        return E_FAIL;
    const int mode = MAPI_getIndParam(kEditorStateBlock, kModeParam, 0);
    return sendChange<N4VEditorMidi::CParameterChangeRequest>(*this, *device, {0x0A, 0x00, 0x01}, {mode & 0x7F});
}

std::int32_t N4VIMemAPI::requestMode()
{
    const std::optional<int> device = deviceNumber(*this);
    if (!device)
        return E_FAIL;
    sendRequest(*this, *device, {0x0A, 0x00, 0x02});
    return 0;
}

std::int32_t N4VIMemAPI::sendQuickSetup(int setup)
{
    if (!isDataByte(setup))
        return E_FAIL;
    if (MAPI_getIndParam(kEditorStateBlock, kOnlineParam, 0) != kOnlineSynchronised)
        return kNotOnline;
    const std::optional<int> device = deviceNumber(*this);
    if (!device)
        return E_FAIL;
    return sendChange<N4VEditorMidi::CParameterChangeRequest>(*this, *device, {0x70, 0x02, 0x00}, {setup});
}

std::int32_t N4VIMemAPI::requestAudioConnectionMode()
{
    if (MAPI_getIndParam(kEditorStateBlock, kOnlineParam, 0) != kOnlineSynchronised)
        return kNotOnline;
    const std::optional<int> device = deviceNumber(*this);
    if (!device)
        return E_FAIL;
    return sendRequest(*this, *device, {0x00, 0x00, 0x0E});
}

std::int32_t N4VIMemAPI::sendEditorBulk()
{
    if (MAPI_getIndParam(kEditorStateBlock, kOnlineParam, 0) != kOnlineSynchronised)
        return kNotOnline;
    const std::optional<int> device = deviceNumber(*this);
    N4VAssistant* bridge = N4VMemory::editorBridge(ModelServiceIMemAPI::assistant());
    if (!device || bridge == nullptr || bridge->bulkAssistant() == nullptr)
        return E_FAIL;
    QMutexLocker lock(&memoryMutex());
    bridge->bulkAssistant()->setDeviceNumber(*device);
    return bridge->bulkAssistant()->sendBulkEnd() ? 0 : E_FAIL;
}

std::int32_t N4VIMemAPI::sendCommand7()
{
    if (MAPI_getIndParam(kEditorStateBlock, kOnlineParam, 0) != kOnlineSynchronised)
        return 0;
    const std::optional<int> device = deviceNumber(*this);
    if (!device)
        return E_FAIL;
    const std::int32_t result = sendChange<N4VEditorMidi::CParameterChange>(*this, *device, {0x70, 0x00, 0x07}, {});
    MAPI_setIndParam(kEditFlagBlock, kEditFlagGlobal, 0, 0, MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    return result;
}

std::int32_t N4VIMemAPI::sendCommand8()
{
    if (MAPI_getIndParam(kEditorStateBlock, kOnlineParam, 0) != kOnlineSynchronised)
        return 0;
    const std::optional<int> device = deviceNumber(*this);
    if (!device)
        return E_FAIL;
    const std::int32_t result = sendChange<N4VEditorMidi::CParameterChange>(*this, *device, {0x70, 0x00, 0x08}, {});
    MAPI_setIndParam(kEditFlagBlock, kEditFlagMulti, 0, 0, MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
    captureCompareBaselines();
    return result;
}

std::int32_t N4VIMemAPI::answerParameterRequest(const N4VEditorMidi::Address& address)
{
    if (MAPI_getIndParam(kEditorStateBlock, kOnlineParam, 0) != kOnlineSynchronised)
        return E_FAIL;
    const std::optional<int> device = deviceNumber(*this);
    if (!device)
        return E_FAIL;
    N4VEditorMidi::CParameterRequest request;
    request.setDeviceNumber(*device);
    request.setAddress(address);
    return receiveSystemExclusive(request.size(), reinterpret_cast<const char*>(request.msg()));
}

std::int32_t N4VIMemAPI::sendAllSoundOff(int channel)
{
    if (channel < 0 || channel > 15 || hostKind() != kStandAloneHost)
        return E_FAIL;
    suspendNoteForwarding(true);
    const auto status = static_cast<std::uint8_t>(0xB0 + channel);
    const std::uint8_t soundOff[3] = {status, 120, 0};
    const std::uint8_t resetControllers[3] = {status, 121, 0};
    MAPI_sendMIDI(soundOff, 3);
    const std::int32_t result = MAPI_sendMIDI(resetControllers, 3);
    suspendNoteForwarding(false);
    return result;
}

// --- received messages -----------------------------------------------------------------

std::int32_t N4VIMemAPI::receiveSystemExclusive(int length, const char* bytes)
{
    if (length <= 0 || bytes == nullptr)
        return E_FAIL;
    QMutexLocker lock(&memoryMutex());
    N4VAssistant* bridge = N4VMemory::editorBridge(ModelServiceIMemAPI::assistant());
    if (bridge == nullptr)
        return E_FAIL;
    return bridge->passSystemExclusive(length, reinterpret_cast<const unsigned char*>(bytes)) ? 0 : E_FAIL;
}

std::int32_t N4VIMemAPI::receiveBulkDump(int length, const char* bytes)
{
    if (length <= 0 || bytes == nullptr)
        return E_FAIL;
    QMutexLocker lock(&memoryMutex());
    N4VAssistant* bridge = N4VMemory::editorBridge(ModelServiceIMemAPI::assistant());
    if (bridge == nullptr || bridge->bulkAssistant() == nullptr)
        return E_FAIL;
    const int taken = bridge->bulkAssistant()->receiveBulkDump(reinterpret_cast<const unsigned char*>(bytes),
                                                               static_cast<unsigned>(length));
    return taken == BDA::BulkMsg_Dump ? 0 : E_FAIL;
}
