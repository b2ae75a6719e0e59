/*
 * Takes in MIDI from the instrument in two stages. preMidiReceive() counts paced bulk blocks and
 * requests the next one once the expected replies are there; midiReceive() reports notes to the
 * facade and sends system-exclusive messages through rows of handlers and at last to the model.
 * The two stages can run on different threads, so their block totals share the memory mutex, and
 * holdBulkEnd() compares them to delay the final progress report until the counted blocks are
 * stored. The ignore list and the mode-change counter have locks of their own.
 */
#include "core/midi/MidiReceive.h"

#include "core/constants/CoreAddresses.h"
#include "core/memory/N4VIMemAPI.h"
#include "core/midi/BulkSender.h"
#include "core/midi/ReceiveMessages.h"
#include "core/midi/SyncManager.h"
#include "core/midi/SysExRecognisers.h"
#include "platform/memapi/CSimpleNotifier.h"
#include "platform/memapi/IPrefsQuery.h"
#include "platform/sysex/Dialect.h"

#include <QMetaObject>
#include <QThread>

namespace {

namespace Dialect = N4VEditorMidi::Dialect;
using N4VEditorMidi::Address;
using namespace ReceiveMessages;

constexpr int kOnlineState = 2;
constexpr std::int16_t kEditorState = 202;
constexpr std::int16_t kOnline = 3;
constexpr int kSyncWindowSeconds = 3;

} // namespace

CMidiReceive::CMidiReceive(N4VIMemAPI* memApi, QObject* qobject)
    : m_memApi(memApi)
    , m_qobject(qobject)
{
    N4VEditorMidi::registerAddressMetaType();
    Bulk::registerErrorMetaType();
    // The digit before the slot's signature is what Qt's SLOT() macro puts there; the string must
    // keep matching onlineStateChange(int).
    if (m_memApi != nullptr)
        m_onlineWatcher = CSimpleNotifier::Create(*m_memApi, this, QStringLiteral("00kEditorState/kOnline"), -1,
                                                  "1onlineStateChange( int )");
}

CMidiReceive::~CMidiReceive() = default;

// --- Entries ----------------------------------------------------------------

bool CMidiReceive::preMidiReceive(int length, const unsigned char* bytes, bool channel)
{
    // The answer is false only for a message that isValidSysEx() refuses or when requesting the
    // next block fails.
    if (channel)
        return true;
    if (!isValidSysEx(length, bytes))
        return false;
    if (rcvHeartBeat(length, bytes))
        return true;
    if (!isPacedBlock(length, bytes))
        return true;
    // Held over counting and requesting, so that no other thread changes the reply count in
    // between. countReply() locks the same mutex again, which therefore has to be recursive.
    QMutexLocker lock(&m_memApi->memoryMutex());
    ++m_pacedSeen;
    if (countReply())
        return m_memApi->requestNextBulkBlock() >= 0;
    return true;
}

bool CMidiReceive::midiReceive(int length, const unsigned char* bytes, bool channel)
{
    if (bytes == nullptr || length <= 0)
        return false;
    if (channel) {
        // Channel messages of one or two bytes, such as a program change, are accepted without
        // effect.
        if (length < 3)
            return true;
        const int status = bytes[0] >> 4;
        const int midiChannel = bytes[0] & 0x0F;
        const int note = bytes[1];
        const int velocity = bytes[2];
        N4VQObject* facade = facadeOf(m_qobject);
        if (facade == nullptr)
            return true;
        // In MIDI a note-on with velocity 0 means note-off: 90 3C 00 is reported as emitNoteOff(0,
        // 60, 0).
        if (status == 0x9 && velocity != 0)
            facade->emitNoteOn(midiChannel, note, velocity);
        else if (status == 0x9 || status == 0x8)
            facade->emitNoteOff(midiChannel, note, velocity);
        return true;
    }
    // Asked first because a standard identity reply starts F0 7E and lacks the maker ID, so
    // sysExReceive() would pass over it.
    if (CIdentityRequest* identity = m_memApi->identityRequest();
        identity != nullptr && identity->takeReply(length, bytes))
        return true;
    const bool result = sysExReceive(length, bytes);
    // Counted only after the handlers have run, so that a held bulk end is not reported before its
    // last block has been dealt with.
    if (isPacedBlock(length, bytes))
        pacedBlockStored();
    // Emitted after the handlers, and also for addresses on the ignore list, which stops only the
    // handlers and the model. The signal carries just the first data byte.
    if (const std::optional<Address> address = changeAddress(length, bytes)) {
        if (const std::optional<int> value = dataByte(length, bytes, 0))
            emit parameterChangeReceive(*address, *value);
    }
    return result;
}

bool CMidiReceive::sysExReceive(int length, const unsigned char* bytes)
{
    // A message broken off on the wire (the transport hands it on without
    // its F7): only a bulk dump of ours is worth hearing, so that the
    // transfer or file-dump set it belongs to commits nothing.
    if (isBrokenOffSysEx(length, bytes)) {
        rcvBulkDump(length, bytes);
        return true;
    }
    // Messages of other makers or device numbers end here with true; only modelTakes() can make
    // the answer false.
    if (!isValidSysEx(length, bytes))
        return true;
    if (rcvIgnoreParameterChange(length, bytes))
        return true;
    using Handler = bool (CMidiReceive::*)(int, const unsigned char*);
    // Rows tried whether or not the editor is online.
    static constexpr Handler kAlways[] = {
        &CMidiReceive::rcvAcknowledge,
        &CMidiReceive::rcvBulkDump,
        &CMidiReceive::rcvModeChange,
        &CMidiReceive::rcvExtraParameterChange,
        &CMidiReceive::rcvQuickSetupParameterChange,
        &CMidiReceive::rcvSystemParameterChange,
        &CMidiReceive::rcvCompare,
        &CMidiReceive::rcvTempoInternalExternal,
    };
    static_assert(std::size(kAlways) == 8);
    // Rows tried only while online.
    static constexpr Handler kOnlineOnly[] = {
        &CMidiReceive::rcvFavoritesFlagParameterChange,
        &CMidiReceive::rcvCurrentMixChanged,
        &CMidiReceive::rcvMixVoiceChanged,
        &CMidiReceive::rcvVoiceChanged,
        &CMidiReceive::rcvVoiceStore,
        &CMidiReceive::rcvOffline,
        &CMidiReceive::rcvCurrentMultiStore,
        &CMidiReceive::rcvVoiceChange,
    };
    static_assert(std::size(kOnlineOnly) == 8);
    // The first handler that returns true ends the search, so the order of the rows decides when a
    // message fits more than one.
    for (Handler handler : kAlways) {
        if ((this->*handler)(length, bytes))
            return true;
    }
    // While offline, a message that no row has claimed stops here and does not reach the model.
    if (!isOnline())
        return true;
    for (Handler handler : kOnlineOnly) {
        if ((this->*handler)(length, bytes))
            return true;
    }
    return modelTakes(length, bytes);
}

// Both receive stages use this test, and their totals can meet only while they count by the same
// rule. A dump at an address beginning 0F 30 is left out even when one of the four kinds matches.
bool CMidiReceive::isPacedBlock(int length, const unsigned char* bytes) const
{
    if (!isValidSysEx(length, bytes))
        return false;
    if (!isBlock0CBulkDump(length, bytes) && !isBulkHeaderFooter(length, bytes) && !isListedBulkBlock(length, bytes) &&
        !isFavoritesFlagBulkDump(length, bytes))
        return false;
    // A bulk dump holds its address (bytes 8 to 10).
    return !(bytes[Dialect::kBulkAddressPos] == 0x0F && bytes[Dialect::kBulkAddressPos + 1] == 0x30);
}

bool CMidiReceive::holdBulkEnd(int percent)
{
    QMutexLocker lock(&m_memApi->memoryMutex());
    // With 5 blocks seen and 3 stored, the end is held until the stored total reaches 5. The
    // comparison is >= because storing can run ahead of counting. An m_endAfter of -1 means that
    // nothing is held.
    if (m_pacedStored >= m_pacedSeen) {
        m_endAfter = -1;
        return false;
    }
    m_endAfter = m_pacedSeen;
    m_heldEndPercent = percent;
    return true;
}

void CMidiReceive::dropHeldBulkEnd()
{
    QMutexLocker lock(&m_memApi->memoryMutex());
    m_endAfter = -1;
}

void CMidiReceive::pacedBlockStored()
{
    QMutexLocker lock(&m_memApi->memoryMutex());
    // The main thread may store a block before the pre-receive thread has
    // counted it; both count the same messages, so the totals meet.
    ++m_pacedStored;
    if (m_endAfter < 0 || m_pacedStored < m_endAfter)
        return;
    // Cleared before reporting, so that each hold sends its percentage once.
    m_endAfter = -1;
    if (N4VQObject* facade = facadeOf(m_qobject))
        facade->emitBulkProgress(m_heldEndPercent);
}

bool CMidiReceive::isValidSysEx(int length, const unsigned char* bytes) const
{
    // Four bytes are the shortest complete message: start, maker ID, device byte and end.
    return bytes != nullptr && length >= 4 && bytes[length - 1] == Dialect::kEnd && isOurs(length, bytes);
}

bool CMidiReceive::isBrokenOffSysEx(int length, const unsigned char* bytes) const
{
    return bytes != nullptr && length >= 3 && bytes[length - 1] != Dialect::kEnd && isOurs(length, bytes);
}

bool CMidiReceive::isOurs(int length, const unsigned char* bytes) const
{
    if (length < 3 || bytes[0] != Dialect::kStart || bytes[1] != Dialect::kMakerId)
        return false;
    const int device = deviceNumber();
    // Only the low nibble is compared, so device 3 accepts both 13 and 23 hex. A device number of
    // -1 refuses everything, and 16 can match nothing.
    return device >= 0 && (bytes[Dialect::kDeviceBytePos] & Dialect::kDeviceMask) == (device & 0xFF);
}

bool CMidiReceive::isOnline() const
{
    return state(kEditorState, kOnline) == kOnlineState;
}

// --- Ignore list and counters ------------------------------------------------

void CMidiReceive::setIgnoreParameterChangeAddress(const Address& address, bool ignore)
{
    std::lock_guard<std::mutex> lock(m_ignoreLock);
    if (ignore) {
        // Addresses are held once and not counted: ignoring one twice and releasing it once leaves
        // it no longer ignored.
        if (!m_ignoreList.contains(address))
            m_ignoreList.append(address);
    } else {
        m_ignoreList.removeAll(address);
    }
}

QList<Address> CMidiReceive::ignoredAddresses() const
{
    std::lock_guard<std::mutex> lock(m_ignoreLock);
    // A copy of its own: no storage is shared with the guarded list.
    return QList<Address>(m_ignoreList.cbegin(), m_ignoreList.cend());
}

bool CMidiReceive::rcvIgnoreParameterChange(int length, const unsigned char* bytes) const
{
    const std::optional<Address> address = changeAddress(length, bytes);
    // Anything that is not a parameter change is never ignored.
    if (!address)
        return false;
    std::lock_guard<std::mutex> lock(m_ignoreLock);
    return m_ignoreList.contains(*address);
}

void CMidiReceive::modechangeCountInc()
{
    std::lock_guard<std::recursive_mutex> lock(m_counterLock);
    ++m_modeChangeCount;
}

void CMidiReceive::modechangeCountDec()
{
    std::lock_guard<std::recursive_mutex> lock(m_counterLock);
    m_modeChangeInit = true;
    // Keeps the count at 0; one less would read as 4294967295 through the unsigned getter. The
    // initialised flag above is set even when there was nothing to subtract.
    if (m_modeChangeCount != 0)
        --m_modeChangeCount;
}

std::uint32_t CMidiReceive::getModeChangeCount() const
{
    std::lock_guard<std::recursive_mutex> lock(m_counterLock);
    return m_modeChangeCount;
}

void CMidiReceive::clearModeChageCount()
{
    std::lock_guard<std::recursive_mutex> lock(m_counterLock);
    m_modeChangeCount = 0;
}

void CMidiReceive::clearModeChangeInit()
{
    std::lock_guard<std::recursive_mutex> lock(m_counterLock);
    m_modeChangeInit = false;
}

bool CMidiReceive::modeChangeInitialised() const
{
    std::lock_guard<std::recursive_mutex> lock(m_counterLock);
    return m_modeChangeInit;
}

void CMidiReceive::onlineStateChange(int value)
{
    // Only state 0 resets the counter and the flag; other states, the online state 2 among them,
    // keep both.
    if (value != 0)
        return;
    clearModeChageCount();
    clearModeChangeInit();
}

void CMidiReceive::setSyncParamTime(std::int64_t clockMs)
{
    m_syncParamTime = clockMs;
}

bool CMidiReceive::inSyncWindow() const
{
    // Read once, so that the sign test and the subtraction use the same value even if another
    // thread sets a new time. A negative time closes the window.
    const std::int64_t time = m_syncParamTime.load();
    if (time < 0)
        return false;
    // Whole seconds, rounded towards zero: 2999 ms gives 2 and is inside, 3000 ms gives 3 and is
    // outside. A time up to 999 ms ahead of the clock also gives 0 and counts as inside.
    const std::int64_t seconds = (m_memApi->timing().nowMs() - time) / 1000;
    return seconds >= 0 && seconds < kSyncWindowSeconds;
}

void CMidiReceive::setExpectedReplyNum(int n)
{
    QMutexLocker lock(&m_memApi->memoryMutex());
    m_expectedReplyNum = n;
    // A new expectation starts its own count; replies to the previous request must not add to it.
    m_replyCount = 0;
}

int CMidiReceive::expectedReplyNum() const
{
    QMutexLocker lock(&m_memApi->memoryMutex());
    return m_expectedReplyNum;
}

bool CMidiReceive::countReply()
{
    QMutexLocker lock(&m_memApi->memoryMutex());
    ++m_replyCount;
    // True for exactly one reply: with 3 expected, the third answers true and the fourth false
    // again. An expectation of 0 is not met, as the first reply already counts as 1.
    return m_replyCount == m_expectedReplyNum;
}

// --- Helpers ------------------------------------------------------------------

int CMidiReceive::state(int block, int param) const
{
    return m_memApi->MAPI_getIndParam(static_cast<std::int16_t>(block), static_cast<std::int16_t>(param), 0, false);
}

void CMidiReceive::setState(int block, int param, int value)
{
    m_memApi->MAPI_setIndParam(static_cast<std::int16_t>(block), static_cast<std::int16_t>(param), 0, value,
                               m_memApi->MAPI_dirtyAllFlags(nullptr), IMemAPI::ePostNotify);
}

bool CMidiReceive::bulkTransmitting() const
{
    return facadeBulkTransmitting(m_qobject);
}

bool CMidiReceive::modelTakes(int length, const unsigned char* bytes)
{
    // The model reports acceptance with 0; any other result becomes the false that midiReceive()
    // returns.
    return m_memApi->receiveSystemExclusive(length, reinterpret_cast<const char*>(bytes)) == 0;
}

int CMidiReceive::deviceNumber() const
{
    IPrefsQuery* prefs = m_memApi->MAPI_prefs();
    // Without preferences the answer is -1, with which isOurs() rejects every message.
    return prefs != nullptr ? prefs->value(0).toInt() : -1;
}
