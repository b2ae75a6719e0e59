// The plug-in's figures: an instance made ready as a host makes it (first
// and later), process() with no editor open and with the real editor
// connection, and the document's save and restore through the processor.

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
#include <thread>
#include <vector>

#include <dlfcn.h>

using namespace plugintest;

// Every allocation of this program counts here, the processor's compiled-in
// code among it; each thread also counts its own.
static std::atomic<long> allocations{0};
static thread_local long threadAllocations = 0;

void* operator new(std::size_t size)
{
    ++allocations;
    ++threadAllocations;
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

// process() of the real bundle with its editor connection (host mode 2),
// on an audio thread of its own while the GUI thread runs Qt's loop, as in
// a host. Each iteration is one block, timed on the audio thread. Kinds:
// an empty block; 16 notes and the 14 queues of part 1 unchanged; one
// changed value; 14 changed values. The audio thread's allocations per
// block are counted and must be 0.
enum class Block { Empty, NotesAndUnchangedQueues, OneChangedValue, FourteenChangedValues };

template <Block Kind> void BM_ProcessWithEditor(benchmark::State& state)
{
    ensureApplication();
    SettingsSandbox sandbox;
    vst3::IPluginFactory* factory = bundleFactory();
    Instance instance;
    if (factory == nullptr || !instance.start(factory)) {
        state.SkipWithError("an instance did not start");
        return;
    }
    auto* processor = face<vst3::IAudioProcessor>(instance.component);
    vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 256, 48000};
    processor->setupProcessing(setup);
    instance.component->setActive(true);
    processor->setProcessing(true);

    // Part 1's 14 parameters, in the controller's order.
    std::vector<vst3::ParamID> ids;
    for (int index = 0; index < 14; ++index) {
        vst3::ParameterInfo info{};
        instance.controller->getParameterInfo(index, info);
        ids.push_back(info.id);
    }
    auto* events = new EventList();
    auto* out = new EventList();
    out->events.reserve(4096);
    if (Kind == Block::NotesAndUnchangedQueues)
        for (int i = 0; i < 16; ++i)
            events->events.push_back(i % 2 ? noteOff(i, 60 + i) : noteOn(i, 60 + i, 0.8f));
    const std::size_t changed = Kind == Block::OneChangedValue ? 1 : Kind == Block::FourteenChangedValues ? 14 : 0;
    const std::size_t queues = Kind == Block::NotesAndUnchangedQueues ? 14 : changed;
    // Two sets of values a step apart: changed values take turns.
    std::vector<ParameterChanges*> changes(2);
    for (std::size_t turn = 0; turn < 2; ++turn) {
        changes[turn] = new ParameterChanges();
        for (std::size_t k = 0; k < queues; ++k) {
            const double now = instance.controller->getParamNormalized(ids[k]);
            const double step = 1.0 / 127;
            const double value = changed == 0 ? now : turn == 0 ? (now > 0.5 ? now - step : now + step) : now;
            changes[turn]->queues.push_back(new ParamQueue(ids[k], {value}));
        }
    }

    struct Shared {
        std::atomic<int> go{0};
        std::atomic<bool> done{false};
        double seconds = 0;
        long allocations = 0;
        int turn = 0;
    } shared;
    std::atomic<bool> stop{false};
    std::thread audio([&] {
        int seen = 0;
        while (!stop.load()) {
            const int go = shared.go.load(std::memory_order_acquire);
            if (go == seen) {
                std::this_thread::yield();
                continue;
            }
            seen = go;
            vst3::ProcessData data{};
            data.numSamples = 256;
            data.inputEvents = Kind == Block::NotesAndUnchangedQueues ? events : nullptr;
            data.inputParameterChanges = queues > 0 ? changes[static_cast<std::size_t>(shared.turn)] : nullptr;
            data.outputEvents = out;
            const long before = threadAllocations;
            const auto t0 = std::chrono::steady_clock::now();
            processor->process(data);
            const auto t1 = std::chrono::steady_clock::now();
            shared.allocations += threadAllocations - before;
            shared.seconds = std::chrono::duration<double>(t1 - t0).count();
            shared.done.store(true, std::memory_order_release);
        }
    });
    long blocks = 0;
    for (auto _ : state) {
        shared.turn = static_cast<int>(blocks % 2);
        out->events.clear();
        shared.done.store(false);
        shared.go.fetch_add(1, std::memory_order_release);
        while (!shared.done.load(std::memory_order_acquire))
            QCoreApplication::processEvents();
        state.SetIterationTime(shared.seconds);
        ++blocks;
        // The editor's side keeps up: a block every few host periods.
        QCoreApplication::processEvents();
    }
    stop = true;
    audio.join();
    state.counters["audio_allocations_per_block"] =
        blocks > 0 ? static_cast<double>(shared.allocations) / static_cast<double>(blocks) : -1;
    if (shared.allocations != 0)
        state.SkipWithError("the audio thread allocated");
    if (changed > 0) {
        // The last block's values reached the editor.
        VstIEditorConnect* connection = static_cast<tirnplugin::VstN4vController*>(instance.controller)->connection();
        const vst3::ParamID id = ids[0];
        ParamValue last = 0;
        int32 offset = 0;
        changes[static_cast<std::size_t>((blocks - 1) % 2)]->queues[0]->getPoint(0, offset, last);
        const int minimum = connection->getParamMin(id);
        const int maximum = connection->getParamMax(id);
        const int expected = static_cast<int>(last * (maximum - minimum) + 0.5) + minimum;
        bool arrived = false;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!arrived && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents();
            arrived = connection->getParamValue(id) == expected;
        }
        if (!arrived)
            state.SkipWithError("the changed values did not reach the editor");
    }
    processor->setProcessing(false);
    instance.component->setActive(false);
    processor->release();
    events->release();
    out->release();
    for (ParameterChanges* c : changes)
        c->release();
}
BENCHMARK(BM_ProcessWithEditor<Block::Empty>)
    ->Name("BM_ProcessWithEditorEmptyBlock")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessWithEditor<Block::NotesAndUnchangedQueues>)
    ->Name("BM_ProcessWithEditor16NotesAnd14UnchangedQueues")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessWithEditor<Block::OneChangedValue>)
    ->Name("BM_ProcessWithEditorOneChangedValue")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessWithEditor<Block::FourteenChangedValues>)
    ->Name("BM_ProcessWithEditor14ChangedValues")
    ->UseManualTime()
    ->Unit(benchmark::kMicrosecond);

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
