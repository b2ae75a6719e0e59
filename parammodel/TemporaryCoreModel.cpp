#include "parammodel/TemporaryCoreModel.h"

#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/messaging/tools/InsertionUnitManagementTool.h"
#include "parammodel/messaging/updaters/ProgramChangeUpdaters.h"
#include "parammodel/messaging/updaters/TriggerUpdater.h"

namespace CMA {

namespace {

// Creates model on first request, started without a served name.
template <class M, class Make> M* onDemand(ServedModelPtr<M>& model, Make make)
{
    if (!model) {
        model.reset(make());
        model->start(false);
    }
    return model.get();
}

} // namespace

TemporaryCoreModel::TemporaryCoreModel(EvtSrv::EventPortManager* manager, const CoreModelSpec& spec)
    : manager(manager)
    , modelSpec(spec)
{
}

TemporaryCoreModel::~TemporaryCoreModel()
{
    multiModel.reset();
    if (voiceModels) {
        voiceTypeChange.reset();
        voiceModels.reset();
    }
    metronomeModel.reset();
    waveformModel.reset();
    arpeggioModel.reset();
    systemModel.reset();
    masterModel.reset();
    remoteModel.reset();
    additionalModel.reset();
    insertionUnitTool.reset();
}

MultiParameterModel* TemporaryCoreModel::getMultiModel()
{
    return onDemand(multiModel, [&] { return new MultiParameterModel(manager, modelSpec.multi); });
}

VoiceParameterModelMap* TemporaryCoreModel::getVoiceModels()
{
    // The set's own voice-type rule is bound to the map with it; each model
    // the map creates later is attached in getVoiceModel.
    if (!voiceModels) {
        voiceModels = std::make_unique<VoiceParameterModelMap>(manager, modelSpec.voice, false);
        voiceTypeChange = std::make_unique<VoiceTypeChangeUpdater>(voiceModels.get());
    }
    return voiceModels.get();
}

VoiceParameterModel* TemporaryCoreModel::getVoiceModel(std::uint16_t part)
{
    if (part == MetronomePart)
        return getMetronomeModel(part);
    if (part >= modelSpec.voice.partSum)
        return nullptr;
    VoiceParameterModelMap* map = getVoiceModels();
    if (map->holdsPart(part))
        return map->parts(part);
    VoiceParameterModel* model = map->parts(part);
    if (voiceTypeChange)
        voiceTypeChange->attachTo(model->common.type);
    return model;
}

VoiceParameterModel* TemporaryCoreModel::getMetronomeModel(std::uint16_t)
{
    return onDemand(metronomeModel,
                    [&] { return new VoiceParameterModel(manager, MetronomePart, modelSpec.metronome); });
}

WaveParameterModel* TemporaryCoreModel::getWaveformModel()
{
    return onDemand(waveformModel, [&] { return new WaveParameterModel(manager, modelSpec.waveform); });
}

ArpeggioParameterModel* TemporaryCoreModel::getArpeggioModel()
{
    return onDemand(arpeggioModel, [&] { return new ArpeggioParameterModel(manager); });
}

SystemParameterModel* TemporaryCoreModel::getSystemModel()
{
    return onDemand(systemModel, [&] { return new SystemParameterModel(manager, modelSpec.system); });
}

MasterParameterModel* TemporaryCoreModel::getMasterModel()
{
    return onDemand(masterModel, [&] { return new MasterParameterModel(manager, modelSpec.master); });
}

RemoteParameterModel* TemporaryCoreModel::getRemoteModel()
{
    return onDemand(remoteModel, [&] { return new RemoteParameterModel(manager, modelSpec.remote); });
}

AdditionalParameterModel* TemporaryCoreModel::getAdditionalModel()
{
    return onDemand(additionalModel, [&] { return new AdditionalParameterModel(manager); });
}

InsertionUnitManagementTool* TemporaryCoreModel::getInsertionUnitTool()
{
    if (insertionUnitTool)
        return insertionUnitTool.get();
    insertionUnitTool = createInsertionUnitTool();
    MultiParameterModel* multi = getMultiModel();
    const std::uint16_t partSum = multi->parts.getElementCount();
    for (std::uint16_t part = 0; part < partSum; ++part) {
        std::uint8_t value = 0;
        if (multi->parts[part].param8.readValue(&value, MultiParameterModel::PartNode::Param_InsertionSwitch, false) !=
                ModelSrv::ModelRes_Success ||
            value != 1)
            continue;
        std::uint16_t unit = 0;
        // A part that finds no free unit gets none.
        if (insertionUnitTool->findFreeUnit(unit))
            insertionUnitTool->setOwnerOfUnit(unit, part);
    }
    return insertionUnitTool.get();
}

void TemporaryCoreModel::enableVoiceTypeChangeUpdater(bool on)
{
    if (voiceTypeChange)
        voiceTypeChange->setEnabled(on);
}

} // namespace CMA
