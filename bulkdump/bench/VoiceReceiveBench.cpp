// Receiving the voice blocks of a whole sync: sixteen part voices (parts 4
// and 10 drum voices) and the system blocks, fed as received messages
// through the classification and into the executers' models. The messages
// are the editor's own answers for models holding non-default values,
// built once outside the timing.

#include "bulkdump/BulkExecuterCreator.h"
#include "bulkdump/BulkResults.h"
#include "bulkdump/MessageCheck.h"
#include "bulkdump/tests/RandomModels.h"
#include "bulkdump/tests/SystemSettings.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/VoiceParameterModel.h"
#include "platform/sysex/Dialect.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

using namespace BDA;

// One row stands for a run of blocks: index picks the executer from the creator, hi and mid form
// the address, and id goes to setBlockInfo with the block's number. A count above 1 steps the mid
// byte, so {11, 0x41, 0x00, 69, 8} covers 41 00 00 to 41 07 00.
struct Block {
    std::uint32_t index;
    std::uint8_t hi, mid;
    std::uint32_t id;
    std::uint8_t count; // numbered blocks (mid byte 0..count-1)
};

constexpr Block kNormal[] = {{3, 0x40, 0x00, 61, 1},  {6, 0x40, 0x03, 64, 1}, {7, 0x40, 0x04, 65, 1},
                             {8, 0x40, 0x05, 66, 1},  {9, 0x40, 0x06, 67, 1}, {10, 0x40, 0x30, 68, 1},
                             {11, 0x41, 0x00, 69, 8}, {12, 0x42, 0x00, 70, 8}};
// The last row runs over 73 keys, 47 00 00 to 47 48 00, so a drum part gives 79 blocks where a
// normal part gives 22.
constexpr Block kDrum[] = {{13, 0x46, 0x00, 72, 1}, {16, 0x46, 0x03, 75, 1}, {17, 0x46, 0x04, 76, 1},
                           {18, 0x46, 0x05, 77, 1}, {19, 0x46, 0x08, 78, 1}, {20, 0x46, 0x30, 79, 1},
                           {21, 0x47, 0x00, 80, 73}};
constexpr Block kSystem[] = {{48, 0x00, 0x00, 49, 1},
                             {52, 0x00, 0x20, 53, 1},
                             {53, 0x00, 0x21, 54, 1},
                             {55, 0x00, 0x05, 58, 1},
                             {56, 0x00, 0x06, 59, 1}};

// Counted from 0, so these are the parts 4 and 10 named at the top.
constexpr std::uint8_t kDrumParts[] = {3, 9};

// A prepared message with what its executer must be told before taking it. The executer is
// borrowed from the receiving creator, which has to outlive the entry.
struct Received {
    std::uint8_t part;
    BulkExecuter* executer;
    Address address;
    std::uint32_t id;
    std::uint8_t number;
    BulkMessage message;
};

// The fixed seed starts the generator afresh for each group, so every run draws from the same
// sequence.
template <class T> void spread(ModelSrv::ModelParameters<T>& group, unsigned seed)
{
    std::mt19937 random(seed);
    BulkTest::randomize(group, random);
}

bool isDrum(std::uint8_t part)
{
    return part == kDrumParts[0] || part == kDrumParts[1];
}

// Both sides go through here so that their parts agree on voice type; only the sender gets random
// values.
void prepare(BulkTest::SystemSettings& settings, bool spreadValues)
{
    CMA::TemporaryCoreModel& models = settings.models;
    models.getSystemModel()->initialize(false);
    models.getMultiModel()->initialize(false);
    models.getArpeggioModel()->initialize(false, true, false);
    for (std::uint8_t part = 0; part < 16; ++part) {
        CMA::VoiceParameterModel& voice = *models.getVoiceModel(part);
        voice.initialize(
            isDrum(part) ? CMA::VoiceParameterModel::VoiceType_Drum : CMA::VoiceParameterModel::VoiceType_Normal, true);
        // Skips only the values: the loop must still set the voice type of the receiver's
        // remaining parts.
        if (!spreadValues)
            continue;
        spread(voice.common.param8, part + 1);
        spread(voice.insertion.param16, part + 2);
        // The count is read after initialize has set the type, so the loop covers that type's
        // elements.
        for (std::uint16_t e = 0; e < voice.elements.getElementCount(); ++e)
            spread(voice.elements[e].param8, part + e);
        spread(models.getMultiModel()->parts[part].eq.param8, part + 3);
        spread(models.getArpeggioModel()->parts[part].param8, part + 4);
    }
    if (spreadValues)
        spread(models.getSystemModel()->system.param8, 5);
}

// The answers of one side, each with the executer of a second side that
// takes it; empty when an answer fails.
std::vector<Received> buildSync(BulkExecuterCreator& from, BulkExecuterCreator& to)
{
    std::vector<Received> out;
    // Asks the sending executer for each block of a row. A failed answer, or one that is not
    // exactly one message, ends the whole build.
    const auto add = [&](std::uint8_t part, const Block& b) {
        for (std::uint8_t n = 0; n < b.count; ++n) {
            BulkExecuter& e = *from.getExecuter(b.index);
            // Part and block info are set before the request, since the executer answers for
            // whatever was set last.
            e.setPartNumber(part);
            const Address address(b.hi, static_cast<std::uint8_t>(b.mid + n), 0x00);
            e.setBlockInfo(address, b.id, n);
            BulkMessageList messages;
            if (isFailure(e.getBulkDumpMessage(messages)) || messages.size() != 1)
                return false;
            out.push_back({part, to.getExecuter(b.index), address, b.id, n, messages[0]});
        }
        return true;
    };
    for (const Block& b : kSystem)
        if (!add(0, b))
            return {};
    // The two tables differ in length and so in array type; copying them into vectors gives the
    // conditional one type to loop over.
    for (std::uint8_t part = 0; part < 16; ++part)
        for (const Block& b : isDrum(part) ? std::vector<Block>(std::begin(kDrum), std::end(kDrum))
                                           : std::vector<Block>(std::begin(kNormal), std::end(kNormal)))
            if (!add(part, b))
                return {};
    return out;
}

} // namespace

static void BM_ReceiveVoiceBlocksOfASync(benchmark::State& state)
{
    // Settings and jobs are declared before the creators that are handed their addresses, so they
    // are destroyed after them.
    BulkTest::SystemSettings sender;
    BulkTest::SystemSettings receiver;
    prepare(sender, true);
    prepare(receiver, false);
    JobHolder jobs;
    BulkExecuterCreator from{nullptr, &jobs, &sender.tools, &sender.models, nullptr};
    BulkExecuterCreator to{nullptr, &jobs, &receiver.tools, &receiver.models, nullptr};
    const std::vector<Received> sync = buildSync(from, to);
    if (sync.empty()) {
        state.SkipWithError("the sync could not be built");
        return;
    }
    namespace Dialect = N4VEditorMidi::Dialect;
    // Declared outside the loop so that the last pass's count can be checked afterwards. Each pass
    // delivers the same messages to the same receiver.
    std::size_t taken = 0;
    for (auto _ : state) {
        taken = 0;
        for (const Received& r : sync) {
            const auto length = static_cast<std::uint32_t>(r.message.size());
            // A message not classified as a dump is passed over and leaves taken short, which the
            // check after the loop reports.
            if (classifyBulkMessage(receiver.tools, r.message.data(), length) != BulkMsg_Dump)
                continue;
            r.executer->setPartNumber(r.part);
            r.executer->setBlockInfo(r.address, r.id, r.number);
            // The executer gets the block's data alone: the pointer skips what precedes it and the
            // length leaves out the frame.
            const std::uint32_t result = r.executer->setBulkDumpMessage(r.message.data() + Dialect::kBulkDataPos,
                                                                        length - Dialect::kBulkFrameSize);
            if (!isFailure(result))
                ++taken;
        }
    }
    // A refused block costs less work than a taken one, so a short count voids the timing. A full
    // sync is 5 + 14 * 22 + 2 * 79 = 471 blocks.
    if (taken != sync.size()) {
        state.SkipWithError("a block of the sync was refused");
        return;
    }
    state.counters["blocks"] = static_cast<double>(sync.size());
}
BENCHMARK(BM_ReceiveVoiceBlocksOfASync)->Unit(benchmark::kMillisecond);
