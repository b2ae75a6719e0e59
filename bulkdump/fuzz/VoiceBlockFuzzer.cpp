// Hands arbitrary data, as a received voice block, to the voice executers:
// the first input bytes choose the block, its number, the part, the voice
// type and a length change; the rest is the block's data.
//
// Checked: nothing is read or written outside the block (AddressSanitizer
// watches an exact-size copy), a block of another length is refused, value
// correction of the elements is on again afterwards, and every block
// answered afterwards carries only data bytes.

#include "bulkdump/BulkExecuterCreator.h"
#include "bulkdump/BulkResults.h"
#include "bulkdump/tests/SystemSettings.h"
#include "parammodel/VoiceParameterModel.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/FuzzRequire.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <memory>
#include <vector>

using FuzzSupport::require;

namespace {

struct Block {
    std::uint32_t index;
    std::uint8_t hi, mid;
    std::uint32_t id;
    bool numbered; // the number is the address's middle byte, as in the block table
};

constexpr Block kBlocks[] = {
    {3, 0x40, 0x00, 61, false},  {6, 0x40, 0x03, 64, false},  {7, 0x40, 0x04, 65, false},  {8, 0x40, 0x05, 66, false},
    {9, 0x40, 0x06, 67, false},  {10, 0x40, 0x30, 68, false}, {11, 0x41, 0x00, 69, true},  {12, 0x42, 0x00, 70, true},
    {13, 0x46, 0x00, 72, false}, {16, 0x46, 0x03, 75, false}, {17, 0x46, 0x04, 76, false}, {18, 0x46, 0x05, 77, false},
    {19, 0x46, 0x08, 78, false}, {20, 0x46, 0x30, 79, false}, {21, 0x47, 0x00, 80, true},
};

struct Rig {
    Rig()
    {
        for (std::uint16_t p = 0; p < 16; ++p)
            settings.models.getVoiceModel(p)->initialize(CMA::VoiceParameterModel::VoiceType_Normal, true);
    }
    BulkTest::SystemSettings settings;
    BDA::JobHolder jobs;
    BDA::BulkExecuterCreator creator{nullptr, &jobs, &settings.tools, &settings.models, nullptr};
    JSTD::JDebug::Capture quiet;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Rig rig;
    if (size < 4)
        return 0;
    const Block& block = kBlocks[data[0] % std::size(kBlocks)];
    const auto number = static_cast<std::uint8_t>(data[1] & 0x7F);
    const auto part = static_cast<std::uint8_t>(data[2] & 0x0F);
    const bool drum = (data[2] & 0x10) != 0;
    const bool editBuffer = (data[2] & 0x20) != 0;
    const std::uint32_t length = static_cast<std::uint32_t>(size - 4);
    std::unique_ptr<unsigned char[]> bytes(new unsigned char[length > 0 ? length : 1]);
    std::copy(data + 4, data + size, bytes.get());

    CMA::VoiceParameterModel& voice = *rig.settings.models.getVoiceModel(part);
    if ((voice.getVoiceType() == CMA::VoiceParameterModel::VoiceType_Drum) != drum)
        voice.initialize(drum ? CMA::VoiceParameterModel::VoiceType_Drum : CMA::VoiceParameterModel::VoiceType_Normal,
                         true);
    BDA::BulkExecuter& executer = *rig.creator.getExecuter(block.index);
    executer.setPartNumber(part);
    executer.setUseEditBuffer(editBuffer);
    const auto mid = static_cast<std::uint8_t>(block.numbered ? number : block.mid);
    executer.setBlockInfo(BDA::Address(block.hi, mid, 0x00), block.id, number);
    const std::uint32_t result = executer.setBulkDumpMessage(length > 0 ? bytes.get() : nullptr, length);
    if (length != executer.getDataLength())
        require(BDA::isFailure(result), "a block of another length is refused");
    for (std::uint16_t e = 0; e < voice.elements.getElementCount(); ++e)
        require(voice.elements[e].param8.isCorrectType(), "value correction is on again");

    BDA::BulkMessageList messages;
    if (!BDA::isFailure(executer.getBulkDumpMessage(messages))) {
        for (const BDA::BulkMessage& m : messages) {
            require(m.size() >= 13 && m.front() == 0xF0 && m.back() == 0xF7, "an answer is a whole message");
            require(std::all_of(m.begin() + 1, m.end() - 1, [](unsigned char c) { return c <= 0x7F; }),
                    "an answer carries data bytes only");
        }
    }
    rig.quiet.take();
    return 0;
}
