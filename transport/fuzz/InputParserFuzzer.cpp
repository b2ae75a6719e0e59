// Feeds the input parser arbitrary chunks, as the device callback and the
// push thread would, with readers that sometimes feed the parser again or
// register one more reader from inside their call.
//
// Input: records of [flags, length, bytes...]; flags bit 0: from the device,
// bit 1: as one event through doEvent, bit 2: a 64 times longer chunk, bit
// 3: the chunk fed 256 times (so messages past the size limit need no huge
// input). Inputs longer than MaxInput are skipped: the fuzzer spends its
// time on structure, not on copying megabytes. Checked: every message handed out is
// non-empty and within the size limit, reassembled system-exclusive data
// ends with F7 unless a new status broke it off (and starts with F0 when it
// came from the device), short
// messages never run past their chunk, and nothing comes out that was not
// fed in.

#include "tests/support/ParserTransport.h"
#include "transport/TMIDITransport.h"

#include "platform/cvljstd/JDebug.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

using FuzzSupport::require;

namespace {

class Reader : public TMIDIReaderRefConInterface {
public:
    Reader(ParserTransport& transport, Reader* late)
        : transport(transport)
        , late(late)
    {
    }

    int read(int length, const void* data, bool fromDevice, bool isShortMessage) override
    {
        // doEvent hands on whatever event it is given; the parser's own
        // messages always have bytes.
        require(viaEvent || (length > 0 && data != nullptr), "a message has bytes");
        require(static_cast<std::size_t>(length) <= TMIDITransport::MaxSysexSize, "a message keeps the size limit");
        const auto* bytes = static_cast<const unsigned char*>(data);
        delivered += static_cast<std::size_t>(length);
        if (isShortMessage) {
            require(fromDevice, "short messages come from the device");
            require(length == TMIDITransport::midi_msg_length(bytes[0]), "a short message has its status's length");
        } else if (!viaEvent) {
            require(bytes[length - 1] == 0xF7 || breakingOff,
                    "system-exclusive data ends with F7, unless a new status broke it off");
            // Host chunks may start or continue a message without F0, and
            // the parser does not tell sources apart within one message.
            if (fromDevice && deviceOnly)
                require(bytes[0] == 0xF0, "system-exclusive data from the device starts with F0");
        }
        // Some messages make the reader act on the transport from inside
        // its call, as editor readers may.
        if (!isShortMessage && length >= 3 && bytes[1] == 0x7D && depth < 2) {
            ++depth;
            if (bytes[2] & 1) {
                const unsigned char echo[] = {0xF0, 0x7D, 0x00, 0xF7};
                transport.feed(echo, sizeof echo, true);
            } else if (late != nullptr) {
                transport.registerMIDIobserver(late);
            }
            --depth;
        }
        return 0;
    }

    ParserTransport& transport;
    Reader* late;
    std::size_t delivered = 0;
    bool viaEvent = false;
    bool deviceOnly = true;
    // The chunk being fed begins with a status that breaks a message off.
    bool breakingOff = false;
    int depth = 0;
};

} // namespace

constexpr std::size_t MaxInput = 64 * 1024;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > MaxInput)
        return 0;
    JSTD::JDebug::Capture quiet; // dropped messages are printed; keep the run readable
    ParserTransport transport;
    Reader late(transport, nullptr);
    Reader reader(transport, &late);
    transport.registerMIDIobserver(&reader);

    std::size_t fed = 0;
    std::size_t at = 0;
    while (at + 2 <= size) {
        const std::uint8_t flags = data[at];
        std::size_t length = data[at + 1];
        at += 2;
        if (flags & 4)
            length *= 64; // room for long system-exclusive chunks
        length = std::min(length, size - at);
        if (flags & 2) {
            TMIDIEvent event{QByteArray(reinterpret_cast<const char*>(data + at), static_cast<int>(length))};
            reader.viaEvent = late.viaEvent = true;
            transport.doEvent(event);
            reader.viaEvent = late.viaEvent = false;
        } else {
            if ((flags & 1) == 0)
                reader.deviceOnly = late.deviceOnly = false;
            // A heap copy of exactly the chunk, so that a read past it shows.
            std::vector<unsigned char> chunk(data + at, data + at + length);
            reader.breakingOff = late.breakingOff = length > 0 && chunk[0] >= 0xF0 && chunk[0] <= 0xF6;
            const int repeats = (flags & 8) != 0 ? 256 : 1;
            for (int r = 0; r < repeats; ++r)
                require(transport.feed(chunk.data(), static_cast<int>(length), (flags & 1) != 0) ==
                            static_cast<int>(length),
                        "the parser takes the whole chunk");
            fed += length * static_cast<std::size_t>(repeats - 1);
        }
        fed += length;
        at += length;
    }
    // Each feed (echoes included) reaches each reader at most once per byte.
    require(reader.delivered <= fed + 4 * (fed + 1), "nothing comes out that was not fed in");
    return 0;
}
