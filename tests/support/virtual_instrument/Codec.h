#pragma once

// The instrument's side of its system-exclusive dialect: builders of the
// messages it sends and a classifier of the messages it receives. Written
// from the wire format alone, so that it disagrees with a faulty editor.

#include "tests/support/virtual_instrument/Address.h"
#include "tests/support/virtual_instrument/Config.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace vi {

enum class Kind : std::uint8_t {
    ParameterChange,  // F0 43 1n 7F 1C 00 ah am al data F7
    BulkDump,         // F0 43 0n 7F 1C BH BL 00 ah am al data CS F7
    BulkRequest,      // F0 43 2n 7F 1C 00 ah am al F7
    ParameterRequest, // F0 43 3n 7F 1C 00 ah am al F7
    ChangeRequest,    // F0 43 4n 7F 1C 00 ah am al data F7
    Acknowledge,      // F0 43 6n 02 F7
    IdentityRequest,  // F0 7E dd 06 01 F7
    IdentityReply,    // F0 7E dd 06 02 ... F7
    GmOn,             // F0 7E 7F 09 01 F7
    MasterVolume,     // F0 7F 7F 04 01 ll mm F7
    Universal,        // any other universal message
    Channel,          // a channel message (status 80-EF)
    Other,            // anything else
};
inline constexpr std::size_t kKindCount = 13;

const char* toString(Kind kind);

// What is wrong with a message; a message with any problem is malformed.
enum Problem : std::uint32_t {
    Empty = 1u << 0,
    NoEnd = 1u << 1,        // no F7 at the end: truncated or cut
    DataAbove7F = 1u << 2,  // a byte inside the frame is 80 or above
    WrongModel = 1u << 3,   // not 7F 1C 00
    WrongLength = 1u << 4,  // too short for its kind, or extra bytes
    BadCount = 1u << 5,     // a bulk dump's byte count disagrees with its length
    BadChecksum = 1u << 6,  // a bulk dump's checksum is wrong
    UnknownKind = 1u << 7,  // F0 43 with a kind nibble this dialect lacks
    ChannelShort = 1u << 8, // a channel message without all its data bytes
};

std::string describeProblems(std::uint32_t problems);

struct Parsed {
    Kind kind = Kind::Other;
    std::uint8_t device = 0; // the low nibble of byte 2 (the device ID byte of universal messages)
    Address address{};
    std::vector<std::uint8_t> data; // after the address (bulk: before the checksum)
    std::uint32_t problems = 0;

    bool malformed() const { return problems != 0; }
};

class Codec {
public:
    // The value in 7-bit groups, most significant first.
    static std::vector<std::uint8_t> valueBytes(std::uint32_t value, std::size_t width);
    static std::uint32_t valueOf(std::span<const std::uint8_t> groups);

    static std::vector<std::uint8_t> parameterChange(std::uint8_t device, Address address,
                                                     std::span<const std::uint8_t> data);
    static std::vector<std::uint8_t> parameterRequest(std::uint8_t device, Address address);
    static std::vector<std::uint8_t> changeRequest(std::uint8_t device, Address address,
                                                   std::span<const std::uint8_t> data);
    static std::vector<std::uint8_t> bulkRequest(std::uint8_t device, Address address);
    static std::vector<std::uint8_t> acknowledge(std::uint8_t device);
    // One bulk block with its byte count and checksum; empty when the data
    // is too long for a count of 14 bits.
    static std::vector<std::uint8_t> bulkDump(std::uint8_t device, Address address, std::span<const std::uint8_t> data);
    // The end block 11 00 00, or 11 01 00 that first deletes the mixing voices.
    static std::vector<std::uint8_t> endBlock(std::uint8_t device, bool eraseMixingVoices = false);
    // The header and footer 0E 31 (s|40), 0F 31 (s|40) of an empty mixing voice.
    static std::vector<std::vector<std::uint8_t>> emptyPair(std::uint8_t device, std::uint8_t slot);
    // Sets a bulk block's byte count and checksum to fit what it now holds;
    // false for a message too short to be a bulk block.
    static bool reseal(std::vector<std::uint8_t>& dump);
    static std::vector<std::uint8_t> identityRequest(std::uint8_t deviceId = 0);
    static std::vector<std::uint8_t> identityReply(const Config& config);
    static std::vector<std::uint8_t> gmOn();
    static std::vector<std::uint8_t> masterVolume(std::uint8_t low, std::uint8_t high);

    // (0 - the sum of bytes) & 7F.
    static std::uint8_t checksum(std::span<const std::uint8_t> bytes);

    // The largest data a bulk block carries.
    static constexpr std::size_t kMaxBulkData = 0x3FFF - 4;

    // Reads only inside bytes, whatever they hold.
    static Parsed classify(std::span<const std::uint8_t> bytes);
};

} // namespace vi
