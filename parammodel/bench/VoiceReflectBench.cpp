// A stored normal voice reflected into part 0 in Voice through the port
// handler, with every updater set attached: the time a step to the next
// voice takes on the editor's side. The captured messages are dropped after
// each reflect, so the run measures the steady state.

#include "eventports/MemoryHolder.h"
#include "modeltree/StateTypes.h"
#include "parammodel/VoiceParameterModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/EventTypes.h"
#include "parammodel/jobs/JobResults.h"
#include "tests/support/EngineFixture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <initializer_list>
#include <string>

namespace {

std::string nameOf(CMA::VoiceParameterModel& voice)
{
    char text[22] = {};
    voice.common.name.getFromServer(text, ModelSrv::ModelPartIndex_All, voice.common.name.getRoot(), false);
    text[21] = '\0';
    return text;
}

// Runs a request of 8-bit items (after a voice number for a reflect); the
// job's result.
std::uint32_t dispatch(CMA::Assistant& assistant, std::uint32_t event, std::initializer_list<std::uint32_t> bytes,
                       std::uint32_t voiceNumber = 0)
{
    CMA::JOB::ArgumentMemory request;
    if (event == CMA::EvtTyp_ReflectOfVoice) {
        EvtSrv::writeULong(request, voiceNumber);
        EvtSrv::writeUShort(request, 0);
        EvtSrv::writeByte(request, 1);
    }
    for (std::uint32_t byte : bytes)
        EvtSrv::writeByte(request, static_cast<unsigned char>(byte));
    request.rewind();
    CMA::JOB::ArgumentMemory reply(0);
    assistant.receiveMain("", event, &request, &reply);
    reply.rewind();
    std::uint32_t result = 0;
    EvtSrv::readULong(reply, result);
    return result;
}

void BM_ReflectStoredNormalVoice(benchmark::State& state)
{
    CMA::Testing::Engine engine(ContentTest::SmallCapacities);
    CMA::Assistant& assistant = engine.assistant;
    engine.enterState(StmcSrv::StateTyp_GeneralVoice);
    assistant.getVoiceModel(0)->common.name.setString("Bench Voice", false);
    if (dispatch(assistant, CMA::EvtTyp_StoreOfVoice, {0x3F, 0x09, 0x01, 0x00}) != CMA::JOB::Result_Success) {
        state.SkipWithError("the voice could not be stored");
        return;
    }
    const std::uint32_t number = 0x3F0901;
    // The reflect must load the stored voice, not initialise one.
    assistant.getVoiceModel(0)->common.name.setString("Other", false);
    if (dispatch(assistant, CMA::EvtTyp_ReflectOfVoice, {}, number) != CMA::JOB::Result_Success ||
        nameOf(*assistant.getVoiceModel(0)) != "Bench Voice") {
        state.SkipWithError("the stored voice was not loaded");
        return;
    }
    for (auto _ : state) {
        CMA::JOB::ArgumentMemory request;
        EvtSrv::writeULong(request, number);
        EvtSrv::writeUShort(request, 0);
        EvtSrv::writeByte(request, 1);
        request.rewind();
        CMA::JOB::ArgumentMemory reply(0);
        assistant.receiveMain("", CMA::EvtTyp_ReflectOfVoice, &request, &reply);
        reply.rewind();
        std::uint32_t result = 0;
        EvtSrv::readULong(reply, result);
        if (result != CMA::JOB::Result_Success) {
            state.SkipWithError("the reflect failed");
            return;
        }
        if (engine.bridge.tgCommands.empty()) {
            state.SkipWithError("the reflect sent no tone-generator command");
            return;
        }
        engine.clear();
    }
}
BENCHMARK(BM_ReflectStoredNormalVoice)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
