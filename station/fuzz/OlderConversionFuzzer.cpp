// Drives the conversions of older contents over arbitrary bytes. The first
// byte picks the routine; the rest is the older content. The content is never
// written, and a fixed record too short for its layout leaves the output
// empty.

#include "content/Data.h"
#include "station/ContentConverter.h"
#include "station/fuzz/FuzzConverter.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <cstring>
#include <vector>

using namespace ContSrv;
using FuzzSupport::require;

namespace {

using StationFuzz::converter;

struct Routine {
    ContentConverter::Routine routine;
    std::size_t fixedSize; // 0: a read sequence
};

constexpr Routine routines[] = {
    {&ContentConverter::convertSampleVoice, 0},
    {&ContentConverter::convertPerformanceFromSarvoYOZ, ContentConverter::PerformanceRecordSize},
    {&ContentConverter::convertTemplateFromSarvoYOZ, ContentConverter::TemplateRecordSize},
    {&ContentConverter::convertTemplateFromLudoYOZ, ContentConverter::TemplateRecordSize},
    {&ContentConverter::convertTemplateFromSarvoWUQ, 0},
    {&ContentConverter::convertVoiceFromSarvoYOZ, 312 + 4 * 159},
    {&ContentConverter::convertVoiceFromLudoYOZ, 312 + 4 * 161},
    {&ContentConverter::convertDrumVoiceFromSarvoYOZ, 265 + 73 * 50},
    {&ContentConverter::convertVoiceFromSarvoWUQ, 0},
    {&ContentConverter::convertMasterFromSarvoYOZ, 19 + 4 * 16},
    {&ContentConverter::convertMasterFromLudoYOZ, 19 + 4 * 16},
    {&ContentConverter::convertMasterFromSarvoWUQ, 0},
    {&ContentConverter::convertSystemFromSarvoYOZ, 1555 + 1},
    {&ContentConverter::convertSystemFromSarvoGYX, 544 + 1},
    {&ContentConverter::convertSystemFromLudoYOZ, 592 + 1},
    {&ContentConverter::convertSystemFromSarvoWUQ, 0},
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    const Routine& picked = routines[bytes[0] % std::size(routines)];
    const std::vector<std::uint8_t> content(bytes + 1, bytes + size);
    Data in = StationFuzz::dataOf(content);
    Data out(OpenMode_ReadWrite, 0);
    const std::uint32_t result = (converter().*picked.routine)(in, out);
    require(StationFuzz::holds(in, content), "the older content is never written");
    if (picked.fixedSize != 0 && content.size() < picked.fixedSize)
        require(result == ContRes_BadFileFormat && out.getSize() == 0, "a short record writes nothing");
    return 0;
}
