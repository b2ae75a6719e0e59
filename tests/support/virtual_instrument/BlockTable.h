#pragma once

// The instrument's bulk blocks: the data blocks framed by a header and a
// footer (0E am al ... 0F am al), the blocks that stand alone (system,
// names, favourites), the targets a header names, and which blocks answer
// each bulk request, in the order the instrument sends them. Transcribed on
// the instrument's side, apart from the editor's block table.

#include "tests/support/virtual_instrument/Address.h"
#include "tests/support/virtual_instrument/Config.h"
#include "tests/support/virtual_instrument/MemoryMap.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace vi {

class Memory;

// The kinds of data blocks a header frames.
enum class DumpKind : std::uint8_t { NormalVoice, DrumVoice, Multi, Performance, Master, Remote };

const char* toString(DumpKind kind);

// What a header 0E am al (and its footer 0F am al) stands for.
struct Target {
    enum class Kind : std::uint8_t {
        VoiceEdit,         // 0F (normal), 2F (drum): the voice of voice mode
        PartVoice,         // 30 pp: the voice of multi part pp
        StoredVoice,       // a voice bank's slot, presets included
        EmptyMixingVoice,  // 31 (s|40): mixing voice s is empty
        MultiEdit,         // 5F
        PerformanceEdit,   // 4F
        StoredPerformance, // 40-41 al
        MasterEdit,        // 7F
        StoredMaster,      // 70 al
        RemoteEdit,        // 6F
        StoredRemote,      // 60 al
    };
    Kind kind = Kind::VoiceEdit;
    // The blocks the dump carries; for a part voice that of its bank, which
    // the table cannot know (NormalVoice stands in).
    DumpKind dump = DumpKind::NormalVoice;
    std::uint8_t msb = 0, lsb = 0; // the bank of a stored voice
    std::uint16_t slot = 0;        // program, part, mixing voice or stored slot

    bool isMixingVoice() const { return kind == Kind::StoredVoice && msb == 0x3F && lsb == 0x3C; }
};

struct BulkBlockSpec {
    std::uint8_t hi;
    std::uint8_t midFirst;
    std::uint8_t midLast;
    std::uint16_t length; // data bytes
    DumpKind kind;
};

class BlockTable {
public:
    // The framed data blocks, by kind, in the instrument's order.
    static std::span<const BulkBlockSpec> framedBlocks();
    // The system blocks that stand alone (00 am 00).
    static std::span<const BulkBlockSpec> systemBlocks();

    // The kind of a framed data block (ah am 00), if it is one.
    static std::optional<DumpKind> kindOf(Address block);
    // The data length of any bulk block the instrument takes or sends:
    // framed, system, name and favourite blocks; none for headers,
    // footers, end blocks and unknown addresses.
    static std::optional<std::size_t> lengthOf(Address block);
    static bool isSystemBlock(Address block);
    // 70 20 00-7F (waveform names), 70 10 00-0F (arpeggio names), 70 30 00
    // (multi names).
    static bool isNameBlock(Address block);
    // 71 bb 00 for the sixteen favourite banks.
    static bool isFavouriteBlock(Address block);

    // The target of a header or footer's am al; none when the instrument has
    // no such dump.
    static std::optional<Target> target(std::uint8_t am, std::uint8_t al);
    // The kind of the voice blocks of multi part pp, from its bank select;
    // none for the pattern bank 3F 32 (no voice blocks) and unknown banks.
    static std::optional<DumpKind> partKind(const Memory& memory, std::uint8_t part);
    // The area that holds an edit buffer or stored slot of these kinds.
    static Area areaOf(DumpKind kind);

    // The data blocks of a dump, in the order the instrument sends them:
    // voice elements interleaved (41 e, 42 e), multi parts by the switch.
    static std::vector<Address> order(DumpKind kind, Config::MultiBlockOrder multiOrder);

    // The blocks that answer a bulk request, header and footer included.
    // Nothing is sent when blocks is empty: refused names why, else the
    // request asked for a part whose bank has no voice blocks.
    struct Answer {
        std::vector<Address> blocks;
        std::string refused;
    };
    static Answer answer(Address request, const Memory& memory, const Config& config);
};

} // namespace vi
