/*
 * Owns the served model set from start to end: the constructor builds the models, starts them
 * under their names, links the metronome voice into the voice map and hands out insertion units.
 * Updaters come later, through the create methods, and work on models they do not own. The enable
 * methods switch whichever updaters exist at that moment. The destructor therefore removes the
 * updaters first and then takes the models down, unlinking the metronome before its model goes.
 */
#include "parammodel/CoreModelServer.h"

#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/jobs/JobReceiver.h"
#include "parammodel/messaging/tools/InsertionUnitManagementTool.h"
#include "parammodel/messaging/updaters/ProgramChangeUpdaters.h"
#include "parammodel/messaging/updaters/TriggerUpdater.h"

namespace CMA {

// Indexed by part number from 0, while the names count from 1: part 0 is served as Part1 and part
// 15 as Part16. The metronome, reached as part 16, has a name of its own and no entry here.
const char* const CoreModelServer::voiceModelNames[16] = {
    "Model_VoiceParameterPart1",  "Model_VoiceParameterPart2",  "Model_VoiceParameterPart3",
    "Model_VoiceParameterPart4",  "Model_VoiceParameterPart5",  "Model_VoiceParameterPart6",
    "Model_VoiceParameterPart7",  "Model_VoiceParameterPart8",  "Model_VoiceParameterPart9",
    "Model_VoiceParameterPart10", "Model_VoiceParameterPart11", "Model_VoiceParameterPart12",
    "Model_VoiceParameterPart13", "Model_VoiceParameterPart14", "Model_VoiceParameterPart15",
    "Model_VoiceParameterPart16",
};

// Ends a model's life in two steps: the root is stopped while it is still whole, and only then
// released. A null pointer is accepted and ignored.
void ModelRootRelease::operator()(ModelSrv::ModelRoot* root) const
{
    if (root == nullptr)
        return;
    root->stop(true);
    ModelSrv::ModelRoot::releaseModel(root);
}

namespace {

// One template for all models that are single roots, so the choice between local and ordinary
// server is written once. The voice map starts sixteen roots from a list of names and is handled
// separately.
template <class M> void serve(M& model, const char* name, bool local)
{
    // A name the server cannot register shows only in the result, which
    // the set has no one to report to.
    if (local)
        (void)model.startAsLocalServer(name, false);
    else
        (void)model.startAsServer(name, false, nullptr);
}

// An empty pointer is skipped and the request is not remembered: an updater created afterwards
// starts in its own initial state, whatever was asked for before.
template <class P> void enable(P& updater, bool on)
{
    if (updater)
        updater->setEnabled(on);
}

// The elements a normal voice leaves unused (8 on) to their initial values.
// A document holds them all the same, and a load keeps values in range as
// they are: so what a new document holds reads back unchanged.
void initializeSpareElements(VoiceParameterModel& voice)
{
    // Other voice types are left alone, so the type has to be settled before this runs.
    if (voice.getVoiceType() != VoiceParameterModel::VoiceType_Normal)
        return;
    for (std::uint16_t e = VoiceParameterModel::NormalElementSum; e < voice.elements.getElementCount(); ++e)
        voice.elements[e].initialize(false);
}

} // namespace

CoreModelServer::CoreModelServer(EvtSrv::EventPortManager* manager, const CoreModelSpec& spec)
{
    // 1. The models; the master and remote sizes are fixed whatever the
    //    description says.
    multiModel.reset(new MultiParameterModel(manager, spec.multi));
    voiceModels = std::make_unique<VoiceParameterModelMap>(manager, spec.voice, true);
    // A separate voice model with its own sizes, numbered 16 so that it cannot clash with parts 0
    // to 15.
    metronomeModel.reset(new VoiceParameterModel(manager, MetronomePart, spec.metronome));
    waveformModel.reset(new WaveParameterModel(manager, spec.waveform));
    arpeggioModel.reset(new ArpeggioParameterModel(manager));
    systemModel.reset(new SystemParameterModel(manager, spec.system));
    masterModel.reset(new MasterParameterModel(manager, MasterModelSpec{MasterZoneSum}));
    remoteModel.reset(new RemoteParameterModel(manager, RemoteModelSpec{RemoteControllerSum}));
    additionalModel.reset(new AdditionalParameterModel(manager));

    // 2. Serve them under their names.
    const bool local = spec.localServer;
    // Serving starts only after all the models have been built.
    serve(*multiModel, MultiModelName, local);
    if (local)
        voiceModels->startAsLocalServer(voiceModelNames, false);
    else
        voiceModels->startAsServer(voiceModelNames, false);
    serve(*metronomeModel, MetronomeModelName, local);
    serve(*waveformModel, WaveformModelName, local);
    serve(*arpeggioModel, ArpeggioModelName, local);
    serve(*systemModel, SystemModelName, local);
    serve(*masterModel, MasterModelName, local);
    serve(*remoteModel, RemoteModelName, local);
    serve(*additionalModel, AdditionalModelName, local);

    // 3. The metronome is reached as voice part 16 too.
    voiceModels->insertPart(MetronomePart, metronomeModel.get());
    // The part voices start normal; the elements they leave unused hold
    // their initial values from the start. Nobody listens yet: nothing is
    // sent.
    for (std::uint16_t part = 0; part < spec.voice.partSum; ++part)
        initializeSpareElements(*voiceModels->parts(part));

    // 4.
    systemModel->initialize(true);

    // 5.-6.
    insertionUnitTool = createInsertionUnitTool();
    // The tool has to exist by now, because the method uses it without a check. All its units are
    // still free at this point.
    assignInsertionUnits();

    // 7.
    additionalModel->initialize(false);
    // 8. Every updater pointer is empty and the state word Void until the
    //    engine creates them.
}

// Every insertion switch goes off; then each part gets its default back,
// forced, under the multi model's limit on switches that are on. Only a part
// whose switch reads back 1 owns a unit, the lowest free one: the default is
// 1 for nine parts while eight switches (and units) exist, and the refused
// one must not own a unit the tone generator does not have.
void CoreModelServer::assignInsertionUnits()
{
    // The multi model limits how many switches can be on. Starting from none makes the outcome
    // depend only on the defaults and on the order of the parts.
    multiModel->insertionSwitchAllOff();
    const std::uint16_t partSum = multiModel->parts.getElementCount();
    // Stops at part 15 even if the multi model holds more parts, and earlier if it holds fewer.
    // Lower parts come first and so win when the switches run out.
    for (std::uint16_t part = 0; part < partSum && part < 16; ++part) {
        auto& block = multiModel->parts[part].param8;
        constexpr std::uint16_t index = MultiParameterModel::PartNode::Param_InsertionSwitch;
        // The default is asked for at the current index, so the index has to be set first.
        block.setCurrentIndex(index);
        const std::uint8_t value = block.getCurrentDefault();
        block.writeValue(&value, index, true);
        // The write can be corrected on its way in, so the value read back decides, not the value
        // written. Starting from 0 makes a failed read count as off.
        std::uint8_t stored = 0;
        if (block.readValue(&stored, index, false) != ModelSrv::ModelRes_Success || stored != 1)
            continue;
        std::uint16_t unit = 0;
        // Units go to the parts that were accepted, without gaps: the first such part gets unit 0
        // and the eighth unit 7, even if parts between them are off. If no unit is free, no owner
        // is entered.
        if (insertionUnitTool->findFreeUnit(unit))
            insertionUnitTool->setOwnerOfUnit(unit, part);
    }
}

CoreModelServer::~CoreModelServer()
{
    // Updaters detach from blocks inside the models, so those blocks must still exist while this
    // runs.
    deleteUpdaters();
    insertionUnitTool.reset();
    additionalModel.reset();
    remoteModel.reset();
    masterModel.reset();
    systemModel.reset();
    arpeggioModel.reset();
    waveformModel.reset();
    // The map only borrows the metronome model. It is taken out before that model is released, so
    // that the map is not left with a pointer to a destroyed object.
    voiceModels->removePart(MetronomePart);
    metronomeModel.reset();
    voiceModels.reset();
    multiModel.reset();
}

// Each updater detaches itself from its blocks as it goes.
void CoreModelServer::deleteUpdaters()
{
    // Resetting an empty pointer does nothing, so this can run when only some updaters were
    // created, or run twice. Afterwards the create methods can build the updaters anew.
    additionalMasterCorrect.reset();
    additionalPerformanceCorrect.reset();
    additionalMultiCorrect.reset();
    additionalVoiceCorrect.reset();
    systemCorrect.reset();
    masterEqCorrect.reset();
    multiPartCorrect.reset();
    multiCommonCorrect.reset();
    voiceElementCorrect.reset();
    voiceCommonCorrect.reset();
    voiceTypeChange.reset();
    metronomeChange.reset();
    waveNumberChange.reset();
    waveSelectChange.reset();
    programChange.reset();
    partProgramChange.reset();
    demoChange.reset();
    multiChange.reset();
    performanceChange.reset();
    masterProgramChange.reset();
    masterChange.reset();
    remoteChange.reset();
    // These two point into objects owned by programChange and partProgramChange, which are gone by
    // now. Clearing them keeps setProgramChangeClientPort from calling a destroyed updater.
    programUpdater = nullptr;
    partProgramUpdater = nullptr;
}

// Like the other getters, this lends a pointer: the set keeps ownership, and the pointer is good
// only until the set is destroyed.
MultiParameterModel* CoreModelServer::getMultiModel()
{
    return multiModel.get();
}

VoiceParameterModel* CoreModelServer::getVoiceModel(std::uint16_t part)
{
    // Part 16 passes this test because the constructor inserted the metronome under that number. A
    // number the map does not hold gives null instead of reaching parts().
    if (!voiceModels->holdsPart(part))
        return nullptr;
    return voiceModels->parts(part);
}

VoiceParameterModelMap* CoreModelServer::getVoiceModels()
{
    return voiceModels.get();
}
// Gives the same object as getVoiceModel with MetronomePart.
VoiceParameterModel* CoreModelServer::getMetronomeModel(std::uint16_t)
{
    return metronomeModel.get();
}
WaveParameterModel* CoreModelServer::getWaveformModel()
{
    return waveformModel.get();
}
ArpeggioParameterModel* CoreModelServer::getArpeggioModel()
{
    return arpeggioModel.get();
}
SystemParameterModel* CoreModelServer::getSystemModel()
{
    return systemModel.get();
}
MasterParameterModel* CoreModelServer::getMasterModel()
{
    return masterModel.get();
}
RemoteParameterModel* CoreModelServer::getRemoteModel()
{
    return remoteModel.get();
}
AdditionalParameterModel* CoreModelServer::getAdditionalModel()
{
    return additionalModel.get();
}
InsertionUnitManagementTool* CoreModelServer::getInsertionUnitTool()
{
    return insertionUnitTool.get();
}

void CoreModelServer::enableRemoteChangeUpdater(bool on)
{
    enable(remoteChange, on);
}
void CoreModelServer::enableMasterChangeUpdater(bool on)
{
    enable(masterChange, on);
}
void CoreModelServer::enableMasterProgramChangeUpdater(bool on)
{
    enable(masterProgramChange, on);
}
void CoreModelServer::enablePerformanceChangeUpdater(bool on)
{
    enable(performanceChange, on);
}

// The two correct updaters also have switches of their own below, and no count is kept: the last
// call wins. Switching this on after enableMultiPartCorrectUpdater(false), for example, turns the
// part correction on again.
void CoreModelServer::enableMultiChangeUpdater(bool on)
{
    enable(multiChange, on);
    enable(multiCommonCorrect, on);
    enable(multiPartCorrect, on);
}

void CoreModelServer::enableDemoChangeUpdater(bool on)
{
    enable(demoChange, on);
}

// Also carries the voice common correction along, so code that pauses program changes pauses that
// correction too. enableVoiceCommonCorrectUpdater sets the same state, and the later call decides.
void CoreModelServer::enableProgramChangeUpdater(bool on)
{
    enable(programChange, on);
    enable(partProgramChange, on);
    enable(voiceCommonCorrect, on);
}

// Wave selection and wave number have separate updaters that are created separately; here they are
// switched as a pair, and one that does not exist is skipped.
void CoreModelServer::enableWaveformChangeUpdater(bool on)
{
    enable(waveSelectChange, on);
    enable(waveNumberChange, on);
}

void CoreModelServer::enableVoiceTypeChangeUpdater(bool on)
{
    enable(voiceTypeChange, on);
}
void CoreModelServer::enableMetronomeChangeUpdater(bool on)
{
    enable(metronomeChange, on);
}

// The master EQ correction ties a block of the multi model to one of the system model, so it is
// switched both here and in enableMasterCorrectUpdater. Whichever is called last sets it.
void CoreModelServer::enableMultiCommonCorrectUpdater(bool on)
{
    enable(multiCommonCorrect, on);
    enable(masterEqCorrect, on);
}

void CoreModelServer::enableMultiPartCorrectUpdater(bool on)
{
    enable(multiPartCorrect, on);
}
void CoreModelServer::enableVoiceCommonCorrectUpdater(bool on)
{
    enable(voiceCommonCorrect, on);
}
void CoreModelServer::enableVoiceElementCorrectUpdater(bool on)
{
    enable(voiceElementCorrect, on);
}

void CoreModelServer::enableMasterCorrectUpdater(bool on)
{
    enable(masterEqCorrect, on);
    enable(systemCorrect, on);
}

// One switch for the four updaters that work on the additional model: voice, multi, performance
// and master.
void CoreModelServer::enableCurrentNumberCorrectUpdater(bool on)
{
    enable(additionalVoiceCorrect, on);
    enable(additionalMultiCorrect, on);
    enable(additionalPerformanceCorrect, on);
    enable(additionalMasterCorrect, on);
}

// Each creates its updaters only while their pointer is empty; each updater
// attaches itself to the blocks it watches.
void CoreModelServer::createCorrectUpdaters(GeneralStateManagementTool* general, GroupIdManagementTool* groupIds)
{
    // Each pointer is tested by itself, so a repeated call fills only the gaps. An updater that
    // already exists keeps the tools it was given, even if this call brings others.
    if (!voiceTypeChange)
        voiceTypeChange = std::make_unique<VoiceTypeChangeUpdater>(voiceModels.get());
    if (!voiceCommonCorrect)
        voiceCommonCorrect = std::make_unique<VoiceCommonCorrectUpdater>(voiceModels.get());
    if (!voiceElementCorrect)
        voiceElementCorrect = std::make_unique<VoiceElementCorrectUpdater>(voiceModels.get());
    if (!multiCommonCorrect)
        multiCommonCorrect = std::make_unique<MultiCommonCorrectUpdater>(multiModel->common.param8);
    // Needs the voice models as well as the multi model, so both must outlive it.
    if (!multiPartCorrect)
        multiPartCorrect =
            std::make_unique<MultiPartCorrectUpdater>(multiModel.get(), voiceModels.get(), general, groupIds);
    // Receives two blocks from two models, the master EQ of the multi and that of the system, and
    // so depends on both staying alive.
    if (!masterEqCorrect)
        masterEqCorrect =
            std::make_unique<MasterEqCorrectUpdater>(multiModel->masterEq.param8, systemModel->masterEq.param8);
    if (!systemCorrect)
        systemCorrect = std::make_unique<SysSystemCorrectUpdater>(systemModel->system.param8);
    if (!additionalVoiceCorrect)
        additionalVoiceCorrect = std::make_unique<AddVoiceCorrectUpdater>(additionalModel.get());
    if (!additionalMultiCorrect)
        additionalMultiCorrect = std::make_unique<AddMultiCorrectUpdater>(additionalModel.get());
    if (!additionalPerformanceCorrect)
        additionalPerformanceCorrect = std::make_unique<AddPerfCorrectUpdater>(additionalModel.get());
    if (!additionalMasterCorrect)
        additionalMasterCorrect = std::make_unique<AddMasterCorrectUpdater>(additionalModel.get());
}

void CoreModelServer::createRemoteChangeUpdater(JobReceiver* receiver, GeneralStateManagementTool* general)
{
    // Given one block of the additional model, not the remote model itself.
    if (!remoteChange)
        remoteChange = std::make_unique<RemoteChangeUpdater>(additionalModel->remote.param8, receiver, general);
}

// The first updater works from a block of the additional model and passes its work to the
// receiver. The second gets the master and additional models and no receiver.
void CoreModelServer::createMasterChangeUpdaters(JobReceiver* receiver, GeneralStateManagementTool* general)
{
    if (!masterChange)
        masterChange = std::make_unique<MasterChangeUpdater>(additionalModel->master.param8, receiver, general);
    if (!masterProgramChange)
        masterProgramChange =
            std::make_unique<MasterProgramChangeUpdater>(masterModel.get(), additionalModel.get(), general);
}

void CoreModelServer::createProgramChangeUpdaters(JobReceiver* reflect, GeneralStateManagementTool* general)
{
    if (!programChange) {
        auto updater = std::make_unique<ProgramChangeUpdater>(additionalModel.get(), reflect, general);
        // The plain pointer has to be taken before the move, which leaves the local one empty. It
        // is kept so that the client port can be set later, and it owns nothing.
        programUpdater = updater.get();
        programChange = std::move(updater);
    }
    if (!partProgramChange) {
        auto updater = std::make_unique<PartProgramChangeUpdater>(multiModel.get(), reflect, general);
        partProgramUpdater = updater.get();
        partProgramChange = std::move(updater);
    }
}

// This and the wave number updater are built by separate calls, so each can be given its own
// reflect object, and either can exist without the other.
void CoreModelServer::createWaveSelectChangeUpdater(WaveformReflect* reflect)
{
    if (!waveSelectChange)
        waveSelectChange = std::make_unique<WaveSelectChangeUpdater>(voiceModels.get(), reflect);
}

void CoreModelServer::createWaveNumberChangeUpdater(WaveformReflect* reflect)
{
    if (!waveNumberChange)
        waveNumberChange = std::make_unique<WaveNumberChangeUpdater>(voiceModels.get(), reflect);
}

// Takes the system model and the recall object, not the metronome voice model.
void CoreModelServer::createMetronomeChangeUpdater(VoiceRecallBase* recall)
{
    if (!metronomeChange)
        metronomeChange = std::make_unique<MetronomeChangeUpdater>(systemModel.get(), recall);
}

// Nothing calls these three: their updaters never exist.
void CoreModelServer::createPerformanceChangeUpdater()
{
}
void CoreModelServer::createMultiChangeUpdater()
{
}
void CoreModelServer::createDemoChangeUpdater()
{
}

// Has an effect only after createProgramChangeUpdaters. A port given earlier is not kept, and
// updaters built again after deleteUpdaters need it set again.
void CoreModelServer::setProgramChangeClientPort(EvtSrv::EventPort* port, std::uint32_t clientIndex)
{
    if (programUpdater != nullptr)
        programUpdater->setClientPort(port, clientIndex);
    if (partProgramUpdater != nullptr)
        partProgramUpdater->setClientPort(port, clientIndex);
}

} // namespace CMA
