/*
 * Turns a kept-back answer into a rule, names an action for the journal's notes, and rewrites an
 * outgoing message as an action asks. silence() pairs a match with an action; applyFault() takes
 * an action and one message by value and returns the one or two messages that replace it. Edits
 * are made on raw bytes at fixed offsets, so the branches that edit first check length and header,
 * and a message that does not fit passes unchanged. Nothing is kept between calls.
 */
#include "tests/support/virtual_instrument/Fault.h"

#include <algorithm>

namespace vi {

namespace {

// 13 bytes is a block without data: eleven up to the low address byte, then checksum and F7.
// applyFault relies on this minimum to index bytes 7 to 10 and to subtract 13 from the size
// without wrapping.
bool isBulkDump(const std::vector<std::uint8_t>& bytes)
{
    return bytes.size() >= 13 && bytes[0] == 0xF0 && bytes[1] == 0x43 && (bytes[2] & 0xF0) == 0x00;
}

} // namespace

FaultRule silence(Answer answer)
{
    // First and last are both this address, so other outgoing parameter changes still pass.
    constexpr Address heartBeat{0x70, 0x00, 0x06};
    switch (answer) {
    case Answer::HeartBeat:
        return {{Direction::Out, Kind::ParameterChange, heartBeat, heartBeat}, fault::Silence{}};
    case Answer::Identity:
        return {{Direction::Out, Kind::IdentityReply}, fault::Silence{}};
    // Ignoring the request itself leaves other outgoing parameter changes, such as echoes,
    // untouched.
    case Answer::ParameterRequest:
        return {{Direction::In, Kind::ParameterRequest}, fault::Silence{}};
    case Answer::BulkRequest:
        return {{Direction::In, Kind::BulkRequest}, fault::Silence{}};
    case Answer::Acknowledge:
        return {{Direction::Out, Kind::Acknowledge}, fault::Silence{}};
    // No kind is set, so all incoming messages match.
    case Answer::Echo:
        return {{Direction::In}, fault::SilenceEcho{}};
    }
    return {};
}

std::string describe(const FaultAction& action)
{
    // std::visit needs an overload for each alternative of FaultAction, so an action added to the
    // variant does not compile until it is named here.
    struct Name {
        std::string operator()(const fault::Silence&) const { return "silence"; }
        std::string operator()(const fault::CorruptChecksum&) const { return "corrupt checksum"; }
        std::string operator()(const fault::TruncateData& cut) const
        {
            return "truncate " + std::to_string(cut.bytes) +
                   (cut.consistent ? " data bytes, frame kept" : " data bytes");
        }
        std::string operator()(const fault::WrongModelId&) const { return "wrong model ID"; }
        std::string operator()(const fault::SwapFooter&) const { return "swapped footer"; }
        std::string operator()(const fault::Reorder&) const { return "reordered blocks"; }
        std::string operator()(const fault::Duplicate&) const { return "duplicate"; }
        std::string operator()(const fault::SilenceEcho&) const { return "no echo"; }
        std::string operator()(const fault::InsertAfter&) const { return "inserted message"; }
        std::string operator()(const fault::Delay& delay) const
        {
            return "delayed " + std::to_string(delay.by.count()) + " ms";
        }
        std::string operator()(const fault::RefuseMode&) const { return "mode change refused"; }
        std::string operator()(const fault::ReportMode& report) const
        {
            return "mode reported as " + std::to_string(report.mode);
        }
        std::string operator()(const fault::WrongDevice& device) const
        {
            return "device " + std::to_string(device.device);
        }
        std::string operator()(const fault::StrayAck&) const { return "stray acknowledge"; }
        std::string operator()(const fault::CutBeforeF7&) const { return "cut before F7"; }
        std::string operator()(const fault::DetachAfter& detach) const
        {
            return "unplugged after " + std::to_string(detach.bytes) + " bytes";
        }
    };
    return "fault: " + std::visit(Name{}, action);
}

std::vector<std::vector<std::uint8_t>> applyFault(const FaultAction& action, std::vector<std::uint8_t> bytes)
{
    std::vector<std::vector<std::uint8_t>> out;
    if (const auto* cut = std::get_if<fault::TruncateData>(&action)) {
        if (isBulkDump(bytes)) {
            // Data lies from byte 11 up to the checksum.
            const std::size_t data = bytes.size() - 13;
            // The cap keeps the header whole: a 20-byte block holds 7 data bytes, so a cut of 10
            // removes 7 and leaves 13 bytes.
            const std::size_t removed = std::min(cut->bytes, data);
            const auto checksumAt = bytes.end() - 2;
            bytes.erase(checksumAt - static_cast<std::ptrdiff_t>(removed), checksumAt);
            // Without the reseal, count and checksum still describe the longer data.
            if (cut->consistent)
                Codec::reseal(bytes);
        }
    } else if (std::holds_alternative<fault::CorruptChecksum>(action)) {
        // The mask keeps the wrong checksum a 7-bit value: 7F becomes 00, not 80.
        if (isBulkDump(bytes))
            bytes[bytes.size() - 2] = static_cast<std::uint8_t>((bytes[bytes.size() - 2] + 1) & 0x7F);
    } else if (const auto* model = std::get_if<fault::WrongModelId>(&action)) {
        // An acknowledge (6n) carries no model bytes, so it is left alone.
        if (bytes.size() >= 8 && bytes[0] == 0xF0 && bytes[1] == 0x43 && (bytes[2] & 0xF0) != 0x60) {
            bytes[3] = model->model[0];
            bytes[4] = model->model[1];
            // Bytes 5 and 6 of a bulk block are its byte count, which puts the ID byte at 7
            // instead of 5.
            if (isBulkDump(bytes)) {
                bytes[7] = model->model[2];
                Codec::reseal(bytes);
            } else {
                bytes[5] = model->model[2];
            }
        }
    } else if (const auto* swap = std::get_if<fault::SwapFooter>(&action)) {
        // Byte 8 is the high address byte, and 0F there marks a footer; headers (0E) keep their
        // slot.
        if (isBulkDump(bytes) && bytes[8] == 0x0F) {
            bytes[10] = static_cast<std::uint8_t>(swap->lo & 0x7F);
            Codec::reseal(bytes);
        }
    } else if (const auto* report = std::get_if<fault::ReportMode>(&action)) {
        // 11 bytes means exactly one data byte, at byte 9 between the address and F7.
        const bool modeReport = bytes.size() == 11 && bytes[1] == 0x43 && (bytes[2] & 0xF0) == 0x10 &&
                                ((bytes[6] == 0x0A && bytes[7] == 0x00 && bytes[8] == 0x01) ||
                                 (bytes[6] == 0x70 && bytes[7] == 0x06 && bytes[8] == 0x00));
        if (modeReport)
            bytes[9] = static_cast<std::uint8_t>(report->mode & 0x7F);
    } else if (const auto* device = std::get_if<fault::WrongDevice>(&action)) {
        if (bytes.size() > 2 && bytes[0] == 0xF0 && bytes[1] == 0x43)
            bytes[2] = static_cast<std::uint8_t>((bytes[2] & 0xF0) | (device->device & 0x0F));
    } else if (std::holds_alternative<fault::StrayAck>(action)) {
        // Read before the move below empties bytes; a message that is not F0 43 style gets device
        // 0.
        const std::uint8_t nibble = bytes.size() > 2 && bytes[1] == 0x43 ? bytes[2] & 0x0F : 0;
        out.push_back(std::move(bytes));
        out.push_back(Codec::acknowledge(nibble));
        return out;
    } else if (std::holds_alternative<fault::CutBeforeF7>(action)) {
        if (!bytes.empty() && bytes.back() == 0xF7)
            bytes.pop_back();
    } else if (std::holds_alternative<fault::Duplicate>(action)) {
        // This is a copy, since the push at the end still needs bytes for the second one.
        out.push_back(bytes);
    } else if (const auto* insert = std::get_if<fault::InsertAfter>(&action)) {
        out.push_back(std::move(bytes));
        out.push_back(insert->bytes);
        return out;
    }
    // Actions without a branch above also end here, with the message unchanged.
    out.push_back(std::move(bytes));
    return out;
}

} // namespace vi
