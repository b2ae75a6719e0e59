#pragma once

// CMA::MultiParameterUpdater: the convert updaters of the multi model. A
// change becomes the performance or multi parameter change of the current
// mode and the part's TG value (which adds the common offsets and the solo
// and mute state); the editor state is marked edited. A part switching its
// insertion on takes an insertion unit (part 1 always unit 0, moving the
// unit's owner to another); a common offset re-sends the matching value of
// every part under the mode-transition group, so only their TG values
// change. A receive switch goes out as its group's mask, and the switch of
// a controller the tone generator knows by a code also as that code's
// record. The second audio input part gets no updater.
//
// Built by the engine after the models, destroyed before them; runs on the
// thread that writes the multi model, inside the write.

#include "parammodel/cvlcma_export.h"
#include "parammodel/messaging/updaters/ModelUpdaterSet.h"

#include <cstdint>
#include <memory>

namespace CMA {

class Assistant;
class MultiPartVoiceConvertUpdater;
class SysExMessageBuffer;
class TGInterfaceBuffer;

class CVLCMA_API MultiParameterUpdater : public ModelUpdaterSet {
public:
    // voiceTgBuffer is not used.
    MultiParameterUpdater(Assistant* assistant, TGInterfaceBuffer* tgBuffer, TGInterfaceBuffer* voiceTgBuffer,
                          SysExMessageBuffer* sysExBuffer);
    ~MultiParameterUpdater() override;

    // The updater of every part's bank and program, which several jobs keep.
    MultiPartVoiceConvertUpdater* getPartVoiceUpdater();

    // The part parameter a common parameter offsets, or -1.
    static int partIndexOfCommon(std::uint16_t commonIndex);
    // The common parameter that offsets part EQ parameter eqIndex (outside
    // voice mode a part's EQ goes out as value + common - 64), or -1.
    static int commonIndexOfPartEq(std::uint16_t eqIndex);

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

} // namespace CMA
