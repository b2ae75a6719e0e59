/*
 * Runs servers, writers and listeners of the event channels inside one process and thread, so a
 * write has reached its listeners by the time the call returns and the log can be compared at
 * once. Parties find each other through the shared port manager and, for messages, the model name.
 * A server has to exist before its clients are made for them to share its model, and each test
 * builds its parties in the order it wants to examine.
 */
#include "eventports/EventPortManager.h"
#include "parammodel/KernelEventModel.h"
#include "parammodel/messaging/messages/MessageModel.h"
#include "tests/support/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CMA;

namespace {

// Only the direct carrier: every party lives in this process and thread.
constexpr std::uint32_t DirectOnly = EvtSrv::ConBehave_UseNothing & ~EvtSrv::ConBehave_DisableSameAddressArea;

// Listeners write to one shared string with their own tag, which makes the order in which they are
// called visible. The string has to outlive them.
class FlagListener : public KernelEventReceiver {
public:
    FlagListener(EvtSrv::EventPortManager* manager, std::string* log, const char* tag)
        : KernelEventReceiver(manager)
        , log(log)
        , tag(tag)
    {
    }
    void param8Update(std::uint16_t index, std::uint8_t value) override
    {
        *log += std::string(tag) + std::to_string(index) + "=" + std::to_string(value) + ";";
    }
    std::string* log;
    const char* tag;
};

// Collects ids in a list and not a last value, so repeated ids can be told apart from a single
// one.
class MessageListener : public MessageReceiver {
public:
    MessageListener(EvtSrv::EventPortManager* manager, const char* name)
        : MessageReceiver(manager, name)
    {
    }
    void updateMessageId(std::uint16_t id) override { heard.push_back(id); }
    std::vector<std::uint16_t> heard;
};

std::uint8_t flag(KernelEventModelInterface& face, std::uint16_t index)
{
    // 9 is neither of the two flag values, so a read that delivers nothing cannot pass for a
    // stored 0 or 1.
    std::uint8_t value = 9;
    face.getModel()->param8.readValue(&value, index, false);
    return value;
}

} // namespace

TEST(KernelEvents, ServedFlagsReachEveryListenerInOrder)
{
    EvtSrv::EventPortManager manager{DirectOnly};
    KernelEventModelInterface server(&manager, true);
    EXPECT_EQ(flag(server, 0), 0);
    EXPECT_EQ(flag(server, 1), 0);

    std::string log;
    {
        FlagListener first(&manager, &log, "a");
        FlagListener second(&manager, &log, "b");
        EXPECT_EQ(first.getModel(), server.getModel());
        // The flag holds 0 or 1 only: 5 is stored as 1, and the listeners are told the stored
        // value, not the one passed in.
        EXPECT_EQ(server.setParam8(0, 5), ModelSrv::ModelRes_Success);
        EXPECT_EQ(flag(server, 0), 1);
        EXPECT_EQ(log, "a0=1;b0=1;");
        // Flag 1 is already 0, yet both listeners hear of the write; notification does not depend
        // on a change of value.
        EXPECT_EQ(server.setParam8(1, 0), ModelSrv::ModelRes_Success);
        EXPECT_EQ(log, "a0=1;b0=1;a1=0;b1=0;");
        // An index beyond the two flags changes nothing.
        EXPECT_EQ(server.setParam8(2, 1), ModelSrv::ModelRes_OutOfRange);
        EXPECT_EQ(log, "a0=1;b0=1;a1=0;b1=0;");
    }
    // The listeners are gone; the model still works for its server.
    EXPECT_EQ(server.setParam8(0, 0), ModelSrv::ModelRes_Success);
    EXPECT_EQ(log, "a0=1;b0=1;a1=0;b1=0;");
}

TEST(KernelEvents, AnInterfaceWithoutServerAnswersWithAnError)
{
    // A client looks for its server a few times; no need to wait between.
    TestSupport::ScopedEnvironment quick{{"EVTSRV_CONNECT_RETRY_SLEEP_TIME", "1"}};
    EvtSrv::EventPortManager manager{DirectOnly};
    std::string log;
    FlagListener alone(&manager, &log, "x");
    // The write has to report an error and must not reach the listener that made it, so the log
    // stays empty.
    EXPECT_NE(alone.setParam8(0, 1), ModelSrv::ModelRes_Success);
    EXPECT_EQ(log, "");
}

TEST(MessageChannels, SharedModelsReachEveryReceiverAndRepeatsAreHeard)
{
    EvtSrv::EventPortManager manager{DirectOnly};
    MessageModelInterface server(&manager, BDA::ModelName, true);
    MessageModelInterface writer(&manager, BDA::ModelName, false);
    EXPECT_EQ(writer.getModel(), server.getModel());
    MessageListener one(&manager, BDA::ModelName);
    MessageListener two(&manager, BDA::ModelName);
    // This receiver uses another model name on the same manager and serves as the check that names
    // keep channels apart.
    MessageListener other(&manager, SMP::ModelName);

    // The id 7 is sent twice, first by the server and then by the client, and both must arrive: a
    // message id is an event, even when it equals the last one.
    server.setId(7);
    writer.setId(7);
    writer.setId(3);
    EXPECT_EQ(one.heard, (std::vector<std::uint16_t>{7, 7, 3}));
    EXPECT_EQ(two.heard, (std::vector<std::uint16_t>{7, 7, 3}));
    EXPECT_EQ(other.heard, (std::vector<std::uint16_t>{}));
}

TEST(MessageChannels, AClientBeforeAnyServerWorksOnAPrivateModel)
{
    EvtSrv::EventPortManager manager{DirectOnly};
    // The client comes first on purpose. It gets a model of its own and keeps it when the server
    // appears, so its id 4 is not heard by the listener, which was made later and is bound to the
    // server's model.
    MessageModelInterface early(&manager, SMP::ModelName, false);
    MessageModelInterface server(&manager, SMP::ModelName, true);
    EXPECT_NE(early.getModel(), server.getModel());
    MessageListener listener(&manager, SMP::ModelName);
    EXPECT_EQ(listener.getModel(), server.getModel());
    EXPECT_EQ(early.setId(4), ModelSrv::ModelRes_Success);
    EXPECT_EQ(listener.heard, (std::vector<std::uint16_t>{}));
    server.setId(5);
    EXPECT_EQ(listener.heard, (std::vector<std::uint16_t>{5}));
}
