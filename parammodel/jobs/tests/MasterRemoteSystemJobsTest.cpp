/*
 * Runs the store, reflect, initialise and lock jobs of the master, remote and system models on an
 * engine with its own content directory. Most tests send an event through the Assistant's port
 * handler, then check the result, the model and the editor state, whose edit mark and numbers the
 * jobs maintain. Models are compared as images, the bytes of their nodes in layout order, taken
 * before a store and after a reflect. Failing jobs are checked for what they leave alone as well
 * as for what they reset. The last test runs reflects on two threads that take turns through the
 * port manager's lock.
 */
#include "content/Configuration.h"
#include "content/ContentTypes.h"
#include "content/Data.h"
#include "content/File.h"
#include "content/Work.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/RemoteParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/MasterJobs.h"
#include "parammodel/jobs/RemoteSystemJobs.h"
#include "parammodel/jobs/VoiceJobs.h"
#include "parammodel/jobs/tests/ToolBench.h"
#include "parammodel/messaging/tools/ActionStateManagementTool.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

using namespace CMA;
using JobTest::read8;
using JobTest::write8;

namespace {

using Bytes = std::vector<unsigned char>;

// Master common "Mode Change", "Program Number" and "Zone on/off"; zone
// "Transmit Channel", "MIDI Switch", "TG Switch", "Note Limit Low/High".
constexpr std::uint16_t modeChange = 0;
constexpr std::uint16_t programNumber = 3;
constexpr std::uint16_t zoneOnOff = 4;
constexpr std::uint16_t channel = 0;
constexpr std::uint16_t midiSwitch = 1;
constexpr std::uint16_t tgSwitch = 2;
constexpr std::uint16_t noteLow = 5;
constexpr std::uint16_t noteHigh = 6;
// Editor state: master "Program Number", "Current Number", "Mode Edit";
// remote "Control Template Number", "Current Template Store", "Mode Edit".
constexpr std::uint16_t stateProgram = 0;
constexpr std::uint16_t stateCurrent = 1;
constexpr std::uint16_t modeEdit = 2;
constexpr std::uint16_t templateNumber = 0;
constexpr std::uint16_t templateStore = 1;

// What a job left in a buffer, as bytes.
Bytes bytesOf(ContSrv::Data& data)
{
    return Bytes(data.getData(), data.getData() + data.getSize());
}

// Click voices 0 to 3 in the preset catalogue, their files still missing.
std::string withClickVoices(const std::string& root)
{
    std::vector<ContSrv::_ContentInfo> list;
    // The entries are numbered from 0xFF0000, so click 2 is 0xFF0002 with the file click2.vce. The
    // metronome test uses the same base to ask for the paths.
    for (std::uint32_t click = 0; click < 4; ++click) {
        ContSrv::_ContentInfo info;
        info.number = 0xFF0000 + click;
        info.name = "Click" + std::to_string(click);
        info.fileName = "click" + std::to_string(click) + ".vce";
        list.push_back(info);
    }
    ContSrv::Configuration catalogue((root + "/preset/contents/click_voice.cfg").c_str(), ContSrv::OpenMode_Write,
                                     &list);
    catalogue.setContentInfo(nullptr);
    // Handing the root back lets this call stand inside the engine member's initialiser, so the
    // catalogue is on disk before the engine is built.
    return root;
}

class MasterRemoteSystemJobsTest : public ::testing::Test {
protected:
    MasterRemoteSystemJobsTest()
    {
        engine.enterState(StmcSrv::StateTyp_GeneralMulti);
        engine.enterMaster();
        // The three models start from their initial values, so tests can compare against a second
        // initialisation without caring what the engine loaded.
        master.initialize(false);
        remote.initialize(false);
        system.initialize(false);
        engine.useDeviceZero();
        // Drops what the setup itself sent, so that a test sees its own messages alone.
        engine.clear();
    }

    // Runs the event through the Assistant's port handler with these byte
    // items, the selector first; answers the reply's result.
    std::uint32_t run(std::uint32_t event, std::initializer_list<std::uint8_t> items)
    {
        JOB::ArgumentMemory request(0);
        for (std::uint8_t item : items)
            EvtSrv::writeByte(request, item);
        request.rewind();
        JOB::ArgumentMemory reply(0);
        // The handler's answer says only that the event was taken. The job's own result is the
        // first number in the reply, so a failing job still passes this check.
        EXPECT_EQ(a.receiveMain("", event, &request, &reply), EvtSrv::EvtRes_Success);
        reply.rewind();
        std::uint32_t result = 0;
        EvtSrv::readULong(reply, result);
        return result;
    }

    // The images of the master's, remote's or system's nodes in layout
    // order, counts left out.
    Bytes masterImage()
    {
        // Without the counts an image depends on the node values alone, so images can be compared
        // however the data that filled the model was composed.
        ContSrv::Data data;
        tools.serializeDataFromOptionalNode(&data, master.common);
        for (std::uint16_t z = 0; z < master.zone.getElementCount(); ++z)
            tools.serializeDataFromOptionalNode(&data, master.zone[z]);
        return bytesOf(data);
    }
    Bytes remoteImage()
    {
        ContSrv::Data data;
        tools.serializeDataFromOptionalNode(&data, remote.common);
        for (std::uint16_t c = 0; c < remote.controllers.getElementCount(); ++c)
            tools.serializeDataFromOptionalNode(&data, remote.controllers[c]);
        return bytesOf(data);
    }
    Bytes systemImage()
    {
        // The system image comes from the store's own serialiser, so it covers exactly the items
        // that a system store writes.
        ContSrv::Data data;
        SystemStore(&tools).serializeSystemData(&data);
        return bytesOf(data);
    }

    // Gives the master something other than its initial values.
    void editMaster()
    {
        // Starting from the initial values makes the outcome the same on every call. Zone z gets
        // channel z + 4, so the four zones hold 4 to 7 and a mix-up between them shows.
        master.initialize(false);
        master.common.name.setString("Stage Split", false);
        write8(master.common.param8, programNumber, 9);
        for (std::uint16_t z = 0; z < master.zone.getElementCount(); ++z)
            write8(master.zone[z].param8, channel, static_cast<std::uint8_t>(z + 4));
    }

    static std::string nameOf(VoiceParameterModel& voice)
    {
        // The zero fill keeps the text ended after a name shorter than the array.
        char text[32] = {};
        voice.common.name.getFromServer(text, ModelSrv::ModelPartIndex_All, voice.common.name.getRoot(), false);
        return text;
    }

    // The addresses the virtual instrument received from what was sent.
    std::vector<vi::Address> received()
    {
        // A new instrument takes in everything sent since the last clear, so its journal holds
        // nothing from earlier calls.
        vi::VirtualInstrument instrument;
        // The instrument's answers are dropped, so replaying the messages can't feed anything back
        // into the engine.
        instrument.connect([](std::span<const std::uint8_t>, int) {});
        for (const TestSupport::Bytes& message : engine.sent())
            instrument.fromEditor(message);
        std::vector<vi::Address> addresses;
        // The journal also records what the instrument sends, so only the incoming entries count
        // as received.
        for (const vi::Entry& entry : instrument.journal())
            if (entry.dir == vi::Direction::In)
                addresses.push_back(entry.parsed.address);
        return addresses;
    }

    // 2 masters, 2 remotes, 4 click voices.
    Testing::Engine engine{ContentTest::SmallCapacities, withClickVoices(ContentTest::uniqueRoot("masterjobs"))};
    // These references are taken from the engine and from one another, so they have to stay below
    // it and in this order.
    Assistant& a = engine.assistant;
    JobTools& tools = *a.getJobTools();
    MasterParameterModel& master = *a.getMasterModel();
    RemoteParameterModel& remote = *a.getRemoteModel();
    SystemParameterModel& system = *a.getSystemModel();
    AdditionalParameterModel& state = *a.getAdditionalModel();
};

TEST_F(MasterRemoteSystemJobsTest, MasterStoreAndReflectRoundTrip)
{
    editMaster();
    const Bytes stored = masterImage();
    // The edit mark is set by hand, because only then does finding it cleared after the store show
    // that the job did it.
    write8(state.master.param8, modeEdit, 1);
    // The items are the selector, then the slot, then a flag. Slot 1 is used so that the two
    // numbers checked below differ from 0.
    ASSERT_EQ(run(EvtTyp_StoreOfMaster, {1, 1, 1}), JOB::Result_Success);
    EXPECT_EQ(read8(state.master.param8, modeEdit), 0);
    EXPECT_EQ(read8(state.master.param8, stateCurrent), 1);
    EXPECT_EQ(read8(state.master.param8, stateProgram), 1);
    std::string name;
    ASSERT_EQ(a.getWork()->getContentName(ContSrv::ContType_Master, 1, name), ContSrv::ContRes_Success);
    // The content name is only required to contain the given name, not to equal it.
    EXPECT_NE(name.find("Stage Split"), std::string::npos) << name;

    // The model is wiped first, so an equal image afterwards can only come from the stored file.
    master.initialize(true);
    write8(state.master.param8, modeEdit, 1);
    ASSERT_EQ(run(EvtTyp_ReflectOfMaster, {1, 1}), JOB::Result_Success);
    EXPECT_EQ(masterImage(), stored);
    EXPECT_EQ(read8(state.master.param8, modeEdit), 0);
    // The status that marks a running reflect has to be lifted again when the job ends.
    EXPECT_FALSE(a.getActionStateTool()->isStatus(ActionStateManagementTool::ReflectMasterExecut));

    // A missing master initialises the model.
    ASSERT_EQ(run(EvtTyp_ReflectOfMaster, {1, 0}), JOB::Result_OpenContentsError);
    master.initialize(false);
    const Bytes initial = masterImage();
    // The model is edited again so that the failing reflect has something to reset. An untouched
    // model would match the initial image anyway.
    editMaster();
    EXPECT_EQ(run(EvtTyp_ReflectOfMaster, {1, 0}), JOB::Result_OpenContentsError);
    EXPECT_EQ(masterImage(), initial);
}

TEST_F(MasterRemoteSystemJobsTest, FailedOrRefusedMasterStoreChangesNothing)
{
    editMaster();
    // These three values are what a successful store would change: the mark would go to 0 and both
    // numbers to the slot.
    write8(state.master.param8, modeEdit, 1);
    write8(state.master.param8, stateCurrent, 0);
    write8(state.master.param8, stateProgram, 0);
    struct Case {
        const char* what;
        bool master;
        std::uint8_t number;
        std::uint32_t result;
    };
    // The store holds two masters, so slot 7 doesn't exist. Slot 1 does, so the second case can
    // fail only because the engine is outside the master state.
    const Case cases[] = {
        {"no such slot", true, 7, JOB::Result_OpenContentsError},
        {"outside master state", false, 1, JOB::Result_CurrentStateError},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine.enterMaster(c.master);
        EXPECT_EQ(run(EvtTyp_StoreOfMaster, {1, c.number, 1}), c.result);
        EXPECT_EQ(read8(state.master.param8, modeEdit), 1);
        EXPECT_EQ(read8(state.master.param8, stateCurrent), 0);
        EXPECT_EQ(read8(state.master.param8, stateProgram), 0);
    }
    engine.enterMaster();
    MasterReflect reflect(&tools);
    // A missing request and an empty one give different errors. The reply may be null in both
    // calls.
    EXPECT_EQ(reflect.execEvent(nullptr, nullptr), JOB::Result_NoneArgumentBufferError);
    JOB::ArgumentMemory empty(0);
    EXPECT_EQ(reflect.execEvent(&empty, nullptr), JOB::Result_ArgumentError);
}

TEST_F(MasterRemoteSystemJobsTest, FirstMasterReflectComparesWithTheGeneralState)
{
    // A stored master whose "Mode Change" is 0.
    write8(master.common.param8, modeChange, 0);
    write8(master.common.param8, programNumber, 5);
    // The reflects below load this slot, so it has to be filled while the model still holds mode 0
    // and program 5.
    ASSERT_EQ(run(EvtTyp_StoreOfMaster, {1, 0, 0}), JOB::Result_Success);

    struct Case {
        std::uint32_t state;
        bool first;
        std::uint16_t renotified; // the last value the master common updaters heard
    };
    // The stored mode 0 agrees with the general voice state, so a first reflect there ends with
    // the program number. From multi or performance the modes differ, and the mode is announced
    // last. With the first flag off, the state no longer matters, since the model already holds
    // mode 0.
    const Case cases[] = {
        {StmcSrv::StateTyp_GeneralVoice, true, programNumber},
        {StmcSrv::StateTyp_GeneralMulti, true, modeChange},
        {StmcSrv::StateTyp_GeneralPerformance, true, modeChange},
        // Later reflects compare with the model's own mode, here the same.
        {StmcSrv::StateTyp_GeneralMulti, false, programNumber},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.state << (c.first ? " first" : " later"));
        engine.enterState(c.state);
        MasterReflect reflect(&tools);
        // Each case has its own reflect object, so the flag is set afresh and doesn't depend on
        // the case before.
        reflect.setFirstReflect(c.first ? 1 : 0);
        JobTest::ValueLog log;
        auto* logger = new JobTest::LogUpdater(&log);
        master.common.param8.addUpdater(logger, false, ModelSrv::ModelPartIndex_All);
        JOB::ArgumentMemory request;
        // The job is called directly here, not through the port handler, so the request holds the
        // slot alone without a selector in front.
        EvtSrv::writeByte(request, 0);
        request.rewind();
        ASSERT_EQ(reflect.receiveEvent(EvtTyp_ReflectOfMaster, &request, nullptr), JOB::Result_Success);
        // One reflect uses up the flag, so later ones take the other comparison unless it is set
        // again.
        EXPECT_EQ(reflect.getFirstReflect(), 0);
        ASSERT_FALSE(log.empty());
        EXPECT_EQ(log.back().first, c.renotified);
        // The logger holds a pointer to the local log, so it has to be removed before the log goes
        // out of scope at the end of the round.
        master.common.param8.removeUpdater(logger, true);
    }
}

TEST_F(MasterRemoteSystemJobsTest, MasterDataLoadsAtMostTheModelsZones)
{
    MasterReflect reflect(&tools);
    editMaster();
    const Bytes edited = masterImage();
    // Six zones in the data: the first four load, the rest are not read.
    ContSrv::Data data;
    tools.serializeDataFromOptionalNode(&data, master.common);
    tools.writeCount(&data, 6);
    // Records 4 and 5 repeat zones 0 and 1, which gives the data valid surplus zones although the
    // model has four.
    for (std::uint16_t z = 0; z < 6; ++z)
        tools.serializeDataFromOptionalNode(&data, master.zone[z % 4]);
    // The data was written from the edited model, so the model is reset before reading; otherwise
    // the comparison would hold without any load.
    master.initialize(false);
    data.rewind();
    EXPECT_EQ(reflect.deserializeMasterData(&data), JOB::Result_Success);
    EXPECT_EQ(masterImage(), edited);

    // Cut inside the third zone: a read error, reported.
    ContSrv::Data cut;
    tools.serializeDataFromOptionalNode(&cut, master.common);
    tools.writeCount(&cut, 4);
    for (std::uint16_t z = 0; z < 4; ++z)
        tools.serializeDataFromOptionalNode(&cut, master.zone[z]);
    const Bytes whole = bytesOf(cut);
    ContSrv::Data truncated(ContSrv::OpenMode_Read, whole.size() / 2);
    std::copy_n(whole.begin(), whole.size() / 2, truncated.getData());
    EXPECT_EQ(reflect.deserializeMasterData(&truncated), JOB::Result_OpenContentsError);

    // Loading with and without the build flag.
    ContSrv::Data built;
    // Slot 0 is still empty at this point. Without the flag that is an error, and with it the call
    // succeeds and fills the buffer.
    EXPECT_EQ(reflect.loadMasterContentData(0, &built, false), JOB::Result_OpenContentsError);
    EXPECT_EQ(reflect.loadMasterContentData(0, &built, true), JOB::Result_Success);
    EXPECT_GT(built.getSize(), 0u);
    // This store takes the model as the truncated read left it, and the last check compares with
    // the edited image. The failed read must therefore not have reset the zones, unlike a failed
    // reflect, which initialises the model.
    ASSERT_EQ(run(EvtTyp_StoreOfMaster, {1, 0, 0}), JOB::Result_Success);
    ContSrv::Data loaded;
    EXPECT_EQ(reflect.loadMasterContentData(0, &loaded, true), JOB::Result_Success);
    // Now that the slot is filled, the build flag makes no difference: the stored content is
    // loaded, and its buffer is in read mode.
    EXPECT_EQ(loaded.getMode(), ContSrv::OpenMode_Read);
    EXPECT_EQ(reflect.deserializeMasterData(&loaded), JOB::Result_Success);
    EXPECT_EQ(masterImage(), edited);
}

TEST_F(MasterRemoteSystemJobsTest, MasterInitialisationLaysOutTheZones)
{
    struct Zone {
        int channel, midi, tg, low, high;
    };
    struct Case {
        const char* what;
        // The numbers stand in the order in which the request carries them after the selector.
        std::uint8_t all, common, zones, layout, channelA, channelB, split;
        bool laidOut;               // "Zone on/off" set
        std::vector<Zone> expected; // zones 1 and on; -1: the initial value
    };
    // A split at 60 ends the lower zone at 59 and starts the upper one at 60; at 0 the lower end
    // stays 0 instead of falling to -1. Both splits pass channels 1 and 0 and expect 0 for the
    // lower zone and 1 for the upper, while the layer expects 5 and 6 in the order given. The
    // four-way layout ignores the nines and uses fixed channels and borders.
    const Case cases[] = {
        {"split at 60", 0, 0, 1, 0, 1, 0, 60, true, {{0, -1, -1, -1, 59}, {1, 1, 1, 60, -1}}},
        {"split at 0", 0, 0, 1, 0, 1, 0, 0, true, {{0, -1, -1, -1, 0}, {1, 1, 1, 0, -1}}},
        {"four-way",
         0,
         0,
         1,
         1,
         9,
         9,
         9,
         true,
         {{0, 1, 1, 0, 35}, {1, 1, 1, 36, 59}, {2, 1, 1, 60, 83}, {3, 1, 1, 84, 127}}},
        {"layer", 0, 0, 1, 2, 5, 6, 60, true, {{5, -1, -1, -1, -1}, {6, 1, 1, -1, -1}}},
        // The all flag initialises without laying out.
        {"all", 1, 0, 0, 0, 1, 0, 60, false, {{-1, -1, -1, -1, -1}, {-1, -1, -1, -1, -1}}},
    };
    // This order has to match the fields of the expected zones and the values array below, as the
    // three are compared position by position.
    const std::uint16_t indexes[] = {channel, midiSwitch, tgSwitch, noteLow, noteHigh};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The initial values are collected from a freshly initialised model, so -1 entries in the
        // table stand for real values and need no constants here.
        master.initialize(false);
        std::vector<std::vector<int>> initial;
        for (std::uint16_t z = 0; z < c.expected.size(); ++z) {
            initial.emplace_back();
            for (std::uint16_t index : indexes)
                initial.back().push_back(read8(master.zone[z].param8, index));
        }
        const int initialZoneOnOff = read8(master.common.param8, zoneOnOff);
        editMaster(); // every zone's channel moved away from its initial value
        // Initialising counts as an edit: the mark starts at 0 and the job has to raise it, where
        // a store or reflect clears it.
        write8(state.master.param8, modeEdit, 0);
        ASSERT_EQ(run(EvtTyp_JobMasterInit, {1, c.all, c.common, c.zones, c.layout, c.channelA, c.channelB, c.split}),
                  JOB::Result_Success);
        EXPECT_EQ(read8(master.common.param8, zoneOnOff), c.laidOut ? 1 : initialZoneOnOff);
        EXPECT_EQ(read8(state.master.param8, modeEdit), 1);
        for (std::uint16_t z = 0; z < c.expected.size(); ++z) {
            SCOPED_TRACE(z);
            const Zone& e = c.expected[z];
            const int values[] = {e.channel, e.midi, e.tg, e.low, e.high};
            // An entry of 0 or more is the exact value expected, and -1 falls back to the zone's
            // initial value. For the split, zone 1 must have both switches at 1 while zone 0 keeps
            // its initial ones.
            for (std::size_t i = 0; i < std::size(indexes); ++i)
                EXPECT_EQ(read8(master.zone[z].param8, indexes[i]), values[i] >= 0 ? values[i] : initial[z][i])
                    << "parameter " << indexes[i];
        }
    }
    // The common flag alone leaves the zones as they were.
    editMaster();
    // The edit gave zone 2 channel 6, and the program number 9. After the job the channel must be
    // unchanged and the program back at 0.
    const std::uint8_t zoneChannel = read8(master.zone[2].param8, channel);
    ASSERT_EQ(run(EvtTyp_JobMasterInit, {1, 0, 1, 0, 0, 0, 0, 0}), JOB::Result_Success);
    EXPECT_EQ(read8(master.zone[2].param8, channel), zoneChannel);
    EXPECT_EQ(read8(master.common.param8, programNumber), 0);
}

TEST_F(MasterRemoteSystemJobsTest, LockedMasterSendsNothing)
{
    write8(master.common.param8, programNumber, 3);
    // Shows first that an edit is sent at all; without this, silence under the lock would prove
    // nothing.
    ASSERT_FALSE(engine.sent().empty()); // an edit reaches the instrument
    engine.clear();
    ASSERT_EQ(run(EvtTyp_ChangeLockStateOfMasterModel, {1, 1}), JOB::Result_Success);
    // Both a common and a zone parameter are changed, because the lock has to cover the whole
    // master and not one node.
    write8(master.common.param8, programNumber, 4);
    write8(master.zone[1].param8, channel, 7);
    EXPECT_TRUE(engine.sent().empty());
    ASSERT_EQ(run(EvtTyp_ChangeLockStateOfMasterModel, {1, 0}), JOB::Result_Success);
    // A further new value after the unlock shows that sending resumes and that the model accepts
    // the write.
    write8(master.common.param8, programNumber, 5);
    EXPECT_FALSE(engine.sent().empty());
    EXPECT_EQ(read8(master.common.param8, programNumber), 5);
}

TEST_F(MasterRemoteSystemJobsTest, RemoteStoreAndReflect)
{
    remote.common.templateName.setString("Mixer", false);
    // Index 11 is the last of the twelve controllers, so a loop that ends too soon would lose this
    // value.
    write8(remote.controllers[11].param8, 0, 42);
    const Bytes stored = remoteImage();
    write8(state.remote.param8, modeEdit, 1);
    ASSERT_EQ(run(EvtTyp_StoreOfRemote, {1, 1, 1}), JOB::Result_Success);
    EXPECT_EQ(read8(state.remote.param8, templateStore), 1);
    EXPECT_EQ(read8(state.remote.param8, templateNumber), 1);
    EXPECT_EQ(read8(state.remote.param8, modeEdit), 0);

    // A failed store keeps the numbers and the unsaved mark.
    write8(state.remote.param8, modeEdit, 1);
    // There are two remote slots, so 9 can't be stored. The numbers must stay at 1 from the store
    // before.
    EXPECT_EQ(run(EvtTyp_StoreOfRemote, {1, 9, 1}), JOB::Result_OpenContentsError);
    EXPECT_EQ(read8(state.remote.param8, templateStore), 1);
    EXPECT_EQ(read8(state.remote.param8, templateNumber), 1);
    EXPECT_EQ(read8(state.remote.param8, modeEdit), 1);

    remote.initialize(true);
    RemoteReflect reflect(&tools);
    // The reflect is called directly with its slot here; the event path is used for the failing
    // case further down.
    EXPECT_EQ(reflect.reflect(1), JOB::Result_Success);
    EXPECT_EQ(remoteImage(), stored);
    EXPECT_EQ(read8(state.remote.param8, modeEdit), 0);
    EXPECT_FALSE(a.getActionStateTool()->isStatus(ActionStateManagementTool::ReflectRemoteExecut));

    // More controllers than the model: the first twelve load.
    {
        ContSrv::Data data;
        tools.serializeDataFromOptionalNode(&data, remote.common);
        tools.writeCount(&data, 14);
        // Records 12 and 13 repeat controllers 0 and 1, so the data is well formed but longer than
        // the model.
        for (std::uint16_t c = 0; c < 14; ++c)
            tools.serializeDataFromOptionalNode(&data, remote.controllers[c % 12]);
        remote.initialize(false);
        data.rewind();
        EXPECT_EQ(reflect.deserializeRemoteData(&data), JOB::Result_Success);
        EXPECT_EQ(remoteImage(), stored);
    }

    // A missing template initialises the model.
    remote.initialize(false);
    const Bytes initial = remoteImage();
    remote.common.templateName.setString("Edited", false);
    write8(state.remote.param8, modeEdit, 1);
    EXPECT_EQ(run(EvtTyp_ReflectOfRemote, {1, 0}), JOB::Result_OpenContentsError);
    EXPECT_EQ(remoteImage(), initial);
    // A failed reflect clears the mark, since the edited content is gone, whereas the failed store
    // above keeps it.
    EXPECT_EQ(read8(state.remote.param8, modeEdit), 0);
    EXPECT_EQ(reflect.execEvent(nullptr, nullptr), JOB::Result_NoneArgumentBufferError);
}

TEST_F(MasterRemoteSystemJobsTest, SystemStoreAndReflectWithMetronome)
{
    std::string path;
    ASSERT_EQ(a.getWork()->getDataFilePath(ContSrv::ContType_System, 0, path), ContSrv::ContRes_Success);
    EXPECT_NE(path.find("system.sys"), std::string::npos);

    const std::uint8_t click = 2;
    // Index 3 of the sequencer parameters selects the click voice, and the metronome check below
    // depends on this value being stored and loaded again.
    system.sequencer.param8.writeValue(&click, 3, false);
    write8(system.audioInputParts[1].param8, 0, 1);
    system.quickSetups[5].name.setString("Stage", false);
    const Bytes stored = systemImage();
    write8(state.utility.param8, 0, 1);
    engine.clear();
    ASSERT_EQ(run(EvtTyp_StoreOfSystem, {1}), JOB::Result_Success);
    EXPECT_TRUE(ContSrv::File::exists(path.c_str()));
    // A system store sends exactly one message, so the list was cleared just before it.
    EXPECT_EQ(received(), (std::vector<vi::Address>{{0x70, 0x00, 0x07}}));
    EXPECT_EQ(read8(state.utility.param8, 0), 0);

    // The click voice of type 2 and that of the initial type: voices of
    // parts 3 and 4 under other names.
    VoiceParameterModel& metronome = *a.getMetronomeModel(0);
    // A separate system model supplies the initial click type, so the live one keeps the values
    // that were just stored.
    SystemParameterModel fresh(&engine.manager, {0, 2, 2, 0, 6});
    fresh.initialize(false);
    const std::uint8_t initialClick = read8(fresh.sequencer.param8, 3);
    // If both types were the same, the two files would be one, and the metronome's name couldn't
    // tell which load took place.
    ASSERT_NE(initialClick, click);
    for (const auto& [type, part, name] : {std::tuple{click, 3, "Click Two"}, {initialClick, 4, "Click Init"}}) {
        a.getVoiceModel(part)->common.name.setString(name, false);
        std::string clickPath;
        ASSERT_EQ(a.getWork()->getDataFilePath(ContSrv::ContType_Voice, 0xFF0000 + type, clickPath),
                  ContSrv::ContRes_Success);
        // The catalogue only lists the click voices, so the directory for their files may not
        // exist yet.
        std::filesystem::create_directories(std::filesystem::path(clickPath).parent_path());
        ContSrv::DataFile file(clickPath.c_str());
        ContSrv::Data* data = file.openData();
        // Writes the voice of the given part into the file as a click voice, so its name shows
        // later which file was loaded.
        ASSERT_TRUE(MetronomeReflect(&tools, EvtTyp_ReflectOfMetronome).escapeVoiceData(data, part));
        ASSERT_EQ(file.closeData(data), ContSrv::ContRes_Success);
    }

    SystemReflect reflect(&tools);
    system.initialize(true);
    write8(state.utility.param8, 0, 1);
    EXPECT_EQ(reflect.reflectWithMetronome(path.c_str()), JOB::Result_Success);
    EXPECT_EQ(systemImage(), stored);
    EXPECT_EQ(read8(state.utility.param8, 0), 0);
    // The loaded system selects type 2, so the metronome must have taken that type's file after
    // the system values were in place.
    EXPECT_EQ(nameOf(metronome), "Click Two");

    // A missing file, and one laid out with other counts: the model is
    // initialised, the failure logged, the click voice still loaded.
    system.initialize(false);
    const Bytes initial = systemImage();
    const std::string shortFile = a.getWork()->getWorkDirectoryPath() + "other.sys";
    {
        ContSrv::DataFile file(shortFile.c_str());
        ContSrv::Data* data = file.openData();
        for (std::uint16_t i = 0; i < 3; ++i) // the system node, then too few audio-input parts
            tools.serializeDataFromOptionalNode(data, i == 0 ? static_cast<ModelSrv::ModelNode&>(system.system)
                                                             : system.masterEq);
        ASSERT_EQ(file.closeData(data), ContSrv::ContRes_Success);
    }
    struct Case {
        std::string path;
        const char* logged;
    };
    const Case cases[] = {
        {path + ".missing", "Data doesn't break out in the specified system file. ( path="},
        {shortFile, "The specified system file doesn't open it. ( path="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // The system and the metronome are both moved away from the expected outcome in each
        // round, so the second case can't pass on what the first one left.
        write8(system.audioInputParts[1].param8, 0, 1);
        metronome.common.name.setString("Elsewhere", false);
        // The capture has to exist before the reflect runs, as the message is logged during the
        // call.
        JSTD::JDebug::Capture capture;
        EXPECT_EQ(reflect.reflectWithMetronome(c.path.c_str()), JOB::Result_OpenContentsError);
        EXPECT_NE(capture.text().find(std::string(c.logged) + c.path + " )\n"), std::string::npos) << capture.text();
        EXPECT_EQ(systemImage(), initial);
        // An initialised system selects the initial click type, so the other of the two files is
        // loaded here even though the reflect reports an error.
        EXPECT_EQ(nameOf(metronome), "Click Init");
    }
}

// The system reflect runs on the content server's worker while the engine's
// thread posts jobs; both hold the port manager's lock.
TEST_F(MasterRemoteSystemJobsTest, SystemReflectOnAWorkerThread)
{
    // Both files are stored before the thread starts, so a reflect on either side can fail only
    // through the other thread's work.
    ASSERT_EQ(run(EvtTyp_StoreOfSystem, {1}), JOB::Result_Success);
    ASSERT_EQ(run(EvtTyp_StoreOfMaster, {1, 0, 0}), JOB::Result_Success);
    std::string path;
    ASSERT_EQ(a.getWork()->getDataFilePath(ContSrv::ContType_System, 0, path), ContSrv::ContRes_Success);
    SystemReflect reflect(&tools);
    constexpr int rounds = 20;
    int loaded = 0;
    std::thread worker([&] {
        for (int i = 0; i < rounds; ++i) {
            // The lock is taken anew for each round instead of around the loop, which lets the two
            // threads interleave between whole jobs.
            engine.manager.lock();
            loaded += reflect.reflectWithMetronome(path.c_str()) == JOB::Result_Success ? 1 : 0;
            engine.manager.unlock();
        }
    });
    int reflected = 0;
    for (int i = 0; i < rounds; ++i) {
        // A master reflect and a remote store run under one hold of the lock, so the worker can't
        // load the system between them.
        engine.manager.lock();
        reflected += run(EvtTyp_ReflectOfMaster, {1, 0}) == JOB::Result_Success ? 1 : 0;
        reflected += run(EvtTyp_StoreOfRemote, {1, 0, 0}) == JOB::Result_Success ? 1 : 0;
        engine.manager.unlock();
    }
    // The worker's counter is a plain int, so it may be read only after the join, which also
    // orders it after the last write.
    worker.join();
    EXPECT_EQ(loaded, rounds);
    // Each round runs two jobs here, so 20 rounds must give 40 successes.
    EXPECT_EQ(reflected, 2 * rounds);
}

} // namespace
