/*
 * Drives the updaters through a whole Assistant: a test writes a system parameter into the model
 * and looks at what reached the bridge. Output comes as MIDI common messages and tone generator
 * commands, and what appears depends on the general state, the bypass switch and whether output is
 * suspended. Tests that compare values first write a starting value, clear the bridge and then
 * write the value under test, so that just the last write is seen. The utility edit mark is a
 * further effect, read back from the additional model.
 */
#include "parammodel/messaging/updaters/SystemParameterUpdater.h"

#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/messaging/tools/GroupIdManagementTool.h"
#include "parammodel/messaging/tools/InsertionUnitManagementTool.h"
#include "parammodel/messaging/tools/SendMessageTools.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CMA;

namespace {

constexpr std::uint32_t Voice = StmcSrv::StateTyp_GeneralVoice;
constexpr std::uint32_t Performance = StmcSrv::StateTyp_GeneralPerformance;
constexpr std::uint32_t Multi = StmcSrv::StateTyp_GeneralMulti;

constexpr std::uint16_t Assign1ControlNumber = 32;
constexpr std::uint16_t PanelLockTranspose = 19;

// The bridge's traffic in the order it came: "tg <command>" and "msg <hex>".
class OrderedBridge : public Testing::CapturingSendBridge {
public:
    void sendTgCommand(std::uint32_t command, const std::uint8_t* records) override
    {
        // The base class captures the contents first; order then adds what two separate lists
        // cannot show, namely whether a command came before or after a message.
        Testing::CapturingSendBridge::sendTgCommand(command, records);
        char text[16];
        std::snprintf(text, sizeof text, "tg %08X", command);
        order.emplace_back(text);
    }
    void sendMIDICommonMessage(EvtSrv::MemoryHolder& message, std::uint16_t port) override
    {
        Testing::CapturingSendBridge::sendMIDICommonMessage(message, port);
        order.emplace_back("msg");
    }
    void clear()
    {
        // The three lists are emptied together because tests match positions in order with indexes
        // into the captured commands.
        order.clear();
        commonMessages.clear();
        tgCommands.clear();
    }
    std::vector<std::string> order;
};

class SystemUpdaters : public ::testing::Test {
protected:
    SystemUpdaters()
    {
        // A command hands over a bare record pointer without a count, so the bridge is given the
        // buffer in which the records lie.
        bridge.watchTgBuffer(assistant.getTgiBuffer());
        // Fixes the device number for the tests; the clear that follows removes whatever this
        // write sent.
        write(system().system.param8, SystemParameterModel::Param_DeviceNumber, std::uint8_t{0});
        bridge.clear();
    }
    SystemParameterModel& system() { return *assistant.getSystemModel(); }
    std::uint8_t utilityModeEdit()
    {
        std::uint8_t value = 0;
        assistant.getAdditionalModel()->utility.param8.readValue(&value, 0, false);
        return value;
    }
    void clearModeEdit()
    {
        const std::uint8_t off = 0;
        assistant.getAdditionalModel()->utility.param8.writeValue(&off, 0, true);
    }
    template <class Block, class V> static void write(Block& block, std::uint16_t index, V value)
    {
        // writeValue takes the value's address, so callers spell out the type, as in
        // std::uint8_t{0}. A failed ASSERT leaves this helper only, and the calling test goes on.
        ASSERT_EQ(block.writeValue(&value, index, true), ModelSrv::ModelRes_Success) << index;
    }

    // The order of these members matters: the assistant receives pointers to the manager and the
    // bridge, so both are constructed before it and destroyed after it.
    EvtSrv::EventPortManager manager{Testing::DirectCarrierOnly};
    OrderedBridge bridge;
    Assistant assistant{&manager, Testing::EditorCoreModelSpec, &bridge, nullptr, nullptr, nullptr, false};
};

} // namespace

TEST_F(SystemUpdaters, SustainControllerAssignmentReleasesHeldNotesFirst)
{
    struct Case {
        std::uint32_t state;
        std::uint8_t value;
        std::size_t sustainOffs;
    };
    // The number of releases follows the state: 16 in Multi, 4 in Performance, 1 in Voice. The
    // value 63 is the counter-check, a neighbouring assignment that releases nothing.
    const Case cases[] = {{Multi, 64, 16}, {Performance, 64, 4}, {Voice, 64, 1}, {Multi, 63, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " := " + std::to_string(c.value));
        assistant.getGeneralStateTool()->setGeneralState(c.state);
        // Makes the write under test a real change, also when the previous case left 64 behind.
        write(system().system.param8, Assign1ControlNumber, std::uint8_t{0});
        bridge.clear();
        write(system().system.param8, Assign1ControlNumber, c.value);
        // For Performance this gives four "tg 01000000" entries and then one "msg": the releases
        // must go out before the parameter change itself.
        std::vector<std::string> expected(c.sustainOffs, "tg 01000000");
        expected.emplace_back("msg");
        EXPECT_EQ(bridge.order, expected);
        for (std::size_t i = 0; i < c.sustainOffs; ++i) {
            ASSERT_EQ(bridge.tgCommands[i].records.size(), 1u);
            const auto& r = bridge.tgCommands[i].records[0];
            // A MIDI control change on channel i: controller 0x40 is sustain and value 0 releases
            // it. In Multi the status bytes run from 0xB0 to 0xBF.
            EXPECT_EQ(r[0], 0xB0 | i);
            EXPECT_EQ(r[1], 0x40);
            EXPECT_EQ(r[2], 0x00);
        }
    }
}

TEST_F(SystemUpdaters, MasterEqToneGeneratorOnlyInVoiceStateAndAtDefaultWhileBypassed)
{
    auto& eq = system().masterEq.param8;
    const std::uint16_t gain = 2; // a TG-coded master EQ parameter
    // getCurrentDefault answers for the current index, so the index has to be set first.
    eq.setCurrentIndex(gain);
    const std::uint8_t defaultGain = eq.getCurrentDefault();
    // Must differ from the default, or the bypassed and the normal Voice case would expect the
    // same number and prove nothing.
    const std::uint8_t set = defaultGain == 70 ? 71 : 70;
    auto& bypass = assistant.getAdditionalModel()->bypass.param8;

    struct Case {
        std::uint32_t state;
        std::uint8_t bypass;
        int tgValue; // -1: no TG record
    };
    const Case cases[] = {
        {Performance, 0, -1},
        {Multi, 1, -1},
        {Voice, 0, set},
        {Voice, 1, defaultGain},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " bypass " + std::to_string(c.bypass));
        assistant.getGeneralStateTool()->setGeneralState(c.state);
        write(bypass, 3, c.bypass);
        write(eq, gain, std::uint8_t{0});
        bridge.clear();
        write(eq, gain, set);
        // The MIDI message goes out in all four cases; state and bypass affect just the tone
        // generator record.
        ASSERT_EQ(bridge.commonMessages.size(), 1u);
        if (c.tgValue < 0) {
            EXPECT_TRUE(bridge.tgCommands.empty());
        } else {
            ASSERT_EQ(bridge.tgCommands.size(), 1u);
            ASSERT_FALSE(bridge.tgCommands[0].records.empty());
            // Byte 7 is the last of the record, where an 8-bit value is stored.
            EXPECT_EQ(bridge.tgCommands[0].records.back()[7], c.tgValue);
        }
    }
}

TEST_F(SystemUpdaters, EveryChangeMarksTheUtilityEditExceptUnderTheTransitionGroup)
{
    assistant.getGeneralStateTool()->setGeneralState(Voice);
    clearModeEdit();
    write(system().sequencer.param8, 3, std::uint8_t{2});
    EXPECT_EQ(utilityModeEdit(), 1);
    EXPECT_EQ(bridge.commonMessages.size(), 1u);

    bridge.clear();
    clearModeEdit();
    assistant.suspendOutputMidi(GroupIdManagementTool::GroupId_ModeTransition);
    // Writes 3 where 2 was written before, so the missing message and mark come from the
    // suspension, not from an unchanged value.
    write(system().sequencer.param8, 3, std::uint8_t{3});
    // Output is resumed before the checks, which also shows that the suspended message is not sent
    // late.
    assistant.resumeOutputMidi();
    EXPECT_EQ(utilityModeEdit(), 0);
    EXPECT_TRUE(bridge.commonMessages.empty());

    clearModeEdit();
    // A string is set through its own call, not through write, and has to mark the edit as well.
    ASSERT_EQ(system().system.autoloadPath.setString("/songs/a", true), ModelSrv::ModelRes_Success);
    EXPECT_EQ(utilityModeEdit(), 1);
}

TEST_F(SystemUpdaters, UnsentBlocksAndPanelLocksSendNothing)
{
    // Other tests here see tone generator commands in Voice, so an empty list is not simply due to
    // the state.
    assistant.getGeneralStateTool()->setGeneralState(Voice);
    ASSERT_GE(system().audioInputParts.getElementCount(), 2);
    write(system().audioInputParts[1].param8, 0, std::uint8_t{5});
    if (system().microTunings.getElementCount() > 0)
        write(system().microTunings[0].param8, 0, std::uint8_t{5});
    // The panel locks are packed into one byte, which has no address.
    write(system().system.param8, PanelLockTranspose, std::uint8_t{1});
    EXPECT_TRUE(bridge.commonMessages.empty());
    EXPECT_TRUE(bridge.tgCommands.empty());
}

TEST_F(SystemUpdaters, ConnectTypeReachesTheAudioInputsUnitInVoiceState)
{
    InsertionUnitManagementTool* units = assistant.getInsertionUnitTool();
    // Every unit belongs to a part after start-up: the last one moves.
    const std::uint16_t unit = 7;
    units->setOwnerOfUnit(unit, 64);
    for (const std::uint32_t state : {Voice, Multi}) {
        SCOPED_TRACE(state);
        assistant.getGeneralStateTool()->setGeneralState(state);
        // Starts from 1 so that writing 2 is a change in both states.
        write(system().system.param8, 27, std::uint8_t{1});
        bridge.clear();
        write(system().system.param8, 27, std::uint8_t{2});
        const bool voice = state == Voice;
        ASSERT_EQ(bridge.tgCommands.size(), voice ? 1u : 0u);
        if (voice) {
            EXPECT_EQ(bridge.tgCommands[0].command, 0xF0000640u);
            const auto& r = bridge.tgCommands[0].records[0];
            // The expected byte is asked from the tool, so the test does not depend on the table's
            // contents.
            EXPECT_EQ(r[1], units->unitTableEntry1(unit));
            EXPECT_EQ(r[7], 2);
        }
        EXPECT_EQ(bridge.commonMessages.size(), 1u);
    }
}
