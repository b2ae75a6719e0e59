/*
 * Holds the instrument's memory as byte blocks, keyed by the high and middle address bytes, and
 * fills it with made-up but repeatable contents. Voice blocks are kept apart from the rest,
 * because one voice address means different bytes depending on the Context: the voice mode, a part
 * or a stored slot. Reads and writes go through bytesOf(), which picks the block, while the
 * callers check offset and length. Stored voices and stored areas are made up on demand and take
 * up room only once changed. Start values are laid over zeroed blocks from constant tables, so
 * blocks must have their full length before setStartValues() runs.
 */
#include "tests/support/virtual_instrument/Memory.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <span>

namespace vi {

namespace {

// setStartValues() takes this key apart again as high byte << 8 | middle byte, so the two must
// agree.
std::uint16_t key(std::uint8_t hi, std::uint8_t mid)
{
    return blockKey(hi, mid);
}

// One byte per field, so no two slots share a key: bank 3F 09, program 5 gives 0x3F0905. m_stored
// and m_erased both use it.
std::uint32_t slotKey(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program)
{
    return static_cast<std::uint32_t>(msb) << 16 | static_cast<std::uint32_t>(lsb) << 8 | program;
}

bool isVoiceArea(Area area)
{
    return area == Area::NormalVoice || area == Area::DrumVoice;
}

// The names the made-up voices of each bank start with.
struct BankStem {
    std::uint8_t msb;
    std::uint8_t lsb;
    const char* stem;
};
constexpr BankStem kBankStems[] = {
    {0x3F, 0x00, "Pre1"},  {0x3F, 0x01, "Pre2"}, {0x3F, 0x02, "Pre3"}, {0x3F, 0x03, "Pre4"},  {0x3F, 0x04, "Pre5"},
    {0x3F, 0x05, "Pre6"},  {0x3F, 0x06, "Pre7"}, {0x3F, 0x07, "Pre8"}, {0x3F, 0x08, "Pre9"},  {0x3F, 0x09, "Usr1"},
    {0x3F, 0x0A, "Usr2"},  {0x3F, 0x0B, "Usr3"}, {0x00, 0x00, "GM"},   {0x3F, 0x20, "PreDr"}, {0x7F, 0x00, "GMDr"},
    {0x3F, 0x28, "UsrDr"}, {0x3F, 0x3C, "Mix"},
};
// One row for each bank that bankType() accepts; a bank added there needs a row here, or preset()
// names its voices "Voice".
static_assert(std::size(kBankStems) == 17);

// Where zero lies outside a voice parameter's range, a fresh voice holds
// the parameter's default: the high byte of its blocks (every block of that
// kind: each element, each drum key), the offset and the byte. Values
// above 127 travel as a pair (bit 7, then bits 0-6), 14-bit values as two
// 7-bit groups.
struct StartByte {
    std::uint8_t hi;
    std::uint8_t mid; // kEveryBlock: every block of the kind
    std::uint8_t offset;
    std::uint8_t value;
};
// Cannot collide with a real middle byte, since address bytes on the wire stay below 80.
constexpr std::uint8_t kEveryBlock = 0xFF;
constexpr std::uint8_t kCentre = 0x40; // 64: pan, note shift, gains, octaves

// The common block's part EQ (low frequency 56, mid frequency 141, high
// frequency 231, the gains at the centre), pan, the pitch bend range (+2,
// -2, at bendAt), and the pans of the reverb and chorus blocks.
constexpr std::array<StartByte, 14> voiceCommonStart(std::uint8_t hi, std::uint8_t bendAt)
{
    // Frequencies above 127 show the pair at work: 141 = 1 * 128 + 13 is sent as 01 0D, and 231 =
    // 1 * 128 + 103 as 01 67. The bend range is stored around 64, so +2 is 42 and -2 is 3E. Casts
    // on bendAt + 1 are needed because the sum is an int, which braces refuse to narrow.
    return {{{hi, 0x00, 31, kCentre},
             {hi, 0x00, 44, 0x00},
             {hi, 0x00, 45, 0x38},
             {hi, 0x00, 46, kCentre},
             {hi, 0x00, 48, 0x01},
             {hi, 0x00, 49, 0x0D},
             {hi, 0x00, 50, kCentre},
             {hi, 0x00, 52, 0x01},
             {hi, 0x00, 53, 0x67},
             {hi, 0x00, 54, kCentre},
             {hi, 0x00, bendAt, 0x42},
             {hi, 0x00, static_cast<std::uint8_t>(bendAt + 1), 0x3E},
             {hi, 0x01, 37, kCentre},
             {hi, 0x02, 37, kCentre}}};
}

// The voice arpeggio (block mid 30): tempo 90, velocity limits 1-127,
// quantize value 3, swing 128, the octaves at the centre, the twelve rate
// offsets (pairs from byte 50) at 128.
constexpr std::array<StartByte, 21> voiceArpeggioStart(std::uint8_t hi)
{
    // Nine fixed rows; the remaining twelve places of the array are filled by the loop below, so a
    // row added here must move the loop's start index and the array size with it.
    std::array<StartByte, 21> out{{{hi, 0x30, 2, 0x00},
                                   {hi, 0x30, 3, 0x5A},
                                   {hi, 0x30, 25, 0x01},
                                   {hi, 0x30, 26, 0x7F},
                                   {hi, 0x30, 30, 0x03},
                                   {hi, 0x30, 40, 0x01},
                                   {hi, 0x30, 41, 0x00},
                                   {hi, 0x30, 44, kCentre},
                                   {hi, 0x30, 45, kCentre}}};
    // 128 is the pair 01 00. Just the upper byte needs a row, at offsets 50, 52 and so on to 72,
    // because the block's bytes are zero beforehand.
    for (std::size_t k = 0; k < 12; ++k)
        out[9 + k] = {hi, 0x30, static_cast<std::uint8_t>(50 + 2 * k), 0x01};
    return out;
}

// An element's or a key's own EQ from the offset of its low frequency on:
// low frequency 54, low gain, high frequency 231, high gain at the centre.
constexpr std::array<StartByte, 6> elementEqStart(std::uint8_t hi, std::uint8_t at)
{
    // Offset at + 3 has no row and keeps its zero. For an element (at = 54) the rows reach byte
    // 60, for a drum key (at = 38) byte 44.
    return {{{hi, kEveryBlock, at, 0x00},
             {hi, kEveryBlock, static_cast<std::uint8_t>(at + 1), 0x36},
             {hi, kEveryBlock, static_cast<std::uint8_t>(at + 2), kCentre},
             {hi, kEveryBlock, static_cast<std::uint8_t>(at + 4), 0x01},
             {hi, kEveryBlock, static_cast<std::uint8_t>(at + 5), 0x67},
             {hi, kEveryBlock, static_cast<std::uint8_t>(at + 6), kCentre}}};
}

// An element's four scaling break points (level in the oscillator block,
// cutoff in the filter block) from at on: C1, C2, C3, C4.
constexpr std::array<StartByte, 4> breakPointsStart(std::uint8_t hi, std::uint8_t at)
{
    std::array<StartByte, 4> out{};
    // Note numbers 36, 48, 60 and 72, an octave apart, with C3 at 60.
    for (std::size_t k = 0; k < out.size(); ++k)
        out[k] = {hi, kEveryBlock, static_cast<std::uint8_t>(at + k), static_cast<std::uint8_t>(36 + 12 * k)};
    return out;
}

constexpr StartByte kNormalVoiceStart[] = {
    {0x40, 0x00, 32, kCentre}, // note shift
    {0x40, 0x06, 27, 0x0B},    // LFO tempo speed: a quarter
    // The element oscillator: wave 1, pan, velocity limits 1-127, key-on
    // delay tempo a quarter, coarse tune.
    {0x41, kEveryBlock, 3, 0x01},
    {0x41, kEveryBlock, 5, kCentre},
    {0x41, kEveryBlock, 12, 0x01},
    {0x41, kEveryBlock, 13, 0x7F},
    {0x41, kEveryBlock, 22, 0x0B},
    {0x41, kEveryBlock, 58, kCentre},
};
static_assert(std::size(kNormalVoiceStart) == 8);
constexpr auto kNormalCommonStart = voiceCommonStart(0x40, 68);
constexpr auto kNormalArpeggioStart = voiceArpeggioStart(0x40);
constexpr auto kLevelBreakPointsStart = breakPointsStart(0x41, 44);
constexpr auto kCutoffBreakPointsStart = breakPointsStart(0x42, 37);
constexpr auto kElementEqStart = elementEqStart(0x42, 54);

// Wave 2030 is 15 * 128 + 110, hence the groups 0F and 6E. preset() later overwrites this pair for
// key 0.
constexpr StartByte kDrumVoiceStart[] = {
    // A key: wave 2030, pan, coarse tune.
    {0x47, kEveryBlock, 2, 0x0F},
    {0x47, kEveryBlock, 3, 0x6E},
    {0x47, kEveryBlock, 7, kCentre},
    {0x47, kEveryBlock, 26, kCentre},
};
static_assert(std::size(kDrumVoiceStart) == 4);
constexpr auto kDrumCommonStart = voiceCommonStart(0x46, 65);
constexpr auto kDrumArpeggioStart = voiceArpeggioStart(0x46);
constexpr auto kKeyEqStart = elementEqStart(0x47, 38);

// The rest of the memory: the multi and the performance (its parts and
// part arpeggios at kEveryBlock), the master zones and the system blocks.
// Their master effect blocks keep zero: an effect parameter's range
// follows the type it belongs to.
constexpr StartByte kAreaStart[] = {
    // Multi common: A/D insertion connect "ins A \ B"; the A/D part's pan.
    {0x36, 0x00, 75, 0x01},
    {0x39, 0x40, 2, kCentre},
    // Performance common: pan, split point C3, A/D insertion connect; the
    // A/D part's pan.
    {0x30, 0x00, 31, kCentre},
    {0x30, 0x00, 66, 60},
    {0x30, 0x00, 76, 0x01},
    {0x35, 0x40, 2, kCentre},
    // A master zone: both transposes at the centre.
    {0x32, kEveryBlock, 1, kCentre},
    {0x32, kEveryBlock, 2, kCentre},
    // System common: note shift, transpose, octave shift, fixed velocity,
    // A/D insertion connect; click output "USB 3&4"; the A/D part's pan.
    {0x00, 0x00, 1, kCentre},
    {0x00, 0x00, 7, kCentre},
    {0x00, 0x00, 8, kCentre},
    {0x00, 0x00, 18, kCentre},
    {0x00, 0x00, 35, 0x01},
    {0x00, 0x05, 1, 0x01},
    {0x00, 0x40, 2, kCentre},
};
// The sum follows the groups above: multi, performance, master, system.
static_assert(std::size(kAreaStart) == 2 + 4 + 2 + 7);

// The reverb and chorus pan of a multi (36) or performance (30), and its
// arpeggio common's four offsets at 128 (pairs from offsetsAt).
constexpr std::array<StartByte, 6> effectsAndArpeggioStart(std::uint8_t hi, std::uint8_t offsetsAt)
{
    // With offsetsAt 6 the pairs start at bytes 6, 8, 10 and 12. Their lower bytes need no row, as
    // zero is already right for 128 (01 00).
    const auto at = [offsetsAt](int k) { return static_cast<std::uint8_t>(offsetsAt + 2 * k); };
    return {{{hi, 0x01, 37, kCentre},
             {hi, 0x02, 37, kCentre},
             {hi, 0x30, at(0), 0x01},
             {hi, 0x30, at(1), 0x01},
             {hi, 0x30, at(2), 0x01},
             {hi, 0x30, at(3), 0x01}}};
}

// A part (37 of the multi, 31 of the performance, whose fields from the
// reserved byte after its pan lie one byte further on: shift 1): velocity
// limits 1-127, pitch bend +2/-2, pan, note shift, the part EQ as a voice's.
constexpr std::array<StartByte, 15> partStart(std::uint8_t hi, std::uint8_t shift)
{
    // Applied from the note shift on, to fields that follow the pan at 15: the note shift is byte
    // 22 in a multi part and byte 23 in a performance part. Offsets up to the pan are the same in
    // both and stay unshifted.
    const auto at = [shift](int offset) { return static_cast<std::uint8_t>(offset + shift); };
    return {{{hi, kEveryBlock, 6, 0x01},
             {hi, kEveryBlock, 7, 0x7F},
             {hi, kEveryBlock, 10, 0x42},
             {hi, kEveryBlock, 11, 0x3E},
             {hi, kEveryBlock, 15, kCentre},
             {hi, kEveryBlock, at(22), kCentre},
             {hi, kEveryBlock, at(48), 0x00},
             {hi, kEveryBlock, at(49), 0x38},
             {hi, kEveryBlock, at(50), kCentre},
             {hi, kEveryBlock, at(52), 0x01},
             {hi, kEveryBlock, at(53), 0x0D},
             {hi, kEveryBlock, at(54), kCentre},
             {hi, kEveryBlock, at(56), 0x01},
             {hi, kEveryBlock, at(57), 0x67},
             {hi, kEveryBlock, at(58), kCentre}}};
}

// A part arpeggio (38 of the multi, 34 of the performance): velocity
// limits 1-127, quantize value 3, swing 128, the octaves at the centre, the
// twelve rate offsets (pairs from byte 36) at 128.
constexpr std::array<StartByte, 18> partArpeggioStart(std::uint8_t hi)
{
    std::array<StartByte, 18> out{{{hi, kEveryBlock, 11, 0x01},
                                   {hi, kEveryBlock, 12, 0x7F},
                                   {hi, kEveryBlock, 16, 0x03},
                                   {hi, kEveryBlock, 26, 0x01},
                                   {hi, kEveryBlock, 30, kCentre},
                                   {hi, kEveryBlock, 31, kCentre}}};
    // The twelve pairs begin at bytes 36 to 58 and follow the six fixed rows, which is why the
    // index starts at 6.
    for (std::size_t k = 0; k < 12; ++k)
        out[6 + k] = {hi, kEveryBlock, static_cast<std::uint8_t>(36 + 2 * k), 0x01};
    return out;
}

// A master EQ block (00 20, 30 10, 36 10), four bytes a band (gain,
// frequency, Q, shape or unused): each gain at the centre, each frequency
// at its default (80 Hz, 200 Hz, 500 Hz, 3.2 kHz, 8 kHz), each Q at 0.7.
constexpr std::array<StartByte, 15> masterEqStart(std::uint8_t hi, std::uint8_t mid)
{
    // Table positions, not hertz; one for each band, and their number drives the loop below.
    constexpr std::uint8_t frequencies[] = {12, 20, 28, 44, 52};
    std::array<StartByte, 15> out{};
    // Three rows per band, four bytes apart: band 1 sets bytes 4, 5 and 6 to 40, 20 and 7. The
    // fourth byte of a band keeps zero. Five bands fill the 15 rows exactly.
    for (std::size_t band = 0; band < std::size(frequencies); ++band) {
        const auto at = static_cast<std::uint8_t>(4 * band);
        out[3 * band] = {hi, mid, at, kCentre};
        out[3 * band + 1] = {hi, mid, static_cast<std::uint8_t>(at + 1), frequencies[band]};
        out[3 * band + 2] = {hi, mid, static_cast<std::uint8_t>(at + 2), 7};
    }
    return out;
}

constexpr auto kMultiCommonStart = effectsAndArpeggioStart(0x36, 6);
constexpr auto kPerformanceCommonStart = effectsAndArpeggioStart(0x30, 5);
constexpr auto kMultiPartStart = partStart(0x37, 0);
constexpr auto kPerformancePartStart = partStart(0x31, 1);
constexpr auto kMultiArpeggioStart = partArpeggioStart(0x38);
constexpr auto kPerformanceArpeggioStart = partArpeggioStart(0x34);
constexpr auto kSystemEqStart = masterEqStart(0x00, 0x20);
constexpr auto kPerformanceEqStart = masterEqStart(0x30, 0x10);
constexpr auto kMultiEqStart = masterEqStart(0x36, 0x10);

// Walks the blocks that exist rather than the rows, so a row whose block is absent does nothing.
// That lets the same tables serve the whole memory and the image of a single area. A row whose
// offset lies past the end of a block is skipped, so an empty block stays empty.
void setStartValues(Blocks& blocks, std::span<const StartByte> starts)
{
    for (auto& [blockKey, bytes] : blocks) {
        const auto hi = static_cast<std::uint8_t>(blockKey >> 8);
        const auto mid = static_cast<std::uint8_t>(blockKey & 0xFF);
        for (const StartByte& start : starts)
            if (start.hi == hi && (start.mid == kEveryBlock || start.mid == mid) && start.offset < bytes.size())
                bytes[start.offset] = start.value;
    }
}

void setStartValues(VoiceImage& image)
{
    if (image.type == VoiceType::Drum) {
        // The tables have different lengths and types, so each is wrapped in a span to fit one
        // list. No two of them set the same byte, which makes their order free.
        for (std::span<const StartByte> starts :
             {std::span<const StartByte>(kDrumCommonStart), std::span<const StartByte>(kDrumArpeggioStart),
              std::span<const StartByte>(kDrumVoiceStart), std::span<const StartByte>(kKeyEqStart)})
            setStartValues(image.blocks, starts);
        return;
    }
    for (std::span<const StartByte> starts :
         {std::span<const StartByte>(kNormalCommonStart), std::span<const StartByte>(kNormalArpeggioStart),
          std::span<const StartByte>(kNormalVoiceStart), std::span<const StartByte>(kLevelBreakPointsStart),
          std::span<const StartByte>(kCutoffBreakPointsStart), std::span<const StartByte>(kElementEqStart)})
        setStartValues(image.blocks, starts);
}

// Blocks of the areas other than the voices.
void setAreaStartValues(Blocks& blocks)
{
    // Used for the live memory by initial() and for single areas by blankArea(), so a fresh area
    // and a fresh memory start with the same bytes.
    for (std::span<const StartByte> starts :
         {std::span<const StartByte>(kAreaStart), std::span<const StartByte>(kMultiCommonStart),
          std::span<const StartByte>(kPerformanceCommonStart), std::span<const StartByte>(kMultiPartStart),
          std::span<const StartByte>(kPerformancePartStart), std::span<const StartByte>(kMultiArpeggioStart),
          std::span<const StartByte>(kPerformanceArpeggioStart), std::span<const StartByte>(kSystemEqStart),
          std::span<const StartByte>(kPerformanceEqStart), std::span<const StartByte>(kMultiEqStart)})
        setStartValues(blocks, starts);
}

// Fills the 20 name characters at the start of the common block: shorter text is padded with
// spaces, longer text is cut, and the top bit is masked off to keep data bytes below 80. The image
// must already hold its common block, or at() throws; an image of type None has none.
void nameVoice(VoiceImage& image, const std::string& text)
{
    const std::uint8_t hi = image.type == VoiceType::Drum ? 0x46 : 0x40;
    auto& common = image.blocks.at(key(hi, 0x00));
    for (std::size_t i = 0; i < 20; ++i)
        common[i] = i < text.size() ? static_cast<std::uint8_t>(text[i] & 0x7F) : ' ';
}

} // namespace

// The steps depend on their order: blocks get their length first, since setStartValues() skips
// offsets beyond the end and nameVoice() needs the common block to exist. Type None gives an image
// without blocks.
VoiceImage VoiceImage::blank(VoiceType type)
{
    VoiceImage image;
    image.type = type;
    if (type == VoiceType::None)
        return image;
    const Area area = type == VoiceType::Drum ? Area::DrumVoice : Area::NormalVoice;
    for (const BlockSpec& spec : MemoryMap::blocks()) {
        if (spec.area != area)
            continue;
        // mid is wider than the byte it stands for, so the loop ends even if midLast were FF.
        for (unsigned mid = spec.midFirst; mid <= spec.midLast; ++mid)
            image.blocks[key(spec.hi, static_cast<std::uint8_t>(mid))].assign(spec.length, 0);
    }
    setStartValues(image);
    nameVoice(image, "Init Voice");
    return image;
}

std::string VoiceImage::name() const
{
    if (type == VoiceType::None)
        return {};
    const auto& common = blocks.at(key(type == VoiceType::Drum ? 0x46 : 0x40, 0x00));
    // All 20 characters come back, padding spaces included: "Init Voice" is followed by ten
    // spaces.
    return std::string(common.begin(), common.begin() + 20);
}

Memory Memory::initial()
{
    Memory memory;
    for (const BlockSpec& spec : MemoryMap::blocks()) {
        // Voice blocks live in VoiceImage objects, so m_blocks never receives them here;
        // editBuffer() therefore cannot serve a voice area.
        if (isVoiceArea(spec.area))
            continue;
        for (unsigned mid = spec.midFirst; mid <= spec.midLast; ++mid)
            memory.m_blocks[key(spec.hi, static_cast<std::uint8_t>(mid))].assign(spec.length, 0);
    }
    setAreaStartValues(memory.m_blocks);
    // Every part plays preset 3F 00, program 0, as does the voice mode.
    const VoiceImage first = preset(0x3F, 0x00, 0);
    memory.m_voiceMode = first;
    // The part's voice image and the bank and program bytes in its 37 block (bytes 1 to 3) are two
    // records of one choice and are set together here. Writing those bytes later through write()
    // does not change m_parts.
    for (std::size_t part = 0; part < kParts; ++part) {
        memory.m_parts[part] = first;
        auto& bytes = memory.m_blocks.at(key(0x37, static_cast<std::uint8_t>(part)));
        bytes[1] = 0x3F;
        bytes[2] = 0x00;
        bytes[3] = 0x00;
    }
    // These are exactly the codes for which favouriteBankSize() is not zero. A code missing from
    // this list has no entry, so reads of it give nothing and writes to it fail.
    for (std::uint8_t code :
         {0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A, 0x0B, 0x0C, 0x20, 0x21, 0x28})
        memory.m_favourites[code].assign(favouriteBankSize(code), 0);
    // The names start as empty strings; the vector's size is what name() and setName() check
    // numbers against.
    for (NameList list : {NameList::Waveform, NameList::Arpeggio, NameList::Multi})
        memory.m_names[static_cast<std::size_t>(list)].resize(nameCount(list));
    return memory;
}

VoiceImage* Memory::voiceFor(Context context)
{
    switch (context.kind) {
    case Context::Kind::VoiceMode:
        return &m_voiceMode;
    case Context::Kind::Part:
        return context.part < kParts ? &m_parts[context.part] : nullptr;
    // Copy on first use: an untouched user slot is made up by voice() and put into m_stored, so
    // that a write changes a lasting copy. Preset banks, programs beyond the bank and erased
    // mixing voices give null. An erased slot must be filled through setVoice() before single
    // bytes of it can be written.
    case Context::Kind::Stored: {
        if (!isUserBank(context.msb, context.lsb) || context.program >= bankSize(context.msb, context.lsb))
            return nullptr;
        const std::uint32_t slot = slotKey(context.msb, context.lsb, context.program);
        auto found = m_stored.find(slot);
        if (found == m_stored.end()) {
            auto made = voice(context.msb, context.lsb, context.program);
            if (!made)
                return nullptr;
            // The copy stays even if the caller then refuses the write for its length; voice()
            // returns the same contents as before.
            found = m_stored.emplace(slot, *made).first;
        }
        return &found->second;
    }
    }
    return nullptr;
}

const VoiceImage* Memory::voiceFor(Context context) const
{
    switch (context.kind) {
    case Context::Kind::VoiceMode:
        return &m_voiceMode;
    case Context::Kind::Part:
        return context.part < kParts ? &m_parts[context.part] : nullptr;
    // Creates nothing, unlike the overload above, so null here means untouched, erased or not a
    // user slot. No bank check is needed, as both places that add to m_stored make it first.
    case Context::Kind::Stored: {
        const auto found = m_stored.find(slotKey(context.msb, context.lsb, context.program));
        return found == m_stored.end() ? nullptr : &found->second;
    }
    }
    return nullptr;
}

std::vector<std::uint8_t>* Memory::bytesOf(Address address, Context context)
{
    // The low byte is set to 0 so that the lookup depends on the block alone. Whether address.lo
    // lies inside the block is left to read() and write().
    const BlockSpec* spec = MemoryMap::blockAt({address.hi, address.mid, 0});
    if (spec == nullptr)
        return nullptr;
    // Outside the voice areas the context plays no part.
    if (!isVoiceArea(spec->area)) {
        const auto found = m_blocks.find(key(address.hi, address.mid));
        return found == m_blocks.end() ? nullptr : &found->second;
    }
    VoiceImage* image = voiceFor(context);
    if (image == nullptr)
        return nullptr;
    const auto found = image->blocks.find(key(address.hi, address.mid));
    return found == image->blocks.end() ? nullptr : &found->second;
}

const std::vector<std::uint8_t>* Memory::bytesOf(Address address, Context context) const
{
    const BlockSpec* spec = MemoryMap::blockAt({address.hi, address.mid, 0});
    if (spec == nullptr)
        return nullptr;
    if (!isVoiceArea(spec->area)) {
        const auto found = m_blocks.find(key(address.hi, address.mid));
        return found == m_blocks.end() ? nullptr : &found->second;
    }
    // An untouched stored slot has no bytes yet: read it through voice().
    const VoiceImage* image = voiceFor(context);
    if (image == nullptr)
        return nullptr;
    const auto found = image->blocks.find(key(address.hi, address.mid));
    return found == image->blocks.end() ? nullptr : &found->second;
}

// Returns a view, not a copy, so a later write() to the same block shows through it. An unknown
// block gives an empty span.
std::span<const std::uint8_t> Memory::block(Address blockStart, Context context) const
{
    const auto* bytes = bytesOf(blockStart, context);
    if (bytes == nullptr)
        return {};
    return *bytes;
}

bool Memory::setBlock(Address blockStart, std::span<const std::uint8_t> bytes, Context context)
{
    auto* target = bytesOf(blockStart, context);
    // The length must match exactly; a shorter block is refused, not filled up, and leaves the
    // target as it was.
    if (target == nullptr || bytes.size() != target->size())
        return false;
    std::copy(bytes.begin(), bytes.end(), target->begin());
    return true;
}

std::vector<std::uint8_t> Memory::read(Address address, std::size_t width, Context context) const
{
    const auto* bytes = bytesOf(address, context);
    // A range may end at the block's last byte but not run into the next block: in a block of 80
    // bytes, offset 78 allows width 2 and refuses width 3 with an empty result.
    if (bytes == nullptr || address.lo + width > bytes->size())
        return {};
    const auto first = bytes->begin() + address.lo;
    return {first, first + static_cast<std::ptrdiff_t>(width)};
}

bool Memory::write(Address address, std::span<const std::uint8_t> data, Context context)
{
    auto* bytes = bytesOf(address, context);
    // All or nothing: data that would cross the end of the block is refused before a byte is
    // copied. Values are stored as given, without a range check.
    if (bytes == nullptr || address.lo + data.size() > bytes->size())
        return false;
    std::copy(data.begin(), data.end(), bytes->begin() + address.lo);
    return true;
}

// Decides which banks exist. bankSize(), preset() and setVoice() build on it, and None stands for
// a bank the instrument lacks.
VoiceType Memory::bankType(std::uint8_t msb, std::uint8_t lsb)
{
    if ((msb == 0x3F && lsb <= 0x0B) || (msb == 0x00 && lsb == 0x00) || (msb == 0x3F && lsb == 0x3C))
        return VoiceType::Normal;
    if ((msb == 0x7F && lsb == 0x00) || (msb == 0x3F && (lsb == 0x20 || lsb == 0x28)))
        return VoiceType::Drum;
    return VoiceType::None;
}

std::size_t Memory::bankSize(std::uint8_t msb, std::uint8_t lsb)
{
    // A size of 0 makes the usual test, program >= bankSize(), refuse all programs of an unknown
    // bank, which is how voice() avoids calling preset() for one.
    if (bankType(msb, lsb) == VoiceType::None)
        return 0;
    if (msb == 0x7F)
        return 1;
    if (msb == 0x3F && lsb == 0x20)
        return 72;
    if (msb == 0x3F && lsb == 0x28)
        return 32;
    if (msb == 0x3F && lsb == 0x3C)
        return 16;
    return 128;
}

bool Memory::isUserBank(std::uint8_t msb, std::uint8_t lsb)
{
    // The banks that can be written: three normal ones (09 to 0B), the drum bank 28 and the mixing
    // voices 3C.
    return msb == 0x3F && ((lsb >= 0x09 && lsb <= 0x0B) || lsb == 0x28 || lsb == 0x3C);
}

// Depends on its arguments alone, so a preset need not be stored: asking twice gives equal voices.
// The bank must be one bankType() knows, because a blank voice of type None has no common block
// and nameVoice() would throw.
VoiceImage Memory::preset(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program)
{
    VoiceImage image = VoiceImage::blank(bankType(msb, lsb));
    const char* stem = "Voice";
    for (const BankStem& entry : kBankStems)
        if (entry.msb == msb && entry.lsb == lsb)
            stem = entry.stem;
    char text[24];
    // Programs count from 0 but names from 1: bank 3F 00, program 0 becomes "Pre1 001".
    std::snprintf(text, sizeof text, "%s %03u", stem, program + 1u);
    nameVoice(image, text);
    // A wave number that differs from voice to voice: element 0 (key 0 of
    // a drum voice), offset 02, two 7-bit groups.
    const unsigned wave = (program * 13u + lsb * 7u + msb) % 0x800u;
    auto& element = image.blocks.at(key(image.type == VoiceType::Drum ? 0x47 : 0x41, 0x00));
    element[2] = static_cast<std::uint8_t>(wave >> 7);
    element[3] = static_cast<std::uint8_t>(wave & 0x7F);
    return image;
}

std::optional<VoiceImage> Memory::voice(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program) const
{
    if (program >= bankSize(msb, lsb))
        return std::nullopt;
    const std::uint32_t slot = slotKey(msb, lsb, program);
    // Tested before the preset fallback, since an erased slot would otherwise come back as a
    // made-up voice.
    if (const auto erased = m_erased.find(slot); erased != m_erased.end() && erased->second)
        return std::nullopt;
    if (const auto found = m_stored.find(slot); found != m_stored.end())
        return found->second;
    return preset(msb, lsb, program);
}

bool Memory::setVoice(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program, const VoiceImage& image)
{
    // The image must be of the bank's own type: a drum voice is refused by the normal banks, and a
    // normal voice by bank 28.
    if (!isUserBank(msb, lsb) || program >= bankSize(msb, lsb) || image.type != bankType(msb, lsb))
        return false;
    const std::uint32_t slot = slotKey(msb, lsb, program);
    m_stored[slot] = image;
    // voice() looks at the erased marks before the stored voices, so a mark left behind would hide
    // the new voice.
    m_erased.erase(slot);
    return true;
}

bool Memory::eraseMixingVoice(std::uint8_t slot)
{
    if (slot >= bankSize(0x3F, 0x3C))
        return false;
    const std::uint32_t key = slotKey(0x3F, 0x3C, slot);
    // Dropping the stored voice is not enough, because voice() would then make up a preset; the
    // mark keeps the slot empty until setVoice() fills it. Erasing an empty slot again succeeds.
    m_stored.erase(key);
    m_erased[key] = true;
    return true;
}

std::size_t Memory::favouriteBankSize(std::uint8_t bankCode)
{
    if (bankCode <= 0x0C)
        return 128;
    switch (bankCode) {
    case 0x20:
        return 72;
    case 0x21:
        return 1;
    case 0x28:
        return 32;
    default:
        return 0;
    }
}

std::optional<std::uint8_t> Memory::favourite(std::uint8_t bankCode, std::uint8_t slot) const
{
    const auto found = m_favourites.find(bankCode);
    if (found == m_favourites.end() || slot >= found->second.size())
        return std::nullopt;
    return found->second[slot];
}

// Flags run from 0 to 3; an unknown bank code, a slot past the bank's end or a larger flag changes
// nothing.
bool Memory::setFavourite(std::uint8_t bankCode, std::uint8_t slot, std::uint8_t flag)
{
    const auto found = m_favourites.find(bankCode);
    if (found == m_favourites.end() || slot >= found->second.size() || flag > 3)
        return false;
    found->second[slot] = flag;
    return true;
}

void Memory::eraseAllMixingVoices()
{
    for (std::uint8_t slot = 0; slot < bankSize(0x3F, 0x3C); ++slot)
        eraseMixingVoice(slot);
}

Blocks Memory::blankArea(Area area)
{
    Blocks image;
    for (const BlockSpec& spec : MemoryMap::blocks()) {
        if (spec.area != area)
            continue;
        for (unsigned mid = spec.midFirst; mid <= spec.midLast; ++mid)
            image[key(spec.hi, static_cast<std::uint8_t>(mid))].assign(spec.length, 0);
    }
    setAreaStartValues(image);
    return image;
}

Blocks Memory::editBuffer(Area area) const
{
    Blocks image;
    // blankArea() supplies just the list of block keys here; the bytes come from the live memory.
    // For a voice area at() would throw, as m_blocks holds no voice blocks.
    for (const auto& [blockKey, bytes] : blankArea(area))
        image[blockKey] = m_blocks.at(blockKey);
    return image;
}

bool Memory::setEditBuffer(Area area, const Blocks& image)
{
    const Blocks blank = blankArea(area);
    // All blocks are checked before the first is written, so a refused image leaves the memory
    // unchanged. The image need not be complete: blocks it lacks keep their present bytes.
    for (const auto& [blockKey, bytes] : image) {
        const auto found = blank.find(blockKey);
        if (found == blank.end() || found->second.size() != bytes.size())
            return false;
    }
    for (const auto& [blockKey, bytes] : image)
        m_blocks.at(blockKey) = bytes;
    return true;
}

// Areas not listed have no stored slots, so stored() and setStored() refuse them.
std::size_t Memory::storedSlots(Area area)
{
    switch (area) {
    case Area::Performance:
        return 256;
    case Area::Master:
        return 128;
    case Area::Remote:
        return 50;
    default:
        return 0;
    }
}

std::optional<Blocks> Memory::stored(Area area, std::size_t slot) const
{
    if (slot >= storedSlots(area))
        return std::nullopt;
    // Slots stay below 256, so the lower 16 bits hold them and areas cannot overlap.
    const auto found = m_storedAreas.find(static_cast<std::uint32_t>(area) << 16 | static_cast<std::uint32_t>(slot));
    if (found != m_storedAreas.end())
        return found->second;
    // Made up: blank, with the slot's name in the name characters.
    Blocks image = blankArea(area);
    char text[32];
    const unsigned number = static_cast<unsigned>(slot) + 1; // slot is below 256
    // Starts out as the performance's name block and length; the master and remote branches below
    // change what differs.
    std::uint16_t nameBlock = key(0x30, 0x00);
    std::size_t nameLength = 20;
    if (area == Area::Performance) {
        std::snprintf(text, sizeof text, "Perf %03u", number);
    } else if (area == Area::Master) {
        std::snprintf(text, sizeof text, "Master %03u", number);
        nameBlock = key(0x33, 0x00);
    } else {
        std::snprintf(text, sizeof text, "Remote %02u", number);
        nameBlock = key(0x01, 0x00);
        nameLength = 13;
    }
    auto& bytes = image.at(nameBlock);
    // Pads with spaces as nameVoice() does: slot 0 of the performances reads "Perf 001" and twelve
    // spaces. The result is returned without being stored.
    for (std::size_t i = 0; i < nameLength; ++i)
        bytes[i] = i < std::strlen(text) ? static_cast<std::uint8_t>(text[i]) : ' ';
    return image;
}

bool Memory::setStored(Area area, std::size_t slot, const Blocks& image)
{
    // Works on a copy, made up if the slot is untouched, and lays the given blocks over it. A
    // block that does not fit ends the call before the copy is stored, so a refusal leaves the
    // slot as it was, while a partial image keeps the slot's other blocks.
    auto current = stored(area, slot);
    if (!current)
        return false;
    for (const auto& [blockKey, bytes] : image) {
        const auto found = current->find(blockKey);
        if (found == current->end() || found->second.size() != bytes.size())
            return false;
        found->second = bytes;
    }
    m_storedAreas[static_cast<std::uint32_t>(area) << 16 | static_cast<std::uint32_t>(slot)] = std::move(*current);
    return true;
}

std::size_t Memory::firstName(NameList list)
{
    // Waveforms are numbered from 1, so number 2048 is the last and sits at index 2047; the other
    // lists count from 0.
    return list == NameList::Waveform ? 1 : 0;
}

std::size_t Memory::nameCount(NameList list)
{
    switch (list) {
    case NameList::Waveform:
        return 2048;
    case NameList::Arpeggio:
        return 256;
    case NameList::Multi:
        return 128;
    }
    return 0;
}

std::size_t Memory::nameLength(NameList list)
{
    return list == NameList::Multi ? 20 : 28;
}

std::string Memory::name(NameList list, std::size_t number) const
{
    const auto& names = m_names[static_cast<std::size_t>(list)];
    // Waveform 0 wraps around to a huge index here, which does no harm because the next line tests
    // number against firstName() before using it.
    const std::size_t index = number - firstName(list);
    return number >= firstName(list) && index < names.size() ? names[index] : std::string{};
}

bool Memory::setName(NameList list, std::size_t number, std::string_view text)
{
    auto& names = m_names[static_cast<std::size_t>(list)];
    const std::size_t index = number - firstName(list);
    // Text is kept as given, without padding, as long as it fits the list's length. The cast
    // matters where char is signed: a byte such as E9 would be negative there and slip past the
    // comparison.
    if (number < firstName(list) || index >= names.size() || text.size() > nameLength(list) ||
        std::any_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) > 0x7F; }))
        return false;
    names[index] = std::string(text);
    return true;
}

std::vector<std::uint8_t> Memory::favourites(std::uint8_t bankCode) const
{
    const auto found = m_favourites.find(bankCode);
    return found == m_favourites.end() ? std::vector<std::uint8_t>{} : found->second;
}

bool Memory::setFavourites(std::uint8_t bankCode, std::span<const std::uint8_t> flags)
{
    // Takes a whole bank at once: the number of flags must equal the bank's size, and one flag
    // above 3 refuses them all before anything is written.
    const auto found = m_favourites.find(bankCode);
    if (found == m_favourites.end() || flags.size() != found->second.size() ||
        std::any_of(flags.begin(), flags.end(), [](std::uint8_t flag) { return flag > 3; }))
        return false;
    found->second.assign(flags.begin(), flags.end());
    return true;
}

} // namespace vi
