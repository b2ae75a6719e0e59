// Random bytes as replies to the identity request, in each waiting state:
// none, after the request (waiting for the reply), and after a reply was
// taken. takeReply must read only the bytes it is given and never crash.

#include "core/midi/BulkSender.h"
#include "core/midi/tests/support/RecordingMemory.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using CoreMidiTesting::RecordingMemory;
    static RecordingMemory* memory = [] {
        RecordingMemory* m = RecordingMemory::make(false);
        m->timing().identityReplyWaitMs = 60000;
        return m;
    }();
    CIdentityRequest identity(memory);
    const int length = static_cast<int>(size);
    identity.takeReply(length, data);
    identity.requestIdentity();
    identity.takeReply(length, data);
    identity.takeReply(length, data);
    memory->clear();
    return 0;
}
