// Feeds arbitrary bytes to the virtual instrument as one message from the
// editor. Whatever comes in, the classifier stays inside the bytes and
// everything the instrument sends back is well-formed.

#include "tests/support/FuzzRequire.h"
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static vi::VirtualInstrument instrument;
    const std::span<const std::uint8_t> bytes(data, size);
    const vi::Parsed parsed = vi::Codec::classify(bytes);
    if (size > 0 && data[0] == 0xF0 && !parsed.malformed())
        FuzzSupport::require(size >= 2 && data[size - 1] == 0xF7, "a whole message ends with F7");

    instrument.clearJournal();
    instrument.fromEditor(bytes);
    const auto journal = instrument.journal();
    FuzzSupport::require(!journal.empty() && journal.front().dir == vi::Direction::In, "the message is journalled");
    for (const vi::Entry& entry : journal)
        if (entry.dir == vi::Direction::Out)
            FuzzSupport::require(!entry.parsed.malformed(), "what the instrument sends is well-formed");
    return 0;
}
