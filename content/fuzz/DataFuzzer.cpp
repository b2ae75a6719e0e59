// Drives a content buffer over arbitrary bytes with a stream of typed reads
// and seeks, and a waveform over the same bytes with its key-bank edits.
//
// The first input byte says how many of the following bytes are the
// operation stream; the rest is the buffer's content. Every read is checked
// against the bytes themselves (big-endian) and never passes the used end.

#include "content/Data.h"
#include "platform/byteorder/ByteOrder.h"
#include "tests/support/FuzzRequire.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace ContSrv;

using FuzzSupport::require;

namespace {

// Keeps a model beside the buffer: content holds the true bytes and at the expected position. Each
// operation works out from these two what data must answer, checks it, then moves at by hand. A
// position that drifts apart is caught at the start of the next pass. Throughout, at never exceeds
// size.
void readStream(FuzzedDataProvider& ops, const std::vector<std::uint8_t>& content)
{
    const std::uint64_t size = content.size();
    Data data(OpenMode_Read, size);
    // An empty vector may hand out a null pointer, which memcpy must not be given even for zero
    // bytes.
    if (size != 0)
        std::memcpy(data.getData(), content.data(), size);
    std::uint64_t at = 0;
    // Each pass takes at least the byte that picks the operation, so the loop ends. If the bytes
    // run out within a pass, the provider answers with the low end of the range asked for, such as
    // a want of 0.
    while (ops.remaining_bytes() != 0) {
        require(data.tell() >= 0 && static_cast<std::uint64_t>(data.tell()) == at,
                "the position is where reads left it");
        // For empty content this must hold from the first pass, since at and size are both 0.
        require(data.isEnd() == (at == size), "the end is the used end");
        const std::uint64_t left = size - at;
        switch (ops.ConsumeIntegralInRange<int>(0, 7)) {
        case 0: {
            const std::uint64_t want = ops.ConsumeIntegralInRange<std::uint64_t>(0, 64);
            std::vector<unsigned char> out(want);
            const std::uint64_t got = data.read(out.data(), want);
            require(got == std::min(want, left), "byte reads copy what is left");
            require(
                std::equal(out.begin(), out.begin() + static_cast<long>(got), content.begin() + static_cast<long>(at)),
                "byte reads copy the bytes");
            at += got;
            break;
        }
        case 1: {
            const std::uint64_t want = ops.ConsumeIntegralInRange<std::uint64_t>(0, 16);
            std::vector<std::uint16_t> out(want);
            const std::uint64_t got = data.read(out.data(), want);
            // Only whole values count. With 5 bytes left and a want of 16, got is 2, at moves by 4
            // and the odd byte stays for the next operation.
            require(got == std::min(want, left / 2), "16-bit reads read whole values");
            for (std::uint64_t i = 0; i < got; ++i)
                require(out[i] == ByteOrder::loadBE(content.data() + at + 2 * i, 2), "16-bit reads are big-endian");
            at += 2 * got;
            break;
        }
        case 2: {
            const std::uint64_t want = ops.ConsumeIntegralInRange<std::uint64_t>(0, 16);
            std::vector<std::uint32_t> out(want);
            const std::uint64_t got = data.read(out.data(), want);
            // With 7 bytes left, one value is read at most and the last 3 bytes stay unread.
            require(got == std::min(want, left / 4), "32-bit reads read whole values");
            for (std::uint64_t i = 0; i < got; ++i)
                require(out[i] == ByteOrder::loadBE(content.data() + at + 4 * i, 4), "32-bit reads are big-endian");
            at += 4 * got;
            break;
        }
        case 3: {
            // The target is 64 bits wide although the read takes 4 bytes. The pattern shows
            // whether a refused read wrote to it; after an accepted read only the low 32 bits are
            // compared.
            std::uint64_t value = 0xA5A5A5A5A5A5A5A5u;
            const std::uint64_t got = data.read(&value);
            require(got == (left >= 4 ? 1u : 0u), "a single value needs 4 bytes");
            if (got == 1) {
                require((value & 0xFFFFFFFFu) == ByteOrder::loadBE(content.data() + at, 4),
                        "a single value is big-endian");
                at += 4;
            } else {
                require(value == 0xA5A5A5A5A5A5A5A5u, "a refused read leaves the value");
            }
            break;
        }
        case 4: {
            const char* text = data.getStringPointer();
            // At the used end there is nothing to search, so a null text is expected there without
            // calling memchr.
            const void* nul = left != 0 ? std::memchr(content.data() + at, 0, left) : nullptr;
            require((text != nullptr) == (nul != nullptr), "a text needs its terminator inside the buffer");
            if (text != nullptr) {
                const std::uint64_t length = static_cast<const std::uint8_t*>(nul) - (content.data() + at);
                require(std::strlen(text) == length, "the text ends at its terminator");
                // Steps over the terminator as well: for "ab" and its zero byte, length is 2 and
                // at moves by 3. Without a terminator the position must stay put.
                at += length + 1;
            }
            break;
        }
        case 5: {
            const std::uint64_t want = ops.ConsumeIntegralInRange<std::uint64_t>(0, 64);
            const unsigned char* p = data.getCurrentPointer(want);
            // A want of 0 always fits, so a non-null pointer is required even at the used end and
            // for empty content.
            require((p != nullptr) == (want <= left), "pointers only to bytes that are there");
            if (p != nullptr) {
                require(want == 0 || std::memcmp(p, content.data() + at, want) == 0, "the pointer shows the bytes");
                at += want;
            }
            break;
        }
        case 6: {
            const int whence = ops.ConsumeIntegralInRange<int>(0, 2);
            const std::int32_t offset = ops.ConsumeIntegral<std::int32_t>();
            const std::int64_t base = whence == 0   ? 0
                                      : whence == 1 ? static_cast<std::int64_t>(at)
                                                    : static_cast<std::int64_t>(size);
            // Computed in 64 bits so that a large offset cannot overflow. With size 10 and whence
            // 2, offset -3 gives 7, offset 0 gives 10 and is still accepted, and offset 1 gives 11
            // and must be refused.
            const std::int64_t target = base + offset;
            const int r = data.seek(offset, whence);
            require((r == 0) == (target >= 0 && static_cast<std::uint64_t>(target) <= size), "seeks stay inside");
            // A refused seek leaves at alone, so the next pass checks that the real position did
            // not move either.
            if (r == 0)
                at = static_cast<std::uint64_t>(target);
            break;
        }
        default:
            data.rewind();
            at = 0;
            break;
        }
    }
}

// Applies up to eight edits to one waveform whose starting bytes are arbitrary, so its stored key
// bank count need not fit its size. The edits build on each other, and the two limits at the end
// of the loop are checked after every step.
void editWaveform(FuzzedDataProvider& ops, const std::vector<std::uint8_t>& content)
{
    WaveformData waveform(OpenMode_ReadWrite, content.size());
    if (!content.empty())
        std::memcpy(waveform.getData(), content.data(), content.size());
    for (int step = 0; step < 8 && ops.remaining_bytes() != 0; ++step) {
        const std::uint16_t index = ops.ConsumeIntegralInRange<std::uint16_t>(0, 300);
        WaveformData::Keybank keybank;
        // Taken before the edit, as the growth check below compares against it.
        const std::uint16_t before = waveform.getKeybankSum();
        switch (ops.ConsumeIntegralInRange<int>(0, 4)) {
        case 0:
            // A refusal is fine here. A success for index 0 needs room for 4 bytes and one record,
            // for index 2 for 4 bytes and three records; the 64-bit product keeps the bound exact.
            if (waveform.getKeybank(keybank, index) == ContRes_Success)
                require(waveform.getSize() >= 4 + std::uint64_t{WaveformData::Keybank::Size} * (index + 1u),
                        "a key bank read lies inside the buffer");
            break;
        case 1:
            // The results of the edits are not looked at, since an index may well be out of range;
            // only the state they leave behind counts.
            waveform.setKeybank(keybank, index);
            break;
        case 2:
            waveform.insertKeybank(keybank, index);
            break;
        case 3:
            waveform.removeKeybank(index);
            break;
        default:
            waveform.addKeybank(keybank);
            break;
        }
        // An upper bound only: a removal or a refused edit passes too, while a count that jumps by
        // two or more fails.
        require(waveform.getKeybankSum() <= std::max<std::uint16_t>(before, 0) + 1u, "edits add one key bank at most");
        require(waveform.getFreeKeybankSum() <= WaveformData::MaxOfKeybankSum, "free key banks fit the limit");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    // Limits the operation stream to the bytes that exist. For 10 input bytes, a first byte of 3
    // gives 3 operation bytes and 6 of content; a first byte of 200 gives 9 and empty content.
    const std::size_t opsSize = std::min<std::size_t>(bytes[0], size - 1);
    FuzzedDataProvider ops(bytes + 1, opsSize);
    const std::vector<std::uint8_t> content(bytes + 1 + opsSize, bytes + size);
    readStream(ops, content);
    // The first provider has been used up by readStream, so the same operation bytes are wrapped
    // afresh.
    FuzzedDataProvider edits(bytes + 1, opsSize);
    editWaveform(edits, content);
    return 0;
}
