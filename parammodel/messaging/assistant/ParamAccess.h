#pragma once

// Small reads and writes of one parameter of a block, for the Assistant's
// own files.

#include "parammodel/ModelParams.h"

#include <cstdint>

namespace CMA::ParamAccess {

// The stored value; 0 when the index has none.
template <class T> T get(ModelParams<T>& block, std::uint16_t index)
{
    T value{};
    block.readValue(&value, index, false);
    return value;
}

template <class T> void set(ModelParams<T>& block, std::uint16_t index, T value, bool force)
{
    block.writeValue(&value, index, force);
}

// The parameter's default (the block's own, where it has exceptions).
template <class T> T defaultOf(ModelParams<T>& block, std::uint16_t index)
{
    block.setCurrentIndex(index);
    return block.getCurrentDefault();
}

template <class T> void setDefault(ModelParams<T>& block, std::uint16_t index, bool force)
{
    set(block, index, defaultOf(block, index), force);
}

} // namespace CMA::ParamAccess
