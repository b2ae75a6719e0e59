// The editor-state updater set: editor values as parameter changes and
// tone-generator commands, compare mode, and the solo, mute and bypass
// re-sends through the other models' first updaters.

#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/jobs/JobReceiver.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/MixCompareJobs.h"
#include "parammodel/tests/BlockValues.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

using namespace CMA;
using TestSupport::fromHex;

namespace {

constexpr std::uint32_t Voice = StmcSrv::StateTyp_GeneralVoice;
constexpr std::uint32_t Performance = StmcSrv::StateTyp_GeneralPerformance;
constexpr std::uint32_t Multi = StmcSrv::StateTyp_GeneralMulti;

using ParamTest::at;
using ParamTest::put;

struct Engine : Testing::EngineIn {
    using EngineIn::EngineIn;
    AdditionalParameterModel* editor() { return assistant.getAdditionalModel(); }
};

// Stands in for another model's convert updater: records what it is handed
// and the output group it sees.
template <class T> struct Recorder : ModelSrv::ModelUpdater<T> {
    struct Call {
        std::uint16_t index;
        T value;
        std::uint16_t group;
    };
    explicit Recorder(Assistant* a)
        : assistant(a)
    {
    }
    void update(ModelSrv::ModelPart*, const T& value, std::uint16_t index) override
    {
        calls->push_back({index, value, assistant->currentGroupId()});
    }
    Assistant* assistant;
    std::shared_ptr<std::vector<Call>> calls = std::make_shared<std::vector<Call>>();
};

// Makes a recorder the block's only updater (the block owns it), in the
// place of its convert updater. The engine's rule updaters on the block are
// taken off: their owner keeps them.
template <class T> std::shared_ptr<std::vector<typename Recorder<T>::Call>> record(Assistant& a, ModelParams<T>& block)
{
    block.removeUpdater(nullptr, false);
    auto* recorder = new Recorder<T>(&a);
    auto calls = recorder->calls;
    block.addUpdater(recorder, false, ModelSrv::ModelPartIndex_All);
    return calls;
}

// A compare job: remembers the first byte (and the part, for the voice
// form) of every request.
struct CompareJob : JobReceiver {
    CompareJob(JobTools* tools, std::uint32_t event)
        : JobReceiver(tools, event)
    {
    }
    std::uint32_t execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*) override
    {
        request->rewind();
        unsigned char first = 0;
        std::uint16_t part = 0xFFFF;
        EvtSrv::readByte(*request, first);
        EvtSrv::readUShort(*request, part);
        requests.push_back({first, part});
        return JOB::Result_Success;
    }
    // Selectors 2 and 3 arrive here, the request behind the selector.
    std::uint32_t execOther(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*, std::uint8_t selector) override
    {
        std::uint16_t part = 0xFFFF;
        EvtSrv::readUShort(*request, part);
        requests.push_back({selector, part});
        return JOB::Result_Success;
    }
    std::vector<std::pair<unsigned char, std::uint16_t>> requests;
};

struct CompareJobs {
    explicit CompareJobs(Assistant& a)
        : a(a)
    {
        for (CompareJob* job : {&multi, &voice, &perf})
            a.getBulkReceiver()->push_back(job);
    }
    ~CompareJobs() { a.getBulkReceiver()->clear(); }
    Assistant& a;
    CompareJob multi{a.getJobTools(), EvtTyp_RecallCompareOfMulti};
    CompareJob voice{a.getJobTools(), EvtTyp_RecallCompareOfVoice};
    CompareJob perf{a.getJobTools(), EvtTyp_RecallCompareOfPerf};
};

} // namespace

// Solo and mute carry the part in the low bits and the switch in bit 7;
// the assignable switches share one address; the bypass byte packs four
// switches.
TEST(AdditionalParameterUpdater, EditorValuesAsParameterChanges)
{
    enum Block { Common, Part2, Part3, Part5, Bypass };
    struct Case {
        const char* what;
        std::vector<std::pair<std::uint16_t, std::uint8_t>> before;
        Block block;
        std::uint16_t index;
        std::uint8_t value;
        const char* expected;
    };
    const Case cases[] = {
        {"part solo on, part 5 selected", {{0, 5}}, Common, 3, 1, "F0 43 10 7F 1C 00 64 01 00 01 05 F7"},
        {"part solo off", {{0, 5}, {3, 1}}, Common, 3, 0, "F0 43 10 7F 1C 00 64 01 00 00 05 F7"},
        {"part 3 muted", {}, Part3, 3, 1, "F0 43 10 7F 1C 00 64 00 00 01 03 F7"},
        {"part 3 unmuted", {{3, 1}}, Part3, 3, 0, "F0 43 10 7F 1C 00 64 00 00 00 03 F7"},
        {"assignable 1 on, 2 off (18)", {}, Part2, 5, 1, "F0 43 10 7F 1C 00 70 05 00 01 02 F7"},
        {"assignable both on (50)", {{5, 1}}, Part2, 6, 1, "F0 43 10 7F 1C 00 70 05 00 03 02 F7"},
        {"reverb and insertion bypassed (5)", {{0, 1}}, Bypass, 2, 1, "F0 43 10 7F 1C 00 70 03 00 05 F7"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine;
        AdditionalParameterModel* editor = engine.editor();
        ModelParams<std::uint8_t>* block = nullptr;
        switch (c.block) {
        case Common:
            block = &editor->common.param8;
            break;
        case Part2:
            block = &editor->parts[2].param8;
            break;
        case Part3:
            block = &editor->parts[3].param8;
            break;
        case Part5:
            block = &editor->parts[5].param8;
            break;
        case Bypass:
            block = &editor->bypass.param8;
            break;
        }
        for (auto [index, value] : c.before)
            put(*block, index, value);
        engine.clear();
        put(*block, c.index, c.value);
        ASSERT_EQ(engine.sent().size(), 1u);
        EXPECT_EQ(engine.sent()[0], fromHex(c.expected));
    }
}

// Solo re-sends "Part Switch" of every part of the mode through the multi
// model's first updater under group 40; the multi model sends nothing of
// its own; selecting another part re-applies solo.
TEST(AdditionalParameterUpdater, PartSoloResendsPartSwitches)
{
    struct Case {
        std::uint32_t state;
        std::size_t parts;
    };
    for (const Case& c : {Case{Multi, 16}, Case{Performance, 4}, Case{Voice, 1}}) {
        SCOPED_TRACE(c.state);
        Engine engine(c.state);
        Assistant& a = engine.assistant;
        MultiParameterModel* multi = a.getMultiModel();
        std::vector<std::shared_ptr<std::vector<Recorder<std::uint8_t>::Call>>> calls;
        for (std::uint16_t p = 0; p < multi->parts.getElementCount(); ++p)
            calls.push_back(record(a, multi->parts[p].param8));

        put<std::uint8_t>(engine.editor()->common.param8, 3, 1);
        for (std::size_t p = 0; p < calls.size(); ++p) {
            ASSERT_EQ(calls[p]->size(), p < c.parts ? 1u : 0u) << "part " << p;
            if (p < c.parts) {
                EXPECT_EQ((*calls[p])[0].index, 0);
                EXPECT_EQ((*calls[p])[0].group, GroupIdManagementTool::GroupId_ModeTransition);
            }
        }
        EXPECT_NE(a.currentGroupId(), GroupIdManagementTool::GroupId_ModeTransition) << "group restored";

        put<std::uint8_t>(engine.editor()->common.param8, 0, 2);
        EXPECT_EQ(calls[0]->size(), 2u) << "solo re-applied for the new selection";
        EXPECT_EQ(engine.sent().back(), fromHex("F0 43 10 7F 1C 00 64 01 00 01 02 F7"));
    }
}

// Part mute re-sends that part's switch only; element mute and element
// solo re-send voice element switches.
TEST(AdditionalParameterUpdater, MuteAndElementSoloResendSwitches)
{
    Engine engine;
    Assistant& a = engine.assistant;
    auto part3 = record(a, a.getMultiModel()->parts[3].param8);
    auto part4 = record(a, a.getMultiModel()->parts[4].param8);
    put<std::uint8_t>(engine.editor()->parts[3].param8, 3, 1);
    EXPECT_EQ(part3->size(), 1u);
    EXPECT_TRUE(part4->empty());

    VoiceParameterModel* voice = a.getVoiceModel(1);
    ASSERT_NE(voice, nullptr);
    std::vector<std::shared_ptr<std::vector<Recorder<std::uint8_t>::Call>>> elements;
    for (std::uint16_t e = 0; e < voice->elements.getElementCount(); ++e)
        elements.push_back(record(a, voice->elements[e].param8));
    ASSERT_GE(elements.size(), 3u);
    put<std::uint8_t>(engine.editor()->parts[1].elements[2].param8, 0, 1);
    for (std::size_t e = 0; e < elements.size(); ++e)
        EXPECT_EQ(elements[e]->size(), e == 2 ? 1u : 0u) << "element " << e;

    // Element solo visits the eight voice elements (a drum voice's further
    // keys are left alone).
    ASSERT_GT(elements.size(), 8u);
    put<std::uint8_t>(engine.editor()->parts[1].param8, 4, 1);
    for (std::size_t e = 0; e < elements.size(); ++e) {
        SCOPED_TRACE(e);
        if (e >= 8) {
            EXPECT_TRUE(elements[e]->empty());
            continue;
        }
        ASSERT_FALSE(elements[e]->empty());
        EXPECT_EQ(elements[e]->back().index, 0);
        EXPECT_EQ(elements[e]->back().group, GroupIdManagementTool::GroupId_ModeTransition);
    }
}

// Master EQ bypass re-sends the mode's master EQ block; reverb bypass the
// published words of the reverb block.
TEST(AdditionalParameterUpdater, BypassResendsEffectBlocks)
{
    Engine engine;
    Assistant& a = engine.assistant;
    auto eq = record(a, a.getMultiModel()->masterEq.param8);
    auto systemEq = record(a, a.getSystemModel()->masterEq.param8);
    put<std::uint8_t>(engine.editor()->bypass.param8, 3, 1);
    EXPECT_EQ(eq->size(), 18u);
    EXPECT_TRUE(systemEq->empty());

    auto reverb = record(a, a.getMultiModel()->reverb.param16);
    put<std::uint8_t>(engine.editor()->bypass.param8, 0, 1);
    EXPECT_FALSE(reverb->empty());
    for (const auto& call : *reverb)
        EXPECT_EQ(call.group, GroupIdManagementTool::GroupId_ModeTransition);
    EXPECT_EQ(engine.sent().back(), fromHex("F0 43 10 7F 1C 00 70 03 00 14 F7"));
}

// With the engine's own multi updaters in place, the reverb bypass reaches
// the tone generator as the reverb type word 0.
TEST(AdditionalParameterUpdater, BypassReachesTheToneGeneratorThroughTheMultiUpdaters)
{
    Engine engine;
    put<std::uint8_t>(engine.editor()->bypass.param8, 0, 1);
    const auto& commands = engine.bridge.tgCommands;
    EXPECT_TRUE(std::any_of(commands.begin(), commands.end(), [](const auto& command) {
        return command.command == 0xF0000500u && !command.records.empty() && command.records[0][6] == 0x80 &&
               command.records[0][7] == 0x00;
    }));
}

// Entering compare (1 -> 2) has the mixing compare job put the edit aside
// and drops writes to the multi and voice models until it is left (2 ->
// 1), which brings the edit back.
TEST(AdditionalParameterUpdater, CompareModeOfTheCommonNode)
{
    Engine engine;
    Assistant& a = engine.assistant;
    CompareJobs jobs(a);
    std::vector<JobReceiver*> found;
    ASSERT_TRUE(a.getJobReceiver(EvtTyp_RecallCompareOfMulti, found));
    auto* compare = dynamic_cast<MixRecallCompare*>(found.front());
    ASSERT_NE(compare, nullptr);
    auto& common = engine.editor()->common.param8;
    MultiParameterModel* multi = a.getMultiModel();
    put<std::uint8_t>(common, 2, 1);
    EXPECT_TRUE(compare->isRecallBufferEmpty()) << "0 -> 1 posts nothing";

    put<std::uint8_t>(common, 2, 2);
    EXPECT_FALSE(compare->isRecallBufferEmpty());
    EXPECT_EQ(at(common, 2), 2);
    EXPECT_EQ(at(common, 6), 1) << "compare state flag";

    const std::uint8_t before = at(multi->parts[0].param8, 11);
    put<std::uint8_t>(multi->parts[0].param8, 11, static_cast<std::uint8_t>(before ^ 1));
    EXPECT_EQ(at(multi->parts[0].param8, 11), before);
    const std::uint8_t elementBefore = at<std::uint8_t>(a.getVoiceModel(0)->elements[0].param8, 10);
    put<std::uint8_t>(a.getVoiceModel(0)->elements[0].param8, 10, static_cast<std::uint8_t>(elementBefore ^ 1));
    EXPECT_EQ(at<std::uint8_t>(a.getVoiceModel(0)->elements[0].param8, 10), elementBefore);

    put<std::uint8_t>(common, 2, 1);
    EXPECT_TRUE(compare->isRecallBufferEmpty());
    EXPECT_EQ(at(common, 6), 0);
    put<std::uint8_t>(multi->parts[0].param8, 11, static_cast<std::uint8_t>(before ^ 1));
    EXPECT_EQ(at(multi->parts[0].param8, 11), before ^ 1);

    put<std::uint8_t>(common, 2, 0);
    EXPECT_TRUE(compare->isRecallBufferEmpty()) << "1 -> 0 posts nothing";
    EXPECT_TRUE(jobs.multi.requests.empty()) << "the job is found before the stand-in";
    EXPECT_TRUE(jobs.perf.requests.empty());
}

TEST(AdditionalParameterUpdater, CompareModeOfAPart)
{
    Engine engine;
    Assistant& a = engine.assistant;
    CompareJobs jobs(a);
    a.getVoiceModels()->initialize();
    // The voice compare job takes the part's posts: 1 -> 2 sets the edit
    // aside and plays the part's voice as stored (here, with no stored
    // content, an initialised one); 2 -> 1 brings the edit back.
    auto& element = a.getVoiceModel(4)->elements[0].param8;
    const std::uint8_t initial = at<std::uint8_t>(element, 10);
    put<std::uint8_t>(element, 10, static_cast<std::uint8_t>(initial ^ 1));
    auto& part = engine.editor()->parts[4].param8;
    put<std::uint8_t>(part, 2, 1);
    put<std::uint8_t>(part, 2, 2);
    EXPECT_EQ(at<std::uint8_t>(element, 10), initial);
    EXPECT_EQ(at<std::uint8_t>(part, 2), 2);
    EXPECT_FALSE(a.getMultiModel()->parts[4].param8.isUpdateEnabled());
    EXPECT_TRUE(a.getMultiModel()->parts[3].param8.isUpdateEnabled());

    put<std::uint8_t>(part, 2, 1);
    EXPECT_EQ(at<std::uint8_t>(element, 10), initial ^ 1);
    EXPECT_TRUE(a.getMultiModel()->parts[4].param8.isUpdateEnabled());
    EXPECT_TRUE(jobs.voice.requests.empty()) << "the job is found before the stand-in";
    EXPECT_TRUE(jobs.multi.requests.empty());
}

// Only three system-node indices become tone-generator commands.
TEST(AdditionalParameterUpdater, SystemNodeIndicesAsToneGeneratorCommands)
{
    struct Case {
        std::uint16_t index;
        bool command;
    };
    for (const Case& c : {Case{8, true}, Case{12, true}, Case{13, true}, Case{0, false}, Case{9, false}}) {
        SCOPED_TRACE(c.index);
        Engine engine;
        auto& system = engine.editor()->system.param8;
        put<std::uint8_t>(system, c.index, static_cast<std::uint8_t>(at(system, c.index) ^ 1));
        EXPECT_EQ(engine.bridge.tgCommands.size(), c.command ? 1u : 0u);
        EXPECT_TRUE(engine.sent().empty());
    }
}

TEST(AdditionalParameterUpdater, DestroyedSetSendsNothing)
{
    Engine engine;
    Assistant& a = engine.assistant;
    auto part0 = record(a, a.getMultiModel()->parts[0].param8);
    a.deleteUpdaters();
    AdditionalParameterModel* editor = engine.editor();
    put<std::uint8_t>(editor->common.param8, 3, 1);
    put<std::uint8_t>(editor->parts[3].param8, 3, 1);
    put<std::uint8_t>(editor->bypass.param8, 0, 1);
    put<std::uint8_t>(editor->system.param8, 12, 50);
    put<std::uint16_t>(editor->tempo.param16, 0, 1000);
    EXPECT_TRUE(engine.sent().empty());
    EXPECT_TRUE(engine.bridge.tgCommands.empty());
    EXPECT_TRUE(part0->empty());
}

// The remaining editor blocks: what one write sends.
TEST(AdditionalParameterUpdater, OtherEditorBlocks)
{
    enum Block { VoiceNode, Tempo16, Utility, Favorite, CommonFlag };
    struct Case {
        const char* what;
        std::uint32_t state;
        Block block;
        std::uint16_t index;
        std::uint16_t value;
        std::size_t messages;
        std::size_t commands;
    };
    const Case cases[] = {
        {"voice bank MSB", Voice, VoiceNode, 0, 5, 1, 0},
        {"voice index without address", Voice, VoiceNode, 4, 1, 0, 0},
        {"internal tempo", Multi, Tempo16, 0, 1200, 0, 1},
        {"quick setup number", Multi, Utility, 1, 2, 1, 0},
        {"another utility index", Multi, Utility, 0, 1, 0, 0},
        {"favorite flag", Multi, Favorite, 3, 1, 1, 0},
        {"favorite program alone", Multi, Favorite, 2, 9, 0, 0},
        {"compare state flag in Multi", Multi, CommonFlag, 6, 1, 1, 0},
        {"compare state flag in Performance", Performance, CommonFlag, 6, 1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Engine engine(c.state);
        AdditionalParameterModel* editor = engine.editor();
        const auto v8 = static_cast<std::uint8_t>(c.value);
        switch (c.block) {
        case VoiceNode:
            put(editor->voice.param8, c.index, v8);
            break;
        case Tempo16:
            put(editor->tempo.param16, c.index, c.value);
            break;
        case Utility:
            put(editor->utility.param8, c.index, v8);
            break;
        case Favorite:
            put(editor->favorite.param8, c.index, v8);
            break;
        case CommonFlag:
            put(editor->common.param8, c.index, v8);
            break;
        }
        EXPECT_EQ(engine.sent().size(), c.messages);
        EXPECT_EQ(engine.bridge.tgCommands.size(), c.commands);
        if (c.block == VoiceNode && c.messages == 1) {
            EXPECT_EQ(engine.sent()[0], fromHex("F0 43 10 7F 1C 00 65 00 00 05 F7"));
        }
    }
}

// Through the voice model's own updaters: element mute and element solo
// change tone-generator values only, no parameter change goes out.
TEST(AdditionalParameterUpdater, ElementMuteReachesTheToneGeneratorOnly)
{
    Engine engine;
    auto& part = engine.editor()->parts[1];
    put<std::uint8_t>(part.elements[2].param8, 0, 1);
    EXPECT_FALSE(engine.bridge.tgCommands.empty());
    EXPECT_TRUE(engine.sent().empty());

    engine.clear();
    put<std::uint8_t>(part.param8, 4, 1);
    EXPECT_FALSE(engine.bridge.tgCommands.empty());
    EXPECT_TRUE(engine.sent().empty());
}
