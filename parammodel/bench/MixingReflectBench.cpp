// A stored mixing reflected through the engine's port handler, in Multi,
// with every updater set the engine attaches: the content is read from the
// headless content server, the models rewritten and the 16 part voices,
// each a stored normal voice, loaded.

#include "content/ContentTypes.h"
#include "modeltree/StateTypes.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/jobs/ArgumentMemory.h"
#include "parammodel/jobs/JobResults.h"
#include "parammodel/jobs/JobTools.h"
#include "parammodel/jobs/MultiJobs.h"
#include "parammodel/messaging/tools/SendMessageTools.h"
#include "tests/support/EngineFixture.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>

namespace {

// 3 templates, 16 normal voices.
const ContSrv::Interface::Capacities capacities = {3, 2, 4, 16, 2, 4, 8, 5, 4, 3, 6, 2};
// Both bank bytes go into every part's voice selection and into the content number its voice is
// stored under. They have to stay the same in both uses, or the mixing would select voices this
// bench never stored.
constexpr std::uint8_t userNormalMsb = 0x3F;
constexpr std::uint8_t userNormalLsb = 0x09;
constexpr std::uint32_t mixingNumber = 1;

// Reads the name back from the model itself, so the result shows what the last write left there.
// The caller compares only the beginning, so characters after the expected text do not matter.
std::string nameOf(CMA::MultiParameterModel& multi)
{
    char text[22] = {};
    multi.common.name.getFromServer(text, ModelSrv::ModelPartIndex_All, multi.common.name.getRoot(), false);
    return text;
}

void BM_ReflectStoredMixing(benchmark::State& state)
{
    CMA::Testing::Engine engine(capacities, ContentTest::uniqueRoot("mixbench"));
    engine.enterState(StmcSrv::StateTyp_GeneralMulti);
    engine.useDeviceZero();
    CMA::JobTools& tools = *engine.assistant.getJobTools();
    CMA::MultiParameterModel& multi = *tools.getMultiModel();
    multi.initialize(true);
    tools.getArpeggioModel()->initialize(false, true, true);

    // Sixteen stored normal voices, one per part, and the mixing that
    // selects them.
    CMA::MultiStoreBase store(&tools, CMA::EvtTyp_StoreOfMix);
    // Part 5, for example, selects 3F 09 05 and its voice is stored under the number made from
    // those same three bytes. The selections must be written before the mixing is stored, because
    // the stored mixing has to carry them.
    for (std::uint8_t part = 0; part < 16; ++part) {
        const std::uint8_t voice[3] = {userNormalMsb, userNormalLsb, part};
        for (std::uint16_t i = 0; i < 3; ++i)
            multi.parts[part].voice.writeValue(&voice[i], i, true);
        if (store.storeVoiceContent(CMA::JobTools::getVoiceContentNumber(userNormalMsb, userNormalLsb, part), part) !=
            CMA::JOB::Result_Success) {
            // SkipWithError only marks the run as failed; the return is what ends it.
            state.SkipWithError("a part voice could not be stored");
            return;
        }
    }
    // This name is the mark by which the loop recognises the stored mixing, so it has to be set
    // before the store.
    multi.common.name.setString("Bench Mixing", true);
    if (store.storeMultiContent(ContSrv::ContType_Template, mixingNumber, 16) != CMA::JOB::Result_Success) {
        state.SkipWithError("the mixing could not be stored");
        return;
    }

    std::uint64_t voiceLoads = 0;
    for (auto _ : state) {
        state.PauseTiming();
        // With the name overwritten, the check after the reflect can pass only if the reflect
        // really rewrote the model.
        multi.common.name.setString("Changed", true);
        // Drops the commands captured so far. The count below walks the whole capture, so without
        // this each pass would count the loads of earlier passes again.
        engine.clear();
        CMA::JOB::ArgumentMemory request;
        EvtSrv::writeULong(request, ContSrv::ContType_Template);
        EvtSrv::writeULong(request, mixingNumber);
        EvtSrv::writeByte(request, 1);
        // The job reads its cells from the current position, so the request goes back to its start
        // after the last write.
        request.rewind();
        CMA::JOB::ArgumentMemory reply(0);
        state.ResumeTiming();

        engine.assistant.receiveMain("", CMA::EvtTyp_ReflectOfMulti, &request, &reply);

        state.PauseTiming();
        reply.rewind();
        std::uint32_t result = CMA::JOB::Result_Void;
        EvtSrv::readULong(reply, result);
        if (result != CMA::JOB::Result_Success) {
            state.SkipWithError("the reflect failed");
            return;
        }
        // The stored mixing, not an initialised one, with its voices.
        if (nameOf(multi).rfind("Bench Mixing", 0) != 0) {
            state.SkipWithError("the stored mixing was not read");
            return;
        }
        // The mask drops the low byte, so bulk voice commands that differ only there all count.
        for (const CMA::Testing::CapturedTgCommand& command : engine.bridge.tgCommands)
            if ((command.command & 0xFFFFFF00) == CMA::SendMessageTools::TgCmd_BulkVoice)
                ++voiceLoads;
        state.ResumeTiming();
    }
    // The total is a lower bound: 10 iterations need at least 160 loads, and further ones are
    // accepted.
    if (voiceLoads < 16 * static_cast<std::uint64_t>(state.iterations()))
        state.SkipWithError("fewer part voices loaded than reflects");
}
BENCHMARK(BM_ReflectStoredMixing)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);

} // namespace
