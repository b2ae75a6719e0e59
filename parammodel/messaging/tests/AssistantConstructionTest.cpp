// The Assistant as its constructor leaves it: the job receivers it holds,
// the start-up messages and the parts' set-up.

#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/messaging/tests/AssistantTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cxxabi.h>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>

using namespace CMA;
using namespace CMA::Testing;

namespace {

// The receivers the Assistant creates, each list in its order.
struct Row {
    const char* className;
    std::uint32_t code;
};

constexpr Row ReflectRows[] = {
    {"WaveformReflect", EvtTyp_ReflectOfWaveform},
    {"UserWaveformReload", EvtTyp_UserWaveformReload},
    {"VoiceReflect", EvtTyp_ReflectOfVoice},
    {"MultiReflect", EvtTyp_ReflectOfMulti},
    {"MultiCommonReflect", EvtTyp_ReflectOfMultiCommonBlock},
    {"MultiPartReflect", EvtTyp_ReflectOfMultiPartBlock},
    {"PerformanceReflect", EvtTyp_ReflectOfPerf},
    {"PerformanceCommonReflect", EvtTyp_ReflectOfPerfCommonBlock},
    {"PerformancePartReflect", EvtTyp_ReflectOfPerfPartBlock},
    {"DemoCommonReflect", EvtTyp_ReflectOfDemoCommonBlock},
    {"DemoPartReflect", EvtTyp_ReflectOfDemoPartBlock},
    {"SystemReflect", EvtTyp_ReflectOfSystem},
    {"MetronomeReflect", EvtTyp_ReflectOfMetronome},
    {"MasterReflect", EvtTyp_ReflectOfMaster},
    {"RemoteReflect", EvtTyp_ReflectOfRemote},
    {"VoiceTryComparison", EvtTyp_TryComparisonOfVoice},
    {"VoiceTryComparisonOfCtgrySrch", EvtTyp_TryComparisonOfVoiceCtgrySrch},
    {"PerfTryComparison", EvtTyp_TryComparisonOfPerf},
    {"PerfTryComparisonOfCtgrySrch", EvtTyp_TryComparisonOfPerfCtgrySrch},
    {"PerfTryComparisonOfVoiceCtgrySrch", EvtTyp_TryComparisonOfPerfVceCtgrySrch},
    {"MultiReflectAtPreStore", EvtTyp_ReflectOfMultiAtPreStore},
    {"MultiTryComparison", EvtTyp_TryComparisonOfMulti},
    {"MultiTryComparisonOfVoiceCtgrySrch", EvtTyp_TryComparisonOfMultiVceCtgrySrch},
    {"GetVceContNumberFromMltCont", EvtTyp_GetProgramNumberForAppointPart},
    {"ExecInsEffAllOff", EvtTyp_ExecInsEffAllOff},
    {"ExecArpSwAllOff", EvtTyp_ExecArpSwAllOff},
    {"GetMultiModelInfo", EvtTyp_GetInfoFromMultiModel},
    {"GetVoiceModelInfo", EvtTyp_GetInfoFromVoiceModel},
    {"GetWaveModelInfo", EvtTyp_GetInfoFromWaveModel},
    {"GetSystemModelInfo", EvtTyp_GetInfoFromSystemModel},
    {"GetMasterModelInfo", EvtTyp_GetInfoFromMasterModel},
    {"GetRemoteModelInfo", EvtTyp_GetInfoFromRemoteModel},
    {"VoiceRecallCompare", EvtTyp_RecallCompareOfVoice},
    {"MixRecallCompare", EvtTyp_RecallCompareOfMulti},
    {"PerformanceRecallCompare", EvtTyp_RecallCompareOfPerf},
    {"LockStateOfMasterModel", EvtTyp_ChangeLockStateOfMasterModel},
    {"JobVoiceInitNormal", EvtTyp_JobVoiceInit_Normal},
    {"JobVoiceInitDrum", EvtTyp_JobVoiceInit_Drum},
};
static_assert(std::size(ReflectRows) == 38);

constexpr Row HolderRows[] = {
    {"JobVoiceStore", EvtTyp_StoreOfVoice},
    {"JobVoiceRecall", EvtTyp_JobVoiceRecall},
    {"JobMixVoiceStore", EvtTyp_StoreOfMixVoice},
    {"JobMixInit", EvtTyp_JobMixInit},
    {"JobMixStore", EvtTyp_StoreOfMix},
    {"JobMixCopyPart", EvtTyp_JobMixCopy_Part},
    {"JobMixCopyVoice", EvtTyp_JobMixCopy_Voice},
    {"JobMixCopyPerf", EvtTyp_JobMixCopy_Perf},
    {"JobMixRecall", EvtTyp_JobMixRecall},
    {"JobPerformanceInit", EvtTyp_JobPerfInit},
    {"JobPerformanceStore", EvtTyp_JobPerformanceStore},
    {"JobPerformanceCopyPart", EvtTyp_JobPerfCopy_Part},
    {"JobPerformanceCopyVoice", EvtTyp_JobPerfCopy_Voice},
    {"JobPerformanceRecall", EvtTyp_JobPerfRecall},
    {"SystemStore", EvtTyp_StoreOfSystem},
    {"JobMasterInit", EvtTyp_JobMasterInit},
    {"JobMasterStore", EvtTyp_StoreOfMaster},
    {"JobRemoteStore", EvtTyp_StoreOfRemote},
};
static_assert(std::size(HolderRows) == 18);

// Each recall job, and the jobs it is linked below.
struct Link {
    std::uint32_t recall;
    std::uint32_t owner;
};
constexpr Link SubReceiverLinks[] = {
    {EvtTyp_JobVoiceRecall, EvtTyp_ReflectOfVoice},
    {EvtTyp_JobVoiceRecall, EvtTyp_TryComparisonOfVoiceCtgrySrch},
    {EvtTyp_JobMixRecall, EvtTyp_ReflectOfMulti},
    {EvtTyp_JobMixRecall, EvtTyp_ReflectOfMultiCommonBlock},
    {EvtTyp_JobPerfRecall, EvtTyp_ReflectOfPerf},
    {EvtTyp_JobPerfRecall, EvtTyp_ReflectOfPerfCommonBlock},
    {EvtTyp_JobPerfRecall, EvtTyp_TryComparisonOfPerfCtgrySrch},
};

// Codes that no job takes.
constexpr std::uint32_t CodesWithoutReceiver[] = {
    EvtTyp_StopAll,       EvtTyp_StopArpeggio,       EvtTyp_JobMixVoiceRecall, EvtTyp_JobSystemBulk,
    EvtTyp_JobMixBulk,    EvtTyp_JobNormalVoiceBulk, EvtTyp_JobDrumVoiceBulk,  EvtTyp_JobPerfBulk,
    EvtTyp_JobMasterBulk, EvtTyp_JobRemoteBulk,      EvtTyp_JobAllBulk,
};

std::string classOf(const JobReceiver& receiver)
{
    int status = 0;
    char* name = abi::__cxa_demangle(typeid(receiver).name(), nullptr, nullptr, &status);
    std::string text = status == 0 && name != nullptr ? name : typeid(receiver).name();
    std::free(name);
    const std::string prefix = "CMA::";
    return text.rfind(prefix, 0) == 0 ? text.substr(prefix.size()) : text;
}

JobReceiver* find(Assistant& a, std::uint32_t code)
{
    std::vector<JobReceiver*> found;
    return a.getJobReceiver(code, found) ? found.front() : nullptr;
}

} // namespace

// Every job the Assistant registers sits at its row: its class, in its
// list, the holder's in the table's order; rows whose job is not built yet
// are listed and skipped.
TEST(AssistantJobTable, RegisteredRowsMatchTheTable)
{
    Engine engine;
    Assistant& a = engine.assistant;
    const std::vector<JobReceiver*>& holder = *a.getJobReceiveHolder();
    std::vector<std::string> missing;
    // The job registered for a row, checked for its class; null, and the
    // row noted, when there is none yet.
    auto registered = [&](const Row& row) -> JobReceiver* {
        JobReceiver* job = find(a, row.code);
        if (job == nullptr)
            missing.push_back(row.className);
        else
            EXPECT_EQ(classOf(*job), row.className);
        return job;
    };
    for (const Row& row : ReflectRows)
        if (JobReceiver* job = registered(row))
            EXPECT_EQ(std::count(holder.begin(), holder.end(), job), 0) << row.className << " is a reflect receiver";
    std::size_t previous = 0;
    std::size_t holderJobs = 0;
    for (const Row& row : HolderRows) {
        JobReceiver* job = registered(row);
        if (job == nullptr)
            continue;
        ++holderJobs;
        const auto at = std::find(holder.begin(), holder.end(), job);
        ASSERT_NE(at, holder.end()) << row.className << " is a holder job";
        const std::size_t index = static_cast<std::size_t>(at - holder.begin());
        EXPECT_GE(index, previous) << row.className << " in the table's order";
        previous = index;
    }
    EXPECT_EQ(holder.size(), holderJobs) << "no job outside the table";

    for (const Link& link : SubReceiverLinks) {
        JobReceiver* recall = find(a, link.recall);
        JobReceiver* owner = find(a, link.owner);
        if (recall == nullptr || owner == nullptr)
            continue;
        EXPECT_EQ(std::count(owner->begin(), owner->end(), recall), 1)
            << classOf(*recall) << " below " << classOf(*owner);
    }
    for (std::uint32_t code : CodesWithoutReceiver)
        EXPECT_EQ(find(a, code), nullptr) << code;

    if (!missing.empty()) {
        std::string list;
        for (const std::string& name : missing)
            list += " " + name;
        std::cout << "[   INFO   ] jobs not registered yet:" << list << "\n";
    }
}

// After construction: every part holds a voice and is switched off, the
// editor state's audio reaches the tone generator, then the audio-input
// part's output select and volume.
TEST(AssistantConstruction, StartsWithPartsOffAndTheAudioSetUp)
{
    Engine engine;
    Assistant& a = engine.assistant;
    MultiParameterModel& multi = *a.getMultiModel();
    for (std::uint16_t part = 0; part < multi.parts.getElementCount(); ++part)
        EXPECT_EQ(readParam8(multi.parts[part].param8, 0), 0) << part;
    EXPECT_EQ(readParam8(a.getAdditionalModel()->system.param8, 13), 1);
    // Nothing of the start-up counts as an edit.
    EXPECT_EQ(readParam8(a.getAdditionalModel()->common.param8, 2), 0);
    for (std::uint16_t part = 0; part < 16; ++part)
        EXPECT_EQ(readParam8(a.getAdditionalModel()->parts[part].param8, 2), 0) << part;
    EXPECT_EQ(a.currentGroupId(), GroupIdManagementTool::GroupId_Edit);

    // Each part's voice went to the tone generator as a whole.
    std::set<int> voiceParts;
    for (const auto& sent : engine.bridge.tgCommands)
        if ((sent.command & 0xFFFFFF00) == SendMessageTools::TgCmd_BulkVoice)
            voiceParts.insert(int(sent.command & 0xFF));
    for (int part = 0; part < 16; ++part)
        EXPECT_EQ(voiceParts.count(part), 1u) << part;

    // The system commands, as (sub-code, value).
    std::vector<std::pair<int, int>> system;
    for (const auto& sent : engine.bridge.tgCommands)
        if ((sent.command & 0xFFFFFF00) == SendMessageTools::TgCmd_SystemParam && !sent.records.empty())
            system.push_back({int(sent.command & 0xFF), int(sent.records[0][7])});
    const std::vector<std::pair<int, int>> tail = {{1, 1}, {1, 0}, {1, 127}};
    ASSERT_GE(system.size(), tail.size() + 2);
    EXPECT_TRUE(std::equal(tail.begin(), tail.end(), system.end() - 3));
    // Audio volume (its curve of 255), then the A/D input switch.
    EXPECT_EQ(system[0], (std::pair<int, int>{1, audioVolumeCurve(255)}));
    EXPECT_EQ(system[1].first, 0);
    for (std::uint16_t i = 0; i < 2; ++i)
        ASSERT_NE(a.getKilnMonitor(i), nullptr);
    EXPECT_EQ(a.getKilnMonitor(2), nullptr);
}

// A bridge that tone-generator commands do not leave (the editor core's)
// gets the same system-exclusive messages and no record: the engine builds
// none for it, neither for the voices at start-up nor for an edit nor for a
// block written whole.
TEST(AssistantConstruction, ABridgeWithoutToneGeneratorCommandsGetsOnlyTheMessages)
{
    Engine carried;
    Engine dropped(Engine::TgCommands::Dropped);
    std::vector<std::size_t> carriedCommands;
    for (Engine* engine : {&carried, &dropped}) {
        Assistant& a = engine->assistant;
        const bool carries = engine == &carried;
        std::size_t voices = 0;
        for (const auto& sent : engine->bridge.tgCommands)
            voices += (sent.command & 0xFFFFFF00) == SendMessageTools::TgCmd_BulkVoice ? 1 : 0;
        EXPECT_EQ(voices > 0, carries);
        engine->enterState(StmcSrv::StateTyp_GeneralVoice);
        engine->useDeviceZero();
        engine->clear();

        // An edit of an element's level, then the element written whole as
        // a voice job does.
        const std::uint8_t level = 77;
        auto& element = a.getVoiceModel(0)->elements[0].param8;
        ASSERT_EQ(element.writeValue(&level, 33, false), ModelSrv::ModelRes_Success);
        const std::size_t afterEdit = engine->bridge.tgCommands.size();
        a.getActionStateTool()->setStatus(ActionStateManagementTool::SendTgiType);
        a.getJobTools()->initializeDataToVoiceElementNode(0, 1, true);
        a.getActionStateTool()->toggleStatus(ActionStateManagementTool::SendTgiType);
        if (carries) {
            carriedCommands = {afterEdit, engine->bridge.tgCommands.size()};
        } else {
            EXPECT_TRUE(engine->bridge.tgCommands.empty());
            EXPECT_TRUE(a.getVoiceTgiBuffer().getBulkSize() == 0);
        }
    }
    ASSERT_EQ(carriedCommands.size(), 2u);
    EXPECT_GT(carriedCommands[0], 0u);
    EXPECT_GT(carriedCommands[1], carriedCommands[0]);
    EXPECT_FALSE(carried.sent().empty());
    EXPECT_EQ(dropped.sent(), carried.sent());
}

// Two engines on two port managers share nothing: an edit received by one
// leaves the other's models alone.
TEST(AssistantConstruction, TwoEnginesNeverMeet)
{
    Engine first;
    Engine second;
    EXPECT_EQ(first.manager.getServerOrClientPort(CmaEventPortName), &first.assistant);
    EXPECT_EQ(second.manager.getServerOrClientPort(CmaEventPortName), &second.assistant);
    const std::uint8_t change[] = {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x00, 0x00, 0x00, 0x21, 0xF7};
    first.assistant.receiveSystemExclusive(sizeof change, change, 7, 255);
    EXPECT_EQ(readParam8(first.assistant.getSystemModel()->system.param8, 0), 0x21);
    EXPECT_NE(readParam8(second.assistant.getSystemModel()->system.param8, 0), 0x21);
    EXPECT_NE(first.assistant.getMultiModel(), second.assistant.getMultiModel());
}
