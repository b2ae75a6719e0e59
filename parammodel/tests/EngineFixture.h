#pragma once

// The parameter engine as the editor core builds it, for tests: a port
// manager with only the direct carrier, the editor core's model sizes, a
// capturing send bridge (owned here) and one Assistant.
//
//   CMA::Testing::Engine engine;                       // in Main
//   engine.enterState(StmcSrv::StateTyp_GeneralVoice); // no transition work

#include "eventports/EventPortManager.h"
#include "parammodel/CoreModel.h"
#include "parammodel/messaging/Assistant.h"
#include "tests/support/CapturingSendBridge.h"

#include <cstdint>

namespace CMA::Testing {

// Only the direct carrier: every port lives in this process and thread.
inline constexpr std::uint32_t DirectCarrierOnly =
    EvtSrv::ConBehave_UseNothing & ~EvtSrv::ConBehave_DisableSameAddressArea;

// The model sizes the editor core passes.
inline constexpr CoreModelSpec EditorCoreModelSpec{
    {16, 2, 2}, {16, 2, 73}, {1, 2, 1}, {1, 1, 1}, {0, 2, 2, 0, 6}, {4}, {12}, true,
};

struct Engine {
    Engine()
        : assistant(&manager, EditorCoreModelSpec, &bridge, nullptr, nullptr, nullptr, false)
    {
        bridge.watchTgBuffer(assistant.getTgiBuffer());
        bridge.watchTgBuffer(assistant.getVoiceTgiBuffer());
        bridge.watchTgBuffer(assistant.getWaveformTgiBuffer());
    }

    // Stores the general state as a mode change does, without its
    // transition work.
    void enterState(std::uint32_t state) { assistant.getGeneralStateTool()->setGeneralState(state); }

    EvtSrv::EventPortManager manager{DirectCarrierOnly};
    CapturingSendBridge bridge;
    Assistant assistant;
};

} // namespace CMA::Testing
