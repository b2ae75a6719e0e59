#include "core/factory/FactoryContent.h"

#include "content/File.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// A figure that cannot be taken fails the program, not just the line.
[[noreturn]] void fail(benchmark::State& state, const char* why)
{
    state.SkipWithError(why);
    std::fprintf(stderr, "RegisterAndRemoveBuiltInContent: %s\n", why);
    std::exit(EXIT_FAILURE);
}

} // namespace

// Registering every built-in file below a memory's root and removing them
// again, as a memory's initialisation and teardown do.
static void RegisterAndRemoveBuiltInContent(benchmark::State& state)
{
    const std::string root = "/TIRN6_TIRN8 VST77";
    const std::string all = root + "/*";
    const std::string probe = root + "/" + N4VCore::kFactoryFiles[0].path;
    for (auto _ : state) {
        N4VCore::registerBuiltInContent(root);
        if (!ContSrv::File::exists(probe.c_str()))
            fail(state, "the built-in files were not registered");
        if (!ContSrv::File::remove(all.c_str()))
            fail(state, "the built-in files could not be removed");
    }
    state.SetItemsProcessed(state.iterations() *
                            static_cast<std::int64_t>(N4VCore::kPresetFileCount + N4VCore::kUserTemplateFileCount));
}
BENCHMARK(RegisterAndRemoveBuiltInContent)->Unit(benchmark::kMillisecond);
