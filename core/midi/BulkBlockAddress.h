#pragma once

// BulkBlockAddress: one entry of a bulk transfer's block list: the block's
// three-byte address (high, mid, low) and the bulk kind whose list holds it
// (0-12; 14 = none). A plain value; two entries are equal when the address
// and the kind are.

#include <cstdint>

struct BulkBlockAddress {
    static constexpr std::int32_t kNoKind = 14;

    std::uint8_t hi = 0;
    std::uint8_t mid = 0;
    std::uint8_t lo = 0;
    std::int32_t kind = kNoKind;

    constexpr BulkBlockAddress() = default;
    constexpr BulkBlockAddress(std::uint8_t high, std::uint8_t middle, std::uint8_t low, std::int32_t bulkKind)
        : hi(high)
        , mid(middle)
        , lo(low)
        , kind(bulkKind)
    {
    }
    // address: three bytes, high first; null gives 00 00 00.
    constexpr BulkBlockAddress(const unsigned char* address, std::int32_t bulkKind)
        : kind(bulkKind)
    {
        setAddress(address);
    }

    // Takes the three bytes at address (high first); null changes nothing.
    constexpr void setAddress(const unsigned char* address)
    {
        if (address == nullptr)
            return;
        hi = address[0];
        mid = address[1];
        lo = address[2];
    }
    // Writes the three address bytes to address (high first); null writes
    // nothing.
    constexpr void getAddress(unsigned char* address) const
    {
        if (address == nullptr)
            return;
        address[0] = hi;
        address[1] = mid;
        address[2] = lo;
    }

    friend constexpr bool operator==(const BulkBlockAddress&, const BulkBlockAddress&) = default;
};

// The blocks that the editor core's bulk transfers name on their own.
namespace BulkBlocks {
// Header of the multi's blocks (bulk kind 0).
inline constexpr BulkBlockAddress kMulti{0x0E, 0x5F, 0x00, 0};
// Header of a normal voice's blocks (bulk kind 3).
inline constexpr BulkBlockAddress kNormalVoice{0x0E, 0x0F, 0x00, 3};
// Header of a drum voice's blocks (bulk kind 3).
inline constexpr BulkBlockAddress kDrumVoice{0x0E, 0x2F, 0x00, 3};
// The end block that closes a transfer (no kind).
inline constexpr BulkBlockAddress kEnd{0x11, 0x00, 0x00, BulkBlockAddress::kNoKind};
} // namespace BulkBlocks
