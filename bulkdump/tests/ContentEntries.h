#pragma once

// Puts a content entry (kind, number, name) into a content server, as the
// editor-block and file-dump suites prepare their stores.

#include "content/ContentTypes.h"
#include "content/Interface.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace BulkTest {

inline void addContent(ContSrv::Interface& server, std::uint32_t type, std::uint32_t number, const std::string& name)
{
    ContSrv::_ContentInfo info;
    info.number = number;
    info.name = name;
    std::uint32_t result = 0;
    server.addContentInformation(type, info, result);
    ASSERT_EQ(result, ContSrv::ContRes_Success) << type << " " << std::hex << number;
}

} // namespace BulkTest
