#include "modeltree/ModelRoot.h"

#include "eventports/MemoryPool.h"

namespace ModelSrv {

ModelRoot::ModelRoot()
    : ModelNode(nullptr, nullptr)
{
}

ModelRoot::~ModelRoot()
{
    // The tree's slices point into the pool: they go first.
    fin();
    memoryPool.reset();
}

std::uint8_t ModelRoot::getClass()
{
    return ModelPartClass_Root;
}

std::uint32_t ModelRoot::setToServer(ModelPart*, const void*, std::uint16_t, bool)
{
    return ModelRes_DoNothing;
}

std::uint32_t ModelRoot::getFromServer(ModelPart*, void*, std::uint16_t)
{
    return ModelRes_DoNothing;
}

std::uint32_t ModelRoot::subscribeToServer(ModelPart*, std::uint8_t, const void*, std::uint16_t)
{
    return ModelRes_DoNothing;
}

std::uint32_t ModelRoot::unsubscribeToServer(ModelPart*)
{
    return ModelRes_DoNothing;
}

std::uint32_t ModelRoot::requestUpdateToServer(ModelPart*, std::uint16_t, bool, const void*)
{
    return ModelRes_DoNothing;
}

std::uint32_t ModelRoot::serializeFromServer(ModelPart*, void*&, std::uint32_t& size, std::uint16_t)
{
    size = 0;
    return ModelRes_DoNothing;
}

std::uint32_t ModelRoot::serializeFromServer(ModelPart*, EvtSrv::MemoryHolder&, std::uint16_t)
{
    return ModelRes_DoNothing;
}

std::uint32_t ModelRoot::serializeFromServer(ModelPart*, std::ostream&, std::uint16_t)
{
    return ModelRes_DoNothing;
}

std::uint32_t ModelRoot::deserializeToServer(ModelPart*, const void*, std::uint32_t, std::uint16_t, bool)
{
    return ModelRes_DoNothing;
}

std::uint32_t ModelRoot::deserializeToServer(ModelPart*, EvtSrv::MemoryHolder&, std::uint16_t, bool)
{
    return ModelRes_DoNothing;
}

std::uint32_t ModelRoot::deserializeToServer(ModelPart*, std::istream&, std::uint16_t, bool)
{
    return ModelRes_DoNothing;
}

std::uint32_t ModelRoot::requestDeserializeFromServer(ModelPart*, std::uint16_t, bool)
{
    return ModelRes_DoNothing;
}

std::uint32_t ModelRoot::sendEventToClient(ModelPart*, std::uint32_t)
{
    return ModelRes_Success;
}

std::uint32_t ModelRoot::sendUpdateToClient(ModelPart*, const void*, std::uint16_t, std::uint16_t)
{
    return ModelRes_Success;
}

} // namespace ModelSrv
