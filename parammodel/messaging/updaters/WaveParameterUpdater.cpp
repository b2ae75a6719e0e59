/*
 * Registers four convert updaters on the first element and first keybank of the waveform model,
 * and takes them off again on destruction. Constructor and destructor find their nodes through the
 * same two helpers, so a model without parts, elements or keybanks just gets fewer registrations.
 * The updaters belong to this object, while the blocks only refer to them, so the model has to
 * outlive it.
 */
#include "parammodel/messaging/updaters/WaveParameterUpdater.h"

#include "parammodel/WaveParameterModel.h"

namespace CMA {

namespace {

// The first element of the first part, or null when the model has none.
WaveParameterModel::ElementNode* firstElement(WaveParameterModel* model)
{
    // Each count is tested before element 0 of that list is touched, so an empty level ends in
    // null instead of an access past the end.
    if (model == nullptr || model->parts.getElementCount() == 0 || model->parts[0].elements.getElementCount() == 0)
        return nullptr;
    return &model->parts[0].elements[0];
}

WaveParameterModel::KeybankNode* firstKeybank(WaveParameterModel* model)
{
    WaveParameterModel::ElementNode* element = firstElement(model);
    return element != nullptr && element->keybanks.getElementCount() != 0 ? &element->keybanks[0] : nullptr;
}

} // namespace

WaveParameterUpdater::WaveParameterUpdater(Assistant* assistant, TGInterfaceBuffer* tgBuffer, SysExMessageBuffer*)
    : model(assistant->getWaveformModel())
    , common16(new WaveCommonParam16ConvertUpdater(assistant, tgBuffer))
    , keybank8(new WaveKeybankParam8ConvertUpdater(assistant, tgBuffer))
    , keybank16(new WaveKeybankParam16ConvertUpdater(assistant, tgBuffer))
    , keybank32(new WaveKeybankParam32ConvertUpdater(assistant, tgBuffer))
{
    if (WaveParameterModel::ElementNode* element = firstElement(model))
        element->common.param16.addUpdater(common16, false, ModelSrv::ModelPartIndex_All);
    // With no keybank these three updaters still exist but stay unregistered until the destructor
    // deletes them.
    if (WaveParameterModel::KeybankNode* keybank = firstKeybank(model)) {
        keybank->param8.addUpdater(keybank8, false, ModelSrv::ModelPartIndex_All);
        keybank->param16.addUpdater(keybank16, false, ModelSrv::ModelPartIndex_All);
        keybank->param32.addUpdater(keybank32, false, ModelSrv::ModelPartIndex_All);
    }
}

WaveParameterUpdater::~WaveParameterUpdater()
{
    // Removal comes before the deletes below; the other way round the blocks would be left with
    // pointers to freed updaters.
    if (WaveParameterModel::ElementNode* element = firstElement(model))
        element->common.param16.removeUpdater(common16, false);
    if (WaveParameterModel::KeybankNode* keybank = firstKeybank(model)) {
        keybank->param8.removeUpdater(keybank8, false);
        keybank->param16.removeUpdater(keybank16, false);
        keybank->param32.removeUpdater(keybank32, false);
    }
    delete common16;
    delete keybank8;
    delete keybank16;
    delete keybank32;
}

} // namespace CMA
