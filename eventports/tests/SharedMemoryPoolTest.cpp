#include "eventports/MemoryHolder.h"
#include "eventports/MemoryPool.h"
#include "platform/cvljstd/JDebug.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>

using namespace EvtSrv;

namespace {

// Runs body in a child process and answers its exit status (0..255), or
// -1 when it did not exit normally.
template <typename Body> int inChildProcess(Body body)
{
    const pid_t child = fork();
    if (child == 0)
        _exit(body());
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

std::uint32_t headerKey(MemoryAdapter* adapter)
{
    return static_cast<std::uint32_t>(ByteOrder::load(static_cast<unsigned char*>(adapter->getMemory()), 4, false));
}

} // namespace

TEST(SharedMemoryPool, RegionCreatedByKeyIsSeenByASecondProcess)
{
    DynamicMemoryPool server(MemoryPool::SharedMemory(), 100, true, true, 0);
    auto* adapter = static_cast<SharedMemoryAdapter*>(server.getMemoryAdapter());
    ASSERT_NE(adapter->getMemory(), nullptr);
    EXPECT_GT(adapter->getKey(), 0);
    EXPECT_EQ(headerKey(adapter), static_cast<std::uint32_t>(adapter->getKey()))
        << "the creator writes its key into the region";

    auto* value = static_cast<char*>(server.allocateAt(16, 0));
    ASSERT_NE(value, nullptr);
    std::strcpy(value, "from the server");

    // The description a server sends to its clients.
    MemoryHolder description;
    MemoryPool::SerializeMemory(&server, description);

    const int status = inChildProcess([&description] {
        description.rewind();
        DynamicMemoryPool client(MemoryPool::DeserializeMemory(description), 100, false, true, 0);
        auto* seen = static_cast<char*>(client.allocateAt(16, 0));
        if (seen == nullptr)
            return 1;
        if (std::strcmp(seen, "from the server") != 0)
            return 2;
        std::strcpy(seen, "client was here");
        return 0;
    });
    ASSERT_EQ(status, 0);
    EXPECT_STREQ(value, "client was here");
}

TEST(SharedMemoryPool, OpenerFollowsTheChainOfExtensions)
{
    DynamicMemoryPool server(MemoryPool::SharedMemory(), 100, true, true, 0);
    ASSERT_NE(server.allocate(4092), nullptr);
    auto* far = static_cast<char*>(server.allocate(8)); // lands in an extension
    ASSERT_NE(far, nullptr);
    const std::uint64_t farId = server.getId(far);
    EXPECT_EQ(farId, 4092u);
    std::strcpy(far, "next");
    const auto key = static_cast<SharedMemoryAdapter*>(server.getMemoryAdapter())->getKey();
    EXPECT_NE(headerKey(server.getMemoryAdapter()), static_cast<std::uint32_t>(key))
        << "the first region now names the next one";

    const int status = inChildProcess([key, farId] {
        JSTD::JDebug::Capture quiet;
        DynamicMemoryPool client(MemoryPool::SharedMemory(key), 100, false, true, 0);
        auto* seen = static_cast<char*>(client.allocateAt(8, farId));
        if (seen == nullptr || std::strcmp(seen, "next") != 0)
            return 1;
        // Past the last region there is nothing to open, and nothing is made.
        if (client.allocateAt(4, 1u << 20) != nullptr)
            return 2;
        return 0;
    });
    EXPECT_EQ(status, 0);
}

TEST(SharedMemoryPool, NameIsGoneOnceTheCreatorIsDestroyed)
{
    std::int32_t key = 0;
    {
        DynamicMemoryPool server(MemoryPool::SharedMemory(), 100, true, false, 0);
        key = static_cast<SharedMemoryAdapter*>(server.getMemoryAdapter())->getKey();
    }
    JSTD::JDebug::Capture capture;
    DynamicMemoryPool late(MemoryPool::SharedMemory(key), 100, false, false, 0);
    EXPECT_EQ(late.getPointer(0), nullptr);
    EXPECT_NE(capture.text().find("failed : map memory"), std::string::npos);
}

TEST(SharedMemoryPool, MappedRegionIsSharedByName)
{
    const std::string name = "pool-test-" + std::to_string(getpid());
    StaticMemoryPool creator(MemoryPool::MappedMemory(name), 5000, true, false, 0);
    auto* p = static_cast<std::uint32_t*>(creator.allocate(4));
    ASSERT_NE(p, nullptr);
    *p = 0xC0FFEE;
    StaticMemoryPool opener(MemoryPool::MappedMemory(name), 0, false, false, 0);
    EXPECT_EQ(opener.getMemoryAdapter()->getMemorySize(), 8192u) << "the opener sees the creator's size";
    auto* q = static_cast<std::uint32_t*>(opener.getPointer(0));
    ASSERT_NE(q, nullptr);
    EXPECT_EQ(*q, 0xC0FFEEu);

    JSTD::JDebug::Capture capture;
    StaticMemoryPool hostile(MemoryPool::MappedMemory("../../etc/x"), 100, true, false, 0);
    EXPECT_EQ(hostile.getPointer(0), nullptr) << "names cannot steer the path";
}
