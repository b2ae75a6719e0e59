#pragma once

// CMA::MetronomeParameterUpdater: the convert updaters of the metronome
// voice. The metronome is sent to the tone generator as a whole, so its
// updaters only add records while the engine collects them; any other change
// of the metronome model produces nothing. No parameter change is ever
// built: the metronome has no address.
//
// Built by the engine after the models, destroyed before them; runs on the
// thread that writes the metronome model, inside the write.

#include "parammodel/cvlcma_export.h"
#include "parammodel/messaging/updaters/ModelUpdaterSet.h"

#include <cstdint>
#include <memory>

namespace CMA {

class Assistant;
class SysExMessageBuffer;
class TGInterfaceBuffer;

class CVLCMA_API MetronomeParameterUpdater : public ModelUpdaterSet {
public:
    MetronomeParameterUpdater(Assistant* assistant, TGInterfaceBuffer* tgBuffer, SysExMessageBuffer* sysExBuffer);
    ~MetronomeParameterUpdater() override;

    // The element value recorded for index when the metronome's common
    // offset is common: common + value - 64 within the index's range, for
    // the indices that have a common offset; value for every other index.
    static std::uint8_t offsetElementValue(std::uint16_t index, std::uint8_t value, std::uint8_t common);
    // The metronome common index that offsets element index, or -1.
    static int commonOffsetIndex(std::uint16_t index);

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

} // namespace CMA
