/*
 * Checks the result codes, task memory and GUID creation of the COM layer. The GUID tests look at
 * the fixed version and variant bits, at repeats within one process, and at two forked children
 * that send their GUIDs back through a pipe.
 */
#include "platform/com/Com.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <sys/wait.h>
#include <tuple>
#include <unistd.h>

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
    // These three fields carry 60 random bits, 64 less the four of the version, so a repeat among
    // 64 draws is practically impossible.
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

// Each identifier comes from the system's random source, so two processes
// that share a history (a fork after identifiers were made) still make
// different ones.
TEST(Com, ForkedProcessesMakeDifferentGuids)
{
    GUID first{};
    ASSERT_EQ(CoCreateGuid(&first), S_OK);
    int pipeEnds[2];
    ASSERT_EQ(::pipe(pipeEnds), 0);
    pid_t children[2] = {};
    for (pid_t& child : children) {
        child = ::fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit, so it neither returns into the test runner nor flushes
        // stdio buffers copied from the parent.
        if (child == 0) {
            GUID guid{};
            const bool ok = CoCreateGuid(&guid) == S_OK &&
                            ::write(pipeEnds[1], &guid, sizeof guid) == static_cast<ssize_t>(sizeof guid);
            ::_exit(ok ? 0 : 1);
        }
    }
    ::close(pipeEnds[1]);
    // The parent has closed its write end by now, so if a child dies without writing, read reports
    // end of file instead of blocking. A 16-byte pipe write is atomic, so the two GUIDs cannot
    // interleave, and their order does not matter.
    GUID made[2] = {};
    for (GUID& guid : made)
        ASSERT_EQ(::read(pipeEnds[0], &guid, sizeof guid), static_cast<ssize_t>(sizeof guid));
    ::close(pipeEnds[0]);
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_NE(std::memcmp(&made[0], &made[1], sizeof(GUID)), 0);
}
