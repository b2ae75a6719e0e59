#pragma once

// CMA::SystemParameterUpdater: the convert updaters of the system model.
// Every change of a system value becomes a parameter change to the system
// area and, where the block has a tone-generator table, a TG record; every
// change marks the editor state's utility "Mode Edit". The second audio
// input part and the micro tunings get no updater: their changes stay in
// the model.
//
// Built by the engine after the models, destroyed before them. Its
// updaters run on the thread that writes the system model, inside the write.

#include "parammodel/cvlcma_export.h"
#include "parammodel/messaging/updaters/ModelUpdaterSet.h"

#include <memory>

namespace CMA {

class Assistant;
class SendMessageTools;
class SysExMessageBuffer;
class TGInterfaceBuffer;

class CVLCMA_API SystemParameterUpdater : public ModelUpdaterSet {
public:
    // tools is not used.
    SystemParameterUpdater(Assistant* assistant, TGInterfaceBuffer* tgBuffer, SysExMessageBuffer* sysExBuffer,
                           SendMessageTools* tools);
    ~SystemParameterUpdater() override;

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

} // namespace CMA
