/*
 * Tests the Assistant's start state, its group and owner ids, who deletes what, and how jobs are
 * found. Tests that need a full model go through Testing::Engine. The lifetime tests build the
 * Assistant by hand on a bare EventPortManager, so that they can inspect the manager and the
 * bridge after it has been destroyed. The port name is their main witness: it resolves to the
 * Assistant while that lives and to null afterwards.
 */
#include "parammodel/messaging/assistant/Assistant.h"

#include "parammodel/jobs/JobReceiver.h"
#include "parammodel/messaging/assistant/SendMessageBridge.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

using namespace CMA;
using CMA::Testing::DirectCarrierOnly;
using CMA::Testing::EditorCoreModelSpec;

namespace {

// The flag lives outside the bridge, so it can still be read once the bridge is gone. The bool
// must therefore outlive the bridge.
class DestructionFlagBridge : public SendMessageBridge {
public:
    explicit DestructionFlagBridge(bool* destroyed)
        : destroyed(destroyed)
    {
    }
    ~DestructionFlagBridge() override { *destroyed = true; }

private:
    bool* destroyed;
};

} // namespace

TEST(Assistant, StartsInMainWithItsToolsAndPublicPort)
{
    Testing::Engine engine;
    Assistant& a = engine.assistant;
    EXPECT_EQ(a.currentGeneralState(), StmcSrv::StateTyp_GeneralMain);
    EXPECT_EQ(a.currentGroupId(), GroupIdManagementTool::GroupId_Edit);
    EXPECT_EQ(a.receivedCurrentPart(), 0);
    EXPECT_EQ(a.getActionStateTool()->status(), 0u);
    EXPECT_TRUE(a.getDeviceIdTool()->isAttached());
    EXPECT_EQ(a.getSendMessageUnit(), &engine.bridge);
    // Voice index 16 and metronome 0 are the same object, not equal copies.
    EXPECT_EQ(a.getVoiceModel(16), a.getMetronomeModel(0));
    EXPECT_EQ(a.getMultiModel(), a.getCoreModel()->getMultiModel());
    for (JobReceiver* job : *a.getJobReceiveHolder())
        EXPECT_NE(job, nullptr);
    std::vector<JobReceiver*> own;
    EXPECT_TRUE(a.getJobReceiver(EvtTyp_JobMixInit, own)); // the holder has the engine's own jobs
    std::vector<JobReceiver*> stores;
    EXPECT_TRUE(a.getJobReceiver(EvtTyp_StoreOfSystem, stores));
    EXPECT_TRUE(a.getBulkReceiver()->empty());
    EXPECT_EQ(engine.manager.getServerOrClientPort(CmaEventPortName), &a);

    // While output is suspended, the id passed in takes the place of the current group id.
    // Resuming must not leave that 7 behind.
    a.suspendOutputMidi(7);
    EXPECT_EQ(a.currentGroupId(), 7);
    a.resumeOutputMidi();
    EXPECT_EQ(a.currentGroupId(), 38);

    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    EXPECT_TRUE(a.isStateVoice());
    EXPECT_EQ(a.receivePolyAfter(0xA0, 60, 1), ModelSrv::ModelRes_DoNothing);
    EXPECT_EQ(a.receiveSystemCommon(nullptr, 0, 7), ModelSrv::ModelRes_DoNothing);
}

// The device number follows the system model from construction on.
TEST(Assistant, DeviceNumberFollowsTheSystemModel)
{
    Testing::Engine engine;
    Assistant& a = engine.assistant;
    struct Case {
        std::uint8_t setting;
        bool on;
        std::uint8_t device;
    };
    // Settings 0 and 16 both give device 0, while 5 stays 5. With 17 the id is off, so that row's
    // device is never compared.
    for (const Case& c : {Case{0, true, 0}, Case{5, true, 5}, Case{16, true, 0}, Case{17, false, 0}}) {
        SCOPED_TRACE(int(c.setting));
        a.getSystemModel()->system.param8.writeValue(&c.setting, SystemParameterModel::Param_DeviceNumber, false);
        EXPECT_EQ(a.isDeviceIdOn(), c.on);
        if (c.on) {
            EXPECT_EQ(a.sysExDeviceNumber(), c.device);
        }
    }
}

TEST(Assistant, OwnerIdsOfTheGroupIds)
{
    struct Case {
        std::uint16_t groupId;
        Assistant::OwnerId owner;
    };
    // The ids follow no simple range: 27 and 29 belong to owner 0, but 28 between them gives 8.
    // Owner 8 is also the answer for 0 and 0xFFFF.
    const Case cases[] = {
        {1, 2},  {2, 2},  {3, 0},  {10, 0}, {25, 0}, {26, 0}, {27, 0}, {29, 0}, {4, 1},  {11, 3},
        {12, 3}, {17, 3}, {18, 3}, {0, 8},  {5, 8},  {28, 8}, {38, 8}, {40, 8}, {41, 8}, {0xFFFF, 8},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Assistant::ownerIdFromGroupId(c.groupId), c.owner) << c.groupId;
    // The command is 0x01000000 plus the owner id: group 12 has owner 3 and gives 0x01000003.
    // Physical controllers use 7, an owner that no group id in the table yields.
    EXPECT_EQ(Assistant::tgiMidiCommand(3), 0x01000000u);
    EXPECT_EQ(Assistant::tgiMidiCommand(12), 0x01000003u);
    EXPECT_EQ(Assistant::getTgiMidiCommand(38), 0x01000008u);
    EXPECT_EQ(Assistant::tgiMidiCommandOfPhyController(), 0x01000007u);
}

TEST(Assistant, DeletesTheBridgeOnlyWhenItOwnsIt)
{
    EvtSrv::EventPortManager manager{DirectCarrierOnly};
    for (bool owns : {false, true}) {
        bool destroyed = false;
        // Must come from the heap, because in the second round the Assistant deletes it.
        auto* bridge = new DestructionFlagBridge(&destroyed);
        {
            Assistant a(&manager, EditorCoreModelSpec, bridge, nullptr, nullptr, nullptr, owns);
            EXPECT_EQ(a.ownsBridge(), owns);
        }
        // Has to be read before the manual delete below, which sets the flag as well.
        EXPECT_EQ(destroyed, owns);
        if (!owns)
            delete bridge;
    }
}

// Under AddressSanitizer a leak or a double release shows here; the port
// name is free again after each round.
TEST(Assistant, BuildAndTearDownRepeatedly)
{
    EvtSrv::EventPortManager manager{DirectCarrierOnly};
    Testing::CapturingSendBridge bridge;
    for (int round = 0; round < 4; ++round) {
        // One bridge serves all rounds because the last argument, false, leaves it with the test.
        Assistant a(&manager, EditorCoreModelSpec, &bridge, nullptr, nullptr, nullptr, false);
        EXPECT_EQ(manager.getServerOrClientPort(CmaEventPortName), &a);
    }
    EXPECT_EQ(manager.getServerOrClientPort(CmaEventPortName), nullptr);
    EXPECT_THROW(Assistant(&manager, EditorCoreModelSpec, nullptr, nullptr, nullptr, nullptr, false),
                 std::invalid_argument);
    // A constructor that throws must leave no registration behind, or the name would lead to an
    // object that was never completed.
    EXPECT_EQ(manager.getServerOrClientPort(CmaEventPortName), nullptr);
}

// The holder's jobs are the Assistant's (AddressSanitizer sees a leak or a
// double delete); bulk receivers stay with whoever added them.
TEST(Assistant, FindsJobsByEventTypeAndOwnsTheHolder)
{
    Testing::Engine engine;
    Assistant& a = engine.assistant;
    // On the stack, so an Assistant that deleted its bulk receivers would show up at once.
    JobReceiver bulk(nullptr, 0xD0);
    // Codes no job of the engine has.
    a.getJobReceiveHolder()->push_back(new JobReceiver(nullptr, 0x17));
    a.getJobReceiveHolder()->push_back(new JobReceiver(nullptr, 0x18));
    a.getBulkReceiver()->push_back(&bulk);

    std::vector<JobReceiver*> found;
    EXPECT_TRUE(a.getJobReceiver(0x18, found));
    EXPECT_TRUE(a.getJobReceiver(0xD0, found));
    EXPECT_FALSE(a.getJobReceiver(0x70, found));
    // Results are appended: two successful lookups leave two entries in call order, and the failed
    // one for 0x70 adds nothing.
    ASSERT_EQ(found.size(), 2u);
    EXPECT_EQ(found[0], a.getJobReceiveHolder()->back());
    EXPECT_EQ(found[1], &bulk);
}
