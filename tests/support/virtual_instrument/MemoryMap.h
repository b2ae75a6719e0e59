#pragma once

// The instrument's parameter memory as addresses: its blocks (one byte
// array each; a parameter change at ah am al writes the block ah am at
// offset al), the parameters wider than one byte, and the registers that
// live outside the blocks. Transcribed on the instrument's side, apart from
// the editor's own tables, so that a comparison of the two finds a slip in
// either.

#include "tests/support/virtual_instrument/Address.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace vi {

// Where a block lives and in which modes it takes parameter changes.
enum class Area : std::uint8_t {
    System,      // always open
    Multi,       // the multi edit buffer: open in the multi modes
    NormalVoice, // the voice being edited, when it is a normal voice
    DrumVoice,   // the voice being edited, when it is a drum voice
    Remote,      // the remote template being edited: always open
    Performance, // the performance edit buffer: open in performance mode
    Master,      // the master edit buffer: always open
};

struct BlockSpec {
    std::uint8_t hi;
    std::uint8_t midFirst; // instances: parts, elements, keys, controllers
    std::uint8_t midLast;
    std::uint16_t length; // data bytes
    Area area;
    bool voiceModeOnly; // a voice block the multi modes do not hold
};

// A run of multi-byte parameters: lo = loFirst, loFirst + step, ... loLast
// in the blocks hi midFirst-midLast, each width bytes wide.
struct WideRun {
    std::uint8_t hi;
    std::uint8_t midFirst;
    std::uint8_t midLast;
    std::uint8_t loFirst;
    std::uint8_t loLast;
    std::uint8_t step;
    std::uint8_t width;
};

// The registers: addresses outside the blocks.
enum class Register : std::uint8_t {
    Mode,               // 0A 00 01
    Compare,            // 0A 00 02
    CurrentPart,        // 0D 00 00
    ModeOperate,        // 70 06 00, the mode again
    VoiceMsb,           // 65 00 00
    VoiceLsb,           // 65 00 01
    VoiceProgram,       // 65 00 02
    Mute,               // 64 00 00 switch, part
    Solo,               // 64 01 00 switch, part
    Setup,              // 64 02 00 (nothing)
    SelectedPart,       // 64 03 00
    MultiNumber,        // 64 04 00
    StoreVoice,         // 70 00 00 part, bank LSB, program
    MixVoiceChanged,    // 70 00 03 n
    MixChanged,         // 70 00 04
    VoiceChanged,       // 70 00 05
    HeartBeat,          // 70 00 06
    StoreSystem,        // 70 00 07
    MultiStored,        // 70 00 08
    StoreMulti,         // 70 00 09 n
    Offline,            // 70 00 0A
    Tempo,              // 70 00 0B, two groups
    HeartBeatAlternate, // 70 01 00
    QuickSetup,         // 70 02 00
    Bypass,             // 70 03 00
    AssignableSwitches, // 70 05 00 bits, part
    TempoSource,        // 70 07 00
    RemoteTemplate,     // 01 20 00
    StoreRemote,        // 01 21 00
    Favourite,          // 71 bb nn
};

// In which modes a register takes messages.
enum class RegisterOpen : std::uint8_t { Always, Voice, Multi, VoiceOrMulti };

struct RegisterSpec {
    Address address; // for Favourite only the high byte counts
    Register id;
    std::uint8_t width; // data bytes; kAnyWidth where the instrument reads none
    RegisterOpen open;
    bool answers;  // a request gets the register's value
    bool isAction; // a command: never echoed, never answered
};
inline constexpr std::uint8_t kAnyWidth = 0xFF;

class MemoryMap {
public:
    static std::span<const BlockSpec> blocks();
    static std::span<const WideRun> wideRuns();
    static std::span<const RegisterSpec> registers();

    // The block that holds address (lo inside its length), or null.
    static const BlockSpec* blockAt(Address address);
    // The register at address, or null.
    static const RegisterSpec* registerAt(Address address);

    // The width of the parameter that starts at address: its run's width, 1
    // for other block bytes (names are one character per address), the
    // register's width; 0 where nothing starts (unknown, or inside a wider
    // parameter).
    static std::size_t widthAt(Address address);
    static bool isParameterStart(Address address);

    // The voice-mode-only part EQ inside the voice common block (40 00,
    // 46 00), from 2C to 36.
    static bool isVoicePartEq(Address address);
};

} // namespace vi
