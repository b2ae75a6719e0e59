#include "parammodel/messaging/assistant/Assistant.h"

#include "modeltree/ModelRoot.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/jobs/JobReceiver.h"
#include "parammodel/jobs/JobTools.h"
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

} // namespace

Assistant::Assistant(EvtSrv::EventPortManager* manager, const CoreModelSpec& spec, SendMessageBridge* bridge,
                     StmcSrv::StateMachine*, StmcSrv::StateMachine*, StmcSrv::StateMachine*, bool ownsBridge)
    : EvtSrv::EventPort(manager)
    , coreModel(manager, spec)
    , contentsWork(manager, ContSrv::cmsName)
    , receivedControl(spec.voice.partSum)
    , deviceId(coreModel.getSystemModel())
    , sysExHolder(std::make_unique<SystemExclusiveHolder>(&generalState))
    , bridge(requireBridge(bridge))
    , sendTools(this->bridge, &actionState, &receivedControl, &deviceId)
    , ownsSendBridge(ownsBridge)
{
    // The state machines are not consulted: the general state is kept by
    // the general-state tool alone, which starts in Main.
    madePublic = makePublic(CmaEventPortName, nullptr) == EvtSrv::EvtRes_Success;
    createJobTools(manager);
    // The jobs exist before the updaters and the rules that run them.
    createJobs();
    initUpdaters();
    // The rules come after the updater sets, so that on every block they
    // share the send updaters stay first.
    createChangeUpdaters();
    deviceId.attach();
    controllerMaps = std::make_unique<PhysicalControllerMaps>(this);
    attachBankSelectTools();
}

Assistant::~Assistant()
{
    detachBankSelectTools();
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
