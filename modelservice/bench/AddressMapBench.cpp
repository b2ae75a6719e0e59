#include "modelservice/ModelServiceIMemAPI.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

// 11,000 keys over 110 tables of 100 parameters, as the editor's tables
// would name them.
struct Names {
    std::vector<std::string> tables;
    std::vector<std::string> params;
    Names()
    {
        char text[32];
        for (int t = 0; t < 110; ++t) {
            std::snprintf(text, sizeof text, "kTable%dParam8", t);
            tables.emplace_back(text);
        }
        for (int p = 0; p < 100; ++p) {
            std::snprintf(text, sizeof text, "kParameter%d", p);
            params.emplace_back(text);
        }
    }
};

const Names& names()
{
    static const Names n;
    return n;
}

int g_node;

} // namespace

// The whole registration of a document without a listener: 11,000 keys on
// 16 channels, 176,000 addresses. The first channel of a key parses its
// names; the other 15 find them in the name cache.
static void BM_Register176000Addresses_NameCache_NoListener(benchmark::State& state)
{
    const Names& n = names();
    for (auto _ : state) {
        ModelServiceIMemAPI memory;
        for (int t = 0; t < 110; ++t)
            for (int p = 0; p < 100; ++p)
                for (int channel = 0; channel < 16; ++channel)
                    addAssistantMap(&memory, n.tables[t].c_str(), n.params[p].c_str(), t + 1, p + 1, channel, &g_node,
                                    t * 100 + p);
        benchmark::DoNotOptimize(memory.MAPI_getNumChannels(1, nullptr));
    }
    state.SetItemsProcessed(state.iterations() * 110 * 100 * 16);
}
BENCHMARK(BM_Register176000Addresses_NameCache_NoListener)->Unit(benchmark::kMillisecond);

// A page binding the same named address again: the parse cache answers.
static void BM_CachedParse(benchmark::State& state)
{
    ModelServiceIMemAPI memory;
    addAssistantMap(&memory, "kMultiPartParam8", "kPan", 37, 13, 0, &g_node, 0);
    const QString text = QStringLiteral("FEkMultiPartParam8/kPan");
    IMemAPI::TCompleteAddress parsed;
    memory.MAPI_parse(parsed, &text);
    for (auto _ : state) {
        memory.MAPI_parse(parsed, &text);
        benchmark::DoNotOptimize(parsed.variants.constData());
    }
}
BENCHMARK(BM_CachedParse);
