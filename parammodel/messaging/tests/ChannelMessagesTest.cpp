/*
 * Sends channel messages into the Assistant and checks the return code, the parameter cells they
 * change and the commands captured by the engine's bridge. The ChannelMessages fixture supplies
 * the engine and enter(), which each test calls to reset the multi, choose the editor state and
 * empty the capture. ControlChanges builds on it with an initialised system model, since that
 * model decides which control number drives which controller. Steps within a test build on each
 * other: bank selects stay pending and written cells keep their values, so their order matters.
 */
#include "modeltree/StateTypes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/messaging/assistant/Assistant.h"
#include "parammodel/messaging/received/channel/PhysicalControllers.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

using namespace CMA;
using StmcSrv::StateTyp_GeneralMulti;
using StmcSrv::StateTyp_GeneralPerformance;
using StmcSrv::StateTyp_GeneralVoice;

namespace {

// Covers messages that were dropped as well as ones that took effect: a bank select on the wrong
// channel in Voice returns this too. The tests therefore also check cells or commands.
constexpr std::uint32_t consumed = ModelSrv::ModelRes_Success;
// Does not mean that nothing was sent: a pitch bend returns this even though its controller
// command has reached the bridge.
constexpr std::uint32_t passedOn = ModelSrv::ModelRes_DoNothing;

std::uint8_t read8(ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    std::uint8_t value = 0;
    block.readValue(&value, index, false);
    return value;
}

// A write is not silent, since model edits can send records of their own. Tests clear the capture
// after setting up cells when they compare the exact commands.
void write8(ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value)
{
    block.writeValue(&value, index, false);
}

// The tone-generator commands sent so far as "command: b0 b1 b2" lines;
// with midiOnly the channel messages alone (not the records model writes
// send).
std::vector<std::string> tgLines(const Testing::Engine& engine, bool midiOnly = false)
{
    std::vector<std::string> lines;
    for (const Testing::CapturedTgCommand& c : engine.bridge.tgCommands) {
        // The low byte holds the owner, so only the top byte is compared: 0x01000007 and
        // 0x01000003 both count as channel messages.
        if (midiOnly && (c.command & 0xFF000000u) != Assistant::TgiMidiCommandBase)
            continue;
        char text[48];
        // Only the first record is shown; at() throws for a command without records, which fails
        // the test.
        const auto& r = c.records.at(0);
        std::snprintf(text, sizeof text, "%08X: %02X %02X %02X", c.command, r[0], r[1], r[2]);
        lines.push_back(text);
    }
    return lines;
}

// The engine is declared before the reference a, because members are initialised in that order and
// a binds to the engine's assistant.
struct ChannelMessages : ::testing::Test {
    // The engine's multi as a freshly initialised one: every receive switch
    // on.
    void enter(std::uint32_t state)
    {
        a.getMultiModel()->initialize(false);
        engine.enterState(state);
        // Comes last, so that commands sent by the initialisation or the state change are not
        // taken for the test's own.
        engine.clear();
    }
    // The editor's current voice selection: cell 0 is the bank MSB, 1 the bank LSB and 2 the
    // program. The performance block and a part's voice block are read with the same layout.
    ModelParams<std::uint8_t>& voice() { return a.getAdditionalModel()->voice.param8; }
    MultiParameterModel::PartNode& part(std::uint16_t p) { return a.getMultiModel()->parts[p]; }

    Testing::EngineIn engine{StateTyp_GeneralVoice};
    Assistant& a = engine.assistant;
};

TEST_F(ChannelMessages, BankSelectThenProgramChangeInVoice)
{
    enter(StateTyp_GeneralVoice);
    // 3F 09 is a user voice bank.
    EXPECT_EQ(a.receiveBankSelect(false, 0x3F, 17, 0), consumed);
    EXPECT_EQ(a.receiveBankSelect(true, 0x09, 17, 0), consumed);
    // A bank select is only remembered at this point; the program change that follows writes bank
    // and program together.
    EXPECT_TRUE(a.getVoiceBankSelectTool()->hasMsb());
    EXPECT_EQ(a.receiveProgramChange(0, 5, 17), consumed);
    EXPECT_EQ(read8(voice(), 0), 0x3F);
    EXPECT_EQ(read8(voice(), 1), 0x09);
    EXPECT_EQ(read8(voice(), 2), 5);
    // The pending pair is used up by the program change, so a later program change alone stays in
    // the current bank.
    EXPECT_FALSE(a.getVoiceBankSelectTool()->hasMsb());
    EXPECT_FALSE(a.getVoiceBankSelectTool()->hasLsb());
    EXPECT_EQ(a.currentGroupId(), 38);

    // Channel 3: the bank select is ignored, the program still selected.
    EXPECT_EQ(a.receiveBankSelect(false, 0x3F, 17, 3), consumed);
    EXPECT_FALSE(a.getVoiceBankSelectTool()->hasMsb());
    EXPECT_EQ(a.receiveProgramChange(3, 9, 17), consumed);
    EXPECT_EQ(read8(voice(), 1), 0x09);
    EXPECT_EQ(read8(voice(), 2), 9);

    // Bank 3F 28 (a drum bank of 32 programs): a program beyond it selects
    // its last one.
    a.receiveBankSelect(true, 0x28, 17, 0);
    // Only the LSB was sent, so the MSB 3F comes from the current selection. The 32 programs are
    // numbered 0 to 31, and 100 ends up as 31.
    a.receiveProgramChange(0, 100, 17);
    EXPECT_EQ(read8(voice(), 1), 0x28);
    EXPECT_EQ(read8(voice(), 2), 31);
    // A pair that names no bank keeps the bank.
    a.receiveBankSelect(false, 0x10, 17, 0);
    // The pending MSB 10 joins the current LSB 28, and that pair is rejected. The program number
    // is still applied, within the old bank.
    a.receiveProgramChange(0, 3, 17);
    EXPECT_EQ(read8(voice(), 0), 0x3F);
    EXPECT_EQ(read8(voice(), 2), 3);
}

TEST_F(ChannelMessages, ProgramChangesPerPartInMultiFollowTheReceiveSwitches)
{
    enter(StateTyp_GeneralMulti);
    a.receiveBankSelect(false, 0x3F, 17, 4);
    a.receiveBankSelect(true, 0x0A, 17, 4);
    EXPECT_EQ(a.receiveProgramChange(4, 7, 17), consumed);
    // In Multi the channel picks the part, and the selection lands in that part's voice cells
    // instead of the editor's.
    EXPECT_EQ(read8(part(4).voice, 0), 0x3F);
    EXPECT_EQ(read8(part(4).voice, 1), 0x0A);
    EXPECT_EQ(read8(part(4).voice, 2), 7);
    EXPECT_FALSE(a.getPartBankSelectTool(4)->hasMsb());

    // Receive Program Change off: nothing changes.
    write8(part(4).param8, 26, 0);
    // The return code is the same as with the switch on; only the unchanged program 7 shows that
    // 12 was ignored.
    EXPECT_EQ(a.receiveProgramChange(4, 12, 17), consumed);
    EXPECT_EQ(read8(part(4).voice, 2), 7);
    // Receive Bank Select off: the bank select is dropped.
    write8(part(5).param8, 25, 0);
    a.receiveBankSelect(false, 0x3F, 17, 5);
    // The switch acts when the bank select arrives, not when a program change later uses it.
    EXPECT_FALSE(a.getPartBankSelectTool(5)->hasMsb());

    // Channels without a part read and write nothing.
    engine.clear();
    // The channel is used to find a part, so both 16 and the far larger 200 must be stopped before
    // any part is indexed.
    for (std::uint8_t channel : {16, 31, 200}) {
        SCOPED_TRACE(int(channel));
        EXPECT_EQ(a.receiveProgramChange(channel, 1, 17), consumed);
        EXPECT_EQ(a.receiveBankSelect(false, 1, 17, channel), consumed);
        EXPECT_EQ(a.receivePitchBend(channel, 0, 0x40, 17), passedOn);
        EXPECT_EQ(a.receiveAfterTouch(channel, 9), passedOn);
    }
    EXPECT_TRUE(engine.bridge.tgCommands.empty());
}

TEST_F(ChannelMessages, PerformanceBanksBySourceType)
{
    enter(StateTyp_GeneralPerformance);
    ModelParams<std::uint8_t>& perf = a.getAdditionalModel()->performance.param8;
    struct Case {
        std::uint8_t lsb;
        std::uint8_t expectedLsb;
    };
    const std::uint8_t before = read8(perf, 1);
    // The order of the cases matters: LSB 70 is not accepted, and the 66 expected for it is the
    // bank kept from the first round. The program is set either way.
    for (const Case& c : {Case{66, 66}, Case{70, 66}}) {
        SCOPED_TRACE(int(c.lsb));
        a.receiveBankSelect(false, 63, 17, 0);
        a.receiveBankSelect(true, c.lsb, 17, 0);
        EXPECT_EQ(a.receiveProgramChange(0, 2, 17), consumed);
        EXPECT_EQ(read8(perf, 1), c.expectedLsb);
        EXPECT_EQ(read8(perf, 2), 2);
    }
    EXPECT_NE(before, 70);
    // From the editor core's part selection (source type 4) the part's
    // voice changes, not the performance.
    a.receiveBankSelect(true, 0x0B, 4, 1);
    // The source type decides which tool remembers the bank select, so the performance's tool must
    // stay empty here.
    EXPECT_TRUE(a.getPartBankSelectTool(1)->hasLsb());
    EXPECT_FALSE(a.getPerfBankSelectTool()->hasLsb());
    a.receiveProgramChange(1, 8, 4);
    EXPECT_EQ(read8(part(1).voice, 1), 0x0B);
    EXPECT_EQ(read8(part(1).voice, 2), 8);
}

TEST_F(ChannelMessages, NotesPitchBendAfterTouchAndRealTime)
{
    enter(StateTyp_GeneralMulti);
    EXPECT_EQ(a.receiveNoteOn(2, 60, 100, 17), passedOn);
    EXPECT_TRUE(engine.bridge.tgCommands.empty());
    // Channels from 16 up are played by the Assistant itself, on the channel in the low four bits:
    // 18 becomes 2.
    EXPECT_EQ(a.receiveNoteOn(18, 60, 100, 17), consumed);
    EXPECT_EQ(a.receiveNoteOff(18, 60, 0, 17), consumed);
    const std::uint32_t own = Assistant::tgiMidiCommand(17);
    char owner[12];
    std::snprintf(owner, sizeof owner, "%08X", own);
    const std::string o = owner;
    // Each note is framed by F5 02 00 before and F5 01 00 after. In between, note 60 with velocity
    // 100 on channel 2 reads 92 3C 64, and its release 82 3C 00.
    EXPECT_EQ(tgLines(engine), (std::vector<std::string>{o + ": F5 02 00", o + ": 92 3C 64", o + ": F5 01 00",
                                                         o + ": F5 02 00", o + ": 82 3C 00", o + ": F5 01 00"}));
    engine.clear();

    EXPECT_EQ(a.receivePitchBend(1, 0x11, 0x40, 17), passedOn);
    // The bend goes out as a control change on channel 1 with number 0 and the MSB 40 as value;
    // the LSB 11 is not sent.
    EXPECT_EQ(tgLines(engine), (std::vector<std::string>{"01000007: B1 00 40"}));
    write8(part(1).param8, 28, 0); // Receive Pitch Bend off
    // With the switch off the result turns from passed on to consumed, so the bend ends here.
    EXPECT_EQ(a.receivePitchBend(1, 0, 0x40, 17), consumed);
    write8(part(1).param8, 27, 0); // Receive Ch After Touch off
    engine.clear();                // what the switch edits sent
    EXPECT_EQ(a.receiveAfterTouch(1, 5), consumed);
    EXPECT_EQ(a.receiveAfterTouch(2, 5), passedOn);
    EXPECT_TRUE(engine.bridge.tgCommands.empty());

    EXPECT_EQ(a.receiveRealTimeMessage(0xFA, 3), passedOn);
    EXPECT_EQ(a.receiveRealTimeMessage(0xFB, 17), passedOn);
    EXPECT_TRUE(engine.bridge.tgCommands.empty());
    // It takes both the status FB and the source 3: each of the two calls above differs in one of
    // them and sends nothing.
    EXPECT_EQ(a.receiveRealTimeMessage(0xFB, 3), consumed);
    EXPECT_EQ(engine.bridge.tgCommands.size(), 1u);
}

TEST_F(ChannelMessages, AProgramNumberChangeForgetsThePendingBankSelect)
{
    enter(StateTyp_GeneralMulti);
    a.receiveBankSelect(false, 0x3F, 17, 2);
    // Writes the program cell directly, with no program change message. Without the reset, the
    // next program change would pair its number with an outdated MSB.
    write8(part(2).voice, 2, 44);
    EXPECT_FALSE(a.getPartBankSelectTool(2)->hasMsb());
}

} // namespace

namespace {

// Control changes with the system's control numbers as initialised
// (Assign1 16, RB 22, FC1 11, ...).
struct ControlChanges : ChannelMessages {
    // Runs after the base fixture is built, so the engine already exists.
    ControlChanges() { a.getSystemModel()->initialize(false); }
    ModelParams<std::uint8_t>& system() { return a.getSystemModel()->system.param8; }
    ModelParams<std::uint8_t>& voiceCommon() { return a.getVoiceModel(0)->common.param8; }
};

TEST_F(ControlChanges, PitchBendSensitivityThroughRegisteredParameters)
{
    enter(StateTyp_GeneralVoice);
    a.getVoiceModel(0)->initialize(0, false);
    // Without a selected parameter a data entry is consumed.
    a.receiveControlChange(6, 12, 17, 0);
    // Cells 28 and 29 hold the upper and lower bend range around a centre of 64: 66 means +2
    // semitones and 62 means -2.
    EXPECT_EQ(read8(voiceCommon(), 28), 64 + 2); // unchanged initial value
    struct Step {
        std::uint8_t controller, value;
        int upper, lower;
    };
    // Controllers 101 and 100 with value 0 select the bend range, and a data entry of 12 gives 64
    // + 12 = 76 and 64 - 12 = 52. Controllers 96 and 97 widen and narrow it by one. An entry of 30
    // is limited to 24, giving 88 and 40, where a further 96 has no effect before 97 brings it to
    // 87 and 41.
    const Step steps[] = {
        {101, 0, 66, 62}, {100, 0, 66, 62}, {6, 12, 76, 52}, {96, 0, 77, 51},
        {97, 0, 76, 52},  {6, 30, 88, 40},  {96, 0, 88, 40}, {97, 0, 87, 41},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(::testing::Message() << int(s.controller) << "=" << int(s.value));
        EXPECT_EQ(a.receiveControlChange(s.controller, s.value, 17, 0), consumed);
        EXPECT_EQ(read8(voiceCommon(), 28), s.upper);
        EXPECT_EQ(read8(voiceCommon(), 29), s.lower);
    }
    // RPN 1 (fine tuning) passes data entries on; an NRPN ends the RPN.
    engine.clear();
    // The MSB 0 from the steps above is still selected, so this LSB alone completes parameter 1.
    a.receiveControlChange(100, 1, 17, 0);
    a.receiveControlChange(6, 70, 17, 0);
    a.receiveControlChange(99, 1, 17, 0);
    a.receiveControlChange(98, 1, 17, 0);
    EXPECT_FALSE(a.getPhysicalControllers()->registeredParameters[0].isRpnActive());
    a.receiveControlChange(6, 5, 17, 0);
    // Still the 87 of the last step: the entry 70 for parameter 1 and the 5 after the NRPN both
    // left the bend range alone.
    EXPECT_EQ(read8(voiceCommon(), 28), 87);
    const std::string owner = [] {
        char text[12];
        std::snprintf(text, sizeof text, "%08X", Assistant::tgiMidiCommand(17));
        return std::string(text);
    }();
    // There are four lines for five messages: the data entry after the NRPN is neither applied nor
    // forwarded.
    EXPECT_EQ(tgLines(engine), (std::vector<std::string>{owner + ": B0 64 01", owner + ": B0 06 46",
                                                         owner + ": B0 63 01", owner + ": B0 62 01"}));
}

TEST_F(ControlChanges, PhysicalControllersAndFixedHandlers)
{
    const std::string owner = [] {
        char text[12];
        std::snprintf(text, sizeof text, "%08X", Assistant::tgiMidiCommand(17));
        return std::string(text);
    }();
    struct Case {
        const char* what;
        std::uint32_t state;
        std::uint8_t controller, value, channel;
        std::vector<std::string> tg;
        int volume = -1; // the part's volume afterwards
    };
    // A line starting with 01000007 comes from a physical controller and carries that controller's
    // own number: CC 74 with value 90 leaves as 06 5A. Lines with the owner prefix forward the
    // message as received: CC 64 with 127 on channel 1 is B1 40 7F. A volume of -1 means that it
    // is not checked.
    const Case cases[] = {
        // The ribbon (RB 22 made 74 below) takes CC 74: the cutoff is not written.
        {"ribbon", StateTyp_GeneralVoice, 74, 90, 0, {"01000007: B0 06 5A"}},
        // FC1 on 7: the volume is written, then the foot controller sends.
        {"foot controller and volume", StateTyp_GeneralMulti, 7, 80, 2, {"01000007: B2 04 50"}, 80},
        {"sound off in voice", StateTyp_GeneralVoice, 120, 0, 0, {owner + ": B0 78 00"}},
        {"mono beyond 16", StateTyp_GeneralMulti, 126, 17, 0, {}},
        {"a number without meaning", StateTyp_GeneralMulti, 3, 1, 0, {}},
        {"a channel without part", StateTyp_GeneralMulti, 64, 127, 16, {}},
        {"sustain forwarded", StateTyp_GeneralMulti, 64, 127, 1, {owner + ": B1 40 7F"}},
        {"modulation", StateTyp_GeneralMulti, 1, 9, 3, {"01000007: B3 01 09"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter(c.state);
        // enter() resets only the multi, so the control numbers are set back here, before the two
        // writes that change them again.
        a.getSystemModel()->initialize(false);
        write8(system(), 30, 74); // RB Control Number
        write8(system(), 35, 7);  // FC1 Control Number
        // A second clear is needed because the system writes come after the one in enter().
        engine.clear();
        const std::uint8_t cutoff = read8(voiceCommon(), 15);
        EXPECT_EQ(a.receiveControlChange(c.controller, c.value, 17, c.channel), consumed);
        // Limited to channel messages, since writing the volume can send a model record as well.
        EXPECT_EQ(tgLines(engine, true), c.tg);
        EXPECT_EQ(read8(voiceCommon(), 15), cutoff);
        if (c.volume >= 0)
            EXPECT_EQ(read8(part(c.channel).param8, 11), c.volume);
        if (c.controller == 126)
            EXPECT_EQ(read8(part(c.channel).param8, 2), 1); // left poly
        // The source's group id must not stay in force once the message is handled.
        EXPECT_EQ(a.currentGroupId(), 38);
    }

    // In Multi with part 4's Receive Control Change off, CC 74 does nothing.
    enter(StateTyp_GeneralMulti);
    write8(part(3).param8, 24, 0);
    const std::uint8_t before = read8(part(3).param8, 52);
    engine.clear();
    // Chosen to differ from the stored value; otherwise a wrong write would go unnoticed.
    a.receiveControlChange(74, before == 10 ? 11 : 10, 17, 3);
    EXPECT_EQ(read8(part(3).param8, 52), before);
    EXPECT_TRUE(engine.bridge.tgCommands.empty());
}

TEST_F(ControlChanges, AssignKnobWritesTheKnobUnlessItCameFromIt)
{
    enter(StateTyp_GeneralMulti);
    engine.clear();
    // Assign1 Control Number is 16 after initialisation.
    a.receiveControlChange(16, 99, 17, 5);
    // Exactly one line, although writing the knob cell can itself send this command, as the last
    // test shows. The received message must not go out twice.
    EXPECT_EQ(tgLines(engine), (std::vector<std::string>{"01000007: B5 08 63"}));
    EXPECT_EQ(read8(part(5).param8, 56), 99);
    EXPECT_EQ(a.getActionStateTool()->status(), 0u);
    // From the knob parameter itself (source type 38): sent, not written.
    a.receiveControlChange(16, 12, 38, 5);
    // The knob already holds the value its own message came from, so 12 is sent on but not written
    // back.
    EXPECT_EQ(read8(part(5).param8, 56), 99);
    // The assignable switch sets the editor state's switch of the part.
    write8(system(), 37, 20); // Assignable Switch 1 Assign
    a.receiveControlChange(20, 100, 17, 6);
    // The switch stores on or off, not the received value: 100 becomes 1.
    EXPECT_EQ(read8(a.getAdditionalModel()->parts[6].param8, 5), 1);
}

TEST_F(ControlChanges, KnobValuesReachTheirAssignedControlChange)
{
    struct Case {
        const char* what;
        std::uint32_t state;
        bool voiceKnob;
        std::uint8_t number; // "Assign1 Control Number"
        std::vector<std::string> tg;
    };
    // The value 77 goes out as 4D under the controller's own number 08, not under 16. The assigned
    // number 0 turns sending off, and a voice knob sends only in Voice.
    const Case cases[] = {
        {"multi part knob", StateTyp_GeneralMulti, false, 16, {"01000007: B5 08 4D"}},
        {"multi part knob, number off", StateTyp_GeneralMulti, false, 0, {}},
        {"voice knob", StateTyp_GeneralVoice, true, 16, {"01000007: B5 08 4D"}},
        {"voice knob outside Voice", StateTyp_GeneralMulti, true, 16, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter(c.state);
        write8(system(), 32, c.number);
        engine.clear();
        ModelParams<std::uint8_t>& block = c.voiceKnob ? a.getVoiceModel(5)->common.param8 : part(5).param8;
        // The knob is cell 17 in a voice's common block but cell 56 in a part. Writing it
        // directly, with no message received, is what triggers the command.
        write8(block, c.voiceKnob ? 17 : 56, 77);
        EXPECT_EQ(tgLines(engine, true), c.tg);
    }
}

} // namespace
