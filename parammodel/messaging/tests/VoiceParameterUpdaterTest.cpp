#include "parammodel/messaging/updaters/VoiceParameterUpdater.h"

#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/messaging/tools/GroupIdManagementTool.h"
#include "parammodel/messaging/tools/InsertionUnitManagementTool.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CMA;
using TestSupport::Bytes;

namespace {

constexpr std::uint16_t Common_CutoffFrequency = 15;
constexpr std::uint16_t Part_FilterCutoff = 52;
constexpr std::uint16_t Insertion_ConnectType = 0;
constexpr std::uint32_t TgCmd_Insertion = 0xF0000600;

// Hears what reaches the first updater of a block, with the group id then.
class FirstUpdaterProbe : public ModelSrv::ModelUpdater<std::uint8_t> {
public:
    explicit FirstUpdaterProbe(Assistant* assistant)
        : assistant(assistant)
    {
    }
    void update(ModelSrv::ModelPart*, const std::uint8_t& value, std::uint16_t index) override
    {
        calls.push_back(std::to_string(index) + "=" + std::to_string(value) + "@" +
                        std::to_string(assistant->currentGroupId()));
    }
    using ModelSrv::ModelUpdater<std::uint8_t>::update;
    std::vector<std::string> calls;

private:
    Assistant* assistant;
};

// Takes the place of an insertion block's updaters: hears the words handed
// to the first updater and the completion, with the group id then.
class BlockProbe : public ModelSrv::ModelUpdater<std::uint16_t> {
public:
    BlockProbe(Assistant* assistant, std::string name, std::vector<std::string>& log)
        : assistant(assistant)
        , name(std::move(name))
        , log(log)
    {
    }
    void update(ModelSrv::ModelPart*, const std::uint16_t&, std::uint16_t index) override
    {
        log.push_back(name + std::to_string(index) + "@" + std::to_string(assistant->currentGroupId()));
    }
    void initialize(ModelSrv::ModelPart*) override { log.push_back(name + "done"); }
    using ModelSrv::ModelUpdater<std::uint16_t>::update;

private:
    Assistant* assistant;
    std::string name;
    std::vector<std::string>& log;
};

class VoiceUpdaters : public ::testing::Test {
protected:
    VoiceUpdaters()
    {
        write(assistant().getSystemModel()->system.param8, SystemParameterModel::Param_DeviceNumber, std::uint8_t{0});
        clear();
    }
    Assistant& assistant() { return engine.assistant; }
    VoiceParameterModel& voice(std::uint16_t part) { return *assistant().getVoiceModel(part); }
    void clear() { engine.clear(); }
    std::vector<Bytes> sent() const { return engine.sent(); }
    static Bytes tail(const Bytes& bytes, std::size_t n) { return Bytes(bytes.end() - n, bytes.end()); }
    template <class Block, class V> static void write(Block& block, std::uint16_t index, V value)
    {
        ASSERT_EQ(block.writeValue(&value, index, true), ModelSrv::ModelRes_Success) << index;
    }

    Testing::Engine engine;
};

} // namespace

// Voice mode hands the cutoff to the multi part's first updater (only its
// TG value follows; the multi model keeps its own value); multi mode
// introduces the part before the voice message instead.
TEST_F(VoiceUpdaters, CommonCutoffReachesTheMultiPartOrIsIntroduced)
{
    auto& partBlock = assistant().getMultiModel()->parts[3].param8;
    FirstUpdaterProbe probe(&assistant());
    // The probe takes the place of the multi send updaters (their set keeps
    // them), so that it is the block's first updater.
    partBlock.removeUpdater(nullptr, false);
    partBlock.addUpdater(&probe, false, ModelSrv::ModelPartIndex_All);
    std::uint8_t stored = 0;
    partBlock.readValue(&stored, Part_FilterCutoff, false);

    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    write(voice(3).common.param8, Common_CutoffFrequency, std::uint8_t{80});
    EXPECT_EQ(probe.calls, (std::vector<std::string>{"52=80@40"}));
    std::uint8_t after = 0;
    partBlock.readValue(&after, Part_FilterCutoff, false);
    EXPECT_EQ(after, stored);
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(tail(sent()[0], 2), (Bytes{80, 0xF7}));
    EXPECT_EQ(assistant().currentGroupId(), GroupIdManagementTool::GroupId_Edit);

    probe.calls.clear();
    clear();
    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    write(voice(3).common.param8, Common_CutoffFrequency, std::uint8_t{81});
    EXPECT_TRUE(probe.calls.empty());
    ASSERT_EQ(sent().size(), 2u);
    EXPECT_EQ(tail(sent()[0], 5), (Bytes{0x0D, 0x00, 0x00, 0x03, 0xF7}));
    EXPECT_EQ(tail(sent()[1], 2), (Bytes{81, 0xF7}));
    partBlock.removeUpdater(&probe, false);
}

TEST_F(VoiceUpdaters, ControllerSetSwitchesShareOneByte)
{
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    auto& element = voice(0).elements[1].param8;
    for (std::uint16_t i = 22; i <= 27; ++i)
        write(element, i, std::uint8_t{1});
    clear();
    write(element, 25, std::uint8_t{0}); // "Controller Set4 Element Sw"
    ASSERT_EQ(sent().size(), 1u);
    EXPECT_EQ(tail(sent()[0], 2), (Bytes{0x37, 0xF7}));
}

TEST_F(VoiceUpdaters, ElementSwitchFollowsSoloAndMute)
{
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    auto& editorPart = assistant().getAdditionalModel()->parts[0];
    struct Case {
        std::uint8_t solo, selected, mute;
        std::uint16_t element;
        std::uint8_t expected;
    };
    const Case cases[] = {
        {1, 2, 0, 0, 0}, {1, 2, 0, 2, 1}, {0, 2, 1, 0, 0}, {0, 2, 0, 0, 1}, {0, 2, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.solo) + " " + std::to_string(c.mute) + " element " + std::to_string(c.element));
        write(editorPart.param8, 4, c.solo);
        write(editorPart.param8, 0, c.selected);
        write(editorPart.elements[0].param8, 0, c.mute);
        write(voice(0).elements[c.element].param8, 0, std::uint8_t{0});
        clear();
        write(voice(0).elements[c.element].param8, 0, std::uint8_t{1});
        ASSERT_EQ(sent().size(), 1u);
        EXPECT_EQ(tail(sent()[0], 2), (Bytes{c.expected, 0xF7}));
    }

    // A drum voice's keys are sent as set, solo or not.
    write(editorPart.param8, 4, std::uint8_t{1});
    write(editorPart.param8, 0, std::uint8_t{2});
    ASSERT_EQ(voice(0).common.type.writeValue(1, true), ModelSrv::ModelRes_Success);
    for (const std::uint16_t key : {0, 40}) {
        SCOPED_TRACE(key);
        write(voice(0).elements[key].param8, 0, std::uint8_t{0});
        clear();
        write(voice(0).elements[key].param8, 0, std::uint8_t{1});
        ASSERT_EQ(sent().size(), 1u);
        EXPECT_EQ(tail(sent()[0], 2), (Bytes{1, 0xF7}));
    }
}

// A new connection re-sends the effect it uses, word by word to each
// block's first updater under the mode-transition group, then completes
// the block: both insertion blocks for parallel and serial, the
// insertion-L block for the vocoder. The blocks hold type 0 here, whose
// effect parameters are unused, so only the five header words go.
TEST_F(VoiceUpdaters, ConnectTypeResendsTheBlocksItUses)
{
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    auto& insertion = voice(2).insertion;
    std::vector<std::string> log;
    BlockProbe a(&assistant(), "A", log), b(&assistant(), "B", log), l(&assistant(), "L", log);
    const std::pair<ModelParams<std::uint16_t>*, BlockProbe*> blocks[] = {
        {&insertion.blocks[0].param16, &a}, {&insertion.blocks[1].param16, &b}, {&insertion.param16, &l}};
    for (auto [block, probe] : blocks) {
        block->removeUpdater(nullptr, false);
        block->addUpdater(probe, false, ModelSrv::ModelPartIndex_All);
    }
    const auto header = [](const std::string& name) {
        std::vector<std::string> words;
        for (int w = 0; w < 5; ++w)
            words.push_back(name + std::to_string(w) + "@40");
        words.push_back(name + "done");
        return words;
    };
    std::vector<std::string> both = header("A");
    for (const auto& word : header("B"))
        both.push_back(word);
    struct Case {
        std::uint8_t connectType;
        std::vector<std::string> expected;
    };
    const Case cases[] = {{0, both}, {1, both}, {2, both}, {3, header("L")}};
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.connectType});
        write(insertion.param8, Insertion_ConnectType, std::uint8_t(c.connectType == 0 ? 1 : 0));
        log.clear();
        write(insertion.param8, Insertion_ConnectType, c.connectType);
        EXPECT_EQ(log, c.expected);
        EXPECT_EQ(assistant().currentGroupId(), GroupIdManagementTool::GroupId_Edit);
    }
    for (auto [block, probe] : blocks)
        block->removeUpdater(probe, false);
}

// The insertion records reach the tone generator only through the part's
// insertion unit: the connect type names the unit, the insertion blocks
// need one, the insertion-L block needs unit 0. Nothing is recorded for a
// part without a unit, whatever it re-sends.
TEST_F(VoiceUpdaters, InsertionRecordsNeedThePartsUnit)
{
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    const std::uint16_t part = 2;
    InsertionUnitManagementTool& units = *assistant().getInsertionUnitTool();
    auto& connect = voice(part).insertion.param8;
    struct Case {
        int unit; // -1: the part owns none
        std::uint8_t connectType;
        bool blockRecords;
    };
    const Case cases[] = {{-1, 1, false}, {-1, 3, false}, {0, 1, true}, {0, 3, true}, {5, 1, true}, {5, 3, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.unit) + " " + std::to_string(c.connectType));
        for (std::uint16_t u = 0; u < units.unitCount(); ++u)
            if (units.ownerOfUnit(u) == part)
                units.setOwnerOfUnit(u, units.freeMarker());
        if (c.unit >= 0)
            units.setOwnerOfUnit(static_cast<std::uint16_t>(c.unit), part);
        write(connect, Insertion_ConnectType, std::uint8_t(c.connectType == 1 ? 0 : 1));
        clear();
        write(connect, Insertion_ConnectType, c.connectType);

        std::vector<Testing::CapturedTgCommand> commands;
        for (const auto& command : engine.bridge.tgCommands)
            if (command.command == (TgCmd_Insertion | part))
                commands.push_back(command);
        if (c.unit < 0) {
            EXPECT_TRUE(commands.empty());
            continue;
        }
        ASSERT_FALSE(commands.empty());
        ASSERT_EQ(commands[0].records.size(), 1u);
        using Record = std::array<std::uint8_t, TGInterfaceBuffer::RecordSize>;
        EXPECT_EQ(commands[0].records[0], (Record{0, static_cast<std::uint8_t>(c.unit), 0, 0, 0, 0, 0, c.connectType}));
        EXPECT_EQ(commands.size() > 1, c.blockRecords);
    }
}
