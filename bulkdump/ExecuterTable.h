/*
 * Holds two compile-time tables and the check that ties them together. The executer rows map a
 * creator index to an executer class and a block length, ordered so that index n sits at position
 * n - 1. The favourite rows add a bank number for the indices from 62 on and repeat their lengths
 * as voice counts. A static_assert walks both tables, so a row out of order, or a favourite length
 * changed in only one table, stops the build instead of reaching run time.
 */
#pragma once

// The executer creator's table: for every creator index (1-77) the class of
// its executer and the data bytes of one of its blocks, and for the sixteen
// favourite executers the voice bank each serves. Internal to the library.

#include <array>
#include <cstddef>
#include <cstdint>

namespace BDA::detail {

// A kind does not fix a block's size: VoiceCommon has 80 bytes in row 3 and 72 in row 13. The
// length must be taken from the row.
enum class ExecuterKind : std::uint8_t {
    Header,
    Footer,
    VoiceCommon,
    VoiceCommonRev,
    VoiceCommonCho,
    VoiceCommonInsAB,
    VoiceCommonInsL,
    VoiceCommonCtrl,
    VoiceCommonArp,
    NormalVoiceElmOsc,
    NormalVoiceElmFilter,
    DrumVoiceCommonArp,
    DrumVoiceKey,
    MultiCommon,
    MultiCommonInsAB,
    MultiCommonMeq,
    MultiCommonMef,
    MultiCommonArp,
    MultiPart,
    MultiPartArp,
    MultiPartAd,
    PerfCommon,
    PerfPart,
    MasterCommon,
    MasterZone,
    RemoteCommon,
    RemoteController,
    SystemCommon,
    SystemAd,
    SystemAdInsAB,
    SystemMeq,
    SystemMef,
    SystemUserQuickSetup,
    SystemSeq,
    SystemRemote,
    EditorWaveName,
    EditorArpName,
    EditorMultiName,
    FileDump,
    ScreenCap,
    Favorite,
};

struct ExecuterRow {
    std::uint8_t index;
    ExecuterKind kind;
    // Zero is a legal value: the header, the footer and the file dump row carry it.
    std::uint32_t dataLength; // bytes
};

using K = ExecuterKind;

// The size is given explicitly so that a forgotten row cannot go unnoticed: it would be filled
// with index 0, which rowsAreKeyed rejects, and a row too many does not compile.
inline constexpr std::size_t kExecuterCount = 77;

inline constexpr std::array<ExecuterRow, kExecuterCount> kExecuterRows = {{
    {1, K::Header, 0},
    {2, K::Footer, 0},
    // normal voice 40 xx 00, 41 e 00, 42 e 00
    {3, K::VoiceCommon, 80},
    {4, K::VoiceCommonRev, 38},
    {5, K::VoiceCommonCho, 40},
    {6, K::VoiceCommonInsAB, 36},
    {7, K::VoiceCommonInsAB, 36},
    {8, K::VoiceCommonInsL, 68},
    {9, K::VoiceCommonCtrl, 60},
    {10, K::VoiceCommonArp, 86},
    {11, K::NormalVoiceElmOsc, 88},
    {12, K::NormalVoiceElmFilter, 74},
    // drum voice 46 xx 00, 47 k 00
    {13, K::VoiceCommon, 72},
    {14, K::VoiceCommonRev, 38},
    {15, K::VoiceCommonCho, 40},
    {16, K::VoiceCommonInsAB, 36},
    {17, K::VoiceCommonInsAB, 36},
    {18, K::VoiceCommonInsL, 68},
    {19, K::VoiceCommonCtrl, 24},
    {20, K::DrumVoiceCommonArp, 86},
    {21, K::DrumVoiceKey, 46},
    // multi 36 xx 00, 37 p 00, 38 p 00, 39 40 00
    {22, K::MultiCommon, 80},
    {23, K::VoiceCommonRev, 38},
    {24, K::VoiceCommonCho, 40},
    {25, K::MultiCommonInsAB, 36},
    {26, K::MultiCommonInsAB, 36},
    {27, K::MultiCommonMeq, 20},
    {28, K::MultiCommonMef, 38},
    {29, K::MultiCommonArp, 14},
    {30, K::MultiPart, 62},
    {31, K::MultiPartArp, 72},
    {32, K::MultiPartAd, 8},
    // performance 30 xx 00, 31 p 00, 34 p 00, 35 40 00
    {33, K::PerfCommon, 81},
    {34, K::VoiceCommonRev, 38},
    {35, K::VoiceCommonCho, 40},
    {36, K::MultiCommonInsAB, 36},
    {37, K::MultiCommonInsAB, 36},
    {38, K::MultiCommonMeq, 20},
    {39, K::MultiCommonMef, 38},
    {40, K::MultiCommonArp, 13},
    {41, K::PerfPart, 63},
    {42, K::MultiPartArp, 72},
    {43, K::MultiPartAd, 8},
    // master 33 00 00, 32 z 00; remote 01 00 00, 01 c 00
    {44, K::MasterCommon, 32},
    {45, K::MasterZone, 16},
    {46, K::RemoteCommon, 27},
    {47, K::RemoteController, 26},
    // system 00 xx 00
    {48, K::SystemCommon, 68},
    {49, K::SystemAd, 8},
    {50, K::SystemAdInsAB, 36},
    {51, K::SystemAdInsAB, 36},
    {52, K::SystemMeq, 20},
    {53, K::SystemMef, 38},
    {54, K::SystemUserQuickSetup, 10},
    {55, K::SystemSeq, 22},
    {56, K::SystemRemote, 5},
    // editor-only blocks, file dumps, screen capture
    {57, K::EditorWaveName, 448},
    {58, K::EditorArpName, 448},
    {59, K::EditorMultiName, 2560},
    {60, K::FileDump, 0},
    {61, K::ScreenCap, 10240},
    // favourites 71 AM 00: one byte per voice of the bank
    {62, K::Favorite, 128},
    {63, K::Favorite, 128},
    {64, K::Favorite, 128},
    {65, K::Favorite, 128},
    {66, K::Favorite, 128},
    {67, K::Favorite, 128},
    {68, K::Favorite, 128},
    {69, K::Favorite, 128},
    {70, K::Favorite, 128},
    {71, K::Favorite, 128},
    {72, K::Favorite, 128},
    {73, K::Favorite, 128},
    {74, K::Favorite, 128},
    {75, K::Favorite, 72},
    {76, K::Favorite, 32},
    {77, K::Favorite, 1},
}};

inline constexpr std::uint8_t kFirstFavoriteIndex = 62;

struct FavoriteRow {
    std::uint8_t index;
    // Cannot be computed from the index: index 74 serves bank 14, while 75 and 76 serve banks 12
    // and 13.
    std::uint16_t bank;  // the job tools' bank numbering
    // Must equal the dataLength of the executer row with the same index, since the block has one
    // byte per voice.
    std::uint16_t count; // voices of the bank
};

// In construction order.
inline constexpr std::array<FavoriteRow, 16> kFavoriteRows = {{
    {62, 0, 128},
    {63, 1, 128},
    {64, 2, 128},
    {65, 3, 128},
    {66, 4, 128},
    {67, 5, 128},
    {68, 6, 128},
    {69, 7, 128},
    {70, 8, 128},
    {71, 9, 128},
    {72, 10, 128},
    {73, 11, 128},
    {74, 14, 128},
    {75, 12, 72},
    {76, 13, 32},
    {77, 15, 1},
}};

// Runs at compile time through the static_assert below. It proves that a row can be fetched by
// position without a search, and that both tables tell the same about the favourites.
constexpr bool rowsAreKeyed()
{
    for (std::size_t i = 0; i < kExecuterRows.size(); ++i)
        if (kExecuterRows[i].index != i + 1)
            return false;
    for (std::size_t i = 0; i < kFavoriteRows.size(); ++i) {
        const FavoriteRow& favorite = kFavoriteRows[i];
        // Indices start at 1 and positions at 0, so favourite 62 reads position 61.
        const ExecuterRow& row = kExecuterRows[favorite.index - 1];
        if (favorite.index != kFirstFavoriteIndex + i || row.kind != K::Favorite || row.dataLength != favorite.count)
            return false;
    }
    // Position 60 holds index 61, the last row before the favourites. It must be of another kind,
    // or kFirstFavoriteIndex would point past the true start.
    return kExecuterRows[kFirstFavoriteIndex - 2].kind != K::Favorite;
}
static_assert(rowsAreKeyed(), "row i holds index i + 1; the favourite rows agree with the executer rows");

} // namespace BDA::detail
