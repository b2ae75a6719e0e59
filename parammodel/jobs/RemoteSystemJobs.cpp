// The remote-template and system-settings jobs: reflect and store.

#include "parammodel/jobs/RemoteSystemJobs.h"

#include "content/ContentTypes.h"
#include "content/Data.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/RemoteParameterModel.h"
#include "parammodel/SystemParameterModel.h"
#include "parammodel/jobs/ContentAccess.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/VoiceJobs.h"
#include "parammodel/messaging/tools/ActionStateManagementTool.h"
#include "platform/cvljstd/JDebug.h"

#include <algorithm>

namespace CMA {

namespace {

// Editor-state remote parameters.
constexpr std::uint16_t controlTemplateNumber = 0;
// Follows a store only when the request's second item is not zero, whereas the control template
// number follows each successful store.
constexpr std::uint16_t currentTemplateStore = 1;
// Editor-state utility "Mode Edit".
constexpr std::uint16_t utilityModeEdit = 0;
// Sequencer "Click Type".
constexpr std::uint16_t clickType = 3;

// The system settings are the one content of their kind.
constexpr std::uint32_t systemNumber = 0;
// The click voices: bank FF 00, program = click type, into the metronome.
constexpr std::uint8_t clickBankMsb = 0xFF;
constexpr std::uint8_t clickBankLsb = 0x00;
constexpr std::uint16_t metronomePart = 16;

// Takes the value itself, so constants can be written although writeValue wants an address.
void set8(ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value, bool force)
{
    block.writeValue(&value, index, force);
}

} // namespace

// ---- remote reflect

RemoteReflect::RemoteReflect(JobTools* tools, std::uint32_t eventType)
    : JobReceiver(tools, eventType)
{
}

RemoteReflect::~RemoteReflect() = default;

std::uint32_t RemoteReflect::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    JOB::RequestItems items(*request);
    const std::uint8_t number = items.u8();
    // The number is used only after good() has confirmed that it was really read.
    return items.good() ? reflect(number) : JOB::Result_ArgumentError;
}

// Loads the template and puts it into the remote model under the remote reflect status. Whatever
// goes wrong, the model ends up complete: either the stored template or an initialised one.
std::uint32_t RemoteReflect::reflect(std::uint8_t number)
{
    JobTools& tools = *getTools();
    std::uint32_t result = JOB::Result_Success;
    {
        const JobTools::ScopedStatus reflecting(tools, ActionStateManagementTool::ReflectRemoteExecut);
        ContSrv::Data data;
        // With build false no builder is passed on, so a missing template comes back as a failure
        // and is handled below.
        result = loadRemoteContentData(number, &data, false);
        if (result == JOB::Result_Success)
            result = deserializeRemoteData(&data);
        // A missing or corrupt template leaves an initialised one.
        if (result != JOB::Result_Success) {
            // Initialising the whole model also replaces records that were read before a corrupt
            // one stopped the load. Each kind of failure then becomes the same open error for the
            // caller.
            getRmtModel()->initialize(true);
            result = JOB::Result_OpenContentsError;
        }
        // Cleared after a failure too, since the initialised template holds no user edit.
        tools.clearEditFlagToRemote();
    }
    return result;
}

// The builder makes the bytes of an initialised template in a temporary model, so the live remote
// model is not touched. The build flag decides whether loadContentData receives it.
std::uint32_t RemoteReflect::loadRemoteContentData(std::uint32_t number, ContSrv::Data* data, bool build)
{
    BuildContent initialised = [](JobTools& tools, TemporaryCoreModel* model, ContSrv::Data* out) {
        JobTools::initTemporaryRemoteModel(model);
        return tools.serializeRemoteDataFromTemporaryModel(model, out);
    };
    return loadContentData(*getTools(), ContSrv::ContType_Remote, number, data, build ? initialised : nullptr);
}

std::uint32_t RemoteReflect::deserializeRemoteData(ContSrv::Data* data)
{
    RemoteParameterModel* remote = getRmtModel();
    if (data == nullptr || remote == nullptr)
        return JOB::Result_UnknownError;
    // The common block comes first, then the controllers by index, the same order in which
    // JobRemoteStore writes them. The two calls must stay in step, or stored templates would be
    // read into the wrong nodes.
    const bool read =
        readCountedRecords(*getTools(), data, remote->common, remote->controllers.getElementCount(),
                           [&](std::uint16_t c) -> ModelSrv::ModelNode& { return remote->controllers[c]; });
    return read ? JOB::Result_Success : JOB::Result_OpenContentsError;
}

// ---- remote store

JobRemoteStore::JobRemoteStore(JobTools* tools, std::uint32_t eventType)
    : JobReceiver(tools, eventType)
{
}

JobRemoteStore::~JobRemoteStore() = default;

// Writes the live remote model into the numbered template, then points the editor state at it. The
// state and the edit mark change only after both the content and its name have been accepted.
std::uint32_t JobRemoteStore::execEvent(EvtSrv::MemoryHolder* request, EvtSrv::MemoryHolder*)
{
    if (request == nullptr)
        return JOB::Result_NoneArgumentBufferError;
    JOB::RequestItems items(*request);
    const std::uint8_t number = items.u8();
    const std::uint8_t select = items.u8();
    // One check covers both items, so a request with only the number is refused before any content
    // is opened for writing.
    if (!items.good())
        return JOB::Result_ArgumentError;
    RemoteParameterModel& remote = *getRmtModel();
    JobTools& tools = *getTools();
    ContentAccess content(tools, ContSrv::ContType_Remote, number, ContSrv::OpenMode_Write);
    if (content.data() == nullptr)
        return JOB::Result_OpenContentsError;
    writeCountedRecords(tools, content.data(), remote.common, remote.controllers.getElementCount(),
                        [&](std::uint16_t c) -> ModelSrv::ModelNode& { return remote.controllers[c]; });
    // The outcome of the write is known only here; the name is set only for a template that was
    // really written.
    std::uint32_t result = content.finish();
    if (result == JOB::Result_Success)
        result = tools.setRemoteContentName(number, nullptr, nullptr);
    // A store that did not reach its slot keeps the unsaved mark and the
    // number of the template the user is editing.
    if (result != JOB::Result_Success)
        return result;
    ModelParams<std::uint8_t>& state = tools.getAdditionalModel()->remote.param8;
    if (select != 0)
        set8(state, currentTemplateStore, number, true);
    // Selecting the stored number must not reflect it over the model.
    tools.enableRemoteChangeFromParamUpdate(false);
    set8(state, controlTemplateNumber, number, false);
    // Must follow the number write at once, or later template changes through the parameter would
    // no longer reflect.
    tools.enableRemoteChangeFromParamUpdate(true);
    tools.clearEditFlagToRemote();
    return result;
}

// ---- system store

SystemStore::SystemStore(JobTools* tools, std::uint32_t eventType)
    : JobReceiver(tools, eventType)
{
}

SystemStore::~SystemStore() = default;

// The order of these writes is the layout of the system content. It carries no names to search by,
// so deserializeSystemData has to visit the same nodes in the same order, and a node added here
// needs its counterpart there.
void SystemStore::serializeSystemData(ContSrv::Data* data)
{
    SystemParameterModel& system = *getSysModel();
    JobTools& tools = *getTools();
    auto write = [&](ModelSrv::ModelNode& node) { tools.serializeDataFromOptionalNode(data, node); };
    write(system.system);
    for (std::uint16_t i = 0; i < system.audioInputParts.getElementCount(); ++i)
        write(system.audioInputParts[i]);
    // The reader takes this node and the next two through functions of their own, but at this same
    // place in the sequence.
    write(system.adInsertion);
    write(system.masterEq);
    write(system.masterEffect);
    for (std::uint16_t i = 0; i < system.microTunings.getElementCount(); ++i)
        write(system.microTunings[i]);
    write(system.sequencer);
    for (std::uint16_t i = 0; i < system.quickSetups.getElementCount(); ++i)
        write(system.quickSetups[i]);
    write(system.remote);
}

// Needs no request and no particular state: both buffers are ignored, so null is accepted for
// either.
std::uint32_t SystemStore::execEvent(EvtSrv::MemoryHolder*, EvtSrv::MemoryHolder*)
{
    JobTools& tools = *getTools();
    ContentAccess content(tools, ContSrv::ContType_System, systemNumber, ContSrv::OpenMode_Write);
    // A missing file and one that does not open are told apart only in the log; the caller gets
    // the same result for both.
    if (!content.hasFile()) {
        JSTD::JDebug::dumpError("Data doesn't break out in the specified system file. \n");
        return JOB::Result_OpenContentsError;
    }
    if (content.data() == nullptr) {
        JSTD::JDebug::dumpError("The specified system file doesn't open it. \n");
        return JOB::Result_OpenContentsError;
    }
    serializeSystemData(content.data());
    // Serialising returns nothing, so this is the one result that tells whether the settings were
    // stored.
    const std::uint32_t result = content.finish();
    if (result == JOB::Result_Success) {
        // Leaving edit mode and sending the store message wait for success, so a failed store
        // still shows the settings as edited.
        set8(tools.getAdditionalModel()->utility.param8, utilityModeEdit, 0, false);
        tools.sendSysExGeneralOperateStoreSystem();
    }
    return result;
}

// ---- system reflect

SystemReflect::SystemReflect(JobTools* tools, std::uint32_t eventType)
    : JobReceiver(tools, eventType)
{
}

SystemReflect::~SystemReflect() = default;

// Reads straight into the live system model, so a failure part way leaves the earlier nodes
// already changed. reflectWithMetronome answers that by initialising the whole model.
std::uint32_t SystemReflect::deserializeSystemData(ContSrv::Data* data)
{
    SystemParameterModel* system = getSysModel();
    if (data == nullptr || system == nullptr)
        return JOB::Result_UnknownError;
    JobTools& tools = *getTools();
    // Each step reads nothing once a record has failed.
    auto read = [&](ModelSrv::ModelNode& node) {
        if (!data->hasReadError())
            tools.deserializeDataToOptionalNode(data, node, true);
    };
    // Takes a JobTools member function for the blocks that have a reader of their own, with the
    // same stop after an error as read.
    auto readWith = [&](void (JobTools::*reader)(ContSrv::Data*)) {
        if (!data->hasReadError())
            (tools.*reader)(data);
    };
    read(system->system);
    for (std::uint16_t i = 0; i < system->audioInputParts.getElementCount(); ++i)
        read(system->audioInputParts[i]);
    readWith(&JobTools::deserializeDataToSystemInsertionNode);
    readWith(&JobTools::deserializeDataToSystemMasterEqNode);
    readWith(&JobTools::deserializeDataToSystemMasterEffectNode);
    for (std::uint16_t i = 0; i < system->microTunings.getElementCount(); ++i)
        read(system->microTunings[i]);
    read(system->sequencer);
    for (std::uint16_t i = 0; i < system->quickSetups.getElementCount(); ++i)
        read(system->quickSetups[i]);
    read(system->remote);
    // A failure in any record shows up here, because the steps above return nothing themselves.
    return data->hasReadError() ? JOB::Result_OpenContentsError : JOB::Result_Success;
}

// Loads the settings from a path, falls back on initialised ones, and then loads the click voice
// once for whichever settings resulted. The returned result speaks for the settings only; that of
// the voice load is dropped.
std::uint32_t SystemReflect::reflectWithMetronome(const char* path)
{
    JobTools& tools = *getTools();
    SystemParameterModel& system = *getSysModel();
    // For the log messages only, as %s needs a real string; the content access gets the path as it
    // came.
    const char* shown = path != nullptr ? path : "";
    std::uint32_t result = JOB::Result_OpenContentsError;
    // Keeps the click type written during the load from changing the metronome by itself; the
    // voice is loaded explicitly at the end.
    tools.enableMetronomeChangeFromParamUpdate(false);
    {
        ContentAccess content(tools, path, ContSrv::OpenMode_Read);
        if (!content.hasFile())
            JSTD::JDebug::dumpError("Data doesn't break out in the specified system file. ( path=%s )\n", shown);
        else if (content.data() == nullptr)
            JSTD::JDebug::dumpError("The specified system file doesn't open it. ( path=%s )\n", shown);
        else
            result = deserializeSystemData(content.data());
        // Settings laid out for another model are refused as a file
        // without data is.
        if (content.data() != nullptr && result != JOB::Result_Success)
            JSTD::JDebug::dumpError("The specified system file doesn't open it. ( path=%s )\n", shown);
    }
    // Covers a missing file, one that does not open and one that fails while being read. It runs
    // after the content access has gone out of scope and while metronome changes are still held
    // back.
    if (result != JOB::Result_Success)
        system.initialize(true);
    tools.enableMetronomeChangeFromParamUpdate(true);
    set8(tools.getAdditionalModel()->utility.param8, utilityModeEdit, 0, false);

    std::uint8_t click = 0;
    // Read after the fallback, so it is the loaded click type or, after a failure, the initialised
    // one. A type of 2 asks for program 2 of bank FF 00 on part 16.
    system.sequencer.param8.readValue(&click, clickType, false);
    MetronomeReflect metronome(&tools, EvtTyp_ReflectOfMetronome);
    (void)metronome.reflectVoiceWithWaveforms(JobTools::getVoiceContentNumber(clickBankMsb, clickBankLsb, click),
                                              metronomePart);
    return result;
}

} // namespace CMA
