/*
 * Tests CN4VJobAssistant from two sides. Voice initialisations run on the real engine and are
 * judged by parameter values in the voice model, while stores, selections and the mixing
 * initialisation are judged by the cells that reach the recording port. Voice contents go through
 * the engine's work, and the bank numbering is checked without a rig. The fixture supplies missing
 * voice-initialise jobs before it builds the assistant and withdraws them again at the end.
 */
#include "core/assistants/N4VJobAssistant.h"
#include "core/assistants/tests/AssistantRig.h"

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/Work.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/jobs/JobReceiver.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/VoiceJobs.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

using CoreAssistTesting::JobPortStandIn;
using CoreAssistTesting::JobRequest;
using Cells = std::vector<std::uint32_t>;

namespace {

// The engine with a content server supplies the job tools, the work and the
// jobs; the requests go to a stand-in of the engine's port on a manager of
// their own, which keeps them.
class JobRig : public ::testing::Test {
protected:
    JobRig()
    {
        // The engine's own voice-initialise jobs, added here while the
        // engine does not register them itself.
        CMA::JobTools* tools = engine.assistant.getJobTools();
        // Only the answers of the two lookups matter here; the list they fill is not used further.
        std::vector<CMA::JobReceiver*> found;
        if (!engine.assistant.getJobReceiver(CMA::EvtTyp_JobVoiceInit_Normal, found))
            standIns.push_back(std::make_unique<CMA::JobVoiceInitNormal>(tools, CMA::EvtTyp_JobVoiceInit_Normal));
        if (!engine.assistant.getJobReceiver(CMA::EvtTyp_JobVoiceInit_Drum, found))
            standIns.push_back(std::make_unique<CMA::JobVoiceInitDrum>(tools, CMA::EvtTyp_JobVoiceInit_Drum));
        // The engine's list gets plain pointers while standIns keeps the ownership, which is why
        // the destructor has to take them out again.
        for (const auto& job : standIns)
            engine.assistant.getBulkReceiver()->push_back(job.get());
        // Built last, so the receivers are already in the engine's list when the assistant is
        // constructed.
        jobs = std::make_unique<CN4VJobAssistant>(&engine.assistant, engine.assistant.getWork(), &jobManager);
    }
    ~JobRig() override
    {
        // The assistant goes before the receivers are withdrawn, the reverse of the order in the
        // constructor.
        jobs.reset();
        auto* list = engine.assistant.getBulkReceiver();
        // Erases only the receivers added by this fixture; those the engine registered itself stay
        // in the list.
        for (const auto& job : standIns)
            std::erase(*list, job.get());
    }

    // The requests of one event code, in order.
    std::vector<Cells> requestsOf(std::uint32_t event) const
    {
        std::vector<Cells> out;
        for (const JobRequest& r : port.requests)
            if (r.event == event)
                out.push_back(r.cells);
        return out;
    }

    // Declared before the engine and so destroyed after it. The destructor has emptied the
    // engine's list of these pointers by then.
    std::vector<std::unique_ptr<CMA::JobReceiver>> standIns;
    CMA::Testing::Engine engine{ContentTest::SmallCapacities};
    EvtSrv::EventPortManager jobManager{CMA::Testing::DirectCarrierOnly};
    JobPortStandIn port{&jobManager};
    std::unique_ptr<CN4VJobAssistant> jobs;
};

TEST(JobAssistantBanks, BankIndicesGiveContentNumbers)
{
    struct Case {
        int bank, program;
        std::uint32_t number;
    };
    // Banks 0 to 11 give 0x3F0000 + bank x 0x100 + program, so bank 9, program 1 is 0x3F0901. Bank
    // 12 gives the program alone and bank 13 adds it to 0x7F0000. Banks 14, 15 and 16 use 0x20,
    // 0x28 and 0x3C as the middle byte: bank 16, program 15 is 0x3F3C0F.
    const Case cases[] = {
        {0, 0, 0x3F0000},  {0, 127, 0x3F007F}, {9, 1, 0x3F0901},  {11, 3, 0x3F0B03},  {12, 5, 5},
        {13, 2, 0x7F0002}, {14, 0, 0x3F2000},  {15, 0, 0x3F2800}, {16, 15, 0x3F3C0F},
    };
    for (const Case& c : cases) {
        std::uint32_t number = 0;
        ASSERT_TRUE(CN4VJobAssistant::voiceContentNumber(c.bank, c.program, number)) << c.bank;
        EXPECT_EQ(number, c.number) << c.bank;
    }
    // Starts at a value no case produces, so the check after the loop shows that a refused bank
    // leaves the output alone.
    std::uint32_t number = 7;
    for (int bank : {17, -1, 100})
        EXPECT_FALSE(CN4VJobAssistant::voiceContentNumber(bank, 0, number)) << bank;
    EXPECT_EQ(number, 7u);
}

// One parameter of a voice block moved off its initial value; answers the
// initial value.
template <class Block> std::uint8_t disturb(Block& block, std::uint16_t index)
{
    std::uint8_t initial = 0;
    block.readValue(&initial, index, false);
    // Differs from the initial value in either case: 0 becomes 1, and anything else becomes 0.
    const std::uint8_t other = initial == 0 ? 1 : 0;
    block.writeValue(&other, index, true);
    return initial;
}
template <class Block> std::uint8_t valueOf(Block& block, std::uint16_t index)
{
    std::uint8_t value = 0;
    block.readValue(&value, index, false);
    return value;
}

TEST_F(JobRig, VoiceInitialisationsTakeTheChosenElementsAndKeys)
{
    ASSERT_TRUE(jobs->isUsable());
    CMA::VoiceParameterModel& voice = *engine.assistant.getVoiceModel(2);
    voice.initialize(CMA::VoiceParameterModel::VoiceType_Normal, true);
    // Every element first at what its initialisation gives.
    const char every[8] = {1, 1, 1, 1, 1, 1, 1, 1};
    // Sets the baseline: disturb can then report as initial exactly what the job itself writes,
    // and the later comparisons need no fixed numbers.
    ASSERT_TRUE(jobs->voiceInitNormalJob(2, 0, 0, 0, every));
    constexpr std::uint16_t index = 10; // not the waveform bank, which a waveform-less init keeps
    const std::uint8_t initial1 = disturb(voice.elements[1].param8, index);
    const std::uint8_t initial3 = disturb(voice.elements[3].param8, index);
    // Makes sure the change took hold; otherwise the check on the chosen element would pass even
    // if the job did nothing.
    ASSERT_NE(valueOf(voice.elements[1].param8, index), initial1);
    // The chosen element is marked with 2, so a value other than 0 counts as chosen, not just 1.
    const char elements[8] = {0, 2, 0, 0, 0, 0, 0, 0};
    EXPECT_TRUE(jobs->voiceInitNormalJob(2, 0, 0, 0, elements));
    EXPECT_EQ(valueOf(voice.elements[1].param8, index), initial1); // chosen: initialised
    EXPECT_NE(valueOf(voice.elements[3].param8, index), initial3); // not chosen: kept

    voice.initialize(CMA::VoiceParameterModel::VoiceType_Drum, true);
    bool keys[CN4VJobAssistant::kDrumKeyCount];
    std::fill(std::begin(keys), std::end(keys), true);
    ASSERT_TRUE(jobs->voiceInitDrumJob(2, 0, 0, 0, keys));
    const std::uint8_t key5 = disturb(voice.elements[5].param8, index);
    const std::uint8_t key72 = disturb(voice.elements[72].param8, index);
    // Key 6 is the control: it is disturbed like keys 5 and 72 but not chosen, and as the direct
    // neighbour of 5 it would also reveal a selection shifted by one.
    const std::uint8_t key6 = disturb(voice.elements[6].param8, index);
    std::fill(std::begin(keys), std::end(keys), false);
    keys[5] = keys[72] = true;
    EXPECT_TRUE(jobs->voiceInitDrumJob(2, 0, 0, 0, keys));
    EXPECT_EQ(valueOf(voice.elements[5].param8, index), key5);
    EXPECT_EQ(valueOf(voice.elements[72].param8, index), key72);
    EXPECT_NE(valueOf(voice.elements[6].param8, index), key6);

    // Parts run from 0 to 15, so 16 and -1 lie just outside at either end.
    EXPECT_FALSE(jobs->voiceInitNormalJob(16, 1, 1, 1, elements));
    EXPECT_FALSE(jobs->voiceInitDrumJob(-1, 1, 1, 1, keys));
    EXPECT_TRUE(jobs->reflectTemporaryVoice(2));
    EXPECT_FALSE(jobs->reflectTemporaryVoice(16));
}

TEST_F(JobRig, JobsReachTheEngineWithTheirArgumentsAndMasks)
{
    const char parts[16] = {1, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
    const char audio[2] = {0, 1};
    EXPECT_TRUE(jobs->mixInitJob(1, 0, 1, parts, audio));
    // The arrays arrive as bit masks with entry n as bit n. Parts 0, 2 and 15 give 0x0001 + 0x0004
    // + 0x8000 = 0x8005, where the 3 counts as set; audio entry 1 gives 2.
    EXPECT_EQ(requestsOf(CMA::EvtTyp_JobMixInit), (std::vector<Cells>{{1, 0, 1, 0x8005, 2}}));

    // Stores name the bank by its select pair; the drum user bank (15) is
    // 63/40, the mixing voices (16) 63/60.
    EXPECT_TRUE(jobs->storeMixVoiceJob(3, 15, 7));
    EXPECT_TRUE(jobs->storeMixVoiceJob(4, 16, 1));
    EXPECT_TRUE(jobs->storeMixVoiceJob(5, 9, 0));
    // The cells begin with the part, then the select pair and the program. The pair matches the
    // content numbers: 63 is 0x3F, and 40 and 60 are the middle bytes 0x28 and 0x3C.
    EXPECT_EQ(requestsOf(CMA::EvtTyp_StoreOfMixVoice),
              (std::vector<Cells>{{3, 63, 40, 7, 1}, {4, 63, 60, 1, 1}, {5, 63, 9, 0, 1}}));
    EXPECT_TRUE(jobs->storeVoiceJob(10, 4));
    EXPECT_TRUE(jobs->storeVoiceJob(15, 0));
    // A plain voice store has no part cell, so its cells begin with the select pair.
    EXPECT_EQ(requestsOf(CMA::EvtTyp_StoreOfVoice), (std::vector<Cells>{{63, 10, 4, 1}, {63, 40, 0, 1}}));

    EXPECT_TRUE(jobs->reflectInitialMultiJob(3, 0));
    // An ASSERT, because the next line reads the first request and must not run when there is
    // none.
    ASSERT_EQ(requestsOf(CMA::EvtTyp_ReflectOfMulti).size(), 1u);
    EXPECT_EQ(requestsOf(CMA::EvtTyp_ReflectOfMulti)[0].at(1), 3u);
}

TEST_F(JobRig, BanksAStoreDoesNotTakeAreRefusedWithoutACall)
{
    // Bank 12 has a content number and can be read, but a store to it is refused; a valid number
    // alone does not make a bank storable.
    EXPECT_FALSE(jobs->storeVoiceJob(12, 5));
    EXPECT_FALSE(jobs->storeVoiceJob(16, 0)); // the mixing voices are stored per part
    EXPECT_FALSE(jobs->storeVoiceJob(17, 0));
    EXPECT_FALSE(jobs->storeVoiceJob(0, 0));
    EXPECT_FALSE(jobs->storeMixVoiceJob(0, 12, 0));
    EXPECT_FALSE(jobs->storeMixVoiceJob(0, 14, 0));
    EXPECT_FALSE(jobs->storeMixVoiceJob(0, 17, 0));
    // The port would have answered success, so the false answers above come from the assistant's
    // own test of the bank.
    EXPECT_TRUE(port.requests.empty());
}

TEST_F(JobRig, AJobIsSuccessfulOnlyWhenItsResultIsSuccess)
{
    // The port still reports the delivery as successful; only the result cell in the reply carries
    // the error, so the assistant has to read the reply.
    port.result = CMA::JOB::Result_CurrentStateError;
    EXPECT_FALSE(jobs->selectMixing(1));
    EXPECT_FALSE(jobs->storeMixingAndSelect(0, 1));
    // A void result is no error code for a failed state, yet it must count as a failure as well.
    port.result = CMA::JOB::Result_Void;
    EXPECT_FALSE(jobs->reflectInitialMultiJob(0, 1));
}

TEST_F(JobRig, StoringAMixingSelectsTheCurrentOneFirst)
{
    EXPECT_TRUE(jobs->storeMixingAndSelect(2, 1));
    std::vector<std::uint32_t> events;
    // Keeps only the two kinds whose order matters, so other requests sent along the way do not
    // upset the comparison.
    for (const JobRequest& r : port.requests)
        if (r.event == CMA::EvtTyp_ReflectOfMulti || r.event == CMA::EvtTyp_StoreOfMix)
            events.push_back(r.event);
    EXPECT_EQ(events, (std::vector<std::uint32_t>{CMA::EvtTyp_ReflectOfMulti, CMA::EvtTyp_StoreOfMix}));
    // The first argument, 2, is the mixing selected beforehand, and the second, 1, is the number
    // stored to. Different values would expose a mix-up of the two.
    EXPECT_EQ(requestsOf(CMA::EvtTyp_ReflectOfMulti)[0].at(1), 2u);
    EXPECT_EQ(requestsOf(CMA::EvtTyp_StoreOfMix)[0].at(0), 1u);
}

TEST_F(JobRig, VoiceContentsAreStoredReadAndRemoved)
{
    const std::string bytes = "voice-bytes";
    ContSrv::Data in;
    in.write(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    ASSERT_TRUE(jobs->storeVoiceContent("Pad", in, 9, 0));
    ContSrv::Data out;
    ASSERT_TRUE(jobs->readVoiceContent(out, 9, 0));
    // Built from pointer and size, so the comparison covers the length as well as the bytes.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(out.getData()), out.getSize()), bytes);
    std::string name;
    // Bank 9, program 0 in the calls above is content number 0x3F0900, so the name is looked up
    // without the assistant's help.
    ASSERT_EQ(engine.assistant.getWork()->getContentName(ContSrv::ContType_Voice, 0x3F0900, name),
              ContSrv::ContRes_Success);
    // Searches for the name instead of comparing it whole, as the stored name may contain more
    // than what was passed.
    EXPECT_NE(name.find("Pad"), std::string::npos) << name;

    // An empty payload removes the voice; reading it then gives no bytes.
    ContSrv::Data empty;
    EXPECT_TRUE(jobs->storeVoiceContent("Pad", empty, 9, 0));
    // The name of the removed voice can still be asked for with success; the removal shows in the
    // name no longer containing Pad.
    ASSERT_EQ(engine.assistant.getWork()->getContentName(ContSrv::ContType_Voice, 0x3F0900, name),
              ContSrv::ContRes_Success);
    EXPECT_EQ(name.find("Pad"), std::string::npos) << name;
    ContSrv::Data after;
    EXPECT_TRUE(jobs->readVoiceContent(after, 9, 0));
    EXPECT_EQ(after.getSize(), 0u);

    // A voice that never had a data file reads as success with no bytes.
    ContSrv::Data none;
    EXPECT_TRUE(jobs->readVoiceContent(none, 9, 2));
    EXPECT_EQ(none.getSize(), 0u);
    EXPECT_FALSE(jobs->readVoiceContent(none, 17, 0));
    EXPECT_FALSE(jobs->storeVoiceContent("X", in, 17, 0));
}

TEST(JobAssistantWithoutJobs, WithoutTheVoiceInitialiseJobsEveryJobIsRefused)
{
    // The engine registers both jobs, so only a missing engine leaves them
    // out here; the assistant names the members and refuses.
    ContentTest::PortSettings settings;
    EvtSrv::EventPortManager manager{CMA::Testing::DirectCarrierOnly};
    // Constructed without an engine and a work, so the constructor has to cope with null for both;
    // only the manager is real.
    CN4VJobAssistant jobs(nullptr, nullptr, &manager);
    EXPECT_FALSE(jobs.isUsable());
    EXPECT_FALSE(jobs.storeVoiceJob(9, 0));
    EXPECT_FALSE(jobs.selectMixing(0));
    // The first element is chosen, so the refusal below cannot be put down to an empty selection.
    const char elements[8] = {1};
    EXPECT_FALSE(jobs.voiceInitNormalJob(0, 1, 1, 1, elements));
}

} // namespace
