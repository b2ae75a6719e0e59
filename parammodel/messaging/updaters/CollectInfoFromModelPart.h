#pragma once

// CMA::CollectInfoFromModelPart<T>: what the updaters and message descriptions read
// of the parameter block that changed: another value of the same block, the
// model it belongs to and the ids of the nodes above it (a part, element,
// zone or controller number, by the block's place in its model).
//
// Called on the thread that changed the model, like the updaters.

#include "modeltree/ModelPart.h"
#include "modeltree/ModelRoot.h"

#include <cstdint>
#include <type_traits>

namespace CMA {

template <class T> class CollectInfoFromModelPart {
public:
    // The index-th value of part; 0 where part holds no such value.
    static std::uint32_t getValueFromIndx(ModelSrv::ModelPart* part, std::uint16_t index)
    {
        if constexpr (std::is_integral_v<T>) {
            if (part == nullptr || index >= part->getElementSum())
                return 0;
            const void* memory = part->getMemory(index);
            return memory != nullptr ? *static_cast<const T*>(memory) : 0;
        } else {
            (void)part;
            (void)index;
            return 0;
        }
    }
    static ModelSrv::ModelRoot* getModelRoot(ModelSrv::ModelPart* part)
    {
        return part != nullptr ? part->getRoot() : nullptr;
    }
    // The id of the node generations above part; 0 when there is none.
    static std::uint16_t getParentNodeId(ModelSrv::ModelPart* part) { return ancestorId(part, 1); }
    static std::uint16_t getGrandparentNodeId(ModelSrv::ModelPart* part) { return ancestorId(part, 2); }
    static std::uint16_t getTripleparentNodeId(ModelSrv::ModelPart* part) { return ancestorId(part, 3); }

private:
    static std::uint16_t ancestorId(ModelSrv::ModelPart* part, int generations)
    {
        for (int i = 0; i < generations && part != nullptr; ++i)
            part = part->getParentNode();
        return part != nullptr ? part->getId() : 0;
    }
};

} // namespace CMA
