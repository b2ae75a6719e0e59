// Random messages to both receive entries (the pre-receive and the main
// handlers) in each online state, with and without a running transfer and
// with a pacing expectation. The handlers read only the bytes they are
// given and never crash; the first input byte picks the state.

#include "core/midi/MidiReceive.h"
#include "core/midi/tests/support/RecordingMemory.h"
#include "platform/memapi/IPrefsQuery.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using CoreMidiTesting::RecordingMemory;
    static RecordingMemory* memory = [] {
        RecordingMemory* m = RecordingMemory::make(true);
        m->MAPI_prefs()->setValue(0, 3);
        return m;
    }();
    if (size < 1)
        return 0;
    const std::uint8_t state = data[0];
    memory->setOnline(state % 3);
    const bool transmitting = (state & 0x04) != 0;
    if (transmitting)
        memory->beginBulk();
    {
        CMidiReceive receive(memory, nullptr);
        receive.setExpectedReplyNum((state >> 3) & 0x03);
        const unsigned char* bytes = data + 1;
        const int length = static_cast<int>(size - 1);
        const bool channel = (state & 0x20) != 0;
        receive.preMidiReceive(length, bytes, channel);
        receive.midiReceive(length, bytes, channel);
        receive.bulkEnded();
    }
    memory->endBulk();
    memory->clear();
    return 0;
}
