// Hands arbitrary file-dump messages to the file-dump executer of an
// engine with a content server: the input is cut into steps, each a row
// (the file-dump rows of the block table, the end blocks among them) and a
// payload of arbitrary length and bytes.
//
// Checked: nothing is read outside a payload (AddressSanitizer watches an
// exact-size copy), a refused file or an end block leaves no buffered file,
// a file that is not whole makes its end block fail, and every answer to a
// request afterwards is a whole message of data bytes with a correct
// checksum.

#include "bulkdump/BulkExecuterCreator.h"
#include "bulkdump/BulkResults.h"
#include "bulkdump/FileDumpExecuter.h"
#include "bulkdump/Utility.h"
#include "parammodel/jobs/JobTools.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/FuzzRequire.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

using FuzzSupport::require;

namespace {

struct Row {
    BDA::Address address;
    std::uint32_t blockId;
    std::uint8_t blockNumber;
};

// Rows as the block table hands them over, the preset banks and both end
// blocks included (AL comes from the input).
constexpr std::uint8_t kEnd = 10;
const Row kRows[] = {
    {BDA::Address(0x0C, 0x00, 0), 37, 0}, {BDA::Address(0x0C, 0x09, 0), 38, 0}, {BDA::Address(0x0C, 0x0A, 0), 39, 0},
    {BDA::Address(0x0C, 0x20, 0), 40, 0}, {BDA::Address(0x0C, 0x28, 0), 41, 0}, {BDA::Address(0x0C, 0x21, 0), 42, 0},
    {BDA::Address(0x0C, 0x31, 0), 43, 0}, {BDA::Address(0x0C, 0x12, 0), 44, 2}, {BDA::Address(0x0C, 0x50, 0), 45, 0},
    {BDA::Address(0x0C, 0x7F, 0), 46, 0}, {BDA::Address(0x11, 0x00, 0), 47, 0}, {BDA::Address(0x11, 0x01, 0), 47, 0},
};

struct Rig {
    Rig() { engine.useDeviceZero(); }
    ~Rig() { CMA::JobTools::destroyTemporaryModel(temporary); }

    CMA::Testing::Engine engine{ContentTest::SmallCapacities};
    CMA::JobTools* tools = engine.assistant.getJobTools();
    CMA::TemporaryCoreModel* temporary = tools->createTemporaryModel();
    BDA::JobHolder jobs;
    BDA::BulkExecuterCreator creator{&engine.manager, &jobs, tools, temporary, tools->getWork()};
    BDA::BulkExecuterFileDump& fileDump = static_cast<BDA::BulkExecuterFileDump&>(*creator.getExecuter(60));
    // The lines of refusals are not what is checked here.
    JSTD::JDebug::Capture quiet;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static Rig rig;
    std::size_t at = 0;
    bool setHoldsMalformed = false;
    while (at + 3 <= size) {
        const std::uint8_t selector = data[at];
        const std::uint8_t lo = data[at + 1] & 0x7F;
        const std::size_t length = std::min<std::size_t>(data[at + 2] * 2u, size - at - 3);
        at += 3;
        const Row& row = kRows[selector % std::size(kRows)];
        rig.fileDump.setBlockInfo(BDA::Address(row.address.getHi(), row.address.getMid(), lo), row.blockId,
                                  row.blockNumber);
        const std::vector<unsigned char> payload(data + at, data + at + length);
        at += length;
        const std::uint32_t result =
            rig.fileDump.setBulkDumpMessage(payload.data(), static_cast<std::uint32_t>(payload.size()));
        if (selector % std::size(kRows) >= kEnd) {
            require((result & BDA::Result_FileDumpDone) != 0, "an end block is done");
            if (setHoldsMalformed)
                require(BDA::isFailure(result), "a set with a malformed file fails");
            require(rig.fileDump.getBuffers().empty(), "an end block leaves no buffer");
        } else if (BDA::isFailure(result)) {
            require(rig.fileDump.getBuffers().empty(), "a refused file discards the set");
        }
        // A later block of the same file replaces its payload, so what counts
        // is what the set holds now.
        setHoldsMalformed = false;
        for (BDA::FileDumpBuffer* buffer : rig.fileDump.getBuffers())
            setHoldsMalformed = setHoldsMalformed || !BDA::BulkExecuterFileDump::isWellFormed(buffer->getData());
        rig.quiet.take();
    }
    rig.fileDump.clearBuffers();
    // Whatever was written answers as whole messages.
    for (const Row& row : kRows) {
        rig.fileDump.setBlockInfo(row.address, row.blockId, row.blockNumber);
        BDA::BulkMessageList messages;
        if (BDA::isFailure(rig.fileDump.getBulkDumpMessage(messages)) || messages.empty())
            continue;
        const BDA::BulkMessage& message = messages[0];
        require(message.size() >= 13 && message.front() == 0xF0 && message.back() == 0xF7, "a whole message");
        require(std::all_of(message.begin() + 1, message.end() - 1, [](unsigned char b) { return b <= 0x7F; }),
                "data bytes only");
        require(BDA::Utility::isCorrectCheckSum(message.data(), static_cast<std::uint32_t>(message.size())),
                "a correct checksum");
    }
    rig.quiet.take();
    return 0;
}
