// The whole edit saved as a document and loaded into another memory: the
// time of File > Save followed by File > Open of the same document.

#include "core/memory/tests/support/DocumentMemory.h"

#include <QByteArray>

#include <benchmark/benchmark.h>

static void BM_DocumentSaveThenLoad(benchmark::State& state)
{
    ContentTest::PortSettings ports;
    CoreMemoryTesting::MemoryRef source{CoreMemoryTesting::DocumentMemory::make()};
    CoreMemoryTesting::MemoryRef target{CoreMemoryTesting::DocumentMemory::make()};
    // Both modes' entries: the voice mode visited once.
    source->keepVoiceModeState();
    QByteArray document;
    for (auto _ : state) {
        if (!source->getDocumentData(document)) {
            state.SkipWithError("the document was not written");
            break;
        }
        if (!target->setDocumentData(document)) {
            state.SkipWithError("the document was not loaded");
            break;
        }
    }
    state.counters["bytes"] = static_cast<double>(document.size());
}
BENCHMARK(BM_DocumentSaveThenLoad)->Unit(benchmark::kMillisecond)->Repetitions(5)->ReportAggregatesOnly(true);
