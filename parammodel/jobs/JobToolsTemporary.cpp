// The toolbox's temporary model sets: made with the live models' counts,
// read through null-safe getters and put back to their initial values.

#include "parammodel/jobs/JobTools.h"

#include "modeltree/StateTypes.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/TemporaryCoreModel.h"

#include <memory>
#include <new>

namespace CMA {

namespace {

constexpr std::uint16_t partInsertionSwitch = 54;
constexpr std::uint16_t audioInputInsertionSwitch = 7;
constexpr std::uint16_t arpeggioSwitch = 0;
// Arpeggio part defaults: the table's row for a normal voice, the
// alternative row for a drum voice.
constexpr std::uint8_t arpeggioNormalRow = 0;
constexpr std::uint8_t arpeggioDrumRow = 1;
constexpr std::uint8_t normalVoice = 0;
constexpr std::uint8_t drumVoice = 1;
constexpr std::uint16_t voiceParts = 16;

void writeParam(ModelParams<std::uint8_t>& block, std::uint16_t index, std::uint8_t value)
{
    block.writeValue(&value, index, false);
}

} // namespace

TemporaryCoreModel* JobTools::createTemporaryModel()
{
    MultiParameterModel* multi = getMultiModel();
    VoiceParameterModelMap* voices = getVoiceModels();
    VoiceParameterModel* metronome = getMetronomeModel();
    WaveParameterModel* waveform = getWaveformModel();
    SystemParameterModel* system = getSystemModel();
    MasterParameterModel* master = getMasterModel();
    RemoteParameterModel* remote = getRemoteModel();
    if (multi == nullptr || voices == nullptr || waveform == nullptr || system == nullptr || master == nullptr ||
        remote == nullptr)
        return nullptr;
    CoreModelSpec spec{};
    spec.multi = {multi->getPartSum(), multi->getAudioInputPartSum(), multi->getInsertionEffectSum()};
    spec.voice = {voices->getPartSum(), voices->getInsBlockSum(), voices->getElementSum()};
    spec.metronome = {1, 2, 1};
    if (metronome != nullptr)
        spec.metronome = {1, metronome->insertion.blocks.getElementCount(), metronome->getElementSum()};
    spec.waveform = {waveform->getPartSum(), waveform->getElementSum(), waveform->getKeybankSum()};
    spec.system = {1, system->getAudioInputPartSum(), system->adInsertion.blocks.getElementCount(),
                   system->getMicroTuningSum(), system->getQuickSetupSum()};
    spec.master = {master->getZoneSum()};
    spec.remote = {remote->getControllerSum()};
    spec.localServer = false;
    return new (std::nothrow) TemporaryCoreModel(eventPortManager, spec);
}

void JobTools::destroyTemporaryModel(TemporaryCoreModel* model)
{
    delete model;
}

MultiParameterModel* JobTools::getTemporaryMultiModel(TemporaryCoreModel* model)
{
    return model != nullptr ? model->getMultiModel() : nullptr;
}

VoiceParameterModelMap* JobTools::getTemporaryVoiceModels(TemporaryCoreModel* model)
{
    return model != nullptr ? model->getVoiceModels() : nullptr;
}

VoiceParameterModel* JobTools::getTemporaryVoiceModel(TemporaryCoreModel* model, std::uint16_t part)
{
    if (model == nullptr || part > CoreModel::MetronomePart)
        return nullptr;
    return model->getVoiceModel(part);
}

VoiceParameterModel* JobTools::getTemporaryMetronomeModel(TemporaryCoreModel* model)
{
    return model != nullptr ? model->getMetronomeModel(CoreModel::MetronomePart) : nullptr;
}

WaveParameterModel* JobTools::getTemporaryWaveformModel(TemporaryCoreModel* model)
{
    return model != nullptr ? model->getWaveformModel() : nullptr;
}

ArpeggioParameterModel* JobTools::getTemporaryArpeggioModel(TemporaryCoreModel* model)
{
    return model != nullptr ? model->getArpeggioModel() : nullptr;
}

SystemParameterModel* JobTools::getTemporarySystemModel(TemporaryCoreModel* model)
{
    return model != nullptr ? model->getSystemModel() : nullptr;
}

MasterParameterModel* JobTools::getTemporaryMasterModel(TemporaryCoreModel* model)
{
    return model != nullptr ? model->getMasterModel() : nullptr;
}

RemoteParameterModel* JobTools::getTemporaryRemoteModel(TemporaryCoreModel* model)
{
    return model != nullptr ? model->getRemoteModel() : nullptr;
}

VoiceParameterModelMap* JobTools::initTemporaryVoiceModels(TemporaryCoreModel* model)
{
    VoiceParameterModelMap* voices = getTemporaryVoiceModels(model);
    if (voices == nullptr)
        return nullptr;
    // Every part, made on demand, as a normal voice.
    for (std::uint16_t part = 0; part < voices->getPartSum(); ++part)
        if (VoiceParameterModel* voice = model->getVoiceModel(part))
            voice->initialize(normalVoice, false);
    return voices;
}

VoiceParameterModel* JobTools::initTemporaryVoiceModel(TemporaryCoreModel* model, std::uint16_t part, bool normal)
{
    if (part >= voiceParts)
        return nullptr;
    VoiceParameterModel* voice = getTemporaryVoiceModel(model, part);
    if (voice != nullptr)
        voice->initialize(normal ? normalVoice : drumVoice, false);
    return voice;
}

VoiceParameterModel* JobTools::initTemporaryMetronomeModel(TemporaryCoreModel* model)
{
    VoiceParameterModel* metronome = getTemporaryMetronomeModel(model);
    if (metronome != nullptr)
        metronome->initialize(normalVoice, false);
    return metronome;
}

WaveParameterModel* JobTools::initTemporaryWaveformModel(TemporaryCoreModel* model)
{
    WaveParameterModel* waveform = getTemporaryWaveformModel(model);
    if (waveform != nullptr)
        waveform->initialize();
    return waveform;
}

SystemParameterModel* JobTools::initTemporarySystemModel(TemporaryCoreModel* model)
{
    SystemParameterModel* system = getTemporarySystemModel(model);
    if (system != nullptr)
        system->initialize(false);
    return system;
}

MasterParameterModel* JobTools::initTemporaryMasterModel(TemporaryCoreModel* model)
{
    MasterParameterModel* master = getTemporaryMasterModel(model);
    if (master != nullptr)
        master->initialize(false);
    return master;
}

RemoteParameterModel* JobTools::initTemporaryRemoteModel(TemporaryCoreModel* model)
{
    RemoteParameterModel* remote = getTemporaryRemoteModel(model);
    if (remote != nullptr)
        remote->initialize(false);
    return remote;
}

MultiParameterModel* JobTools::initTemporaryMultiModel(TemporaryCoreModel* model, std::uint32_t generalState)
{
    MultiParameterModel* multi = getTemporaryMultiModel(model);
    if (multi == nullptr)
        return nullptr;
    multi->initialize(false);
    std::uint16_t firstOff = 0;
    if (generalState == StmcSrv::StateTyp_GeneralVoice)
        firstOff = 1;
    else if (generalState == StmcSrv::StateTyp_GeneralPerformance)
        firstOff = 4;
    else
        return multi;
    for (std::uint16_t part = firstOff; part < multi->parts.getElementCount(); ++part)
        writeParam(multi->parts[part].param8, partInsertionSwitch, 0);
    if (multi->audioInputParts.getElementCount() > 0)
        writeParam(multi->audioInputParts[0].param8, audioInputInsertionSwitch, 1);
    return multi;
}

ArpeggioParameterModel* JobTools::initTemporaryArpeggioModel(TemporaryCoreModel* model)
{
    ArpeggioParameterModel* arpeggio = getTemporaryArpeggioModel(model);
    if (arpeggio != nullptr)
        arpeggio->initialize(false, false, true);
    return arpeggio;
}

ArpeggioParameterModel* JobTools::initTemporaryArpeggioModel(TemporaryCoreModel* model, bool voiceForm,
                                                             std::uint16_t part, bool normal)
{
    if (!voiceForm)
        return initTemporaryArpeggioModel(model);
    ArpeggioParameterModel* arpeggio = getTemporaryArpeggioModel(model);
    if (arpeggio == nullptr)
        return nullptr;
    arpeggio->common.initialize(false);
    for (std::uint16_t i = 0; i < arpeggio->parts.getElementCount(); ++i)
        writeParam(arpeggio->parts[i].param8, arpeggioSwitch, 0);
    if (part < arpeggio->parts.getElementCount())
        arpeggio->parts[part].initialize(normal ? arpeggioNormalRow : arpeggioDrumRow, false);
    writeParam(arpeggio->common.param8, arpeggioSwitch, 1);
    return arpeggio;
}

} // namespace CMA
