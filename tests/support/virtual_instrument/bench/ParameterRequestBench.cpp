// A parameter request on the editor's send road (the transport's output)
// to the attached virtual instrument, and its answer back through the
// transport's receive road to a reader: the round trip every heart-beat
// poll and every sync request takes, with no latency set on the
// instrument. The median_us counter is the median round trip.

#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include "transport/TWinMIDI.h"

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

// Counts the system-exclusive messages that reach it.
class AnswerReader : public TMIDIReaderRefConInterface {
public:
    int read(int, const void*, bool, bool isShortMessage) override
    {
        if (!isShortMessage)
            m_count.fetch_add(1, std::memory_order_release);
        return 0;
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

void BM_ParameterRequestRoundTrip(benchmark::State& state)
{
    ::setenv("TIRN_WINMM_HIDE_SEQUENCER", "1", 1);
    vi::VirtualInstrument instrument;
    instrument.attach();
    // Without an accessor the transport opens devices by position: port 1,
    // then port 4 of the instrument.
    auto* transport = static_cast<TWinMIDI*>(&MIDITransportInstance(nullptr));
    AnswerReader reader;
    transport->registerMIDIobserver(&reader);
    if (transport->openInput(2) == nullptr || transport->openOutput(2) == nullptr)
        fail(state, "the instrument's editor port did not open");

    const std::uint8_t request[] = {0xF0, 0x43, 0x30, 0x7F, 0x1C, 0x00, 0x70, 0x00, 0x06, 0xF7};
    std::vector<double> microseconds;
    std::uint64_t answered = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        if (!transport->outputData(sizeof request, request))
            fail(state, "the request was not sent");
        if (!reader.waitFor(++answered))
            fail(state, "no answer came back");
        microseconds.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start).count());
    }
    if (instrument.count(vi::Outcome::Answered) != answered)
        fail(state, "the instrument did not answer every request");
    std::nth_element(microseconds.begin(), microseconds.begin() + microseconds.size() / 2, microseconds.end());
    state.counters["median_us"] = microseconds[microseconds.size() / 2];
    state.SetItemsProcessed(state.iterations());
    transport->closeInput();
    transport->closeOutput();
    transport->Release();
}
BENCHMARK(BM_ParameterRequestRoundTrip)->UseRealTime();

} // namespace
