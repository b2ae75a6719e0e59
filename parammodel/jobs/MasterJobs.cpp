// The master jobs: reflect, store, initialise and lock the master model.

#include "parammodel/jobs/MasterJobs.h"

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MasterParameterModel.h"
#include "parammodel/jobs/ContentAccess.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/VoiceJobs.h"
#include "parammodel/messaging/tools/ActionStateManagementTool.h"

#include <algorithm>

namespace CMA {

namespace {

// Master common parameters.
constexpr std::uint16_t modeChange = 0;
constexpr std::uint16_t programNumber = 3;
constexpr std::uint16_t zoneOnOff = 4;
// Master zone parameters.
constexpr std::uint16_t transmitChannel = 0;
constexpr std::uint16_t midiSwitch = 1;
constexpr std::uint16_t tgSwitch = 2;
constexpr std::uint16_t noteLimitLow = 5;
constexpr std::uint16_t noteLimitHigh = 6;
// Editor-state master parameters.
constexpr std::uint16_t editorProgramNumber = 0;
constexpr std::uint16_t editorCurrentNumber = 1;

// A master content never holds more zones than this.
constexpr std::uint32_t masterZones = 4;
// The output group of the initialisation.
constexpr std::uint16_t groupModeChange = 40;

// The mode a first reflect compares with, by general state.
constexpr std::uint8_t modeOfVoice = 0;
constexpr std::uint8_t modeOfPerformance = 1;
constexpr std::uint8_t modeOfMulti = 3;
// Equal to none of the three modes above, so a first reflect from another state sees a master of
// mode 0, 1 or 3 as a mode change.
constexpr std::uint8_t modeOfOther = 255;

// The four-way layout: transmit channel and note range of zones 1 to 4.
struct FourWayZone {
    std::uint8_t channel, low, high;
};
// The ranges join without gap or overlap: zone 1 ends at 35 and zone 2 starts at 36, and together
// they run from 0 to 127.
constexpr FourWayZone fourWayLayout[] = {{0, 0, 35}, {1, 36, 59}, {2, 60, 83}, {3, 84, 127}};
// The four-way layout indexes this table by zone, and zoneCount allows up to masterZones of them,
// so a shorter table would be read past its end.
static_assert(std::size(fourWayLayout) == masterZones);

std::uint8_t read8(ModelParams<std::uint8_t>& block, std::uint16_t index)
{
    std::uint8_t value = 0;
    block.readValue(&value, index, false);
    return value;
}

// Writes with the update flag on, so the updaters hear of the value. resendSelection relies on
// this when it writes back a value that the model already holds.
void set8(ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value)
{
    block.writeValue(&value, index, true);
}

// The zones a layout may touch: the model's, at most four.
std::uint16_t zoneCount(MasterParameterModel& master)
{
    // The minimum is taken in 32 bits and is at most 4, so the cast to 16 bits loses nothing. A
    // model with two zones gives 2, one with eight gives 4.
    return static_cast<std::uint16_t>(std::min<std::uint32_t>(master.zone.getElementCount(), masterZones));
}

} // namespace

// ---- reflect

MasterReflect::MasterReflect(JobTools* tools, std::uint32_t eventType)
    : JobReceiver(tools, eventType)
{
}

MasterReflect::~MasterReflect() = default;

// Sends the master's selection by writing a parameter back with its own value. When the mode is
// unchanged, the program number is enough; otherwise the mode change is sent. Going from mode 0 to
// 3 writes modeChange, while 3 to 3 writes programNumber. Call it after the new values are in the
// model, with the mode read before they arrived.
void MasterReflect::resendSelection(MasterParameterModel& master, std::uint8_t oldMode)
{
    const std::uint8_t mode = read8(master.common.param8, modeChange);
    if (mode == oldMode)
        set8(master.common.param8, programNumber, read8(master.common.param8, programNumber));
    else
        set8(master.common.param8, modeChange, mode);
}

std::uint32_t MasterReflect::loadMasterContentData(std::uint32_t number, ContSrv::Data* data, bool build)
{
    BuildContent initialised = [](JobTools& tools, TemporaryCoreModel* model, ContSrv::Data* out) {
        JobTools::initTemporaryMasterModel(model);
        return tools.serializeMasterDataFromTemporaryModel(model, out);
    };
    // Without build the builder is null, and the caller has to deal with a content that cannot be
    // loaded, as execEvent does.
    return loadContentData(*getTools(), ContSrv::ContType_Master, number, data, build ? initialised : nullptr);
}

std::uint32_t MasterReflect::deserializeMasterData(ContSrv::Data* data)
{
    MasterParameterModel* master = getMstModel();
    if (data == nullptr || master == nullptr)
        return JOB::Result_UnknownError;
    JobTools& tools = *getTools();
    // The common record arrives with master program changes off; its
    // selection is sent by whoever reflects it.
    tools.enableMasterProgramChangeFromParamUpdate(false);
    const bool read = readCountedRecords(tools, data, master->common, zoneCount(*master),
                                         [&](std::uint16_t z) -> ModelSrv::ModelNode& { return master->zone[z]; });
    // Runs whether or not the records were read, which is why the result is kept and returned only
    // at the end. An early return above would leave program changes off.
    tools.enableMasterProgramChangeFromParamUpdate(true);
    master->flush(0);
    return read ? JOB::Result_Success : JOB::Result_OpenContentsError;
}

std::uint32_t MasterReflect::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (!isStateMaster())
        return JOB::Result_CurrentStateError;
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    JOB::RequestItems items(*request);
    const std::uint8_t number = items.u8();
    if (!items.good())
        return JOB::Result_ArgumentError;
    MasterParameterModel& master = *getMstModel();
    JobTools& tools = *getTools();
    std::uint32_t result = JOB::Result_Success;
    {
        const JobTools::ScopedStatus reflecting(tools, ActionStateManagementTool::ReflectMasterExecut);
        std::uint8_t oldMode = read8(master.common.param8, modeChange);
        // On the first reflect the model holds no mode from an earlier one, so the general state
        // supplies the old mode. In the performance state that is 1: a master of mode 1 then
        // resends its program number, and one of mode 3 its mode.
        if (firstReflect != 0) {
            oldMode = isStateVoice()         ? modeOfVoice
                      : isStatePerformance() ? modeOfPerformance
                      : isStateMulti()       ? modeOfMulti
                                             : modeOfOther;
            firstReflect = 0;
        }
        ContSrv::Data data;
        // No initialised master is built here, so a failed load shows in the result and the
        // fallback below can report it.
        result = loadMasterContentData(number, &data, false);
        if (result == JOB::Result_Success)
            result = deserializeMasterData(&data);
        // A missing or corrupt master leaves an initialised one, never a
        // half-read one.
        if (result != JOB::Result_Success) {
            master.initialize(true);
            result = JOB::Result_OpenContentsError;
        }
        // Serves both outcomes: the selection comes from the master just read or from the
        // initialised one.
        resendSelection(master, oldMode);
        tools.clearEditFlagToMaster();
    }
    // Sent after the block, once the reflecting status has ended.
    tools.sendSysExGeneralOperateChangeMaster();
    return result;
}

// ---- store

JobMasterStore::JobMasterStore(JobTools* tools, std::uint32_t eventType)
    : JobReceiver(tools, eventType)
{
}

JobMasterStore::~JobMasterStore() = default;

std::uint32_t JobMasterStore::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (!isStateMaster())
        return JOB::Result_CurrentStateError;
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    JOB::RequestItems items(*request);
    const std::uint8_t number = items.u8();
    const std::uint8_t select = items.u8();
    if (!items.good())
        return JOB::Result_ArgumentError;
    MasterParameterModel& master = *getMstModel();
    JobTools& tools = *getTools();
    ContentAccess content(tools, ContSrv::ContType_Master, number, ContSrv::OpenMode_Write);
    if (content.data() == nullptr)
        return JOB::Result_OpenContentsError;
    writeCountedRecords(tools, content.data(), master.common, zoneCount(master),
                        [&](std::uint16_t z) -> ModelSrv::ModelNode& { return master.zone[z]; });
    // The close decides whether the store succeeded, so it comes before the naming and before the
    // edit flag is cleared.
    std::uint32_t result = content.finish();
    if (result == JOB::Result_Success)
        result = tools.setMasterContentName(number, nullptr);
    // A store that did not reach its slot keeps the unsaved mark and the
    // numbers of the master the user is editing.
    if (result != JOB::Result_Success)
        return result;
    tools.clearEditFlagToMaster();
    ModelParams<std::uint8_t>& state = tools.getAdditionalModel()->master.param8;
    set8(state, editorCurrentNumber, number);
    // The current number follows every successful store, the program number only on request.
    // Storing to 5 with select 0 sets editorCurrentNumber to 5 and leaves editorProgramNumber
    // alone.
    if (select != 0)
        set8(state, editorProgramNumber, number);
    return result;
}

// ---- initialisation

JobMasterInit::JobMasterInit(JobTools* tools, std::uint32_t eventType)
    : JobReceiver(tools, eventType)
{
}

JobMasterInit::~JobMasterInit() = default;

// Initialises the common record, the zones or both, as the request's seven bytes ask. A nonzero
// all covers both and leaves out the layout, which applies only when the zones are asked for
// without it.
std::uint32_t JobMasterInit::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    JOB::RequestItems items(*request);
    const std::uint8_t all = items.u8();
    const std::uint8_t common = items.u8();
    const std::uint8_t zones = items.u8();
    const std::uint8_t layout = items.u8();
    const std::uint8_t channelA = items.u8();
    const std::uint8_t channelB = items.u8();
    const std::uint8_t split = items.u8();
    if (!items.good())
        return JOB::Result_ArgumentError;
    MasterParameterModel& master = *getMstModel();
    JobTools& tools = *getTools();
    {
        const JobTools::ScopedOutputGroup group(tools, groupModeChange);
        const JobTools::ScopedStatus reflecting(tools, ActionStateManagementTool::ReflectMasterExecut);
        const std::uint8_t oldMode = read8(master.common.param8, modeChange);
        const bool initCommon = common != 0 || all != 0;
        if (initCommon) {
            // Initialising the common rewrites its selection, so program changes stay off
            // meanwhile. resendSelection sends the final selection once, after the zones are done.
            tools.enableMasterProgramChangeFromParamUpdate(false);
            master.common.initialize(true);
            tools.enableMasterProgramChangeFromParamUpdate(true);
        }
        if (zones != 0 || all != 0) {
            const std::uint16_t count = zoneCount(master);
            for (std::uint16_t z = 0; z < count; ++z)
                master.zone[z].initialize(true);
            if (all == 0) {
                // Follows any initialisation of the common above, which would otherwise reset this
                // switch.
                set8(master.common.param8, zoneOnOff, 1);
                // Gives null for a zone the model does not have. sound dereferences its argument,
                // so a caller must know that the zone exists.
                auto zone = [&](std::uint16_t z) -> ModelParams<std::uint8_t>* {
                    return z < count ? &master.zone[z].param8 : nullptr;
                };
                auto sound = [&](ModelParams<std::uint8_t>* z, std::uint8_t channel) {
                    set8(*z, transmitChannel, channel);
                    set8(*z, midiSwitch, 1);
                    set8(*z, tgSwitch, 1);
                };
                if (layout == LayoutFourWay) {
                    // count is at most 4, so each z has both a zone and a row in fourWayLayout.
                    for (std::uint16_t z = 0; z < count; ++z) {
                        sound(zone(z), fourWayLayout[z].channel);
                        set8(*zone(z), noteLimitLow, fourWayLayout[z].low);
                        set8(*zone(z), noteLimitHigh, fourWayLayout[z].high);
                    }
                } else if (zone(0) != nullptr && zone(1) != nullptr) {
                    const bool splitLayout = layout == LayoutSplit;
                    // In a split, zone 0 is the lower range and takes channelB, while zone 1 above
                    // it takes channelA. In the other layout the channels go in order and the note
                    // limits keep their initial values.
                    set8(*zone(0), transmitChannel, splitLayout ? channelB : channelA);
                    // The lower zone ends one note below the split: 60 gives a high limit of 59
                    // here and a low limit of 60 for zone 1. A split of 0 is held at 0, because 0
                    // - 1 cast to 8 bits would become 255.
                    if (splitLayout)
                        set8(*zone(0), noteLimitHigh, split == 0 ? 0 : static_cast<std::uint8_t>(split - 1));
                    sound(zone(1), splitLayout ? channelA : channelB);
                    if (splitLayout)
                        set8(*zone(1), noteLimitLow, split);
                }
            }
        }
        // Needed only when the common was rewritten; initialising zones alone leaves the selection
        // as it was.
        if (initCommon)
            MasterReflect::resendSelection(master, oldMode);
    }
    tools.setEditFlagToMaster();
    return JOB::Result_Success;
}

// ---- lock

LockStateOfMasterModel::LockStateOfMasterModel(JobTools* tools, std::uint32_t eventType)
    : JobReceiver(tools, eventType)
{
}

LockStateOfMasterModel::~LockStateOfMasterModel() = default;

std::uint32_t LockStateOfMasterModel::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    JOB::RequestItems items(*request);
    const std::uint8_t lock = items.u8();
    if (!items.good())
        return JOB::Result_ArgumentError;
    // A nonzero byte turns updates off and 0 turns them on again. The editor-state block lies
    // outside the master model, so it needs its own call, with the same condition as the model's.
    getTools()->getAdditionalModel()->master.param8.enableUpdate(lock == 0);
    getMstModel()->enableUpdate(lock == 0);
    return JOB::Result_Success;
}

} // namespace CMA
