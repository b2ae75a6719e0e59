#include "tests/support/virtual_instrument/Fault.h"

#include <algorithm>

namespace vi {

namespace {

bool isBulkDump(const std::vector<std::uint8_t>& bytes)
{
    return bytes.size() >= 13 && bytes[0] == 0xF0 && bytes[1] == 0x43 && (bytes[2] & 0xF0) == 0x00;
}

} // namespace

std::string describe(const FaultAction& action)
{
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
        std::string operator()(const fault::InsertAfter&) const { return "inserted message"; }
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
            const std::size_t removed = std::min(cut->bytes, data);
            const auto checksumAt = bytes.end() - 2;
            bytes.erase(checksumAt - static_cast<std::ptrdiff_t>(removed), checksumAt);
            if (cut->consistent)
                Codec::reseal(bytes);
        }
    } else if (std::holds_alternative<fault::CorruptChecksum>(action)) {
        if (isBulkDump(bytes))
            bytes[bytes.size() - 2] = static_cast<std::uint8_t>((bytes[bytes.size() - 2] + 1) & 0x7F);
    } else if (const auto* model = std::get_if<fault::WrongModelId>(&action)) {
        if (bytes.size() >= 8 && bytes[0] == 0xF0 && bytes[1] == 0x43 && (bytes[2] & 0xF0) != 0x60) {
            bytes[3] = model->model[0];
            bytes[4] = model->model[1];
            if (isBulkDump(bytes)) {
                bytes[7] = model->model[2];
                Codec::reseal(bytes);
            } else {
                bytes[5] = model->model[2];
            }
        }
    } else if (const auto* swap = std::get_if<fault::SwapFooter>(&action)) {
        if (isBulkDump(bytes) && bytes[8] == 0x0F) {
            bytes[10] = static_cast<std::uint8_t>(swap->lo & 0x7F);
            Codec::reseal(bytes);
        }
    } else if (std::holds_alternative<fault::Duplicate>(action)) {
        out.push_back(bytes);
    } else if (const auto* insert = std::get_if<fault::InsertAfter>(&action)) {
        out.push_back(std::move(bytes));
        out.push_back(insert->bytes);
        return out;
    }
    out.push_back(std::move(bytes));
    return out;
}

} // namespace vi
