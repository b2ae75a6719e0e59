// The plug-in's figures: an instance made ready as a host makes it (first
// and later), process() with no editor open, and the document's save and
// restore through the processor.

#include "platform/vst3/MemoryStream.h"
#include "plugin/ConnectionRegistry.h"
#include "plugin/HostParameters.h"
#include "plugin/PluginIds.h"
#include "plugin/VstN4v.h"
#include "plugin/VstN4vController.h"
#include "plugin/tests/PluginTestSupport.h"
#include "tests/support/SettingsSandbox.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>

#include <dlfcn.h>

using namespace plugintest;

// Every allocation of this program counts here, the processor's compiled-in
// code among it.
static std::atomic<long> allocations{0};

void* operator new(std::size_t size)
{
    ++allocations;
    if (void* p = std::malloc(size == 0 ? 1 : size))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}

namespace {

using GetFactory = vst3::IPluginFactory* (*)();

vst3::IPluginFactory* bundleFactory()
{
    static vst3::IPluginFactory* factory = []() -> vst3::IPluginFactory* {
        void* module = dlopen(PLUGIN_SO, RTLD_NOW | RTLD_LOCAL);
        if (module == nullptr)
            return nullptr;
        auto get = reinterpret_cast<GetFactory>(dlsym(module, "GetPluginFactory"));
        return get != nullptr ? get() : nullptr;
    }();
    return factory;
}

template <class I, class From> I* face(From* from)
{
    void* obj = nullptr;
    if (from == nullptr || from->queryInterface(I::iid.data(), &obj) != vst3::kResultOk)
        return nullptr;
    return static_cast<I*>(obj);
}

// A processor and controller made, initialised and connected.
struct Instance {
    TestContext* context = new TestContext();
    vst3::IComponent* component = nullptr;
    vst3::IEditController* controller = nullptr;
    vst3::IConnectionPoint* componentPoint = nullptr;
    vst3::IConnectionPoint* controllerPoint = nullptr;

    bool start(vst3::IPluginFactory* factory)
    {
        void* obj = nullptr;
        if (factory->createInstance(tirnplugin::kProcessorUid.data(), vst3::IComponent::iid.data(), &obj) !=
            vst3::kResultOk)
            return false;
        component = static_cast<vst3::IComponent*>(obj);
        if (factory->createInstance(tirnplugin::kControllerUid.data(), vst3::IEditController::iid.data(), &obj) !=
            vst3::kResultOk)
            return false;
        controller = static_cast<vst3::IEditController*>(obj);
        auto* host = static_cast<vst3::IHostApplication*>(context);
        if (component->initialize(host) != vst3::kResultOk || controller->initialize(host) != vst3::kResultOk)
            return false;
        componentPoint = face<vst3::IConnectionPoint>(component);
        controllerPoint = face<vst3::IConnectionPoint>(controller);
        return controllerPoint->connect(componentPoint) == vst3::kResultOk &&
               componentPoint->connect(controllerPoint) == vst3::kResultOk;
    }
    ~Instance()
    {
        if (controllerPoint != nullptr) {
            controllerPoint->disconnect(componentPoint);
            componentPoint->disconnect(controllerPoint);
            controllerPoint->release();
            componentPoint->release();
        }
        if (controller != nullptr) {
            controller->terminate();
            controller->release();
        }
        if (component != nullptr) {
            component->terminate();
            component->release();
        }
        context->release();
    }
};

void BM_InstanceReady(benchmark::State& state)
{
    ensureApplication();
    SettingsSandbox sandbox;
    vst3::IPluginFactory* factory = bundleFactory();
    if (factory == nullptr) {
        state.SkipWithError("the bundle did not load");
        return;
    }
    double first = -1;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        Instance instance;
        if (!instance.start(factory)) {
            state.SkipWithError("an instance did not start");
            return;
        }
        const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        if (first < 0)
            first = ms;
    }
    state.counters["first_ms"] = first;
}
BENCHMARK(BM_InstanceReady)->Unit(benchmark::kMillisecond)->Iterations(10);

// process() as the audio thread calls it, against a connection that does
// nothing, so what is measured and counted is the processor's own work.

class QuietConnection final : public RecordingConnection {
public:
    void setParamFromHost(ParamID, double) override { ++received; }
    void sendMidiFromHost(const std::uint8_t*, std::int32_t) override { ++received; }
    long received = 0;
};

template <bool Busy> void BM_Process(benchmark::State& state)
{
    static QuietConnection connection;
    tirnplugin::ConnectionRegistry::instance().add(&connection);
    auto* processor = static_cast<tirnplugin::VstN4v*>(static_cast<vst3::IComponent*>(tirnplugin::VstN4v::create()));
    processor->notify(connectMessage(&connection).get());
    auto* events = new EventList();
    auto* changes = new ParameterChanges();
    auto* out = new EventList();
    out->events.reserve(1024);
    if (Busy) {
        for (int i = 0; i < 16; ++i)
            events->events.push_back(i % 2 ? noteOff(i, 60 + i) : noteOn(i, 60 + i, 0.8f));
        for (int i = 0; i < 14; ++i)
            changes->queues.push_back(new ParamQueue(1000 + i, {0.5}));
    }
    vst3::ProcessData data{};
    data.numSamples = Busy ? 256 : 0;
    data.inputEvents = Busy ? events : nullptr;
    data.inputParameterChanges = Busy ? changes : nullptr;
    data.outputEvents = out;
    const long before = allocations.load();
    for (auto _ : state)
        processor->process(data);
    const long made = allocations.load() - before;
    state.counters["allocations"] = static_cast<double>(made);
    if (made != 0)
        state.SkipWithError("process() allocated");
    if (Busy && connection.received == 0)
        state.SkipWithError("nothing reached the connection");
    tirnplugin::ConnectionRegistry::instance().remove(&connection);
    processor->release();
    events->release();
    changes->release();
    out->release();
}
BENCHMARK(BM_Process<false>)->Name("BM_ProcessEmptyBlock");
BENCHMARK(BM_Process<true>)->Name("BM_Process16NotesAnd14Queues");

// The same busy block with the editor's forwarding in place (the connection
// records what arrives: its allocations are its own).
void BM_ProcessForwarding(benchmark::State& state)
{
    static RecordingConnection connection;
    tirnplugin::ConnectionRegistry::instance().add(&connection);
    auto* processor = static_cast<tirnplugin::VstN4v*>(static_cast<vst3::IComponent*>(tirnplugin::VstN4v::create()));
    processor->notify(connectMessage(&connection).get());
    auto* events = new EventList();
    auto* changes = new ParameterChanges();
    for (int i = 0; i < 16; ++i)
        events->events.push_back(noteOn(i, 60 + i, 0.8f));
    for (int i = 0; i < 14; ++i)
        changes->queues.push_back(new ParamQueue(1000 + i, {0.1, 0.5}));
    vst3::ProcessData data{};
    data.numSamples = 256;
    data.inputEvents = events;
    data.inputParameterChanges = changes;
    for (auto _ : state)
        processor->process(data);
    if (connection.midiSeen().empty())
        state.SkipWithError("nothing reached the connection");
    tirnplugin::ConnectionRegistry::instance().remove(&connection);
    processor->release();
    events->release();
    changes->release();
}
BENCHMARK(BM_ProcessForwarding);

// The default document through getState and setState of a real instance.
void BM_DocumentState(benchmark::State& state)
{
    ensureApplication();
    SettingsSandbox sandbox;
    vst3::IPluginFactory* factory = bundleFactory();
    Instance instance;
    if (factory == nullptr || !instance.start(factory)) {
        state.SkipWithError("an instance did not start");
        return;
    }
    double saveMs = 0;
    double loadMs = 0;
    std::size_t blob = 0;
    for (auto _ : state) {
        auto* stream = new vst3::MemoryStream();
        auto t0 = std::chrono::steady_clock::now();
        const vst3::tresult saved = instance.component->getState(stream);
        auto t1 = std::chrono::steady_clock::now();
        if (saved != vst3::kResultOk) {
            stream->release();
            state.SkipWithError("the editor gave no document to save");
            return;
        }
        blob = stream->bytes().size();
        stream->seek(0, vst3::IBStream::kIBSeekSet, nullptr);
        const vst3::tresult loaded = instance.component->setState(stream);
        auto t2 = std::chrono::steady_clock::now();
        stream->release();
        if (loaded != vst3::kResultOk) {
            state.SkipWithError("the saved document did not load");
            return;
        }
        saveMs = std::max(saveMs, std::chrono::duration<double, std::milli>(t1 - t0).count());
        loadMs = std::max(loadMs, std::chrono::duration<double, std::milli>(t2 - t1).count());
    }
    state.counters["blob_bytes"] = static_cast<double>(blob);
    state.counters["getState_ms"] = saveMs;
    state.counters["setState_ms"] = loadMs;
}
BENCHMARK(BM_DocumentState)->Unit(benchmark::kMillisecond)->Iterations(5);

// The 225 host parameters made as the controller publishes them, each range
// named value by value through the editor.
void BM_PublishParameters(benchmark::State& state)
{
    ensureApplication();
    SettingsSandbox sandbox;
    auto* context = new TestContext();
    auto* controller = static_cast<tirnplugin::VstN4vController*>(
        static_cast<vst3::IEditController*>(tirnplugin::VstN4vController::create()));
    if (controller->initialize(static_cast<vst3::IHostApplication*>(context)) != vst3::kResultOk) {
        state.SkipWithError("the controller did not start");
    } else {
        VstIEditorConnect* connection = controller->connection();
        std::size_t texts = 0;
        for (auto _ : state) {
            texts = 0;
            for (int part = 1; part <= tirnplugin::kHostParts; ++part)
                for (const auto& row : tirnplugin::kPartParameters) {
                    const tirnplugin::EditorParameter parameter(
                        connection, vst3::ParameterInfo::kCanAutomate,
                        tirnplugin::hostParameterId(row.block, row.param, part - 1), part + 1, 0, row.title, true,
                        row.parser, row.textOffset);
                    texts += parameter.valueNames().size();
                }
            const tirnplugin::EditorParameter modified(
                connection, 0, tirnplugin::hostParameterId(tirnplugin::kModifiedBlock, tirnplugin::kModifiedParam, 0),
                tirnplugin::kModifiedUnit, 0, "", false);
            benchmark::DoNotOptimize(modified.maximum());
        }
        state.counters["texts"] = static_cast<double>(texts);
        if (texts == 0)
            state.SkipWithError("the editor named no value");
    }
    controller->terminate();
    controller->release();
    context->release();
}
BENCHMARK(BM_PublishParameters)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
