#include "core/midi/tests/support/RecordingMemory.h"

#include "modelservice/ModelServiceIMemAPI.h"

#include <iterator>

namespace CoreMidiTesting {

namespace {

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
    {202, 3, "kEditorState", "kOnline", 0, 2, 0},
    {202, 8, "kEditorState", "kSelectPart", 0, 15, 0},
};
static_assert(std::size(insides) == 5);

} // namespace

RecordingMemory::RecordingMemory(bool withPreferences)
    : m_withPreferences(withPreferences)
{
    for (const Inside& v : insides)
        ::addInsideValMap(this, v.table, v.name, v.block, v.param, 0, v.min, v.max, v.def);
}

RecordingMemory* RecordingMemory::make(bool withPreferences)
{
    auto* memory = new RecordingMemory(withPreferences);
    finishConstruction(memory);
    return memory;
}

void RecordingMemory::setSink(Sink sink)
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    m_sink = std::move(sink);
}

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

void RecordingMemory::clear()
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    m_sent.clear();
    m_calls.clear();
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

void RecordingMemory::note(std::string call)
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    m_calls.push_back(std::move(call));
}

std::int32_t RecordingMemory::MAPI_sendMIDI(const std::uint8_t* bytes, std::uint32_t length)
{
    if (bytes == nullptr)
        return E_FAIL;
    Sink sink;
    {
        std::lock_guard<std::mutex> lock(m_recordLock);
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

bool RecordingMemory::beginBulk()
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    if (m_bulkHeld || m_bulkTaken)
        return false;
    m_bulkTaken = true;
    m_calls.push_back("beginBulk");
    return true;
}

void RecordingMemory::endBulk()
{
    std::lock_guard<std::mutex> lock(m_recordLock);
    m_bulkTaken = false;
    m_calls.push_back("endBulk");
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
    note("waitReceiveIdle");
}

} // namespace CoreMidiTesting
