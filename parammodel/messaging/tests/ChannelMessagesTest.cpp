#include "modeltree/StateTypes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/messaging/assistant/Assistant.h"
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

constexpr std::uint32_t consumed = ModelSrv::ModelRes_Success;
constexpr std::uint32_t passedOn = ModelSrv::ModelRes_DoNothing;

std::uint8_t read8(ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    std::uint8_t value = 0;
    block.readValue(&value, index, false);
    return value;
}

void write8(ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value)
{
    block.writeValue(&value, index, false);
}

// The tone-generator commands sent so far as "command: b0 b1 b2" lines.
std::vector<std::string> tgLines(const Testing::Engine& engine)
{
    std::vector<std::string> lines;
    for (const Testing::CapturedTgCommand& c : engine.bridge.tgCommands) {
        char text[48];
        const auto& r = c.records.at(0);
        std::snprintf(text, sizeof text, "%08X: %02X %02X %02X", c.command, r[0], r[1], r[2]);
        lines.push_back(text);
    }
    return lines;
}

struct ChannelMessages : ::testing::Test {
    // The engine's multi as a freshly initialised one: every receive switch
    // on.
    void enter(std::uint32_t state)
    {
        a.getMultiModel()->initialize(false);
        engine.enterState(state);
        engine.clear();
    }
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
    EXPECT_TRUE(a.getVoiceBankSelectTool()->hasMsb());
    EXPECT_EQ(a.receiveProgramChange(0, 5, 17), consumed);
    EXPECT_EQ(read8(voice(), 0), 0x3F);
    EXPECT_EQ(read8(voice(), 1), 0x09);
    EXPECT_EQ(read8(voice(), 2), 5);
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
    a.receiveProgramChange(0, 100, 17);
    EXPECT_EQ(read8(voice(), 1), 0x28);
    EXPECT_EQ(read8(voice(), 2), 31);
    // A pair that names no bank keeps the bank.
    a.receiveBankSelect(false, 0x10, 17, 0);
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
    EXPECT_EQ(read8(part(4).voice, 0), 0x3F);
    EXPECT_EQ(read8(part(4).voice, 1), 0x0A);
    EXPECT_EQ(read8(part(4).voice, 2), 7);
    EXPECT_FALSE(a.getPartBankSelectTool(4)->hasMsb());

    // Receive Program Change off: nothing changes.
    write8(part(4).param8, 26, 0);
    EXPECT_EQ(a.receiveProgramChange(4, 12, 17), consumed);
    EXPECT_EQ(read8(part(4).voice, 2), 7);
    // Receive Bank Select off: the bank select is dropped.
    write8(part(5).param8, 25, 0);
    a.receiveBankSelect(false, 0x3F, 17, 5);
    EXPECT_FALSE(a.getPartBankSelectTool(5)->hasMsb());

    // Channels without a part read and write nothing.
    engine.clear();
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
    EXPECT_EQ(a.receiveNoteOn(18, 60, 100, 17), consumed);
    EXPECT_EQ(a.receiveNoteOff(18, 60, 0, 17), consumed);
    const std::uint32_t own = Assistant::tgiMidiCommand(17);
    char owner[12];
    std::snprintf(owner, sizeof owner, "%08X", own);
    const std::string o = owner;
    EXPECT_EQ(tgLines(engine), (std::vector<std::string>{o + ": F5 02 00", o + ": 92 3C 64", o + ": F5 01 00",
                                                         o + ": F5 02 00", o + ": 82 3C 00", o + ": F5 01 00"}));
    engine.clear();

    EXPECT_EQ(a.receivePitchBend(1, 0x11, 0x40, 17), passedOn);
    EXPECT_EQ(tgLines(engine), (std::vector<std::string>{"01000007: B1 00 40"}));
    write8(part(1).param8, 28, 0); // Receive Pitch Bend off
    EXPECT_EQ(a.receivePitchBend(1, 0, 0x40, 17), consumed);
    write8(part(1).param8, 27, 0); // Receive Ch After Touch off
    engine.clear();                // what the switch edits sent
    EXPECT_EQ(a.receiveAfterTouch(1, 5), consumed);
    EXPECT_EQ(a.receiveAfterTouch(2, 5), passedOn);
    EXPECT_TRUE(engine.bridge.tgCommands.empty());

    EXPECT_EQ(a.receiveRealTimeMessage(0xFA, 3), passedOn);
    EXPECT_EQ(a.receiveRealTimeMessage(0xFB, 17), passedOn);
    EXPECT_TRUE(engine.bridge.tgCommands.empty());
    EXPECT_EQ(a.receiveRealTimeMessage(0xFB, 3), consumed);
    EXPECT_EQ(engine.bridge.tgCommands.size(), 1u);
}

TEST_F(ChannelMessages, AProgramNumberChangeForgetsThePendingBankSelect)
{
    enter(StateTyp_GeneralMulti);
    a.receiveBankSelect(false, 0x3F, 17, 2);
    write8(part(2).voice, 2, 44);
    EXPECT_FALSE(a.getPartBankSelectTool(2)->hasMsb());
}

} // namespace
