// The operations the instrument reports at fixed addresses: mode changes,
// the current part, the multi's mute and solo, the voice's bank and program,
// stores, bypass and assignable switches, the sequencer tempo's round trip.

#include "parammodel/messaging/received/ReceivedOperations.h"
#include "modeltree/StateTypes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/messaging/tests/AssistantTestSupport.h"
#include "parammodel/messaging/tools/GroupIdManagementTool.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using namespace CMA;
using namespace StmcSrv;
using Bytes = std::vector<std::uint8_t>;

// The result starts at 0, so a read that left it unfilled would show as 0. The index is a position
// within the parameter block, and the tests use these bare positions throughout.
unsigned read8(ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    std::uint8_t value = 0;
    block.readValue(&value, index, false);
    return value;
}
void store8(ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value)
{
    block.writeValue(&value, index, true);
}

// GoogleTest builds a new fixture for each test, so nothing carries over between tests. The cases
// looped over inside one test do share one engine and one editor, which is why those loops set the
// state again for each case.
struct ReceivedOperations : ::testing::Test {
    // A change as the receive dispatch hands it over, from the instrument.
    std::uint32_t change(const Bytes& message)
    {
        // The message starts at its three address bytes and ends with F7, without F0 and the
        // header. The suspension covers exactly the one call, and the result is kept in a local so
        // that output is resumed before returning. Answers to the instrument still reach
        // engine.sent() under this group, as the mode test shows.
        a.suspendOutputMidi(7);
        const std::uint32_t result = holder.receivedParameterChange(&a, message.data(), message.size());
        a.resumeOutputMidi();
        return result;
    }
    std::uint32_t request(const Bytes& address)
    {
        // A request carries the address and F7 with no data between them. It runs under its own
        // group, not the 7 used for changes.
        a.suspendOutputMidi(GroupIdManagementTool::GroupId_ParameterRequest);
        const std::uint32_t result = holder.receivedRequest(&a, address.data(), address.size());
        a.resumeOutputMidi();
        return result;
    }
    // Leaving out the second argument also switches master off. The clear comes last so that
    // whatever entering the state sends is not counted as an answer by the test that follows.
    void enter(std::uint32_t state, bool master = false)
    {
        engine.enterState(state);
        engine.enterMaster(master);
        engine.clear();
    }
    // The messages sent, from the address on, without F7.
    std::vector<Bytes> sentTails() const
    {
        std::vector<Bytes> out;
        // Six bytes go from the front and one from the back: F0 43 10 7F 1C 00 70 06 00 05 F7
        // becomes 70 06 00 05. A message must have at least seven bytes, or the two iterators
        // would cross.
        for (const Bytes& message : engine.sent())
            out.push_back(Bytes(message.begin() + 6, message.end() - 1));
        return out;
    }
    std::vector<std::string> tgLines() const
    {
        std::vector<std::string> lines;
        for (const Testing::CapturedTgCommand& c : engine.bridge.tgCommands) {
            // The top byte of the command marks the MIDI ones; others are skipped, so the tests
            // can compare the list whole. For a match, the first three bytes of the first record
            // become text such as "B5 0E 7F", and at(0) throws if there is no record.
            if ((c.command & 0xFF000000u) != Assistant::TgiMidiCommandBase)
                continue;
            char text[48];
            const auto& r = c.records.at(0);
            std::snprintf(text, sizeof text, "%02X %02X %02X", r[0], r[1], r[2]);
            lines.push_back(text);
        }
        return lines;
    }
    AdditionalParameterModel& editor() { return *a.getAdditionalModel(); }

    // Members are initialised in the order they are declared: the assistant is taken from the
    // engine and the holder from the assistant, so this order has to stay.
    Testing::EngineIn engine{StateTyp_GeneralMulti};
    Assistant& a = engine.assistant;
    SystemExclusiveHolder& holder = *a.getSystemExclusiveHolder();
};

TEST_F(ReceivedOperations, ModeChanges)
{
    // The lists hold everything a case may cause, in order, and an empty list demands that nothing
    // happened. The fourth message byte is the mode: 1 performance, 4 master, 5 multi, 6 demo,
    // while 3 stands for no mode.
    struct Case {
        const char* what;
        std::uint32_t state;
        bool master;
        Bytes message;
        std::vector<Bytes> sent;
        std::vector<std::uint32_t> general;
        std::vector<std::uint32_t> masterRequest;
        std::uint32_t pending;
    };
    const Case cases[] = {
        {"multi while multi answers the mode",
         StateTyp_GeneralMulti,
         false,
         {0x0A, 0x00, 0x01, 5, 0xF7},
         {{0x70, 0x06, 0x00, 0x05}},
         {},
         {},
         StateTyp_Void},
        {"multi while voice asks for it",
         StateTyp_GeneralVoice,
         false,
         {0x0A, 0x00, 0x01, 5, 0xF7},
         {},
         {StateTyp_GeneralMulti},
         {},
         StateTyp_Void},
        {"performance while voice",
         StateTyp_GeneralVoice,
         false,
         {0x0A, 0x00, 0x01, 1, 0xF7},
         {},
         {StateTyp_GeneralPerformance},
         {},
         StateTyp_Void},
        {"master while voice",
         StateTyp_GeneralVoice,
         false,
         {0x0A, 0x00, 0x01, 4, 0xF7},
         {},
         {},
         {StateTyp_MasterOn},
         StateTyp_Void},
        {"master while master does nothing",
         StateTyp_GeneralVoice,
         true,
         {0x0A, 0x00, 0x01, 4, 0xF7},
         {},
         {},
         {},
         StateTyp_Void},
        {"demo from master leaves master",
         StateTyp_GeneralVoice,
         true,
         {0x0A, 0x00, 0x01, 6, 0xF7},
         {},
         {},
         {StateTyp_MasterOff},
         StateTyp_GeneralDemo},
        {"a value without a mode",
         StateTyp_GeneralVoice,
         false,
         {0x0A, 0x00, 0x01, 3, 0xF7},
         {},
         {},
         {},
         StateTyp_Void},
        {"another middle byte", StateTyp_GeneralVoice, false, {0x0A, 0x01, 0x01, 5, 0xF7}, {}, {}, {}, StateTyp_Void},
    };
    // The handler with a tool that has test machines of the general and the
    // master mode; the engine, whose tool has none, only sends.
    Testing::RecordingStateManager generalManager(engine.manager, "Test_General");
    // Each recorder carries the same name as one of the machines below. The loop reads from the
    // recorder what the tool asked of that machine.
    Testing::RecordingStateManager masterManager(engine.manager, "Test_Master");
    Testing::TestStateMachine generalMachine(engine.manager, "Test_General");
    Testing::TestStateMachine masterMachine(engine.manager, "Test_Master");
    GeneralStateManagementTool tool(&generalMachine, &masterMachine, nullptr);
    ReceiveModeChange handler(&tool);
    // Reduces the recorded requests to their states, so that one vector comparison checks number,
    // order and target together.
    const auto states = [](const Testing::RecordingStateManager& manager) {
        std::vector<std::uint32_t> out;
        for (const auto& r : manager.requests)
            out.push_back(r.state);
        return out;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter(c.state, c.master);
        // This tool is separate from the engine's, so entering the state above does not set it and
        // it needs the same mode again. The pending state must be reset too, since the demo case
        // leaves StateTyp_GeneralDemo behind. The recorders are emptied after the setters, so
        // requests made during setup do not count.
        tool.setGeneralState(c.state);
        tool.setMasterState(c.master ? StateTyp_MasterOn : StateTyp_GeneralMain);
        tool.setPendingGeneralState(StateTyp_Void);
        generalManager.requests.clear();
        masterManager.requests.clear();
        // The handler takes the address, the data behind its three bytes, and the length of the
        // rest including F7: for 0A 00 01 05 F7 that is 2. Messages it ignores also return
        // success, so the checks below are what tell the cases apart.
        EXPECT_EQ(handler.receivedParameterChange(&a, c.message.data(), c.message.data() + 3, c.message.size() - 3),
                  JOB::Result_Success);
        EXPECT_EQ(sentTails(), c.sent);
        EXPECT_EQ(states(generalManager), c.general);
        EXPECT_EQ(states(masterManager), c.masterRequest);
        // Demo from master is the case with two stages: master is asked to go off, the general
        // machine is asked nothing yet, and the demo state is held here as pending.
        EXPECT_EQ(tool.pendingGeneralState(), c.pending);
    }
    // The worked example whole, device number 0.
    enter(StateTyp_GeneralMulti);
    change({0x0A, 0x00, 0x01, 5, 0xF7});
    // An ASSERT, because the next line indexes the first message and must not run on an empty
    // list.
    ASSERT_EQ(engine.sent().size(), 1u);
    EXPECT_EQ(Bytes(engine.sent()[0]), (Bytes{0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x70, 0x06, 0x00, 0x05, 0xF7}));
    // A message cut short or too long is not taken.
    EXPECT_EQ(change({0x0A, 0x00, 0x01, 5}), JOB::Result_DoNothing);
    // The length is checked apart from the value. Four bytes lack the F7 and six carry a second
    // data byte, and both give DoNothing, whereas the unknown mode 3 above gave success.
    EXPECT_EQ(change({0x0A, 0x00, 0x01, 5, 6, 0xF7}), JOB::Result_DoNothing);
}

TEST_F(ReceivedOperations, MasterProgramAndCompareState)
{
    // In master mode the program lands in both of the first two positions of the master block.
    // Outside it the same address still reports success but leaves the stored 9 alone.
    enter(StateTyp_GeneralVoice, true);
    EXPECT_EQ(change({0x0A, 0x00, 0x00, 9, 0xF7}), JOB::Result_Success);
    EXPECT_EQ(read8(editor().master.param8, 0), 9u);
    EXPECT_EQ(read8(editor().master.param8, 1), 9u);
    enter(StateTyp_GeneralVoice, false);
    EXPECT_EQ(change({0x0A, 0x00, 0x00, 3, 0xF7}), JOB::Result_Success);
    EXPECT_EQ(read8(editor().master.param8, 0), 9u);

    // The flag is stored before the clear, so that anything the write itself sends is not mistaken
    // for the answer to the request.
    store8(editor().common.param8, 6, 1);
    engine.clear();
    EXPECT_EQ(request({0x0A, 0x00, 0x02, 0xF7}), JOB::Result_Success);
    EXPECT_EQ(sentTails(), (std::vector<Bytes>{{0x0A, 0x00, 0x02, 0x01}}));
    enter(StateTyp_GeneralPerformance);
    // Both requests succeed without an answer here: the compare state outside voice, and the mode
    // address. The single check at the end covers the two together.
    EXPECT_EQ(request({0x0A, 0x00, 0x02, 0xF7}), JOB::Result_Success);
    EXPECT_EQ(request({0x0A, 0x00, 0x01, 0xF7}), JOB::Result_Success);
    EXPECT_TRUE(engine.sent().empty());
}

TEST_F(ReceivedOperations, CurrentPart)
{
    struct Case {
        const char* what;
        std::uint32_t state;
        std::uint8_t part;
        unsigned stored;
        int answer; // -1: nothing goes back
    };
    const Case cases[] = {
        {"multi holds the part reported: no echo", StateTyp_GeneralMulti, 3, 3, -1},
        {"voice stores but answers 0", StateTyp_GeneralVoice, 3, 3, 0},
        {"voice holds part 0 already", StateTyp_GeneralVoice, 0, 0, -1},
        {"a part the tool has not got gets the editor's back", StateTyp_GeneralMulti, 16, 0, 0},
        {"a part far beyond the limit", StateTyp_GeneralMulti, 0x20, 0, 0},
        {"the last part", StateTyp_GeneralMulti, 15, 15, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter(c.state);
        // Each case starts from part 0; otherwise a refused part would show the value left by the
        // case before it.
        a.getReceivedControlTool()->setReceivedCurrentPart(0);
        EXPECT_EQ(change({0x0D, 0x00, 0x00, c.part, 0xF7}), JOB::Result_Success);
        // An answer goes back when the part reported differs from the one the editor stands on.
        // Multi takes 3 and agrees, so it stays silent. Voice stands on 0, so it stores 3 but
        // answers 0. Multi refuses 16, keeps 0 and answers 0.
        EXPECT_EQ(a.receivedCurrentPart(), c.stored);
        if (c.answer < 0)
            EXPECT_TRUE(sentTails().empty());
        else
            EXPECT_EQ(sentTails(), (std::vector<Bytes>{{0x0D, 0x00, 0x00, static_cast<std::uint8_t>(c.answer)}}));
    }
    // A request is answered with the part the editor holds.
    enter(StateTyp_GeneralMulti);
    a.getReceivedControlTool()->setReceivedCurrentPart(5);
    EXPECT_EQ(request({0x0D, 0x00, 0x00, 0xF7}), JOB::Result_Success);
    EXPECT_EQ(sentTails(), (std::vector<Bytes>{{0x0D, 0x00, 0x00, 0x05}}));
    // Entering the state again drops the answer just checked. The neighbouring address 0D 00 01 is
    // then accepted without any reply.
    enter(StateTyp_GeneralMulti);
    EXPECT_EQ(change({0x0D, 0x00, 0x01, 2, 0xF7}), JOB::Result_Success);
    EXPECT_TRUE(engine.sent().empty());
}

TEST_F(ReceivedOperations, MuteAndSolo)
{
    ModelParams<std::uint8_t>& common = editor().common.param8;
    enter(StateTyp_GeneralMulti);
    // Solo is switched on first so that its loss can be seen. Muting part 16 is refused and must
    // leave solo at 1; muting part 2 goes through, sets that part's mute and clears solo.
    store8(common, 3, 1);
    EXPECT_EQ(change({0x64, 0x00, 0x00, 1, 16, 0xF7}), JOB::Result_ArgumentError);
    EXPECT_EQ(read8(common, 3), 1u);
    EXPECT_EQ(change({0x64, 0x00, 0x00, 1, 2, 0xF7}), JOB::Result_Success);
    EXPECT_EQ(read8(common, 3), 0u);
    EXPECT_EQ(read8(editor().parts[2].param8, 3), 1u);

    // The first data byte switches solo and the second names the part. Positions 3 and 0 of the
    // common block hold the solo flag and the selected part.
    struct Case {
        const char* what;
        unsigned solo, selected;
        std::uint8_t d0, d1;
        unsigned soloAfter;
    };
    const Case cases[] = {
        {"solo on moves to the new part", 1, 2, 1, 5, 1},
        {"solo off", 1, 2, 0, 5, 0},
        {"solo on from off", 0, 2, 1, 5, 1},
        {"solo on the same part", 1, 5, 1, 5, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store8(common, 3, static_cast<std::uint8_t>(c.solo));
        store8(common, 0, static_cast<std::uint8_t>(c.selected));
        EXPECT_EQ(change({0x64, 0x01, 0x00, c.d0, c.d1, 0xF7}), JOB::Result_Success);
        // The selection follows the message even when solo goes off: from solo 1 on part 2, the
        // data 0, 5 ends with part 5 selected and solo 0.
        EXPECT_EQ(read8(common, 0), c.d1);
        EXPECT_EQ(read8(common, 3), c.soloAfter);
    }
    // The area is the multi's.
    enter(StateTyp_GeneralVoice);
    EXPECT_EQ(change({0x64, 0x00, 0x00, 1, 2, 0xF7}), JOB::Result_CurrentStateError);
}

TEST_F(ReceivedOperations, VoiceSelectionInOneOrThreeSteps)
{
    ModelParams<std::uint8_t>& voice = editor().voice.param8;
    enter(StateTyp_GeneralVoice);
    // The bank arrives as two separate bytes, and the program at address 65 00 02 completes the
    // selection. The order matters, since the program takes up the bank bytes received before it.
    EXPECT_EQ(change({0x65, 0x00, 0x00, 0x3F, 0xF7}), JOB::Result_Success);
    EXPECT_EQ(change({0x65, 0x00, 0x01, 0x0A, 0xF7}), JOB::Result_Success);
    EXPECT_EQ(change({0x65, 0x00, 0x02, 0x05, 0xF7}), JOB::Result_Success);
    EXPECT_EQ(read8(voice, 0), 0x3Fu);
    EXPECT_EQ(read8(voice, 1), 0x0Au);
    EXPECT_EQ(read8(voice, 2), 5u);
    // The bank bytes are used up by the program. One left waiting would be combined with a later
    // program change that was meant to keep the bank.
    EXPECT_FALSE(a.getSysExVoiceBankSelectTool()->hasMsb());
    // The program alone keeps the bank.
    EXPECT_EQ(change({0x65, 0x00, 0x02, 0x07, 0xF7}), JOB::Result_Success);
    EXPECT_EQ(read8(voice, 0), 0x3Fu);
    EXPECT_EQ(read8(voice, 1), 0x0Au);
    EXPECT_EQ(read8(voice, 2), 7u);
    // A bank that does not exist keeps the stored one.
    change({0x65, 0x00, 0x01, 0x55, 0xF7});
    // The program is still taken although its bank was refused: the block goes from 3F 0A 07 to 3F
    // 0A 08.
    change({0x65, 0x00, 0x02, 0x08, 0xF7});
    EXPECT_EQ(read8(voice, 1), 0x0Au);
    EXPECT_EQ(read8(voice, 2), 8u);
    enter(StateTyp_GeneralMulti);
    EXPECT_EQ(change({0x65, 0x00, 0x02, 0x01, 0xF7}), JOB::Result_CurrentStateError);
}

TEST_F(ReceivedOperations, RefusedStores)
{
    // For 70 00 00 the data are the part, a bank code and a number. A wrong argument and a wrong
    // mode give different errors, so the result also shows which check refused the message.
    struct Case {
        const char* what;
        std::uint32_t state;
        Bytes message;
        std::uint32_t result;
    };
    // Part 0's voice is a normal voice.
    const Case cases[] = {
        {"drum bank for a normal voice",
         StateTyp_GeneralVoice,
         {0x70, 0x00, 0x00, 0, 0x28, 5, 0xF7},
         JOB::Result_ArgumentError},
        {"a first byte in voice",
         StateTyp_GeneralVoice,
         {0x70, 0x00, 0x00, 1, 0x09, 5, 0xF7},
         JOB::Result_ArgumentError},
        {"multi bank code in voice",
         StateTyp_GeneralVoice,
         {0x70, 0x00, 0x00, 0, 0x3C, 5, 0xF7},
         JOB::Result_ArgumentError},
        {"a part the multi has not got",
         StateTyp_GeneralMulti,
         {0x70, 0x00, 0x00, 16, 0x09, 5, 0xF7},
         JOB::Result_ArgumentError},
        {"performance",
         StateTyp_GeneralPerformance,
         {0x70, 0x00, 0x00, 0, 0x09, 5, 0xF7},
         JOB::Result_CurrentStateError},
        {"multi store outside multi",
         StateTyp_GeneralVoice,
         {0x70, 0x00, 0x09, 3, 0xF7},
         JOB::Result_CurrentStateError},
        {"copy outside multi", StateTyp_GeneralVoice, {0x70, 0x00, 0x03, 0, 0xF7}, JOB::Result_CurrentStateError},
        {"change outside multi", StateTyp_GeneralVoice, {0x70, 0x00, 0x04, 0, 0xF7}, JOB::Result_CurrentStateError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter(c.state);
        EXPECT_EQ(change(c.message), c.result);
        // A refusal has to come before the store job is framed, so not even the first notice may
        // have gone out.
        EXPECT_TRUE(engine.bridge.bdaNotices.empty());
    }
    // The multi store frames its job with the two notices.
    enter(StateTyp_GeneralMulti);
    engine.bridge.bdaNotices.clear();
    EXPECT_EQ(change({0x70, 0x00, 0x09, 3, 0xF7}), JOB::Result_Success);
    // The whole list is compared, so the order counts as well: notice 1 comes before notice 2,
    // with no others.
    EXPECT_EQ(engine.bridge.bdaNotices, (std::vector<std::uint16_t>{1, 2}));
}

TEST_F(ReceivedOperations, BypassUnpacksItsBits)
{
    ModelParams<std::uint8_t>& bypass = editor().bypass.param8;
    enter(StateTyp_GeneralMulti);
    // Bits: 0 insertion, 2 reverb, 3 chorus, 4 master EQ; the block holds
    // reverb, chorus, insertion, master EQ.
    const struct {
        // 0x15 is binary 10101, so bits 0, 2 and 4 set insertion, reverb and master EQ, and the
        // block reads 1, 0, 1, 1. The cases run without a reset between them: 0x08 switches chorus
        // on, and 0x02, whose bit 1 belongs to none of the four, must switch it off again.
        std::uint8_t bits;
        unsigned reverb, chorus, insertion, eq;
    } cases[] = {{0x15, 1, 0, 1, 1}, {0x08, 0, 1, 0, 0}, {0x02, 0, 0, 0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bits);
        EXPECT_EQ(change({0x70, 0x03, 0x00, c.bits, 0xF7}), JOB::Result_Success);
        EXPECT_EQ(read8(bypass, 0), c.reverb);
        EXPECT_EQ(read8(bypass, 1), c.chorus);
        EXPECT_EQ(read8(bypass, 2), c.insertion);
        EXPECT_EQ(read8(bypass, 3), c.eq);
    }
}

TEST_F(ReceivedOperations, AssignableSwitches)
{
    struct Case {
        const char* what;
        std::uint32_t state;
        std::uint8_t bits, part;
        std::vector<std::string> tg;
    };
    // Bit 0 goes out as controller 0D and bit 1 as 0E, with 7F for on and 00 for off, on the
    // channel of the part. Bits 2 for part 5 therefore give B5 0D 00 and B5 0E 7F. The highest
    // part taken depends on the mode: 0 in voice, 3 in performance, 15 in multi.
    const Case cases[] = {
        {"multi part 5", StateTyp_GeneralMulti, 2, 5, {"B5 0D 00", "B5 0E 7F"}},
        {"voice part 0", StateTyp_GeneralVoice, 1, 0, {"B0 0D 7F", "B0 0E 00"}},
        {"voice part 1 ignored", StateTyp_GeneralVoice, 3, 1, {}},
        {"performance part 3", StateTyp_GeneralPerformance, 3, 3, {"B3 0D 7F", "B3 0E 7F"}},
        {"performance part 4 ignored", StateTyp_GeneralPerformance, 3, 4, {}},
        {"multi part 16 ignored", StateTyp_GeneralMulti, 3, 16, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        enter(c.state);
        // Both switches are put to 0 in all sixteen parts, and the clear follows so that these
        // writes leave no trace in the capture. A switch that is off is still expected as 00,
        // although the model already holds 0.
        for (std::uint16_t part = 0; part < 16; ++part) {
            store8(editor().parts[part].param8, 5, 0);
            store8(editor().parts[part].param8, 6, 0);
        }
        engine.clear();
        EXPECT_EQ(change({0x70, 0x05, 0x00, c.bits, c.part, 0xF7}), JOB::Result_Success);
        EXPECT_EQ(tgLines(), c.tg);
        // An empty list marks an ignored message. Skipping those also keeps part 16 from being
        // used as an index into the parts.
        if (!c.tg.empty()) {
            EXPECT_EQ(read8(editor().parts[c.part].param8, 5), c.bits & 1u);
            EXPECT_EQ(read8(editor().parts[c.part].param8, 6), (c.bits >> 1) & 1u);
        }
    }
    enter(StateTyp_GeneralDemo);
    EXPECT_EQ(request({0x70, 0x05, 0x00, 0xF7}), JOB::Result_CurrentStateError);
}

TEST_F(ReceivedOperations, EditorStateWritesAndAnswers)
{
    enter(StateTyp_GeneralMulti);
    EXPECT_EQ(change({0x70, 0x02, 0x00, 1, 0xF7}), JOB::Result_Success);
    EXPECT_EQ(read8(editor().utility.param8, 1), 1u);
    EXPECT_EQ(change({0x01, 0x20, 0x00, 6, 0xF7}), JOB::Result_Success);
    EXPECT_EQ(read8(editor().remote.param8, 0), 6u);
    EXPECT_EQ(change({0x64, 0x03, 0x00, 9, 0xF7}), JOB::Result_Success);
    // This is the same position that the solo message writes, the selected part, reached here
    // through an address of its own.
    EXPECT_EQ(read8(editor().common.param8, 0), 9u);
    EXPECT_EQ(change({0x64, 0x04, 0x00, 11, 0xF7}), JOB::Result_Success);
    EXPECT_EQ(read8(editor().multi.param8, 0), 11u);
    // Favourite flags beyond the bank or above 3 are ignored; a request
    // answers nothing.
    EXPECT_EQ(change({0x71, 0x20, 0x48, 1, 0xF7}), JOB::Result_Success);
    EXPECT_EQ(change({0x71, 0x00, 0x05, 4, 0xF7}), JOB::Result_Success);
    // A second data byte makes the length wrong, which gives DoNothing, while the out-of-range
    // values above are ignored with success.
    EXPECT_EQ(change({0x71, 0x00, 0x05, 1, 2, 0xF7}), JOB::Result_DoNothing);
    engine.clear();
    EXPECT_EQ(request({0x71, 0x28, 0x01, 0xF7}), JOB::Result_Success);
    EXPECT_TRUE(engine.sent().empty());
}

// The multi arpeggio's tempo leaves as 70 00 0B and comes back the same way.
TEST_F(ReceivedOperations, SequencerTempoRoundTrip)
{
    enter(StateTyp_GeneralMulti);
    ModelParams<std::uint16_t>& tempo = a.getArpeggioModel()->common.param16;
    const std::uint16_t edited = 200;
    // The write runs under the edit group, as a change made in the editor would, so it is sent to
    // the instrument. The receive group used by change() would not stand for an edit.
    a.suspendOutputMidi(GroupIdManagementTool::GroupId_Edit);
    tempo.writeValue(&edited, 0, true);
    a.resumeOutputMidi();
    ASSERT_EQ(engine.sent().size(), 1u);
    const Bytes message = engine.sent()[0];
    ASSERT_EQ(Bytes(message.begin() + 6, message.begin() + 9), (Bytes{0x70, 0x00, 0x0B}));

    // A different tempo is stored in between; without it the model would still hold 200 and the
    // check would pass even if the returning message did nothing.
    const std::uint16_t other = 90;
    tempo.writeValue(&other, 0, true);
    // The bytes from offset 6 to the end are the address, the data and F7, which is the form
    // change() expects.
    EXPECT_EQ(change(Bytes(message.begin() + 6, message.end())), JOB::Result_Success);
    std::uint16_t value = 0;
    tempo.readValue(&value, 0, false);
    EXPECT_EQ(value, edited);

    // Outside multi it changes nothing; a request answers the value.
    enter(StateTyp_GeneralVoice);
    // Success here does not mean that the tempo was taken: it still reads 200 afterwards.
    EXPECT_EQ(change({0x70, 0x00, 0x0B, 0x00, 0x50, 0xF7}), JOB::Result_Success);
    tempo.readValue(&value, 0, false);
    EXPECT_EQ(value, edited);
    enter(StateTyp_GeneralMulti);
    EXPECT_EQ(request({0x70, 0x00, 0x0B, 0xF7}), JOB::Result_Success);
    ASSERT_EQ(engine.sent().size(), 1u);
    // The answer must equal the message of the earlier edit byte for byte, header included, so
    // both ways of sending encode the tempo alike.
    EXPECT_EQ(Bytes(engine.sent()[0]), message);
}

} // namespace
