/*
 * Converts the level to a tagged blob of fixed size and back; writing does not check the range but
 * reading does, so callers must pass a level in 0..1 for the blob to load again.
 */
#include "ProofState.h"

#include "platform/byteorder/ByteOrder.h"

#include <bit>
#include <cstring>

namespace proof {

namespace {
constexpr char kTag[4] = {'T', 'P', 'S', '1'};
}

vst3::tresult writeState(vst3::IBStream* stream, double level)
{
    if (stream == nullptr)
        return vst3::kInvalidArgument;
    unsigned char bytes[kStateBytes];
    std::memcpy(bytes, kTag, 4);
    // The exact bits are stored, so the level returns unrounded.
    ByteOrder::storeLE(bytes + 4, std::bit_cast<vst3::uint64>(level), 8);
    vst3::int32 written = 0;
    if (stream->write(bytes, kStateBytes, &written) != vst3::kResultOk || written != kStateBytes)
        return vst3::kResultFalse;
    return vst3::kResultOk;
}

std::optional<double> readState(vst3::IBStream* stream)
{
    if (stream == nullptr)
        return std::nullopt;
    unsigned char bytes[kStateBytes] = {};
    vst3::int32 read = 0;
    // A stream may report success after fewer bytes, so the count is checked too.
    if (stream->read(bytes, kStateBytes, &read) != vst3::kResultOk || read != kStateBytes)
        return std::nullopt;
    if (std::memcmp(bytes, kTag, 4) != 0)
        return std::nullopt;
    const double level = std::bit_cast<double>(ByteOrder::loadLE(bytes + 4, 8));
    // Comparisons with NaN are false, hence the negated in-range test.
    if (!(level >= 0.0 && level <= 1.0))
        return std::nullopt;
    return level;
}

} // namespace proof
