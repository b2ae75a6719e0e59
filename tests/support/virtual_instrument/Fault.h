#pragma once

// Faults a test injects into a virtual instrument's traffic: each rule
// matches messages by direction, kind, address range and occurrence, and
// acts on each it matches. Outgoing messages are changed, multiplied or
// dropped before they reach the wire; incoming ones can only be ignored.

#include "tests/support/virtual_instrument/Address.h"
#include "tests/support/virtual_instrument/Codec.h"
#include "tests/support/virtual_instrument/Journal.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace vi {

struct FaultMatch {
    Direction dir = Direction::Out;
    std::optional<Kind> kind;
    // Messages without an address (acknowledges) count as 00 00 00.
    Address first{0x00, 0x00, 0x00};
    Address last{0x7F, 0x7F, 0x7F};
    // 0: every matching message; n: only the nth one (from 1).
    unsigned nth = 0;
};

namespace fault {

// The message does not go out (or, incoming, is ignored).
struct Silence {};
// A bulk block's checksum is wrong.
struct CorruptChecksum {};
// A bulk block loses its last `bytes` data bytes; consistent keeps the
// frame whole (count and checksum fit the shorter data), otherwise the
// count and checksum stay as they were.
struct TruncateData {
    std::size_t bytes = 1;
    bool consistent = false;
};
// The model bytes: 7F 1C and the ID byte (byte 7 of a bulk block, byte 5
// of other messages) replaced; a bulk block keeps a right checksum.
struct WrongModelId {
    std::array<std::uint8_t, 3> model{0x7F, 0x1C, 0x01};
};
// A footer names another low byte than its header.
struct SwapFooter {
    std::uint8_t lo = 0x01;
};
// A dump's data blocks leave in reverse order (match its header).
struct Reorder {};
// The message goes out twice.
struct Duplicate {};
// An incoming change (request) is made, but no echo or mode report of it
// leaves.
struct SilenceEcho {};
// Another message follows the matched one (a stray footer, a block of
// another kind, a second header, an acknowledge).
struct InsertAfter {
    std::vector<std::uint8_t> bytes;
};

// The message leaves this much later, and all after it with it.
struct Delay {
    std::chrono::milliseconds by{0};
};
// A change of the mode (incoming) is not made; the report still follows.
struct RefuseMode {};
// Every mode report (outgoing 0A 00 01 or 70 06 00) says this mode.
struct ReportMode {
    std::uint8_t mode = 1;
};
// The message carries another device nibble.
struct WrongDevice {
    std::uint8_t device = 1;
};
// An acknowledge follows the message.
struct StrayAck {};
// The message leaves without its final F7.
struct CutBeforeF7 {};
// Only the first `bytes` bytes of the message leave; then the instrument is
// unplugged (its ports vanish, nothing more is sent).
struct DetachAfter {
    std::size_t bytes = 0;
};

} // namespace fault

using FaultAction = std::variant<fault::Silence, fault::CorruptChecksum, fault::TruncateData, fault::WrongModelId,
                                 fault::SwapFooter, fault::Reorder, fault::Duplicate, fault::InsertAfter, fault::Delay,
                                 fault::RefuseMode, fault::ReportMode, fault::WrongDevice, fault::StrayAck,
                                 fault::CutBeforeF7, fault::DetachAfter, fault::SilenceEcho>;

struct FaultRule {
    FaultMatch match;
    FaultAction action;
};

// The answers an instrument can keep back, and the rule that does it: the
// heart-beat answer, the identity reply and the acknowledge are dropped as
// they leave; parameter and bulk requests are ignored as they come; an echo
// is not sent although its change is made.
enum class Answer : std::uint8_t { HeartBeat, Identity, ParameterRequest, BulkRequest, Acknowledge, Echo };
FaultRule silence(Answer answer);

// What an action is called in the journal's notes.
std::string describe(const FaultAction& action);

// Applies an action that changes or adds messages to one outgoing message
// (not Silence, Reorder, Delay, RefuseMode or DetachAfter); returns what
// goes out in its place.
std::vector<std::vector<std::uint8_t>> applyFault(const FaultAction& action, std::vector<std::uint8_t> bytes);

} // namespace vi
