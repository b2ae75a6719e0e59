#pragma once

// Small readers the toolbox's content operations share: the text of a
// string leaf and one 8-bit parameter, both without telling the updaters.
// Internal to the library.

#include "parammodel/ModelParams.h"

#include <cstdint>
#include <string>

namespace CMA::detail {

template <std::uint32_t N> std::string leafText(ModelLeafStr<N>& leaf)
{
    char text[N + 1] = {};
    leaf.getFromServer(text, ModelSrv::ModelPartIndex_All, leaf.getRoot(), false);
    text[N] = '\0';
    return text;
}

inline std::uint8_t readParam(ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    std::uint8_t value = 0;
    block.readValue(&value, index, false);
    return value;
}

} // namespace CMA::detail
