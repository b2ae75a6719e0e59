#include "core/assistants/N4VBulkAssistant.h"
#include "core/assistants/tests/AssistantRig.h"

#include "parammodel/VoiceParameterModel.h"
#include "tests/support/Bytes.h"
#include "tests/support/EngineFixture.h"

#include <QMutexLocker>

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <numeric>
#include <thread>
#include <vector>

using CoreAssistTesting::FacadeStandIn;
using CoreAssistTesting::MemoryRef;
using CoreAssistTesting::SendingMemory;
using TestSupport::Bytes;
using Blocks = std::vector<BulkBlockAddress>;

namespace {

// Blocks hi mid lo..loLast of a kind.
Blocks los(std::uint8_t hi, std::uint8_t mid, int lo, int loLast, int kind)
{
    // Both bounds are inclusive: lo 0 to loLast 0x0F gives 16 blocks.
    Blocks out;
    for (int lo2 = lo; lo2 <= loLast; ++lo2)
        out.emplace_back(hi, mid, static_cast<std::uint8_t>(lo2), kind);
    return out;
}
// Blocks hi mid..midLast 00 of a kind.
Blocks mids(std::uint8_t hi, int mid, int midLast, int kind)
{
    Blocks out;
    for (int m = mid; m <= midLast; ++m)
        out.emplace_back(hi, static_cast<std::uint8_t>(m), 0, kind);
    return out;
}
Blocks one(std::uint8_t hi, std::uint8_t mid, std::uint8_t lo, int kind)
{
    return {BulkBlockAddress(hi, mid, lo, kind)};
}
// The block that closes a transfer, with kind 14 of its own. It is a list of one so that cat can
// append it like the other parts.
const Blocks kEnd{BulkBlockAddress(0x11, 0x00, 0x00, 14)};

Blocks cat(std::initializer_list<Blocks> parts)
{
    Blocks out;
    for (const Blocks& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Copies the queue into a vector, which can be compared with the expected lists and keeps its
// contents while the assistant goes on.
Blocks queued(const CN4VBulkAssistant& bulk)
{
    return Blocks(bulk.queue().begin(), bulk.queue().end());
}

// A bulk request to device 0: F0 43 20 7F 1C 00 hi mid lo F7.
Bytes request(std::uint8_t hi, std::uint8_t mid, std::uint8_t lo)
{
    return {0xF0, 0x43, 0x20, 0x7F, 0x1C, 0x00, hi, mid, lo, 0xF7};
}

// The assistant under test is declared last and so destroyed first, while the engine and the
// memory it points to still exist.
class BulkQueue : public ::testing::Test {
protected:
    BulkQueue()
    {
        memory->setQObject(facade);
        // Engine and assistant are both set to device 0; the expected messages have that number
        // built into their third byte.
        engine.useDeviceZero();
        bulk.setDeviceNumber(0);
    }

    std::vector<Bytes> sent() const
    {
        std::vector<Bytes> out;
        for (const auto& message : memory->sent())
            out.emplace_back(message.begin(), message.end());
        return out;
    }

    MemoryRef memory{SendingMemory::make()};
    FacadeStandIn* facade = new FacadeStandIn; // the memory owns it
    CMA::Testing::Engine engine{ContentTest::SmallCapacities};
    CN4VBulkAssistant bulk{&engine.assistant, &engine.manager, memory.get()};
};

TEST_F(BulkQueue, EveryBulkTypeQueuesItsBlocksInOrder)
{
    struct Case {
        int type;
        Blocks blocks;
    };
    // Types 1, 9, 11 and 12 end without the end block. Type 9 gathers blocks of several kinds, and
    // each keeps its own kind (8, 4, 5, 6, 7), not 9.
    const Case cases[] = {
        {0, cat({one(0x0E, 0x5F, 0, 0), los(0x0E, 0x30, 0, 0x0F, 0), los(0x0E, 0x31, 0, 0x0F, 0), kEnd})},
        {1, mids(0x00, 0x50, 0x55, 1)},
        {2, cat({mids(0x00, 0x03, 0x04, 2), mids(0x00, 0x20, 0x21, 2), one(0x00, 0x40, 0, 2), kEnd})},
        {3, cat({one(0x0E, 0x0F, 0, 3), kEnd})},
        {4, cat({los(0x0E, 0x0A, 0, 0x7F, 4), one(0x71, 0x0A, 0, 4), kEnd})},
        {5, cat({los(0x0E, 0x0B, 0, 0x7F, 5), one(0x71, 0x0B, 0, 5), kEnd})},
        {6, cat({los(0x0E, 0x0C, 0, 0x7F, 6), one(0x71, 0x0C, 0, 6), kEnd})},
        {7, cat({los(0x0E, 0x28, 0, 0x1F, 7), one(0x71, 0x28, 0, 7), kEnd})},
        {8, cat({mids(0x71, 0x00, 0x09, 8), one(0x71, 0x21, 0, 8), one(0x71, 0x20, 0, 8), kEnd})},
        {9, cat({mids(0x71, 0x00, 0x08, 8), one(0x71, 0x0A, 0, 4), one(0x71, 0x0B, 0, 5), one(0x71, 0x0C, 0, 6),
                 one(0x71, 0x09, 0, 8), one(0x71, 0x21, 0, 8), one(0x71, 0x20, 0, 8), one(0x71, 0x28, 0, 7)})},
        {11, los(0x70, 0x20, 0, 0x7F, 11)},
        {12, los(0x70, 0x10, 0, 0x0F, 12)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Needed between cases because prepareBulk appends: without it each case would still hold
        // the blocks of the one before.
        bulk.clearBulk();
        ASSERT_TRUE(bulk.prepareBulk(c.type));
        EXPECT_EQ(queued(bulk), c.blocks);
    }
    // The queue is not emptied first: types add up.
    bulk.clearBulk();
    ASSERT_TRUE(bulk.prepareBulk(1));
    ASSERT_TRUE(bulk.prepareBulk(12));
    EXPECT_EQ(queued(bulk), cat({mids(0x00, 0x50, 0x55, 1), los(0x70, 0x10, 0, 0x0F, 12)}));
}

TEST_F(BulkQueue, UnknownTypesAndSelectorsAreRefusedWithTheQueueUnchanged)
{
    // Starts from a filled queue, so that a refusal which emptied it would be noticed.
    ASSERT_TRUE(bulk.prepareBulk(1));
    const Blocks before = queued(bulk);
    for (int type : {10, 13, 14, 99, -1})
        EXPECT_FALSE(bulk.prepareBulk(type)) << type;
    for (int which : {0, 8, 12, 13, 14, 17, -1})
        EXPECT_FALSE(bulk.addBulkBlock(which, 1)) << which;
    EXPECT_EQ(queued(bulk), before);
    // No block has left the queue yet, and refused calls must not count as progress.
    EXPECT_EQ(bulk.progress(), 0);
}

TEST_F(BulkQueue, SingleBlocksAndTheMixingVoicesOneEndBlock)
{
    struct Case {
        int which;
        BulkBlockAddress block;
    };
    // The second argument becomes the low address byte: selector 9 with 5 gives block 0E 0A 05 of
    // kind 4.
    const Case cases[] = {
        {9, {0x0E, 0x0A, 5, 4}},
        {10, {0x0E, 0x0B, 5, 5}},
        {11, {0x0E, 0x0C, 5, 6}},
        {15, {0x0E, 0x28, 5, 7}},
    };
    for (const Case& c : cases) {
        bulk.clearBulk();
        ASSERT_TRUE(bulk.addBulkBlock(c.which, 5));
        EXPECT_EQ(queued(bulk), Blocks{c.block}) << c.which;
    }
    // Selector 16 moves the end block behind it, however many there were.
    bulk.clearBulk();
    ASSERT_TRUE(bulk.prepareBulk(4));
    ASSERT_TRUE(bulk.addBulkBlock(16, 1));
    ASSERT_TRUE(bulk.addBulkBlock(16, 2));
    const Blocks blocks = queued(bulk);
    // Type 4 gives 128 blocks and one header, then come the two mixing voices and a single end
    // block: 132 in all.
    ASSERT_EQ(blocks.size(), 128u + 1u + 2u + 1u);
    EXPECT_EQ(std::count(blocks.begin(), blocks.end(), kEnd[0]), 1);
    EXPECT_EQ(Blocks(blocks.end() - 3, blocks.end()), cat({one(0x0E, 0x31, 1, 10), one(0x0E, 0x31, 2, 10), kEnd}));
}

TEST_F(BulkQueue, TransmittingADrumVoiceReportsProgressAndEndsWithTheEndBlock)
{
    // Type 3 takes its address from the voice's type: a drum voice is queued at 0E 2F 00, whereas
    // the table above expects 0E 0F 00.
    engine.assistant.getVoiceModel(0)->initialize(CMA::VoiceParameterModel::VoiceType_Drum, false);
    ASSERT_TRUE(bulk.prepareBulk(3));
    EXPECT_EQ(queued(bulk), cat({one(0x0E, 0x2F, 0, 3), kEnd}));
    EXPECT_EQ(bulk.progress(), 0);

    // The bulk dump assistant answers the request with the voice's dump
    // once the jobs' received-bulk rules let it; until then it refuses the
    // request and nothing goes out. Either way the block has left the queue.
    const bool answered = bulk.transmitNextBlock();
    const std::vector<Bytes> voice = sent();
    EXPECT_EQ(answered, !voice.empty());
    if (answered) {
        // The address stands at bytes 8 to 10 of a dump, after the start bytes, the byte count and
        // the last byte of the model id.
        EXPECT_EQ(Bytes(voice[0].begin() + 8, voice[0].begin() + 11), (Bytes{0x0E, 0x2F, 0x00}));
    }
    EXPECT_FALSE(bulk.isRequesting());
    // One of two equally weighted blocks is gone, the voice and not yet the end block: 10 x 100 /
    // 20 = 50.
    EXPECT_EQ(bulk.progress(), 50);
    EXPECT_EQ(facade->types(), (std::vector<int>{3}));

    memory->clearSent();
    EXPECT_TRUE(bulk.transmitNextBlock());
    ASSERT_EQ(sent().size(), 1u);
    const Bytes end = sent()[0];
    ASSERT_EQ(end.size(), 13u);
    EXPECT_EQ(Bytes(end.begin(), end.begin() + 11),
              (Bytes{0xF0, 0x43, 0x00, 0x7F, 0x1C, 0x00, 0x04, 0x00, 0x11, 0x00, 0x00}));
    // The checksum makes the bytes from the model id's last byte on add up
    // to 0 (the byte count is not covered).
    EXPECT_EQ(std::accumulate(end.begin() + 7, end.end() - 1, 0) % 128, 0);
    EXPECT_EQ(end.back(), 0xF7);
    EXPECT_EQ(bulk.progress(), 100);

    // The queue is empty now, so there is nothing to transmit, but the current type stays that of
    // the last block taken.
    EXPECT_FALSE(bulk.transmitNextBlock());
    EXPECT_EQ(bulk.currentBulkType(), 14);
    EXPECT_EQ(facade->types(), (std::vector<int>{3})); // the end block is no kind
}

TEST_F(BulkQueue, RequestsAskForHeadersWithoutWaitingAndNeverForTheEndBlock)
{
    ASSERT_TRUE(bulk.prepareBulk(0));
    // The first block, 0E 5F 00, is not a header, so the call stops after this one request and
    // waits for its answer.
    EXPECT_TRUE(bulk.requestNextBlock());
    EXPECT_TRUE(bulk.isRequesting());
    EXPECT_EQ(sent(), (std::vector<Bytes>{request(0x0E, 0x5F, 0x00)}));

    memory->clearSent();
    // Headers do not wait: this one call sends the 16 headers at 0E 30 and goes on to the first
    // block that is not a header, 0E 31 00.
    EXPECT_TRUE(bulk.requestNextBlock());
    std::vector<Bytes> expected;
    for (std::uint8_t lo = 0; lo < 16; ++lo)
        expected.push_back(request(0x0E, 0x30, lo));
    expected.push_back(request(0x0E, 0x31, 0x00));
    EXPECT_EQ(sent(), expected);
    // Weights: headers 1, other blocks 10: (196 - 160) x 100 / 196.
    EXPECT_EQ(bulk.progress(), 18);

    bulk.clearBulk();
    memory->clearSent();
    ASSERT_TRUE(bulk.prepareBulk(3));
    EXPECT_TRUE(bulk.requestNextBlock());
    EXPECT_EQ(sent(), (std::vector<Bytes>{request(0x0E, 0x0F, 0x00)}));
    EXPECT_FALSE(bulk.requestNextBlock()); // only the end block was left
    EXPECT_EQ(sent().size(), 1u);
    EXPECT_EQ(bulk.currentBulkType(), 14);
    // The end block was taken from the queue without a message, which still completes the
    // progress.
    EXPECT_EQ(bulk.progress(), 100);

    bulk.clearBulk();
    // An emptied queue starts over at 0, unlike a finished transfer, which stays at 100.
    EXPECT_EQ(bulk.progress(), 0);
    EXPECT_FALSE(bulk.requestNextBlock());
}

TEST_F(BulkQueue, TheFacadeHearsOfNewKindsButTheMixingVoicesAndTheEnd)
{
    ASSERT_TRUE(bulk.prepareBulk(9));
    ASSERT_TRUE(bulk.addBulkBlock(16, 0));
    ASSERT_TRUE(bulk.prepareBulk(12));
    while (bulk.requestNextBlock()) {
    }
    // A kind is told only when it differs from the one before. Type 9 has three blocks of kind 8
    // in a row after kind 6, and they give a single 8; the first 8 is separate because 4, 5 and 6
    // lie between. Kind 10 of the mixing voice does not appear.
    EXPECT_EQ(facade->types(), (std::vector<int>{8, 4, 5, 6, 8, 7, 12}));
    EXPECT_TRUE(bulk.queue().empty());
}

TEST_F(BulkQueue, AFailedRequestIsReportedAndAnswersFalse)
{
    ASSERT_TRUE(bulk.prepareBulk(2));
    // Set after the queue is filled, so the failure comes from sending the request and not from
    // preparing it.
    memory->failSends(true);
    EXPECT_FALSE(bulk.requestNextBlock());
    EXPECT_EQ(facade->errors(), (std::vector<int>{3}));
    EXPECT_FALSE(bulk.sendBulkEnd());
}

// The memory's bulk operations hold its mutex around each call: a transfer
// stepped on a receive thread while the GUI thread cancels it.
TEST_F(BulkQueue, ATransferSteppedOnAReceiveThreadCanBeCancelled)
{
    {
        QMutexLocker lock(&memory->memoryMutex());
        ASSERT_TRUE(bulk.prepareBulk(4));
    }
    std::thread receive([&] {
        for (;;) {
            // Taken anew for each step and released at the end of the pass, which gives the other
            // thread its chance to cancel between two requests.
            QMutexLocker lock(&memory->memoryMutex());
            if (!bulk.requestNextBlock())
                break;
        }
    });
    {
        // The block releases the mutex before the join; holding it there would deadlock with a
        // receive thread waiting for its next step.
        QMutexLocker lock(&memory->memoryMutex());
        bulk.clearBulk();
    }
    receive.join();
    QMutexLocker lock(&memory->memoryMutex());
    EXPECT_TRUE(bulk.queue().empty());
    EXPECT_EQ(bulk.progress(), 0);
    // How many requests went out depends on the scheduling. Type 4 queues 130 blocks, which bounds
    // the number even when the cancel comes too late.
    EXPECT_LE(memory->sent().size(), 130u);
}

} // namespace
