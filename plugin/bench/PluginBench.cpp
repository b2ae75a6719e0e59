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
#include "tests/support/PumpUntil.h"
#include "tests/support/SettingsSandbox.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include <dlfcn.h>
#include <pthread.h>
#include <sched.h>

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
// on an audio thread of its own, as in a host: the blocks come 1 ms apart
// (the audio thread sleeps to each one's start, at a real-time priority
// where the system grants one, and fills the block's lists just before),
// so that each finds the caches and the editor's inbox worker as a host
// leaves them, while the GUI thread runs Qt's loop a frame (16 ms) at a
// time. Each iteration is one block, timed on
// the audio thread; the counters give the median, the 99th percentile and
// the longest block (us). Kinds: an empty block; one note; 16 notes and the
// 14 queues of part 1 unchanged; one changed value; 14 changed values; 16
// notes and 14 changed values. The audio thread's allocations are counted
// and must be 0; the last block's values must reach the editor's memory.
// BM_HostValueLatency runs the last kind with a watcher that takes the time
// from the end of each block to its last value being in the memory (to
// within the watcher's 50 us look; the watcher's own wake-ups would stretch
// the blocks, so it watches blocks that are not timed).
enum class Block { Empty, OneNote, NotesAndUnchangedQueues, OneChangedValue, FourteenChangedValues, NotesAndChanges };
constexpr int kSpacedBlocks = 2000;
constexpr auto kBlockPeriod = std::chrono::milliseconds(1);
constexpr auto kGuiFrame = std::chrono::milliseconds(16);
constexpr auto kWatcherLook = std::chrono::microseconds(50);

// Median, 99th percentile and largest of some figures, in microseconds.
void reportSpread(benchmark::State& state, const std::string& name, std::vector<double> seconds)
{
    if (seconds.empty())
        return;
    std::sort(seconds.begin(), seconds.end());
    const auto at = [&](double share) {
        return seconds[std::min(seconds.size() - 1, static_cast<std::size_t>(share * seconds.size()))] * 1e6;
    };
    state.counters[name + "median_us"] = at(0.5);
    state.counters[name + "p99_us"] = at(0.99);
    state.counters[name + "max_us"] = seconds.back() * 1e6;
}

// One instance of the bundle processing, and the blocks of one kind.
class SpacedBlocks {
public:
    explicit SpacedBlocks(Block kind)
    {
        ensureApplication();
        m_factory = bundleFactory();
        if (m_factory == nullptr || !m_instance.start(m_factory))
            return;
        m_processor = face<vst3::IAudioProcessor>(m_instance.component);
        vst3::ProcessSetup setup{vst3::kRealtime, vst3::kSample32, 256, 48000};
        m_processor->setupProcessing(setup);
        m_instance.component->setActive(true);
        m_processor->setProcessing(true);
        m_connection = static_cast<tirnplugin::VstN4vController*>(m_instance.controller)->connection();
        // Part 1's 14 parameters, in the controller's order.
        for (int index = 0; index < 14; ++index) {
            vst3::ParameterInfo info{};
            m_instance.controller->getParameterInfo(index, info);
            m_ids.push_back(info.id);
        }
        m_notes = kind == Block::OneNote || kind == Block::NotesAndUnchangedQueues || kind == Block::NotesAndChanges;
        m_out->events.reserve(4096);
        for (int i = 0; i < (kind == Block::OneNote ? 1 : 16); ++i)
            m_events->events.push_back(i % 2 ? noteOff(i, 60 + i) : noteOn(i, 60 + i, 0.8f));
        m_changed = kind == Block::OneChangedValue                                           ? 1
                    : kind == Block::FourteenChangedValues || kind == Block::NotesAndChanges ? 14
                                                                                             : 0;
        m_queues = kind == Block::NotesAndUnchangedQueues ? 14 : m_changed;
        // Two sets of values a step apart: changed values take turns. The
        // last queue's plain value after each set, as the memory holds it.
        for (std::size_t turn = 0; turn < 2; ++turn) {
            m_changes[turn] = new ParameterChanges();
            for (std::size_t k = 0; k < m_queues; ++k) {
                const double now = m_instance.controller->getParamNormalized(m_ids[k]);
                const double step = 1.0 / 127;
                const double value = m_changed == 0 ? now : turn == 0 ? (now > 0.5 ? now - step : now + step) : now;
                m_changes[turn]->queues.push_back(new ParamQueue(m_ids[k], {value}));
                const int minimum = m_connection->getParamMin(m_ids[k]);
                const int maximum = m_connection->getParamMax(m_ids[k]);
                m_lastPlain[turn] = static_cast<int>(value * (maximum - minimum) + 0.5) + minimum;
            }
        }
        m_ready = true;
    }
    ~SpacedBlocks()
    {
        if (m_processor != nullptr) {
            m_processor->setProcessing(false);
            m_instance.component->setActive(false);
            m_processor->release();
        }
        m_events->release();
        m_out->release();
        for (ParameterChanges* c : m_changes)
            if (c != nullptr)
                c->release();
    }
    bool ready() const { return m_ready; }
    std::size_t changed() const { return m_changed; }

    // Plays blocks 1 ms apart; the time of each, and with watch the times
    // from each block's end to its last value in the memory.
    void play(std::size_t blocks, bool watch)
    {
        m_seconds.assign(blocks, 0.0);
        m_ended.assign(blocks, {});
        m_latency.clear();
        m_latency.reserve(blocks);
        m_missed = 0;
        m_done = 0;
        std::thread audio([&] {
            sched_param priority{};
            priority.sched_priority = 70;
            m_realtime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) == 0;
            auto next = std::chrono::steady_clock::now() + kBlockPeriod;
            for (std::size_t block = 0; block < blocks; ++block) {
                std::this_thread::sleep_until(next);
                next += kBlockPeriod;
                vst3::ProcessData data{};
                data.numSamples = 48;
                data.inputEvents = m_notes ? m_events : nullptr;
                data.inputParameterChanges = m_queues > 0 ? m_changes[block % 2] : nullptr;
                data.outputEvents = m_out;
                hostFills(data);
                const long before = threadAllocations;
                const auto t0 = std::chrono::steady_clock::now();
                m_processor->process(data);
                const auto t1 = std::chrono::steady_clock::now();
                m_allocations += threadAllocations - before;
                m_seconds[block] = std::chrono::duration<double>(t1 - t0).count();
                m_ended[block] = t1;
                m_done.store(static_cast<long>(block) + 1, std::memory_order_release);
            }
        });
        std::thread watcher;
        if (watch && m_changed > 0)
            watcher = std::thread([&] { this->watch(blocks); });
        while (m_done.load(std::memory_order_acquire) < static_cast<long>(blocks)) {
            QCoreApplication::processEvents();
            m_out->events.clear();
            std::this_thread::sleep_for(kGuiFrame);
        }
        audio.join();
        if (watcher.joinable())
            watcher.join();
    }

    // The figures of the blocks played, and the errors that void them.
    void report(benchmark::State& state)
    {
        long block = 0;
        for (auto _ : state)
            state.SetIterationTime(m_seconds[static_cast<std::size_t>(block++) % m_seconds.size()]);
        reportSpread(state, "", m_seconds);
        state.counters["audio_thread_realtime"] = m_realtime ? 1 : 0;
        state.counters["audio_allocations"] = static_cast<double>(m_allocations);
        if (m_allocations != 0)
            state.SkipWithError("the audio thread allocated");
        if (m_changed > 0) {
            const std::int32_t expected = m_lastPlain[(m_seconds.size() - 1) % 2];
            if (!TirnTesting::pumpUntil([&] { return m_connection->getParamValue(m_ids[m_changed - 1]) == expected; },
                                        std::chrono::seconds(10)))
                state.SkipWithError("the changed values did not reach the editor");
        }
    }
    void reportLatency(benchmark::State& state)
    {
        reportSpread(state, "latency_", m_latency);
        state.counters["latency_missed"] = static_cast<double>(m_missed);
        if (m_latency.empty())
            state.SkipWithError("no block's values were seen in the memory");
    }

private:
    // A host fills the block's lists just before it calls process(): what
    // the processor reads of them is in the caches, as it is in a host.
    static void hostFills(vst3::ProcessData& data)
    {
        double sum = 0;
        if (vst3::IParameterChanges* changes = data.inputParameterChanges)
            for (vst3::int32 i = 0; i < changes->getParameterCount(); ++i) {
                vst3::IParamValueQueue* queue = changes->getParameterData(i);
                vst3::int32 offset = 0;
                vst3::ParamValue value = 0;
                queue->getPoint(queue->getPointCount() - 1, offset, value);
                sum += value + queue->getParameterId();
            }
        if (vst3::IEventList* events = data.inputEvents)
            for (vst3::int32 i = 0; i < events->getEventCount(); ++i) {
                vst3::Event e{};
                events->getEvent(i, e);
                sum += e.type;
            }
        benchmark::DoNotOptimize(sum);
    }
    void watch(std::size_t blocks)
    {
        for (std::size_t block = 0; block < blocks; ++block) {
            while (m_done.load(std::memory_order_acquire) <= static_cast<long>(block))
                std::this_thread::sleep_for(kWatcherLook);
            // Looked for until the next block ends, which brings the other
            // set of values: a block whose values were not seen by then
            // counts as missed.
            const std::int32_t expected = m_lastPlain[block % 2];
            const auto inMemory = [&] { return m_connection->getParamValue(m_ids[m_changed - 1]) == expected; };
            bool seen = inMemory();
            while (!seen && m_done.load(std::memory_order_acquire) == static_cast<long>(block) + 1) {
                std::this_thread::sleep_for(kWatcherLook);
                seen = inMemory();
            }
            if (seen)
                m_latency.push_back(
                    std::chrono::duration<double>(std::chrono::steady_clock::now() - m_ended[block]).count());
            else
                ++m_missed;
        }
    }

    SettingsSandbox m_sandbox;
    vst3::IPluginFactory* m_factory = nullptr;
    Instance m_instance;
    vst3::IAudioProcessor* m_processor = nullptr;
    VstIEditorConnect* m_connection = nullptr;
    std::vector<vst3::ParamID> m_ids;
    bool m_notes = false;
    std::size_t m_changed = 0;
    std::size_t m_queues = 0;
    EventList* m_events = new EventList();
    EventList* m_out = new EventList();
    ParameterChanges* m_changes[2] = {nullptr, nullptr};
    std::int32_t m_lastPlain[2] = {0, 0};
    bool m_ready = false;

    std::vector<double> m_seconds;
    std::vector<std::chrono::steady_clock::time_point> m_ended;
    std::vector<double> m_latency;
    long m_missed = 0;
    std::atomic<long> m_done{0};
    bool m_realtime = false;
    long m_allocations = 0;
};

template <Block Kind> void BM_ProcessWithEditor(benchmark::State& state)
{
    SpacedBlocks blocks(Kind);
    if (!blocks.ready()) {
        state.SkipWithError("an instance did not start");
        return;
    }
    blocks.play(static_cast<std::size_t>(state.max_iterations), false);
    blocks.report(state);
}

void BM_HostValueLatency(benchmark::State& state)
{
    SpacedBlocks blocks(Block::NotesAndChanges);
    if (!blocks.ready()) {
        state.SkipWithError("an instance did not start");
        return;
    }
    blocks.play(static_cast<std::size_t>(state.max_iterations), true);
    for (auto _ : state) {
    }
    blocks.reportLatency(state);
}

// What this machine takes for nothing, spaced as the blocks are: two reads
// of the clock on a thread just woken from its 1 ms sleep. The blocks'
// figures stand on it.
void BM_SpacedBlockFloor(benchmark::State& state)
{
    std::vector<double> seconds(static_cast<std::size_t>(state.max_iterations), 0.0);
    bool realtime = false;
    std::thread audio([&] {
        sched_param priority{};
        priority.sched_priority = 70;
        realtime = pthread_setschedparam(pthread_self(), SCHED_FIFO, &priority) == 0;
        auto next = std::chrono::steady_clock::now() + kBlockPeriod;
        for (double& block : seconds) {
            std::this_thread::sleep_until(next);
            next += kBlockPeriod;
            const auto t0 = std::chrono::steady_clock::now();
            const auto t1 = std::chrono::steady_clock::now();
            block = std::chrono::duration<double>(t1 - t0).count();
        }
    });
    audio.join();
    std::size_t block = 0;
    for (auto _ : state)
        state.SetIterationTime(seconds[block++]);
    reportSpread(state, "", seconds);
    state.counters["audio_thread_realtime"] = realtime ? 1 : 0;
}

void spacedBlocks(benchmark::internal::Benchmark* benchmark)
{
    benchmark->UseManualTime()->Iterations(kSpacedBlocks)->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_SpacedBlockFloor)->Apply(spacedBlocks);
BENCHMARK(BM_ProcessWithEditor<Block::Empty>)->Name("BM_ProcessWithEditorEmptyBlock")->Apply(spacedBlocks);
BENCHMARK(BM_ProcessWithEditor<Block::OneNote>)->Name("BM_ProcessWithEditorOneNote")->Apply(spacedBlocks);
BENCHMARK(BM_ProcessWithEditor<Block::NotesAndUnchangedQueues>)
    ->Name("BM_ProcessWithEditor16NotesAnd14UnchangedQueues")
    ->Apply(spacedBlocks);
BENCHMARK(BM_ProcessWithEditor<Block::OneChangedValue>)
    ->Name("BM_ProcessWithEditorOneChangedValue")
    ->Apply(spacedBlocks);
BENCHMARK(BM_ProcessWithEditor<Block::FourteenChangedValues>)
    ->Name("BM_ProcessWithEditor14ChangedValues")
    ->Apply(spacedBlocks);
BENCHMARK(BM_ProcessWithEditor<Block::NotesAndChanges>)
    ->Name("BM_ProcessWithEditor16NotesAnd14ChangedValues")
    ->Apply(spacedBlocks);
BENCHMARK(BM_HostValueLatency)->Iterations(kSpacedBlocks)->Unit(benchmark::kMicrosecond);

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
