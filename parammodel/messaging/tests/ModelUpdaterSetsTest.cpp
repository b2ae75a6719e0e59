// The master, arpeggio, remote and waveform updater sets as the engine
// builds them: model writes in, captured messages out.

#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/RemoteParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/WaveParameterModel.h"
#include "parammodel/tests/BlockValues.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace CMA;
using TestSupport::fromHex;

namespace {

constexpr std::uint32_t Voice = StmcSrv::StateTyp_GeneralVoice;
constexpr std::uint32_t Performance = StmcSrv::StateTyp_GeneralPerformance;
constexpr std::uint32_t Multi = StmcSrv::StateTyp_GeneralMulti;

using ParamTest::at;
using ParamTest::put;

using Engine = Testing::EngineIn;

} // namespace

// Zone switches are packed from the zone's stored group; each zone is
// addressed by its own index; the common knob pair shares one byte.
TEST(MasterParameterUpdater, SendsPackedParameterChanges)
{
    // The pairs in before are stored first as neighbours; index and value then make the one change
    // whose message is compared. zone is not used when common is set.
    struct Case {
        const char* what;
        bool common;
        std::uint16_t zone;
        std::vector<std::pair<std::uint16_t, std::uint8_t>> before;
        std::uint16_t index;
        std::uint8_t value;
        const char* expected;
    };
    // The zone number is the eighth byte and the value the last one before F7. Channel 9 with the
    // MIDI switch on is 0x10 + 9 = 0x19, with nothing added for the TG switch at 0. Knob 1 = 3
    // beside a stored knob 2 = 2 is 2 * 16 + 3 = 0x23, and knob 2 = 1 beside knob 1 = 2 is 0x12.
    const Case cases[] = {
        {"MIDI switch with channel 9, TG off", false, 2, {{0, 9}, {2, 0}}, 1, 1, "F0 43 10 7F 1C 00 32 02 00 19 F7"},
        {"transmit RB alone", false, 0, {}, 16, 1, "F0 43 10 7F 1C 00 32 00 0B 04 F7"},
        {"a plain zone value keeps its zone", false, 3, {}, 3, 66, "F0 43 10 7F 1C 00 32 03 01 42 F7"},
        {"knob 1 in the low nibble", true, 0, {{6, 2}}, 5, 3, "F0 43 10 7F 1C 00 33 00 1E 23 F7"},
        {"knob 2 in the high nibble", true, 0, {{5, 2}}, 6, 1, "F0 43 10 7F 1C 00 33 00 1E 12 F7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new engine, so neither stored neighbours nor the edit mark carry over
        // from the case before.
        Engine engine;
        MasterParameterModel* master = engine.assistant.getMasterModel();
        ModelParams<std::uint8_t>& block = c.common ? master->common.param8 : master->zone[c.zone].param8;
        for (auto [index, value] : c.before)
            put(block, index, value);
        // Storing the neighbours may send messages too; they are dropped here so that exactly one
        // is left to compare.
        engine.clear();
        put(block, c.index, c.value);
        ASSERT_EQ(engine.sent().size(), 1u);
        EXPECT_EQ(engine.sent()[0], fromHex(c.expected));
        EXPECT_EQ(engine.bridge.commonMessages[0].target, 0);
        EXPECT_TRUE(engine.bridge.tgCommands.empty());
        EXPECT_EQ(at(engine.assistant.getAdditionalModel()->master.param8, 2), 1) << "marked as edited";
    }
}

TEST(MasterParameterUpdater, NameGoesOutOneCharacterPerMessage)
{
    Engine engine;
    // Two characters still give 20 messages, one for each position 0x00 to 0x13. Positions after
    // the text carry 0, so a shorter name also overwrites the tail of a longer one.
    engine.assistant.getMasterModel()->common.name.setString("AB", false);
    const auto sent = engine.sent();
    ASSERT_EQ(sent.size(), 20u);
    EXPECT_EQ(sent[0], fromHex("F0 43 10 7F 1C 00 33 00 00 41 F7"));
    EXPECT_EQ(sent[1], fromHex("F0 43 10 7F 1C 00 33 00 01 42 F7"));
    EXPECT_EQ(sent[19], fromHex("F0 43 10 7F 1C 00 33 00 13 00 F7"));
}

// A part parameter goes to the mode's arpeggio area with the part as mid
// byte; flags and the edit flag are editor state only.
TEST(ArpeggioParameterUpdater, PartParameterFollowsTheMode)
{
    struct Case {
        std::uint32_t state;
        std::uint8_t high;
    };
    // Only the high address byte depends on the mode: 0x38 in multi, 0x34 in performance. The
    // middle byte is the part index, here 3.
    for (const Case& c : {Case{Multi, 0x38}, Case{Performance, 0x34}}) {
        SCOPED_TRACE(c.state);
        Engine engine(c.state);
        // 130 is above 127 and so does not fit into a single MIDI data byte; the checks below look
        // at the address bytes only.
        put<std::uint8_t>(engine.assistant.getArpeggioModel()->parts[3].param8, 17, 130); // "Swing"
        const auto sent = engine.sent();
        ASSERT_EQ(sent.size(), 1u);
        // Guards the reads of bytes 6 to 8 below, which would otherwise run past the end of a
        // short message.
        ASSERT_GE(sent[0].size(), 9u);
        EXPECT_EQ(sent[0][6], c.high);
        EXPECT_EQ(sent[0][7], 0x03);
        EXPECT_EQ(sent[0][8], 0x1A);
        EXPECT_EQ(at(engine.assistant.getAdditionalModel()->common.param8, 2), 1);
    }
}

TEST(ArpeggioParameterUpdater, FlagsAndEditFlagSendNothing)
{
    Engine engine;
    ArpeggioParameterModel* arp = engine.assistant.getArpeggioModel();
    put<std::uint8_t>(arp->commonFlag.param8, 0, 1); // "Reflect"
    put<std::uint8_t>(arp->commonFlag.param8, 1, 3); // "Counter"
    put<std::uint8_t>(arp->partsFlag[1].param8, 0, 1);
    put<std::uint8_t>(arp->partsFlag[1].param8, 1, 1);
    // A plain assignment to the model field, which must stay as silent as the block writes above.
    arp->editFlag = 1;
    EXPECT_TRUE(engine.sent().empty());
    EXPECT_TRUE(engine.bridge.tgCommands.empty());
}

// The identifier travels as one message with all nine positions.
TEST(RemoteParameterUpdater, ControllerIdentifierIsOneMessageOnPortOne)
{
    Engine engine;
    // The middle byte 0x13 is 0x10 plus the controller index 3. The text "12" is 31 32, and seven
    // zeros fill it up to nine positions. Unlike the master name, which is split by character, it
    // must stay in one message.
    engine.assistant.getRemoteModel()->controllers[3].parameterId.setString("12", false);
    ASSERT_EQ(engine.bridge.commonMessages.size(), 1u);
    EXPECT_EQ(engine.bridge.commonMessages[0].bytes,
              fromHex("F0 43 10 7F 1C 00 01 13 00 31 32 00 00 00 00 00 00 00 F7"));
    EXPECT_EQ(engine.bridge.commonMessages[0].target, 1);
    EXPECT_EQ(at(engine.assistant.getAdditionalModel()->remote.param8, 2), 1);
}

TEST(RemoteParameterUpdater, ParametersAndNames)
{
    Engine engine;
    RemoteParameterModel* remote = engine.assistant.getRemoteModel();
    // Controllers are addressed from middle byte 0x10 upwards, while the common block uses 0x00.
    put<std::uint8_t>(remote->controllers[0].param8, 0, 7);
    put<std::uint8_t>(remote->common.param8, 1, 1);
    remote->controllers[2].parameterName.setString("X", false);
    const auto& sent = engine.bridge.commonMessages;
    // Two parameter messages come first, then 15 for the name, one per position. The name starts
    // at low address 0x09, right after the nine identifier positions 0x00 to 0x08, and its 15
    // positions end just below 0x18, where controller parameter 0 sits.
    ASSERT_EQ(sent.size(), 2u + 15u);
    EXPECT_EQ(sent[0].bytes, fromHex("F0 43 10 7F 1C 00 01 10 18 07 F7"));
    EXPECT_EQ(sent[1].bytes, fromHex("F0 43 10 7F 1C 00 01 00 1A 01 F7"));
    EXPECT_EQ(sent[2].bytes, fromHex("F0 43 10 7F 1C 00 01 12 09 58 F7"));
    for (const auto& m : sent)
        EXPECT_EQ(m.target, 1);
}

// A waveform transfer (bit 2) silences the remote updaters, edit mark
// included; bit 1 does as well.
TEST(RemoteParameterUpdater, ActionBitsSilenceIt)
{
    for (std::uint32_t bits :
         {ActionStateManagementTool::SendTgiTypeToWaveform, ActionStateManagementTool::SendTgiType}) {
        SCOPED_TRACE(bits);
        Engine engine;
        // The bits are set before the first write, because the updaters look at them while a write
        // is being handled.
        engine.assistant.getActionStateTool()->setStatus(bits);
        RemoteParameterModel* remote = engine.assistant.getRemoteModel();
        put<std::uint8_t>(remote->controllers[0].param8, 0, 7);
        remote->controllers[3].parameterId.setString("12", false);
        remote->common.templateName.setString("T", false);
        EXPECT_TRUE(engine.sent().empty());
        // The engine is new in each round, so a mark of 0 shows that the silenced writes did not
        // set it.
        EXPECT_EQ(at(engine.assistant.getAdditionalModel()->remote.param8, 2), 0);
    }
}

TEST(WaveParameterUpdater, KeybankChangeIsOneCommandWithElementAndKeybank)
{
    Engine engine;
    WaveParameterModel* wave = engine.assistant.getWaveformModel();
    // The record names the selected element and keybank, not the node that is written: the write
    // below goes to elements[0].keybanks[0], yet the record says element 2 and keybank 300.
    wave->setCurrentPart(0);
    wave->setCurrentElement(2);
    wave->setCurrentKeybank(300);
    put<std::uint8_t>(wave->parts[0].elements[0].keybanks[0].param8, 4, 100); // "VOLUME"
    EXPECT_TRUE(engine.sent().empty());
    ASSERT_EQ(engine.bridge.tgCommands.size(), 1u);
    const auto& command = engine.bridge.tgCommands[0];
    EXPECT_EQ(command.command, 0xF0000800u);
    ASSERT_EQ(command.records.size(), 1u);
    // Byte 0 is the element, and bytes 1 and 2 hold the keybank with the high byte first: 300 = 1
    // * 256 + 44. The value itself is in byte 7.
    EXPECT_EQ(command.records[0][0], 2);
    EXPECT_EQ(command.records[0][1], 1);
    EXPECT_EQ(command.records[0][2], 44);
    EXPECT_EQ(command.records[0][7], 100);
}

// Only bit 2 makes the waveform updaters collect; bit 1 does not.
TEST(WaveParameterUpdater, CollectsUnderBitTwoOnly)
{
    struct Case {
        std::uint32_t bits;
        std::size_t commands;
        std::uint32_t collected;
    };
    // A change takes exactly one of two ways: into the waveform buffer as one record with no
    // command sent, or straight out as one command with the buffer left empty.
    for (const Case& c : {Case{ActionStateManagementTool::SendTgiTypeToWaveform, 0, 1},
                          Case{ActionStateManagementTool::SendTgiType, 1, 0}}) {
        SCOPED_TRACE(c.bits);
        Engine engine;
        engine.assistant.getActionStateTool()->setStatus(c.bits);
        WaveParameterModel* wave = engine.assistant.getWaveformModel();
        put<std::uint16_t>(wave->parts[0].elements[0].common.param16, 0, 5);
        EXPECT_EQ(engine.bridge.tgCommands.size(), c.commands);
        EXPECT_EQ(engine.assistant.getWaveformTgiBuffer().getBulkSize(), c.collected);
    }
}

// Once the sets are gone, model changes reach nobody (and the shared zone
// updater was deleted once: the sanitizers watch).
TEST(ModelUpdaterSets, DestroyedSetsSendNothing)
{
    Engine engine;
    Assistant& a = engine.assistant;
    // Everything after this call writes to models whose updaters are gone, so an updater still
    // attached to a block would be called after its deletion. The engine is also torn down at the
    // end of the test with its sets already deleted.
    a.deleteUpdaters();
    put<std::uint8_t>(a.getMasterModel()->zone[1].param8, 1, 1);
    a.getMasterModel()->common.name.setString("N", false);
    put<std::uint8_t>(a.getArpeggioModel()->parts[0].param8, 17, 130);
    put<std::uint16_t>(a.getArpeggioModel()->common.param16, 0, 100);
    put<std::uint8_t>(a.getRemoteModel()->controllers[0].param8, 0, 9);
    a.getRemoteModel()->controllers[0].parameterId.setString("9", false);
    put<std::uint8_t>(a.getWaveformModel()->parts[0].elements[0].keybanks[0].param8, 4, 1);
    EXPECT_TRUE(engine.sent().empty());
    EXPECT_TRUE(engine.bridge.tgCommands.empty());
}
