/*
 * Unwraps the parameter engine's message buffers and passes bulk messages on, each bridge through
 * an adapter of its own. An engine message first passes the online test and a length check. A bulk
 * message first goes to keep, which stores a copy while holding back is on; otherwise it is sent
 * and a failure is reported. One mutex covers the switch and the held messages, so one thread can
 * collect them while another still adds.
 */
#include "core/assistants/EditorSendBridges.h"

#include "eventports/MemoryHolder.h"
#include "platform/byteorder/ByteOrder.h"

namespace {

// The engine's message buffer: the length word (LE u32) at payload offset
// 0, the kind word (LE u16) at 4, the message from offset 8; the message
// is the length word minus 2 bytes long.
constexpr std::uint32_t kMessageOffset = 8;
constexpr std::uint32_t kKindWordSize = 2;

// A failed send of a bulk message.
constexpr Bulk::Error kSendFailure = Bulk::BrokenOff;
static_assert(kSendFailure == 3);

} // namespace

// --- CEditorSendMessage ------------------------------------------------------

CEditorSendMessage::CEditorSendMessage(ModelServiceIMemAPI* memory)
    : m_adapter(std::make_unique<CBridgeToIMemAPI>(memory))
{
}

CEditorSendMessage::~CEditorSendMessage() = default;

void CEditorSendMessage::sendMIDIChannelMessage(EvtSrv::MemoryHolder&, std::uint16_t)
{
}

bool CEditorSendMessage::carriesTgCommands() const
{
    return false;
}

void CEditorSendMessage::sendMIDICommonMessage(EvtSrv::MemoryHolder& message, std::uint16_t)
{
    sendCommonMessage(message);
}

void CEditorSendMessage::sendMIDICommonMessage(EvtSrv::MemoryHolder& message)
{
    sendCommonMessage(message);
}

bool CEditorSendMessage::sendCommonMessage(EvtSrv::MemoryHolder& message)
{
    if (!m_adapter->isOnline() && !m_adapter->isBulkTransmitting())
        return false;
    message.rewind();
    const std::uint32_t size = message.getSize();
    const std::uint8_t* payload = message.getPointer();
    // The eight header bytes must be present before the length word is read, and size minus 8
    // below would wrap if size were smaller.
    if (payload == nullptr || size < kMessageOffset)
        return false;
    const std::uint32_t lengthWord = ByteOrder::loadLE32(payload);
    // A length word of 12 announces 10 message bytes, so the buffer must hold at least 18. Words
    // below 2 are refused first because the unsigned subtraction would wrap.
    if (lengthWord < kKindWordSize || lengthWord - kKindWordSize > size - kMessageOffset)
        return false;
    return m_adapter->sendSysEx(payload + kMessageOffset, lengthWord - kKindWordSize);
}

// --- CEditorSendBulk ----------------------------------------------------------

CEditorSendBulk::CEditorSendBulk(BDA::BulkDumpAssistant* assistant, ModelServiceIMemAPI* memory)
    : BDA::BulkDumpBridge(assistant)
    , m_adapter(std::make_unique<CBridgeToIMemAPI>(memory))
{
}

CEditorSendBulk::~CEditorSendBulk() = default;

void CEditorSendBulk::sendBulkDump(const unsigned char* bytes, std::uint32_t length, BDA::DevicePortNum)
{
    if (keep(bytes, length))
        return;
    if (!m_adapter->sendSysEx(bytes, length))
        m_adapter->emitBulkError(kSendFailure);
}

bool CEditorSendBulk::sendChecked(const unsigned char* bytes, std::uint32_t length)
{
    if (keep(bytes, length))
        return true;
    const bool sent = m_adapter->sendSysEx(bytes, length);
    // A send made while emitBulkError runs finds the flag already set and just answers false, so
    // one report cannot start another.
    if (!sent && !m_reporting.exchange(true)) {
        m_adapter->emitBulkError(kSendFailure);
        m_reporting.store(false);
    }
    return sent;
}

void CEditorSendBulk::setHoldBack(bool hold)
{
    std::lock_guard<std::mutex> lock(m_heldLock);
    m_holdBack = hold;
}

bool CEditorSendBulk::isHoldingBack() const
{
    std::lock_guard<std::mutex> lock(m_heldLock);
    return m_holdBack;
}

std::vector<std::vector<unsigned char>> CEditorSendBulk::takeHeld()
{
    std::lock_guard<std::mutex> lock(m_heldLock);
    std::vector<std::vector<unsigned char>> held;
    // The swap empties the store without copying the messages; the holding-back switch stays as it
    // is.
    held.swap(m_held);
    return held;
}

bool CEditorSendBulk::keep(const unsigned char* bytes, std::uint32_t length)
{
    std::lock_guard<std::mutex> lock(m_heldLock);
    if (!m_holdBack)
        return false;
    // Null bytes add no message but still count as kept, so the caller sends nothing.
    if (bytes != nullptr)
        m_held.emplace_back(bytes, bytes + length);
    return true;
}
