#include "eventports/Carrier.h"

#include "eventports/ResultCodes.h"

namespace EvtSrv {

Carrier::Carrier(EventPort* port, const char* name)
    : m_port(port)
    , m_name(name)
{
}

Carrier::~Carrier() = default;

_CarrierKind Carrier::getCarrierKind()
{
    return CarrierKind_None;
}

std::uint32_t Carrier::makePublic(MemoryHolder*)
{
    return EvtRes_DoNothing;
}

std::uint32_t Carrier::makeLocal(MemoryHolder*)
{
    return EvtRes_DoNothing;
}

std::uint32_t Carrier::disconnectRegisteredCarrier(std::uint32_t, MemoryHolder*)
{
    return EvtRes_DoNothing;
}

std::uint32_t Carrier::getRegisteredCarriersSum()
{
    return 0;
}

std::uint32_t Carrier::getDebugCarriersSum()
{
    return 0;
}

const char* Carrier::getRegisteredCarrierName(std::uint32_t)
{
    return "";
}

const char* Carrier::getConnectedCarrierName()
{
    return "";
}

std::uint32_t Carrier::sendRegisteredCarrier(std::uint32_t, std::uint32_t, MemoryHolder*, MemoryHolder*, std::uint32_t)
{
    return EvtRes_DoNothing;
}

std::uint32_t Carrier::sendRegisteredCarrierReturn(std::uint32_t, std::uint32_t, MemoryHolder*)
{
    return EvtRes_DoNothing;
}

std::uint32_t Carrier::sendConnectedCarrier(std::uint32_t, MemoryHolder*, MemoryHolder*, std::uint32_t)
{
    return EvtRes_DoNothing;
}

std::uint32_t Carrier::sendDebugCarrier(std::uint32_t, MemoryHolder*)
{
    return EvtRes_DoNothing;
}

void Carrier::flush(int)
{
}

} // namespace EvtSrv
