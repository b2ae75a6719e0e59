#pragma once

// CMA::ArpeggioParameterUpdater: sends every change of the arpeggio model's
// common and part blocks as a system-exclusive parameter change at the
// address of the current mode (performance, multi, or the normal or drum
// voice area). The flags and "editFlag" are editor state and get no updater.

#include "parammodel/cvlcma_export.h"
#include "parammodel/messaging/messages/MessageSpecInterfaces.h"
#include "parammodel/messaging/updaters/ModelUpdaterSet.h"
#include "parammodel/messaging/updaters/UpdaterTemplates.h"

namespace CMA {

class ArpeggioParameterModel;

class CVLCMA_API ArpeggioParameterUpdater : public ModelUpdaterSet {
public:
    // The tone-generator buffer is not used.
    ArpeggioParameterUpdater(Assistant* assistant, TGInterfaceBuffer* tgBuffer, SysExMessageBuffer* sysExBuffer);
    ~ArpeggioParameterUpdater() override;

private:
    CommonParamsSysExSpecIFaceTableForAllMode<std::uint8_t> commonSpec8;
    CommonParamsSysExSpecIFaceTableForAllMode<std::uint16_t> commonSpec16;
    PartParamsSysExSpecIFaceTableForAllMode<std::uint8_t> partSpec8;
    PartParamsSysExSpecIFaceTableForAllMode<std::uint16_t> partSpec16;
    ArpeggioParameterModel* model;
    ArpeggioUpdaterToSendMIDIMeassage<std::uint8_t>* common8 = nullptr;
    ArpeggioUpdaterToSendMIDIMeassage<std::uint16_t>* common16 = nullptr;
    ArpeggioUpdaterToSendMIDIMeassage<std::uint8_t>* part8 = nullptr;
    ArpeggioUpdaterToSendMIDIMeassage<std::uint16_t>* part16 = nullptr;
};

} // namespace CMA
