// A parameter request on the editor core's send road (the memory's
// MAPI_sendMIDI, through the generic editor's editor-port proxy and the
// transport) to the attached virtual instrument, and its answer back
// through the transport into the memory's receive queue, up to the receive
// dispatcher's report of the change: the round trip every sync request
// takes, with no latency set on the instrument. One memory, made once
// outside the timing loop. The median_us counter is the median round trip.

// Before any Qt header: the instrument has an operation named emit.
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include "core/memory/N4VIMemAPI.h"
#include "core/midi/MidiReceive.h"
#include "genericeditor/CN4VMidiProxy.h"
#include "genericeditor/CompIMPInitialise.h"
#include "tests/support/SettingsSandbox.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A benchmark that cannot take its figure fails its program.
[[noreturn]] void fail(benchmark::State& state, const char* why)
{
    state.SkipWithError(why);
    std::fprintf(stderr, "ParameterRequestBench: %s\n", why);
    std::fflush(stderr);
    std::_Exit(EXIT_FAILURE);
}

// The system's master volume: asked for, answered with its value.
constexpr N4VEditorMidi::Address kVolume{0x00, 0x00, 0x00};

// Counts the changes to the master volume the receive dispatcher reports.
class Answers {
public:
    void seen(const N4VEditorMidi::Address& address)
    {
        if (address == kVolume)
            m_count.fetch_add(1, std::memory_order_release);
    }
    bool waitFor(std::uint64_t count) const
    {
        const auto end = Clock::now() + std::chrono::seconds(5);
        while (m_count.load(std::memory_order_acquire) < count) {
            if (Clock::now() > end)
                return false;
            std::this_thread::yield();
        }
        return true;
    }

private:
    std::atomic<std::uint64_t> m_count{0};
};

QApplication& application()
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "vi_bench";
    static char* argv[] = {name, nullptr};
    // Never destroyed: deleted among the static objects at exit, it would
    // outlive parts of Qt it needs.
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

void BM_ParameterRequestRoundTrip(benchmark::State& state)
{
    ::setenv("TIRN_WINMM_HIDE_SEQUENCER", "1", 1);
    application();
    SettingsSandbox sandbox;
    vi::VirtualInstrument instrument;
    instrument.attach();

    // No heart-beat requests of the memory's own between the measured ones.
    N4VIMemAPI::setNewMemoryTiming([](CoreTiming& timing) {
        timing.activeSenseMs = 3600 * 1000;
        timing.heartBeatMs = 3600 * 1000;
    });
    CompIMPInitialise component(nullptr);
    const std::int32_t made = component.createMemAPI();
    N4VIMemAPI::setNewMemoryTiming({});
    auto* memory = made == 0 ? dynamic_cast<N4VIMemAPI*>(component.memAPI()) : nullptr;
    if (memory == nullptr || memory->midiReceive() == nullptr)
        fail(state, "no memory");
    CN4VMidiProxy* editor = component.midiProxy(1);
    const QString port = QString::fromStdString(vi::VirtualInstrument::PortNames{}.port4);
    if (!editor->openPorts(editor->portIdentity(port, false), editor->portIdentity(port, true)))
        fail(state, "the instrument's editor port did not open");
    Answers answers;
    QObject::connect(
        memory->midiReceive(), &CMidiReceive::parameterChangeReceive, memory->midiReceive(),
        [&answers](N4VEditorMidi::Address address, int) { answers.seen(address); }, Qt::DirectConnection);

    const std::uint8_t request[] = {0xF0, 0x43, 0x30, 0x7F, 0x1C, 0x00, 0x00, 0x00, 0x00, 0xF7};
    std::vector<double> microseconds;
    std::uint64_t answered = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (memory->MAPI_sendMIDI(request, sizeof request) != 0)
            fail(state, "the request was not sent");
        if (!answers.waitFor(++answered))
            fail(state, "no answer came back");
        microseconds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    if (instrument.count(vi::Outcome::Answered) != answered)
        fail(state, "the instrument did not answer every request");
    std::nth_element(microseconds.begin(), microseconds.begin() + microseconds.size() / 2, microseconds.end());
    state.counters["median_us"] = microseconds[microseconds.size() / 2];
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_ParameterRequestRoundTrip)->UseRealTime();

} // namespace
