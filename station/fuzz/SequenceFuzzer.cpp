// Drives the older event-stream translation, the song's tempo and beat track
// readers and the arpeggio, pattern and song conversions over arbitrary
// bytes. The first byte picks the one; the rest is the older data. The data
// is never written, and a successful conversion is a chain of whole chunks.

#include "content/Data.h"
#include "station/ContentConverter.h"
#include "station/SequenceData.h"
#include "station/fuzz/FuzzConverter.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <cstring>
#include <vector>

using namespace ContSrv;
using FuzzSupport::require;

namespace {

using StationFuzz::converter;

// Every chunk's length reaches exactly to the next one.
bool wholeChunks(const Data& out)
{
    const unsigned char* bytes = out.getData();
    const std::uint64_t size = out.getSize();
    std::uint64_t at = 0;
    while (at < size) {
        if (size - at < 8)
            return false;
        const std::uint64_t length = (std::uint64_t{bytes[at + 4]} << 24) | (std::uint64_t{bytes[at + 5]} << 16) |
                                     (std::uint64_t{bytes[at + 6]} << 8) | bytes[at + 7];
        if (length > size - at - 8)
            return false;
        at += 8 + length;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::vector<std::uint8_t> content(bytes + 1, bytes + size);
    Data in = StationFuzz::dataOf(content);
    Data out(OpenMode_ReadWrite, 0);
    std::uint32_t result = ContRes_Success;
    switch (bytes[0] % 6) {
    case 0: {
        Sequence::TrackWriter track(out);
        result = Sequence::translateEvents(in, content.size(), track);
        break;
    }
    case 1:
    case 2: {
        Sequence::TempoList list{{0, 1200, 0x1C}};
        result = bytes[0] % 6 == 1 ? Sequence::readTempoTrack(in, content.size(), list)
                                   : Sequence::readBeatTrack(in, content.size(), list);
        for (std::size_t i = 1; i < list.size(); ++i)
            require(list[i - 1].time < list[i].time, "tempo entries in strict time order");
        if (result == ContRes_Success)
            result = Sequence::writeControlTrack(out, "C00:", list);
        require(result != ContRes_Success || wholeChunks(out), "a control track is one whole chunk");
        break;
    }
    default: {
        const ContentConverter::Routine routines[] = {
            &ContentConverter::convertArpeggio, &ContentConverter::convertPattern, &ContentConverter::convertSong};
        result = (converter().*routines[bytes[0] % 6 - 3])(in, out);
        require(result != ContRes_Success || wholeChunks(out), "a converted content is a chain of whole chunks");
        break;
    }
    }
    require(StationFuzz::holds(in, content), "the older data is never written");
    return 0;
}
