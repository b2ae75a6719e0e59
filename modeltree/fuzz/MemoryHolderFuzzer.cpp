// Drives the stream reads of an event holder over arbitrary bytes.
//
// The first input byte says how many of the following bytes are the
// operation stream; the rest is the payload, read in either byte order.
// Checked against the bytes themselves: every value read is the payload's,
// no read passes the used end, a refused read leaves the position, raises
// the read error and stores zero.

#include "eventports/MemoryHolder.h"
#include "platform/byteorder/ByteOrder.h"
#include "tests/support/FuzzRequire.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using EvtSrv::MemoryHolder;

using FuzzSupport::require;

// `at` is the expected read position, worked out from the input bytes alone. Each round picks one
// operation, predicts from `content` and `left` whether it must succeed, and moves `at` only on
// success. The position checks at the top of the next round then show whether the holder agrees.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    // An empty input has no control byte, and `size - 1` below would wrap.
    if (size < 2)
        return 0;
    // The control byte 0x85 means swapped order and five operation bytes. The count is capped by
    // what follows: with a size of 4, three operation bytes remain and the payload is empty.
    const bool big = (bytes[0] & 0x80) != 0;
    const std::size_t opsSize = std::min<std::size_t>(bytes[0] & 0x7F, size - 1);
    FuzzedDataProvider ops(bytes + 1, opsSize);
    const std::vector<std::uint8_t> content(bytes + 1 + opsSize, bytes + size);
    const std::uint32_t used = static_cast<std::uint32_t>(content.size());

    // Expected values are loaded with `big` as the byte order, so pairing it with Endian_Swapped
    // presumes a little-endian host.
    MemoryHolder holder(big ? MemoryHolder::Endian_Swapped : MemoryHolder::Endian_Host, 16);
    if (used != 0)
        std::memcpy(holder.getCurrentPointer(used), content.data(), used);
    holder.setCurrentOffset(MemoryHolder::HeaderSize + used);
    holder.rewind();
    require(holder.getSize() == used, "the payload is the content");

    // A copy shares the block and must not see the reads of the original.
    MemoryHolder copy(holder);
    std::uint32_t at = 0; // payload offset of the position
    while (ops.remaining_bytes() != 0) {
        require(holder.getPosition() == MemoryHolder::HeaderSize + at, "the position is where reads left it");
        require(holder.getPosition() <= holder.getSizeIncludeHeader(), "the position stays inside");
        // Cannot wrap: `at` grows only by a slot that fits in `left`, or is set by a seek that
        // ended inside the payload.
        const std::uint32_t left = used - at;
        // Values occupy slots of four-byte multiples: widths 1, 2 and 4 take 4 bytes, width 8
        // takes 8. With 3 bytes left, even a one-byte read must be refused.
        const auto fixed = [&](unsigned width, auto read) {
            const std::uint32_t slot = (width + 3u) & ~3u;
            // Starts nonzero so that an eight-byte read, which gets this variable directly, fails
            // the zero check if it is refused without storing.
            std::uint64_t value = 0xDEAD;
            const bool ok = read(value);
            require(ok == (slot <= left), "a value needs its whole slot");
            if (ok) {
                require(value == ByteOrder::load(content.data() + at, width, big),
                        "values read in the holder's byte order");
                at += slot;
            } else {
                require(value == 0 && holder.hasReadError(), "a refused read stores zero and raises the error");
            }
        };
        // Each round consumes at least one operation byte here, which ends the loop. The value 8
        // falls to the rewind in the default case.
        switch (ops.ConsumeIntegralInRange<int>(0, 8)) {
        case 0:
            fixed(1, [&](std::uint64_t& v) {
                unsigned char x;
                bool r = EvtSrv::readByte(holder, x);
                v = x;
                return r;
            });
            break;
        case 1:
            fixed(2, [&](std::uint64_t& v) {
                std::uint16_t x;
                bool r = EvtSrv::readUShort(holder, x);
                v = x;
                return r;
            });
            break;
        case 2:
            fixed(4, [&](std::uint64_t& v) {
                std::uint32_t x;
                bool r = EvtSrv::readULong(holder, x);
                v = x;
                return r;
            });
            break;
        case 3:
            fixed(8, [&](std::uint64_t& v) { return EvtSrv::readULongLong(holder, v); });
            break;
        case 4: {
            // The old text shows that a refused read really clears the string.
            std::string text = "old";
            const bool ok = EvtSrv::readString(holder, text);
            if (left >= 4) {
                const std::uint32_t length = static_cast<std::uint32_t>(ByteOrder::load(content.data() + at, 4, big));
                // Rounded in 64 bits: a length of 0xFFFFFFFF becomes 0x100000000 and is refused,
                // where 32 bits would wrap to 0 and seem to fit. A length of 5 needs 4 + 8 bytes.
                const std::uint64_t slot = (std::uint64_t{length} + 3) & ~std::uint64_t{3};
                require(ok == (slot <= left - 4), "a text needs its whole slot");
                if (ok) {
                    require(text.size() == length && std::memcmp(text.data(), content.data() + at + 4, length) == 0,
                            "a text is its bytes");
                    at += 4 + static_cast<std::uint32_t>(slot);
                }
            } else {
                require(!ok, "a text needs its length");
            }
            if (!ok)
                require(text.empty() && holder.hasReadError(), "a refused text is empty");
            break;
        }
        case 5: {
            // Any 32-bit count may come up. Zero needs an empty slot, so a non-null pointer is
            // required even at the end of the payload.
            const std::uint32_t n = ops.ConsumeIntegral<std::uint32_t>();
            const unsigned char* p = holder.getReadPointer(n);
            const std::uint64_t slot = (std::uint64_t{n} + 3) & ~std::uint64_t{3};
            require((p != nullptr) == (slot <= left), "read slots only over used bytes");
            if (p != nullptr) {
                require(p == holder.getPointer() + at, "the slot starts at the position");
                at += static_cast<std::uint32_t>(slot);
            }
            break;
        }
        case 6: {
            // Origin 3 is invalid and must be refused whatever the offset.
            const int origin = ops.ConsumeIntegralInRange<int>(0, 3);
            const std::int32_t offset = ops.ConsumeIntegral<std::int32_t>();
            // Seek targets count from the start of the block, header included: origin 0 with
            // offset HeaderSize + 2 leaves `at` at 2.
            const std::int64_t base = origin == 0   ? 0
                                      : origin == 1 ? std::int64_t{MemoryHolder::HeaderSize} + at
                                                    : std::int64_t{MemoryHolder::HeaderSize} + used;
            const std::int64_t target = base + offset;
            const int r = holder.seek(offset, origin);
            const bool inside = origin <= 2 && target >= MemoryHolder::HeaderSize &&
                                target <= std::int64_t{MemoryHolder::HeaderSize} + used;
            require((r == 0) == inside, "seeks stay inside the payload");
            // Seeks need not land on a slot boundary, so later reads may start at any byte offset.
            if (r == 0)
                at = static_cast<std::uint32_t>(target - MemoryHolder::HeaderSize);
            break;
        }
        case 7: {
            // Appending the rest to the copy leaves the original's bytes.
            MemoryHolder joined;
            // With 5 bytes left the joined size is 8; only the 5 are compared, not the padding.
            // `at` stays, so appending must not move the source's position.
            joined.concatenateRest(holder);
            require(joined.getSize() == ((left + 3u) & ~3u), "the rest is appended in one slot");
            require(left == 0 || std::memcmp(joined.getPointer(), content.data() + at, left) == 0,
                    "the rest is its bytes");
            break;
        }
        default:
            holder.rewind();
            at = 0;
            break;
        }
    }
    require(copy.getPosition() == MemoryHolder::HeaderSize && copy.getSize() == used, "the copy is untouched");
    require(used == 0 || std::memcmp(copy.getPointer(), content.data(), used) == 0, "the shared bytes are unchanged");
    return 0;
}
