/*
 * Checks how the block table turns an address into a block, and a request into the list of blocks
 * that answer it. The table remembers the last header it found, and lookups of data blocks and
 * footers depend on it, so the order of calls matters and resetHeader is used to start afresh. For
 * a part's voice the bank select in the live multi decides as well which blocks belong to it.
 * Refusals are checked by their result and their printed line.
 */
#include "bulkdump/BulkTable.h"
#include "bulkdump/BulkExecuterCreator.h"
#include "bulkdump/tests/SystemSettings.h"
#include "parammodel/MultiParameterModel.h"
#include "platform/cvljstd/JDebug.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace BDA;

// The creator is given the settings and the job holder, and the table the creator, so the members
// must stay in this order: each is built after what it points to and destroyed before it.
struct Table : ::testing::Test {
    // Part p's voice from bank msb lsb, in the live multi.
    void playBank(std::uint16_t part, std::uint8_t msb, std::uint8_t lsb)
    {
        // Value 0 of a part's voice is the bank's high byte and value 1 its low byte. The part
        // counts from 0, like the low byte of a part address such as 0E 30 03.
        auto& voice = settings.models.getMultiModel()->parts[part].voice;
        voice.writeValue(&msb, 0, false);
        voice.writeValue(&lsb, 1, false);
    }

    // Writes the addresses as text, so that a failed comparison shows readable lists in place of
    // pointers.
    static std::vector<std::string> addresses(const BulkBlockHolder& blocks)
    {
        std::vector<std::string> out;
        char text[16];
        for (const BulkBlock* b : blocks) {
            std::snprintf(text, sizeof text, "%02X %02X %02X", b->getHi(), b->getMid(), b->getLo());
            out.emplace_back(text);
        }
        return out;
    }

    BulkTest::SystemSettings settings;
    JobHolder jobs;
    BulkExecuterCreator creator{nullptr, &jobs, &settings.tools, &settings.models, nullptr};
    BulkTable table{&creator, nullptr, &settings.tools};
};

TEST_F(Table, DataBlocksAreFoundOnlyUnderTheirHeader)
{
    JSTD::JDebug::Capture capture;
    EXPECT_EQ(table.findBulkDump(Address(0x40, 0x00, 0x00)), nullptr) << "no header";

    // Asserted for its side effect too: finding the header makes it the current one, which opens
    // the data blocks looked up next.
    ASSERT_NE(table.findBulkDump(Address(0x0E, 0x00, 0x05)), nullptr);
    BulkBlock* common = table.findBulkDump(Address(0x40, 0x00, 0x00));
    ASSERT_NE(common, nullptr);
    EXPECT_EQ(common->getBlockId(), 61u);
    // The creator's index is not the block id: block 61 is served by executer 3.
    EXPECT_EQ(common->getExecuter(), creator.getExecuter(3));
    EXPECT_EQ(common->getDataLength(), 80u);

    // The multi header takes the place of the voice header, so 40 00 00, found a moment ago, is
    // refused again.
    ASSERT_NE(table.findBulkDump(Address(0x0E, 0x5F, 0x00)), nullptr);
    EXPECT_EQ(table.findBulkDump(Address(0x40, 0x00, 0x00)), nullptr);
    EXPECT_NE(capture.take().find("[BDA::BulkTable::findBulkDumpNVce] error : this footer don't much header! "
                                  "[hi=40, mid=00, lo=00]\n"),
              std::string::npos);
    EXPECT_NE(table.findBulkDump(Address(0x37, 0x0F, 0x00)), nullptr) << "multi part 16 under the multi header";
    EXPECT_EQ(table.findBulkDump(Address(0x31, 0x00, 0x00)), nullptr) << "a performance part needs its header";
}

TEST_F(Table, AFooterMustMatchTheCurrentHeader)
{
    JSTD::JDebug::Capture capture;
    const struct {
        const char* what;
        std::vector<Address> before;
        Address footer;
        bool found;
    } cases[] = {
        {"same bank and number", {Address(0x0E, 0x00, 0x05)}, Address(0x0F, 0x00, 0x05), true},
        {"another number", {Address(0x0E, 0x00, 0x05)}, Address(0x0F, 0x00, 0x06), false},
        {"another bank", {Address(0x0E, 0x00, 0x05)}, Address(0x0F, 0x01, 0x05), false},
        {"no header at all", {}, Address(0x0F, 0x00, 0x00), false},
        {"remote", {Address(0x0E, 0x60, 0x31)}, Address(0x0F, 0x60, 0x31), true},
    };
    for (const auto& c : cases) {
        // Forgets the header of the row before, so that each row depends on its own "before" list
        // alone.
        table.resetHeader();
        for (const Address& a : c.before)
            table.findBulkDump(a);
        EXPECT_EQ(table.findBulkDump(c.footer) != nullptr, c.found) << c.what;
    }
    // A part's footer also needs the part to play a bank of its header's
    // type still.
    playBank(3, 0x3F, 0x05);
    table.resetHeader();
    ASSERT_NE(table.findBulkDump(Address(0x0E, 0x30, 0x03)), nullptr);
    EXPECT_NE(table.findBulkDump(Address(0x0F, 0x30, 0x03)), nullptr) << "the part kept its normal bank";
    table.resetHeader();
    ASSERT_NE(table.findBulkDump(Address(0x0E, 0x30, 0x03)), nullptr);
    // The bank changes between header and footer. The header was found under the normal bank 3F
    // 05, and 3F 20 is a drum bank, so the same footer that matched above no longer does.
    playBank(3, 0x3F, 0x20);
    EXPECT_EQ(table.findBulkDump(Address(0x0F, 0x30, 0x03)), nullptr) << "the part took a drum bank";
    // The comma operator runs the header lookup first and keeps the footer's result. The order is
    // needed, since the footer takes its id from the header just found.
    BulkBlock* remoteFooter =
        (table.findBulkDump(Address(0x0E, 0x6F, 0x00)), table.findBulkDump(Address(0x0F, 0x6F, 0x00)));
    ASSERT_NE(remoteFooter, nullptr);
    EXPECT_EQ(remoteFooter->getBlockId(), 17u) << "a remote footer carries its header's id";
}

TEST_F(Table, AVoiceRequestInterleavesTheElementBlocks)
{
    BulkBlockHolder blocks;
    ASSERT_EQ(table.getBulkBlockHolderForBulkReq(Address(0x0E, 0x00, 0x00), blocks), 0);
    std::vector<std::string> expected = {"0E 00 00", "40 00 00", "40 01 00", "40 02 00", "40 03 00",
                                         "40 04 00", "40 05 00", "40 06 00", "40 30 00"};
    // Each element adds its 41 block and then its 42 block. With the header, eight common blocks
    // and the footer this makes 1 + 8 + 16 + 1 = 26 blocks.
    for (int e = 0; e < 8; ++e) {
        char text[2][16];
        std::snprintf(text[0], sizeof text[0], "41 %02X 00", e);
        std::snprintf(text[1], sizeof text[1], "42 %02X 00", e);
        expected.emplace_back(text[0]);
        expected.emplace_back(text[1]);
    }
    expected.emplace_back("0F 00 00");
    EXPECT_EQ(addresses(blocks), expected);
    // Index 0 is the header, 1 to 8 are the common blocks, 9 and 10 belong to element 0, so 11 is
    // the first block of element 1.
    EXPECT_EQ(blocks[11]->getBlockNumber(), 1) << "41 01 00 is element 1";
}

TEST_F(Table, APartVoiceRequestFollowsThePartsBank)
{
    // The address is the same in each row and only the part's bank changes. The normal bank gives
    // the same 26 blocks as a voice request. The sample bank gives result 0 with an empty list,
    // which is not the refusal -1.
    JSTD::JDebug::Capture capture;
    const struct {
        const char* what;
        std::uint8_t msb, lsb;
        std::int32_t result;
        std::size_t blocks;
    } cases[] = {
        {"drum bank 3F 20", 0x3F, 0x20, 0, 83},
        {"normal bank 3F 05", 0x3F, 0x05, 0, 26},
        {"mixing voices 3F 3C", 0x3F, 0x3C, 0, 26},
        {"sample voices 3F 32: nothing", 0x3F, 0x32, 0, 0},
    };
    for (const auto& c : cases) {
        playBank(3, c.msb, c.lsb);
        table.resetHeader();
        BulkBlockHolder blocks;
        EXPECT_EQ(table.getBulkBlockHolderForBulkReq(Address(0x0E, 0x30, 0x03), blocks), c.result) << c.what;
        EXPECT_EQ(blocks.size(), c.blocks) << c.what;
        if (!blocks.empty()) {
            EXPECT_EQ(addresses({blocks.back()}), std::vector<std::string>{"0F 30 03"}) << c.what;
        }
    }
    playBank(3, 0x3F, 0x32);
    // For the sample bank the header lookup gives the dummy block and not null.
    EXPECT_EQ(table.findBulkDump(Address(0x0E, 0x30, 0x03))->getBlockId(), DummyBulkBlock::BlockId);
}

TEST_F(Table, RequestsForSingleBlocksAndRefusals)
{
    JSTD::JDebug::Capture capture;
    BulkBlockHolder blocks;
    EXPECT_EQ(table.getBulkBlockHolderForBulkReq(Address(0x00, 0x00, 0x00), blocks), 0);
    EXPECT_EQ(addresses(blocks), std::vector<std::string>{"00 00 00"});

    EXPECT_EQ(table.getBulkBlockHolderForBulkReq(Address(0x00, 0x07, 0x00), blocks), -1);
    // The holder still had 00 00 00 from the request before, so a refused request must empty it.
    EXPECT_TRUE(blocks.empty());
    EXPECT_NE(capture.take().find("error : not found bulk block ! [ 00 07 00 ]\n"), std::string::npos);

    EXPECT_EQ(table.getBulkBlockHolderForBulkReq(Address(0x0F, 0x00, 0x00), blocks), -1) << "a footer alone";
    EXPECT_NE(capture.take().find("error : not found bulk block ! [ 0f 00 00 ]\n"), std::string::npos);

    // A data block asked for while its header is current is no request.
    table.findBulkDump(Address(0x0E, 0x00, 0x00));
    // The lookup itself succeeds, since the voice header is current, and the request is refused
    // because of the block's type; the line printed names its id, 61.
    EXPECT_EQ(table.getBulkBlockHolderForBulkReq(Address(0x40, 0x00, 0x00), blocks), -1);
    EXPECT_NE(capture.take().find("error : invalid bulk req address ! [ blockType = 61 ]\n"), std::string::npos);

    // Bank select 40 11 is no bank.
    playBank(2, 0x40, 0x11);
    EXPECT_EQ(table.getBankType(2), BulkTable::BankType_None);
    // Drops the voice header found above, so that the refusal comes from the part's bank alone.
    table.resetHeader();
    EXPECT_EQ(table.getBulkBlockHolderForBulkReq(Address(0x0E, 0x30, 0x02), blocks), -1);
    EXPECT_NE(capture.take().find("error : invalid bank Type ! [ bank = 0 ] \n"), std::string::npos);
}

TEST_F(Table, BlocksFoundAtAnyTimeCarryTheirNumberAndExecuter)
{
    // No header is looked up first. The number is counted from the start of a block's range and is
    // not simply the middle byte: 0C 1F is number 15 of the range from 0C 10, and 70 20 3F takes
    // 63 from its low byte. 11 01 stays at number 0.
    const struct {
        Address address;
        std::uint32_t id;
        std::uint8_t number;
        std::uint32_t creatorIndex;
    } cases[] = {
        {Address(0x00, 0x53, 0x00), 57, 3, 54},   {Address(0x0C, 0x0B, 0x10), 39, 1, 60},
        {Address(0x0C, 0x1F, 0x7F), 44, 15, 60},  {Address(0x11, 0x01, 0x00), 47, 0, 60},
        {Address(0x70, 0x20, 0x3F), 112, 63, 57}, {Address(0x51, 0x00, 0x00), 116, 0, 61},
        {Address(0x71, 0x08, 0x00), 118, 8, 70},  {Address(0x71, 0x09, 0x00), 120, 0, 74},
        {Address(0x71, 0x0C, 0x00), 119, 2, 73},  {Address(0x71, 0x28, 0x00), 122, 0, 76},
    };
    for (const auto& c : cases) {
        BulkBlock* block = table.findBulkDump(c.address);
        ASSERT_NE(block, nullptr) << int(c.address.getHi()) << " " << int(c.address.getMid());
        EXPECT_EQ(block->getBlockId(), c.id);
        EXPECT_EQ(block->getBlockNumber(), c.number) << c.id;
        // Different blocks may share an executer, as 39, 44 and 47 share executer 60, so the
        // block's id and number have to tell them apart.
        EXPECT_EQ(block->getExecuter(), creator.getExecuter(c.creatorIndex)) << c.id;
    }
}

} // namespace
