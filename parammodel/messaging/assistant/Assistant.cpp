#include "parammodel/messaging/assistant/Assistant.h"

#include "modeltree/ModelRoot.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/jobs/JobReceiver.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/RemoteSystemJobs.h"
#include "parammodel/jobs/VoiceJobs.h"
#include "parammodel/messaging/assistant/ParamAccess.h"
#include "parammodel/messaging/assistant/SendMessageBridge.h"
#include "parammodel/messaging/received/SysExHandlerTree.h"
#include "parammodel/messaging/received/channel/PhysicalControllers.h"
#include "parammodel/messaging/updaters/AdditionalParameterUpdater.h"
#include "parammodel/messaging/updaters/ArpeggioParameterUpdater.h"
#include "parammodel/messaging/updaters/MasterParameterUpdater.h"
#include "parammodel/messaging/updaters/MetronomeParameterUpdater.h"
#include "parammodel/messaging/updaters/ModelUpdaterSet.h"
#include "parammodel/messaging/updaters/MultiParameterUpdater.h"
#include "parammodel/messaging/updaters/RemoteParameterUpdater.h"
#include "parammodel/messaging/updaters/SystemParameterUpdater.h"
#include "parammodel/messaging/updaters/VoiceParameterUpdater.h"
#include "parammodel/messaging/updaters/WaveParameterUpdater.h"

#include <stdexcept>
#include <vector>

namespace CMA {

namespace {

SendMessageBridge* requireBridge(SendMessageBridge* bridge)
{
    // Every updater sends through it from the end of construction on.
    if (bridge == nullptr)
        throw std::invalid_argument("Assistant: a send bridge is required");
    return bridge;
}

// Editor-state system parameters.
constexpr std::uint16_t EditorSystem_AdInputSwitch = 8;
constexpr std::uint16_t EditorSystem_AudioVolume = 12;
constexpr std::uint16_t EditorSystem_AudioPlaySwitch = 13;
constexpr std::uint16_t Remote_ControlTemplateNumber = 0;
constexpr std::uint16_t MultiPart_PartSwitch = 0;

// The audio-input part's tone-generator settings sent at start-up: USB
// audio output select (record 7) 0, then volume (record 2) 127.
constexpr std::uint8_t AudioInputPartSubCode = 1;
constexpr std::uint8_t StartUsbAudioOutputSelect = 0;
constexpr std::uint8_t StartAudioInputVolume = 127;

} // namespace

Assistant::Assistant(EvtSrv::EventPortManager* manager, const CoreModelSpec& spec, SendMessageBridge* bridge,
                     StmcSrv::StateMachine* general, StmcSrv::StateMachine* master, StmcSrv::StateMachine* remote,
                     bool ownsBridge)
    : EvtSrv::EventPort(manager)
    , coreModel(manager, spec)
    , contentsWork(manager, ContSrv::cmsName)
    , generalState(general, master, remote, StmcSrv::StateTyp_GeneralMain)
    , receivedControl(spec.voice.partSum)
    , deviceId(coreModel.getSystemModel())
    , sysExHolder(std::make_unique<SystemExclusiveHolder>(&generalState))
    , bridge(requireBridge(bridge))
    , sendTools(this->bridge, &actionState, &receivedControl, &deviceId)
    , ownsSendBridge(ownsBridge)
{
    madePublic = makePublic(CmaEventPortName, nullptr) == EvtSrv::EvtRes_Success;
    createJobTools(manager);
    // The jobs exist before the updaters and the rules that run them.
    createJobs();
    initUpdaters();
    // The audio volume and the A/D input switch reach their updaters once.
    AdditionalParameterModel* state = coreModel.getAdditionalModel();
    for (std::uint16_t index : {EditorSystem_AudioVolume, EditorSystem_AdInputSwitch})
        state->system.param8.requestUpdateToServer(state, index, false, nullptr);
    // The rules come after the updater sets, so that on every block they
    // share the send updaters stay first.
    createChangeUpdaters();
    deviceId.attach();
    setUpContentsWork();

    // The physical controllers, before the monitors.
    controllerMaps = std::make_unique<PhysicalControllerMaps>(this);

    createKilnMonitors();

    // The bank-select tools, before the parts are set up.
    attachBankSelectTools();

    // The start-up settings are not edits: they leave no edit mark.
    groupIds.suspendGroupId(GroupIdManagementTool::GroupId_ModeTransition);
    initializeParts();
    loadRemoteTemplate();
    startAudio();
    groupIds.resumeGroupId();
}

Assistant::~Assistant()
{
    // No notice may reach a job from here on.
    contentsWork.forgetJobs();

    // The bank-select tools first.
    detachBankSelectTools();

    for (auto& monitor : kilnMonitors)
        monitor.reset();
    kilnTargets.reset();

    // The physical controllers, after the monitors.
    controllerMaps.reset();

    deleteUpdaters();
    deleteJobs();
    if (madePublic)
        makeLocal(nullptr);
    deviceId.detach();
    if (ownsSendBridge)
        delete bridge;
    bridge = nullptr;
}

JobReceiver* Assistant::findJob(std::uint32_t eventType)
{
    std::vector<JobReceiver*> found;
    return getJobReceiver(eventType, found) ? found.front() : nullptr;
}

std::uint32_t Assistant::postOwnEvent(std::uint32_t eventType, EvtSrv::MemoryHolder& request)
{
    request.rewind();
    return receiveMain(nullptr, eventType, &request, nullptr);
}

void Assistant::setUpContentsWork()
{
    contentsWork.setUp(&generalState, &coreModel, findJob(EvtTyp_ReflectOfSystem), findJob(EvtTyp_UserWaveformReload),
                       findJob(EvtTyp_StoreOfMix));
}

void Assistant::createKilnMonitors()
{
    kilnTargets = std::make_unique<ModelKilnMeterTargets>(coreModel.getSystemModel(), coreModel.getMultiModel(),
                                                          coreModel.getVoiceModels());
    AdditionalParameterModel* state = coreModel.getAdditionalModel();
    for (std::uint16_t i = 0; i < KilnMonitorSum; ++i)
        kilnMonitors[i] =
            std::make_unique<KilnMonitorManagementTool>(&sendTools, &generalState, coreModel.getInsertionUnitTool(),
                                                        &state->kiln.monitor[i].param8, kilnTargets.get());
}

void Assistant::cycleKilnMonitoring()
{
    for (auto& monitor : kilnMonitors)
        if (monitor && monitor->isSwitchedOn())
            monitor->cycle();
}

void Assistant::initializeParts()
{
    // Every part starts with a whole normal voice, switched off.
    auto* normalVoice = dynamic_cast<JobVoiceInitNormal*>(findJob(EvtTyp_JobVoiceInit_Normal));
    MultiParameterModel* multi = coreModel.getMultiModel();
    for (std::uint16_t part = 0; part < multi->parts.getElementCount(); ++part) {
        if (normalVoice != nullptr)
            normalVoice->initialize(part, 1, 1, 1, 0xFF);
        ParamAccess::set<std::uint8_t>(multi->parts[part].param8, MultiPart_PartSwitch, 0, true);
    }
}

void Assistant::loadRemoteTemplate()
{
    auto* remote = dynamic_cast<RemoteReflect*>(findJob(EvtTyp_ReflectOfRemote));
    if (remote == nullptr)
        return;
    AdditionalParameterModel* state = coreModel.getAdditionalModel();
    remote->reflect(ParamAccess::defaultOf(state->remote.param8, Remote_ControlTemplateNumber));
}

void Assistant::startAudio()
{
    AdditionalParameterModel* state = coreModel.getAdditionalModel();
    ParamAccess::set<std::uint8_t>(state->system.param8, EditorSystem_AudioPlaySwitch, 1, true);
    sendTools.sendTgCommandSystemParam(AudioInputPartSubCode, StartUsbAudioOutputSelect);
    sendTools.sendTgCommandSystemParam(AudioInputPartSubCode, StartAudioInputVolume);
}

void Assistant::initUpdaters()
{
    // The per-model updater sets join here as they are built; a set that is
    // not built leaves its slot empty, and every send path treats an empty
    // slot as an updater that does not exist. The multi set goes first: its
    // convert updaters must be the first on the multi blocks, which answer
    // requests through their first updater.
    updaters[Updater_Multi] =
        std::make_unique<MultiParameterUpdater>(this, &getTgiBuffer(), &getVoiceTgiBuffer(), &sysExBuffer);
    updaters[Updater_Voice] = std::make_unique<VoiceParameterUpdater>(this, &getVoiceTgiBuffer(), &sysExBuffer);
    updaters[Updater_Metronome] = std::make_unique<MetronomeParameterUpdater>(this, &getVoiceTgiBuffer(), &sysExBuffer);
    updaters[Updater_Waveform] = std::make_unique<WaveParameterUpdater>(this, &getWaveformTgiBuffer(), &sysExBuffer);
    updaters[Updater_Arpeggio] = std::make_unique<ArpeggioParameterUpdater>(this, &getTgiBuffer(), &sysExBuffer);
    updaters[Updater_System] =
        std::make_unique<SystemParameterUpdater>(this, &getTgiBuffer(), &sysExBuffer, &sendTools);
    updaters[Updater_Master] =
        std::make_unique<MasterParameterUpdater>(this, &getTgiBuffer(), &sysExBuffer, &sendTools);
    updaters[Updater_Remote] =
        std::make_unique<RemoteParameterUpdater>(this, &getTgiBuffer(), &sysExBuffer, &sendTools);
    updaters[Updater_Additional] =
        std::make_unique<AdditionalParameterUpdater>(this, &getTgiBuffer(), &sysExBuffer, &sendTools);
}

void Assistant::deleteUpdaters()
{
    for (auto& set : updaters)
        set.reset();
}

void Assistant::enableMultiParamCorrectAndProgramChange(bool on)
{
    MultiParameterModel* multi = coreModel.getMultiModel();
    coreModel.enableMultiCommonCorrectUpdater(on);
    std::vector<ModelParams<std::uint16_t>*> effects = {&multi->reverb.param16, &multi->chorus.param16,
                                                        &multi->masterEffect.param16};
    for (std::uint16_t block = 0; block < multi->adInsertion.blocks.getElementCount() && block < 2; ++block)
        effects.push_back(&multi->adInsertion.blocks[block].param16);
    for (ModelParams<std::uint16_t>* effect : effects)
        if (effect->getSpec() != nullptr)
            effect->getSpec()->setTypeLink(on);
    if (on)
        for (ModelParams<std::uint16_t>* effect : effects)
            (void)effect->sendInitialize(multi);
    coreModel.enableMultiPartCorrectUpdater(on);
    coreModel.enableProgramChangeUpdater(on);
}

Assistant::OwnerId Assistant::ownerIdFromGroupId(std::uint16_t groupId)
{
    switch (groupId) {
    case 1:
    case 2:
        return 2;
    case 3:
    case 10:
    case 25:
    case 26:
    case 27:
    case 29:
        return 0;
    case 4:
        return 1;
    case 11:
    case 12:
    case 17:
    case 18:
        return 3;
    default:
        return 8;
    }
}

std::uint32_t Assistant::receivePolyAfter(std::uint8_t, std::uint8_t, std::uint8_t)
{
    return ModelSrv::ModelRes_DoNothing;
}

std::uint32_t Assistant::receiveSystemCommon(const std::uint8_t*, std::uint32_t, std::uint16_t)
{
    return ModelSrv::ModelRes_DoNothing;
}

} // namespace CMA
