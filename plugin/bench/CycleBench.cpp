// Instances made and ended again and again, as a host's scanner or a user
// inserting and removing the plug-in does: time per cycle, resident memory,
// threads and open files after 10 and after 1,000 cycles. Growth between
// the two fails the program.

#include "plugin/PluginIds.h"
#include "plugin/tests/PluginTestSupport.h"
#include "tests/support/SettingsSandbox.h"

#include <benchmark/benchmark.h>

#include <QDir>

#include <chrono>
#include <fstream>
#include <string>

#include <dlfcn.h>

using namespace plugintest;

namespace {

using GetFactory = vst3::IPluginFactory* (*)();

// One reading of the process's own figures; a value that cannot be read stays 0.
struct Usage {
    double residentMiB = 0;
    int threads = 0;
    int files = 0;
};

Usage usage()
{
    Usage u;
    std::ifstream status("/proc/self/status");
    std::string key;
    // Reads word by word, so units and unrelated fields are passed over until a wanted key turns
    // up; its number is the next word.
    while (status >> key) {
        if (key == "VmRSS:") {
            double kib = 0;
            status >> kib;
            // The kernel reports this figure in kB: 51200 becomes 50 MiB.
            u.residentMiB = kib / 1024.0;
        } else if (key == "Threads:") {
            status >> u.threads;
        }
    }
    // Pipes and sockets are listed only with the System filter. The status stream is still open
    // and counts too, but it does so in both readings, so their comparison is unaffected.
    u.files = static_cast<int>(QDir("/proc/self/fd").entryList(QDir::Files | QDir::System).size());
    return u;
}

// A non-null result carries a reference of its own, which the caller must release. A null source
// gives null, so callers need not check first.
template <class I, class From> I* face(From* from)
{
    void* obj = nullptr;
    if (from == nullptr || from->queryInterface(I::iid.data(), &obj) != vst3::kResultOk)
        return nullptr;
    return static_cast<I*>(obj);
}

// Runs one whole life of a connected pair. A failed step clears ok, which skips the remaining
// setup steps, but the teardown below still runs for whatever was obtained.
bool cycle(vst3::IPluginFactory* factory)
{
    auto* context = new TestContext();
    auto* host = static_cast<vst3::IHostApplication*>(context);
    void* obj = nullptr;
    bool ok = factory->createInstance(tirnplugin::kProcessorUid.data(), vst3::IComponent::iid.data(), &obj) ==
              vst3::kResultOk;
    auto* component = static_cast<vst3::IComponent*>(obj);
    ok = ok && factory->createInstance(tirnplugin::kControllerUid.data(), vst3::IEditController::iid.data(), &obj) ==
                   vst3::kResultOk;
    // Guarded by ok, because after a failure obj may still hold the component's pointer, which
    // must not be cast to a controller.
    auto* controller = ok ? static_cast<vst3::IEditController*>(obj) : nullptr;
    ok = ok && component->initialize(host) == vst3::kResultOk && controller->initialize(host) == vst3::kResultOk;
    auto* a = face<vst3::IConnectionPoint>(component);
    auto* b = face<vst3::IConnectionPoint>(controller);
    ok = ok && a != nullptr && b != nullptr && b->connect(a) == vst3::kResultOk && a->connect(b) == vst3::kResultOk;
    // Depends on both points existing, not on ok, so a pair of which only one side connected is
    // taken apart as well.
    if (b != nullptr && a != nullptr) {
        b->disconnect(a);
        a->disconnect(b);
    }
    if (controller != nullptr) {
        controller->terminate();
        controller->release();
    }
    if (component != nullptr) {
        component->terminate();
        component->release();
    }
    // The connection points hold references from face(), so their objects can outlive the releases
    // above and end only here.
    if (a != nullptr)
        a->release();
    if (b != nullptr)
        b->release();
    // Gives up the reference held since creation, after the component and controller that were
    // handed this context.
    context->release();
    return ok;
}

void BM_CreateInitialiseConnectTerminate(benchmark::State& state)
{
    ensureApplication();
    SettingsSandbox sandbox;
    void* module = dlopen(PLUGIN_SO, RTLD_NOW | RTLD_LOCAL);
    auto get = module != nullptr ? reinterpret_cast<GetFactory>(dlsym(module, "GetPluginFactory")) : nullptr;
    vst3::IPluginFactory* factory = get != nullptr ? get() : nullptr;
    if (factory == nullptr) {
        state.SkipWithError("the bundle did not load");
        return;
    }
    Usage at10;
    Usage at1000;
    double msPerCycle = 0;
    for (auto _ : state) {
        // Ten cycles come first so that one-time costs, such as caches filled on first use, are
        // already in the baseline reading.
        for (int i = 0; i < 10; ++i)
            if (!cycle(factory)) {
                state.SkipWithError("a cycle failed");
                return;
            }
        at10 = usage();
        // The clock starts after the baseline is taken, so neither the warm-up cycles nor that
        // reading count in the time.
        const auto t0 = std::chrono::steady_clock::now();
        for (int i = 10; i < 1000; ++i)
            if (!cycle(factory)) {
                state.SkipWithError("a cycle failed");
                return;
            }
        // Cycles 10 to 999 make 990, hence the divisor; 1980 ms would give 2 ms per cycle.
        msPerCycle = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count() / 990;
        at1000 = usage();
    }
    factory->release();
    state.counters["ms_per_cycle"] = msPerCycle;
    state.counters["rss_MiB_10"] = at10.residentMiB;
    // Memory is allowed a tenth plus 8 MiB of growth, so 100 MiB after ten cycles may become 118
    // MiB. Threads and files have no such margin: one more of either is an error.
    state.counters["rss_MiB_1000"] = at1000.residentMiB;
    state.counters["threads_10"] = at10.threads;
    state.counters["threads_1000"] = at1000.threads;
    state.counters["files_10"] = at10.files;
    state.counters["files_1000"] = at1000.files;
    // Allocator slack and Qt's caches move a little; a leak per cycle moves
    // by hundreds of kilobytes over 990 cycles.
    if (at1000.threads > at10.threads || at1000.files > at10.files ||
        at1000.residentMiB > at10.residentMiB * 1.10 + 8.0)
        state.SkipWithError("resources grew between 10 and 1,000 cycles");
}
// A single iteration already holds all 1,000 cycles; a second would take its baseline after 1,010
// and overwrite the first one's readings.
BENCHMARK(BM_CreateInitialiseConnectTerminate)->Unit(benchmark::kSecond)->Iterations(1);

} // namespace
