#pragma once

// CMA::MasterParameterUpdater: sends every change of the master model (its
// name, its common block and the blocks of its zones) as system-exclusive
// parameter changes to the master area. The master has no tone-generator
// records. One zone updater serves every zone; the zone's own index picks
// the address's mid byte.

#include "parammodel/cvlcma_export.h"
#include "parammodel/messaging/messages/MessageSpecInterfaces.h"
#include "parammodel/messaging/updaters/ConvertUpdaters.h"
#include "parammodel/messaging/updaters/ModelUpdaterSet.h"

namespace CMA {

class MasterParameterModel;
class SendMessageTools;

class CVLCMA_API MasterParameterUpdater : public ModelUpdaterSet {
public:
    // Only the system-exclusive buffer is used of the buffers and tools.
    MasterParameterUpdater(Assistant* assistant, TGInterfaceBuffer* tgBuffer, SysExMessageBuffer* sysExBuffer,
                           SendMessageTools* tools);
    ~MasterParameterUpdater() override;

private:
    MasterCommonNameSysExSpecInterfaceTable nameSpec;
    MasterCommonParam8SysExSpecInterfaceTable commonSpec;
    MasterZoneParam8SysExSpecInterfaceTable zoneSpec;
    MasterParameterModel* model;
    MasterCommonNameConvertUpdater* nameUpdater = nullptr;
    MasterCommonParam8ConvertUpdater* commonUpdater = nullptr;
    MasterZoneParam8ConvertUpdater* zoneUpdater = nullptr;
};

} // namespace CMA
