/*
 * Checks the updaters that answer a model write with a further step: running a load job,
 * correcting a neighbouring value or changing the general state. The fixture connects a model set
 * to job receivers that only write their request into a shared text log, so a test makes a write
 * and compares the log or reads the corrected value. The general state decides which program
 * writes load anything, and the group id shows under which group an updater was called. Later
 * tests turn the updaters off one switch at a time and also cover a temporary set and writes
 * nested inside a notification.
 */
#include "parammodel/messaging/updaters/ProgramChangeUpdaters.h"

#include "eventports/EventPortManager.h"
#include "eventports/MemoryHolder.h"
#include "modeltree/StateTypes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/CoreModelServer.h"
#include "parammodel/TemporaryCoreModel.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/jobs/JobReceiver.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/messaging/tools/GeneralStateManagementTool.h"
#include "parammodel/messaging/tools/GroupIdManagementTool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

using namespace CMA;
using EvtSrv::MemoryHolder;

namespace {

constexpr std::uint32_t DirectOnly = EvtSrv::ConBehave_UseNothing & ~EvtSrv::ConBehave_DisableSameAddressArea;
constexpr CoreModelSpec EditorSpec{
    {16, 2, 2}, {16, 2, 73}, {1, 2, 1}, {1, 1, 1}, {0, 2, 2, 0, 6}, {4}, {12}, true,
};

using Log = std::vector<std::string>;

// The items each job reads, as text: the request the main operation got.
std::string readItems(MemoryHolder* request, const char* layout)
{
    // Each layout letter takes one item from the request: L a 32-bit value, S a 16-bit one, and
    // any other letter a byte. Items are joined by blanks, so "LSB" gives text such as "4129285 0
    // 1". A null request gives an empty text.
    std::string text;
    for (const char* kind = layout; request != nullptr && *kind != '\0'; ++kind) {
        std::uint32_t value = 0;
        if (*kind == 'L') {
            EvtSrv::readULong(*request, value);
        } else if (*kind == 'S') {
            std::uint16_t v = 0;
            EvtSrv::readUShort(*request, v);
            value = v;
        } else {
            unsigned char v = 0;
            EvtSrv::readByte(*request, v);
            value = v;
        }
        text += (text.empty() ? "" : " ") + std::to_string(value);
    }
    // Marks a request that ended before the layout did. Its unread items would otherwise appear as
    // plain zeros and could match an expected 0.
    if (request != nullptr && request->hasReadError())
        text += " (short)";
    return text;
}

// Stands in for a job of type Base: execEvent loads nothing, logs its name and the decoded
// request, and reports success so that the caller carries on. The layout has to match the order in
// which the updater writes its items. The log is not owned and must outlive the job.
template <class Base> class Recording : public Base {
public:
    Recording(std::uint32_t code, std::string name, const char* layout, Log* log)
        : Base(nullptr, code)
        , name(std::move(name))
        , layout(layout)
        , log(log)
    {
    }
    std::uint32_t execEvent(MemoryHolder* request, MemoryHolder*) override
    {
        log->push_back(name + " " + readItems(request, layout));
        return JOB::Result_Success;
    }

private:
    std::string name;
    const char* layout;
    Log* log;
};

// Hears what reaches the first updater of a block, with the group id then.
class FirstUpdaterProbe : public ModelSrv::ModelUpdater<std::uint8_t> {
public:
    FirstUpdaterProbe(GroupIdManagementTool* groupIds, Log* log)
        : groupIds(groupIds)
        , log(log)
    {
    }
    void update(ModelSrv::ModelPart*, const std::uint8_t& value, std::uint16_t index) override
    {
        // Logs index=value@group, so 35=100@40 means that index 35 was reported with 100 while
        // group 40 was current.
        log->push_back(std::to_string(index) + "=" + std::to_string(value) + "@" +
                       std::to_string(groupIds->currentGroupId()));
    }
    using ModelSrv::ModelUpdater<std::uint8_t>::update;

private:
    GroupIdManagementTool* groupIds;
    Log* log;
};

// Holds a complete model set with its change and correct updaters connected to recording jobs.
// Tests write through the static helpers and then look at the log or read the neighbouring values.
class ServedTriggers : public ::testing::Test {
protected:
    // Part 2's voice common block gets the probe as its first updater, where
    // the voice updater set stands in the engine.
    ServedTriggers()
    {
        // Added before any of the create calls, so that it stands ahead of the updaters they
        // attach.
        set.getVoiceModel(ProbedPart)->common.param8.addUpdater(&voiceProbe, false, ModelSrv::ModelPartIndex_All);
        set.createCorrectUpdaters(&general, &groupIds);
        set.createRemoteChangeUpdater(&remoteJob, &general);
        set.createMasterChangeUpdaters(&masterJob, &general);
        set.createProgramChangeUpdaters(&voiceJob, &general);
        set.createWaveSelectChangeUpdater(&waveJob);
        set.createWaveNumberChangeUpdater(&waveJob);
        set.createMetronomeChangeUpdater(&metronomeJob);
        // Drops anything logged while the updaters were being created, so each test starts from an
        // empty log.
        log.clear();
    }
    // voiceProbe is declared last and is therefore destroyed before the set. It has to be detached
    // here, while both still exist, or the block would keep a pointer to a dead updater.
    ~ServedTriggers() override { set.getVoiceModel(ProbedPart)->common.param8.removeUpdater(&voiceProbe, false); }

    static constexpr std::uint16_t ProbedPart = 2;

    static void write(ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value)
    {
        // A refused write ends only this helper; the streamed text names the block, the index and
        // the value.
        ASSERT_EQ(block.writeValue(&value, index, true), ModelSrv::ModelRes_Success)
            << block.getName() << " " << index << " := " << int(value);
    }
    static std::uint8_t read(ModelParams<std::uint8_t>& block, std::uint16_t index)
    {
        std::uint8_t value = 0;
        EXPECT_EQ(block.readValue(&value, index, false), ModelSrv::ModelRes_Success);
        return value;
    }
    static std::uint16_t read16(ModelParams<std::uint16_t>& block, std::uint16_t index)
    {
        std::uint16_t value = 0;
        EXPECT_EQ(block.readValue(&value, index, false), ModelSrv::ModelRes_Success);
        return value;
    }
    AdditionalParameterModel& additional() { return *set.getAdditionalModel(); }
    MultiParameterModel& multi() { return *set.getMultiModel(); }
    VoiceParameterModel::ElementNode& element(std::uint16_t part, std::uint16_t e)
    {
        return set.getVoiceModel(part)->elements[e];
    }

    // The order of these members counts: the set is given the manager's address, and the jobs and
    // the probe are given the log's, so manager and log have to be built before them.
    EvtSrv::EventPortManager manager{DirectOnly};
    CoreModelServer set{&manager, EditorSpec};
    GeneralStateManagementTool general{StmcSrv::StateTyp_GeneralVoice};
    GroupIdManagementTool groupIds;
    Log log;
    Recording<JobReceiver> remoteJob{EvtTyp_ReflectOfRemote, "remote", "B", &log};
    Recording<JobReceiver> masterJob{EvtTyp_ReflectOfMaster, "master", "B", &log};
    Recording<JobReceiver> voiceJob{EvtTyp_ReflectOfVoice, "voice", "LSB", &log};
    Recording<WaveformReflect> waveJob{EvtTyp_ReflectOfWaveform, "wave", "SSSB", &log};
    Recording<VoiceRecallBase> metronomeJob{EvtTyp_ReflectOfMetronome, "metronome", "SBBB", &log};
    FirstUpdaterProbe voiceProbe{&groupIds, &log};
};

} // namespace

TEST_F(ServedTriggers, ProgramNumbersLoadTheVoiceOnlyInTheirStates)
{
    struct Case {
        std::uint32_t state;
        bool editorVoice; // the editor's voice block, else multi part 3
        Log expected;
    };
    // Bank bytes and program packed into one number: (63 * 256 + 2) * 256 + 5 = 4129285, the first
    // item of the voice job.
    const std::uint32_t content = (63u * 256u + 2u) * 256u + 5u;
    // The editor's block loads only in voice state and a part's block only in performance and
    // multi, so each block is also tried in a state where it must stay quiet. The second item in
    // the log is the part: 0 for the editor and 3 for the part block.
    const Case cases[] = {
        {StmcSrv::StateTyp_GeneralVoice, true, {"voice " + std::to_string(content) + " 0 1"}},
        {StmcSrv::StateTyp_GeneralPerformance, true, {}},
        {StmcSrv::StateTyp_GeneralVoice, false, {}},
        {StmcSrv::StateTyp_GeneralPerformance, false, {"voice " + std::to_string(content) + " 3 1"}},
        {StmcSrv::StateTyp_GeneralMulti, false, {"voice " + std::to_string(content) + " 3 1"}},
        {StmcSrv::StateTyp_GeneralDemo, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.state) + (c.editorVoice ? " editor" : " part"));
        general.setGeneralState(c.state);
        ModelParams<std::uint8_t>& block = c.editorVoice ? additional().voice.param8 : multi().parts[3].voice;
        write(block, 0, 63);
        write(block, 1, 2);
        // The bank is stored before this point, so the log shows only what the program write at
        // index 2 does.
        log.clear();
        write(block, 2, 5);
        EXPECT_EQ(log, c.expected);
    }
    // The editor's current number follows its program number.
    EXPECT_EQ(read(additional().voice.param8, 3), 5);
}

TEST_F(ServedTriggers, MasterModeAndProgramReachTheEditorState)
{
    auto& master = set.getMasterModel()->common.param8;
    // The order matters: 2 comes after 1, so an unchanged state can be told from a reset one, and
    // 0 comes last so that the writes below start in voice state.
    const std::pair<std::uint8_t, std::uint32_t> modes[] = {
        {1, StmcSrv::StateTyp_GeneralPerformance},
        {2, StmcSrv::StateTyp_GeneralPerformance}, // 2 changes nothing
        {3, StmcSrv::StateTyp_GeneralMulti},
        {0, StmcSrv::StateTyp_GeneralVoice},
    };
    for (const auto& [mode, state] : modes) {
        // The model itself may refuse 2; either way the state stays.
        (void)master.writeValue(&mode, 0, true);
        EXPECT_EQ(general.currentState(), state) << int(mode);
    }

    // In voice state, indexes 1 to 3 of the master block arrive in the editor's voice block at
    // indexes 0 to 2.
    write(master, 1, 63);
    write(master, 2, 4);
    write(master, 3, 9);
    EXPECT_EQ(read(additional().voice.param8, 0), 63);
    EXPECT_EQ(read(additional().voice.param8, 1), 4);
    EXPECT_EQ(read(additional().voice.param8, 2), 9);

    general.setGeneralState(StmcSrv::StateTyp_GeneralMulti);
    // The same master index now goes to the editor's multi block, and the voice program has to
    // keep the 9 from before.
    write(master, 3, 17);
    EXPECT_EQ(read(additional().multi.param8, 0), 17);
    EXPECT_EQ(read(additional().multi.param8, 1), 17); // current number corrected
    EXPECT_EQ(read(additional().voice.param8, 2), 9);

    // The remote template and master program numbers run their jobs.
    log.clear();
    write(additional().remote.param8, 0, 12);
    write(additional().master.param8, 0, 7);
    write(additional().master.param8, 2, 1); // another index: nothing
    // Exactly two entries: the write to master index 2 must not run the master job a second time.
    EXPECT_EQ(log, (Log{"remote 12", "master 7"}));
    EXPECT_EQ(read(additional().master.param8, 1), 7);
}

TEST_F(ServedTriggers, WaveSelectAndNumberLoadTheWaveform)
{
    auto& e = element(2, 1);
    // Set-up without loading.
    set.enableWaveformChangeUpdater(false);
    // Stored with the waveform updaters off, because the test needs a number above the user limit
    // without a load in the log.
    const std::uint16_t high = 3000;
    ASSERT_EQ(e.param16.writeValue(&high, 0, true), ModelSrv::ModelRes_Success);
    set.enableWaveformChangeUpdater(true);

    // User waveforms end at 2048: the number is limited first and its own
    // trigger loads the limited waveform (with the user flag now stored).
    write(e.param8, 1, 1);
    EXPECT_EQ(read16(e.param16, 0), 2048);
    // The items are part, element, waveform number and user flag. Only one load may appear, with
    // the limited number: a second entry would mean that the flag's own trigger loaded as well.
    EXPECT_EQ(log, (Log{"wave 2 1 2048 1"}));

    log.clear();
    const std::uint16_t low = 100;
    ASSERT_EQ(e.param16.writeValue(&low, 0, true), ModelSrv::ModelRes_Success);
    write(e.param8, 1, 0);
    // 100 is within the limit, so nothing is corrected and each write loads once, the number with
    // the flag still 1 and the flag with its new 0.
    EXPECT_EQ(log, (Log{"wave 2 1 100 1", "wave 2 1 100 0"}));
}

TEST_F(ServedTriggers, MetronomeClickTypeLoadsTheClickVoice)
{
    write(set.getSystemModel()->sequencer.param8, 3, 4);
    // The last item is the click type just written; the three before it are supplied by the
    // updater.
    EXPECT_EQ(log, (Log{"metronome 16 255 0 4"}));
}

TEST_F(ServedTriggers, VoiceTypeSetsTheElementCount)
{
    VoiceParameterModel* voice = set.getVoiceModel(5);
    std::uint8_t drum = 1;
    ASSERT_EQ(voice->common.type.writeValue(drum, false), ModelSrv::ModelRes_Success);
    // Index 22 holds the element count: type 1 sets it to 73, and going back to type 0 has to
    // bring 8 again.
    EXPECT_EQ(read(voice->common.param8, 22), 73);
    std::uint8_t normal = 0;
    ASSERT_EQ(voice->common.type.writeValue(normal, false), ModelSrv::ModelRes_Success);
    EXPECT_EQ(read(voice->common.param8, 22), 8);
}

TEST_F(ServedTriggers, EqTypeResetsTheElementEq)
{
    auto& block = element(0, 0).param8;
    // getMinimum answers for the block's current index, so the index has to be selected first. The
    // values are taken while the cases are being built, before any type is written.
    auto minimum = [&](std::uint16_t index) {
        block.setCurrentIndex(index);
        std::uint8_t value = 0;
        block.getMinimum(value);
        return value;
    };
    struct Case {
        std::uint8_t type;
        std::uint8_t values[4];
    };
    // Type 0 sets four fixed values at 121 to 124, type 1 sets the first two and puts the others
    // at their minimum, and type 3 puts all four at their minimum.
    const Case cases[] = {
        {0, {54, 64, 231, 64}},
        {1, {157, 64, minimum(123), minimum(124)}},
        {3, {minimum(121), minimum(122), minimum(123), minimum(124)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.type));
        // A non-zero value is stored first, so the 0 read at index 120 afterwards can only come
        // from the type change.
        write(block, 120, 9);
        write(block, 119, c.type);
        EXPECT_EQ(read(block, 120), 0);
        for (std::uint16_t i = 0; i < 4; ++i)
            EXPECT_EQ(read(block, static_cast<std::uint16_t>(121 + i)), c.values[i]) << 121 + i;
    }
}

TEST_F(ServedTriggers, MasterEqPeakRaisesTheLowFrequency)
{
    // The rule has to hold for the multi's and the system's block alike; the casts give both
    // addresses one type so that a single loop can take them.
    for (ModelParams<std::uint8_t>* block :
         {static_cast<ModelParams<std::uint8_t>*>(&multi().masterEq.param8),
          static_cast<ModelParams<std::uint8_t>*>(&set.getSystemModel()->masterEq.param8)}) {
        // With index 3 at 1, the low frequency at index 1 is at least 10: a stored 4 is raised to
        // 10, while 12 is already above and stays.
        for (const auto& [before, after] : {std::pair<std::uint8_t, std::uint8_t>{4, 10}, {12, 12}}) {
            // Index 3 goes back to 0 before the low frequency is stored, so that 4 is accepted as
            // it is and the later write of 1 is what raises it.
            write(*block, 3, 0);
            write(*block, 1, before);
            write(*block, 3, 1);
            EXPECT_EQ(read(*block, 1), after) << int(before);
        }
    }
}

TEST_F(ServedTriggers, CreatorBankLimitsItsProgram)
{
    auto& system = set.getSystemModel()->system.param8;
    struct Case {
        std::uint16_t bankIndex;
        std::uint8_t bank, program, expected;
    };
    // The program sits right behind its bank index. Bank 15 allows only program 0, bank 13 goes up
    // to 31 and bank 12 up to 71, so 5 becomes 0, 40 becomes 31 and 80 becomes 71. Banks 14 and 3
    // leave 100 and 127 alone.
    const Case cases[] = {
        {41, 15, 5, 0}, {44, 13, 40, 31}, {48, 12, 80, 71}, {41, 14, 100, 100}, {48, 3, 127, 127},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.bankIndex) + " bank " + std::to_string(c.bank));
        // Bank 0 replaces the bank that an earlier case left at the same index, so its limit is
        // not in force while the program is being stored.
        write(system, c.bankIndex, 0);
        write(system, static_cast<std::uint16_t>(c.bankIndex + 1), c.program);
        write(system, c.bankIndex, c.bank);
        EXPECT_EQ(read(system, static_cast<std::uint16_t>(c.bankIndex + 1)), c.expected);
    }
}

TEST_F(ServedTriggers, PartSendsAndModeReachTheVoiceUpdaterUnderTheTransitionGroup)
{
    VoiceParameterModel* voice = set.getVoiceModel(ProbedPart);
    // Kept for the last check: the part's values are only reported to the voice updater and must
    // not be stored in the voice.
    const std::uint8_t storedReverb = read(voice->common.param8, 35);

    // The common send levels that scale the parts in performance: 64 for the send at part index 14
    // and 127 for the one at index 15.
    write(multi().common.param8, 24, 64);
    write(multi().common.param8, 25, 127);
    struct Case {
        std::uint32_t state;
        std::uint16_t index;
        std::uint8_t value;
        Log expected;
    };
    // Each send is reported twice, first as written and then as it applies in the mode. In
    // performance the second value is scaled by the common level, 100 * 64 / 127 = 50, and a level
    // of 127 leaves 90 as it is. In multi nothing is scaled. Part index 2 arrives once as voice
    // index 25, and index 3 is not passed on.
    const Case cases[] = {
        {StmcSrv::StateTyp_GeneralPerformance, 14, 100, {"35=100@40", "35=50@40"}},
        {StmcSrv::StateTyp_GeneralMulti, 14, 100, {"35=100@40", "35=100@40"}},
        {StmcSrv::StateTyp_GeneralPerformance, 15, 90, {"36=90@40", "36=90@40"}},
        {StmcSrv::StateTyp_GeneralMulti, 2, 1, {"25=1@40"}},
        {StmcSrv::StateTyp_GeneralMulti, 3, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.index) + " in " + std::to_string(c.state));
        general.setGeneralState(c.state);
        log.clear();
        write(multi().parts[ProbedPart].param8, c.index, c.value);
        EXPECT_EQ(log, c.expected);
        // The updaters run under group 40, but the edit group must be back before the write
        // returns.
        EXPECT_EQ(groupIds.currentGroupId(), GroupIdManagementTool::GroupId_Edit);
    }
    EXPECT_EQ(read(voice->common.param8, 35), storedReverb);
}

// Each switch turns off exactly its updaters; each probe shows whether one
// of them ran.
TEST_F(ServedTriggers, SwitchesReachTheirUpdaters)
{
    // The probes expect to start in voice state; those that change it put it back, since the next
    // probe depends on it.
    general.setGeneralState(StmcSrv::StateTyp_GeneralVoice);
    auto& systemEq = set.getSystemModel()->masterEq.param8;
    auto& systemParams = set.getSystemModel()->system.param8;
    auto& el = element(0, 0);
    using Probe = std::function<bool()>;
    // Each probe makes a write and returns whether its updater answered. All of them run again for
    // every switch, so a probe has to bring its own starting values and leave nothing behind that
    // could pass for an answer next time.
    const std::pair<const char*, Probe> probes[] = {
        {"remote",
         [&] {
             log.clear();
             write(additional().remote.param8, 0, 3);
             return !log.empty();
         }},
        {"master",
         [&] {
             log.clear();
             write(additional().master.param8, 0, 3);
             return !log.empty();
         }},
        {"masterProgram",
         [&] {
             write(set.getMasterModel()->common.param8, 0, 1);
             // The state is read before it is put back; left in performance, it would keep the
             // program probe below quiet for the wrong reason.
             const bool ran = general.isStatePerformance();
             general.setGeneralState(StmcSrv::StateTyp_GeneralVoice);
             return ran;
         }},
        {"program",
         [&] {
             log.clear();
             write(additional().voice.param8, 2, 3);
             return !log.empty();
         }},
        {"partProgram",
         [&] {
             // Part programs load in multi but not in voice state, so the state is changed for
             // this one write only.
             general.setGeneralState(StmcSrv::StateTyp_GeneralMulti);
             log.clear();
             write(multi().parts[0].voice, 2, 3);
             general.setGeneralState(StmcSrv::StateTyp_GeneralVoice);
             return !log.empty();
         }},
        {"waveSelect",
         [&] {
             log.clear();
             write(el.param8, 1, 0);
             return !log.empty();
         }},
        {"waveNumber",
         [&] {
             log.clear();
             const std::uint16_t n = 7;
             el.param16.writeValue(&n, 0, true);
             return !log.empty();
         }},
        {"voiceType",
         [&] {
             VoiceParameterModel* v = set.getVoiceModel(1);
             const std::uint8_t drum = 1, normal = 0;
             v->common.type.writeValue(drum, true);
             const bool ran = read(v->common.param8, 22) == 73;
             v->common.type.writeValue(normal, true);
             // Written back to 8 by hand, so that a count of 73 in the next round can only come
             // from the updater.
             write(v->common.param8, 22, 8);
             return ran;
         }},
        {"metronome",
         [&] {
             log.clear();
             write(set.getSystemModel()->sequencer.param8, 3, 2);
             return !log.empty();
         }},
        {"elementCorrect",
         [&] {
             // 5 is stored first; if the type write leaves it there, the rule did not run.
             write(el.param8, 120, 5);
             write(el.param8, 119, 0);
             return read(el.param8, 120) == 0;
         }},
        {"multiPartCorrect",
         [&] {
             log.clear();
             // Seen through voiceProbe: the part's mode reaches the probed voice block as a
             // notification.
             write(multi().parts[ProbedPart].param8, 2, 0);
             return !log.empty();
         }},
        {"masterEqCorrect",
         [&] {
             write(systemEq, 3, 0);
             write(systemEq, 1, 4);
             write(systemEq, 3, 1);
             return read(systemEq, 1) == 10;
         }},
        {"systemCorrect",
         [&] {
             write(systemParams, 41, 0);
             write(systemParams, 42, 50);
             // Program 50 is stored under bank 0; bank 15 then has to pull it down to 0.
             write(systemParams, 41, 15);
             return read(systemParams, 42) == 0;
         }},
        {"currentNumber",
         [&] {
             write(additional().performance.param8, 3, 0);
             write(additional().performance.param8, 2, 6);
             return read(additional().performance.param8, 3) == 6;
         }},
    };
    // silenced names the probes that must give no answer while the switch is off; the others must
    // still answer.
    struct SwitchCase {
        const char* name;
        void (CoreModelServer::*turn)(bool);
        std::vector<std::string> silenced;
    };
    // Some switches overlap: the system's master EQ rule stops with either multiCommonCorrect or
    // masterCorrect, and the part rule with either multi or multiPartCorrect. An empty list means
    // that the switch silences none of the probes.
    const std::vector<SwitchCase> switches = {
        {"remote", &CoreModelServer::enableRemoteChangeUpdater, {"remote"}},
        {"master", &CoreModelServer::enableMasterChangeUpdater, {"master"}},
        {"masterProgram", &CoreModelServer::enableMasterProgramChangeUpdater, {"masterProgram"}},
        {"performance", &CoreModelServer::enablePerformanceChangeUpdater, {}},
        {"multi", &CoreModelServer::enableMultiChangeUpdater, {"multiPartCorrect"}},
        {"demo", &CoreModelServer::enableDemoChangeUpdater, {}},
        {"program", &CoreModelServer::enableProgramChangeUpdater, {"program", "partProgram"}},
        {"waveform", &CoreModelServer::enableWaveformChangeUpdater, {"waveSelect", "waveNumber"}},
        {"voiceType", &CoreModelServer::enableVoiceTypeChangeUpdater, {"voiceType"}},
        {"metronome", &CoreModelServer::enableMetronomeChangeUpdater, {"metronome"}},
        {"multiCommonCorrect", &CoreModelServer::enableMultiCommonCorrectUpdater, {"masterEqCorrect"}},
        {"multiPartCorrect", &CoreModelServer::enableMultiPartCorrectUpdater, {"multiPartCorrect"}},
        {"voiceCommonCorrect", &CoreModelServer::enableVoiceCommonCorrectUpdater, {}},
        {"voiceElementCorrect", &CoreModelServer::enableVoiceElementCorrectUpdater, {"elementCorrect"}},
        {"masterCorrect", &CoreModelServer::enableMasterCorrectUpdater, {"masterEqCorrect", "systemCorrect"}},
        {"currentNumber", &CoreModelServer::enableCurrentNumberCorrectUpdater, {"currentNumber"}},
    };
    for (const SwitchCase& c : switches) {
        SCOPED_TRACE(c.name);
        (set.*c.turn)(false);
        // Filled in the order of the probes, so the expected lists have to keep that order too.
        std::vector<std::string> silent;
        for (const auto& entry : probes)
            if (!entry.second())
                silent.emplace_back(entry.first);
        (set.*c.turn)(true);
        EXPECT_EQ(silent, c.silenced);
    }
}

TEST(TemporaryTriggers, OwnVoiceTypeRuleReachesModelsMadeLater)
{
    EvtSrv::EventPortManager manager{DirectOnly};
    // No create call follows for this set: the voice type rule has to come with it and also be
    // attached to a voice model that is only asked for afterwards.
    TemporaryCoreModel set(&manager, EditorSpec);
    VoiceParameterModel* voice = set.getVoiceModel(9);
    ASSERT_NE(voice, nullptr);
    const std::uint8_t drum = 1;
    ASSERT_EQ(voice->common.type.writeValue(drum, false), ModelSrv::ModelRes_Success);
    std::uint8_t count = 0;
    ASSERT_EQ(voice->common.param8.readValue(&count, 22, false), ModelSrv::ModelRes_Success);
    EXPECT_EQ(count, 73);

    set.enableVoiceTypeChangeUpdater(false);
    const std::uint8_t normal = 0;
    // With the rule off, the type goes back to normal but the count has to stay at the 73 it had.
    voice->common.type.writeValue(normal, false);
    voice->common.param8.readValue(&count, 22, false);
    EXPECT_EQ(count, 73);
}

// A rule writes its block from inside the block's notification: the nested
// write completes, and an updater attached after the rule still hears the
// outer change exactly once (and the nested one once).
TEST_F(ServedTriggers, NestedWriteInsideANotificationCompletes)
{
    // In performance state a program write to the editor's block runs no voice job, so the log
    // holds only what the probe hears.
    general.setGeneralState(StmcSrv::StateTyp_GeneralPerformance);
    auto& block = additional().voice.param8;
    FirstUpdaterProbe later(&groupIds, &log);
    // The fixture's constructor has already attached the rules, so this probe comes after them in
    // the block's list.
    block.addUpdater(&later, false, ModelSrv::ModelPartIndex_All);
    log.clear();
    write(block, 2, 9);
    // The probe is a local object, so it has to leave the block before the test returns.
    block.removeUpdater(&later, false);
    EXPECT_EQ(read(block, 3), 9);
    Log heard = log;
    // The nested report may arrive before the outer one; sorting makes the check depend on what
    // was heard and how often, not on the order.
    std::sort(heard.begin(), heard.end());
    // Index 2 is the test's own write and index 3 the one made by the rule. Both are heard under
    // the same group, 38, unlike the part sends above, which switch to 40.
    EXPECT_EQ(heard, (Log{"2=9@38", "3=9@38"}));
}
