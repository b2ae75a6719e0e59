#pragma once

// The rows of the block table: every block the bulk dump assistant can
// receive or send, grouped by the holder that keeps it. A row stands for a
// run of blocks: its middle byte runs over midCount values from mid (the
// block number is the index in that run where byCount says so), its low
// byte over loCount values from lo. Holders keep their blocks in row order,
// the low byte innermost. Internal to the library.

#include <array>
#include <cstddef>
#include <cstdint>

namespace BDA::detail {

enum class Holder : std::uint8_t {
    Header,
    Footer,
    NormalVoice,
    DrumVoice,
    Multi,
    Performance,
    Master,
    Remote,
    System,
    EditorName,
    FileDump,
    ScreenCap,
    Favorite,
};
inline constexpr std::size_t kHolderCount = 13;

// Where a block's number comes from.
enum class Numbered : std::uint8_t {
    No,    // 0
    ByMid, // the index in the run of middle bytes
    ByLo,  // the index in the run of low bytes
    IsMid, // the middle byte itself (an element of a voice)
};

struct BlockRow {
    Holder holder;
    std::uint16_t id;
    std::uint8_t hi;
    std::uint8_t mid;
    std::uint8_t midCount;
    std::uint8_t lo;
    std::uint16_t loCount;
    std::uint8_t creatorIndex;
    Numbered numbered;
    // The creator index grows with the middle byte's index (one executer
    // per block).
    bool executerPerMid = false;
};

using H = Holder;
using N = Numbered;

// Data and system blocks, editor-name and screen-capture blocks. The
// element blocks of a normal voice interleave (41 k, 42 k for each k), as a
// voice answer sends them.
inline constexpr std::array<BlockRow, 72> kDataRows = {{
    {H::NormalVoice, 61, 0x40, 0x00, 1, 0x00, 1, 3, N::No},
    {H::NormalVoice, 62, 0x40, 0x01, 1, 0x00, 1, 4, N::No},
    {H::NormalVoice, 63, 0x40, 0x02, 1, 0x00, 1, 5, N::No},
    {H::NormalVoice, 64, 0x40, 0x03, 1, 0x00, 1, 6, N::No},
    {H::NormalVoice, 65, 0x40, 0x04, 1, 0x00, 1, 7, N::No},
    {H::NormalVoice, 66, 0x40, 0x05, 1, 0x00, 1, 8, N::No},
    {H::NormalVoice, 67, 0x40, 0x06, 1, 0x00, 1, 9, N::No},
    {H::NormalVoice, 68, 0x40, 0x30, 1, 0x00, 1, 10, N::No},
    {H::NormalVoice, 69, 0x41, 0x00, 1, 0x00, 1, 11, N::IsMid},
    {H::NormalVoice, 70, 0x42, 0x00, 1, 0x00, 1, 12, N::IsMid},
    {H::NormalVoice, 69, 0x41, 0x01, 1, 0x00, 1, 11, N::IsMid},
    {H::NormalVoice, 70, 0x42, 0x01, 1, 0x00, 1, 12, N::IsMid},
    {H::NormalVoice, 69, 0x41, 0x02, 1, 0x00, 1, 11, N::IsMid},
    {H::NormalVoice, 70, 0x42, 0x02, 1, 0x00, 1, 12, N::IsMid},
    {H::NormalVoice, 69, 0x41, 0x03, 1, 0x00, 1, 11, N::IsMid},
    {H::NormalVoice, 70, 0x42, 0x03, 1, 0x00, 1, 12, N::IsMid},
    {H::NormalVoice, 69, 0x41, 0x04, 1, 0x00, 1, 11, N::IsMid},
    {H::NormalVoice, 70, 0x42, 0x04, 1, 0x00, 1, 12, N::IsMid},
    {H::NormalVoice, 69, 0x41, 0x05, 1, 0x00, 1, 11, N::IsMid},
    {H::NormalVoice, 70, 0x42, 0x05, 1, 0x00, 1, 12, N::IsMid},
    {H::NormalVoice, 69, 0x41, 0x06, 1, 0x00, 1, 11, N::IsMid},
    {H::NormalVoice, 70, 0x42, 0x06, 1, 0x00, 1, 12, N::IsMid},
    {H::NormalVoice, 69, 0x41, 0x07, 1, 0x00, 1, 11, N::IsMid},
    {H::NormalVoice, 70, 0x42, 0x07, 1, 0x00, 1, 12, N::IsMid},
    {H::DrumVoice, 72, 0x46, 0x00, 1, 0x00, 1, 13, N::No},
    {H::DrumVoice, 73, 0x46, 0x01, 1, 0x00, 1, 14, N::No},
    {H::DrumVoice, 74, 0x46, 0x02, 1, 0x00, 1, 15, N::No},
    {H::DrumVoice, 75, 0x46, 0x03, 1, 0x00, 1, 16, N::No},
    {H::DrumVoice, 76, 0x46, 0x04, 1, 0x00, 1, 17, N::No},
    {H::DrumVoice, 77, 0x46, 0x05, 1, 0x00, 1, 18, N::No},
    {H::DrumVoice, 78, 0x46, 0x08, 1, 0x00, 1, 19, N::No},
    {H::DrumVoice, 79, 0x46, 0x30, 1, 0x00, 1, 20, N::No},
    {H::DrumVoice, 80, 0x47, 0x00, 73, 0x00, 1, 21, N::ByMid},
    {H::Multi, 82, 0x36, 0x00, 1, 0x00, 1, 22, N::No},
    {H::Multi, 83, 0x36, 0x01, 1, 0x00, 1, 23, N::No},
    {H::Multi, 84, 0x36, 0x02, 1, 0x00, 1, 24, N::No},
    {H::Multi, 85, 0x36, 0x03, 1, 0x00, 1, 25, N::No},
    {H::Multi, 86, 0x36, 0x04, 1, 0x00, 1, 26, N::No},
    {H::Multi, 87, 0x36, 0x10, 1, 0x00, 1, 27, N::No},
    {H::Multi, 88, 0x36, 0x11, 1, 0x00, 1, 28, N::No},
    {H::Multi, 89, 0x36, 0x30, 1, 0x00, 1, 29, N::No},
    {H::Multi, 90, 0x37, 0x00, 16, 0x00, 1, 30, N::ByMid},
    {H::Multi, 91, 0x38, 0x00, 16, 0x00, 1, 31, N::ByMid},
    {H::Multi, 92, 0x39, 0x40, 1, 0x00, 1, 32, N::No},
    {H::Performance, 94, 0x30, 0x00, 1, 0x00, 1, 33, N::No},
    {H::Performance, 95, 0x30, 0x01, 1, 0x00, 1, 34, N::No},
    {H::Performance, 96, 0x30, 0x02, 1, 0x00, 1, 35, N::No},
    {H::Performance, 97, 0x30, 0x03, 1, 0x00, 1, 36, N::No},
    {H::Performance, 98, 0x30, 0x04, 1, 0x00, 1, 37, N::No},
    {H::Performance, 99, 0x30, 0x10, 1, 0x00, 1, 38, N::No},
    {H::Performance, 100, 0x30, 0x11, 1, 0x00, 1, 39, N::No},
    {H::Performance, 101, 0x30, 0x30, 1, 0x00, 1, 40, N::No},
    {H::Performance, 102, 0x31, 0x00, 4, 0x00, 1, 41, N::ByMid},
    {H::Performance, 103, 0x34, 0x00, 4, 0x00, 1, 42, N::ByMid},
    {H::Performance, 104, 0x35, 0x40, 1, 0x00, 1, 43, N::No},
    {H::Master, 106, 0x33, 0x00, 1, 0x00, 1, 44, N::No},
    {H::Master, 107, 0x32, 0x00, 4, 0x00, 1, 45, N::ByMid},
    {H::Remote, 109, 0x01, 0x00, 1, 0x00, 1, 46, N::No},
    {H::Remote, 110, 0x01, 0x10, 12, 0x00, 1, 47, N::ByMid},
    {H::System, 49, 0x00, 0x00, 1, 0x00, 1, 48, N::No},
    {H::System, 50, 0x00, 0x40, 1, 0x00, 1, 49, N::No},
    {H::System, 51, 0x00, 0x03, 1, 0x00, 1, 50, N::No},
    {H::System, 52, 0x00, 0x04, 1, 0x00, 1, 51, N::No},
    {H::System, 53, 0x00, 0x20, 1, 0x00, 1, 52, N::No},
    {H::System, 54, 0x00, 0x21, 1, 0x00, 1, 53, N::No},
    {H::System, 58, 0x00, 0x05, 1, 0x00, 1, 55, N::No},
    {H::System, 57, 0x00, 0x50, 6, 0x00, 1, 54, N::ByMid},
    {H::System, 59, 0x00, 0x06, 1, 0x00, 1, 56, N::No},
    {H::EditorName, 112, 0x70, 0x20, 1, 0x00, 64, 57, N::ByLo},
    {H::EditorName, 113, 0x70, 0x10, 1, 0x00, 16, 58, N::ByLo},
    {H::EditorName, 114, 0x70, 0x30, 1, 0x00, 1, 59, N::No},
    {H::ScreenCap, 116, 0x51, 0x00, 1, 0x00, 1, 61, N::No},
}};

// Headers and footers: header id, footer id, and the run of targets. The
// remote footers carry their headers' ids; every other footer's id is the
// header's + 18.
struct HeaderRow {
    std::uint16_t headerId;
    std::uint16_t footerId;
    std::uint8_t mid;
    std::uint8_t midCount;
    std::uint16_t loCount;
};

inline constexpr std::array<HeaderRow, 17> kHeaderRows = {{
    {1, 19, 0x00, 9, 128},
    {2, 20, 0x09, 1, 128},
    {3, 21, 0x0A, 3, 128},
    {4, 22, 0x0F, 1, 1},
    {5, 23, 0x20, 1, 72},
    {7, 25, 0x21, 1, 1},
    {6, 24, 0x28, 1, 32},
    {8, 26, 0x2F, 1, 1},
    {9, 27, 0x30, 1, 16},
    {10, 28, 0x31, 1, 16},
    {11, 29, 0x5F, 1, 1},
    {12, 30, 0x40, 2, 128},
    {13, 31, 0x4F, 1, 1},
    {14, 32, 0x70, 1, 128},
    {15, 33, 0x7F, 1, 1},
    {16, 16, 0x60, 1, 50},
    {17, 17, 0x6F, 1, 1},
}};

inline constexpr std::array<BlockRow, 11> kFileDumpRows = {{
    {H::FileDump, 37, 0x0C, 0x00, 9, 0x00, 128, 60, N::ByMid},
    {H::FileDump, 38, 0x0C, 0x09, 1, 0x00, 128, 60, N::No},
    {H::FileDump, 39, 0x0C, 0x0A, 3, 0x00, 128, 60, N::ByMid},
    {H::FileDump, 40, 0x0C, 0x20, 1, 0x00, 72, 60, N::No},
    {H::FileDump, 42, 0x0C, 0x21, 1, 0x00, 1, 60, N::No},
    {H::FileDump, 41, 0x0C, 0x28, 1, 0x00, 32, 60, N::No},
    {H::FileDump, 43, 0x0C, 0x31, 1, 0x00, 16, 60, N::No},
    {H::FileDump, 44, 0x0C, 0x10, 16, 0x00, 128, 60, N::ByMid},
    {H::FileDump, 45, 0x0C, 0x50, 1, 0x00, 128, 60, N::No},
    {H::FileDump, 46, 0x0C, 0x7F, 1, 0x00, 1, 60, N::No},
    {H::FileDump, 47, 0x11, 0x00, 2, 0x00, 1, 60, N::No},
}};

inline constexpr std::array<BlockRow, 6> kFavoriteBlockRows = {{
    {H::Favorite, 118, 0x71, 0x00, 9, 0x00, 1, 62, N::ByMid, true},
    {H::Favorite, 120, 0x71, 0x09, 1, 0x00, 1, 74, N::No},
    {H::Favorite, 119, 0x71, 0x0A, 3, 0x00, 1, 71, N::ByMid, true},
    {H::Favorite, 121, 0x71, 0x20, 1, 0x00, 1, 75, N::No},
    {H::Favorite, 123, 0x71, 0x21, 1, 0x00, 1, 77, N::No},
    {H::Favorite, 122, 0x71, 0x28, 1, 0x00, 1, 76, N::No},
}};

template <std::size_t R> constexpr std::size_t blocksIn(const std::array<BlockRow, R>& rows, Holder holder)
{
    std::size_t n = 0;
    for (const BlockRow& row : rows)
        if (row.holder == holder)
            n += static_cast<std::size_t>(row.midCount) * row.loCount;
    return n;
}

constexpr std::size_t headerBlocks()
{
    std::size_t n = 0;
    for (const HeaderRow& row : kHeaderRows)
        n += static_cast<std::size_t>(row.midCount) * row.loCount;
    return n;
}

static_assert(headerBlocks() == 2241);
static_assert(blocksIn(kDataRows, H::NormalVoice) == 24);
static_assert(blocksIn(kDataRows, H::DrumVoice) == 81);
static_assert(blocksIn(kDataRows, H::Multi) == 41);
static_assert(blocksIn(kDataRows, H::Performance) == 17);
static_assert(blocksIn(kDataRows, H::Master) == 5);
static_assert(blocksIn(kDataRows, H::Remote) == 13);
static_assert(blocksIn(kDataRows, H::System) == 14);
static_assert(blocksIn(kDataRows, H::EditorName) == 81);
static_assert(blocksIn(kDataRows, H::ScreenCap) == 1);
static_assert(blocksIn(kFileDumpRows, H::FileDump) == 3964);
static_assert(blocksIn(kFavoriteBlockRows, H::Favorite) == 16);

} // namespace BDA::detail
