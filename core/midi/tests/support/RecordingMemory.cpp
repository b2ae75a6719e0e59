/*
 * Replaces the memory's sending, bulk and model operations with ones that write down each call, so
 * that a test can compare texts and bytes afterwards. Messages go out through MAPI_sendMIDI to an
 * optional sink and come in through receiveSystemExclusive and receiveBulkDump. One mutex,
 * m_recordLock, covers the lists and the settings that steer the answers. The sink and the model
 * hook are copied under it and called once it is released, so they may call back into this object.
 */
#include "core/midi/tests/support/RecordingMemory.h"

#include "core/midi/MidiReceive.h"
#include "core/midi/ReceiveThreads.h"
#include "modelservice/ModelServiceIMemAPI.h"

#include <cstdio>
#include <iterator>

namespace CoreMidiTesting {

namespace {

// One inside value: where it lives (block, param), the table and name it goes by, and its range
// and default. kOnline, for example, is parameter 3 of block 202, runs from 0 to 2 and starts at
// 0.
struct Inside {
    int block, param;
    const char* table;
    const char* name;
    int min, max, def;
};
constexpr Inside insides[] = {
    {201, 1, "kEditFlag", "kAll", 0, 1, 0},
    {201, 3, "kEditFlag", "kMulti", 0, 1, 0},
    {202, 1, "kEditorState", "kMode", 0, 4, 3},
    {202, 2, "kEditorState", "kModeOnHardwareSide", 0, 4, 3},
    {202, 3, "kEditorState", "kOnline", 0, 2, 0},
    {202, 4, "kEditorState", "kTempoInternalExternal", 0, 1, 0},
    {202, 8, "kEditorState", "kSelectPart", 0, 15, 0},
    {202, 12, "kEditorState", "kSelectQuickSetup", 0, 6, 0},
};
// Adding or removing a row means changing this count too.
static_assert(std::size(insides) == 8);

// Writes up to count bytes from index from as hex pairs with spaces between, and stops early at
// the end of the message. From F0 43 33 7F 1C 00 70 00 06 F7, from 6 and count 3 give "70 00 06";
// a start past the end gives an empty text.
std::string hex(std::span<const std::uint8_t> bytes, std::size_t from, std::size_t count)
{
    std::string text;
    // Room for a space, two digits and the closing null.
    char digits[4];
    for (std::size_t i = from; i < from + count && i < bytes.size(); ++i) {
        std::snprintf(digits, sizeof digits, "%s%02X", text.empty() ? "" : " ", bytes[i]);
        text += digits;
    }
    return text;
}

} // namespace

// Registers the table with the memory, so that setOnline and online find parameter 3 of block 202.
RecordingMemory::RecordingMemory(bool withPreferences)
    : m_withPreferences(withPreferences)
{
    for (const Inside& v : insides)
        ::addInsideValMap(this, v.table, v.name, v.block, v.param, 0, v.min, v.max, v.def);
}

RecordingMemory* RecordingMemory::make(bool withPreferences)
{
    auto* memory = new RecordingMemory(withPreferences);
    // Needs the finished object, hence a step after the constructor; the private constructor makes
    // every caller pass through here.
    finishConstruction(memory);
    return memory;
}

void RecordingMemory::setSink(Sink sink)
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    m_sink = std::move(sink);
}

// Returns a copy, because a reference would be read outside the lock while another thread may be
// sending.
std::vector<std::vector<std::uint8_t>> RecordingMemory::sent() const
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    return m_sent;
}

std::vector<std::string> RecordingMemory::calls() const
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    return m_calls;
}

// Empties the record only. The sink, the hook, the set results, a held bulk and a running transfer
// stay as they are. With the lock tries back at 0, waitForLockTries counts afresh.
void RecordingMemory::clear()
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    m_sent.clear();
    m_calls.clear();
    m_model.clear();
    m_lockTries = 0;
}

void RecordingMemory::setOnline(int value)
{
    MAPI_setIndParam(202, 3, 0, value, 0, IMemAPI::ePostNotify);
}

int RecordingMemory::online()
{
    return MAPI_getIndParam(202, 3, 0);
}

void RecordingMemory::holdBulk(bool held)
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    m_bulkHeld = held;
}

// Takes m_recordLock, which is not recursive, so it must not be called with that lock held. For
// this reason beginBulk and endBulk add to m_calls themselves.
void RecordingMemory::note(std::string call)
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    m_calls.push_back(std::move(call));
}

std::int32_t RecordingMemory::MAPI_sendMIDI(const std::uint8_t* bytes, std::uint32_t length)
{
    // A call without bytes is refused before anything is recorded, so it does not show up in
    // sent().
    if (bytes == nullptr)
        return E_FAIL;
    Sink sink;
    {
        std::lock_guard<std::mutex> lock(m_recordLock);
        // Recorded before the sink runs, so an answer that arrives from within the sink already
        // finds its request in sent().
        m_sent.emplace_back(bytes, bytes + length);
        sink = m_sink;
    }
    // The instrument answers at once: outside the record's lock.
    if (sink)
        sink(std::span<const std::uint8_t>(bytes, length));
    return 0;
}

IPrefsQuery* RecordingMemory::MAPI_prefs() const
{
    return m_withPreferences ? N4VIMemAPI::MAPI_prefs() : nullptr;
}

std::int32_t RecordingMemory::MAPI_tryLock() const
{
    // The real try comes first and its result is passed on; failed tries are counted as well.
    const std::int32_t result = N4VIMemAPI::MAPI_tryLock();
    {
        std::lock_guard<std::mutex> lock(m_recordLock);
        ++m_lockTries;
    }
    m_lockTried.notify_all();
    return result;
}

bool RecordingMemory::waitForLockTries(int count, std::chrono::milliseconds limit) const
{
    std::unique_lock<std::mutex> lock(m_recordLock);
    // The count is checked before the first wait, so tries made earlier are not missed, and again
    // after each wake-up, so a spurious one does not end the wait.
    return m_lockTried.wait_for(lock, limit, [&] { return m_lockTries >= count; });
}

bool RecordingMemory::bulkRunning() const
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    return m_bulkTaken;
}

bool RecordingMemory::beginBulk()
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    // A refusal leaves no "beginBulk" in the record, so calls() lists only transfers that really
    // began.
    if (m_bulkHeld || m_bulkTaken)
        return false;
    m_bulkTaken = true;
    m_bulkIdle = false;
    m_calls.push_back("beginBulk");
    return true;
}

// Adds its note even when no transfer was running, and does not lift a hold set by holdBulk.
void RecordingMemory::endBulk()
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    m_bulkTaken = false;
    m_bulkIdle = true;
    m_calls.push_back("endBulk");
}

void RecordingMemory::setModelHook(ModelHook hook)
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    m_modelHook = std::move(hook);
}

void RecordingMemory::setModelResult(std::int32_t result)
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    m_modelResult = result;
}

std::vector<std::vector<std::uint8_t>> RecordingMemory::modelMessages() const
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    return m_model;
}

void RecordingMemory::setIdentityRequest(CIdentityRequest* identity)
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    m_identity = identity;
}

void RecordingMemory::setAutoSyncManager(CAutoSyncManager* manager)
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    m_autoSync = manager;
}

void RecordingMemory::adoptReceivePath(CMidiReceive* receive, CMidiReceiveThread* thread,
                                       CPreMidiReceiveThread* preThread)
{
    m_owned.midiReceive = receive;
    m_owned.receiveThread = thread;
    m_owned.preReceiveThread = preThread;
}

// Flags the part as waiting and restarts its clock, so the wait is measured from this call.
void RecordingMemory::startVoiceWait(int part)
{
    markVoiceChangePending(part);
    restartVoiceChangeClock(part);
}

void RecordingMemory::setBulkStepResult(std::int32_t result)
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    m_bulkStepResult = result;
}

std::int32_t RecordingMemory::receiveSystemExclusive(int length, const char* bytes)
{
    // A refused message reaches neither the hook nor the record.
    if (bytes == nullptr || length <= 0)
        return E_FAIL;
    const std::span<const std::uint8_t> message(reinterpret_cast<const std::uint8_t*>(bytes),
                                                static_cast<std::size_t>(length));
    ModelHook hook;
    {
        std::lock_guard<std::mutex> lock(m_recordLock);
        hook = m_modelHook;
    }
    // The message is recorded only after the hook returns, so modelMessages() does not hold it yet
    // while a test blocks in the hook.
    if (hook)
        hook(message);
    std::lock_guard<std::mutex> lock(m_recordLock);
    m_model.emplace_back(message.begin(), message.end());
    // Bytes 6 to 8 hold the address here; in a bulk dump it is two bytes further on, at 8 to 10.
    m_calls.push_back("receiveSystemExclusive " + hex(message, 6, 3));
    return m_modelResult;
}

std::int32_t RecordingMemory::receiveBulkDump(int length, const char* bytes)
{
    if (bytes == nullptr || length <= 0)
        return E_FAIL;
    const std::span<const std::uint8_t> message(reinterpret_cast<const std::uint8_t*>(bytes),
                                                static_cast<std::size_t>(length));
    // Asked before m_recordLock is taken, so the memory's own code does not run under it. The note
    // of a block that arrives with updates off ends in " quiet". Unlike receiveSystemExclusive,
    // this method runs no hook.
    const bool quiet = !MAPI_isUpdatesEnabled();
    std::lock_guard<std::mutex> lock(m_recordLock);
    m_model.emplace_back(message.begin(), message.end());
    m_calls.push_back("receiveBulkDump " + hex(message, 8, 3) + (quiet ? " quiet" : ""));
    return m_modelResult;
}

std::int32_t RecordingMemory::captureCompareBaselines()
{
    note("captureCompareBaselines");
    return 0;
}

std::int32_t RecordingMemory::capturePartCompareBaseline(int part)
{
    note("capturePartCompareBaseline " + std::to_string(part));
    return 0;
}

std::int32_t RecordingMemory::offerSync(bool automatic, bool skipChecks, bool force)
{
    // Each flag becomes a 0 or 1 without spaces: offerSync(true, false, true) is noted as
    // "offerSync 101".
    note("offerSync " + std::to_string(automatic) + std::to_string(skipChecks) + std::to_string(force));
    return 0;
}

std::int32_t RecordingMemory::selectPartVoice(int part, int msb, int lsb, int program, bool wait, bool force)
{
    // Words are added only for what is set: part 2, bank 63 and 0, program 5 with wait gives
    // "selectPartVoice 2 63 0 5 wait". The last word tells whether sending was suppressed at the
    // moment of the call.
    note("selectPartVoice " + std::to_string(part) + " " + std::to_string(msb) + " " + std::to_string(lsb) + " " +
         std::to_string(program) + (wait ? " wait" : "") + (force ? " force" : "") +
         (m_sendSuppressed.load() ? " suppressed" : ""));
    return 0;
}

std::int32_t RecordingMemory::queueBulk(int type)
{
    // note has released the lock again by the time the guard below takes it; the other order would
    // lock the same mutex twice.
    note("queueBulk " + std::to_string(type));
    std::lock_guard<std::mutex> lock(m_recordLock);
    return m_bulkStepResult;
}

std::int32_t RecordingMemory::requestNextBulkBlock()
{
    note("requestNextBulkBlock");
    std::lock_guard<std::mutex> lock(m_recordLock);
    return m_bulkStepResult;
}

std::int32_t RecordingMemory::emitCancelCompare()
{
    note("emitCancelCompare");
    return 0;
}

std::int32_t RecordingMemory::leaveCompareAndAudition()
{
    note("leaveCompareAndAudition");
    // Only 2 is changed; with any other online value the call is just noted.
    if (online() == 2)
        setOnline(1);
    return 0;
}

// The lock covers the pointer, not the object behind it, which the test must keep alive while it
// is set here.
CIdentityRequest* RecordingMemory::identityRequest()
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    return m_identity;
}

CAutoSyncManager* RecordingMemory::autoSyncManager()
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    return m_autoSync;
}

std::int32_t RecordingMemory::queueBulkBlock(int type, int number)
{
    note("queueBulkBlock " + std::to_string(type) + " " + std::to_string(number));
    return 0;
}

std::int32_t RecordingMemory::transmitNextBulkBlock()
{
    note("transmitNextBulkBlock");
    return 0;
}

std::int32_t RecordingMemory::cancelBulk()
{
    note("cancelBulk");
    return 0;
}

void RecordingMemory::waitReceiveIdle()
{
    // Noted before the wait, so a test can see that the wait was entered even while it still
    // blocks.
    note("waitReceiveIdle");
    N4VIMemAPI::waitReceiveIdle();
}

} // namespace CoreMidiTesting

namespace CoreMidiTesting {

void RecordingMemory::setPortsAssigned(bool assigned)
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    m_portsAssigned = assigned;
}

bool RecordingMemory::portsAssigned()
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    return m_portsAssigned;
}

std::int32_t RecordingMemory::requestMode()
{
    note("requestMode");
    return 0;
}

} // namespace CoreMidiTesting
