/*
 * Builds the instrument's messages as byte vectors and sorts received bytes back into a Parsed
 * record. Parameter messages and requests share modelMessage(); dumps are laid out with blank
 * count and checksum bytes, which reseal() fills in. In the other direction classify() looks at
 * the first bytes and hands the maker's own messages to classifyModel(). Faults are gathered as
 * bits in problems, so a damaged message can still report its kind, address and data. Everything
 * works on its arguments alone, without shared state.
 */
#include "tests/support/virtual_instrument/Codec.h"

#include <array>
#include <cstdio>

namespace vi {

namespace {

constexpr std::uint8_t kStart = 0xF0;
constexpr std::uint8_t kEnd = 0xF7;
constexpr std::uint8_t kMaker = 0x43;
constexpr std::array<std::uint8_t, 3> kModel{0x7F, 0x1C, 0x00};

// kind holds the message type in its high four bits, and the device number is cut to the low four:
// type 10 with device 3 gives 13. Address and data bytes are copied as given, so the caller must
// keep them at 7F or below.
std::vector<std::uint8_t> modelMessage(std::uint8_t kind, std::uint8_t device, Address address,
                                       std::span<const std::uint8_t> data)
{
    std::vector<std::uint8_t> bytes{kStart,     kMaker,      static_cast<std::uint8_t>(kind | (device & 0x0F)),
                                    kModel[0],  kModel[1],   kModel[2],
                                    address.hi, address.mid, address.lo};
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.push_back(kEnd);
    return bytes;
}

// A bulk dump has its two count bytes between the second and third model bytes, so for dumps only
// the first two can be compared in a row; withThird is then false and the caller checks the third
// itself.
bool hasModel(std::span<const std::uint8_t> bytes, std::size_t at, bool withThird)
{
    if (bytes.size() < at + (withThird ? 3 : 2))
        return false;
    return bytes[at] == kModel[0] && bytes[at + 1] == kModel[1] && (!withThird || bytes[at + 2] == kModel[2]);
}

// Bytes beyond the end of the span stay 0, so a message cut short still yields the part of its
// address that arrived.
Address addressAt(std::span<const std::uint8_t> bytes, std::size_t at)
{
    Address address;
    if (at < bytes.size())
        address.hi = bytes[at];
    if (at + 1 < bytes.size())
        address.mid = bytes[at + 1];
    if (at + 2 < bytes.size())
        address.lo = bytes[at + 2];
    return address;
}

// The bytes from first up to the end of the frame (before F7 when present).
std::vector<std::uint8_t> dataFrom(std::span<const std::uint8_t> bytes, std::size_t first, std::size_t end)
{
    // This also covers frames that end before their data would start, where the iterators would
    // otherwise be in the wrong order.
    if (first >= end)
        return {};
    return {bytes.begin() + static_cast<std::ptrdiff_t>(first), bytes.begin() + static_cast<std::ptrdiff_t>(end)};
}

// Needs at least three bytes, which classify() ensures, because the status byte is read at once.
// Its high half selects the message type and its low half is the device: 23 is a bulk request for
// device 3.
void classifyModel(std::span<const std::uint8_t> bytes, std::size_t frameEnd, Parsed& parsed)
{
    const std::uint8_t status = bytes[2];
    parsed.device = status & 0x0F;
    switch (status >> 4) {
    case 0x1:
    case 0x4:
        parsed.kind = (status >> 4) == 0x1 ? Kind::ParameterChange : Kind::ChangeRequest;
        if (!hasModel(bytes, 3, true))
            parsed.problems |= WrongModel;
        // Nine bytes come before the data: F0, maker, status, three model bytes and three address
        // bytes. Fewer means the address is incomplete; a change with no data at all is not
        // flagged.
        if (frameEnd < 9)
            parsed.problems |= WrongLength;
        parsed.address = addressAt(bytes, 6);
        parsed.data = dataFrom(bytes, 9, frameEnd);
        return;
    case 0x2:
    case 0x3:
        parsed.kind = (status >> 4) == 0x2 ? Kind::BulkRequest : Kind::ParameterRequest;
        if (!hasModel(bytes, 3, true))
            parsed.problems |= WrongModel;
        // Requests carry no data, so F7 must follow the address directly.
        if (frameEnd != 9)
            parsed.problems |= WrongLength;
        parsed.address = addressAt(bytes, 6);
        return;
    case 0x0: {
        parsed.kind = Kind::BulkDump;
        if (!hasModel(bytes, 3, false) || bytes.size() < 8 || bytes[7] != 0x00)
            parsed.problems |= WrongModel;
        // At least the ID byte, the address and the checksum.
        if (frameEnd < 12) {
            // Leaving here protects the code below, which reads the count bytes and the checksum
            // and works out lengths from frameEnd. In the shortest whole dump the address fills 8
            // to 10, the checksum is at 11 and F7 at 12.
            parsed.problems |= WrongLength;
            parsed.address = addressAt(bytes, 8);
            return;
        }
        parsed.address = addressAt(bytes, 8);
        // The checksum is the last byte of the frame; data lies between.
        parsed.data = dataFrom(bytes, 11, frameEnd - 1);
        // The count covers the ID byte, the address and the data, leaving out nine bytes: five in
        // front, the two count bytes, the checksum and F7. With 448 data bytes it is 452, sent as
        // 03 44. Without F7 the subtraction no longer fits, so a missing end always counts as a
        // bad count.
        const std::size_t count = (static_cast<std::size_t>(bytes[5]) << 7) | bytes[6];
        if (count != bytes.size() - 9 || (parsed.problems & NoEnd))
            parsed.problems |= BadCount;
        // Sums the same stretch that the count describes, from the ID byte up to the byte before
        // the checksum.
        if (Codec::checksum(bytes.subspan(7, frameEnd - 1 - 7)) != bytes[frameEnd - 1])
            parsed.problems |= BadChecksum;
        return;
    }
    case 0x6:
        parsed.kind = Kind::Acknowledge;
        // The length test comes first, so bytes[3] is read only when it exists.
        if (frameEnd != 4 || bytes[3] != 0x02)
            parsed.problems |= WrongLength;
        return;
    default:
        parsed.problems |= UnknownKind;
        return;
    }
}

} // namespace

std::string toString(Address address)
{
    // Eight characters and the closing null.
    char text[9];
    std::snprintf(text, sizeof text, "%02X %02X %02X", address.hi, address.mid, address.lo);
    return text;
}

const char* toString(Kind kind)
{
    switch (kind) {
    case Kind::ParameterChange:
        return "parameter change";
    case Kind::BulkDump:
        return "bulk dump";
    case Kind::BulkRequest:
        return "bulk request";
    case Kind::ParameterRequest:
        return "parameter request";
    case Kind::ChangeRequest:
        return "change request";
    case Kind::Acknowledge:
        return "acknowledge";
    case Kind::IdentityRequest:
        return "identity request";
    case Kind::IdentityReply:
        return "identity reply";
    case Kind::GmOn:
        return "GM on";
    case Kind::MasterVolume:
        return "master volume";
    case Kind::Universal:
        return "universal";
    case Kind::Channel:
        return "channel";
    case Kind::Other:
        return "other";
    }
    return "?";
}

std::string describeProblems(std::uint32_t problems)
{
    // The order here is the order in the text, whatever the bit values are; several faults are
    // joined with commas, and no fault gives an empty string.
    static constexpr std::pair<Problem, const char*> kNames[] = {
        {Empty, "empty"},
        {NoEnd, "no F7 at the end"},
        {DataAbove7F, "a data byte above 7F"},
        {WrongModel, "wrong model ID"},
        {WrongLength, "wrong length"},
        {BadCount, "wrong byte count"},
        {BadChecksum, "wrong checksum"},
        {UnknownKind, "unknown kind"},
        {ChannelShort, "channel message cut short"},
    };
    static_assert(std::size(kNames) == 9);
    std::string text;
    for (const auto& [bit, name] : kNames) {
        if ((problems & bit) == 0)
            continue;
        if (!text.empty())
            text += ", ";
        text += name;
    }
    return text;
}

// Splits a value into seven-bit groups, highest first: 200 in two bytes is 01 48. Bits that do not
// fit the width are dropped, so 200 in one byte gives 48.
std::vector<std::uint8_t> Codec::valueBytes(std::uint32_t value, std::size_t width)
{
    std::vector<std::uint8_t> groups(width);
    for (std::size_t i = 0; i < width; ++i) {
        const std::size_t shift = 7 * (width - 1 - i);
        // Shifting a 32-bit value by 32 or more is undefined in C++, and a width of six already
        // asks for a shift of 35, so such leading groups are set to 0 directly.
        groups[i] = shift >= 32 ? 0 : static_cast<std::uint8_t>((value >> shift) & 0x7F);
    }
    return groups;
}

// The reverse of valueBytes(): 01 48 gives 200. No groups give 0, and with more than 32 bits the
// highest ones are lost.
std::uint32_t Codec::valueOf(std::span<const std::uint8_t> groups)
{
    std::uint32_t value = 0;
    for (std::uint8_t group : groups)
        value = (value << 7) | (group & 0x7Fu);
    return value;
}

std::vector<std::uint8_t> Codec::parameterChange(std::uint8_t device, Address address,
                                                 std::span<const std::uint8_t> data)
{
    return modelMessage(0x10, device, address, data);
}

std::vector<std::uint8_t> Codec::parameterRequest(std::uint8_t device, Address address)
{
    return modelMessage(0x30, device, address, {});
}

std::vector<std::uint8_t> Codec::changeRequest(std::uint8_t device, Address address, std::span<const std::uint8_t> data)
{
    return modelMessage(0x40, device, address, data);
}

std::vector<std::uint8_t> Codec::bulkRequest(std::uint8_t device, Address address)
{
    return modelMessage(0x20, device, address, {});
}

std::vector<std::uint8_t> Codec::acknowledge(std::uint8_t device)
{
    return {kStart, kMaker, static_cast<std::uint8_t>(0x60 | (device & 0x0F)), 0x02, kEnd};
}

// Data above the limit gives an empty vector, which callers must tell apart from a message.
std::vector<std::uint8_t> Codec::bulkDump(std::uint8_t device, Address address, std::span<const std::uint8_t> data)
{
    if (data.size() > kMaxBulkData)
        return {};
    std::vector<std::uint8_t> bytes{kStart,      kMaker,    static_cast<std::uint8_t>(device & 0x0F),
                                    kModel[0],   kModel[1], 0,
                                    0,           kModel[2], address.hi,
                                    address.mid, address.lo};
    // The zeros hold the places of the count and checksum. F7 has to be in place before reseal()
    // runs, as it finds both the count and the checksum position from the total size.
    bytes.insert(bytes.end(), data.begin(), data.end());
    bytes.push_back(0);
    bytes.push_back(kEnd);
    reseal(bytes);
    return bytes;
}

std::vector<std::uint8_t> Codec::endBlock(std::uint8_t device, bool eraseMixingVoices)
{
    // The middle address byte carries the choice and there is no data, so the message is the
    // 13-byte minimum.
    return bulkDump(device, {0x11, static_cast<std::uint8_t>(eraseMixingVoices ? 0x01 : 0x00), 0x00}, {});
}

// The slot is cut to 0-15 and marked with 40, so slot 5 gives the blocks 0E 31 45 and 0F 31 45, in
// that order.
std::vector<std::vector<std::uint8_t>> Codec::emptyPair(std::uint8_t device, std::uint8_t slot)
{
    const std::uint8_t empty = static_cast<std::uint8_t>((slot & 0x0F) | 0x40);
    return {bulkDump(device, {0x0E, 0x31, empty}, {}), bulkDump(device, {0x0F, 0x31, empty}, {})};
}

// Recomputes count and checksum in place, for use after a dump's bytes have been changed. Both
// refusals come before the first write, so a false result leaves the vector as it was. Only the
// size is tested, not whether the bytes are a dump.
bool Codec::reseal(std::vector<std::uint8_t>& dump)
{
    // F0 43 0n 7F 1C BH BL ID ah am al ... CS F7
    if (dump.size() < 13)
        return false;
    const std::size_t count = dump.size() - 9;
    // Two seven-bit bytes can hold no more than 3FFF.
    if (count > 0x3FFF)
        return false;
    dump[5] = static_cast<std::uint8_t>(count >> 7);
    dump[6] = static_cast<std::uint8_t>(count & 0x7F);
    const std::span<const std::uint8_t> summed(dump.data() + 7, count);
    dump[dump.size() - 2] = checksum(summed);
    return true;
}

std::vector<std::uint8_t> Codec::identityRequest(std::uint8_t deviceId)
{
    return {kStart, 0x7E, deviceId, 0x06, 0x01, kEnd};
}

// The configured member code and firmware version are written only into a template of 15 bytes,
// the full length classify() expects of a reply. A template of another size is returned unchanged,
// which allows a deliberately odd reply.
std::vector<std::uint8_t> Codec::identityReply(const Config& config)
{
    std::vector<std::uint8_t> bytes = config.identityTemplate;
    if (bytes.size() == 15) {
        bytes[8] = config.memberCode[0];
        bytes[9] = config.memberCode[1];
        bytes[10] = config.firmwareVersion;
    }
    return bytes;
}

std::vector<std::uint8_t> Codec::gmOn()
{
    return {kStart, 0x7E, 0x7F, 0x09, 0x01, kEnd};
}

std::vector<std::uint8_t> Codec::masterVolume(std::uint8_t low, std::uint8_t high)
{
    return {
        kStart, 0x7F, 0x7F, 0x04, 0x01, static_cast<std::uint8_t>(low & 0x7F), static_cast<std::uint8_t>(high & 0x7F),
        kEnd};
}

// Gives the value that brings the low seven bits of the sum to zero. For 00 0E 31 45 the sum is
// 132 and the result 7C, and 132 + 124 = 256. Unsigned subtraction wraps in a defined way, so a
// large sum does no harm.
std::uint8_t Codec::checksum(std::span<const std::uint8_t> bytes)
{
    unsigned sum = 0;
    for (std::uint8_t byte : bytes)
        sum += byte;
    return static_cast<std::uint8_t>((0u - sum) & 0x7F);
}

// Never rejects input outright: bytes that fit no known form keep the default kind, and the caller
// reads kind and problems together.
Parsed Codec::classify(std::span<const std::uint8_t> bytes)
{
    Parsed parsed;
    if (bytes.empty()) {
        parsed.problems |= Empty;
        return parsed;
    }
    const std::uint8_t status = bytes[0];
    if (status >= 0x80 && status < 0xF0) {
        parsed.kind = Kind::Channel;
        parsed.device = status & 0x0F;
        // Statuses C0 to DF are followed by one data byte, the other channel statuses by two.
        // Bytes after the first message are ignored.
        const std::size_t length = (status & 0xE0) == 0xC0 ? 2 : 3;
        if (bytes.size() < length)
            parsed.problems |= ChannelShort;
        parsed.data = dataFrom(bytes, 1, std::min(bytes.size(), length));
        return parsed;
    }
    if (status != kStart)
        return parsed;

    // The frame: F0, inner bytes, F7. frameEnd is the index of F7 (or the
    // size when it is missing).
    const bool ended = bytes.size() >= 2 && bytes.back() == kEnd;
    const std::size_t frameEnd = ended ? bytes.size() - 1 : bytes.size();
    if (!ended)
        parsed.problems |= NoEnd;
    for (std::size_t i = 1; i < frameEnd; ++i)
        if (bytes[i] > 0x7F)
            parsed.problems |= DataAbove7F;
    // From here on bytes[1] and bytes[2] are read without further tests.
    if (bytes.size() < 3) {
        parsed.problems |= WrongLength;
        return parsed;
    }

    switch (bytes[1]) {
    case kMaker:
        classifyModel(bytes, frameEnd, parsed);
        return parsed;
    case 0x7E:
        parsed.device = bytes[2];
        parsed.kind = Kind::Universal;
        // frameEnd of at least 5 means that both sub-ID bytes lie inside the frame. A message with
        // other sub-IDs stays Universal and is not marked as a fault.
        if (frameEnd >= 5 && bytes[3] == 0x06 && bytes[4] == 0x01) {
            parsed.kind = Kind::IdentityRequest;
            if (frameEnd != 5)
                parsed.problems |= WrongLength;
        } else if (frameEnd >= 5 && bytes[3] == 0x06 && bytes[4] == 0x02) {
            parsed.kind = Kind::IdentityReply;
            parsed.data = dataFrom(bytes, 5, frameEnd);
            // Five leading bytes and nine of data put F7 at index 14.
            if (frameEnd != 14)
                parsed.problems |= WrongLength;
        } else if (frameEnd >= 5 && bytes[3] == 0x09 && bytes[4] == 0x01) {
            parsed.kind = Kind::GmOn;
            if (frameEnd != 5)
                parsed.problems |= WrongLength;
        }
        return parsed;
    case 0x7F:
        parsed.device = bytes[2];
        parsed.kind = Kind::Universal;
        if (frameEnd >= 5 && bytes[3] == 0x04 && bytes[4] == 0x01) {
            parsed.kind = Kind::MasterVolume;
            parsed.data = dataFrom(bytes, 5, frameEnd);
            // Five leading bytes and the two volume bytes, low one first, put F7 at index 7.
            if (frameEnd != 7)
                parsed.problems |= WrongLength;
        }
        return parsed;
    default:
        return parsed;
    }
}

} // namespace vi
