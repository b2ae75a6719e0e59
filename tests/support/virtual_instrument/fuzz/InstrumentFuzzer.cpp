// Feeds arbitrary bytes to the virtual instrument, once as one message from
// the editor and once cut into pieces to be joined. Whatever comes in, the
// classifier stays inside the bytes and everything the instrument sends back
// is well-formed.

#include "tests/support/FuzzRequire.h"
#include "tests/support/virtual_instrument/VirtualInstrument.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

void requireWellFormedOutput(const vi::VirtualInstrument& instrument)
{
    for (const vi::Entry& entry : instrument.journal())
        if (entry.dir == vi::Direction::Out)
            FuzzSupport::require(!entry.parsed.malformed(), "what the instrument sends is well-formed");
}

} // namespace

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
    requireWellFormedOutput(instrument);

    // Pieces of 1 to 16 bytes, the size taken from the first byte.
    instrument.clearJournal();
    const std::size_t piece = size > 0 ? data[0] % 16 + 1 : 1;
    for (std::size_t at = 0; at < size; at += piece)
        instrument.fromEditorChunk(bytes.subspan(at, std::min(piece, size - at)));
    requireWellFormedOutput(instrument);
    return 0;
}
