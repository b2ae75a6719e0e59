#include "core/assistants/N4VAssistant.h"
#include "core/memory/N4VFactory.h"
#include "core/memory/N4VIMemAPI.h"
#include "tests/support/ContentServerFixture.h"
#include "tests/support/RealModels.h"

#include <benchmark/benchmark.h>

#include <string>

// An offline round of the editor mode switch over the real models: voice
// mode to multi mode and back, each way saving the edit of the mode left
// and writing back that of the mode entered.
static void BM_ModeSwitchVoiceMultiVoice(benchmark::State& state)
{
    IUnknown* unknown = MemAPI_Factory();
    ModelServiceFactory* factory = nullptr;
    unknown->QueryInterface(IID_ModelServiceFactory, reinterpret_cast<void**>(&factory));
    auto* memory = dynamic_cast<N4VIMemAPI*>(factory->createModelServiceIMemAPI());
    factory->Release();
    unknown->Release();
    TirnTesting::installRealModels(memory, "mode-switch");

    // The first entries into both modes start them; the rounds measured
    // bring back saved edits.
    bool switched = memory->setEditorMode(0) && memory->setEditorMode(3) && memory->setEditorMode(0);
    for (auto _ : state) {
        switched &= memory->setEditorMode(3);
        switched &= memory->setEditorMode(0);
    }
    switched &= memory->isVoiceMode() && memory->otherModeSaved();
    memory->Release();
    if (!switched)
        state.SkipWithError("a mode switch failed");
}
BENCHMARK(BM_ModeSwitchVoiceMultiVoice)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
