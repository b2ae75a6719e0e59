#pragma once

// What the station's conversion fuzz targets share: the converter, built
// once on the served set's system counts, and the older data they feed it.

#include "content/Data.h"
#include "station/ContentConverter.h"

#include <cstdint>
#include <cstring>
#include <vector>

namespace StationFuzz {

inline ContSrv::ContentConverter& converter()
{
    static ContSrv::ContentConverter instance(nullptr, nullptr, CMA::SystemModelSpec{0, 2, 2, 0, 6});
    return instance;
}

// A readable and writable data holding content, at its start.
inline ContSrv::Data dataOf(const std::vector<std::uint8_t>& content)
{
    ContSrv::Data in(ContSrv::OpenMode_ReadWrite, content.size());
    if (!content.empty())
        std::memcpy(in.getData(), content.data(), content.size());
    in.rewind();
    return in;
}

// Whether data still holds exactly content.
inline bool holds(const ContSrv::Data& data, const std::vector<std::uint8_t>& content)
{
    return data.getSize() == content.size() &&
           (content.empty() || std::memcmp(data.getData(), content.data(), content.size()) == 0);
}

} // namespace StationFuzz
