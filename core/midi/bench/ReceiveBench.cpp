#include "core/midi/MidiReceive.h"
#include "core/midi/ReceiveThreads.h"
#include "core/midi/tests/support/RecordingMemory.h"

#include <benchmark/benchmark.h>

#include <cstdint>

// What the MIDI input thread pays per message: addMessage of an 11-byte
// part parameter change to a main queue whose worker is busy working the
// queue off (the instrument is offline, so each message is taken and
// dropped by the dispatcher).
static void BM_AddMessageToBusyQueue(benchmark::State& state)
{
    using CoreMidiTesting::RecordingMemory;
    RecordingMemory* memory = RecordingMemory::make(false);
    std::int64_t dropped = 0;
    {
        CMidiReceive receive(memory, nullptr);
        CMidiReceiveThread thread(&receive);
        const std::uint8_t change[] = {0xF0, 0x43, 0x10, 0x7F, 0x1C, 0x00, 0x37, 0x00, 0x0E, 0x40, 0xF7};
        static_assert(sizeof change == 11);
        thread.addMessage(change, sizeof change);
        for (auto _ : state)
            thread.addMessage(change, sizeof change);
        dropped = thread.droppedCount();
    }
    memory->Release();
    // A dropped message took the cheap path: no figure for the queued one.
    if (dropped != 0)
        state.SkipWithError("messages were dropped: the queue was full");
}
BENCHMARK(BM_AddMessageToBusyQueue)->Repetitions(5)->ReportAggregatesOnly(true);
