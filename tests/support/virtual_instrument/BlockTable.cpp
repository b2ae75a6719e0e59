/*
 * Describes the bulk blocks through two constant tables, kFramed and kSystem, and a few coded
 * address ranges for names and favourites. The lookups share find(), while answer() joins the
 * rest: it resolves a 0E request with target(), settles a part's kind through partKind(), lists
 * the data blocks with order() and closes them with a matching 0F footer. Stand-alone blocks skip
 * that path and answer as themselves. No state is kept here; memory and configuration are only
 * read, at the time of the call.
 */
#include "tests/support/virtual_instrument/BlockTable.h"

#include "tests/support/virtual_instrument/Memory.h"

namespace vi {

namespace {

constexpr DumpKind NV = DumpKind::NormalVoice;
constexpr DumpKind DV = DumpKind::DrumVoice;
constexpr DumpKind MU = DumpKind::Multi;
constexpr DumpKind PF = DumpKind::Performance;
constexpr DumpKind MA = DumpKind::Master;
constexpr DumpKind RE = DumpKind::Remote;

// Each row gives the high byte, the first and last middle byte, the data length and the kind. Row
// order matters: order() walks the rows from top to bottom and pairs 41 with 42, and 37 with 38,
// only while they are neighbours. Ranges under one high byte must not overlap, since find() takes
// the first match.
constexpr BulkBlockSpec kFramed[] = {
    // Normal voice: common, reverb, chorus, insertions A, B, L, common 2,
    // arpeggio, element oscillator and filter blocks.
    {0x40, 0x00, 0x00, 80, NV},
    {0x40, 0x01, 0x01, 38, NV},
    {0x40, 0x02, 0x02, 40, NV},
    {0x40, 0x03, 0x03, 36, NV},
    {0x40, 0x04, 0x04, 36, NV},
    {0x40, 0x05, 0x05, 68, NV},
    {0x40, 0x06, 0x06, 60, NV},
    {0x40, 0x30, 0x30, 86, NV},
    {0x41, 0x00, 0x07, 88, NV},
    {0x42, 0x00, 0x07, 74, NV},
    // Drum voice: the same, common 2 at 46 08, then the 73 keys.
    {0x46, 0x00, 0x00, 72, DV},
    {0x46, 0x01, 0x01, 38, DV},
    {0x46, 0x02, 0x02, 40, DV},
    {0x46, 0x03, 0x03, 36, DV},
    {0x46, 0x04, 0x04, 36, DV},
    {0x46, 0x05, 0x05, 68, DV},
    {0x46, 0x08, 0x08, 24, DV},
    {0x46, 0x30, 0x30, 86, DV},
    {0x47, 0x00, 0x48, 46, DV},
    // Multi: common, reverb, chorus, insertions, master EQ and effect,
    // arpeggio common, parts, arpeggio parts, audio-input part.
    {0x36, 0x00, 0x00, 80, MU},
    {0x36, 0x01, 0x01, 38, MU},
    {0x36, 0x02, 0x02, 40, MU},
    {0x36, 0x03, 0x03, 36, MU},
    {0x36, 0x04, 0x04, 36, MU},
    {0x36, 0x10, 0x10, 20, MU},
    {0x36, 0x11, 0x11, 38, MU},
    {0x36, 0x30, 0x30, 14, MU},
    {0x37, 0x00, 0x0F, 62, MU},
    {0x38, 0x00, 0x0F, 72, MU},
    {0x39, 0x40, 0x40, 8, MU},
    // Performance: as the multi, with four parts.
    {0x30, 0x00, 0x00, 81, PF},
    {0x30, 0x01, 0x01, 38, PF},
    {0x30, 0x02, 0x02, 40, PF},
    {0x30, 0x03, 0x03, 36, PF},
    {0x30, 0x04, 0x04, 36, PF},
    {0x30, 0x10, 0x10, 20, PF},
    {0x30, 0x11, 0x11, 38, PF},
    {0x30, 0x30, 0x30, 13, PF},
    {0x31, 0x00, 0x03, 63, PF},
    {0x34, 0x00, 0x03, 72, PF},
    {0x35, 0x40, 0x40, 8, PF},
    // Master: common, zones.
    {0x33, 0x00, 0x00, 32, MA},
    {0x32, 0x00, 0x03, 16, MA},
    // Remote template: common, controllers.
    {0x01, 0x00, 0x00, 27, RE},
    {0x01, 0x10, 0x1B, 26, RE},
};
// Ten normal voice, nine drum voice, eleven multi, eleven performance, two master and two remote
// rows; a row lost or added by accident stops the build.
static_assert(std::size(kFramed) == 45);

// The kind is not used for these.
constexpr BulkBlockSpec kSystem[] = {
    {0x00, 0x00, 0x00, 68, NV}, // common
    {0x00, 0x40, 0x40, 8, NV},  // audio-input part
    {0x00, 0x03, 0x03, 36, NV}, // audio-input insertion A
    {0x00, 0x04, 0x04, 36, NV}, // and B
    {0x00, 0x20, 0x20, 20, NV}, // master EQ
    {0x00, 0x21, 0x21, 38, NV}, // master effect
    {0x00, 0x05, 0x05, 22, NV}, // sequencer
    {0x00, 0x50, 0x55, 10, NV}, // quick setups
    {0x00, 0x06, 0x06, 5, NV},  // remote settings
};
static_assert(std::size(kSystem) == 9);

constexpr std::size_t kNameBlockLength = 448;
constexpr std::size_t kMultiNamesLength = 2560;

// Returns a pointer into a constant table, so it stays valid, or null when no row covers the
// address. For example 42 05 00 falls in the row 42 00-07 and yields length 74.
const BulkBlockSpec* find(std::span<const BulkBlockSpec> table, Address block)
{
    // A block is named by its start, where the low byte is 0; 42 05 01 points inside a block and
    // matches nothing.
    if (block.lo != 0)
        return nullptr;
    for (const BulkBlockSpec& spec : table)
        if (spec.hi == block.hi && block.mid >= spec.midFirst && block.mid <= spec.midLast)
            return &spec;
    return nullptr;
}

Target voiceSlot(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program, DumpKind kind)
{
    return {Target::Kind::StoredVoice, kind, msb, lsb, program};
}

} // namespace

const char* toString(DumpKind kind)
{
    switch (kind) {
    case DumpKind::NormalVoice:
        return "normal voice";
    case DumpKind::DrumVoice:
        return "drum voice";
    case DumpKind::Multi:
        return "multi";
    case DumpKind::Performance:
        return "performance";
    case DumpKind::Master:
        return "master";
    case DumpKind::Remote:
        return "remote";
    }
    return "?";
}

std::span<const BulkBlockSpec> BlockTable::framedBlocks()
{
    return kFramed;
}

std::span<const BulkBlockSpec> BlockTable::systemBlocks()
{
    return kSystem;
}

std::optional<DumpKind> BlockTable::kindOf(Address block)
{
    if (const BulkBlockSpec* spec = find(kFramed, block))
        return spec->kind;
    return std::nullopt;
}

bool BlockTable::isSystemBlock(Address block)
{
    return find(kSystem, block) != nullptr;
}

bool BlockTable::isNameBlock(Address block)
{
    if (block.hi != 0x70)
        return false;
    switch (block.mid) {
    case 0x20:
        return block.lo <= 0x7F;
    case 0x10:
        return block.lo <= 0x0F;
    case 0x30:
        return block.lo == 0x00;
    default:
        return false;
    }
}

bool BlockTable::isFavouriteBlock(Address block)
{
    // A bank size of 0 marks a middle byte that is no favourite bank.
    return block.hi == 0x71 && block.lo == 0x00 && Memory::favouriteBankSize(block.mid) > 0;
}

std::optional<std::size_t> BlockTable::lengthOf(Address block)
{
    // The address sets tried here are disjoint, so their order does not affect the result. A
    // header or footer such as 0E 0F 00 matches none of them and ends at nullopt.
    if (const BulkBlockSpec* spec = find(kFramed, block))
        return spec->length;
    if (const BulkBlockSpec* spec = find(kSystem, block))
        return spec->length;
    if (isNameBlock(block))
        return block.mid == 0x30 ? kMultiNamesLength : kNameBlockLength;
    if (isFavouriteBlock(block))
        return Memory::favouriteBankSize(block.mid);
    return std::nullopt;
}

// Maps the two address bytes to a bank and slot, or to an edit buffer. Edit buffers take only al
// 0, and banks that are not full refuse slots past their end, so callers get nullopt instead of a
// target that does not exist.
std::optional<Target> BlockTable::target(std::uint8_t am, std::uint8_t al)
{
    using K = Target::Kind;
    if (al > 0x7F)
        return std::nullopt;
    // Here am doubles as the bank's low byte: 03 10 is slot 16 of bank 3F 03.
    if (am <= 0x08)
        return voiceSlot(0x3F, am, al, NV);
    switch (am) {
    case 0x09:
        return voiceSlot(0x00, 0x00, al, NV);
    case 0x0A:
    case 0x0B:
    case 0x0C:
        // am 09 is taken by bank 00 00, so the banks after it sit one lower than am: 0A 05 is slot
        // 5 of bank 3F 09.
        return voiceSlot(0x3F, static_cast<std::uint8_t>(am - 1), al, NV);
    case 0x0F:
        return al == 0 ? std::optional<Target>(Target{K::VoiceEdit, NV}) : std::nullopt;
    case 0x20:
        return al < 0x48 ? std::optional<Target>(voiceSlot(0x3F, 0x20, al, DV)) : std::nullopt;
    case 0x21:
        return al == 0 ? std::optional<Target>(voiceSlot(0x7F, 0x00, al, DV)) : std::nullopt;
    case 0x28:
        return al < 0x20 ? std::optional<Target>(voiceSlot(0x3F, 0x28, al, DV)) : std::nullopt;
    case 0x2F:
        return al == 0 ? std::optional<Target>(Target{K::VoiceEdit, DV}) : std::nullopt;
    case 0x30:
        return al < 0x10 ? std::optional<Target>(Target{K::PartVoice, NV, 0, 0, al}) : std::nullopt;
    case 0x31:
        // One mixing voice has two addresses: 31 05 names slot 5 as a stored voice, and 31 45
        // names the same slot as empty. The mask strips the 40 so that both give the same slot
        // number.
        if (al < 0x10)
            return voiceSlot(0x3F, 0x3C, al, NV);
        if (al >= 0x40 && al < 0x50)
            return Target{K::EmptyMixingVoice, NV, 0x3F, 0x3C, static_cast<std::uint16_t>(al & 0x0F)};
        return std::nullopt;
    case 0x40:
    case 0x41:
        // The two am values form one run of 256 slots: 41 05 becomes 128 + 5 = 133.
        return Target{K::StoredPerformance, PF, 0, 0, static_cast<std::uint16_t>((am - 0x40) * 128 + al)};
    case 0x4F:
        return al == 0 ? std::optional<Target>(Target{K::PerformanceEdit, PF}) : std::nullopt;
    case 0x5F:
        return al == 0 ? std::optional<Target>(Target{K::MultiEdit, MU}) : std::nullopt;
    case 0x60:
        return al < 0x32 ? std::optional<Target>(Target{K::StoredRemote, RE, 0, 0, al}) : std::nullopt;
    case 0x6F:
        return al == 0 ? std::optional<Target>(Target{K::RemoteEdit, RE}) : std::nullopt;
    case 0x70:
        return Target{K::StoredMaster, MA, 0, 0, al};
    case 0x7F:
        return al == 0 ? std::optional<Target>(Target{K::MasterEdit, MA}) : std::nullopt;
    default:
        return std::nullopt;
    }
}

std::optional<DumpKind> BlockTable::partKind(const Memory& memory, std::uint8_t part)
{
    // Reads the part's two bank select bytes in one go. A read that does not bring both gives no
    // kind, just as an unknown bank does.
    const auto selection = memory.read({0x37, part, 0x01}, 2);
    if (selection.size() != 2)
        return std::nullopt;
    switch (Memory::bankType(selection[0], selection[1])) {
    case VoiceType::Normal:
        return NV;
    case VoiceType::Drum:
        return DV;
    case VoiceType::None:
        break;
    }
    return std::nullopt;
}

Area BlockTable::areaOf(DumpKind kind)
{
    switch (kind) {
    case DumpKind::NormalVoice:
        return Area::NormalVoice;
    case DumpKind::DrumVoice:
        return Area::DrumVoice;
    case DumpKind::Multi:
        return Area::Multi;
    case DumpKind::Performance:
        return Area::Performance;
    case DumpKind::Master:
        return Area::Master;
    case DumpKind::Remote:
        return Area::Remote;
    }
    return Area::System;
}

// Expands the rows of one kind into block addresses. A normal voice gives its eight 40 blocks,
// then 41 00, 42 00, 41 01, 42 01 and so on up to 42 07, 24 blocks in all.
std::vector<Address> BlockTable::order(DumpKind kind, Config::MultiBlockOrder multiOrder)
{
    std::vector<Address> blocks;
    // Blocks of one kind whose instances go in turn with the next row's.
    const auto interleaved = [&](std::uint8_t first, std::uint8_t second) {
        return (kind == NV && first == 0x41 && second == 0x42) ||
               (kind == MU && multiOrder == Config::MultiBlockOrder::Interleaved && first == 0x37 && second == 0x38);
    };
    const std::span<const BulkBlockSpec> table = kFramed;
    for (std::size_t i = 0; i < table.size(); ++i) {
        const BulkBlockSpec& spec = table[i];
        if (spec.kind != kind)
            continue;
        // Checking that a next row exists comes first, since the last row has no neighbour to
        // read.
        if (i + 1 < table.size() && interleaved(spec.hi, table[i + 1].hi)) {
            const BulkBlockSpec& next = table[i + 1];
            // The first row's range drives both rows, so a pair must cover the same middle bytes.
            // The counter is wider than a byte, so the loop would end even with a last value of
            // FF.
            for (unsigned mid = spec.midFirst; mid <= spec.midLast; ++mid) {
                blocks.push_back({spec.hi, static_cast<std::uint8_t>(mid), 0});
                blocks.push_back({next.hi, static_cast<std::uint8_t>(mid), 0});
            }
            // The neighbour's blocks are already listed; without this step they would be listed a
            // second time.
            ++i;
            continue;
        }
        for (unsigned mid = spec.midFirst; mid <= spec.midLast; ++mid)
            blocks.push_back({spec.hi, static_cast<std::uint8_t>(mid), 0});
    }
    return blocks;
}

// A framed dump is requested by its header address, a stand-alone block by its own. A framed data
// block asked for directly, such as 40 00 00, is refused.
BlockTable::Answer BlockTable::answer(Address request, const Memory& memory, const Config& config)
{
    Answer answer;
    if (request.hi == 0x0E) {
        const auto wanted = target(request.mid, request.lo);
        // The empty form of a mixing voice is something the answer may contain, not something to
        // ask for, so 0E 31 45 is refused like an unknown target.
        if (!wanted || wanted->kind == Target::Kind::EmptyMixingVoice) {
            answer.refused = "no such dump";
            return answer;
        }
        DumpKind kind = wanted->dump;
        if (wanted->kind == Target::Kind::PartVoice) {
            const auto partDump = partKind(memory, request.lo);
            if (!partDump) {
                // partKind() gives nullopt for several reasons, so the bank is read again to tell
                // them apart. Bank 3F 32 leaves both blocks and refused empty, which means silence
                // without an error.
                const auto bank = memory.read({0x37, request.lo, 0x01}, 2);
                if (bank.size() != 2 || bank[0] != 0x3F || bank[1] != 0x32)
                    answer.refused = "part " + std::to_string(request.lo) + " plays no voice of a known bank";
                return answer;
            }
            kind = *partDump;
        }
        // A mixing voice slot with nothing stored is answered by a bare header and footer with 40
        // set in the low byte: a request for 0E 31 05 gets 0E 31 45 and 0F 31 45, with no data
        // blocks between.
        if (wanted->isMixingVoice() && !memory.voice(0x3F, 0x3C, static_cast<std::uint8_t>(wanted->slot))) {
            const std::uint8_t empty = static_cast<std::uint8_t>(request.lo | 0x40);
            answer.blocks = {{0x0E, 0x31, empty}, {0x0F, 0x31, empty}};
            return answer;
        }
        // The request address is also the header address, so it goes back unchanged in front; the
        // footer differs from it only in the first byte.
        answer.blocks.push_back(request);
        for (Address block : order(kind, config.multiBlockOrder))
            answer.blocks.push_back(block);
        answer.blocks.push_back({0x0F, request.mid, request.lo});
        return answer;
    }
    // This must come before the general test below, because isNameBlock() accepts 70 20 40 to 70
    // 20 7F and would answer them whatever the switch says.
    if (request.hi == 0x70 && request.mid == 0x20 && request.lo >= 0x40 && !config.answerUpperWaveformNames) {
        answer.refused = "waveform names above 70 20 3F are not answered";
        return answer;
    }
    if (isSystemBlock(request) || isNameBlock(request) || isFavouriteBlock(request)) {
        answer.blocks.push_back(request);
        return answer;
    }
    answer.refused = "not a block a request can name";
    return answer;
}

} // namespace vi
