#include "modeltree/Patcher.h"
#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "modeltree/StreamModel.h"
#include "modeltree/StreamPort.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/RecordingPort.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace StrmSrv;
using Info = Patcher::_PortInfo;

namespace {

// A patcher that writes down what its hooks hear.
class Watcher : public Patcher {
public:
    using Patcher::Patcher;
    std::vector<std::string> heard;

protected:
    void notifyAddGroup(bool sink, std::uint16_t id, std::uint16_t count) override
    {
        heard.push_back("add " + kind(sink) + std::to_string(id) + "/" + std::to_string(count));
    }
    void notifyAddPort(bool sink, std::uint16_t id, std::uint16_t count) override
    {
        heard.push_back("port " + kind(sink) + std::to_string(id) + "/" + std::to_string(count));
    }
    void notifyRemoveGroup(bool sink, std::uint16_t id) override
    {
        heard.push_back("remove " + kind(sink) + std::to_string(id));
    }
    void notifyConnect(std::uint16_t sg, std::uint16_t sp, std::uint16_t kg, std::uint16_t kp) override
    {
        heard.push_back("connect " + quad(sg, sp, kg, kp));
        Patcher::notifyConnect(sg, sp, kg, kp);
    }
    void notifyDisconnect(std::uint16_t sg, std::uint16_t sp, std::uint16_t kg, std::uint16_t kp) override
    {
        heard.push_back("disconnect " + quad(sg, sp, kg, kp));
        Patcher::notifyDisconnect(sg, sp, kg, kp);
    }

private:
    static std::string kind(bool sink) { return sink ? "sink " : "source "; }
    static std::string quad(int a, int b, int c, int d)
    {
        std::ostringstream out;
        out << a << "." << b << "->" << c << "." << d;
        return out.str();
    }
};

class CountingSink : public StreamPortMIDI {
public:
    using StreamPortMIDI::StreamPortMIDI;
    int notes = 0;

protected:
    void receiveNoteOn(std::uint8_t, std::uint8_t, std::uint16_t) override { ++notes; }
};

// The declarations of the worked example: sources {8: 16}, sinks {10: 1, 6: 16}.
class Patchers : public ::testing::Test {
protected:
    std::unique_ptr<Watcher> makeServer()
    {
        std::vector<Info> sources{{8, 16}};
        std::vector<Info> sinks{{10, 1}, {6, 16}};
        auto server = std::make_unique<Watcher>(&manager, 0, sources, sinks);
        EXPECT_TRUE(sources.empty());
        EXPECT_TRUE(sinks.empty());
        return server;
    }
    std::vector<StreamPort*> midiPorts(int n, std::vector<CountingSink*>* keep = nullptr)
    {
        std::vector<StreamPort*> ports;
        for (int i = 0; i < n; ++i) {
            auto* port = new CountingSink(&manager);
            if (keep)
                keep->push_back(port);
            ports.push_back(port);
        }
        return ports;
    }

    PortTest::QuickSettings env;
    JSTD::JDebug::Capture quiet;
    EvtSrv::EventPortManager manager{EvtSrv::ConBehave_Default};
};

} // namespace

TEST(PatcherNames, PortNamesComeFromTheTablesOnly)
{
    struct Case {
        std::uint32_t type;
        std::uint16_t group;
        std::uint16_t index;
        bool sink;
        const char* name;
    };
    for (const Case& c :
         {Case{0, 10, 0, false, "MIDI_Keyboard_0_Src"}, Case{2, 27, 12, true, "Video_Voice_12_Snk"},
          Case{0, 8, 3, true, "MIDI_Part_Channel_3_Snk"}, Case{1, 36, 65535, false, "Audio_KeyboardSelect_65535_Src"},
          Case{3, 1, 0, true, ""}, Case{0, 37, 0, false, ""}})
        EXPECT_EQ(Patcher::makeStreamPortName(c.type, c.group, c.index, c.sink), c.name);
}

TEST_F(Patchers, ConnectSetsTheStatusAndTheOwnerConnectsItsPort)
{
    auto server = makeServer();
    StreamModel* model = server->getModel();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(model->isServer());
    ASSERT_EQ(model->getSourceGroupSum(), 1u);
    EXPECT_EQ(model->getChild(0)->getChildSum(), 16);
    EXPECT_EQ(model->getChild(0)->getChild(0)->getChildSum(), 2);
    EXPECT_EQ(model->getStatuses(0, 0, 1)->getElementSum(), 16);

    std::vector<CountingSink*> sinks;
    ASSERT_EQ(server->addGroup(true, 6, midiPorts(16, &sinks), true), StrmRes_Success);
    const std::vector<StreamPort*> sources = midiPorts(16);
    ASSERT_EQ(server->addGroup(false, 8, sources, true), StrmRes_Success);
    EXPECT_EQ(static_cast<StreamPortMIDI*>(sources[3])->getGroupId(), 8);

    server->heard.clear();
    EXPECT_EQ(server->connect(8, 3, 6, 5), StrmRes_Success);
    unsigned char value = 0;
    ASSERT_EQ(model->getStatuses(0, 3, 1)->get(&value, 5, false), ModelSrv::ModelRes_Success);
    EXPECT_EQ(value, 1);
    EXPECT_TRUE(server->isConnected(8, 3, 6, 5));
    EXPECT_EQ(server->heard, std::vector<std::string>{"connect 8.3->6.5"});
    ASSERT_EQ(sources[3]->getServerPortsSum(), 1u);
    EXPECT_STREQ(sources[3]->getServerPortName(0u), "MIDI_Channel_5_Snk");
    EXPECT_EQ(static_cast<StreamPortMIDI*>(sources[3])->sendNoteOn(60, 1), StrmRes_Success);
    EXPECT_EQ(sinks[5]->notes, 1);

    EXPECT_EQ(server->disconnect(8, 3, 6, 5), StrmRes_Success);
    EXPECT_FALSE(server->isConnected(8, 3, 6, 5));
    EXPECT_EQ(sources[3]->getServerPortsSum(), 0u);
}

TEST_F(Patchers, UndeclaredGroupsAndPortsBeyondTheirCountsLeaveTheModelAlone)
{
    auto server = makeServer();
    struct Case {
        std::uint16_t sg, sp, kg, kp;
    };
    for (const Case& c : {Case{8, 0, 7, 0}, Case{9, 0, 6, 0}, Case{8, 16, 6, 0}, Case{8, 0, 10, 1}, Case{8, 0, 6, 16},
                          Case{8, 0xFFFF, 6, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.sg << "." << c.sp << "->" << c.kg << "." << c.kp);
        EXPECT_EQ(server->connect(c.sg, c.sp, c.kg, c.kp), StrmRes_InvalidId);
        EXPECT_EQ(server->disconnect(c.sg, c.sp, c.kg, c.kp), StrmRes_InvalidId);
        EXPECT_FALSE(server->isConnected(c.sg, c.sp, c.kg, c.kp));
    }
    for (std::uint16_t j = 0; j < 16; ++j) {
        std::vector<Info> out;
        EXPECT_EQ(server->getConnectSinkPorts(8, j, out), StrmRes_Success);
        EXPECT_TRUE(out.empty());
    }
    EXPECT_EQ(server->getStreamModelStatuses(8, 16, 6), nullptr);
    EXPECT_EQ(server->getStreamModelStatuses(8, 2, 7), nullptr);
    EXPECT_NE(server->getStreamModelStatuses(8, 2, 10), nullptr);

    std::vector<Info> out;
    EXPECT_EQ(server->getConnectSinkPorts(9, 0, out), StrmRes_InvalidId);
    EXPECT_EQ(server->getConnectSourcePorts(6, 16, out), StrmRes_InvalidId);
    // Groups without names are not taken.
    EXPECT_EQ(server->addGroup(true, 40, {}, false), StrmRes_InvalidId);
    EXPECT_EQ(server->addGroup(true, 0, {}, false), StrmRes_InvalidId);
}

TEST_F(Patchers, ConnectedPortListsAppend)
{
    auto server = makeServer();
    ASSERT_EQ(server->connect(8, 1, 6, 2), StrmRes_Success);
    ASSERT_EQ(server->connect(8, 1, 10, 0), StrmRes_Success);
    ASSERT_EQ(server->connect(8, 4, 6, 2), StrmRes_Success);
    std::vector<Info> sinks{{99, 99}};
    EXPECT_EQ(server->getConnectSinkPorts(8, 1, sinks), StrmRes_Success);
    EXPECT_EQ(sinks, (std::vector<Info>{{99, 99}, {10, 0}, {6, 2}}));
    std::vector<Info> sources{{1, 1}};
    EXPECT_EQ(server->getConnectSourcePorts(6, 2, sources), StrmRes_Success);
    EXPECT_EQ(sources, (std::vector<Info>{{1, 1}, {8, 1}, {8, 4}}));
}

TEST_F(Patchers, RemovingGroupZeroRemovesEveryGroupWithItsOwnKind)
{
    auto server = makeServer();
    ASSERT_EQ(server->addGroup(true, 10, midiPorts(1), true), StrmRes_Success);
    ASSERT_EQ(server->addGroup(false, 8, midiPorts(16), true), StrmRes_Success);
    ASSERT_EQ(server->addGroup(true, 6, midiPorts(2), true), StrmRes_Success);
    ASSERT_EQ(server->addPort(true, 6, new CountingSink(&manager)), StrmRes_Success);
    ASSERT_EQ(server->connect(8, 0, 6, 2), StrmRes_Success);
    ASSERT_EQ(server->connect(8, 5, 10, 0), StrmRes_Success);
    server->heard.clear();

    EXPECT_EQ(server->removeGroup(true, 0), StrmRes_Success);
    EXPECT_EQ(server->heard,
              (std::vector<std::string>{"disconnect 8.5->10.0", "remove sink 10", "remove source 8", "remove sink 6"}));
    EXPECT_FALSE(server->isConnected(8, 0, 6, 2));
    EXPECT_FALSE(server->isConnected(8, 5, 10, 0));
    EXPECT_EQ(server->removeGroup(false, 8), StrmRes_DoNothing);
    for (std::uint16_t j = 0; j < 16; ++j)
        for (std::uint16_t k = 0; k < 2; ++k)
            EXPECT_FALSE(server->getModel()->getStatuses(0, j, k)->isAttached(nullptr));
}

TEST_F(Patchers, SubscriptionsWatchWithoutPortsAndAllGoWithGroupZero)
{
    auto server = makeServer();
    Watcher client(&manager, 0);
    ASSERT_EQ(client.getModel(), server->getModel()); // the same manager shares the root
    EXPECT_FALSE(client.ownsModel());
    ASSERT_EQ(client.subscribeGroup(false, 8), StrmRes_Success);
    ASSERT_EQ(client.subscribeGroup(true, 10), StrmRes_Success);
    ASSERT_EQ(client.subscribeGroup(true, 6), StrmRes_Success);
    EXPECT_EQ(client.subscribeGroup(true, 8), StrmRes_InvalidId);

    ASSERT_EQ(server->connect(8, 2, 10, 0), StrmRes_Success);
    // The source subscription and the sink subscription both watch it.
    EXPECT_EQ(client.heard, (std::vector<std::string>{"connect 8.2->10.0", "connect 8.2->10.0"}));

    EXPECT_EQ(client.unsubscribeGroup(false, 0), StrmRes_Success);
    client.heard.clear();
    ASSERT_EQ(server->disconnect(8, 2, 10, 0), StrmRes_Success);
    EXPECT_TRUE(client.heard.empty());
}

TEST_F(Patchers, AClientTellsTheServerAboutItsGroups)
{
    auto server = makeServer();
    {
        Watcher client(&manager, 0);
        EXPECT_EQ(client.getSourceGroups(), (std::vector<Info>{{8, 16}}));
        EXPECT_EQ(client.getSinkGroups(), (std::vector<Info>{{10, 1}, {6, 16}}));
        ASSERT_EQ(client.addGroup(false, 8, midiPorts(2), true), StrmRes_Success);
        ASSERT_EQ(client.addPort(false, 8, new CountingSink(&manager)), StrmRes_Success);
        // A refused port stays the caller's.
        CountingSink stray(&manager);
        EXPECT_EQ(client.addPort(true, 6, &stray), StrmRes_InvalidId);
        std::vector<CountingSink*> sinks;
        ASSERT_EQ(server->addGroup(true, 6, midiPorts(16, &sinks), true), StrmRes_Success);
        ASSERT_EQ(server->connect(8, 2, 6, 7), StrmRes_Success);
        EXPECT_TRUE(client.isConnected(8, 2, 6, 7));
        EXPECT_EQ(client.heard, std::vector<std::string>{"connect 8.2->6.7"});
        EXPECT_EQ(sinks[7]->getClientPortsSum(), 1u);
    }
    // The client's source group went with it, and its connections too.
    EXPECT_EQ(server->heard,
              (std::vector<std::string>{"add source 8/2", "port source 8/3", "add sink 6/16", "remove source 8"}));
    EXPECT_FALSE(server->isConnected(8, 2, 6, 7));
}

TEST_F(Patchers, AClientWithoutServerRefusesEverything)
{
    Patcher client(&manager, 0);
    EXPECT_EQ(client.getModel(), nullptr);
    std::vector<Info> out;
    EXPECT_EQ(client.addGroup(true, 6, {}, false), StrmRes_CanNotConnect);
    EXPECT_EQ(client.addPort(true, 6, nullptr), StrmRes_CanNotConnect);
    EXPECT_EQ(client.removeGroup(true, 0), StrmRes_CanNotConnect);
    EXPECT_EQ(client.subscribeGroup(true, 6), StrmRes_CanNotConnect);
    EXPECT_EQ(client.unsubscribeGroup(true, 0), StrmRes_CanNotConnect);
    EXPECT_EQ(client.connect(8, 0, 6, 0), StrmRes_CanNotConnect);
    EXPECT_EQ(client.disconnect(8, 0, 6, 0), StrmRes_CanNotConnect);
    EXPECT_EQ(client.getConnectSinkPorts(8, 0, out), StrmRes_CanNotConnect);
    EXPECT_EQ(client.getConnectSourcePorts(6, 0, out), StrmRes_CanNotConnect);
    EXPECT_FALSE(client.isConnected(8, 0, 6, 0));
    EXPECT_EQ(client.getStreamModelStatuses(8, 0, 6), nullptr);

    Patcher unnamed(&manager, 3);
    EXPECT_EQ(unnamed.getModel(), nullptr);
}

TEST(PatcherDeclarations, RepliesThatDoNotFitThePayloadAreRefused)
{
    EvtSrv::MemoryHolder good;
    Patcher::writeDeclarations(good, {{8, 16}}, {{10, 1}, {6, 16}});
    good.rewind();
    std::vector<Info> sources, sinks;
    ASSERT_TRUE(Patcher::readDeclarations(good, sources, sinks));
    EXPECT_EQ(sinks, (std::vector<Info>{{10, 1}, {6, 16}}));

    for (std::uint32_t cut : {0u, 4u, 8u, 12u, 16u, 28u}) {
        SCOPED_TRACE(cut);
        EvtSrv::MemoryHolder bad;
        auto* p = bad.getCurrentPointer(cut);
        if (cut)
            std::memcpy(p, good.getPointer(), cut);
        bad.rewind();
        EXPECT_FALSE(Patcher::readDeclarations(bad, sources, sinks));
        EXPECT_TRUE(sources.empty());
        EXPECT_TRUE(sinks.empty());
    }
    EvtSrv::MemoryHolder lying;
    EvtSrv::writeULong(lying, 0x10000000);
    lying.rewind();
    EXPECT_FALSE(Patcher::readDeclarations(lying, sources, sinks));
}

TEST(PortStatusesText, WordsReadAndWrite)
{
    ModelSrv::ModelNode parent;
    PortStatuses statuses(&parent, 2);
    std::ostringstream out;
    statuses.statusToString(out, 1);
    statuses.statusToString(out, 0);
    EXPECT_EQ(out.str(), "connect\ndisconnect\n");
    std::istringstream in("disconnect connect maybe");
    unsigned char value = 7;
    EXPECT_EQ(statuses.statusFromString(in, value), ModelSrv::ModelRes_Success);
    EXPECT_EQ(value, 0);
    EXPECT_EQ(statuses.statusFromString(in, value), ModelSrv::ModelRes_Success);
    EXPECT_EQ(value, 1);
    EXPECT_EQ(statuses.statusFromString(in, value), ModelSrv::ModelRes_OutOfRange);
    EXPECT_EQ(value, 1);
}
