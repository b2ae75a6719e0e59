/*
 * Feeds single parameter changes to the convert updaters and compares what leaves the engine with
 * literal bytes. A change enters through update(), either called directly or by writing a block
 * the updater is attached to. The updater's description supplies the address and the converted
 * value for a MIDI message, which lands in engine.sent(), while a TG record passes through a
 * shared buffer to engine.bridge.tgCommands. The current mode, the action status bits and the
 * output group decide which of these happen, so they must be set before the change is made.
 */
#include "parammodel/messaging/messages/SysExAddressTables.h"
#include "parammodel/messaging/updaters/ConvertUpdaters.h"

#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/ParamSpec.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/tests/ParamTestTree.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace CMA;
using TestSupport::fromHex;

namespace {

constexpr std::uint32_t Voice = StmcSrv::StateTyp_GeneralVoice;
constexpr std::uint32_t Performance = StmcSrv::StateTyp_GeneralPerformance;
constexpr std::uint32_t Multi = StmcSrv::StateTyp_GeneralMulti;

// The edit mark belongs to the owners of the convert updaters; here it is
// counted.
template <class Base> class Counting : public Base {
public:
    using Base::Base;
    // Replaces the marking done by the base, so a counted updater leaves the editor state's
    // compare values alone and the tests read only the number of calls.
    void execEditFlag(ModelSrv::ModelPart*, std::uint16_t) override { ++edits; }
    int edits = 0;
};

using Testing::EngineIn;

// A 21-value 16-bit block (an effect block's shape) outside any model.
constexpr ParamSpec<std::uint16_t> effectRows[] = {
    {"p0", 128, 127, 0, 0, 0, nullptr},  {"p1", 128, 127, 0, 0, 0, nullptr},  {"p2", 128, 127, 0, 0, 0, nullptr},
    {"p3", 128, 127, 0, 0, 0, nullptr},  {"p4", 128, 127, 0, 0, 0, nullptr},  {"p5", 128, 127, 0, 0, 0, nullptr},
    {"p6", 128, 127, 0, 0, 0, nullptr},  {"p7", 128, 127, 0, 0, 0, nullptr},  {"p8", 128, 127, 0, 0, 0, nullptr},
    {"p9", 128, 127, 0, 0, 0, nullptr},  {"p10", 128, 127, 0, 0, 0, nullptr}, {"p11", 128, 127, 0, 0, 0, nullptr},
    {"p12", 128, 127, 0, 0, 0, nullptr}, {"p13", 128, 127, 0, 0, 0, nullptr}, {"p14", 128, 127, 0, 0, 0, nullptr},
    {"p15", 128, 127, 0, 0, 0, nullptr}, {"p16", 128, 127, 0, 0, 0, nullptr}, {"p17", 128, 127, 0, 0, 0, nullptr},
    {"p18", 128, 127, 0, 0, 0, nullptr}, {"p19", 128, 127, 0, 0, 0, nullptr}, {"p20", 128, 127, 0, 0, 0, nullptr},
};
// The count 21 is repeated as a template argument below and in the descriptions the tests build;
// this stops the table from drifting away from it.
static_assert(std::size(effectRows) == 21);

// A small model root that gives effect updaters a real block to read neighbouring values from.
// Member order matters: param16 takes the addresses of node and spec, so both must be constructed
// before it and outlive it. It also uses the engine's port manager, so tests declare the tree
// after the engine, and it is destroyed first.
class EffectTree : public CustomModelRoot {
public:
    explicit EffectTree(EvtSrv::EventPortManager* manager)
        : CustomModelRoot(manager)
    {
    }
    ParamSpecInterface<std::uint16_t, effectRows, 21> spec;
    ModelSrv::ModelNode node{this, "reverb"};
    ModelParams<std::uint16_t> param16{&node, "param16", &spec};
};

} // namespace

// Which of message, TG record and edit mark a change of voice common index 5
// (40 00 1F, with a TG code) produces under each output state.
TEST(ConvertUpdater, SuppressionRules)
{
    // The inputs are the device number, the output group, the status bits and the two send
    // switches; the last three fields are the expected outputs, which are suppressed independently
    // of each other.
    struct Case {
        const char* name;
        std::uint8_t device;
        std::uint16_t groupId;
        std::uint32_t status;
        bool tgOn;
        bool midiOn;
        bool message;
        bool tgCommand;
        bool edit;
    };
    // The first row is the baseline in which everything goes out, and each later row changes
    // exactly one input from it, so a difference in the outputs belongs to that input. For
    // instance, group 40 drops the message and the edit mark but keeps the TG record, whereas
    // group 41 keeps only the message.
    const Case cases[] = {
        {"edit", 0, 38, 0, true, true, true, true, true},
        {"device off", 17, 38, 0, true, true, false, true, true},
        {"from the instrument", 0, 7, 0, true, true, false, true, true},
        {"group 36", 0, 36, 0, true, true, false, true, true},
        {"group 37", 0, 37, 0, true, true, true, true, true},
        {"follow-up 39", 0, 39, 0, true, true, false, true, true},
        {"mode transition 40", 0, 40, 0, true, true, false, true, false},
        {"request answer 41", 0, 41, 0, true, true, true, false, false},
        {"reflect master", 0, 38, 4, true, true, false, true, false},
        {"reflect remote", 0, 38, 8, true, true, false, true, false},
        {"reflect multi", 0, 38, 16, true, true, false, true, false},
        {"reflect voice", 0, 38, 32, true, true, false, true, false},
        {"reflect waveform", 0, 38, 64, true, true, false, true, false},
        {"waveform bulk bit", 0, 38, 2, true, true, true, true, true},
        {"tg off", 0, 38, 0, false, true, true, false, true},
        {"midi off", 0, 38, 0, true, false, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new engine for each row keeps the status bits, captured output and buffer contents of
        // one case out of the next.
        EngineIn engine(Voice);
        Assistant& a = engine.assistant;
        VoiceCommonParam8SysExSpecInterfaceTable spec;
        Counting<VoiceCommonParam8ConvertUpdater> updater(&spec, &a, &a.getVoiceTgiBuffer(), a.getSysExBuffer());
        updater.enableSendTgi(c.tgOn);
        updater.enableSendMidi(c.midiOn);
        auto& block = a.getVoiceModel(0)->common.param8;
        a.getSystemModel()->system.param8.writeValue(&c.device, SystemParameterModel::Param_DeviceNumber, false);
        a.getActionStateTool()->setStatus(c.status);
        // The group is in force only between this call and resumeOutputMidi(), so the update has
        // to happen between the two.
        a.suspendOutputMidi(c.groupId);

        // The updater is not attached to the block, and the model is not written: the 3 passed
        // here is the value expected in both the message and the record.
        updater.update(&block, std::uint8_t{3}, 5);

        a.resumeOutputMidi();
        if (c.message) {
            ASSERT_EQ(engine.sent().size(), 1u);
            // After the six header bytes come the address 40 00 1F, the value 03 and the closing
            // F7.
            EXPECT_EQ(engine.sent()[0], fromHex("F0 43 10 7F 1C 00 40 00 1F 03 F7"));
        } else {
            EXPECT_TRUE(engine.sent().empty());
        }
        // ASSERT rather than EXPECT, because the lines below index the first command and must not
        // run on an empty list.
        ASSERT_EQ(engine.bridge.tgCommands.size(), c.tgCommand ? 1u : 0u);
        if (c.tgCommand) {
            EXPECT_EQ(engine.bridge.tgCommands[0].command, 0xF0000700u);
            ASSERT_EQ(engine.bridge.tgCommands[0].records.size(), 1u);
            // Records are eight bytes long; the low seven bits of the value sit in the last one.
            EXPECT_EQ(engine.bridge.tgCommands[0].records[0][7], 3);
        }
        EXPECT_EQ(updater.edits, c.edit ? 1 : 0);
        // This holds for every row, including those where no TG command is sent: a suppressed
        // record must not stay behind and travel with a later change.
        EXPECT_EQ(a.getVoiceTgiBuffer().getBulkSize(), 0u) << "the buffer is left empty";
    }
}

// With the TG bulk bit a bulk updater only collects its record; the next
// normal send from that buffer carries it along.
TEST(ConvertUpdater, BulkBitCollectsRecordsForTheNextSend)
{
    EngineIn engine(Voice);
    Assistant& a = engine.assistant;
    VoiceCommonParam8SysExSpecInterfaceTable spec;
    Counting<VoiceCommonParam8ConvertUpdater> updater(&spec, &a, &a.getVoiceTgiBuffer(), a.getSysExBuffer());
    auto& block = a.getVoiceModel(0)->common.param8;

    // With this bit set, a change produces neither a message nor an edit mark, and its record
    // waits in the voice buffer.
    a.getActionStateTool()->setStatus(ActionStateManagementTool::SendTgiType);
    updater.update(&block, std::uint8_t{3}, 5);
    updater.update(&block, std::uint8_t{4}, 2); // no TG code: nothing collected
    EXPECT_TRUE(engine.sent().empty());
    EXPECT_TRUE(engine.bridge.tgCommands.empty());
    EXPECT_EQ(updater.edits, 0);
    EXPECT_EQ(a.getVoiceTgiBuffer().getBulkSize(), 1u);

    // The bit was set above, so toggling it clears it and the next update sends normally.
    a.getActionStateTool()->toggleStatus(ActionStateManagementTool::SendTgiType);
    updater.update(&block, std::uint8_t{9}, 6);
    ASSERT_EQ(engine.bridge.tgCommands.size(), 1u);
    // The held record comes first and the new one after it, in a single command: value 3 from
    // index 5, then 9 from index 6.
    ASSERT_EQ(engine.bridge.tgCommands[0].records.size(), 2u);
    EXPECT_EQ(engine.bridge.tgCommands[0].records[0][7], 3);
    EXPECT_EQ(engine.bridge.tgCommands[0].records[1][7], 9);
    EXPECT_EQ(a.getVoiceTgiBuffer().getBulkSize(), 0u);
    // Only the last change has a message; sending the collected record later does not make up for
    // the message it never had.
    EXPECT_EQ(engine.sent().size(), 1u);
}

// Indices 3 and 4 share one byte at 40 00 1E, whichever of them changed.
TEST(ConvertUpdater, VoiceCommonNibblesShareOneAddress)
{
    EngineIn engine(Voice);
    Assistant& a = engine.assistant;
    ParamTest::TestTree tree{&engine.manager};
    ASSERT_EQ(tree.start(false), ModelSrv::ModelRes_Success);
    VoiceCommonParam8SysExSpecInterfaceTable spec;
    auto* updater = new VoiceCommonParam8ConvertUpdater(&spec, &a, &a.getVoiceTgiBuffer(), a.getSysExBuffer());
    // The updater is allocated with new because removeUpdater() with true, at the end of the test,
    // also disposes of it. Updaters that live on the stack in this file are never attached to a
    // block.
    tree.param8.addUpdater(updater, false, ModelSrv::ModelPartIndex_All);

    const std::uint8_t three = 2, four = 5;
    // The first message is only counted, since its low half depends on what index 4 held before.
    // From the second write on both halves are known: 2 from index 3 goes into the high nibble and
    // 5 from index 4 into the low one, giving 25. The third write repeats an unchanged value and
    // is still sent.
    tree.param8.writeValue(&three, 3, true);
    tree.param8.writeValue(&four, 4, true);
    tree.param8.writeValue(&three, 3, true);
    const auto expected = fromHex("F0 43 10 7F 1C 00 40 00 1E 25 F7");
    ASSERT_EQ(engine.sent().size(), 3u);
    EXPECT_EQ(engine.sent()[1], expected);
    EXPECT_EQ(engine.sent()[2], expected);
    tree.param8.removeUpdater(updater, true);
}

// Attached to the served voice model, an edit reaches the wire.
TEST(ConvertUpdater, ServedVoiceEditReachesTheBridge)
{
    EngineIn engine(Voice);
    Assistant& a = engine.assistant;
    VoiceCommonParam8SysExSpecInterfaceTable spec;
    auto* updater = new VoiceCommonParam8ConvertUpdater(&spec, &a, &a.getVoiceTgiBuffer(), a.getSysExBuffer());
    auto& block = a.getVoiceModel(0)->common.param8;
    // The updater joins the ones the engine already has on this block, so a single write is heard
    // by both and the same message appears twice.
    block.addUpdater(updater, false, ModelSrv::ModelPartIndex_All);
    const std::uint8_t value = 1;
    block.writeValue(&value, 5, true);
    // The engine's own voice updater sends the same change first.
    ASSERT_EQ(engine.sent().size(), 2u);
    EXPECT_EQ(engine.sent()[0], fromHex("F0 43 10 7F 1C 00 40 00 1F 01 F7"));
    EXPECT_EQ(engine.sent()[1], fromHex("F0 43 10 7F 1C 00 40 00 1F 01 F7"));
    // The voice record goes out once, last (the multi set may send part 0's
    // record ahead of it).
    ASSERT_FALSE(engine.bridge.tgCommands.empty());
    EXPECT_EQ(engine.bridge.tgCommands.back().command, 0xF0000700u) << "option = voice part 0";
    std::size_t voiceRecords = 0;
    // Commands for other targets may be present too, so those addressed to the voice part are
    // counted instead of checking the total.
    for (const auto& command : engine.bridge.tgCommands)
        voiceRecords += command.command == 0xF0000700u ? 1 : 0;
    EXPECT_EQ(voiceRecords, 1u);
    block.removeUpdater(updater, true);
}

// An effect type is stored as two values but sent as one two-byte parameter, and only a change of
// index 1 triggers the message. A change of index 0 alone stays silent until index 1 is updated as
// well.
TEST(ConvertUpdater, EffectTypeGoesOutAtIndexOneWithBothHalves)
{
    EngineIn engine(Multi);
    Assistant& a = engine.assistant;
    EffectTree tree{&engine.manager};
    ASSERT_EQ(tree.start(false), ModelSrv::ModelRes_Success);
    // The four table pairs are for Performance, Multi, normal voice and drum voice, in that order.
    // The engine is in Multi, so the expected address 36 01 00 comes from the second pair.
    EffectParamsSysExSpecIFaceTableForAllMode<std::uint16_t> spec(
        21, SysExTable(sysExPerfReverbParam16AddrTable, sysExPerfReverbParam16SpecTable),
        SysExTable(sysExMultiReverbParam16AddrTable, sysExMultiReverbParam16SpecTable),
        SysExTable(sysExNormalVoiceReverbParam16AddrTable, sysExNormalVoiceReverbParam16SpecTable),
        SysExTable(sysExDrumVoiceReverbParam16AddrTable, sysExDrumVoiceReverbParam16SpecTable));
    // The description needs the assistant to learn the current mode, so this comes before the
    // first update.
    spec.initAssistant(&a);
    EffectReverbParam16ConvertUpdater updater(&spec, &a, &a.getTgiBuffer(), a.getSysExBuffer());

    const std::uint16_t type = 3, variation = 5;
    // The updater is not attached to the tree, so each change takes two steps: the write puts the
    // value where the description can read it as the other half, and update() then reports the
    // change.
    tree.param16.writeValue(&type, 0, true);
    updater.update(&tree.param16, type, 0);
    EXPECT_TRUE(engine.sent().empty()) << "index 0 alone has no address";
    EXPECT_TRUE(engine.bridge.tgCommands.empty()) << "indices 0-3 have no record";

    tree.param16.writeValue(&variation, 1, true);
    updater.update(&tree.param16, variation, 1);
    ASSERT_EQ(engine.sent().size(), 1u);
    // The data bytes 03 05 are the type and the variation, the two seven-bit halves of 3 * 128 + 5
    // = 389.
    EXPECT_EQ(engine.sent()[0], fromHex("F0 43 10 7F 1C 00 36 01 00 03 05 F7"));
}

// Every effect description sends the type as both halves, whichever of
// indices 0 and 1 changed; other indices pass unchanged.
TEST(ConvertUpdater, EffectDescriptionsCombineTheTypeHalves)
{
    EngineIn engine(Multi);
    EffectTree tree{&engine.manager};
    ASSERT_EQ(tree.start(false), ModelSrv::ModelRes_Success);
    const std::uint16_t type = 3, variation = 5;
    tree.param16.writeValue(&type, 0, true);
    tree.param16.writeValue(&variation, 1, true);

    // The address tables can be empty here, because only convertValue() is called and it gets the
    // mode as an argument. Holding the descriptions through their common base lets one loop check
    // them all.
    std::vector<std::pair<const char*, std::unique_ptr<MeassageSpecInterface<std::uint16_t>>>> specs;
    specs.emplace_back("system", std::make_unique<SystemEffectSyeExSpecinterfaceTable>(21, SysExTable()));
    specs.emplace_back("voice insertion",
                       std::make_unique<InsParamsSysExSpecIFaceTableForVoiceMode>(SysExTable(), SysExTable()));
    specs.emplace_back("voice insertion L", std::make_unique<InsLParamsSysExSpecIFaceTableForVoiceMode>());
    specs.emplace_back("master effect", std::make_unique<MasterEffectParamsSysExSpecIFaceTableForMultiMode>());
    specs.emplace_back("every mode", std::make_unique<EffectParamsSysExSpecIFaceTableForAllMode<std::uint16_t>>(
                                         21, SysExTable(), SysExTable(), SysExTable(), SysExTable()));
    for (const auto& [name, spec] : specs) {
        SCOPED_TRACE(name);
        // The changed half arrives as the argument and the other is read from the block, so both
        // values must be in the tree beforehand. Either call gives 389.
        EXPECT_EQ(spec->convertValue(&tree.param16, Multi, 0, type), 3u * 128 + 5);
        EXPECT_EQ(spec->convertValue(&tree.param16, Multi, 1, variation), 3u * 128 + 5);
        EXPECT_EQ(spec->convertValue(&tree.param16, Multi, 6, 0x101), 0x101u);
    }
}

// A type change marks the block's following records as preset values until
// the block is initialised; the type record itself carries bit 15.
TEST(ConvertUpdater, EffectTypeRecordAndPresetMarks)
{
    EngineIn engine(Multi);
    Assistant& a = engine.assistant;
    EffectTree tree{&engine.manager};
    ASSERT_EQ(tree.start(false), ModelSrv::ModelRes_Success);
    MasterEffectParamsSysExSpecIFaceTableForMultiMode spec;
    MultiMasterEffectParam16ConvertUpdater updater(&spec, &a, &a.getTgiBuffer(), a.getSysExBuffer());

    // Index 4 stands for the type change on the TG side. Bytes 6 and 7 of a record hold the value,
    // so bit 15 shows up as 80 in byte 6.
    updater.update(&tree.param16, std::uint16_t{0x22}, 4);
    updater.update(&tree.param16, std::uint16_t{0x101}, 6);
    // Initialising sends a command of its own, which is why three updates end in four commands,
    // and it ends the preset marking.
    updater.initialize(&tree.param16);
    updater.update(&tree.param16, std::uint16_t{0x101}, 6);
    ASSERT_EQ(engine.bridge.tgCommands.size(), 4u);
    EXPECT_EQ(engine.bridge.tgCommands[0].records[0][6], 0x80) << "type record";
    // 0x101 splits into 2 (0x101 >> 7) and 1 (its low seven bits). The preset mark adds 80 to the
    // upper byte, giving 82; the same value after initialise gives 02 and 01.
    EXPECT_EQ(engine.bridge.tgCommands[1].records[0][6], 0x82) << "0x101 >> 7 with the preset mark";
    EXPECT_EQ(engine.bridge.tgCommands[2].records[0][6], 0x80) << "initialise sends the pending type";
    EXPECT_EQ(engine.bridge.tgCommands[3].records[0][6], 0x02) << "no preset mark after initialise";
    EXPECT_EQ(engine.bridge.tgCommands[3].records[0][7], 0x01);
}

// Part 2's insertion switch goes out as the mask of all switches, with its
// own mid byte 00.
TEST(ConvertUpdater, InsertionSwitchesGoOutAsOneMask)
{
    EngineIn engine(Multi);
    Assistant& a = engine.assistant;
    MultiParameterModel* multi = a.getMultiModel();
    // Starting from all switches off leaves exactly two bits in the expected mask: audio input
    // part 0, set next, and part 2, set through the block under test.
    multi->insertionSwitchAllOff();
    const std::uint8_t on = 1;
    multi->audioInputParts[0].param8.writeValue(&on, MultiParameterModel::AudioInputPartNode::Param_InsertionSwitch,
                                                false);
    PartParam8SysExSpecIFaceTableForMultiMode spec;
    auto* updater = new MultiPartParam8ConvertUpdater(&spec, &a, &a.getTgiBuffer(), a.getSysExBuffer());
    auto& block = multi->parts[2].param8;
    // The updater under test stands alone on the block: the engine's own
    // updaters (their set keeps them) are taken off.
    block.removeUpdater(nullptr, false);
    block.addUpdater(updater, false, ModelSrv::ModelPartIndex_All);
    // Drops whatever the setup has sent so far, so the counts below cover only the two writes that
    // follow.
    engine.clear();

    block.writeValue(&on, MultiParameterModel::PartNode::Param_InsertionSwitch, true);
    const std::uint8_t channel = 4;
    block.writeValue(&channel, MultiParameterModel::PartNode::Param_ReceiveChannel, true);
    ASSERT_EQ(engine.sent().size(), 2u);
    // Read as seven-bit groups, 00 20 00 04 has bit 19 set for audio input part 0 and bit 2 for
    // part 2. The second message is an ordinary part parameter, with the part number 02 as its mid
    // byte.
    EXPECT_EQ(engine.sent()[0], fromHex("F0 43 10 7F 1C 00 36 00 4C 00 20 00 04 F7"));
    EXPECT_EQ(engine.sent()[1], fromHex("F0 43 10 7F 1C 00 37 02 04 04 F7"));
    ASSERT_EQ(engine.bridge.tgCommands.size(), 1u) << "the receive channel has no record";
    EXPECT_EQ(engine.bridge.tgCommands[0].command, 0xF0000202u) << "option = part";
    block.removeUpdater(updater, true);
}

// A name shorter than the block goes out padded with 0, one message per
// character.
TEST(ConvertUpdater, ShortNamesArePaddedWithZero)
{
    EngineIn engine(Voice);
    Assistant& a = engine.assistant;
    CommonNameSysExSpecIFaceTableForVoiceMode spec;
    VoiceCommonNameConvertUpdater updater(&spec, &a, a.getSysExBuffer());
    auto& name = a.getVoiceModel(0)->common.name;

    // The index for all parts reports the name as a whole, and the updater splits it into one
    // message per position. The address counts up with the position: 02 carries the "d" (64), 03
    // is the first padding zero and 13 is the twentieth and last.
    updater.update(&name, "Pad", ModelSrv::ModelPartIndex_All);
    ASSERT_EQ(engine.sent().size(), 20u);
    EXPECT_EQ(engine.sent()[0], fromHex("F0 43 10 7F 1C 00 40 00 00 50 F7"));
    EXPECT_EQ(engine.sent()[2], fromHex("F0 43 10 7F 1C 00 40 00 02 64 F7"));
    EXPECT_EQ(engine.sent()[3], fromHex("F0 43 10 7F 1C 00 40 00 03 00 F7"));
    EXPECT_EQ(engine.sent()[19], fromHex("F0 43 10 7F 1C 00 40 00 13 00 F7"));

    engine.clear();
    // The same updater object is used again, which shows that the mode is looked up at each update
    // and not kept from construction.
    engine.enterState(Performance);
    updater.update(&name, "Pad", ModelSrv::ModelPartIndex_All);
    EXPECT_TRUE(engine.sent().empty()) << "no voice name outside voice and multi mode";
}

// These two kinds of change concern the TG only. The metronome updater is given a message buffer
// like the others yet sends no message, and the keybank updater is built without a description or
// a message buffer at all.
TEST(ConvertUpdater, MetronomeAndWaveformNeverSendSystemExclusive)
{
    EngineIn engine(Voice);
    Assistant& a = engine.assistant;
    MetronomeSpecinterfaceTable<std::uint8_t> spec;
    MetronomeCommonParam8ConvertUpdater metronome(&spec, &a, &a.getVoiceTgiBuffer(), a.getSysExBuffer());
    metronome.update(&a.getMetronomeModel(0)->common.param8, std::uint8_t{7}, 5);
    EXPECT_TRUE(engine.sent().empty());
    ASSERT_EQ(engine.bridge.tgCommands.size(), 1u);
    EXPECT_EQ(engine.bridge.tgCommands[0].command, 0xF0000710u) << "option = the metronome's number";

    engine.clear();
    WaveParameterModel* wave = a.getWaveformModel();
    // The current element and keybank are set to those of the block that is updated below.
    wave->setCurrentElement(0);
    wave->setCurrentKeybank(0);
    WaveKeybankParam8ConvertUpdater keybank(&a, &a.getWaveformTgiBuffer());
    keybank.update(&wave->parts[0].elements[0].keybanks[0].param8, std::uint8_t{9}, 3);
    EXPECT_TRUE(engine.sent().empty());
    ASSERT_EQ(engine.bridge.tgCommands.size(), 1u);
    EXPECT_EQ(engine.bridge.tgCommands[0].command, 0xF0000800u);
    EXPECT_EQ(engine.bridge.tgCommands[0].records[0][7], 9);
}

// The arpeggio's edit mark goes to the editor state's part 0 in Voice and to
// its common node otherwise, without waking their updaters.
TEST(ConvertUpdater, ArpeggioEditMarkFollowsTheMode)
{
    // Exactly one of the two marks is expected in each mode, so a mark that lands in the wrong
    // place fails the check as well as a missing one.
    struct Case {
        std::uint32_t state;
        bool partMarked;
        bool commonMarked;
    };
    for (const Case& c : {Case{Voice, true, false}, Case{Multi, false, true}, Case{Performance, false, true}}) {
        SCOPED_TRACE(c.state);
        EngineIn engine(c.state);
        Assistant& a = engine.assistant;
        CommonParamsSysExSpecIFaceTableForAllMode<std::uint8_t> spec(
            7, SysExTable(sysExPerfArpCommonParam8AddrTable, sysExPerfArpCommonParam8SpecTable),
            SysExTable(sysExMultiArpCommonParam8AddrTable, sysExMultiArpCommonParam8SpecTable),
            SysExTable(sysExNormalVoiceArpCommonParam8AddrTable, sysExNormalVoiceArpCommonParam8SpecTable),
            SysExTable(sysExDrumVoiceArpCommonParam8AddrTable, sysExDrumVoiceArpCommonParam8SpecTable));
        spec.initAssistant(&a);
        // Used without the counting wrapper, because here the real edit marking is under test. It
        // takes no TG buffer, so only its message and the mark are checked.
        ArpeggioUpdaterToSendMIDIMeassage<std::uint8_t> updater(&spec, &a, a.getSysExBuffer());
        AdditionalParameterModel* editor = a.getAdditionalModel();
        const std::uint8_t compare = 0;
        // Both marks are cleared first, so a 1 read back afterwards can only come from the update.
        editor->common.param8.writeValue(&compare, EditorIndex_ModeEditCompare, true);
        editor->parts[0].param8.writeValue(&compare, EditorIndex_ModeEditCompare, true);

        updater.update(&a.getArpeggioModel()->common.param8, std::uint8_t{1}, 6);

        // One message is expected in all three modes, although each mode takes its address from a
        // different table pair.
        EXPECT_EQ(engine.sent().size(), 1u);
        std::uint8_t part = 0, common = 0;
        editor->parts[0].param8.readValue(&part, EditorIndex_ModeEditCompare, false);
        editor->common.param8.readValue(&common, EditorIndex_ModeEditCompare, false);
        EXPECT_EQ(part, c.partMarked ? 1 : 0);
        EXPECT_EQ(common, c.commonMarked ? 1 : 0);
    }
}

// While collecting, an effect bulk updater's type record carries the plain
// type data and leaves no preset mark behind.
TEST(ConvertUpdater, EffectBulkCollectingTypeRecord)
{
    EngineIn engine(Voice);
    Assistant& a = engine.assistant;
    InsLParamsSysExSpecIFaceTableForVoiceMode spec;
    EffectInsertionLParam16ConvertUpdater updater(&spec, &a, &a.getVoiceTgiBuffer(), a.getSysExBuffer());
    auto& block = a.getVoiceModel(0)->insertion.param16;

    // The status is set before the type change, since it decides how that change is recorded.
    // Outside collecting, the same two updates would give 80 and 82 in byte 6, as the multi master
    // effect shows.
    a.getActionStateTool()->setStatus(ActionStateManagementTool::SendTgiType);
    updater.update(&block, std::uint16_t{2}, 4);
    updater.update(&block, std::uint16_t{0x101}, 6);
    EXPECT_TRUE(engine.bridge.tgCommands.empty());
    EXPECT_TRUE(engine.sent().empty());
    EXPECT_FALSE(updater.isPresetChange());
    ASSERT_EQ(a.getVoiceTgiBuffer().getBulkSize(), 2u);
    // The records lie back to back, eight bytes each, so 8 + 6 is byte 6 of the second one. There
    // 0x101 leaves its plain upper half, 02.
    const std::uint8_t* records = a.getVoiceTgiBuffer().getRecords();
    EXPECT_EQ(records[6], 0x00) << "no type flag while collecting";
    EXPECT_EQ(records[8 + 6], 0x02) << "no preset mark";
    // Nothing has sent the collected records, so the test empties the buffer itself.
    a.getVoiceTgiBuffer().resetUsed();
}

// A per-instance name: the quick setup's number in the mid byte, every
// position sent.
TEST(ConvertUpdater, QuickSetupNameOnItsOwnAddress)
{
    EngineIn engine(Multi);
    Assistant& a = engine.assistant;
    QuickSetupNameSysExSpecIFaceTable spec;
    QuickSetupNameConvertUpdater updater(&spec, &a, a.getSysExBuffer());
    updater.update(&a.getSystemModel()->quickSetups[1].name, "Abc", ModelSrv::ModelPartIndex_All);
    // The name has eight positions: three characters followed by five zeros. Entry 1 of the quick
    // setups appears as mid byte 51.
    ASSERT_EQ(engine.sent().size(), 8u);
    EXPECT_EQ(engine.sent()[0], fromHex("F0 43 10 7F 1C 00 00 51 00 41 F7"));
    EXPECT_EQ(engine.sent()[2], fromHex("F0 43 10 7F 1C 00 00 51 02 63 F7"));
    // The position is pasted in as a decimal digit after a 0, which makes a valid hex byte only
    // while it stays below 10.
    for (std::size_t i = 3; i < 8; ++i)
        EXPECT_EQ(engine.sent()[i], fromHex("F0 43 10 7F 1C 00 00 51 0" + std::to_string(i) + " 00 F7")) << i;
}
