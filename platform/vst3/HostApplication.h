#pragma once

// The host context a host hands to initialize(): its name, and the messages
// and attribute lists that plug-in components send each other. Any thread;
// the name is fixed at construction.

#include "platform/vst3/Vst3Controller.h"
#include "platform/vst3/Vst3Object.h"

#include <string>

namespace vst3 {

class HostApplication : public ComObject<IHostApplication> {
public:
    explicit HostApplication(std::string name);

    // At most 127 UTF-16 units and a terminating zero.
    tresult getName(String128 name) override;
    // cid IMessage or IAttributeList makes a new object and asks it for id;
    // anything else is kNoInterface with *obj null.
    tresult createInstance(TUID cid, TUID id, void** obj) override;

private:
    std::string name_;
};

} // namespace vst3
