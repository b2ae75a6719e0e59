/*
 * Tests a meter monitor that lives on a parameter node: writing the node's switch makes it look up
 * the selected effect block, request levels over the send bridge and write two meter values back
 * to the same node. The fixture joins the monitor to a tree of effect blocks, a unit table, a mode
 * state and a bridge that answers with preset levels. Tests mostly drive it by node writes and
 * read the results from the node and the recorded commands. The target has to be arranged before
 * the switch is written, because switching on polls at once.
 */
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/CustomModelRoot.h"
#include "parammodel/ModelParams.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/ParamSpec.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/messaging/tools/GeneralStateManagementTool.h"
#include "parammodel/messaging/tools/InsertionUnitManagementTool.h"
#include "parammodel/messaging/tools/KilnMonitorManagementTool.h"
#include "parammodel/messaging/tools/SendMessageTools.h"
#include "tests/support/CapturingSendBridge.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>

using namespace CMA;
using Monitor = KilnMonitorManagementTool;

namespace {

// The sixth entry of a row is its start value, which SetUp writes to the node. Expected numbers
// rest on it: OUT Offset starts at 6, which the master level case adds, while OUT Adj starts at 10
// and has to be set to 1 there to leave the level unscaled.
constexpr ParamSpec<std::uint8_t> monitorRows[] = {
    {"Effect", 2, 1, 0, 0, 0, nullptr},        {"Part", 65, 64, 0, 0, 0, nullptr},
    {"Block", 2, 1, 0, 0, 0, nullptr},         {"Type", 4, 3, 0, 0, 3, nullptr},
    {"Switch", 2, 1, 0, 0, 0, nullptr},        {"Value 1", 128, 127, 0, 0, 0, nullptr},
    {"Value 2", 128, 127, 0, 0, 0, nullptr},   {"OUT Adj", 255, 255, 1, 1, 10, nullptr},
    {"GR Adj", 255, 255, 1, 1, 1, nullptr},    {"OUT Offset", 256, 255, 0, 0, 6, nullptr},
    {"GR Offset", 256, 255, 0, 0, 0, nullptr},
};
// A row's position is its parameter index, and MonitorSpec below repeats the count of 11, so a
// change in the rows has to be matched there and in the Param_ indices.
static_assert(std::size(monitorRows) == 11);

// An effect block: category in 2, meter select in 10.
constexpr ParamSpec<std::uint16_t> effectRows[] = {
    {"MSB", 128, 127, 0, 0, 0, nullptr},      {"LSB", 128, 127, 0, 0, 0, nullptr},
    {"Category", 128, 127, 0, 0, 0, nullptr}, {"P3", 128, 127, 0, 0, 0, nullptr},
    {"P4", 128, 127, 0, 0, 0, nullptr},       {"P5", 128, 127, 0, 0, 0, nullptr},
    {"P6", 128, 127, 0, 0, 0, nullptr},       {"P7", 128, 127, 0, 0, 0, nullptr},
    {"P8", 128, 127, 0, 0, 0, nullptr},       {"P9", 128, 127, 0, 0, 0, nullptr},
    {"Meter", 128, 127, 0, 0, 0, nullptr},
};
// Index 10 has to exist because MeterTree::set writes the meter select there.
static_assert(std::size(effectRows) == 11);

using MonitorSpec = ParamSpecInterface<std::uint8_t, monitorRows, 11>;
using EffectSpec = ParamSpecInterface<std::uint16_t, effectRows, 11>;

// A monitor node and effect blocks for both modes, with two voice parts of
// two insertion blocks each.
class MeterTree : public CustomModelRoot, public KilnMeterTargets {
public:
    MeterTree()
        : CustomModelRoot(nullptr)
    {
    }

    ModelParams<std::uint16_t>* masterEffect(bool voiceMode) override
    {
        // The two modes answer with different objects, so a test can tell which one was read by
        // giving them different meters.
        return voiceMode ? &systemMaster : &multiMaster;
    }
    ModelParams<std::uint16_t>* adInsertionBlock(bool voiceMode, std::uint8_t block) override
    {
        // Null for a block above 1 keeps the index inside the two-element arrays.
        if (block > 1)
            return nullptr;
        return voiceMode ? &systemAd[block] : &multiAd[block];
    }
    ModelParams<std::uint16_t>* voiceInsertionBlock(std::uint16_t part, std::uint8_t block) override
    {
        // Two blocks per part lie in one flat array, so part 1, block 0 is voice[2]. A part from 2
        // up has no model here and gives null, even if it owns an insertion unit.
        return part < 2 && block < 2 ? &voice[part * 2 + block] : nullptr;
    }

    static void set(ModelParams<std::uint16_t>& block, std::uint16_t category, std::uint16_t meter)
    {
        // Category and meter select decide together which meter a block offers. On an insertion
        // block of category 32, select 0 gives a level meter, 1 gain reduction and 9 none.
        block.writeValue(&category, 2, false);
        block.writeValue(&meter, 10, false);
    }

    // The specs stand before the parameter blocks because those are built with their addresses.
    // Members are destroyed in reverse order, so the specs also outlive the blocks.
    MonitorSpec monitorSpec;
    EffectSpec effectSpec;
    ModelSrv::ModelNode node{this, "kiln"};
    ModelParams<std::uint8_t> monitor{&node, "monitor", &monitorSpec};
    ModelParams<std::uint16_t> systemMaster{&node, "systemMaster", &effectSpec};
    ModelParams<std::uint16_t> multiMaster{&node, "multiMaster", &effectSpec};
    ModelParams<std::uint16_t> systemAd[2]{{&node, "systemAdA", &effectSpec}, {&node, "systemAdB", &effectSpec}};
    ModelParams<std::uint16_t> multiAd[2]{{&node, "multiAdA", &effectSpec}, {&node, "multiAdB", &effectSpec}};
    ModelParams<std::uint16_t> voice[4]{{&node, "voice0A", &effectSpec},
                                        {&node, "voice0B", &effectSpec},
                                        {&node, "voice1A", &effectSpec},
                                        {&node, "voice1B", &effectSpec}};
};

// Answers the level request with the levels set here.
class MeterBridge : public Testing::CapturingSendBridge {
public:
    void sendTgCommand(std::uint32_t command, const std::uint8_t* records) override
    {
        // Recording comes before the answer is written, so that tests see the request as it was
        // sent and not the levels put over it.
        Testing::CapturingSendBridge::sendTgCommand(command, records);
        if (command != Monitor::TgCmd_MeterLevel || !answer)
            return;
        // The tone generator answers in the request's bytes.
        auto* bytes = const_cast<std::uint8_t*>(records);
        // Each level goes high byte first: 3277 is 0x0CCD, so bytes 0 and 1 become 0x0C and 0xCD.
        // Bytes from 4 on keep the request's content.
        bytes[0] = static_cast<std::uint8_t>(left >> 8);
        bytes[1] = static_cast<std::uint8_t>(left & 0xFF);
        bytes[2] = static_cast<std::uint8_t>(right >> 8);
        bytes[3] = static_cast<std::uint8_t>(right & 0xFF);
    }
    // When false, the request's bytes stay as they are and the monitor takes them for levels.
    bool answer = true;
    std::uint16_t left = 0;
    std::uint16_t right = 0;
};

// An identity table makes a unit number equal to its entry, so a request shows the unit number
// just as the test assigned it.
constexpr std::uint8_t unitTable[] = {0, 1, 2, 3, 4, 5, 6, 7};

// Tests start in Multi mode with the switch off. To get a target for an insertion effect, a test
// gives a unit to the part and sets a meter on the block.
class Kiln : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, which would otherwise use a
        // monitor that was never created.
        ASSERT_EQ(tree.start(true), ModelSrv::ModelRes_Success);
        state.setGeneralState(StmcSrv::StateTyp_GeneralMulti);
        // The node's defaults, as the editor-state model starts.
        for (std::uint16_t i = 0; i < std::size(monitorRows); ++i)
            put(i, monitorRows[i].defaultValue);
        // Created after the defaults are in place, so none of those writes reaches it as a change.
        // It is given plain addresses of the other members, which have to outlive it.
        monitor = std::make_unique<Monitor>(&tools, &state, &units, &tree.monitor, &tree);
    }
    // The monitor is registered on the tree's node, so it goes while that node still exists. If a
    // test has already deleted it, resetting the empty pointer does nothing.
    void TearDown() override { monitor.reset(); }

    void put(std::uint16_t index, std::uint8_t value, bool force = false)
    {
        tree.monitor.writeValue(&value, index, force);
    }
    std::uint8_t at(std::uint16_t index)
    {
        std::uint8_t value = 0;
        tree.monitor.readValue(&value, index, false);
        return value;
    }
    std::pair<int, int> values() { return {at(Monitor::Param_Value1), at(Monitor::Param_Value2)}; }

    MeterTree tree;
    MeterBridge bridge;
    SendMessageTools tools{&bridge, nullptr, nullptr, nullptr};
    GeneralStateManagementTool state;
    InsertionUnitManagementTool units{unitTable, unitTable, 8, 127};
    std::unique_ptr<Monitor> monitor;
};

} // namespace

TEST(KilnScales, MeterIndexAtBothEndsOfTheScale)
{
    struct Case {
        double x;
        double offset;
        int index;
    };
    // The index counts the steps reached by d = 10 * log10(x) + offset. With x = 1 the logarithm
    // is 0 and d equals the offset, which is why most cases use it to probe a step's edge. Zero
    // has no logarithm and needs its own result.
    const Case cases[] = {
        {0.0, 3.0, 0},    // silence: below every step
        {0.0, 100.0, 0},  // whatever the offset
        {1.0, -22.5, 0},  // d just below the first step
        {1.0, -22.0, 1},  // d on the first step
        {1.0, -0.01, 19}, // just below 0 dB
        {1.0, 0.0, 20},   // on 0 dB
        {1.0, 2.99, 30},  // just below the last step
        {1.0, 3.0, 31},   // d = 3.0 reaches every step
        {100.0, 3.0, 31}, // and more stays at 31
        {0.1, 3.0, 9},    // -10 dB + 3 = -7.0
    };
    for (const Case& c : cases)
        EXPECT_EQ(kilnMeterIndex(c.x, c.offset), c.index) << c.x << " " << c.offset;
}

TEST(KilnScales, LedThresholds)
{
    // The edges lie at multiples of 65535 / 14, about 4681.07. Thus 4681 is still step 1 and 4682
    // is step 2, and 28087 is the first level above six times that value, which gives step 7. Any
    // level above 0 lights at least one step.
    const std::pair<std::uint16_t, int> cases[] = {{0, 0},     {1, 1},     {4681, 1},  {4682, 2},
                                                   {9363, 3},  {14044, 4}, {18725, 5}, {23406, 6},
                                                   {28086, 6}, {28087, 7}, {65535, 7}};
    for (const auto& [level, step] : cases)
        EXPECT_EQ(kilnLedLevel(level), step) << level;
}

TEST_F(Kiln, LevelGainReductionAndLedValuesFromTheAnsweredLevels)
{
    struct Case {
        const char* name;
        std::uint8_t effect;
        std::uint8_t type;
        std::uint16_t category;
        std::uint16_t meter;
        std::uint16_t left, right;
        std::pair<int, int> expected;
    };
    // The right channel of the first row, worked out: 2000 / 32767 is about 0.061, or -12.1 dB;
    // adding 3 gives -9.1, which is index 7. The LED rows use the raw level and take no offset,
    // even on the master effect.
    const Case cases[] = {
        // level: x = level * 1 / 32767, offset 3 (no master offset on an insertion)
        {"insertion level", Monitor::Effect_Insertion, Monitor::Meter_Level, 32, 0, 3277, 2000, {9, 7}},
        {"insertion level, full and silent", Monitor::Effect_Insertion, Monitor::Meter_Level, 32, 0, 32767, 0, {31, 0}},
        // gain reduction: x = level * 1 / 13684, offset 2.23
        {"insertion gain reduction", Monitor::Effect_Insertion, Monitor::Meter_GainReduction, 32, 1, 13684, 0, {27, 0}},
        {"insertion LED", Monitor::Effect_Insertion, Monitor::Meter_Led, 5, 0, 9363, 4681, {3, 1}},
        // the master effect adds the OUT offset (6): -10 dB + 9
        {"master level", Monitor::Effect_Master, Monitor::Meter_Level, 2, 0, 3277, 0, {18, 0}},
        {"master LED", Monitor::Effect_Master, Monitor::Meter_Led, 32, 0, 28087, 1, {7, 1}},
    };
    // Part 0 is the part selected by default, so the insertion requests below have to carry unit
    // 2.
    units.setOwnerOfUnit(2, 0);
    put(Monitor::Param_OutAdjustment, 1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The monitor is off while the target is rearranged, so the write of 1 further down is a
        // real change and the settings in between start no poll.
        put(Monitor::Param_Switch, 0);
        MeterTree::set(tree.voice[0], c.category, c.meter);
        MeterTree::set(tree.multiMaster, c.category, c.meter);
        put(Monitor::Param_Effect, c.effect);
        put(Monitor::Param_Type, c.type);
        bridge.left = c.left;
        bridge.right = c.right;
        // Cleared right before switching on, so the count of one covers just the poll that
        // switching on makes.
        bridge.tgCommands.clear();
        put(Monitor::Param_Switch, 1);
        EXPECT_EQ(at(Monitor::Param_Switch), 1);
        ASSERT_EQ(bridge.tgCommands.size(), 1u);
        EXPECT_EQ(bridge.tgCommands[0].command, Monitor::TgCmd_MeterLevel);
        const std::uint8_t unit = c.effect == Monitor::Effect_Master ? 0 : 2;
        // Bytes 2 and 3 hold 0 and 1 in the request itself. They show up again as a right level of
        // 1 when the bridge does not answer.
        EXPECT_EQ(bridge.tgCommands[0].records[0], (std::array<std::uint8_t, 8>{c.effect, unit, 0, 1, 0, 0, 0, 0}));
        EXPECT_EQ(values(), c.expected);
    }
}

TEST_F(Kiln, SwitchingOnAMeterTheTargetDoesNotOfferWritesZeros)
{
    // Unit 0 belongs to part 1, whose block 0 is voice[2]. This gives a working level target that
    // each case below breaks in one way.
    units.setOwnerOfUnit(0, 1);
    put(Monitor::Param_Part, 1);
    MeterTree::set(tree.voice[2], 32, 0); // a level meter
    put(Monitor::Param_Value1, 20);
    put(Monitor::Param_Value2, 30);

    struct Case {
        const char* name;
        std::function<void()> arrange;
    };
    // Part 5 already fails the unit search, as no unit was assigned to it. Part 20 is given unit
    // 1, passes that search and then fails because the tree has no block for it.
    const Case cases[] = {
        {"another meter type", [&] { put(Monitor::Param_Type, Monitor::Meter_GainReduction); }},
        {"no meter at all", [&] { MeterTree::set(tree.voice[2], 32, 9); }},
        {"a part without insertion unit", [&] { put(Monitor::Param_Part, 5); }},
        {"a part without voice model",
         [&] {
             units.setOwnerOfUnit(1, 20);
             put(Monitor::Param_Part, 20);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        put(Monitor::Param_Switch, 0);
        c.arrange();
        // Filled again for each case: the case before left zeros, and with those still there the
        // check would pass without any write.
        put(Monitor::Param_Value1, 20);
        put(Monitor::Param_Value2, 30);
        bridge.tgCommands.clear();
        put(Monitor::Param_Switch, 1);
        EXPECT_EQ(values(), std::make_pair(0, 0));
        EXPECT_TRUE(bridge.tgCommands.empty());
        // Restores the working target, so that the next case fails for its own reason and not for
        // this one's.
        MeterTree::set(tree.voice[2], 32, 0);
        put(Monitor::Param_Part, 1);
        put(Monitor::Param_Type, Monitor::Meter_Level);
    }
}

TEST_F(Kiln, ChangingTheTargetSwitchesTheMonitorOff)
{
    // The two blocks offer different meters. Moving to block 1 therefore leaves the level type
    // selected on a block that offers gain reduction.
    units.setOwnerOfUnit(0, 0);
    MeterTree::set(tree.voice[0], 32, 0);
    MeterTree::set(tree.voice[1], 32, 1);
    put(Monitor::Param_Type, Monitor::Meter_Level);

    struct Case {
        std::uint16_t index;
        std::uint8_t value;
        bool staysOn;
    };
    // What counts is whether the selected type still fits the target. The adjustment just scales
    // the value, so changing it leaves the monitor running.
    const Case cases[] = {
        {Monitor::Param_Effect, 1, false},
        {Monitor::Param_Part, 1, false},
        {Monitor::Param_Block, 1, false},
        {Monitor::Param_Type, Monitor::Meter_Level, true},          // the meter block A offers
        {Monitor::Param_Type, Monitor::Meter_GainReduction, false}, // not offered by block A
        {Monitor::Param_OutAdjustment, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // The whole starting point is written again, since the previous case changed one of these
        // values. The switch comes last because a target change after it could turn the monitor
        // off again.
        put(Monitor::Param_Effect, 0);
        put(Monitor::Param_Part, 0);
        put(Monitor::Param_Block, 0);
        put(Monitor::Param_Type, Monitor::Meter_Level);
        put(Monitor::Param_Switch, 1);
        ASSERT_TRUE(monitor->isSwitchedOn());
        put(c.index, c.value);
        // Switching off has to reach the node as a 0 as well as the monitor's own state, or the
        // two would disagree.
        EXPECT_EQ(at(Monitor::Param_Switch) == 1, c.staysOn);
        EXPECT_EQ(monitor->isSwitchedOn(), c.staysOn);
    }
}

TEST_F(Kiln, ModeDecidesWhichModelsTargetsAreRead)
{
    // The unit belongs to the part and not to the block, so block 1 of part 64 also reports unit
    // 4.
    units.setOwnerOfUnit(4, InsertionUnitManagementTool::Owner_ADPart);
    MeterTree::set(tree.systemAd[1], 32, 1); // gain reduction in Voice
    MeterTree::set(tree.multiAd[1], 7, 0);   // LED otherwise
    put(Monitor::Param_Part, 64);
    put(Monitor::Param_Block, 1);

    std::uint8_t type = 0;
    std::uint16_t unit = 0;
    // The lookup is called with the switch still off: it depends on the node's selection and the
    // mode, not on a running monitor.
    ASSERT_TRUE(monitor->targetMeterType(type, unit));
    EXPECT_EQ(type, Monitor::Meter_Led);
    EXPECT_EQ(unit, 4);
    state.setGeneralState(StmcSrv::StateTyp_GeneralVoice);
    ASSERT_TRUE(monitor->targetMeterType(type, unit));
    EXPECT_EQ(type, Monitor::Meter_GainReduction);

    MeterTree::set(tree.systemMaster, 2, 0);
    MeterTree::set(tree.multiMaster, 2, 1);
    put(Monitor::Param_Effect, Monitor::Effect_Master);
    ASSERT_TRUE(monitor->targetMeterType(type, unit));
    EXPECT_EQ(type, Monitor::Meter_Level);
    // Performance reads the same master block as Multi, here the one with select 1, and not the
    // system model's.
    state.setGeneralState(StmcSrv::StateTyp_GeneralPerformance);
    ASSERT_TRUE(monitor->targetMeterType(type, unit));
    EXPECT_EQ(type, Monitor::Meter_GainReduction);
}

TEST_F(Kiln, CyclePollsOnlyWhileSwitchedOn)
{
    units.setOwnerOfUnit(0, 0);
    MeterTree::set(tree.voice[0], 5, 0); // LED
    put(Monitor::Param_Type, Monitor::Meter_Led);
    bridge.left = 28087;
    bridge.right = 4682;
    monitor->cycle();
    EXPECT_TRUE(bridge.tgCommands.empty());
    // Switching on makes one request by itself. With the two cycles below that makes three, while
    // the cycle above added none.
    put(Monitor::Param_Switch, 1);
    EXPECT_EQ(values(), std::make_pair(7, 2));
    bridge.left = 1;
    monitor->cycle();
    monitor->cycle();
    EXPECT_EQ(bridge.tgCommands.size(), 3u);
    EXPECT_EQ(values(), std::make_pair(1, 2));

    // A bridge that does not answer leaves the request's bytes: (0, 0, 0, 1).
    bridge.answer = false;
    // Left is read as 0x0000 and right as 0x0001, and the smallest level above 0 already gives LED
    // step 1.
    monitor->cycle();
    EXPECT_EQ(values(), std::make_pair(0, 1));
}

TEST_F(Kiln, DeletedMonitorLeavesTheNode)
{
    // The monitor adds itself to the node's updaters when created and takes itself off when
    // deleted. If it stayed listed, the next write would call a deleted object.
    EXPECT_EQ(tree.monitor.getUpdaterSum(), 1u);
    monitor.reset();
    EXPECT_EQ(tree.monitor.getUpdaterSum(), 0u);
    put(Monitor::Param_Switch, 1);
    EXPECT_TRUE(bridge.tgCommands.empty());
}

TEST(KilnTargets, ServedModelsBlocksByMode)
{
    SystemParameterModel system(nullptr, SystemModelSpec{0, 2, 2, 0, 6});
    MultiParameterModel multi(nullptr, MultiModelSpec{16, 2, 2});
    VoiceParameterModelMap voices(nullptr, VoiceModelSpec{16, 2, 8}, false);
    ModelKilnMeterTargets targets(&system, &multi, &voices);
    // Addresses are compared because the monitor has to read the models' own blocks; a copy would
    // miss later edits.
    EXPECT_EQ(targets.masterEffect(true), &system.masterEffect.param16);
    EXPECT_EQ(targets.masterEffect(false), &multi.masterEffect.param16);
    EXPECT_EQ(targets.adInsertionBlock(true, 1), &system.adInsertion.blocks[1].param16);
    EXPECT_EQ(targets.adInsertionBlock(false, 0), &multi.adInsertion.blocks[0].param16);
    EXPECT_EQ(targets.adInsertionBlock(false, 2), nullptr);
    EXPECT_EQ(targets.voiceInsertionBlock(3, 1), &voices.parts(3)->insertion.blocks[1].param16);
    EXPECT_EQ(targets.voiceInsertionBlock(3, 2), nullptr);
    // Parts 16-63 name no voice model, and none is made for them.
    EXPECT_EQ(targets.voiceInsertionBlock(16, 0), nullptr);
    EXPECT_EQ(targets.voiceInsertionBlock(63, 0), nullptr);

    // Without models each lookup has to answer null, which the monitor then treats as having no
    // target.
    ModelKilnMeterTargets none(nullptr, nullptr);
    EXPECT_EQ(none.masterEffect(true), nullptr);
    EXPECT_EQ(none.adInsertionBlock(false, 0), nullptr);
    EXPECT_EQ(none.voiceInsertionBlock(0, 0), nullptr);
}

// On the editor-state model's own monitor node: the monitor starts from the
// node's defaults and writes zeros when switched on without a target.
TEST(KilnTargets, MonitorOnTheEditorStateNode)
{
    AdditionalParameterModel editorState(nullptr);
    ASSERT_EQ(editorState.start(true), ModelSrv::ModelRes_Success);
    editorState.initialize(false);
    auto& node = editorState.kiln.monitor[1].param8;
    GeneralStateManagementTool state;
    InsertionUnitManagementTool units(unitTable, unitTable, 8, 127);
    Testing::CapturingSendBridge bridge;
    SendMessageTools tools(&bridge, nullptr, nullptr, nullptr);
    // Created after the model that owns the node, so it is destroyed first and can still leave the
    // node. Null targets mean that no block can be found.
    Monitor monitor(&tools, &state, &units, &node, nullptr);

    // A nonzero value beforehand makes the zero read back below proof of a write.
    std::uint8_t value = 40;
    node.writeValue(&value, Monitor::Param_Value1, false);
    EXPECT_EQ(monitor.type(), Monitor::Meter_None);
    value = 1;
    node.writeValue(&value, Monitor::Param_Switch, false);
    // A missing target does not refuse the switch: the monitor counts as on and shows zeros
    // without sending a request.
    EXPECT_TRUE(monitor.isSwitchedOn());
    node.readValue(&value, Monitor::Param_Value1, false);
    EXPECT_EQ(value, 0);
    EXPECT_TRUE(bridge.tgCommands.empty());
}
