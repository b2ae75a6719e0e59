#pragma once

// CMA::VoiceParameterUpdater: the convert updaters of the sixteen part
// voices, one object per block kind shared by every part. A change becomes
// the voice parameter change of the current mode and voice type (in multi
// mode preceded by the part introduction) and the voice's TG record; the
// part's editor state is marked edited. In voice mode the common values
// the multi part also holds (pan, envelope offsets, filter) reach the multi
// part's first updater instead of a voice record. The insertion effect
// reaches the tone generator only through the part's insertion unit, and a
// new connect type sends the blocks it uses again (both insertion blocks,
// or the insertion-L block for the vocoder).
//
// Built by the engine after the models, destroyed before them; runs on the
// thread that writes a voice model, inside the write.

#include "parammodel/cvlcma_export.h"
#include "parammodel/messaging/updaters/ModelUpdaterSet.h"

#include <cstdint>
#include <memory>

namespace CMA {

class Assistant;
class SysExMessageBuffer;
class TGInterfaceBuffer;

class CVLCMA_API VoiceParameterUpdater : public ModelUpdaterSet {
public:
    VoiceParameterUpdater(Assistant* assistant, TGInterfaceBuffer* tgBuffer, SysExMessageBuffer* sysExBuffer);
    ~VoiceParameterUpdater() override;

    // The multi part parameter that voice common index stands for in voice
    // mode, or -1.
    static int multiPartIndexOf(std::uint16_t commonIndex);

private:
    struct Parts;
    std::unique_ptr<Parts> parts;
};

} // namespace CMA
