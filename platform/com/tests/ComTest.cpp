#include "platform/com/Com.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <tuple>

TEST(Com, FailuresAreNegative)
{
    EXPECT_LT(E_FAIL, 0);
    EXPECT_EQ(static_cast<std::uint32_t>(E_FAIL), 0x80004005u);
    EXPECT_TRUE(FAILED(E_INVALIDARG));
    EXPECT_TRUE(SUCCEEDED(S_FALSE));
}

TEST(Com, TaskMemoryRoundTrip)
{
    auto* block = static_cast<char*>(CoTaskMemAlloc(16));
    ASSERT_NE(block, nullptr);
    std::memset(block, 0x5A, 16);
    CoTaskMemFree(block);
    void* empty = CoTaskMemAlloc(0);
    EXPECT_NE(empty, nullptr);
    CoTaskMemFree(empty);
    CoTaskMemFree(nullptr);
}

TEST(Com, CreatedGuidsAreRandomVersion4)
{
    EXPECT_EQ(CoCreateGuid(nullptr), E_POINTER);
    std::set<std::tuple<std::uint32_t, std::uint16_t, std::uint16_t>> seen;
    for (int i = 0; i < 64; ++i) {
        GUID guid{};
        ASSERT_EQ(CoCreateGuid(&guid), S_OK);
        EXPECT_EQ(guid.Data3 & 0xF000, 0x4000);
        EXPECT_EQ(guid.Data4[0] & 0xC0, 0x80);
        EXPECT_FALSE(guid == GUID_NULL);
        seen.emplace(guid.Data1, guid.Data2, guid.Data3);
    }
    EXPECT_EQ(seen.size(), 64u);
}
