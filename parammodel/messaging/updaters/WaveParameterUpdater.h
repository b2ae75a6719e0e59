#pragma once

// CMA::WaveParameterUpdater: turns every change of the waveform model's
// first part, element and keybank into a tone-generator record, sent at once
// or, while a keybank is being transferred (action-state bit 2), collected
// into the shared tone-generator buffer. Waveform data has no
// system-exclusive addresses.

#include "parammodel/cvlcma_export.h"
#include "parammodel/messaging/updaters/ConvertUpdaters.h"
#include "parammodel/messaging/updaters/ModelUpdaterSet.h"

namespace CMA {

class WaveParameterModel;

class CVLCMA_API WaveParameterUpdater : public ModelUpdaterSet {
public:
    // The system-exclusive buffer is not used.
    WaveParameterUpdater(Assistant* assistant, TGInterfaceBuffer* tgBuffer, SysExMessageBuffer* sysExBuffer);
    ~WaveParameterUpdater() override;

private:
    WaveParameterModel* model;
    WaveCommonParam16ConvertUpdater* common16 = nullptr;
    WaveKeybankParam8ConvertUpdater* keybank8 = nullptr;
    WaveKeybankParam16ConvertUpdater* keybank16 = nullptr;
    WaveKeybankParam32ConvertUpdater* keybank32 = nullptr;
};

} // namespace CMA
