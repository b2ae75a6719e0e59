#pragma once

// What the engine's fuzz targets share: the modes they visit and an engine
// whose port manager keeps only the direct carrier.

#include "modeltree/StateTypes.h"
#include "tests/support/EngineFixture.h"

#include <cstdint>
#include <cstdlib>

namespace AssistantFuzz {

inline constexpr std::uint32_t States[] = {
    StmcSrv::StateTyp_GeneralMain,  StmcSrv::StateTyp_GeneralVoice, StmcSrv::StateTyp_GeneralPerformance,
    StmcSrv::StateTyp_GeneralMulti, StmcSrv::StateTyp_GeneralDemo,
};

inline std::uint32_t stateOf(std::uint8_t byte)
{
    return States[byte % std::size(States)];
}

// Built once per fuzz program, never destroyed.
inline CMA::Testing::Engine* makeEngine()
{
    for (const char* carrier : {"EVTSRV_STOP_FIFO", "EVTSRV_STOP_SOCKET", "EVTSRV_STOP_THREAD", "EVTSRV_STOP_CGCP"})
        setenv(carrier, "1", 1);
    return new CMA::Testing::Engine;
}

} // namespace AssistantFuzz
