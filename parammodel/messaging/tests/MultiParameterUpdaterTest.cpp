/*
 * Checks how writes to the multi model turn into messages, tone generator commands and changes of
 * insertion unit ownership. The fixture builds a whole engine in multi state, and each test stores
 * its starting values, clears what they sent and then makes the one write it measures. Messages
 * are read from the bridge's commonMessages, tone generator traffic from its tgCommands, and
 * ownership from the insertion unit tool. Some tests enter other states in between, since the mode
 * decides which parts, blocks and addresses take part.
 */
#include "parammodel/messaging/updaters/MultiParameterUpdater.h"

#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/messaging/tools/InsertionUnitManagementTool.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

using namespace CMA;
using TestSupport::Bytes;

namespace {

// Index of the insertion switch in a part's block; the audio input part has its own at index 7.
constexpr std::uint16_t InsertionSwitch = 54;

class MultiUpdaters : public ::testing::Test {
protected:
    MultiUpdaters()
    {
        // Both the device number and the state change may send something, so the clear comes after
        // them and every test starts with empty captures.
        write(a().getSystemModel()->system.param8, SystemParameterModel::Param_DeviceNumber, std::uint8_t{0});
        engine.enterState(StmcSrv::StateTyp_GeneralMulti);
        clear();
    }
    Assistant& a() { return engine.assistant; }
    MultiParameterModel& multi() { return *a().getMultiModel(); }
    InsertionUnitManagementTool& units() { return *a().getInsertionUnitTool(); }
    void clear() { engine.clear(); }
    std::uint8_t read(ModelParams<std::uint8_t>& block, std::uint16_t index)
    {
        std::uint8_t value = 0;
        block.readValue(&value, index, false);
        return value;
    }
    template <class Block, class V> static void write(Block& block, std::uint16_t index, V value)
    {
        // A failed ASSERT leaves only this helper, not the test that called it; the streamed index
        // tells which write was refused.
        ASSERT_EQ(block.writeValue(&value, index, true), ModelSrv::ModelRes_Success) << index;
    }
    // Compares the full command code. Part commands carry the part in their low bits, so part 3
    // has to be asked for as 0xF0000203.
    std::size_t tgWithCommand(std::uint32_t command) const
    {
        std::size_t n = 0;
        for (const auto& c : engine.bridge.tgCommands)
            n += c.command == command ? 1 : 0;
        return n;
    }

    // The engine builds its multi updater set with its other sets: the
    // edits below go through it.
    Testing::Engine engine;
};

} // namespace

TEST_F(MultiUpdaters, PartOneTakesUnitZeroAndItsHolderMovesOn)
{
    // Part 1 off, part 5 off: two units free; then unit 0 goes to part 5.
    write(multi().parts[0].param8, InsertionSwitch, std::uint8_t{0});
    write(multi().parts[4].param8, InsertionSwitch, std::uint8_t{0});
    std::uint16_t unit = 0;
    // Owners are zero-based part indexes: 0 is part 1 and 4 is part 5.
    EXPECT_FALSE(units().findUnitOf(0, unit));
    // Ownership is set by hand while the switch is still off. Switching part 5 on must then keep
    // unit 0 instead of picking another free one, which gives part 1 a holder to displace.
    ASSERT_TRUE(units().setOwnerOfUnit(0, 4));
    write(multi().parts[4].param8, InsertionSwitch, std::uint8_t{1});
    ASSERT_EQ(units().ownerOfUnit(0), 4);

    write(multi().parts[0].param8, InsertionSwitch, std::uint8_t{1});
    EXPECT_EQ(units().ownerOfUnit(0), 0);
    // The displaced part stays switched on and has to own some other unit, which is why two units
    // were freed at the start.
    ASSERT_TRUE(units().findUnitOf(4, unit));
    EXPECT_NE(unit, 0);
    EXPECT_EQ(read(multi().parts[4].param8, InsertionSwitch), 1);
    // Whatever group the hand-over ran under, the edit group must be current again when the write
    // returns.
    EXPECT_EQ(a().currentGroupId(), GroupIdManagementTool::GroupId_Edit);

    // Switching off frees the unit.
    write(multi().parts[4].param8, InsertionSwitch, std::uint8_t{0});
    EXPECT_FALSE(units().findUnitOf(4, unit));
}

TEST_F(MultiUpdaters, ReceiveSwitchesGoOutAsTheirGroupsMask)
{
    auto& part = multi().parts[2].param8;
    // The mask is built from the stored values of the whole group, so all five switches are set
    // before one is turned off. The four still on give 4 + 8 + 16 + 32 = 0x3C.
    for (std::uint16_t i = 24; i <= 28; ++i)
        write(part, i, std::uint8_t{1});
    clear();
    write(part, 28, std::uint8_t{0}); // "Receive Pitch Bend"
    ASSERT_EQ(engine.bridge.commonMessages.size(), 1u);
    const Bytes& bytes = engine.bridge.commonMessages[0].bytes;
    EXPECT_EQ(Bytes(bytes.end() - 2, bytes.end()), (Bytes{0x3C, 0xF7})); // bits 2-5
}

// A common offset makes every part (the first four in performance) send its
// TG value again; the parts send no message, the common one only where it
// has an address (performance).
TEST_F(MultiUpdaters, CommonAttackReachesThePartsTgOnly)
{
    struct Case {
        std::uint32_t state;
        std::size_t partRecords;
        std::size_t messages;
    };
    // The expected counts are per state: 16 parts and no message in multi, four parts and one
    // message in performance.
    const Case cases[] = {{StmcSrv::StateTyp_GeneralMulti, 16, 0}, {StmcSrv::StateTyp_GeneralPerformance, 4, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        engine.enterState(c.state);
        // 60 is stored first so that the write of 70 is a real change in each round, even where
        // the round before left 70 behind.
        write(multi().common.param8, 4, std::uint8_t{60});
        clear();
        write(multi().common.param8, 4, std::uint8_t{70}); // "AEG Attack Time"
        std::size_t partRecords = 0;
        // The part index is or-ed into the command, so the sum covers 0xF0000200 to 0xF000020F and
        // no other commands.
        for (std::uint16_t p = 0; p < 16; ++p)
            partRecords += tgWithCommand(0xF0000200u | p);
        EXPECT_EQ(partRecords, c.partRecords);
        ASSERT_EQ(engine.bridge.commonMessages.size(), c.messages);
        if (c.messages == 1) {
            const Bytes& bytes = engine.bridge.commonMessages[0].bytes;
            ASSERT_GE(bytes.size(), 9u);
            EXPECT_EQ(Bytes(bytes.begin() + 6, bytes.begin() + 9), (Bytes{0x30, 0x00, 0x21}));
        }
    }
}

TEST_F(MultiUpdaters, SecondAudioInputPartSendsNothing)
{
    // The write below indexes the second audio input part, so the test stops here if the model has
    // only one.
    ASSERT_GE(multi().audioInputParts.getElementCount(), 2);
    write(multi().audioInputParts[1].param8, 0, std::uint8_t{3});
    EXPECT_TRUE(engine.bridge.commonMessages.empty());
    EXPECT_TRUE(engine.bridge.tgCommands.empty());
}

TEST_F(MultiUpdaters, PartSwitchedOnUnderAnotherPartsSoloIsSilent)
{
    auto& editor = a().getAdditionalModel()->common.param8;
    write(editor, 3, std::uint8_t{1}); // "Part Solo Switch"
    write(editor, 0, std::uint8_t{3}); // "Current Select Part"
    // Part index 3 is the selected, soloed one and sends its switch as 1. Part index 0 is switched
    // on in the model as well, but the tone generator is told 0.
    for (const auto& [part, expected] : {std::pair<std::uint16_t, std::uint8_t>{0, 0}, {3, 1}}) {
        SCOPED_TRACE(part);
        // Switched off first and cleared, so that only the switching on is looked at.
        write(multi().parts[part].param8, 0, std::uint8_t{0});
        clear();
        write(multi().parts[part].param8, 0, std::uint8_t{1});
        bool found = false;
        for (const auto& c : engine.bridge.tgCommands)
            if (c.command == (0xF0000200u | part) && !c.records.empty()) {
                // The last record of a command counts, as it is the value that stands in the end.
                EXPECT_EQ(c.records.back()[7], expected);
                found = true;
            }
        // Without this check the loop would pass when no command for the part was sent at all.
        EXPECT_TRUE(found);
    }
}

// A receive switch sends its TG value where the part table has a record,
// and the controller's code where the tone generator knows the controller;
// "Receive Volume/Expression" takes its second record in multi and demo
// mode only (it has none at present).
TEST_F(MultiUpdaters, ReceiveSwitchRecordsNameTheirController)
{
    using Code = std::array<std::uint8_t, 4>;
    // codes lists bytes 0 to 3 of every expected record in order; an empty list means that the
    // switch sends no record.
    struct Case {
        std::uint16_t index;
        std::vector<Code> codes;
    };
    const Case cases[] = {
        {24, {{0, 0, 0, 0}}},
        {27, {}},
        {28, {{0, 0, 0, 0}}},
        {29, {{0, 0, 0, 0}}},
        {32, {}},
        {33, {{0, 0, 0, 4}}},
        {34, {{0, 0, 0, 12}}},
        {35, {{0, 0, 0, 5}}},
        {36, {{0, 0, 0, 7}}},
        {37, {{0, 0, 0, 6}}},
        {38, {{0, 0, 0, 8}}},
        {39, {{0, 0, 0, 9}}},
        {40, {{0, 0, 0, 13}}},
        {41, {{0, 0, 0, 14}}},
    };
    const std::uint16_t p = 6;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        // Stored as 1 first, so that the 0 after the clear is a change; byte 7 of each record then
        // has to be 0.
        write(multi().parts[p].param8, c.index, std::uint8_t{1});
        clear();
        write(multi().parts[p].param8, c.index, std::uint8_t{0});
        std::vector<Code> codes;
        for (const auto& command : engine.bridge.tgCommands) {
            ASSERT_EQ(command.command, 0xF0000200u | p);
            for (const auto& record : command.records) {
                codes.push_back(Code{record[0], record[1], record[2], record[3]});
                EXPECT_EQ(record[7], 0);
            }
        }
        // Comparing the whole list also fixes the number of records, so an extra one fails even if
        // its code is right.
        EXPECT_EQ(codes, c.codes);
    }
}

// Taking or giving up a unit tells the tone generator the unit's new owner:
// the part, 64 for the audio input, 127 when it becomes free.
TEST_F(MultiUpdaters, UnitRecordsNameTheNewOwner)
{
    // Three switches are turned off so that a unit is free whichever owner asks for it.
    write(multi().parts[2].param8, InsertionSwitch, std::uint8_t{0});
    write(multi().audioInputParts[0].param8, 7, std::uint8_t{0});
    write(multi().parts[9].param8, InsertionSwitch, std::uint8_t{0});
    std::uint16_t freeUnit = 0;
    // Looked up before any switch is turned on: both owners must be given exactly this unit.
    ASSERT_TRUE(units().findFreeUnit(freeUnit));
    struct Case {
        ModelParams<std::uint8_t>* block;
        std::uint16_t index;
        std::uint8_t owner;
    };
    const Case cases[] = {{&multi().parts[9].param8, InsertionSwitch, 9}, {&multi().audioInputParts[0].param8, 7, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.owner});
        // On comes before off, so each owner hands the unit back and the next case finds the same
        // one free.
        for (const std::uint8_t on : {1, 0}) {
            clear();
            write(*c.block, c.index, on);
            ASSERT_EQ(tgWithCommand(0xF0000100u), 1u);
            for (const auto& command : engine.bridge.tgCommands)
                if (command.command == 0xF0000100u) {
                    ASSERT_EQ(command.records.size(), 1u);
                    // Byte 3 holds the owner and byte 7 the unit. The record for switching off
                    // still names the unit, now with 127 as its owner.
                    EXPECT_EQ(command.records[0][3], on == 1 ? c.owner : 127);
                    EXPECT_EQ(command.records[0][7], freeUnit);
                }
        }
    }
}

// The A/D insertion blocks (the multi model's, and the system model's in
// voice mode) reach the tone generator only through the audio input's unit,
// which each record names by its code.
TEST_F(MultiUpdaters, AudioInsertionRecordsGoThroughTheAudioInputsUnit)
{
    write(multi().audioInputParts[0].param8, 7, std::uint8_t{0});
    struct Case {
        std::uint32_t state;
        ModelParams<std::uint16_t>* block;
        int unit; // -1: the audio input owns none
    };
    auto* multiBlock = &multi().adInsertion.blocks[0].param16;
    auto* systemBlock = &a().getSystemModel()->adInsertion.blocks[1].param16;
    const Case cases[] = {
        {StmcSrv::StateTyp_GeneralMulti, multiBlock, -1},
        {StmcSrv::StateTyp_GeneralMulti, multiBlock, 3},
        {StmcSrv::StateTyp_GeneralVoice, systemBlock, -1},
        {StmcSrv::StateTyp_GeneralVoice, systemBlock, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + " unit " + std::to_string(c.unit));
        engine.enterState(c.state);
        std::uint16_t held = 0;
        // The audio input may hold units from an earlier round or from the state change. Each pass
        // frees the one that was found, so the loop ends when it owns none.
        while (units().findUnitOf(InsertionUnitManagementTool::Owner_ADPart, held))
            units().setOwnerOfUnit(held, units().freeMarker());
        // The unit is assigned through the tool and not by the switch, so the test can choose its
        // number.
        if (c.unit >= 0)
            units().setOwnerOfUnit(static_cast<std::uint16_t>(c.unit), InsertionUnitManagementTool::Owner_ADPart);
        clear();
        write(*c.block, 4, std::uint16_t{0});
        std::size_t records = 0;
        for (const auto& command : engine.bridge.tgCommands) {
            ASSERT_EQ(command.command, 0xF0000640u);
            for (const auto& record : command.records) {
                // A record byte can never equal -1, so in the cases without a unit any record at
                // all fails here.
                EXPECT_EQ(record[1], c.unit);
                ++records;
            }
        }
        // Ties both directions together: records appear when a unit is owned, and none when it is
        // not.
        EXPECT_EQ(records > 0, c.unit >= 0);
    }
}

// A unit the audio input takes gets the A/D insertion connect type of the
// mode: the system's in voice mode, the multi's otherwise.
TEST_F(MultiUpdaters, AudioInputUnitTakesTheModesConnectType)
{
    auto& audio = multi().audioInputParts[0].param8;
    struct Case {
        std::uint32_t state;
        ModelParams<std::uint8_t>* connectBlock;
        std::uint16_t connectIndex;
        std::uint8_t connectType;
    };
    // The two connect types differ on purpose. In the second round the system block still holds 2,
    // so taking the type from the wrong model would show up against the expected 1.
    const Case cases[] = {
        {StmcSrv::StateTyp_GeneralVoice, &a().getSystemModel()->system.param8, 27, 2},
        {StmcSrv::StateTyp_GeneralMulti, &multi().common.param8, 40, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        engine.enterState(c.state);
        write(audio, 7, std::uint8_t{0});
        write(multi().parts[6].param8, InsertionSwitch, std::uint8_t{0}); // at most eight switches are on
        write(*c.connectBlock, c.connectIndex, c.connectType);
        std::uint16_t unit = 0;
        // The free unit is noted before the audio input is switched on, and it must be the one
        // taken.
        ASSERT_TRUE(units().findFreeUnit(unit));
        clear();
        write(audio, 7, std::uint8_t{1});
        std::uint16_t held = 0;
        ASSERT_TRUE(units().findUnitOf(InsertionUnitManagementTool::Owner_ADPart, held));
        EXPECT_EQ(held, unit);
        const auto& commands = engine.bridge.tgCommands;
        ASSERT_GE(commands.size(), 2u);
        // The order matters: the first command names 64 as the unit's owner, and only then does
        // the second send that unit its connect type in byte 7.
        EXPECT_EQ(commands[0].command, 0xF0000100u);
        EXPECT_EQ(commands[0].records[0][3], 64);
        EXPECT_EQ(commands[1].command, 0xF0000640u);
        using Record = std::array<std::uint8_t, TGInterfaceBuffer::RecordSize>;
        EXPECT_EQ(commands[1].records[0], (Record{0, static_cast<std::uint8_t>(unit), 0, 0, 0, 0, 0, c.connectType}));
        EXPECT_EQ(a().currentGroupId(), GroupIdManagementTool::GroupId_Edit);
    }
}
