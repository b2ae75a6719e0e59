#pragma once

// EvtSrv::PortFinder: the interface of an outside component that tells the
// socket transport where a named port lives. The port manager only keeps one
// (not owned); a library that provides it creates and destroys it.

#include "eventports/EventTypes.h"

#include <cstdint>

namespace EvtSrv {

class PortFinder {
public:
    virtual ~PortFinder() = default;

    // The carrier kind it serves; the port manager hands it out only for it.
    virtual _CarrierKind getCarrierKind() = 0;
    virtual bool isExisting(const char* name) = 0;
    // address: room for 66 characters including the terminating zero.
    virtual bool getAddress(const char* name, char* address, std::uint16_t& portNumber) = 0;
    virtual void makeLink(const char* name, std::uint16_t portNumber) = 0;
    virtual void destroyLink(const char* name, std::uint16_t portNumber) = 0;
};

} // namespace EvtSrv
