/*
 * Runs the voice category search of a performance end to end and checks what it leaves in the
 * parameter models. An enter builds a new performance or picks a part, tries put voices into the
 * target part, and a leave closes the search and either undoes the result or lets it stand.
 * Requests go out through the client interface or as hand-built argument memory, and both reach
 * the one job registered for the event, so its buffers and split updater carry over from call to
 * call. Results are judged by parameter reads and by byte images of the live models taken before
 * and after a step.
 */
#include "content/Data.h"
#include "eventports/MemoryHolder.h"
#include "modeltree/StateTypes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/MultiJobs.h"
#include "parammodel/jobs/PerformanceCreatorJobs.h"
#include "parammodel/jobs/tests/MultiJobsTestSupport.h"
#include "parammodel/messaging/assistant/ClientInterface.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using namespace CMA;

namespace {

const ContSrv::Interface::Capacities perfCapacities = {3, 2, 512, 4, 2, 4, 8, 5, 4, 3, 6, 2};

using Kind = PerfTryComparisonOfVoiceCtgrySrch;
using Bytes = std::vector<std::uint8_t>;

// Editor state.
constexpr std::uint16_t currentSelectPart = 0;
// The same index is used in the common block of the editor state and in the state block of a
// single part.
constexpr std::uint16_t modeEditCompare = 2;
// The three indices below serve both the performance and the voice block of the editor state,
// which hold their selection in the same cells.
constexpr std::uint16_t stateMsb = 0;
constexpr std::uint16_t stateLsb = 1;
constexpr std::uint16_t stateCurrentNumber = 3;
// Multi.
constexpr std::uint16_t splitPoint = 31;
constexpr std::uint16_t splitSwitch = 32;
// From here the indices address a part's param8 and no longer the common block, so 0 is the part
// switch here but another parameter in the common block.
constexpr std::uint16_t partSwitch = 0;
constexpr std::uint16_t receiveChannel = MultiParameterModel::PartNode::Param_ReceiveChannel;
constexpr std::uint16_t volume = 11;
constexpr std::uint16_t pan = 12;
constexpr std::uint16_t reverbSend = 14;
constexpr std::uint16_t chorusSend = 15;
constexpr std::uint16_t paramWithVoice = 18;
// Takes the values 0, 1 and 2 in these tests. In a split the source part gets the opposite of the
// target: 1 and 2 change places and 0 stays 0.
constexpr std::uint16_t splitHiLo = 55;
// An index into an audio-input part. It is the first one after the range 0 to 6 that a new
// performance copies from the system model.
constexpr std::uint16_t audioInsertionSwitch = 7;
// Arpeggio part.
constexpr std::uint16_t arpSwitch = 0;
constexpr std::uint16_t arpHold = 4;
constexpr std::uint16_t arpNoteMute = 38;

using MultiJobTest::nameOf;
using MultiJobTest::read;
using MultiJobTest::write;

// GoogleTest builds a new fixture object for each test, so each test starts with its own engine
// and a job that has no search open.
class PerformanceCreatorTest : public ::testing::Test {
protected:
    PerformanceCreatorTest()
    {
        // The state comes first because the search is refused outside the performance state. Both
        // models are then initialised, and the closing clear() drops what the setup itself has
        // sent.
        engine.enterState(StmcSrv::StateTyp_GeneralPerformance);
        engine.useDeviceZero();
        multi.initialize(true);
        tools.getArpeggioModel()->initialize(false, true, true);
        engine.clear();
    }

    // The three client requests.
    std::uint32_t enter(std::uint16_t source, std::uint8_t& target, std::uint8_t kind, std::uint8_t type)
    {
        // The target is an out parameter: the part the job has chosen comes back through it, and
        // the return value is only the result code.
        return client.beginCategorySearchOfPerfVoice(source, target, kind, type);
    }
    // Split point and half matter to a split search alone, so the other tries can leave them at 0.
    // A split try that leaves them out would write those zeros.
    std::uint32_t tryVoice(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program, std::uint8_t point = 0,
                           std::uint8_t hiLo = 0)
    {
        return client.reflectPerfVoiceForCategorySearch(msb, lsb, program, point, hiLo);
    }
    // The leave with both flags; the client's form always restores.
    std::uint32_t leave(std::uint8_t returnFlag, std::uint8_t restoreFlag) { return run(2, {returnFlag, restoreFlag}); }

    // Sends a request byte by byte, which allows flags the client does not offer and requests that
    // are too short. Selector 3 enters, 1 tries a voice and 2 leaves.
    std::uint32_t run(std::uint8_t selector, const std::vector<std::uint8_t>& items)
    {
        JOB::ArgumentMemory request(selector);
        for (std::uint8_t item : items)
            EvtSrv::writeByte(request, item);
        // Writing has moved the position to the end, so the request must be rewound before the job
        // reads it. The reply needs the same before its result cell is read.
        request.rewind();
        JOB::ArgumentMemory reply(0);
        assistant.receiveMain("", EvtTyp_TryComparisonOfPerfVceCtgrySrch, &request, &reply);
        reply.rewind();
        std::uint32_t cell = 0;
        EvtSrv::readULong(reply, cell);
        return cell;
    }

    PerfTryComparisonOfVoiceCtgrySrch& job()
    {
        // Looks up the registered job itself, so that its buffers and updater can be inspected.
        // at(0) throws when no job answers the event, which fails the test at once.
        std::vector<JobReceiver*> found;
        assistant.getJobReceiver(EvtTyp_TryComparisonOfPerfVceCtgrySrch, found);
        return *dynamic_cast<PerfTryComparisonOfVoiceCtgrySrch*>(found.at(0));
    }

    Bytes image()
    {
        // A local writer produces the image, so the buffers of the registered job stay untouched.
        // The 4 is the number of performance parts that go into the image.
        MultiRecallBase writer(&tools, EvtTyp_ReflectOfPerf);
        ContSrv::Data data;
        writer.serializeMultiData(&data, 4);
        // The bytes are copied into a vector because the data object ends with this function.
        return {data.getData(), data.getData() + data.getSize()};
    }

    Bytes nodeImage(ModelSrv::ModelNode& node)
    {
        // Serializes a single node. Two nodes of the same kind from different models, such as the
        // master EQ of the multi and of the system, can then be compared as bytes.
        ContSrv::Data data;
        tools.serializeDataFromOptionalNode(&data, node);
        return {data.getData(), data.getData() + data.getSize()};
    }

    Bytes voiceImage(std::uint16_t part)
    {
        // Covers the voice's common block and its first element only. An edit meant to show up in
        // this image has to touch one of these two.
        VoiceParameterModel& voice = *tools.getVoiceModel(part);
        Bytes bytes = nodeImage(voice.common);
        const Bytes element = nodeImage(voice.elements[0]);
        bytes.insert(bytes.end(), element.begin(), element.end());
        return bytes;
    }

    std::uint8_t partParam(std::uint16_t part, std::uint16_t index) { return read(multi.parts[part].param8, index); }
    Bytes partVoice(std::uint16_t part)
    {
        // The selection in the order MSB, LSB, program, the same order the tries and
        // setPartVoice() use.
        return {read(multi.parts[part].voice, 0), read(multi.parts[part].voice, 1), read(multi.parts[part].voice, 2)};
    }
    void setPartVoice(std::uint16_t part, Bytes selection)
    {
        // The three cells are written one at a time. With program changes left on, the first write
        // could already select a mixture of new MSB and old LSB and program, so they are held off
        // until the selection is complete.
        tools.enableProgramChangeFromParamUpdate(part, false);
        for (std::uint16_t i = 0; i < 3; ++i)
            write(multi.parts[part].voice, i, selection[i]);
        tools.enableProgramChangeFromParamUpdate(part, true);
    }
    // The part plays that voice, as a program change would load it.
    void loadVoice(std::uint16_t part, Bytes selection)
    {
        // The selection alone loads nothing, because setPartVoice() holds the program change back.
        // The contents are therefore reflected into the part explicitly afterwards.
        setPartVoice(part, selection);
        VoiceReflect reflect(&tools, EvtTyp_ReflectOfVoice);
        reflect.reflectVoiceContents(JobTools::getVoiceContentNumber(selection[0], selection[1], selection[2]), part,
                                     false);
    }
    std::vector<std::uint8_t> partSwitches()
    {
        return {partParam(0, partSwitch), partParam(1, partSwitch), partParam(2, partSwitch), partParam(3, partSwitch)};
    }
    // A performance of its own, every part on.
    void edit(std::uint8_t seed)
    {
        // The values derive from the seed so that two seeds give different images. Seed 7 gives
        // the name "Perf 7", 7 in the first common parameter and the receive channels 7, 8, 9 and
        // 10.
        multi.common.name.setString(("Perf " + std::to_string(seed)).c_str(), true);
        write<std::uint8_t>(multi.common.param8, 0, static_cast<std::uint8_t>(seed % 100));
        for (std::uint16_t part = 0; part < 4; ++part) {
            write<std::uint8_t>(multi.parts[part].param8, partSwitch, 1);
            write<std::uint8_t>(multi.parts[part].param8, receiveChannel, static_cast<std::uint8_t>(seed + part));
        }
        write<std::uint8_t>(multi.reverb.param8, 0, static_cast<std::uint8_t>(seed));
    }

    void expectQuiet()
    {
        // Run after a request to show that it has closed what it opened: both reflect flags are
        // down and the current group is the one recorded when the fixture was built.
        EXPECT_FALSE(tools.isStatusReflectMultiExecut());
        EXPECT_FALSE(tools.isStatusReflectVoiceExecut());
        EXPECT_EQ(tools.currentGroupId(), group);
    }

    ModelParams<std::uint8_t>& common() { return state.common.param8; }
    ModelParams<std::uint8_t>& perfState() { return state.performance.param8; }

    // The engine has to stay the first member, because the references below bind to its parts and
    // the client holds the address of its manager. Members are destroyed in reverse order, so the
    // client goes before the engine.
    Testing::Engine engine{perfCapacities, ContentTest::uniqueRoot("perfcreator")};
    Assistant& assistant = engine.assistant;
    JobTools& tools = *assistant.getJobTools();
    MultiParameterModel& multi = *tools.getMultiModel();
    AdditionalParameterModel& state = *assistant.getAdditionalModel();
    ClientInterface client{&engine.manager, nullptr};
    // The reference value for expectQuiet(), read before any request has run.
    std::uint16_t group = tools.currentGroupId();
};

// A new performance around the editor state's voice, for each creator kind:
// its name, part 0 with the voice and its sends, the parts switched by
// kind, the editor state naming the first performance, the target part
// selected; the leave with return puts the numbers back and selects the
// source part again.
TEST_F(PerformanceCreatorTest, NewPerformanceByKind)
{
    struct Case {
        std::uint8_t kind;
        std::uint8_t target;
        std::vector<std::uint8_t> switches;
        bool splitUpdater;
    };
    // Part 0 takes the voice, so the search for a partner finds part 1 from below and part 3 from
    // above. Only the drum kind goes downward.
    const Case cases[] = {
        {Kind::Kind_Layer, 1, {1, 1, 0, 0}, false},
        {Kind::Kind_Split, 1, {1, 1, 0, 0}, true},
        {Kind::Kind_Drum, 3, {1, 0, 0, 1}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.kind));
        // Switches all four parts on, so the zeros expected in the switches column show that the
        // enter turned parts off.
        edit(c.kind);
        // 63/65/7 differs from the first performance, 63/64/0, in LSB and number. Both the change
        // on entering and the way back on leaving are therefore visible.
        write<std::uint8_t>(perfState(), stateMsb, 63);
        write<std::uint8_t>(perfState(), stateLsb, 65);
        write<std::uint8_t>(perfState(), stateCurrentNumber, 7);
        write<std::uint8_t>(state.voice.param8, stateMsb, 63);
        write<std::uint8_t>(state.voice.param8, stateLsb, 2);
        write<std::uint8_t>(state.voice.param8, stateCurrentNumber, 9);
        // Part 2 is neither the voice's part 0 nor a target in the table, so finding it selected
        // after the leave proves the return to the source.
        write<std::uint8_t>(common(), currentSelectPart, 2);
        write<std::uint8_t>(common(), modeEditCompare, 1);

        std::uint8_t target = 0;
        EXPECT_EQ(enter(2, target, c.kind, Kind::Type_NewPerformance), JOB::Result_Success);
        EXPECT_EQ(target, c.target);
        EXPECT_EQ(job().getTargetPart(), c.target);
        EXPECT_EQ(nameOf(multi), "New Performance");
        EXPECT_EQ(partVoice(0), (Bytes{63, 2, 9}));
        EXPECT_EQ(partParam(0, volume), 127);
        VoiceParameterModel& voice = *tools.getVoiceModel(0);
        // Pan and both sends are compared with the common block of the voice now loaded in part 0,
        // so the expectation follows whatever voice that is.
        EXPECT_EQ(partParam(0, pan), read(voice.common.param8, 5));
        EXPECT_EQ(partParam(0, reverbSend), read(voice.common.param8, 35));
        EXPECT_EQ(partParam(0, chorusSend), read(voice.common.param8, 36));
        EXPECT_EQ(partParam(0, paramWithVoice), 1);
        EXPECT_EQ(partSwitches(), c.switches);
        // The leave of the split round lets the built performance stand with its switch at 1. The
        // drum round after it thus also shows that a new performance clears the switch.
        EXPECT_EQ(read(multi.common.param8, splitSwitch), c.kind == Kind::Kind_Split ? 1 : 0);
        EXPECT_EQ(read(perfState(), stateMsb), 63);
        EXPECT_EQ(read(perfState(), stateLsb), 64);
        EXPECT_EQ(read(perfState(), stateCurrentNumber), 0);
        EXPECT_EQ(job().hasSplitUpdater(), c.splitUpdater);
        if (c.kind == Kind::Kind_Drum) {
            ModelParams<std::uint8_t>& arp = tools.getArpeggioModel()->parts[3].param8;
            EXPECT_EQ(read(arp, arpSwitch), 1);
            EXPECT_EQ(read(arp, arpHold), 2);
            EXPECT_EQ(read(arp, arpNoteMute), 1);
        }
        expectQuiet();

        // A new performance never keeps the edit: the return only brings
        // the numbers back and selects the source part.
        EXPECT_TRUE(job().isRecallBufferEmpty());
        const Bytes built = image();
        // Restore is requested as well, but with an empty recall buffer there is nothing to put
        // back, so the image has to stay as built.
        EXPECT_EQ(leave(1, 1), JOB::Result_Success);
        EXPECT_EQ(image(), built);
        EXPECT_EQ(read(perfState(), stateLsb), 65);
        EXPECT_EQ(read(perfState(), stateCurrentNumber), 7);
        EXPECT_EQ(read(common(), currentSelectPart), 2);
        EXPECT_FALSE(job().hasSplitUpdater());
        // The job reports kind 0 once no search is open.
        EXPECT_EQ(job().getCreatorKind(), 0);
        expectQuiet();
    }
}

// The blocks a new performance takes from the system model equal their
// sources; the audio-input parts share parameters 0 to 6 and the multi's
// "Insertion Switch" keeps its value. Reverb and chorus come from the voice.
TEST_F(PerformanceCreatorTest, NewPerformanceCopiesTheSystemBlocks)
{
    SystemParameterModel& system = *tools.getSystemModel();
    // Flipping the lowest bit changes the value whatever the system model started with, so the
    // system block can't equal the multi's by chance.
    write<std::uint8_t>(system.masterEq.param8, 0, static_cast<std::uint8_t>(read(system.masterEq.param8, 0) ^ 1));
    write<std::uint8_t>(system.masterEffect.param8, 0,
                        static_cast<std::uint8_t>(read(system.masterEffect.param8, 0) ^ 1));
    // Different parameters and values in the two parts would expose a copy that mixes them up or
    // serves only the first.
    write<std::uint8_t>(system.audioInputParts[0].param8, 1, 33);
    write<std::uint8_t>(system.audioInputParts[1].param8, 3, 44);
    // Room for the audio input's insertion among the switches that are on.
    for (std::uint16_t part = 0; part < multi.parts.getElementCount(); ++part)
        write<std::uint8_t>(multi.parts[part].param8, MultiParameterModel::PartNode::Param_InsertionSwitch, 0);
    write<std::uint8_t>(multi.audioInputParts[0].param8, audioInsertionSwitch, 1);
    // The write is read back because the switch can be refused while too many insertions are on.
    // Without this check the later expectation could fail for a reason unrelated to the copy.
    ASSERT_EQ(read(multi.audioInputParts[0].param8, audioInsertionSwitch), 1);
    // Preconditions: if the blocks were equal beforehand, the equality after the enter would prove
    // nothing.
    ASSERT_NE(nodeImage(multi.masterEq), nodeImage(system.masterEq));
    ASSERT_NE(nodeImage(multi.masterEffect), nodeImage(system.masterEffect));
    // A mark in the old performance's reverb, so that a reverb which was merely left in place can
    // be told from one that came with the voice.
    write<std::uint8_t>(multi.reverb.param8, 0, 99);

    std::uint8_t target = 0;
    ASSERT_EQ(enter(0, target, Kind::Kind_Layer, Kind::Type_NewPerformance), JOB::Result_Success);
    EXPECT_EQ(nodeImage(multi.masterEq), nodeImage(system.masterEq));
    EXPECT_EQ(nodeImage(multi.masterEffect), nodeImage(system.masterEffect));
    EXPECT_EQ(nodeImage(multi.adInsertion), nodeImage(system.adInsertion));
    // Index 7, the insertion switch, is left out on purpose. It was set to 1 in the multi and is
    // checked by itself below.
    for (std::uint16_t part = 0; part < 2; ++part)
        for (std::uint16_t index = 0; index < 7; ++index)
            EXPECT_EQ(read(multi.audioInputParts[part].param8, index), read(system.audioInputParts[part].param8, index))
                << part << "/" << index;
    EXPECT_EQ(read(multi.audioInputParts[0].param8, audioInsertionSwitch), 1);

    // The voice's reverb and chorus, as a temporary set loads them.
    TemporaryCoreModel* model = tools.createTemporaryModel();
    // The test has not touched the voice in the editor state, so the enter used the one the state
    // starts with. The same voice, 63/0/0, is loaded here for comparison.
    tools.loadVoiceFromTemporaryModel(model, JobTools::getVoiceContentNumber(63, 0, 0), 0);
    EXPECT_EQ(nodeImage(multi.reverb), nodeImage(JobTools::getTemporaryMultiModel(model)->reverb));
    EXPECT_EQ(nodeImage(multi.chorus), nodeImage(JobTools::getTemporaryMultiModel(model)->chorus));
    // The temporary model is released by hand, and only after both comparisons, since they read
    // nodes inside it.
    JobTools::destroyTemporaryModel(model);
    expectQuiet();
}

// Adding a part: the first part that is off (upward, resp. downward for a
// drum part), passing over the current one; with every other part on, part
// 3 (2 when the current part is 3), initialised and switched on.
TEST_F(PerformanceCreatorTest, AddPartTakesTheFirstPartThatIsOff)
{
    struct Case {
        std::uint8_t kind;
        std::uint8_t current;
        std::vector<std::uint8_t> switches;
        std::uint8_t target;
    };
    // With {1, 0, 1, 1} a drum search goes down past parts 3 and 2, which are on, and takes part
    // 1. With all parts on, the choice falls on 3, or on 2 when 3 is the current part.
    const Case cases[] = {
        {Kind::Kind_Layer, 1, {0, 1, 0, 0}, 0}, {Kind::Kind_Drum, 1, {0, 1, 0, 0}, 3},
        {Kind::Kind_Split, 0, {1, 1, 0, 1}, 2}, {Kind::Kind_Drum, 0, {1, 0, 1, 1}, 1},
        {Kind::Kind_Layer, 1, {1, 1, 1, 1}, 3}, {Kind::Kind_Layer, 3, {1, 1, 1, 1}, 2},
        {Kind::Kind_Drum, 3, {1, 1, 1, 1}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.kind) << " current " << int(c.current));
        // Gives the parts the channels 5 to 8. A target that was initialised shows by a channel
        // that differs from the one noted before the enter.
        edit(5);
        for (std::uint16_t part = 0; part < 4; ++part)
            write(multi.parts[part].param8, partSwitch, c.switches[part]);
        write(common(), currentSelectPart, c.current);
        const std::uint8_t channel = partParam(c.target, receiveChannel);

        std::uint8_t target = 0;
        EXPECT_EQ(enter(c.current, target, c.kind, Kind::Type_AddPart), JOB::Result_Success);
        EXPECT_EQ(target, c.target);
        EXPECT_EQ(partParam(c.target, partSwitch), 1);
        // The current part is on in every row, and adding a partner must leave it on.
        EXPECT_EQ(partParam(c.current, partSwitch), 1);
        EXPECT_EQ(partParam(c.target, paramWithVoice), 1);
        EXPECT_NE(partParam(c.target, receiveChannel), channel) << "initialised";
        if (c.kind == Kind::Kind_Drum) {
            EXPECT_EQ(read(tools.getArpeggioModel()->common.param8, 0), 1);
        }
        // Closes the search so that the next row starts without one and without a split updater
        // from this one.
        EXPECT_EQ(leave(0, 0), JOB::Result_Success);
        expectQuiet();
    }
}

// An added part, entered with and without keeping the edit: leaving with
// return and restore brings a kept performance back image-equal with its
// "Mode Edit/Compare"; with return alone, without return, or with nothing
// kept, what was built stays; the buffer is empty after every leave.
TEST_F(PerformanceCreatorTest, LeavingAnAddedPart)
{
    struct Case {
        std::uint8_t saveFlag, returnFlag, restoreFlag;
        bool restored;
    };
    // Only the row with all three flags set restores. Each of the others lacks at least one
    // condition: the kept edit, the return or the restore.
    const Case cases[] = {{1, 1, 1, true}, {1, 1, 0, false}, {1, 0, 1, false}, {1, 0, 0, false}, {0, 1, 1, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.saveFlag) << int(c.returnFlag) << int(c.restoreFlag));
        edit(7);
        // Part 3 becomes the only part that is off, so the enter has to choose it.
        write<std::uint8_t>(multi.parts[3].param8, partSwitch, 0);
        write<std::uint8_t>(common(), currentSelectPart, 1);
        write<std::uint8_t>(common(), modeEditCompare, 1);
        const Bytes edited = image();

        // The client's enter has no save flag, so the request is built by hand: save flag, source
        // part, kind, type, target part. The last item says 1, yet the job settles on part 3, as
        // the next line checks.
        ASSERT_EQ(run(3, {c.saveFlag, 1, Kind::Kind_Layer, Kind::Type_AddPart, 1}), JOB::Result_Success);
        EXPECT_EQ(read(common(), currentSelectPart), 3);
        EXPECT_EQ(job().isRecallBufferEmpty(), c.saveFlag == 0);
        EXPECT_EQ(tryVoice(63, 1, 4), JOB::Result_Success);
        EXPECT_EQ(partVoice(3), (Bytes{63, 1, 4}));
        const Bytes built = image();
        // Guards the comparison after the leave. If both images were equal, restored and left as
        // built could not be told apart.
        ASSERT_NE(built, edited);

        EXPECT_EQ(leave(c.returnFlag, c.restoreFlag), JOB::Result_Success);
        EXPECT_EQ(image(), c.restored ? edited : built);
        EXPECT_EQ(read(common(), modeEditCompare), 1);
        // The return flag alone decides the selection: {1, 1, 0} goes back to part 1 although
        // nothing is restored, and {1, 0, 1} stays on part 3.
        EXPECT_EQ(read(common(), currentSelectPart), c.returnFlag != 0 ? 1 : 3);
        EXPECT_TRUE(job().isRecallBufferEmpty());
        expectQuiet();
    }
}

// The part voice search: tries load voices into the source part; leaving
// with return and restore brings the part's voice edit back image-equal,
// marked edited; with return alone the former voice comes back from its
// selection; without return the last voice stays. The buffer goes.
TEST_F(PerformanceCreatorTest, PartVoiceSearch)
{
    struct Case {
        std::uint8_t returnFlag, restoreFlag;
    };
    for (const Case& c : {Case{1, 1}, Case{1, 0}, Case{0, 1}}) {
        SCOPED_TRACE(::testing::Message() << int(c.returnFlag) << int(c.restoreFlag));
        // Loaded anew in each round, since the round before may have left an edited or a tried
        // voice in the part.
        loadVoice(2, {63, 0, 5});
        VoiceParameterModel& voice = *tools.getVoiceModel(2);
        const Bytes stored = voiceImage(2);
        // Flipping two bits of a common parameter makes an edit that voiceImage() covers. The
        // selection stays 63/0/5, so the edit and the stored voice differ in contents only.
        write<std::uint8_t>(voice.common.param8, 5, static_cast<std::uint8_t>(read(voice.common.param8, 5) ^ 3));
        write<std::uint8_t>(state.parts[2].param8, modeEditCompare, 1);
        const Bytes edited = voiceImage(2);
        ASSERT_NE(edited, stored);

        std::uint8_t target = 0;
        // This kind works in the source part itself and builds nothing, so the target equals the
        // source and the type is passed as 0.
        ASSERT_EQ(enter(2, target, Kind::Kind_PartVoiceSearch, 0), JOB::Result_Success);
        EXPECT_EQ(job().getTargetPart(), 2);
        EXPECT_TRUE(job().holdsPartVoiceBuffer(2));
        EXPECT_EQ(tryVoice(63, 3, 17), JOB::Result_Success);
        EXPECT_EQ(partVoice(2), (Bytes{63, 3, 17}));
        const Bytes tried = voiceImage(2);

        EXPECT_EQ(leave(c.returnFlag, c.restoreFlag), JOB::Result_Success);
        if (c.returnFlag == 0) {
            EXPECT_EQ(partVoice(2), (Bytes{63, 3, 17}));
            EXPECT_EQ(voiceImage(2), tried);
        } else {
            EXPECT_EQ(partVoice(2), (Bytes{63, 0, 5}));
            // Both outcomes show the selection 63/0/5. Only the contents tell whether the buffered
            // edit came back or the voice was loaded again from its selection.
            EXPECT_EQ(voiceImage(2), c.restoreFlag != 0 ? edited : stored);
        }
        if (c.restoreFlag != 0 && c.returnFlag != 0) {
            EXPECT_EQ(read(state.parts[2].param8, modeEditCompare), 1);
        }
        EXPECT_FALSE(job().holdsPartVoiceBuffer(2));
        expectQuiet();
    }

    // No search active: the return puts the last source part's remembered
    // voice back.
    setPartVoice(2, {63, 4, 4});
    // The last round left 63/3/17 in the part and the line above wrote 63/4/4. The expected 63/0/5
    // can therefore come only from what the job noted at its enter.
    EXPECT_EQ(leave(1, 0), JOB::Result_Success);
    EXPECT_EQ(partVoice(2), (Bytes{63, 0, 5}));
    expectQuiet();
}

// Tries of a split set the split point and the target's half, and the
// updater mirrors the target's half into the source; a drum voice in the
// source part gets no updater. Drum tries switch the target's arpeggio on.
TEST_F(PerformanceCreatorTest, SplitAndDrumTries)
{
    edit(3);
    write<std::uint8_t>(multi.parts[1].param8, partSwitch, 0);
    write<std::uint8_t>(common(), currentSelectPart, 0);
    std::uint8_t target = 0;
    ASSERT_EQ(enter(0, target, Kind::Kind_Split, Kind::Type_AddPart), JOB::Result_Success);
    ASSERT_EQ(target, 1);
    ASSERT_TRUE(job().hasSplitUpdater());
    struct Case {
        std::uint8_t point, hiLo, mirrored;
    };
    // The row {60, 1, 2} sets the split point to 60 and the target's half to 1, and the updater
    // writes 2 into the source. The zero row comes last so that the source ends at 0 for the check
    // after the leave.
    for (const Case& c : {Case{60, 1, 2}, Case{48, 2, 1}, Case{72, 0, 0}}) {
        SCOPED_TRACE(int(c.hiLo));
        EXPECT_EQ(tryVoice(63, 0, 1, c.point, c.hiLo), JOB::Result_Success);
        EXPECT_EQ(read(multi.common.param8, splitSwitch), 1);
        EXPECT_EQ(read(multi.common.param8, splitPoint), c.point);
        EXPECT_EQ(partParam(1, splitHiLo), c.hiLo);
        EXPECT_EQ(partParam(0, splitHiLo), c.mirrored);
        expectQuiet();
    }
    EXPECT_EQ(leave(0, 0), JOB::Result_Success);
    // An updater still attached would turn this 1 into a 2 in the source part.
    write<std::uint8_t>(multi.parts[1].param8, splitHiLo, 1);
    EXPECT_EQ(partParam(0, splitHiLo), 0) << "detached by the leave";

    // A drum voice in the source part.
    loadVoice(0, {63, 32, 0});
    ASSERT_EQ(tools.getVoiceModel(0)->getVoiceType(), 1);
    // The first split enter has switched part 1 on, so it is switched off again to make it the
    // target once more.
    write<std::uint8_t>(multi.parts[1].param8, partSwitch, 0);
    ASSERT_EQ(enter(0, target, Kind::Kind_Split, Kind::Type_AddPart), JOB::Result_Success);
    EXPECT_FALSE(job().hasSplitUpdater());
    EXPECT_EQ(leave(0, 0), JOB::Result_Success);

    write<std::uint8_t>(multi.parts[3].param8, partSwitch, 0);
    write<std::uint8_t>(common(), currentSelectPart, 1);
    ASSERT_EQ(enter(1, target, Kind::Kind_Drum, Kind::Type_AddPart), JOB::Result_Success);
    ASSERT_EQ(target, 3);
    ModelParams<std::uint8_t>& arp = tools.getArpeggioModel()->parts[3].param8;
    // The enter has already switched this arpeggio on. It is cleared here so that the 1 expected
    // below must come from the try.
    write<std::uint8_t>(arp, arpSwitch, 0);
    EXPECT_EQ(tryVoice(63, 32, 2), JOB::Result_Success);
    EXPECT_EQ(partVoice(3), (Bytes{63, 32, 2}));
    EXPECT_EQ(read(arp, arpSwitch), 1);
    EXPECT_EQ(read(arp, arpHold), 2);
    EXPECT_EQ(read(arp, arpNoteMute), 1);
    EXPECT_EQ(leave(0, 0), JOB::Result_Success);
    expectQuiet();
}

// Outside Performance every operation refuses, and the leave has removed
// the split updater by then; bad requests change nothing.
TEST_F(PerformanceCreatorTest, RefusalsAndBadRequests)
{
    edit(2);
    write<std::uint8_t>(multi.parts[1].param8, partSwitch, 0);
    write<std::uint8_t>(common(), currentSelectPart, 0);
    std::uint8_t target = 0;
    ASSERT_EQ(enter(0, target, Kind::Kind_Split, Kind::Type_AddPart), JOB::Result_Success);
    ASSERT_TRUE(job().hasSplitUpdater());

    // The state changes while the split search is still open, so the leave below meets an updater
    // it has to remove even though it refuses the request.
    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    const Bytes before = image();
    EXPECT_EQ(enter(0, target, Kind::Kind_Layer, Kind::Type_NewPerformance), JOB::Result_CurrentStateError);
    EXPECT_EQ(tryVoice(63, 0, 1), JOB::Result_CurrentStateError);
    EXPECT_EQ(leave(1, 1), JOB::Result_CurrentStateError);
    EXPECT_FALSE(job().hasSplitUpdater());
    // A probe for the updater: a mirrored 2 would arrive in the source part as 1. The half is then
    // set back to 0, because the probe itself would otherwise show in the image comparison.
    write<std::uint8_t>(multi.parts[1].param8, splitHiLo, 2);
    EXPECT_NE(partParam(0, splitHiLo), 1);
    write<std::uint8_t>(multi.parts[1].param8, splitHiLo, 0);
    EXPECT_EQ(image(), before);

    engine.enterState(StmcSrv::StateTyp_GeneralPerformance);
    const Bytes performance = image();
    struct Case {
        const char* what;
        std::uint8_t selector;
        std::vector<std::uint8_t> items;
        std::uint32_t result;
    };
    // An enter carries save flag, source, kind, type and target. Performance parts run from 0 to
    // 3, so source 4 and target 9 are refused. The short rows end before all items are read.
    const Case cases[] = {
        {"source part beyond the performance", 3, {1, 4, 1, 1, 0}, JOB::Result_ArgumentError},
        {"target part beyond the performance", 3, {1, 0, 2, 2, 9}, JOB::Result_ArgumentError},
        {"short enter", 3, {1, 0, 1}, JOB::Result_ArgumentError},
        {"short try", 1, {63, 0}, JOB::Result_ArgumentError},
        {"short leave", 2, {1}, JOB::Result_ArgumentError},
        {"unknown selector", 5, {1, 1}, JOB::Result_ArgumentError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(run(c.selector, c.items), c.result);
        EXPECT_EQ(image(), performance);
        expectQuiet();
    }
    // Calls the job directly, as run() builds a request every time and cannot pass a null one.
    JOB::ArgumentMemory reply(0);
    EXPECT_EQ(job().receiveEvent(EvtTyp_TryComparisonOfPerfVceCtgrySrch, nullptr, &reply),
              JOB::Result_NoneArgumentBufferError);
}

// Two split enters and one leave, then the target's half changes and the
// engine goes: the first updater was detached by the second enter, the
// second by the leave. A split left open goes with the job.
TEST(PerformanceCreatorLifetime, SplitUpdatersNeverOutliveTheirJob)
{
    for (bool leave : {true, false}) {
        SCOPED_TRACE(leave);
        // Held by pointer so that the engine can be destroyed inside the loop, with the split
        // closed in one round and still open in the other.
        auto engine = std::make_unique<Testing::EngineIn>(StmcSrv::StateTyp_GeneralPerformance);
        MultiParameterModel& multi = *engine->assistant.getMultiModel();
        ClientInterface client(&engine->manager, nullptr);
        // Only part 0 is on, so the first enter takes part 1 and switches it on, and the second
        // takes part 2.
        for (std::uint16_t part = 0; part < 4; ++part)
            write<std::uint8_t>(multi.parts[part].param8, partSwitch, part == 0 ? 1 : 0);
        std::uint8_t target = 0;
        ASSERT_EQ(client.beginCategorySearchOfPerfVoice(0, target, Kind::Kind_Split, Kind::Type_AddPart),
                  JOB::Result_Success);
        ASSERT_EQ(client.beginCategorySearchOfPerfVoice(0, target, Kind::Kind_Split, Kind::Type_AddPart),
                  JOB::Result_Success);
        if (leave) {
            ASSERT_EQ(client.endCategorySearchOfPerfVoice(false), JOB::Result_Success);
        }
        // The source starts from 0. A mirrored 1 from a target then shows as 2, and no change
        // means nothing is attached.
        write<std::uint8_t>(multi.parts[0].param8, splitHiLo, 0);
        for (std::uint16_t part = 1; part < 4; ++part)
            write<std::uint8_t>(multi.parts[part].param8, splitHiLo, 1);
        // After the leave nothing mirrors any more; before it only the second
        // enter's target does.
        EXPECT_EQ(read(multi.parts[0].param8, splitHiLo), leave ? 0 : 2);
        // Destroys the job together with the model its updater was attached to. In the round
        // without a leave this happens while the updater is still in place.
        engine.reset();
    }
}

} // namespace
