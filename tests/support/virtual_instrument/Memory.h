#pragma once

// The instrument's parameter memory: one byte array per block, the voices
// (the voice-mode voice, one per multi part, the stored banks and the
// presets) and the favourite flags. No threads, no I/O; the virtual
// instrument guards it with its lock.

#include "tests/support/virtual_instrument/Address.h"
#include "tests/support/virtual_instrument/MemoryMap.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vi {

enum class VoiceType : std::uint8_t { None, Normal, Drum };

// Blocks keyed by their high and mid byte (blockKey).
using Blocks = std::map<std::uint16_t, std::vector<std::uint8_t>>;

inline std::uint16_t blockKey(std::uint8_t hi, std::uint8_t mid)
{
    return static_cast<std::uint16_t>(hi << 8 | mid);
}

// One voice: the blocks of its type (40-42 for a normal voice, 46-47 for a
// drum voice); none for VoiceType::None.
struct VoiceImage {
    VoiceType type = VoiceType::None;
    Blocks blocks;

    static VoiceImage blank(VoiceType type);
    std::string name() const; // the 20 name characters
    bool operator==(const VoiceImage&) const = default;
};

// Which voice a voice address means.
struct Context {
    enum class Kind : std::uint8_t { VoiceMode, Part, Stored };
    Kind kind = Kind::VoiceMode;
    std::uint8_t part = 0;
    std::uint8_t msb = 0, lsb = 0, program = 0;

    static Context voiceMode() { return {}; }
    static Context ofPart(std::uint8_t part) { return {Kind::Part, part, 0, 0, 0}; }
    static Context stored(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program)
    {
        return {Kind::Stored, 0, msb, lsb, program};
    }
};

class Memory {
public:
    static constexpr std::size_t kParts = 16;

    // The start image: zero bytes with named voices; the voice-mode voice
    // and every part hold preset 3F 00, program 0. Every block's bytes are
    // zero but where zero lies outside a parameter's range: there they hold
    // the parameter's default, so every value is one an editor keeps. The
    // master effect blocks (00 21, 30 11, 36 11) are left at zero: an effect
    // parameter's range follows the effect type, and the types' rows are the
    // editor's own catalogue.
    static Memory initial();

    // A block by its start address (ah am 00); empty when there is none or
    // the context's voice has no block of that kind.
    std::span<const std::uint8_t> block(Address blockStart, Context context = Context::voiceMode()) const;
    bool setBlock(Address blockStart, std::span<const std::uint8_t> bytes, Context context = Context::voiceMode());

    // Raw bytes at address; empty (read) or false (write) when they do not
    // all lie inside one block. No side effects.
    std::vector<std::uint8_t> read(Address address, std::size_t width, Context context = Context::voiceMode()) const;
    bool write(Address address, std::span<const std::uint8_t> bytes, Context context = Context::voiceMode());

    static std::size_t widthAt(Address address) { return MemoryMap::widthAt(address); }
    static bool isParameterStart(Address address) { return MemoryMap::isParameterStart(address); }

    // Voices.
    VoiceImage& voiceModeVoice() { return m_voiceMode; }
    const VoiceImage& voiceModeVoice() const { return m_voiceMode; }
    VoiceImage& partVoice(std::size_t part) { return m_parts.at(part); }
    const VoiceImage& partVoice(std::size_t part) const { return m_parts.at(part); }

    // The type of the voices of a bank, and how many it holds (0: none).
    static VoiceType bankType(std::uint8_t msb, std::uint8_t lsb);
    static std::size_t bankSize(std::uint8_t msb, std::uint8_t lsb);
    // The user banks a voice may be stored into: 3F 09-0B, 28, 3C.
    static bool isUserBank(std::uint8_t msb, std::uint8_t lsb);

    // A stored or preset voice; none for a slot that does not exist or an
    // erased mixing voice. Presets are made from a short table, never from
    // any factory content.
    std::optional<VoiceImage> voice(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program) const;
    // Stores into a user bank; false for presets, other banks, a voice of
    // the wrong type or a slot out of range.
    bool setVoice(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program, const VoiceImage& image);
    bool eraseMixingVoice(std::uint8_t slot);

    // Favourite flags (0-3), by the bank codes of the favourite messages:
    // 00-08 presets, 09 GM, 0A-0C user, 20 preset drum, 21 GM drum, 28 user drum.
    static std::size_t favouriteBankSize(std::uint8_t bankCode);
    std::optional<std::uint8_t> favourite(std::uint8_t bankCode, std::uint8_t slot) const;
    bool setFavourite(std::uint8_t bankCode, std::uint8_t slot, std::uint8_t flag);

    // Mixing voices deleted all at once, as the end block 11 01 00 asks.
    void eraseAllMixingVoices();

    // The edit buffer of an area (Multi, Performance, Master, Remote) as one
    // image, and written back at once: every block of the image must exist
    // with its length, or nothing is written.
    static Blocks blankArea(Area area);
    Blocks editBuffer(Area area) const;
    bool setEditBuffer(Area area, const Blocks& image);

    // Stored performances (0-255), masters (0-127) and remote templates
    // (0-49). A slot never written holds a made-up image named after it.
    static std::size_t storedSlots(Area area);
    std::optional<Blocks> stored(Area area, std::size_t slot) const;
    bool setStored(Area area, std::size_t slot, const Blocks& image);

    // The name lists, numbered as the name blocks number them: user
    // waveforms 1-2048 and user arpeggios 0-255 (28 characters each), multis
    // 0-127 (20 characters). A fresh instrument holds no names.
    enum class NameList : std::uint8_t { Waveform, Arpeggio, Multi };
    static std::size_t firstName(NameList list);
    static std::size_t nameCount(NameList list);
    static std::size_t nameLength(NameList list);
    std::string name(NameList list, std::size_t number) const;
    // False for a number out of range, a name too long or a character above 7F.
    bool setName(NameList list, std::size_t number, std::string_view text);

    // All flags of a favourite bank, and all of them set at once (each 0-3;
    // the length must be the bank's).
    std::vector<std::uint8_t> favourites(std::uint8_t bankCode) const;
    bool setFavourites(std::uint8_t bankCode, std::span<const std::uint8_t> flags);

private:
    static VoiceImage preset(std::uint8_t msb, std::uint8_t lsb, std::uint8_t program);
    VoiceImage* voiceFor(Context context);
    const VoiceImage* voiceFor(Context context) const;
    std::vector<std::uint8_t>* bytesOf(Address address, Context context);
    const std::vector<std::uint8_t>* bytesOf(Address address, Context context) const;

    std::map<std::uint16_t, std::vector<std::uint8_t>> m_blocks; // system and multi
    VoiceImage m_voiceMode;
    std::array<VoiceImage, kParts> m_parts;
    std::map<std::uint32_t, VoiceImage> m_stored; // user slots written since the start
    std::map<std::uint32_t, bool> m_erased;       // mixing voices deleted
    std::map<std::uint8_t, std::vector<std::uint8_t>> m_favourites;
    std::map<std::uint32_t, Blocks> m_storedAreas; // area << 16 | slot, written since the start
    std::array<std::vector<std::string>, 3> m_names;
};

} // namespace vi
