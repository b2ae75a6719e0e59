#pragma once

// The model tests' access to one block of a model (every value, one value,
// a write with its result code) and the round trip of a whole model's
// binary image into a second model of the same shape.

#include "eventports/MemoryHolder.h"
#include "modeltree/ModelPart.h"
#include "parammodel/ModelParams.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <type_traits>
#include <vector>

namespace ParamTest {

template <class T> std::vector<T> values(CMA::ModelParams<T>& block)
{
    std::vector<T> out(block.getElementSum());
    block.readValue(out.data(), ModelSrv::ModelPartIndex_All, false);
    return out;
}

template <class T> T at(CMA::ModelParams<T>& block, std::uint16_t index)
{
    T value{};
    block.readValue(&value, index, false);
    return value;
}

// A checked write (not forced): the model's result code.
template <class T> std::uint32_t put(CMA::ModelParams<T>& block, std::uint16_t index, std::type_identity_t<T> value)
{
    return block.writeValue(&value, index, false);
}

// Serialises model, reads the image into other (started here) and checks
// that other's own image is the same bytes.
template <class Model>::testing::AssertionResult imageReadsBack(Model& model, Model& other)
{
    EvtSrv::MemoryHolder holder;
    if (model.serialize(holder, ModelSrv::ModelPartIndex_All) != ModelSrv::ModelRes_Success)
        return ::testing::AssertionFailure() << "the model does not serialise";
    if (other.start(true) != ModelSrv::ModelRes_Success)
        return ::testing::AssertionFailure() << "the second model does not start";
    holder.rewind();
    if (other.deserialize(holder, ModelSrv::ModelPartIndex_All, &other, false) != ModelSrv::ModelRes_Success)
        return ::testing::AssertionFailure() << "the image does not read back";
    EvtSrv::MemoryHolder again;
    if (other.serialize(again, ModelSrv::ModelPartIndex_All) != ModelSrv::ModelRes_Success)
        return ::testing::AssertionFailure() << "the second model does not serialise";
    if (again.getSize() != holder.getSize() ||
        std::memcmp(again.getPointer(), holder.getPointer(), holder.getSize()) != 0)
        return ::testing::AssertionFailure()
               << "the images differ (" << holder.getSize() << " and " << again.getSize() << " bytes)";
    return ::testing::AssertionSuccess();
}

} // namespace ParamTest
