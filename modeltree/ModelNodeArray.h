#pragma once

// ModelSrv::ModelNodeArray<T, N>: a node with a fixed number of unnamed
// elements of class T, created with it in index order (element i has the
// id i) and destroyed from the last to the first. Images, memory layout and
// addresses are those of a node. N makes no difference: the count comes
// from the constructor. T is a part class constructed with (parent, name).

#include "modeltree/ModelNode.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace ModelSrv {

template <class T, std::uint32_t N> class ModelNodeArray : public ModelNode {
public:
    ModelNodeArray(ModelPart* parent, const char* name, std::uint16_t count)
        : ModelNode(parent, name)
        , elementCount(count)
    {
        elements.reserve(count);
        for (std::uint16_t i = 0; i < count; ++i)
            elements.push_back(std::make_unique<T>(this, nullptr));
    }
    ModelNodeArray(const ModelNodeArray&) = delete;
    ModelNodeArray& operator=(const ModelNodeArray&) = delete;

    ~ModelNodeArray() override
    {
        while (!elements.empty())
            elements.pop_back();
    }

    // Element index; the caller keeps index below getElementCount().
    T& operator[](std::uint16_t index) { return *elements[index]; }
    std::uint16_t getElementCount() const { return elementCount; }

protected:
    std::vector<std::unique_ptr<T>> elements;
    std::uint16_t elementCount;
};

} // namespace ModelSrv
