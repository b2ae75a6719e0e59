/*
 * Exercises the jobs that set a mixing aside, compare it, recall it and copy into it, running them
 * against an engine fixture rather than mocks. A test stores a mixing, edits the live model over
 * it, sends job events to the assistant or writes the editor state, and then compares serialized
 * images of the multi model from before and after. Entering, acting and leaving are separate calls
 * on the same job, so their order within a test matters. Voice levels, the mode and flag
 * parameters and the addresses sent to a virtual instrument are checked beside the images.
 */
#include "parammodel/jobs/MixCompareJobs.h"
#include "content/ContentTypes.h"
#include "content/Data.h"
#include "eventports/MemoryHolder.h"
#include "modeltree/StateTypes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/CopyJobs.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/MultiJobs.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

using namespace CMA;

namespace {

const ContSrv::Interface::Capacities capacities = {3, 2, 512, 4, 2, 16, 8, 5, 4, 3, 6, 2};

// Index of the mode in the common block and also in each part's block. In the common block the
// tests use 0 for no edit, 1 for an edit and 2 for comparing; in a part's block 1 marks its voice
// as edited.
constexpr std::uint16_t modeEditCompare = 2;
// Reads 1 in the common block while an edit is set aside and 0 once it has been brought back.
constexpr std::uint16_t compareStateFlag = 6;
constexpr std::uint16_t multiCurrentNumber = 1;
constexpr std::uint16_t partSwitch = 0;
constexpr std::uint16_t receiveChannel = MultiParameterModel::PartNode::Param_ReceiveChannel;
constexpr std::uint8_t storedMixing = 1;
// A voice element parameter that the tests change.
constexpr std::uint16_t elementLevel = 10;

using Bytes = std::vector<std::uint8_t>;

// The value starts at zero, so a read that stores nothing yields 0 rather than an indeterminate
// value.
template <class T> T read(ModelParams<T>& block, std::uint16_t index)
{
    T value{};
    block.readValue(&value, index, false);
    return value;
}

// T is deduced from both the block and the value, so callers passing plain integer literals must
// name std::uint8_t, or deduction fails. A write can do more than store: setting the mode in the
// common block is what starts and ends the compare in the first test.
template <class T> void write(ModelParams<T>& block, std::uint16_t index, T value)
{
    block.writeValue(&value, index, true);
}

// Holds one engine per test, with shortcuts into its assistant and models. Because gtest builds a
// new fixture for each test, kept edits and stored mixings in the engine's models do not carry
// over through these members.
class MixCompareJobsTest : public ::testing::Test {
protected:
    MixCompareJobsTest()
    {
        engine.enterState(StmcSrv::StateTyp_GeneralMulti);
        engine.useDeviceZero();
        tools.getMultiModel()->initialize(true);
        tools.getArpeggioModel()->initialize(false, true, true);
        // Makes the editor state name the same mixing number that storeMixing() stores to, so that
        // a compare finds the stored mixing.
        write<std::uint8_t>(assistant.getAdditionalModel()->multi.param8, multiCurrentNumber, storedMixing);
        // Comes last so that messages sent during the setup are not counted by received().
        engine.clear();
    }

    // Sends one job event and returns the result code read from the reply. The selector picks the
    // step: 3 enters and keeps the current edit, 2 leaves and restores it, and 1, the default,
    // carries out the action. Items are written as single bytes, so requests with wider fields are
    // built by hand in the tests.
    std::uint32_t run(std::uint32_t eventType, std::vector<std::uint8_t> items, std::uint8_t selector = 1)
    {
        JOB::ArgumentMemory request(selector);
        for (std::uint8_t item : items)
            EvtSrv::writeByte(request, item);
        // The items were written through the same memory, so it has to go back to the start before
        // the job reads them; the reply needs the same before its result is read.
        request.rewind();
        JOB::ArgumentMemory reply(0);
        assistant.receiveMain("", eventType, &request, &reply);
        reply.rewind();
        std::uint32_t cell = 0;
        EvtSrv::readULong(reply, cell);
        return cell;
    }

    // Serializes all 16 parts of the live multi model into bytes, so two mixings can be compared
    // with one equality check. The bytes are copied out before the local data object is destroyed.
    Bytes image()
    {
        MultiRecallBase writer(&tools, EvtTyp_ReflectOfMulti);
        ContSrv::Data data;
        writer.serializeMultiData(&data, 16);
        return {data.getData(), data.getData() + data.getSize()};
    }

    std::uint8_t level(std::uint16_t part) { return read(tools.getVoiceModel(part)->elements[0].param8, elementLevel); }
    void setLevel(std::uint16_t part, std::uint8_t value)
    {
        write<std::uint8_t>(tools.getVoiceModel(part)->elements[0].param8, elementLevel, value);
    }

    // Gives the mixing values of its own, different per seed.
    void edit(std::uint8_t seed)
    {
        MultiParameterModel& multi = *tools.getMultiModel();
        multi.common.name.setString(("Mix " + std::to_string(seed)).c_str(), true);
        for (std::uint16_t part = 0; part < 16; ++part) {
            // The channels rotate with the seed: seed 9 gives part 0 channel 9, part 6 channel 15
            // and part 7 channel 0.
            write<std::uint8_t>(multi.parts[part].param8, receiveChannel,
                                static_cast<std::uint8_t>((seed + part) % 16));
            // The remainder keeps the sum at 34 or less whatever the seed (19 + 15); seed 9 gives
            // 9 to 24 across the parts.
            write<std::uint8_t>(multi.parts[part].eq.param8, 0, static_cast<std::uint8_t>(seed % 20 + part));
        }
        write<std::uint8_t>(multi.audioInputParts[0].param8, 1, seed);
        write<std::uint8_t>(multi.reverb.param8, 0, seed);
    }

    // The edit of seed stored as the mixing the editor state names.
    Bytes storeMixing(std::uint8_t seed)
    {
        // The edit stays in the live model after the store, so the returned image describes both
        // the stored mixing and the current one until the next edit.
        edit(seed);
        MultiStoreBase store(&tools, EvtTyp_StoreOfMix);
        EXPECT_EQ(store.storeMultiContent(ContSrv::ContType_Template, storedMixing, 16), JOB::Result_Success);
        return image();
    }

    // A performance of four parts, parts 2 and 4 switched off, stored at
    // 3F 40 program.
    void storePerformance(std::uint8_t program)
    {
        // The store runs in the performance state, and the multi state is entered again at the end
        // because the mixing tests continue from there.
        engine.enterState(StmcSrv::StateTyp_GeneralPerformance);
        MultiParameterModel& multi = *tools.getMultiModel();
        for (std::uint16_t part = 0; part < 4; ++part) {
            write<std::uint8_t>(multi.parts[part].param8, partSwitch, part % 2 == 0 ? 1 : 0);
            write<std::uint8_t>(multi.parts[part].eq.param8, 0, static_cast<std::uint8_t>(30 + part));
            // Keeps what the model reports after the write, so later checks compare against the
            // value actually held.
            perfEq[part] = read(multi.parts[part].eq.param8, 0);
        }
        EXPECT_EQ(run(EvtTyp_JobPerformanceStore, {0x3F, 0x40, program, 0}), JOB::Result_Success);
        engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    }

    // Feeds the messages sent since the last engine.clear() to a fresh virtual instrument and
    // returns the addresses it logged as incoming, in order. Tests clear first and then look at
    // the last entry.
    std::vector<vi::Address> received()
    {
        vi::VirtualInstrument instrument;
        instrument.connect([](std::span<const std::uint8_t>, int) {});
        for (const TestSupport::Bytes& message : engine.sent())
            instrument.fromEditor(message);
        std::vector<vi::Address> addresses;
        for (const vi::Entry& entry : instrument.journal())
            if (entry.dir == vi::Direction::In)
                addresses.push_back(entry.parsed.address);
        return addresses;
    }

    // Checks that a finished job has left no reflect status set and has put the group id back to
    // the one read when the fixture was built.
    void expectQuiet()
    {
        EXPECT_FALSE(tools.isStatusReflectMultiExecut());
        EXPECT_FALSE(tools.isStatusReflectVoiceExecut());
        EXPECT_EQ(tools.currentGroupId(), group);
    }

    // Gives a test the first receiver registered for the event type, for state that replies don't
    // show, such as whether the recall buffer is empty. The at() call throws if none is
    // registered.
    template <class Job> Job& job(std::uint32_t eventType)
    {
        std::vector<JobReceiver*> found;
        assistant.getJobReceiver(eventType, found);
        return *dynamic_cast<Job*>(found.at(0));
    }

    ModelParams<std::uint8_t>& common() { return assistant.getAdditionalModel()->common.param8; }
    ModelParams<std::uint8_t>& partState(std::uint16_t part)
    {
        return assistant.getAdditionalModel()->parts[part].param8;
    }

    std::uint8_t perfEq[4] = {};
    Testing::Engine engine{capacities, ContentTest::uniqueRoot("mixcompare")};
    // The references and the group id are initialized from the engine, so they must stay declared
    // after it; members are initialized in declaration order.
    Assistant& assistant = engine.assistant;
    JobTools& tools = *assistant.getJobTools();
    std::uint16_t group = tools.currentGroupId();
};

// "Mode Edit/Compare" 1 -> 2 puts the mixing edit aside with the voice edit
// of each part marked edited and plays the stored mixing; 2 -> 1 brings it
// all back; a part voice edited without its mark gets its stored voice.
TEST_F(MixCompareJobsTest, CompareThroughTheEditorState)
{
    const Bytes stored = storeMixing(3);
    const std::uint8_t storedLevel = level(2);
    edit(9);
    // Flipping the lowest bit always gives a different level, one step away from the stored one.
    setLevel(2, static_cast<std::uint8_t>(storedLevel ^ 1));
    setLevel(3, static_cast<std::uint8_t>(level(3) ^ 1));
    // Part 3's voice edit is not marked.
    write<std::uint8_t>(partState(2), modeEditCompare, 1);
    write<std::uint8_t>(partState(3), modeEditCompare, 0);
    write<std::uint8_t>(common(), modeEditCompare, 1);
    // Taken after the marks and the mode are set, immediately before the compare, as the state
    // that must come back.
    const Bytes edited = image();
    const std::uint8_t editedLevel = level(2);

    // No job is called here: the change of mode from 1 to 2 is itself the trigger.
    write<std::uint8_t>(common(), modeEditCompare, 2);
    EXPECT_EQ(image(), stored);
    EXPECT_EQ(level(2), storedLevel);
    EXPECT_EQ(read(common(), modeEditCompare), 2);
    EXPECT_EQ(read(common(), compareStateFlag), 1);
    expectQuiet();

    write<std::uint8_t>(common(), modeEditCompare, 1);
    EXPECT_EQ(image(), edited);
    EXPECT_EQ(level(2), editedLevel);
    EXPECT_EQ(read(partState(2), modeEditCompare), 1);
    // The expected level was read from part 2, so this also relies on parts 2 and 3 starting with
    // the same voice level.
    EXPECT_EQ(level(3), storedLevel) << "no edit mark: the stored voice";
    EXPECT_EQ(read(common(), compareStateFlag), 0);
    EXPECT_TRUE(job<MixRecallCompare>(EvtTyp_RecallCompareOfMulti).isRecallBufferEmpty());
    // With the recall buffer already emptied by the return to mode 1, a further leave has nothing
    // to restore and must say so.
    EXPECT_EQ(run(EvtTyp_RecallCompareOfMulti, {}, 2), JOB::Result_DoNothing);
    expectQuiet();
}

TEST_F(MixCompareJobsTest, TryComparisonAndEditRecall)
{
    storeMixing(3);
    edit(9);
    const Bytes edited = image();
    auto& tryJob = job<MultiTryComparison>(EvtTyp_TryComparisonOfMulti);
    ASSERT_EQ(run(EvtTyp_TryComparisonOfMulti, {}, 3), JOB::Result_Success);
    EXPECT_EQ(read(common(), compareStateFlag), 1);
    tryJob.enableModelUpdates(true);
    // Changes the model while the first edit is set aside. If the second enter below kept this
    // state instead, leaving would bring back seed 11 rather than seed 9.
    edit(11);
    tryJob.enableModelUpdates(false);
    ASSERT_EQ(run(EvtTyp_TryComparisonOfMulti, {}, 3), JOB::Result_Success) << "a second enter keeps the first";
    // The action step takes a number, and the check below finds it at index 0 of the multi block.
    ASSERT_EQ(run(EvtTyp_TryComparisonOfMulti, {5}), JOB::Result_Success);
    EXPECT_EQ(read(assistant.getAdditionalModel()->multi.param8, 0), 5);
    ASSERT_EQ(run(EvtTyp_TryComparisonOfMulti, {}, 2), JOB::Result_Success);
    EXPECT_EQ(image(), edited);
    EXPECT_EQ(read(common(), compareStateFlag), 0);
    // A new edit after leaving: had the first leave not used up the kept mixing, the second would
    // overwrite this with seed 9.
    edit(13);
    const Bytes later = image();
    ASSERT_EQ(run(EvtTyp_TryComparisonOfMulti, {}, 2), JOB::Result_Success) << "leaving twice restores once";
    EXPECT_EQ(image(), later);

    // The edit recall: nothing kept succeeds; a kept mixing comes back
    // marked edited and the instrument hears of it.
    EXPECT_EQ(run(EvtTyp_JobMixRecall, {}, 2), JOB::Result_Success);
    EXPECT_EQ(image(), later);
    ASSERT_EQ(run(EvtTyp_JobMixRecall, {}, 3), JOB::Result_Success);
    edit(14);
    // Resetting the mode makes the 1 read after the recall proof that the recall set it.
    write<std::uint8_t>(common(), modeEditCompare, 0);
    engine.clear();
    ASSERT_EQ(run(EvtTyp_JobMixRecall, {}, 2), JOB::Result_Success);
    EXPECT_EQ(image(), later);
    EXPECT_EQ(read(common(), modeEditCompare), 1);
    ASSERT_FALSE(received().empty());
    EXPECT_EQ(received().back(), (vi::Address{0x70, 0x00, 0x04}));
    expectQuiet();
}

// A mixing reflect while the editor edits keeps the edit for the recall.
TEST_F(MixCompareJobsTest, ReflectKeepsTheEditForTheRecall)
{
    storeMixing(3);
    edit(9);
    // The mode must say edit before the reflect arrives, since that is the condition under which
    // the edit is kept.
    write<std::uint8_t>(common(), modeEditCompare, 1);
    const Bytes edited = image();
    // Built by hand because the content type and number are 32-bit fields, which run() cannot
    // write.
    JOB::ArgumentMemory request(1);
    EvtSrv::writeULong(request, ContSrv::ContType_Template);
    EvtSrv::writeULong(request, storedMixing);
    EvtSrv::writeByte(request, 1);
    request.rewind();
    assistant.receiveMain("", EvtTyp_ReflectOfMulti, &request, nullptr);
    // Makes sure that the reflect really replaced the edit; otherwise the recall check below would
    // pass without anything being restored.
    ASSERT_NE(image(), edited);
    EXPECT_EQ(read(common(), modeEditCompare), 0);
    ASSERT_EQ(run(EvtTyp_JobMixRecall, {}, 2), JOB::Result_Success);
    EXPECT_EQ(image(), edited);
    EXPECT_EQ(read(common(), modeEditCompare), 1);
    expectQuiet();
}

TEST_F(MixCompareJobsTest, VoiceCategorySearchOfAPart)
{
    MultiParameterModel& multi = *tools.getMultiModel();
    // The three voice numbers of part 2 before the search, which leaving must put back.
    const std::uint8_t bank[3] = {read(multi.parts[2].voice, 0), read(multi.parts[2].voice, 1),
                                  read(multi.parts[2].voice, 2)};
    setLevel(2, static_cast<std::uint8_t>(level(2) ^ 1));
    const std::uint8_t editedLevel = level(2);
    write<std::uint8_t>(partState(2), modeEditCompare, 1);
    write<std::uint8_t>(common(), modeEditCompare, 1);

    ASSERT_EQ(run(EvtTyp_TryComparisonOfMultiVceCtgrySrch, {2, 1}, 3), JOB::Result_Success);
    JOB::ArgumentMemory request(1);
    for (std::uint8_t item : {0x3F, 0x00, 0x05})
        EvtSrv::writeByte(request, item);
    // The part index follows the three voice numbers as a 16-bit value.
    EvtSrv::writeUShort(request, 2);
    request.rewind();
    JOB::ArgumentMemory reply(0);
    assistant.receiveMain("", EvtTyp_TryComparisonOfMultiVceCtgrySrch, &request, &reply);
    reply.rewind();
    std::uint32_t result = 0;
    EvtSrv::readULong(reply, result);
    EXPECT_EQ(result, JOB::Result_Success);
    EXPECT_EQ(read(multi.parts[2].voice, 2), 5);
    // Clears the mode so that reading 1 after leaving shows it was restored, not merely left
    // alone.
    write<std::uint8_t>(common(), modeEditCompare, 0);

    // Back with the kept edit: the selection, its edit and the mode.
    ASSERT_EQ(run(EvtTyp_TryComparisonOfMultiVceCtgrySrch, {2, 1, 1}, 2), JOB::Result_Success);
    for (std::uint16_t i = 0; i < 3; ++i)
        EXPECT_EQ(read(multi.parts[2].voice, i), bank[i]) << i;
    EXPECT_EQ(level(2), editedLevel);
    EXPECT_EQ(read(common(), modeEditCompare), 1);
    // Part indices run from 0 to 15, so 16 is the first one refused.
    EXPECT_EQ(run(EvtTyp_TryComparisonOfMultiVceCtgrySrch, {16, 1}, 3), JOB::Result_ArgumentError);
    expectQuiet();
}

TEST_F(MixCompareJobsTest, PerformanceCopyFillsPartsFromTheFirst)
{
    storePerformance(7);
    MultiParameterModel& multi = *tools.getMultiModel();
    struct Case {
        std::uint16_t first;
        std::vector<std::uint16_t> filled;
    };
    // From part 15 on (index 14) only two of the four parts fit.
    const Case cases[] = {{12, {12, 14}}, {14, {14}}};
    // The four performance parts go to consecutive parts from first on, and the ones switched off
    // are skipped. With first 12, performance parts 0 and 2 land on 12 and 14; with first 14, part
    // 0 lands on 14, part 1 is off, and parts 2 and 3 would fall past 15.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.first);
        edit(9);
        const Bytes before = image();
        // With all switches off beforehand, a switch that reads 1 afterwards can only come from
        // the copy.
        for (std::uint16_t part = 0; part < 16; ++part)
            write<std::uint8_t>(multi.parts[part].param8, partSwitch, 0);
        JOB::ArgumentMemory request(1);
        for (std::uint8_t item : {0, 7, 0, 0, 0, 0, 0, 0})
            EvtSrv::writeByte(request, item);
        EvtSrv::writeUShort(request, c.first);
        request.rewind();
        JOB::ArgumentMemory reply(0);
        assistant.receiveMain("", EvtTyp_JobMixCopy_Perf, &request, &reply);
        reply.rewind();
        std::uint32_t result = 0;
        EvtSrv::readULong(reply, result);
        EXPECT_EQ(result, JOB::Result_Success);
        for (std::uint16_t part = 0; part < 16; ++part) {
            const bool filled = std::find(c.filled.begin(), c.filled.end(), part) != c.filled.end();
            EXPECT_EQ(read(multi.parts[part].param8, partSwitch), filled ? 1 : 0) << part;
            if (filled) {
                // Filled parts all share the first part's channel: with first 12, part 14 receives
                // on channel 12, not 14.
                EXPECT_EQ(read(multi.parts[part].param8, receiveChannel), c.first) << part;
                // Subtracting first gives the performance part the values came from: part 14 with
                // first 12 takes those of performance part 2.
                EXPECT_EQ(read(multi.parts[part].eq.param8, 0), perfEq[part - c.first]) << part;
            } else {
                // Parts that were skipped keep the channel from edit(9), for example (9 + 13) % 16
                // = 6 for part 13.
                EXPECT_EQ(read(multi.parts[part].param8, receiveChannel), (9 + part) % 16) << part;
            }
        }
        expectQuiet();
    }
    EXPECT_EQ(run(EvtTyp_JobMixCopy_Perf, {4, 0, 0, 0, 0, 0, 0, 0, 0}), JOB::Result_ArgumentError);
}

TEST_F(MixCompareJobsTest, PartCopiesComparedAndRestored)
{
    storeMixing(3);
    edit(9);
    write<std::uint8_t>(common(), modeEditCompare, 1);
    const Bytes edited = image();
    struct Case {
        std::vector<std::uint8_t> items;
        std::uint32_t result;
    };
    // The last two items have to fit together: 0 goes with 0 but not with 1, and 17 and 18 are
    // accepted either way round. Equal items 3 and 3 are refused when the first two items are 0.
    const Case cases[] = {
        {{1, storedMixing, 1, 16}, JOB::Result_Success},      {{0, 0, 2, 5}, JOB::Result_Success},
        {{1, storedMixing, 0, 0}, JOB::Result_Success},       {{1, storedMixing, 17, 18}, JOB::Result_Success},
        {{1, storedMixing, 18, 17}, JOB::Result_Success},     {{0, 0, 3, 3}, JOB::Result_ArgumentError},
        {{1, storedMixing, 0, 1}, JOB::Result_ArgumentError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(TestSupport::hex(c.items));
        ASSERT_EQ(run(EvtTyp_JobMixCopy_Part, {}, 3), JOB::Result_Success);
        EXPECT_EQ(read(common(), compareStateFlag), 1);
        // Drops what entering sent, so the address checked below comes from the copy step, which
        // must send something even when it refuses its arguments.
        engine.clear();
        EXPECT_EQ(run(EvtTyp_JobMixCopy_Part, c.items), c.result);
        // A successful copy must change the mixing, and a refused one must leave it exactly as
        // edited.
        EXPECT_EQ(image() != edited, c.result == JOB::Result_Success);
        ASSERT_FALSE(received().empty());
        EXPECT_EQ(received().back(), (vi::Address{0x70, 0x00, 0x04}));
        // Leaving restores the edit, so each case starts from the same mixing and no copy builds
        // on an earlier one.
        ASSERT_EQ(run(EvtTyp_JobMixCopy_Part, {}, 2), JOB::Result_Success);
        EXPECT_EQ(image(), edited);
        EXPECT_EQ(read(common(), modeEditCompare), 1);
        EXPECT_EQ(read(common(), compareStateFlag), 0);
        expectQuiet();
    }
    engine.enterState(StmcSrv::StateTyp_GeneralPerformance);
    EXPECT_EQ(run(EvtTyp_JobMixCopy_Part, {0, 0, 1, 2}), JOB::Result_CurrentStateError);
}

TEST_F(MixCompareJobsTest, VoiceEffectCopy)
{
    edit(9);
    const Bytes edited = image();
    // With all items zero the job reports success yet leaves the mixing untouched.
    EXPECT_EQ(run(EvtTyp_JobMixCopy_Voice, {0, 0, 0, 0, 0, 0}), JOB::Result_Success);
    EXPECT_EQ(image(), edited);
    EXPECT_EQ(run(EvtTyp_JobMixCopy_Voice, {16, 0, 1, 0, 0, 0}), JOB::Result_ArgumentError);
    EXPECT_EQ(run(EvtTyp_JobMixCopy_Voice, {12, 72, 1, 0, 0, 0}), JOB::Result_ArgumentError);
    ASSERT_EQ(run(EvtTyp_JobMixCopy_Voice, {0, 3, 0, 1, 0, 0}), JOB::Result_Success);
    // edit(9) set this reverb parameter to 9, so another value shows that the copy reached the
    // reverb.
    EXPECT_NE(read(tools.getMultiModel()->reverb.param8, 0), 9);
    expectQuiet();
}

} // namespace
