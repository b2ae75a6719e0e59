// The whole receive road, from the device's input (the layer's source
// thread) through the layer's callback, the ring buffer and the push thread
// to a reader; and the send hand-over of outputData. Both on a loopback
// device, with the machine's sequencer hidden. The CPU column is the
// process's CPU time (every thread) per message.

#include "transport/TWinMIDI.h"

#include "platform/winmm/MidiLoopback.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Counts on the push thread; the benchmark's thread looks only at the end.
class CountingReader : public TMIDIReaderRefConInterface {
public:
    int read(int, const void*, bool, bool) override
    {
        m_count.fetch_add(1, std::memory_order_release);
        return 0;
    }

    bool waitFor(std::uint64_t count)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (m_count.load(std::memory_order_acquire) < count) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return true;
    }

    std::uint64_t count() const { return m_count.load(std::memory_order_acquire); }

private:
    std::atomic<std::uint64_t> m_count{0};
};

// A transport without accessor opens devices by position: the loopback
// device is the only one.
struct Road {
    Road()
    {
        ::setenv("TIRN_WINMM_HIDE_SEQUENCER", "1", 1);
        device = std::make_unique<WinMM::LoopbackDevice>("Bench", "Bench Port1");
        transport = static_cast<TWinMIDI*>(&MIDITransportInstance(nullptr));
    }
    ~Road() { transport->Release(); }

    std::unique_ptr<WinMM::LoopbackDevice> device;
    TWinMIDI* transport = nullptr;
};

// Short messages at 10,000 a second (one per iteration), as a busy
// controller would send them.
void BM_ReceiveRoad_ShortMessages(benchmark::State& state)
{
    Road road;
    CountingReader reader;
    road.transport->registerMIDIobserver(&reader);
    if (road.transport->openInput(1) == nullptr) {
        state.SkipWithError("no loopback input");
        return;
    }
    const auto interval = std::chrono::microseconds(100);
    auto next = std::chrono::steady_clock::now();
    std::uint64_t sent = 0;
    for (auto _ : state) {
        next += interval;
        std::this_thread::sleep_until(next);
        road.device->sendShort({0x90, static_cast<std::uint8_t>(sent & 0x7F), 0x64});
        ++sent;
    }
    if (!reader.waitFor(sent))
        state.SkipWithError("messages were lost");
    state.SetItemsProcessed(static_cast<std::int64_t>(sent));
    road.transport->closeInput();
}
BENCHMARK(BM_ReceiveRoad_ShortMessages)->MeasureProcessCPUTime()->UseRealTime()->Iterations(20000);

// The benchmark's own share of the above: its thread waking 10,000 times a
// second with nothing to send. The road costs the difference.
void BM_ReceiveRoad_TimerAlone(benchmark::State& state)
{
    const auto interval = std::chrono::microseconds(100);
    auto next = std::chrono::steady_clock::now();
    for (auto _ : state) {
        next += interval;
        std::this_thread::sleep_until(next);
    }
}
BENCHMARK(BM_ReceiveRoad_TimerAlone)->MeasureProcessCPUTime()->UseRealTime()->Iterations(20000);

// System-exclusive fragments of 256 bytes as fast as they come.
void BM_ReceiveRoad_SysexFragments(benchmark::State& state)
{
    Road road;
    CountingReader reader;
    road.transport->registerMIDIobserver(&reader);
    if (road.transport->openInput(1) == nullptr) {
        state.SkipWithError("no loopback input");
        return;
    }
    std::vector<std::uint8_t> message(256, 0x55);
    message.front() = 0xF0;
    message.back() = 0xF7;
    std::uint64_t sent = 0;
    for (auto _ : state) {
        road.device->sendSysex(message);
        ++sent;
        // Stay within the input buffers: wait when far ahead of the reader.
        if (sent - reader.count() > 512)
            reader.waitFor(sent - 256);
    }
    if (!reader.waitFor(sent))
        state.SkipWithError("messages were lost");
    state.SetItemsProcessed(static_cast<std::int64_t>(sent));
    state.SetBytesProcessed(static_cast<std::int64_t>(sent * message.size()));
    road.transport->closeInput();
}
BENCHMARK(BM_ReceiveRoad_SysexFragments)->MeasureProcessCPUTime()->UseRealTime();

// outputData of a short system-exclusive message: the hand-over to the
// layer (the last chunk is not waited for), the layer's thread sending it.
void BM_SendHandOver(benchmark::State& state)
{
    Road road;
    if (road.transport->openOutput(1) == nullptr) {
        state.SkipWithError("no loopback output");
        return;
    }
    const std::uint8_t message[] = {0xF0, 0x43, 0x10, 0x4C, 0x00, 0x00, 0x7E, 0x00, 0xF7};
    for (auto _ : state) {
        if (!road.transport->outputData(sizeof message, message))
            state.SkipWithError("the send failed");
        if ((state.iterations() & 0xFFF) == 0)
            road.device->clearReceived(); // keeps the device's log small
    }
    state.SetItemsProcessed(state.iterations());
    road.transport->closeOutput();
}
BENCHMARK(BM_SendHandOver)->MeasureProcessCPUTime()->UseRealTime();

// An open input and output with nothing to do, 10 ms an iteration: the
// CPU column is what the idle transport costs in that time (its threads
// sleep until there is work).
void BM_IdleOpenPorts(benchmark::State& state)
{
    Road road;
    if (road.transport->openInput(1) == nullptr || road.transport->openOutput(1) == nullptr) {
        state.SkipWithError("no loopback device");
        return;
    }
    for (auto _ : state)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    road.transport->closeInput();
    road.transport->closeOutput();
}
BENCHMARK(BM_IdleOpenPorts)->MeasureProcessCPUTime()->UseRealTime()->Iterations(100);

} // namespace
