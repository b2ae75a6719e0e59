/*
 * Joins a server tree and a client tree through one port manager in a single process and checks
 * what crosses between them. The fixture starts the server first, and the client then attaches by
 * the same name. Client writes end up in the server's block, within the limits of the parameter's
 * row, and are reported to the updaters there. The tests also follow the server's subscriber list
 * as client updaters come and go, and the read-only switch that drops sets while reads go on.
 */
#include "parammodel/CustomModelRoot.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "parammodel/tests/ParamTestTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace ModelSrv;
using ParamTest::Recorder;
using ParamTest::TestTree;

namespace {

constexpr const char* ServerName = "Model_ParamTest";
// Only the direct carrier: both roots live in this process and thread.
constexpr std::uint32_t DirectOnly = EvtSrv::ConBehave_UseNothing & ~EvtSrv::ConBehave_DisableSameAddressArea;

class ServerAndClient : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(server.startAsServer(ServerName, true, nullptr), ModelRes_Success);
        ASSERT_EQ(client.startAsClient(ServerName, ModelRoot::CachePeriod_Stop, EvtSrv::ConBehave_Void),
                  ModelRes_Success);
    }

    std::uint8_t serverValue(std::uint16_t index)
    {
        // Asks the server tree itself, so the result shows what was stored there and not what the
        // client holds.
        std::uint8_t value = 0;
        EXPECT_EQ(server.param8.readValue(&value, index, false), ModelRes_Success);
        return value;
    }
    bool clientSubscribed()
    {
        // The list pointer can be null, which counts as not subscribed.
        const std::vector<std::uint16_t>* ids = server.param8.getSubscriberIds();
        return ids != nullptr && std::find(ids->begin(), ids->end(), client.getSubscriberIdCounter()) != ids->end();
    }

    // Declared ahead of both trees, which are given its address, so it is built before them and
    // destroyed after them.
    EvtSrv::EventPortManager manager{DirectOnly};
    TestTree server{&manager};
    TestTree client{&manager};
};

} // namespace

TEST_F(ServerAndClient, ClientWriteReachesTheServerBlockAndItsUpdaters)
{
    auto* heard = new Recorder<std::uint8_t>;
    server.param8.addUpdater(heard, false, ModelPartIndex_All);

    const std::uint8_t value = 200;
    EXPECT_EQ(client.param8.writeValue(&value, 1, false), ModelRes_Success);
    // The sent 200 lies above the row's maximum of 127. The write still returns success, so only
    // the stored value and the report show the limit at work.
    EXPECT_EQ(serverValue(1), 127);
    EXPECT_EQ(heard->log, "127@1;");

    std::uint8_t seen = 0;
    EXPECT_EQ(client.param8.readValue(&seen, 1, true), ModelRes_Success);
    EXPECT_EQ(seen, 127);
}

TEST_F(ServerAndClient, FirstUpdaterSubscribesAndTheLastOneGoneUnsubscribes)
{
    auto* first = new Recorder<std::uint8_t>;
    auto* second = new Recorder<std::uint8_t>;
    EXPECT_FALSE(clientSubscribed());
    ASSERT_EQ(client.param8.addUpdater(first, false, ModelPartIndex_All), ModelRes_Success);
    EXPECT_TRUE(clientSubscribed());
    ASSERT_EQ(client.param8.addUpdater(second, false, ModelPartIndex_All), ModelRes_Success);
    // Two updaters on one client block make a single subscriber.
    EXPECT_EQ(server.param8.getSubscriberSum(), 1);

    const std::uint8_t value = 5;
    ASSERT_EQ(server.param8.writeValue(&value, 0, false), ModelRes_Success);
    EXPECT_EQ(first->log, "5@0;");
    EXPECT_EQ(second->log, "5@0;");

    // One updater remains, so the subscription has to survive this removal and end with the next.
    client.param8.removeUpdater(first, true);
    EXPECT_TRUE(clientSubscribed());
    client.param8.removeUpdater(second, true);
    EXPECT_FALSE(clientSubscribed());
}

TEST_F(ServerAndClient, ReadOnlyRootAnswersSetsWithSuccessAndAppliesNone)
{
    const std::uint8_t before = 10;
    ASSERT_EQ(server.param8.writeValue(&before, 0, false), ModelRes_Success);
    server.setupReadOnly();
    EXPECT_TRUE(server.isReadOnly());

    const std::uint8_t blocked = 20;
    // A refused set looks like an applied one to the client; reading back is what tells them
    // apart.
    EXPECT_EQ(client.param8.writeValue(&blocked, 0, false), ModelRes_Success);
    EXPECT_EQ(serverValue(0), 10);

    // Reads and subscriptions are still served.
    std::uint8_t seen = 0;
    EXPECT_EQ(client.param8.readValue(&seen, 0, true), ModelRes_Success);
    EXPECT_EQ(seen, 10);
    auto* heard = new Recorder<std::uint8_t>;
    ASSERT_EQ(client.param8.addUpdater(heard, false, ModelPartIndex_All), ModelRes_Success);
    EXPECT_TRUE(clientSubscribed());

    server.enableReadOnly(false);
    EXPECT_EQ(client.param8.writeValue(&blocked, 0, false), ModelRes_Success);
    EXPECT_EQ(serverValue(0), 20);
    // The updater added under read-only gets this change, and the refused attempt left no entry.
    EXPECT_EQ(heard->log, "20@0;");

    server.enableReadOnly(true);
    server.cancelReadOnly();
    EXPECT_FALSE(server.isReadOnly());
}
