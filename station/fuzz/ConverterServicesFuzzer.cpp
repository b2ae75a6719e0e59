// Drives the converter's five services over arbitrary bytes. The first
// byte picks the service and whether the input starts with well-formed
// images (so the fuzzer reaches the element and part loops); the rest is
// the content. A service never changes a content's size, and a waveform
// never holds more key banks than it can.

#include "content/Data.h"
#include "station/ContentConverter.h"
#include "station/fuzz/FuzzConverter.h"
#include "tests/support/FuzzRequire.h"

#include <cstdint>
#include <cstring>
#include <map>
#include <vector>

using namespace ContSrv;
using FuzzSupport::require;

namespace {

using StationFuzz::converter;

void appendImage(std::vector<std::uint8_t>& out, ModelSrv::ModelPart& node)
{
    std::uint32_t size = 0;
    void* image = node.createMemoryImage(size, nullptr, ModelSrv::ModelPartIndex_All);
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(size >> shift));
    const auto* bytes = static_cast<const std::uint8_t*>(image);
    out.insert(out.end(), bytes, bytes + size);
    ModelSrv::ModelPart::destroyMemoryImage(image);
}

// Well-formed leading images of a voice (common, insertion, reverb, chorus)
// or a performance (its six images before the part count).
std::vector<std::uint8_t> prefix(bool voice)
{
    ContentConverter& c = converter();
    const auto guard = c.hold();
    std::vector<std::uint8_t> out;
    CMA::MultiParameterModel& multi = c.multiModel();
    if (voice) {
        appendImage(out, c.voiceModel().common);
        appendImage(out, c.voiceModel().insertion);
        appendImage(out, multi.reverb);
        appendImage(out, multi.chorus);
    } else {
        appendImage(out, multi.common);
        appendImage(out, multi.reverb);
        appendImage(out, multi.chorus);
        appendImage(out, multi.adInsertion);
        appendImage(out, multi.masterEq);
        appendImage(out, multi.masterEffect);
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::uint8_t selector = bytes[0];
    std::vector<std::uint8_t> content;
    if ((selector & 0x10) != 0)
        content = prefix((selector & 0x0F) % 5 != 3);
    content.insert(content.end(), bytes + 1, bytes + size);

    Data data(OpenMode_ReadWrite, content.size());
    if (!content.empty())
        std::memcpy(data.getData(), content.data(), content.size());
    data.rewind();
    ContentConverter& c = converter();
    switch ((selector & 0x0F) % 5) {
    case 0:
        c.exchangeWaveformNumber(data, {{1, 2}, {5, 9}, {0x3FFF, 0x10000}});
        break;
    case 1:
        c.exchangeVoiceName(data, "Fuzzed Voice Name Longer Than Twenty");
        break;
    case 2:
        c.exchangeMultiName(data, "Fuzzed");
        break;
    case 3:
        c.isUserVoiceInPerformance(data);
        break;
    default: {
        WaveformData waveform;
        const std::uint32_t result = c.convertWaveformFromSarvoYOZ(data, waveform);
        require(waveform.getKeybankSum() <= WaveformData::MaxOfKeybankSum, "a waveform holds at most 256 key banks");
        require(result == ContRes_Success || waveform.getKeybankSum() <= content.size() / 64,
                "each key bank comes from a whole record");
        return 0;
    }
    }
    require(data.getSize() == content.size(), "a service rewrites in place only");
    return 0;
}
