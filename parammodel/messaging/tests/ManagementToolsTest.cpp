/*
 * Tests the small state holders that message handling relies on: action bits, the group id stack,
 * the received part and bulk address, the device number, the general states and the owners of
 * insertion units. Most are plain objects whose answers follow from the calls made before, so the
 * order of steps inside a test matters. The device number tool differs in that it listens to a
 * system model and has to be attached first. Limits and rejected input are checked along with the
 * normal path.
 */
#include "parammodel/SystemParameterModel.h"
#include "parammodel/messaging/tools/ActionStateManagementTool.h"
#include "parammodel/messaging/tools/DeviceIdManagementTool.h"
#include "parammodel/messaging/tools/GeneralStateManagementTool.h"
#include "parammodel/messaging/tools/GroupIdManagementTool.h"
#include "parammodel/messaging/tools/InsertionUnitManagementTool.h"
#include "parammodel/messaging/tools/RecevedMidiCtrlManagementTool.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

using namespace CMA;

namespace {

// Entry and index are equal, so the entry checks below can expect the unit number itself.
constexpr std::uint8_t unitTable[] = {0, 1, 2, 3, 4, 5, 6, 7};

} // namespace

TEST(ActionState, BitsSetTestAndToggleOff)
{
    ActionStateManagementTool state;
    // Even a mask of all bits answers false while no bit is set.
    EXPECT_FALSE(state.isStatus(0xFFFFFFFF));
    state.setStatus(ActionStateManagementTool::SendTgiType | ActionStateManagementTool::ReflectVoiceExecut);
    EXPECT_TRUE(state.isStatus(ActionStateManagementTool::SendTgiType));
    // Any of the bits answers true.
    EXPECT_TRUE(
        state.isStatus(ActionStateManagementTool::SendTgiTypeToWaveform | ActionStateManagementTool::SendTgiType));
    EXPECT_FALSE(state.isStatus(ActionStateManagementTool::ReceivedAssignKnob));
    state.toggleStatus(ActionStateManagementTool::SendTgiType);
    EXPECT_FALSE(state.isStatus(ActionStateManagementTool::SendTgiType));
    // Comparing the whole word shows that toggling one bit left the other alone and set nothing
    // else.
    EXPECT_EQ(state.status(), ActionStateManagementTool::ReflectVoiceExecut);
}

TEST(GroupId, PushesAndPopsWalkTheStack)
{
    // Each step: push (id) or pop (0), then the current id.
    struct Step {
        // As 0 stands for a pop, the table cannot push an id of 0.
        std::uint16_t push;
        std::uint16_t current;
    };
    // Pushing the current id again still adds an entry: after 40 and 40, the first pop shows 40
    // and the second 38. The stack does not merge duplicates, so each push needs its own pop.
    const std::vector<Step> steps{
        {0, 38},                              // a pop on the empty stack changes nothing
        {41, 41}, {38, 38}, {0, 41}, {0, 38}, // push 41, push 38, pop, pop
        {0, 38},                              // empty again
        {40, 40}, {40, 40}, {0, 40}, {0, 38},
    };
    GroupIdManagementTool groups;
    EXPECT_EQ(groups.currentGroupId(), GroupIdManagementTool::GroupId_Edit);
    for (std::size_t i = 0; i < steps.size(); ++i) {
        if (steps[i].push != 0)
            groups.suspendGroupId(steps[i].push);
        else
            groups.resumeGroupId();
        EXPECT_EQ(groups.currentGroupId(), steps[i].current) << "step " << i;
        EXPECT_TRUE(groups.isCurrentGroupId(steps[i].current));
    }
}

TEST(ReceivedControl, CurrentPartOnlyBelowTheLimitAndOnChange)
{
    struct Case {
        std::uint16_t part;
        bool changed;
        std::uint16_t after;
    };
    // The result tells whether the part changed, so a repeated 5 answers false just as a rejected
    // 20 does. The limit itself is out of range: 16 is refused and 15 accepted. A refused part
    // leaves the stored one as it was.
    const Case cases[] = {{5, true, 5}, {5, false, 5}, {20, false, 5}, {16, false, 5}, {15, true, 15}, {0, true, 0}};
    RecevedMidiCtrlManagementTool tool(16);
    EXPECT_EQ(tool.receivedCurrentPart(), 0);
    for (const Case& c : cases) {
        EXPECT_EQ(tool.setReceivedCurrentPart(c.part), c.changed) << c.part;
        EXPECT_EQ(tool.receivedCurrentPart(), c.after) << c.part;
    }

    // 0xFF in both bytes means that no bulk header is held, which is also the state after
    // clearing.
    EXPECT_EQ(tool.bulkHeaderAddressMid(), 0xFF);
    tool.setBulkHeaderAddress(0x0E, 0x20);
    EXPECT_EQ(tool.bulkHeaderAddressMid(), 0x0E);
    EXPECT_EQ(tool.bulkHeaderAddressLow(), 0x20);
    tool.clearBulkHeaderAddress();
    EXPECT_EQ(tool.bulkHeaderAddressMid(), 0xFF);
    EXPECT_EQ(tool.bulkHeaderAddressLow(), 0xFF);
}

TEST(DeviceId, FollowsTheSystemModelsDeviceNumber)
{
    SystemParameterModel system(nullptr, SystemModelSpec{0, 2, 2, 0, 6});
    ASSERT_EQ(system.start(true), ModelSrv::ModelRes_Success);
    system.initialize(false);
    std::uint8_t three = 3;
    // Stored before the tool exists, so the 3 read later can come only from attaching and not from
    // a change notice.
    system.system.param8.writeValue(&three, SystemParameterModel::Param_DeviceNumber, false);

    {
        DeviceIdManagementTool tool(&system);
        // Not attached: the default "all".
        EXPECT_EQ(tool.deviceNumberSetting(), DeviceIdManagementTool::Setting_All);
        tool.attach();
        EXPECT_TRUE(tool.isAttached());
        EXPECT_EQ(tool.deviceNumberSetting(), 3) << "attaching reads the current setting";

        struct Case {
            std::uint8_t setting;
            bool on;
            std::uint8_t nibble;
        };
        // Settings 0 to 15 are their own device number. 16, the "all" setting, is on and sends
        // nibble 0, while 17 switches the id off, so its nibble is not checked.
        const Case cases[] = {{0, true, 0}, {3, true, 3}, {15, true, 15}, {16, true, 0}, {17, false, 0}};
        for (const Case& c : cases) {
            std::uint8_t value = c.setting;
            system.system.param8.writeValue(&value, SystemParameterModel::Param_DeviceNumber, true);
            EXPECT_EQ(tool.deviceNumberSetting(), c.setting);
            EXPECT_EQ(tool.isDeviceIdOn(), c.on) << int(c.setting);
            if (c.on)
                EXPECT_EQ(tool.sysExDeviceNumber(), c.nibble) << int(c.setting);
        }
        // Other system parameters are not the device number.
        std::uint8_t other = 5;
        // The tool hears of every write to this block and has to filter by index, or the 5 would
        // replace the 17.
        system.system.param8.writeValue(&other, 50, true);
        EXPECT_EQ(tool.deviceNumberSetting(), 17);
    }
    // The tool detached itself: a later change reaches no deleted updater.
    std::uint8_t value = 4;
    // The inner scope has ended, so the tool's destructor must have taken it off the list.
    EXPECT_EQ(system.system.param8.getUpdaterSum(), 0u);
    system.system.param8.writeValue(&value, SystemParameterModel::Param_DeviceNumber, true);
}

TEST(GeneralState, QueriesFollowTheStoredStates)
{
    GeneralStateManagementTool tool;
    EXPECT_EQ(tool.currentState(), StmcSrv::StateTyp_GeneralMain);
    EXPECT_EQ(tool.pendingGeneralState(), StmcSrv::StateTyp_Void);
    // Main belongs to none of the modes asked for here, so every query starts out false.
    EXPECT_FALSE(tool.isStateVoice() || tool.isStatePerformance() || tool.isStateMulti() || tool.isStateDemo());
    EXPECT_FALSE(tool.isStateMaster() || tool.isStateRemote());

    tool.setGeneralState(StmcSrv::StateTyp_GeneralVoice);
    EXPECT_TRUE(tool.isStateVoice());
    // Setting a general state replaces the one before; two modes are never true together here.
    tool.setGeneralState(StmcSrv::StateTyp_GeneralMulti);
    EXPECT_TRUE(tool.isStateMulti());
    EXPECT_FALSE(tool.isStateVoice());
    // Master and remote have setters of their own, apart from the general state.
    tool.setMasterState(StmcSrv::StateTyp_MasterOn);
    tool.setRemoteState(StmcSrv::StateTyp_RemoteOn);
    EXPECT_TRUE(tool.isStateMaster());
    EXPECT_TRUE(tool.isStateRemote());
    tool.setMasterState(StmcSrv::StateTyp_MasterOff);
    EXPECT_FALSE(tool.isStateMaster());
}

TEST(InsertionUnits, SearchesOwnersAndUnitsWithoutEntry)
{
    InsertionUnitManagementTool units(unitTable, unitTable, 8, 127);
    std::uint16_t unit = 99;

    // A new table: every unit free, the first found first.
    EXPECT_TRUE(units.findFreeUnit(unit));
    EXPECT_EQ(unit, 0);
    EXPECT_FALSE(units.findUnitOf(3, unit));
    // A failed search still writes its output: the unit becomes the entry count, 8, which is one
    // past the last valid unit.
    EXPECT_EQ(unit, 8);

    struct Case {
        std::uint16_t unit;
        std::uint16_t owner;
    };
    // Unit 5 is assigned before unit 2, so finding 2 below shows that the search goes by unit
    // number and not by order of entry.
    for (const Case& c : {Case{5, 3}, Case{2, 3}, Case{0, 64}, Case{1, 0}})
        EXPECT_TRUE(units.setOwnerOfUnit(c.unit, c.owner));
    EXPECT_TRUE(units.findUnitOf(3, unit));
    EXPECT_EQ(unit, 2) << "the lower of two units with one owner";
    EXPECT_TRUE(units.findUnitOf(InsertionUnitManagementTool::Owner_ADPart, unit));
    EXPECT_EQ(unit, 0);
    EXPECT_TRUE(units.findFreeUnit(unit));
    // Units 0, 1 and 2 are taken, which leaves 3 as the lowest free one.
    EXPECT_EQ(unit, 3);
    EXPECT_EQ(units.ownerOfUnit(1), 0);
    EXPECT_EQ(units.unitTableEntry1(6), 6);
    EXPECT_EQ(units.unitTableEntry2(7), 7);

    // A unit that does not exist: free, never entered, not assignable.
    EXPECT_EQ(units.ownerOfUnit(8), 127);
    EXPECT_EQ(units.ownerOfUnit(300), 127);
    EXPECT_FALSE(units.setOwnerOfUnit(8, 0));
    EXPECT_EQ(units.entryCount(), 8);
    EXPECT_EQ(units.unitTableEntry1(8), 0);
    // Owner 0 still holds unit 1 alone; the refused call for unit 8 must not have added a second
    // match. The right side reads the unit after the search has written it, as && evaluates in
    // order.
    EXPECT_FALSE(units.findUnitOf(0, unit) && unit >= 8);
}
