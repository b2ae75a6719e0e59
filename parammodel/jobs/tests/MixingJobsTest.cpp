#include "parammodel/jobs/MixingJobs.h"
#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/Work.h"
#include "eventports/MemoryHolder.h"
#include "modeltree/StateTypes.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/MultiJobs.h"
#include "parammodel/jobs/tests/MultiJobsTestSupport.h"
#include "parammodel/messaging/assistant/ClientInterface.h"
#include "parammodel/messaging/assistant/ContentsWork.h"
#include "parammodel/messaging/tools/SendMessageTools.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

using namespace CMA;

namespace {

// 3 templates, 16 mixing voices.
const ContSrv::Interface::Capacities mixCapacities = {3, 2, 4, 4, 2, 16, 8, 5, 4, 3, 6, 2};

// Editor state: common "Current Select Part", "Part Solo", "Mode
// Edit/Compare", "Compare State Flag"; part "Part Mute"; multi "Program
// Number", "Current Number"; dialog result "Execute".
constexpr std::uint16_t currentSelectPart = 0;
constexpr std::uint16_t partSolo = 3;
constexpr std::uint16_t modeEditCompare = 2;
constexpr std::uint16_t compareStateFlag = 6;
constexpr std::uint16_t partMute = 3;
constexpr std::uint16_t multiProgramNumber = 0;
constexpr std::uint16_t multiCurrentNumber = 1;
constexpr std::uint16_t receiveChannel = 1;

using MultiJobTest::nameOf;
using MultiJobTest::read;
using MultiJobTest::write;

// The first mixing voice of template owner, slot k.
std::uint32_t mixingVoice(std::uint32_t owner, std::uint32_t k)
{
    return 0x3F8080 + owner * 0x100 + k;
}

class MixingJobsTest : public ::testing::Test {
protected:
    static constexpr std::uint8_t currentMixing = 1;

    MixingJobsTest()
    {
        engine.enterState(StmcSrv::StateTyp_GeneralMulti);
        engine.useDeviceZero();
        tools.getMultiModel()->initialize(true);
        tools.getArpeggioModel()->initialize(false, true, true);
        write<std::uint8_t>(state().multi.param8, multiCurrentNumber, currentMixing);
        // The current mixing, stored, with two mixing voices in their
        // slots and files.
        MultiStoreBase store(&tools, EvtTyp_StoreOfMix);
        store.storeMultiContent(ContSrv::ContType_Template, currentMixing, 16);
        ContSrv::ContentsServiceModel& model = *engine.contentServer->getModelRoot();
        const std::uint16_t first = engine.contentServer->getMixingVoiceIdMin();
        for (std::uint16_t i = 0; i < 2; ++i) {
            model.userVoices[first + i].contentNumber = mixingVoice(currentMixing, i);
            store.storeVoiceContent(mixingVoice(currentMixing, i), i);
        }
        engine.clear();
    }

    AdditionalParameterModel& state() { return *assistant.getAdditionalModel(); }

    // Runs a request through the engine's port handler: (result cell, the
    // reply's further cells).
    std::pair<std::uint32_t, std::vector<std::uint32_t>> run(std::uint32_t eventType, JOB::ArgumentMemory& request)
    {
        request.rewind();
        JOB::ArgumentMemory reply(0);
        assistant.receiveMain("", eventType, &request, &reply);
        reply.rewind();
        std::uint32_t cell = 0;
        EvtSrv::readULong(reply, cell);
        std::vector<std::uint32_t> more;
        for (std::uint32_t value = 0; EvtSrv::readULong(reply, value);)
            more.push_back(value);
        return {cell, more};
    }

    std::vector<std::uint8_t> image()
    {
        MultiRecallBase writer(&tools, EvtTyp_ReflectOfMulti);
        ContSrv::Data data;
        writer.serializeMultiData(&data, 16);
        return {data.getData(), data.getData() + data.getSize()};
    }

    void edit(const char* name, std::uint8_t seed)
    {
        MultiParameterModel& multi = *tools.getMultiModel();
        multi.common.name.setString(name, true);
        for (std::uint16_t part = 0; part < 16; ++part)
            write<std::uint8_t>(multi.parts[part].param8, receiveChannel,
                                static_cast<std::uint8_t>((seed + part) % 16));
        write<std::uint8_t>(multi.reverb.param8, 0, seed);
    }

    bool hasVoice(std::uint32_t number) { return tools.checkPresenceOfMixVoiceContent(number) == JOB::Result_Success; }
    std::vector<std::uint32_t> voiceLoads() const { return MultiJobTest::voiceLoads(engine); }
    std::vector<std::pair<vi::Address, std::vector<std::uint8_t>>> received() const
    {
        return MultiJobTest::received(engine);
    }

    JobReceiver* job(std::uint32_t eventType)
    {
        std::vector<JobReceiver*> found;
        assistant.getJobReceiver(eventType, found);
        return found.empty() ? nullptr : found.front();
    }

    Testing::Engine engine{mixCapacities, ContentTest::uniqueRoot("mixjobs")};
    Assistant& assistant = engine.assistant;
    JobTools& tools = *assistant.getJobTools();
};

TEST_F(MixingJobsTest, StoreThenReflectTheMixing)
{
    constexpr std::uint8_t target = 2;
    edit("Stored Mix", 3);
    write<std::uint8_t>(state().common.param8, modeEditCompare, 1);
    const std::vector<std::uint8_t> stored = image();

    ClientInterface client(&engine.manager, nullptr);
    EXPECT_EQ(client.storeMix(target, true), JOB::Result_Void);
    std::string name;
    EXPECT_EQ(assistant.getWork()->getContentName(ContSrv::ContType_Template, target, name), ContSrv::ContRes_Success);
    EXPECT_EQ(name.substr(0, 10), "Stored Mix");

    // The content service's check ends on its worker: its notice reaches
    // the Assistant's contents work, which completes the store under the
    // manager's lock.
    auto& store = *dynamic_cast<JobMixStore*>(job(EvtTyp_StoreOfMix));
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (bool done = false; !done && std::chrono::steady_clock::now() < deadline;) {
        engine.manager.lock();
        done = store.getStoreNumber() == JobMixStore::NoNumber;
        engine.manager.unlock();
        if (!done)
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    engine.manager.lock();
    EXPECT_EQ(read(state().dialogResult.param8, 0), 1);
    EXPECT_EQ(read(state().common.param8, modeEditCompare), 0);
    EXPECT_EQ(read(state().multi.param8, multiCurrentNumber), target);
    EXPECT_EQ(read(state().multi.param8, multiProgramNumber), target);
    std::vector<std::vector<std::uint8_t>> storeMessages;
    for (const auto& [address, data] : received())
        if (address == vi::Address{0x70, 0x00, 0x09})
            storeMessages.push_back(data);
    EXPECT_EQ(storeMessages, std::vector<std::vector<std::uint8_t>>{{target}});
    EXPECT_EQ(store.getStoreNumber(), JobMixStore::NoNumber);
    engine.manager.unlock();

    // Edited again, then the stored mixing reflected back.
    edit("Other", 9);
    tools.setEditFlagToMulti();
    for (std::uint16_t part = 0; part < 16; ++part)
        tools.setEditFlagToVoice(part);
    write<std::uint8_t>(state().common.param8, currentSelectPart, 5);
    write<std::uint8_t>(state().common.param8, partSolo, 1);
    write<std::uint8_t>(state().parts[4].param8, partMute, 1);
    engine.clear();
    EXPECT_EQ(client.reflectMulti(target, true), JOB::Result_Success);
    EXPECT_EQ(image(), stored);
    const std::vector<std::uint32_t> loads = voiceLoads();
    ASSERT_GE(loads.size(), 16u);
    for (std::uint32_t part = 0; part < 16; ++part)
        EXPECT_EQ(loads[loads.size() - 16 + part], part);
    EXPECT_EQ(read(state().common.param8, modeEditCompare), 0);
    for (std::uint16_t part = 0; part < 16; ++part)
        EXPECT_EQ(read(state().parts[part].param8, modeEditCompare), 0) << part;
    EXPECT_EQ(read(state().common.param8, currentSelectPart), 0);
    EXPECT_EQ(read(state().common.param8, partSolo), 0);
    EXPECT_EQ(read(state().parts[4].param8, partMute), 0);
    EXPECT_FALSE(tools.isStatusReflectMultiExecut());
}

TEST_F(MixingJobsTest, PartReflectSendsTheChangeMessageForSixteen)
{
    struct Case {
        std::uint8_t part;
        bool comparing;
        std::uint32_t result;
        bool changeMessage;
    };
    const Case cases[] = {
        {16, false, JOB::Result_Success, true},
        {16, true, JOB::Result_Success, false},
        {17, false, JOB::Result_ArgumentError, false},
        {15, false, JOB::Result_Success, false},
    };
    for (std::uint32_t eventType : {EvtTyp_ReflectOfMultiPartBlock, EvtTyp_ReflectOfDemoPartBlock}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << std::hex << eventType << " part " << std::dec << int(c.part));
            write<std::uint8_t>(state().common.param8, compareStateFlag, c.comparing ? 1 : 0);
            JOB::ArgumentMemory request;
            EvtSrv::writeByte(request, c.part);
            if (eventType == EvtTyp_ReflectOfMultiPartBlock)
                EvtSrv::writeByte(request, 0);
            engine.clear();
            EXPECT_EQ(run(eventType, request).first, c.result);
            bool change = false;
            for (const auto& [address, data] : received())
                change = change || address == vi::Address{0x70, 0x00, 0x04};
            EXPECT_EQ(change, c.changeMessage);
        }
    }
    write<std::uint8_t>(state().common.param8, compareStateFlag, 0);
}

TEST_F(MixingJobsTest, StoreIntoTheCurrentNumberCopiesNoMixingVoices)
{
    JOB::ArgumentMemory request;
    for (std::uint8_t item : {currentMixing, std::uint8_t{1}, std::uint8_t{0}, std::uint8_t{0}})
        EvtSrv::writeByte(request, item);
    const auto [result, more] = run(EvtTyp_StoreOfMix, request);
    EXPECT_EQ(result, JOB::Result_Void);
    EXPECT_EQ(more, std::vector<std::uint32_t>{JOB::Result_Success});
    // The content service takes its requests in order: the count sees any
    // copy the store asked for.
    EXPECT_TRUE(hasVoice(mixingVoice(currentMixing, 0)));
    std::uint64_t used = 0;
    std::uint64_t capacity = 0;
    ASSERT_EQ(
        assistant.getWork()->getMixingVoiceSum(ContSrv::ContType_Template, ContSrv::ContentNumber_All, used, capacity),
        ContSrv::ContRes_Success);
    EXPECT_EQ(used, 2u);
}

TEST_F(MixingJobsTest, VoiceOfAPartOfAStoredMultiOrPerformance)
{
    MultiParameterModel& multi = *tools.getMultiModel();
    const std::uint8_t voice[3] = {0x3F, 0x08, 42};
    for (std::uint16_t i = 0; i < 3; ++i)
        write<std::uint8_t>(multi.parts[3].voice, i, voice[i]);
    MultiStoreBase store(&tools, EvtTyp_StoreOfMix);
    ASSERT_EQ(store.storeMultiContent(ContSrv::ContType_Template, 2, 16), JOB::Result_Success);

    struct Case {
        std::uint32_t kind, number;
        std::uint16_t part;
        std::uint32_t result, voice;
    };
    const Case cases[] = {
        {ContSrv::ContType_Template, 2, 3, JOB::Result_Success, 0x3F082A},
        {ContSrv::ContType_Template, 2, 16, JOB::Result_ArgumentError, GetVceContNumberFromMltCont::NoVoice},
        {ContSrv::ContType_Master, 2, 3, JOB::Result_ArgumentError, GetVceContNumberFromMltCont::NoVoice},
        {ContSrv::ContType_PresetSongMixing, 0, 0, JOB::Result_ArgumentError, GetVceContNumberFromMltCont::NoVoice},
        // No stored performance: a fresh one's part 4.
        {ContSrv::ContType_Performance, 7, 3, JOB::Result_Success, GetVceContNumberFromMltCont::NoVoice},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << "/" << c.number << " part " << c.part);
        JOB::ArgumentMemory request;
        EvtSrv::writeULong(request, c.kind);
        EvtSrv::writeULong(request, c.number);
        EvtSrv::writeUShort(request, c.part);
        const auto [result, more] = run(EvtTyp_GetProgramNumberForAppointPart, request);
        EXPECT_EQ(result, c.result);
        ASSERT_EQ(more.size(), 1u);
        if (c.kind != ContSrv::ContType_Performance)
            EXPECT_EQ(more[0], c.voice);
        else
            EXPECT_NE(more[0], GetVceContNumberFromMltCont::NoVoice);
    }
    JOB::ArgumentMemory request;
    request.rewind();
    EXPECT_EQ(job(EvtTyp_GetProgramNumberForAppointPart)
                  ->receiveEvent(EvtTyp_GetProgramNumberForAppointPart, &request, nullptr),
              JOB::Result_NoneArgumentBufferError);
}

TEST_F(MixingJobsTest, CommonAndPreStoreReflects)
{
    MultiParameterModel& multi = *tools.getMultiModel();
    // A missing demo: an initialised mixing, the multi edit flag cleared,
    // the part voices sent again but not reloaded.
    edit("Demo?", 4);
    tools.setEditFlagToMulti();
    tools.setEditFlagToVoice(2);
    engine.clear();
    JOB::ArgumentMemory demo;
    EvtSrv::writeULong(demo, 5);
    EvtSrv::writeByte(demo, 1);
    EXPECT_EQ(run(EvtTyp_ReflectOfDemoCommonBlock, demo).first, JOB::Result_Success);
    EXPECT_EQ(nameOf(multi), "Initialized Multi");
    EXPECT_EQ(read(state().common.param8, modeEditCompare), 0);

    // Before a store: the multi edit flag stays, the number becomes
    // current. (The part voices' own loads clear their flags.)
    MultiStoreBase store(&tools, EvtTyp_StoreOfMix);
    edit("Pre Store", 6);
    ASSERT_EQ(store.storeMultiContent(ContSrv::ContType_Template, 2, 16), JOB::Result_Success);
    const std::vector<std::uint8_t> stored = image();
    edit("Edited", 8);
    tools.setEditFlagToMulti();
    JOB::ArgumentMemory preStore;
    EvtSrv::writeULong(preStore, 2);
    EXPECT_EQ(run(EvtTyp_ReflectOfMultiAtPreStore, preStore).first, JOB::Result_Success);
    EXPECT_EQ(image(), stored);
    EXPECT_EQ(read(state().common.param8, modeEditCompare), 1);
    EXPECT_FALSE(multi.common.param8.isUpdateEnabled());
    job(EvtTyp_ReflectOfMultiAtPreStore)->enableModelUpdates(true);

    // The common blocks of a stored mixing.
    edit("Edited", 8);
    JOB::ArgumentMemory common;
    EvtSrv::writeULong(common, 2);
    EvtSrv::writeByte(common, 0);
    EvtSrv::writeByte(common, 1);
    EXPECT_EQ(run(EvtTyp_ReflectOfMultiCommonBlock, common).first, JOB::Result_Success);
    EXPECT_EQ(nameOf(multi), "Pre Store");
    EXPECT_EQ(read(state().common.param8, modeEditCompare), 0);
}

// A second store that fails between the first store and its completion.
// Here the content service answers the first store's check at once; in the
// product its worker sends the notice later. The test holds the notice back
// and hands it to the engine's contents work after the second store.
TEST_F(MixingJobsTest, AFailingStoreLeavesAnotherStoresPendingCompletion)
{
    constexpr std::uint8_t target = 2;
    constexpr std::uint8_t beyondTheTemplates = 7;
    auto& notices = dynamic_cast<ContentsWork&>(*assistant.getWork());
    auto& store = *dynamic_cast<JobMixStore*>(job(EvtTyp_StoreOfMix));
    ASSERT_EQ(notices.mixStoreJob(), &store);
    notices.forgetJobs(); // the notice of the first store finds no job yet
    const auto storeRequest = [](std::uint8_t number) {
        JOB::ArgumentMemory request;
        for (std::uint8_t item : {number, std::uint8_t{0}, std::uint8_t{1}, JobMixStore::Mode_TellInstrument})
            EvtSrv::writeByte(request, item);
        return request;
    };
    engine.manager.lock();
    JOB::ArgumentMemory first = storeRequest(target);
    EXPECT_EQ(run(EvtTyp_StoreOfMix, first).first, JOB::Result_Void);
    JOB::ArgumentMemory second = storeRequest(beyondTheTemplates);
    EXPECT_EQ(run(EvtTyp_StoreOfMix, second).first, JOB::Result_OpenContentsError);
    EXPECT_EQ(store.getStoreNumber(), target) << "the first store still waits";
    EXPECT_EQ(read(state().multi.param8, multiCurrentNumber), currentMixing);

    notices.setUp(nullptr, nullptr, nullptr, nullptr, &store);
    notices.postCopyVoiceInMultiStore();
    EXPECT_EQ(store.getStoreNumber(), JobMixStore::NoNumber);
    EXPECT_EQ(read(state().multi.param8, multiCurrentNumber), target);
    EXPECT_EQ(read(state().multi.param8, multiProgramNumber), target);
    std::vector<std::vector<std::uint8_t>> storeMessages;
    for (const auto& [address, data] : received())
        if (address == vi::Address{0x70, 0x00, 0x09})
            storeMessages.push_back(data);
    EXPECT_EQ(storeMessages, std::vector<std::vector<std::uint8_t>>{{target}});
    engine.manager.unlock();
}

// The store's completion arrives on another thread (the content service's
// worker) while the engine's thread runs jobs; both hold the port manager's
// lock, as the engine's threads do.
TEST_F(MixingJobsTest, CompletionOnAnotherThreadWhileJobsRun)
{
    auto& store = *dynamic_cast<JobMixStore*>(job(EvtTyp_StoreOfMix));
    std::atomic<bool> finished{false};
    std::thread worker([&] {
        for (int i = 0; i < 20; ++i) {
            engine.manager.lock();
            store.finishStore(JOB::Result_Success);
            engine.manager.unlock();
            std::this_thread::yield();
        }
        finished = true;
    });
    int stores = 0;
    while (!finished.load() || stores < 3) {
        JOB::ArgumentMemory request;
        for (std::uint8_t item : {std::uint8_t{2}, std::uint8_t{0}, std::uint8_t{1}, std::uint8_t{0}})
            EvtSrv::writeByte(request, item);
        engine.manager.lock();
        const std::uint32_t result = run(EvtTyp_StoreOfMix, request).first;
        engine.manager.unlock();
        EXPECT_EQ(result, JOB::Result_Void);
        ++stores;
    }
    worker.join();
    engine.manager.lock();
    store.finishStore(JOB::Result_Success);
    EXPECT_EQ(read(state().multi.param8, multiCurrentNumber), 2);
    EXPECT_EQ(store.getStoreNumber(), JobMixStore::NoNumber);
    EXPECT_FALSE(tools.isStatusReflectMultiExecut());
    engine.manager.unlock();
}

TEST(MixingJobsWithoutServer, AFailedStoreLeavesTheMarkTheNumbersAndTheInstrumentAlone)
{
    Testing::EngineIn engine(StmcSrv::StateTyp_GeneralMulti);
    AdditionalParameterModel& state = *engine.assistant.getAdditionalModel();
    write<std::uint8_t>(state.common.param8, modeEditCompare, 1);
    write<std::uint8_t>(state.multi.param8, multiCurrentNumber, 1);
    write<std::uint8_t>(state.multi.param8, multiProgramNumber, 1);
    engine.clear();
    JobMixStore store(engine.assistant.getJobTools(), EvtTyp_StoreOfMix);
    JOB::ArgumentMemory request;
    for (std::uint8_t item : {2, 1, 1, 2})
        EvtSrv::writeByte(request, item);
    request.rewind();
    JOB::ArgumentMemory reply(0);
    EXPECT_EQ(store.receiveEvent(EvtTyp_StoreOfMix, &request, &reply), JOB::Result_OpenContentsError);
    reply.rewind();
    std::uint32_t appended = 0;
    EXPECT_TRUE(EvtSrv::readULong(reply, appended));
    EXPECT_EQ(appended, JOB::Result_OpenContentsError);
    EXPECT_EQ(read(state.common.param8, modeEditCompare), 1);
    EXPECT_EQ(read(state.multi.param8, multiCurrentNumber), 1);
    EXPECT_EQ(read(state.multi.param8, multiProgramNumber), 1);
    EXPECT_EQ(read(state.dialogResult.param8, 0), 0);
    EXPECT_TRUE(engine.sent().empty());
    EXPECT_EQ(store.getStoreNumber(), JobMixStore::NoNumber);
}

// Every mixing job of the engine wants a request.
TEST(MixingJobsWithoutServer, NoRequestIsRefused)
{
    Testing::EngineIn engine(StmcSrv::StateTyp_GeneralMulti);
    for (std::uint32_t eventType :
         {EvtTyp_ReflectOfMulti, EvtTyp_ReflectOfMultiAtPreStore, EvtTyp_ReflectOfMultiCommonBlock,
          EvtTyp_ReflectOfMultiPartBlock, EvtTyp_ReflectOfDemoCommonBlock, EvtTyp_ReflectOfDemoPartBlock,
          EvtTyp_StoreOfMix, EvtTyp_GetProgramNumberForAppointPart}) {
        std::vector<JobReceiver*> found;
        ASSERT_TRUE(engine.assistant.getJobReceiver(eventType, found)) << std::hex << eventType;
        EXPECT_EQ(found[0]->receiveEvent(eventType, nullptr, nullptr), JOB::Result_NoneArgumentBufferError)
            << std::hex << eventType;
    }
}

} // namespace
