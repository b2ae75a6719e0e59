// The toolbox's reach into the core model set: the model getters, the
// insertion-unit counts, the updater switches the readers need and the
// record readers that address a model of the set.

#include "parammodel/jobs/JobTools.h"

#include "content/Data.h"
#include "parammodel/AdditionalParameterModel.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/CoreModel.h"
#include "parammodel/messaging/tools/InsertionUnitManagementTool.h"
#include "parammodel/messaging/tools/SendMessageTools.h"

namespace CMA {

namespace {

// Index into param8 of the additional model's common node. checkCompareState reads the same slot
// through a constant of its own, so the two values must change together.
constexpr std::uint16_t commonCompareStateFlag = 6;

} // namespace

MultiParameterModel* JobTools::getMultiModel()
{
    return coreModel->getMultiModel();
}

VoiceParameterModel* JobTools::getVoiceModel(std::uint16_t part)
{
    return coreModel->getVoiceModel(part);
}

VoiceParameterModelMap* JobTools::getVoiceModels()
{
    return coreModel->getVoiceModels();
}

VoiceParameterModel* JobTools::getMetronomeModel()
{
    return coreModel->getMetronomeModel(CoreModel::MetronomePart);
}

WaveParameterModel* JobTools::getWaveformModel()
{
    return coreModel->getWaveformModel();
}

ArpeggioParameterModel* JobTools::getArpeggioModel()
{
    return coreModel->getArpeggioModel();
}

SystemParameterModel* JobTools::getSystemModel()
{
    return coreModel->getSystemModel();
}

MasterParameterModel* JobTools::getMasterModel()
{
    return coreModel->getMasterModel();
}

RemoteParameterModel* JobTools::getRemoteModel()
{
    return coreModel->getRemoteModel();
}

AdditionalParameterModel* JobTools::getAdditionalModel()
{
    return coreModel->getAdditionalModel();
}

std::uint8_t JobTools::getNumberOfUsingInsUnit()
{
    // Only the low eight bits of the count are returned; checkNumberOfUsingInsUnit compares at
    // sixteen bits.
    return static_cast<std::uint8_t>(coreModel->getInsertionUnitTool()->entryCount());
}

// True only when the entries exactly match the units: with 8 units, 8 entries give true and 7 give
// false.
bool JobTools::checkNumberOfUsingInsUnit()
{
    const std::uint16_t entries = coreModel->getInsertionUnitTool()->entryCount();
    return entries == coreModel->getInsertionUnitTool()->unitCount();
}

// Stores 1 or 0, which checkCompareState later tests as nonzero or zero. The result is true
// whatever was written.
bool JobTools::setCompareStateFlag(bool flag)
{
    const std::uint8_t value = flag ? 1 : 0;
    getAdditionalModel()->common.param8.writeValue(&value, commonCompareStateFlag, false);
    return true;
}

// Without message tools this does nothing, so the readers still change the model but send no
// voice.
void JobTools::flushVoice(std::uint16_t part)
{
    if (messageTools != nullptr)
        messageTools->sendTgiBulkVoice(static_cast<std::uint8_t>(part));
}

// A null return means the read error is already raised on the data, so callers just return.
VoiceParameterModel* JobTools::voiceForRecord(ContSrv::Data* data, std::uint16_t part)
{
    VoiceParameterModel* voice = coreModel->getVoiceModel(part);
    if (voice == nullptr)
        data->raiseReadError(); // no such part: nothing read, nothing applied
    return voice;
}

void JobTools::deserializeDataToVoiceCommonNode(ContSrv::Data* data, std::uint16_t part)
{
    VoiceParameterModel* voice = voiceForRecord(data, part);
    if (voice == nullptr)
        return;
    // The updater stays off while the record is applied and is on again before the voice is sent.
    // An early return added between the two calls would leave it off.
    coreModel->enableVoiceTypeChangeUpdater(false);
    applyRecord(data, voice->common, true);
    coreModel->enableVoiceTypeChangeUpdater(true);
    flushVoice(part);
}

void JobTools::deserializeDataToVoiceElementNode(ContSrv::Data* data, std::uint16_t part, std::uint16_t element)
{
    VoiceParameterModel* voice = voiceForRecord(data, part);
    if (voice == nullptr)
        return;
    // Valid indexes end at the count minus one, so with 8 elements index 8 is refused. This must
    // come before the node is looked up and before any switch is turned off.
    if (element >= voice->elements.getElementCount()) {
        data->raiseReadError();
        return;
    }
    VoiceParameterModel::ElementNode& node = voice->elements[element];
    // Both switches go off before the record is applied and come back in reverse order.
    node.param8.changeCorrectType(false);
    enableWaveformChangeFromParamUpdate(part, element, false);
    applyRecord(data, node, true);
    enableWaveformChangeFromParamUpdate(part, element, true);
    node.param8.changeCorrectType(true);
    // The flush takes just the part, with no element number.
    flushVoice(part);
}

void JobTools::deserializeDataToVoiceAuditionNode(ContSrv::Data* data, std::uint16_t part)
{
    VoiceParameterModel* voice = voiceForRecord(data, part);
    if (voice == nullptr)
        return;
    // Unlike the common and element readers, this one toggles no updater and flushes nothing.
    applyRecord(data, voice->audition, true);
}

void JobTools::deserializeDataToArpeggioCommonNode(ContSrv::Data* data)
{
    // The arpeggio model is not chosen by part, so no voiceForRecord check applies.
    applyRecord(data, getArpeggioModel()->common, true);
}

} // namespace CMA
