/*
 * Puts a read-only check in front of the model root's own event handling.
 */
#include "parammodel/CustomModelRoot.h"

namespace CMA {

CustomModelRoot::CustomModelRoot(EvtSrv::EventPortManager* manager)
    : ModelSrv::ModelRoot(manager)
{
}

CustomModelRoot::~CustomModelRoot() = default;

std::uint32_t CustomModelRoot::receiveMain(const char* senderName, std::uint32_t eventType,
                                           EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder* reply)
{
    // A set stopped here returns before the base class runs, leaving reply unwritten.
    if (readOnly && eventType == EvtTyp_Model_Set)
        return EvtSrv::EvtRes_Success;
    return ModelSrv::ModelRoot::receiveMain(senderName, eventType, request, reply);
}

} // namespace CMA
