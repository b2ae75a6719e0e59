#pragma once

// CMA::CustomModelRoot: the root of every parameter model. A model root
// (and with it an event port) that can be made read-only: while it is, a
// set request from a client is answered with success and not applied;
// reads, subscriptions and every other event are served as usual. Nothing
// in the editor makes a model read-only today, so every set is applied.
//
// Lives on the thread of its event-port manager, like every root.

#include "modeltree/ModelRoot.h"
#include "parammodel/cvlcma_export.h"

#include <cstdint>

namespace CMA {

class CVLCMA_API CustomModelRoot : public ModelSrv::ModelRoot {
public:
    explicit CustomModelRoot(EvtSrv::EventPortManager* manager);
    ~CustomModelRoot() override;

    bool isReadOnly() const { return readOnly; }
    void setupReadOnly() { readOnly = true; }
    void cancelReadOnly() { readOnly = false; }
    void enableReadOnly(bool flag) { readOnly = flag; }

    std::uint32_t receiveMain(const char* senderName, std::uint32_t eventType, EvtSrv::MemoryHolder* request,
                              EvtSrv::MemoryHolder* reply) override;

private:
    bool readOnly = false;
};

} // namespace CMA
