/*
 * Supplies the bridge's default operations, which do nothing except that the common message
 * without a port is forwarded to the form with one.
 */
#include "parammodel/messaging/assistant/SendMessageBridge.h"

namespace CMA {

SendMessageBridge::~SendMessageBridge() = default;

void SendMessageBridge::sendTgCommand(std::uint32_t, const std::uint8_t*)
{
}

void SendMessageBridge::sendMIDIChannelMessage(EvtSrv::MemoryHolder&, std::uint16_t)
{
}

void SendMessageBridge::sendMIDICommonMessage(EvtSrv::MemoryHolder&, std::uint16_t)
{
}

void SendMessageBridge::sendMIDICommonMessage(EvtSrv::MemoryHolder& message)
{
    // This call is virtual, so overriding the two-argument form is enough.
    sendMIDICommonMessage(message, 0);
}

void SendMessageBridge::sendBdaMessage(std::uint16_t)
{
}

void SendMessageBridge::sendSmpMessage(std::uint16_t)
{
}

bool SendMessageBridge::carriesTgCommands() const
{
    return true;
}

} // namespace CMA
