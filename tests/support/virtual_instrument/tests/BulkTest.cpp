/*
 * Builds system-exclusive dumps, requests and parameter changes and feeds them to a virtual
 * instrument held by a test rig, then judges the messages that come back, the outcome and note
 * journalled for the last input, and the memory left behind. The block-table tests call the tables
 * directly, without an instrument. The others follow a bulk transfer through its life: the checks
 * on a request, the blocks of the answer, the receipt between header and footer, the commit and
 * its single acknowledge. The last test damages one instrument's outgoing stream with fault rules
 * and lets a second instrument receive it. Cases in a table run on fresh rigs, so nothing a case
 * changes reaches the next.
 */
#include "tests/support/virtual_instrument/BlockTable.h"
#include "tests/support/virtual_instrument/Memory.h"
#include "tests/support/virtual_instrument/tests/Rig.h"

#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using TestSupport::Bytes;
using TestSupport::fromHex;
using ViTest::Rig;
using namespace vi;

namespace {

// The leading 0 is the device number. The instrument with its default setting answers to it, while
// requests for device 1 are refused in the tests below.
Bytes request(Address address)
{
    return Codec::bulkRequest(0, address);
}

// A block of the given length, every data byte fill.
Bytes block(Address address, std::size_t length, std::uint8_t fill = 0x11)
{
    return Codec::bulkDump(0, address, std::vector<std::uint8_t>(length, fill));
}

// Copies the pair into a vector so that it can stand in a case table and go to feedAll like a
// longer dump. The pair is the header and footer of a mixing voice with no data block between
// them.
std::vector<Bytes> emptyPair(std::uint8_t slot)
{
    const auto pair = Codec::emptyPair(0, slot);
    return {pair.begin(), pair.end()};
}

// A bulk block with an address and no data: with hi 0E it opens a dump, with 0F it closes one. Its
// count is still 4, because the count covers the byte before the address and the three address
// bytes as well as the data.
Bytes frame(std::uint8_t hi, std::uint8_t am, std::uint8_t al)
{
    return Codec::bulkDump(0, {hi, am, al}, {});
}

std::vector<Address> addressesOf(const std::vector<Bytes>& messages)
{
    std::vector<Address> addresses;
    for (const Bytes& message : messages)
        addresses.push_back(Codec::classify(message).address);
    return addresses;
}

// Recognises acknowledges by the classified kind, so dump blocks or reports that come back in the
// same list do not count.
std::size_t acknowledges(const std::vector<Bytes>& messages)
{
    std::size_t count = 0;
    for (const Bytes& message : messages)
        count += Codec::classify(message).kind == Kind::Acknowledge ? 1 : 0;
    return count;
}

// Feeds every message; returns all that came back.
std::vector<Bytes> feedAll(Rig& rig, const std::vector<Bytes>& messages)
{
    // Order matters: a header must go in before its blocks and footer. Answers to different
    // messages run together in the result, and afterwards lastIn() speaks of the final message
    // alone, so a dump broken halfway shows there as whatever its footer met.
    std::vector<Bytes> back;
    for (const Bytes& message : messages) {
        const auto out = rig.feed(message);
        back.insert(back.end(), out.begin(), out.end());
    }
    return back;
}

// The data bytes of every data block changed to other values of 01-7F (0-3
// for favourite flags), count and checksum made to fit.
std::vector<Bytes> changed(std::vector<Bytes> dump, unsigned seed)
{
    // The dump is taken by value, so the caller's list stays as it was. Headers and footers are
    // passed over because they carry no data; altering them would change which voice or area the
    // dump is for.
    for (Bytes& message : dump) {
        const Address address = Codec::classify(message).address;
        if (address.hi == 0x0E || address.hi == 0x0F)
            continue;
        // Data starts at byte 11, after F0, four identity bytes, a two-byte count and four bytes
        // ending in the address; the last two bytes are checksum and F7. A block with one data
        // byte is 14 long, so just i = 11 passes the test.
        for (std::size_t i = 11; i + 2 < message.size(); ++i) {
            // The value depends on position and seed, so a block taken to the wrong place or left
            // over from another case shows. For i = 11 and seed 1 it is (77 + 13) % 127 + 1 = 91,
            // or 5B; a favourite flag there becomes 91 % 4 = 3. The remainder keeps data bytes at
            // 7F or below, as system-exclusive data requires.
            const unsigned value = (i * 7 + seed * 13) % 0x7F + 1;
            message[i] = static_cast<std::uint8_t>(address.hi == 0x71 ? value % 4 : value);
        }
        // Without this the old checksum would no longer fit the new data and the receiver would
        // take the block as malformed.
        Codec::reseal(message);
    }
    return dump;
}

} // namespace

// Covers both ways into the table: answer() gives the whole reply with its header and footer,
// while order() gives the data blocks alone. That is why a drum voice counts 81 blocks in one
// place and 83 in another, a performance 17 and 19, a master 5 and 7.
TEST(ViBlockTable, AnswersEachRequestKindInTheInstrumentsOrder)
{
    // The full orders of the framed kinds.
    std::vector<Address> normal{{0x0E, 0x0A, 0x05}, {0x40, 0x00, 0}, {0x40, 0x01, 0}, {0x40, 0x02, 0}, {0x40, 0x03, 0},
                                {0x40, 0x04, 0},    {0x40, 0x05, 0}, {0x40, 0x06, 0}, {0x40, 0x30, 0}};
    // Eight elements with two blocks apiece, 41 ee then 42 ee. With the header, the eight common
    // blocks and the footer this makes 1 + 8 + 16 + 1 = 26, the count the request table below
    // expects for a normal voice.
    for (std::uint8_t e = 0; e < 8; ++e) {
        normal.push_back({0x41, e, 0});
        normal.push_back({0x42, e, 0});
    }
    normal.push_back({0x0F, 0x0A, 0x05});

    Memory memory = Memory::initial();
    const Config config;
    EXPECT_EQ(BlockTable::answer({0x0E, 0x0A, 0x05}, memory, config).blocks, normal);

    std::vector<Address> multi{{0x36, 0x00, 0}, {0x36, 0x01, 0}, {0x36, 0x02, 0}, {0x36, 0x03, 0},
                               {0x36, 0x04, 0}, {0x36, 0x10, 0}, {0x36, 0x11, 0}, {0x36, 0x30, 0}};
    // Copied while multi holds just the eight common blocks, which both orders share. From here
    // they part: the table order sends 37 00 to 37 0F and then 38 00 to 38 0F, the interleaved one
    // 37 00, 38 00, 37 01, 38 01 and so on. Both end with 39 40, 41 blocks in all.
    std::vector<Address> interleaved = multi;
    for (std::uint8_t p = 0; p < 16; ++p) {
        multi.push_back({0x37, p, 0});
        interleaved.push_back({0x37, p, 0});
        interleaved.push_back({0x38, p, 0});
    }
    for (std::uint8_t p = 0; p < 16; ++p)
        multi.push_back({0x38, p, 0});
    multi.push_back({0x39, 0x40, 0});
    interleaved.push_back({0x39, 0x40, 0});
    EXPECT_EQ(BlockTable::order(DumpKind::Multi, Config::MultiBlockOrder::Table), multi);
    EXPECT_EQ(BlockTable::order(DumpKind::Multi, Config::MultiBlockOrder::Interleaved), interleaved);

    const std::vector<Address> master{
        {0x33, 0x00, 0}, {0x32, 0x00, 0}, {0x32, 0x01, 0}, {0x32, 0x02, 0}, {0x32, 0x03, 0}};
    EXPECT_EQ(BlockTable::order(DumpKind::Master, Config::MultiBlockOrder::Table), master);
    const auto drum = BlockTable::order(DumpKind::DrumVoice, Config::MultiBlockOrder::Table);
    // Fatal, because the fixed indexes that follow would read past the end of a shorter list.
    // Eight common blocks come first, so key block kk sits at 8 + kk: the last, 47 48, is at 8 +
    // 72 = 80.
    ASSERT_EQ(drum.size(), 81u);
    EXPECT_EQ(drum[6], (Address{0x46, 0x08, 0}));
    EXPECT_EQ(drum[8], (Address{0x47, 0x00, 0}));
    EXPECT_EQ(drum[80], (Address{0x47, 0x48, 0}));
    const auto performance = BlockTable::order(DumpKind::Performance, Config::MultiBlockOrder::Table);
    ASSERT_EQ(performance.size(), 17u);
    EXPECT_EQ(performance[8], (Address{0x31, 0x00, 0}));
    EXPECT_EQ(performance[12], (Address{0x34, 0x00, 0}));
    EXPECT_EQ(performance[16], (Address{0x35, 0x40, 0}));

    // How many blocks answer each request, by bank and state.
    memory.write({0x37, 0x03, 0x01}, fromHex("3F 20"));
    // Parts 3, 4 and 5 get a drum bank, the pattern bank and an unknown bank, so the same request
    // 0E 30 pp gives 83 blocks, none, and a refusal. Part 0 keeps its initial voice and gives 26.
    memory.write({0x37, 0x04, 0x01}, fromHex("3F 32"));
    memory.write({0x37, 0x05, 0x01}, fromHex("40 11"));
    memory.eraseMixingVoice(7);
    // No blocks and a refusal are different results: the pattern bank is accepted and has nothing
    // to send, an unknown bank is refused with a reason. Hence a flag beside the count.
    struct Case {
        Address request;
        std::size_t blocks;
        bool refused;
    };
    // Many rows stand in pairs on either side of a limit: 0E 20 47 is the last drum voice of its
    // bank and 0E 20 48 is refused; 0E 60 31 is accepted and 0E 60 32 is not. Addresses of data
    // blocks such as 40 00 00, and footers, are refused too, since a framed dump is asked for by
    // its header.
    const Case cases[] = {
        {{0x0E, 0x00, 0x00}, 26, false}, {{0x0E, 0x09, 0x7F}, 26, false}, {{0x0E, 0x0C, 0x7F}, 26, false},
        {{0x0E, 0x0F, 0x00}, 26, false}, {{0x0E, 0x0F, 0x01}, 0, true},   {{0x0E, 0x20, 0x47}, 83, false},
        {{0x0E, 0x20, 0x48}, 0, true},   {{0x0E, 0x21, 0x00}, 83, false}, {{0x0E, 0x28, 0x1F}, 83, false},
        {{0x0E, 0x28, 0x20}, 0, true},   {{0x0E, 0x2F, 0x00}, 83, false}, {{0x0E, 0x30, 0x00}, 26, false},
        {{0x0E, 0x30, 0x03}, 83, false}, {{0x0E, 0x30, 0x04}, 0, false}, // the pattern bank: nothing
        {{0x0E, 0x30, 0x05}, 0, true},                                   // an unknown bank
        {{0x0E, 0x30, 0x10}, 0, true},   {{0x0E, 0x31, 0x06}, 26, false}, {{0x0E, 0x31, 0x07}, 2, false},
        {{0x0E, 0x31, 0x47}, 0, true},   {{0x0E, 0x5F, 0x00}, 43, false}, {{0x0E, 0x40, 0x00}, 19, false},
        {{0x0E, 0x41, 0x7F}, 19, false}, {{0x0E, 0x42, 0x00}, 0, true},   {{0x0E, 0x4F, 0x00}, 19, false},
        {{0x0E, 0x70, 0x7F}, 7, false},  {{0x0E, 0x7F, 0x00}, 7, false},  {{0x0E, 0x60, 0x31}, 15, false},
        {{0x0E, 0x60, 0x32}, 0, true},   {{0x0E, 0x6F, 0x00}, 15, false}, {{0x00, 0x00, 0x00}, 1, false},
        {{0x00, 0x03, 0x00}, 1, false},  {{0x00, 0x04, 0x00}, 1, false},  {{0x00, 0x05, 0x00}, 1, false},
        {{0x00, 0x06, 0x00}, 1, false},  {{0x00, 0x20, 0x00}, 1, false},  {{0x00, 0x21, 0x00}, 1, false},
        {{0x00, 0x40, 0x00}, 1, false},  {{0x00, 0x50, 0x00}, 1, false},  {{0x00, 0x55, 0x00}, 1, false},
        {{0x00, 0x41, 0x00}, 0, true},   {{0x00, 0x07, 0x00}, 0, true},   {{0x00, 0x00, 0x01}, 0, true},
        {{0x70, 0x20, 0x00}, 1, false},  {{0x70, 0x20, 0x7F}, 1, false},  {{0x70, 0x10, 0x0F}, 1, false},
        {{0x70, 0x10, 0x10}, 0, true},   {{0x70, 0x30, 0x00}, 1, false},  {{0x71, 0x00, 0x00}, 1, false},
        {{0x71, 0x0C, 0x00}, 1, false},  {{0x71, 0x20, 0x00}, 1, false},  {{0x71, 0x21, 0x00}, 1, false},
        {{0x71, 0x28, 0x00}, 1, false},  {{0x71, 0x0D, 0x00}, 0, true},   {{0x71, 0x28, 0x01}, 0, true},
        {{0x40, 0x00, 0x00}, 0, true},   {{0x0F, 0x00, 0x00}, 0, true},   {{0x11, 0x00, 0x00}, 0, true},
        {{0x0C, 0x0A, 0x00}, 0, true},   {{0x02, 0x00, 0x00}, 0, true},
    };
    for (const Case& c : cases) {
        const auto answer = BlockTable::answer(c.request, memory, config);
        EXPECT_EQ(answer.blocks.size(), c.blocks) << toString(c.request);
        EXPECT_EQ(!answer.refused.empty(), c.refused) << toString(c.request) << ": " << answer.refused;
    }
    // An erased mixing voice is still answered, with a bare header and footer whose low byte is 40
    // plus the slot: slot 7 gives 47. The 40 tells the receiver that the slot is empty, and it is
    // not itself a valid request.
    const auto pair = BlockTable::answer({0x0E, 0x31, 0x07}, memory, config).blocks;
    EXPECT_EQ(pair, (std::vector<Address>{{0x0E, 0x31, 0x47}, {0x0F, 0x31, 0x47}}));

    Config lower;
    // With the upper names switched off the limit falls in the middle of the range: 70 20 3F is
    // the last block answered and 70 20 40 the first refused.
    lower.answerUpperWaveformNames = false;
    EXPECT_TRUE(BlockTable::answer({0x70, 0x20, 0x3F}, memory, lower).refused.empty());
    EXPECT_FALSE(BlockTable::answer({0x70, 0x20, 0x40}, memory, lower).refused.empty());
}

// The bulk table and the memory map are transcribed apart: every bulk block
// must be a block of the memory with the same length, in the area its dump
// kind keeps.
TEST(ViBlockTable, BlockLengthsAgreeWithTheMemoryMap)
{
    // Walks the middle address bytes of one table row, both ends included. A fatal failure leaves
    // just this lambda, so the rest of that row is skipped but the next row is still checked.
    // Without an area only the lengths are compared.
    const auto check = [](const BulkBlockSpec& spec, std::optional<Area> area) {
        for (unsigned mid = spec.midFirst; mid <= spec.midLast; ++mid) {
            const Address start{spec.hi, static_cast<std::uint8_t>(mid), 0};
            const BlockSpec* memoryBlock = MemoryMap::blockAt(start);
            ASSERT_NE(memoryBlock, nullptr) << toString(start);
            EXPECT_EQ(memoryBlock->length, spec.length) << toString(start);
            EXPECT_EQ(BlockTable::lengthOf(start), spec.length) << toString(start);
            if (area)
                EXPECT_EQ(memoryBlock->area, *area) << toString(start);
        }
    };
    for (const BulkBlockSpec& spec : BlockTable::framedBlocks())
        check(spec, BlockTable::areaOf(spec.kind));
    for (const BulkBlockSpec& spec : BlockTable::systemBlocks())
        check(spec, Area::System);
}

// A refusal must send nothing at all, so the number of messages is checked beside the outcome. The
// mode rules concern edit buffers and the voices of the current multi; stored voices and masters
// are answered in whatever mode the cases set.
TEST(ViBulk, RequestsAreCheckedBeforeTheyAreAnswered)
{
    struct Case {
        const char* what;
        std::uint8_t mode;
        std::function<void(Config&)> configure;
        Bytes in;
        Outcome outcome;
        std::size_t messages;
    };
    const auto none = [](Config&) {};
    // Lifts the mode check: a drum edit buffer is then dumped with its 83 messages although the
    // current voice is normal, and a master edit buffer outside master mode.
    const auto unchecked = [](Config& c) { c.checkEditBufferMode = false; };
    const Case cases[] = {
        {"normal voice in voice mode", 0, none, request({0x0E, 0x0F, 0x00}), Outcome::Answered, 26},
        {"normal voice in a multi mode", 3, none, request({0x0E, 0x0F, 0x00}), Outcome::Refused, 0},
        {"drum voice while the voice is normal", 0, none, request({0x0E, 0x2F, 0x00}), Outcome::Refused, 0},
        {"drum voice, check off", 0, unchecked, request({0x0E, 0x2F, 0x00}), Outcome::Answered, 83},
        {"multi in voice mode", 0, none, request({0x0E, 0x5F, 0x00}), Outcome::Refused, 0},
        {"multi in pattern mode", 2, none, request({0x0E, 0x5F, 0x00}), Outcome::Answered, 43},
        {"part voice in voice mode", 0, none, request({0x0E, 0x30, 0x00}), Outcome::Refused, 0},
        {"mixing voice in voice mode", 0, none, request({0x0E, 0x31, 0x00}), Outcome::Refused, 0},
        {"performance in performance mode", 1, none, request({0x0E, 0x4F, 0x00}), Outcome::Answered, 19},
        {"performance in song mode", 3, none, request({0x0E, 0x4F, 0x00}), Outcome::Refused, 0},
        {"master in master mode", 4, none, request({0x0E, 0x7F, 0x00}), Outcome::Answered, 7},
        {"master in voice mode", 0, none, request({0x0E, 0x7F, 0x00}), Outcome::Refused, 0},
        {"master, check off", 0, unchecked, request({0x0E, 0x7F, 0x00}), Outcome::Answered, 7},
        {"a stored voice in any mode", 4, none, request({0x0E, 0x0A, 0x00}), Outcome::Answered, 26},
        {"a stored master in any mode", 0, none, request({0x0E, 0x70, 0x00}), Outcome::Answered, 7},
        {"protect", 3, [](Config& c) { c.bulkReceive = false; }, request({0x00, 0x00, 0x00}), Outcome::Refused, 0},
        {"another device", 3, none, Codec::bulkRequest(1, {0x00, 0x00, 0x00}), Outcome::Refused, 0},
        {"device all", 3, [](Config& c) { c.deviceSetting = 16; }, Codec::bulkRequest(9, {0x00, 0x00, 0x00}),
         Outcome::Answered, 1},
        {"device off", 3, [](Config& c) { c.deviceSetting = 17; }, request({0x00, 0x00, 0x00}), Outcome::Refused, 0},
        {"a data block", 3, none, request({0x37, 0x00, 0x00}), Outcome::Refused, 0},
        {"upper waveform names", 3, none, request({0x70, 0x20, 0x40}), Outcome::Answered, 1},
        {"upper waveform names, switched off", 3, [](Config& c) { c.answerUpperWaveformNames = false; },
         request({0x70, 0x20, 0x40}), Outcome::Refused, 0},
        {"a request one byte long", 3, none, fromHex("F0 43 20 7F 1C 00 0E 5F 00 00 F7"), Outcome::Malformed, 0},
    };
    for (const Case& c : cases) {
        Rig rig(c.configure, c.mode);
        const auto out = rig.feed(c.in);
        EXPECT_EQ(rig.lastIn().outcome, c.outcome) << c.what << ": " << rig.lastIn().note;
        EXPECT_EQ(out.size(), c.messages) << c.what;
        // A count of messages alone would pass damaged blocks, so the framing, count and checksum
        // of what left are judged as well.
        for (const Bytes& message : out)
            EXPECT_FALSE(Codec::classify(message).malformed()) << c.what;
    }
}

TEST(ViBulk, AnswersCarryTheImageOfTheirTarget)
{
    Rig rig;
    // Must come before the changes to the part's voice, because selecting a voice loads it into
    // the part. Program 02 brings the voice named "PreDr 003", which shows that the load took
    // place.
    rig.instrument.selectPartVoice(4, 0x3F, 0x20, 0x02); // a drum voice
    auto& memory = rig.instrument.memory();
    memory.partVoice(4).blocks.at(blockKey(0x47, 0x10))[5] = 0x55;
    // The two lists number differently. Waveforms count from 1: 17 - 1 = 16, which is block 1,
    // field 0. Arpeggios count from 0: 255 = 15 * 16 + 15, the last field of block 0F. The
    // arpeggio name fills its 28 bytes, so it also shows that a full field gets no closing 00.
    memory.setName(Memory::NameList::Waveform, 17, "Bright Saw");
    memory.setName(Memory::NameList::Arpeggio, 255, std::string(28, 'x'));
    memory.setFavourite(0x28, 31, 3);

    const auto part = rig.feed(request({0x0E, 0x30, 0x04}));
    ASSERT_EQ(part.size(), 83u);
    EXPECT_EQ(Bytes(Codec::classify(part[1]).data), Bytes(memory.partVoice(4).blocks.at(blockKey(0x46, 0x00))));
    // The index is the header, eight common blocks and then the key: 1 + 8 + 10 hex is message 25,
    // the block of key 10 that was changed above.
    EXPECT_EQ(Codec::classify(part[8 + 0x10 + 1]).address, (Address{0x47, 0x10, 0x00}));
    EXPECT_EQ(Codec::classify(part[8 + 0x10 + 1]).data[5], 0x55);
    EXPECT_EQ(rig.instrument.memory().partVoice(4).name(), "PreDr 003           ");

    // Names: 16 fields of 28 bytes, padded with 00; waveform 17 is field 0
    // of block 70 20 01, arpeggio 255 the last field of 70 10 0F.
    const auto waves = Codec::classify(rig.feed(request({0x70, 0x20, 0x01})).at(0)).data;
    ASSERT_EQ(waves.size(), 448u);
    EXPECT_EQ(std::string(waves.begin(), waves.begin() + 10), "Bright Saw");
    EXPECT_EQ(waves[10], 0);
    const auto arps = Codec::classify(rig.feed(request({0x70, 0x10, 0x0F})).at(0)).data;
    EXPECT_EQ(std::string(arps.end() - 28, arps.end()), std::string(28, 'x'));
    const auto favourites = Codec::classify(rig.feed(request({0x71, 0x28, 0x00})).at(0)).data;
    ASSERT_EQ(favourites.size(), 32u);
    EXPECT_EQ(favourites[31], 3);

    // The voice of a part, unasked.
    rig.sent.clear();
    // The dump sent unasked must match the requested one byte for byte, header and footer
    // included.
    ASSERT_TRUE(rig.instrument.sendPartVoiceDump(4));
    EXPECT_EQ(rig.sent, part);
    rig.sent.clear();
    rig.instrument.selectPartVoice(6, 0x3F, 0x32, 0x00);
    // Cleared once more because selecting the voice sends messages of its own, which would
    // otherwise count as part of the dump. The call that follows reports success even though the
    // pattern bank leaves nothing to send.
    rig.sent.clear();
    EXPECT_TRUE(rig.instrument.sendPartVoiceDump(6)); // the pattern bank: nothing to send
    EXPECT_TRUE(rig.sent.empty());
}

// What one instrument dumps, a second takes; asked again, the second dumps
// the same bytes. Every data byte is changed on the way, so that a block
// taken to the wrong place, or not at all, shows.
TEST(ViBulk, WhatOneInstrumentDumpsAnotherTakesAndDumpsAlike)
{
    struct Case {
        Address request;
        std::uint8_t mode;
        std::function<void(VirtualInstrument&)> setUp;
    };
    const auto none = [](VirtualInstrument&) {};
    // A drum edit buffer is dumped and taken only while the voice in voice mode is a drum voice,
    // so both instruments must select one first. drumPart does the same for multi part 5.
    const auto drumVoice = [](VirtualInstrument& vi) { vi.selectVoiceModeVoice(0x3F, 0x20, 0x00); };
    const auto drumPart = [](VirtualInstrument& vi) { vi.selectPartVoice(5, 0x7F, 0x00, 0x00); };
    const Case cases[] = {
        {{0x0E, 0x0F, 0x00}, 0, none},     {{0x0E, 0x2F, 0x00}, 0, drumVoice}, {{0x0E, 0x30, 0x04}, 3, none},
        {{0x0E, 0x30, 0x05}, 3, drumPart}, {{0x0E, 0x31, 0x03}, 2, none},      {{0x0E, 0x0A, 0x05}, 3, none},
        {{0x0E, 0x0C, 0x7F}, 3, none},     {{0x0E, 0x28, 0x1F}, 3, none},      {{0x0E, 0x5F, 0x00}, 3, none},
        {{0x0E, 0x4F, 0x00}, 1, none},     {{0x0E, 0x40, 0x7F}, 3, none},      {{0x0E, 0x41, 0x00}, 0, none},
        {{0x0E, 0x7F, 0x00}, 4, none},     {{0x0E, 0x70, 0x10}, 3, none},      {{0x0E, 0x6F, 0x00}, 3, none},
        {{0x0E, 0x60, 0x31}, 0, none},     {{0x00, 0x00, 0x00}, 3, none},      {{0x00, 0x03, 0x00}, 3, none},
        {{0x00, 0x04, 0x00}, 3, none},     {{0x00, 0x05, 0x00}, 3, none},      {{0x00, 0x06, 0x00}, 3, none},
        {{0x00, 0x20, 0x00}, 3, none},     {{0x00, 0x21, 0x00}, 3, none},      {{0x00, 0x40, 0x00}, 3, none},
        {{0x00, 0x53, 0x00}, 3, none},     {{0x70, 0x20, 0x7F}, 3, none},      {{0x70, 0x10, 0x00}, 3, none},
        {{0x70, 0x30, 0x00}, 3, none},     {{0x71, 0x0A, 0x00}, 3, none},      {{0x71, 0x20, 0x00}, 3, none},
        {{0x71, 0x21, 0x00}, 3, none},
    };
    // A new seed for each request gives each transfer its own data.
    unsigned seed = 0;
    for (const Case& c : cases) {
        Rig source;
        Rig target;
        // The target needs the same mode and voice kinds as the source: it checks a dump for an
        // edit buffer or a part before taking it, and it must later answer the same request. The
        // mode is set first, silently, and the voice is selected in it.
        for (Rig* rig : {&source, &target}) {
            rig->instrument.setModeSilently(c.mode);
            c.setUp(rig->instrument);
        }
        const auto dump = changed(source.feed(request(c.request)), ++seed);
        ASSERT_FALSE(dump.empty()) << toString(c.request) << ": " << source.lastIn().note;
        const auto back = feedAll(target, dump);
        // One acknowledge for the whole transfer, be it a lone system block or a voice of 83
        // messages. An acknowledge per block would make this list longer.
        EXPECT_EQ(back, ViTest::hexList({"F0 43 60 02 F7"})) << toString(c.request) << ": " << target.lastIn().note;
        // Compares whole messages, not just data, so order, addresses, counts and checksums must
        // agree too. The changed bytes are what makes this telling: both instruments start with
        // equal memories, and an unchanged dump would match even if the target had ignored it.
        EXPECT_EQ(target.feed(request(c.request)), dump) << toString(c.request);
    }
}

TEST(ViBulk, AcknowledgesOncePerCompletedTransfer)
{
    // Applied means taken with no acknowledge due yet, as for a header or a block inside an open
    // dump; Acked means the transfer was complete and answered. A block that stands alone is a
    // complete transfer by itself.
    struct Case {
        const char* what;
        std::uint8_t mode;
        std::function<void(Config&)> configure;
        std::vector<Bytes> in;
        std::size_t acks;
        Outcome last;
    };
    const auto none = [](Config&) {};
    // A single common block between header and footer is enough for a whole dump: reception starts
    // from a copy of the target's image, so blocks that do not arrive keep their present bytes.
    const Bytes common = block({0x40, 0x00, 0x00}, 80);
    const Case cases[] = {
        {"a whole voice dump", 0, none, {frame(0x0E, 0x0F, 0), common, frame(0x0F, 0x0F, 0)}, 1, Outcome::Acked},
        {"a header", 0, none, {frame(0x0E, 0x0F, 0)}, 0, Outcome::Applied},
        {"a data block in a dump", 0, none, {frame(0x0E, 0x0F, 0), common}, 0, Outcome::Applied},
        {"a system block", 0, none, {block({0x00, 0x20, 0x00}, 20)}, 1, Outcome::Acked},
        {"a favourite block", 0, none, {block({0x71, 0x21, 0x00}, 1, 0x02)}, 1, Outcome::Acked},
        {"a name block", 0, none, {block({0x70, 0x10, 0x03}, 448, 0x41)}, 1, Outcome::Acked},
        {"a file dump block", 0, none, {block({0x0C, 0x0A, 0x05}, 12)}, 1, Outcome::Acked},
        {"the end block", 0, none, {Codec::endBlock(0)}, 1, Outcome::Acked},
        {"the end block that erases mixing voices", 3, none, {Codec::endBlock(0, true)}, 1, Outcome::Acked},
        {"the empty pair", 3, none, emptyPair(2), 1, Outcome::Acked},
        {"the empty pair, literal", 3, [](Config& c) { c.ackEmptyMixingVoice = false; }, emptyPair(2), 0,
         Outcome::Applied},
        {"a block with a wrong checksum",
         0,
         none,
         {[] {
             // Byte 12 is the second data byte. It is flipped after the checksum was computed and
             // not resealed, so the block stays the right length and fails on the checksum alone.
             Bytes b = block({0x00, 0x20, 0x00}, 20);
             b[12] ^= 0x01;
             return b;
         }()},
         0,
         Outcome::Malformed},
        {"a system block of another length", 0, none, {block({0x00, 0x20, 0x00}, 19)}, 0, Outcome::Refused},
        {"a favourite flag above 3", 0, none, {block({0x71, 0x21, 0x00}, 1, 0x04)}, 0, Outcome::Refused},
        {"protect", 0, [](Config& c) { c.bulkReceive = false; }, {block({0x00, 0x20, 0x00}, 20)}, 0, Outcome::Refused},
        {"another device",
         0,
         none,
         {Codec::bulkDump(3, {0x00, 0x20, 0x00}, std::vector<std::uint8_t>(20, 0))},
         0,
         Outcome::Refused},
    };
    for (const Case& c : cases) {
        Rig rig(c.configure, c.mode);
        const auto back = feedAll(rig, c.in);
        EXPECT_EQ(acknowledges(back), c.acks) << c.what;
        EXPECT_EQ(back.size(), c.acks) << c.what; // nothing else comes back
        EXPECT_EQ(rig.lastIn().outcome, c.last) << c.what << ": " << rig.lastIn().note;
    }
}

// A dump that goes wrong anywhere commits nothing: the stored voice
// 3F 09 05 keeps its bytes and no acknowledge comes back.
TEST(ViBulk, ABrokenDumpCommitsNothing)
{
    // Header 0E 0A 05 names the stored voice 3F 09 05: the middle byte is one above the bank's low
    // byte here. The footer repeats the last two address bytes, and that is what ties it to its
    // header.
    const Bytes header = frame(0x0E, 0x0A, 0x05);
    const Bytes footer = frame(0x0F, 0x0A, 0x05);
    const Bytes common = block({0x40, 0x00, 0x00}, 80, 0x33);
    Bytes badChecksum = common;
    badChecksum[20] ^= 0x01;
    struct Case {
        const char* what;
        std::vector<Bytes> in;
        std::string note; // of the message that broke the dump
    };
    // What arrives between header and footer is staged and reaches the memory with a matching
    // footer. A wrong or malformed block closes the open dump, so the footer behind it finds "no
    // dump open". A second header replaces the first: the footer for 05 then meets the dump for
    // 06, matches nothing, and both are lost.
    const Case cases[] = {
        {"a second header",
         {header, common, frame(0x0E, 0x0A, 0x06), footer},
         "the footer does not match its header; the dump opened by 0E 0A 06 is dropped"},
        {"a block of another kind", {header, block({0x37, 0x00, 0x00}, 62), common, footer}, "no dump open"},
        {"a drum block in a normal voice", {header, block({0x47, 0x00, 0x00}, 46), common, footer}, "no dump open"},
        {"a block of another length", {header, block({0x40, 0x00, 0x00}, 79), footer}, "no dump open"},
        {"a block with a wrong checksum", {header, badChecksum, footer}, "no dump open"},
        {"a footer of another slot",
         {header, common, frame(0x0F, 0x0A, 0x06)},
         "the footer does not match its header; the dump opened by 0E 0A 05 is dropped"},
        {"data without a header", {common, footer}, "no dump open"},
        {"no footer", {header, common}, ""},
    };
    // The note is that of the last message fed, usually the footer, so it tells in which state the
    // break left the reception. With no footer at all the last message is an ordinary block and
    // the note is empty.
    for (const Case& c : cases) {
        Rig rig;
        const auto before = rig.instrument.memory().voice(0x3F, 0x09, 0x05);
        const auto back = feedAll(rig, c.in);
        EXPECT_TRUE(back.empty()) << c.what;
        EXPECT_EQ(rig.instrument.memory().voice(0x3F, 0x09, 0x05), before) << c.what;
        EXPECT_EQ(rig.lastIn().note, c.note) << c.what;
        EXPECT_EQ(rig.instrument.count(Outcome::Acked), 0u) << c.what;
    }

    // Blocks in another order commit the same image.
    Rig rig;
    // The element block goes in ahead of the common block, the reverse of the order in which the
    // instrument itself dumps them. Blocks are placed by address, so both must land.
    const Bytes element = block({0x41, 0x03, 0x00}, 88, 0x44);
    feedAll(rig, {header, element, common, footer});
    EXPECT_EQ(rig.instrument.count(Outcome::Acked), 1u);
    const auto voice = rig.instrument.memory().voice(0x3F, 0x09, 0x05);
    EXPECT_EQ(voice->blocks.at(blockKey(0x40, 0x00)), std::vector<std::uint8_t>(80, 0x33));
    EXPECT_EQ(voice->blocks.at(blockKey(0x41, 0x03)), std::vector<std::uint8_t>(88, 0x44));
}

TEST(ViBulk, MixingVoicesAreErasedByTheEmptyPairAndTheEndBlock)
{
    Rig rig;
    // Slot 4 is erased and slot 5 checked beside it, so that an erasure reaching too far shows.
    const auto pair = Codec::emptyPair(0, 4);
    feedAll(rig, {pair[0], pair[1]});
    EXPECT_FALSE(rig.instrument.memory().voice(0x3F, 0x3C, 4));
    EXPECT_TRUE(rig.instrument.memory().voice(0x3F, 0x3C, 5));
    // The low byte 44 is 40 plus slot 4. The checksum brings the sum to a multiple of 80 hex: 00 +
    // 0E + 31 + 44 = 83, whose low seven bits are 03, so 80 - 03 = 7D; the footer's sum is one
    // higher and gives 7C.
    EXPECT_EQ(rig.feed(request({0x0E, 0x31, 0x04})),
              ViTest::hexList({"F0 43 00 7F 1C 00 04 00 0E 31 44 7D F7", "F0 43 00 7F 1C 00 04 00 0F 31 44 7C F7"}));
    // A stray empty footer erases nothing.
    rig.feed(frame(0x0F, 0x31, 0x45));
    EXPECT_TRUE(rig.instrument.memory().voice(0x3F, 0x3C, 5));

    // The second argument makes the end block erase all sixteen mixing voices; a plain one is
    // merely acknowledged.
    rig.feed(Codec::endBlock(0, true));
    for (std::uint8_t slot = 0; slot < 16; ++slot)
        EXPECT_FALSE(rig.instrument.memory().voice(0x3F, 0x3C, slot)) << int(slot);
    // A dump brings one back.
    const auto voice = Rig().feed(request({0x0E, 0x31, 0x09}));
    // The dump comes from a fresh instrument because this one has no voice left in slot 9 to send.
    // Receiving it fills the slot again.
    feedAll(rig, voice);
    EXPECT_TRUE(rig.instrument.memory().voice(0x3F, 0x3C, 9));
}

// Single parameters, not bulk blocks. The performance areas are taken in mode 1 and refused in
// mode 3, while the master areas 32 and 33 are taken in modes 0 and 3 as well.
TEST(ViAreas, PerformanceAndMasterAreasTakeTheirParameters)
{
    struct Case {
        std::uint8_t mode;
        const char* in;
        Outcome outcome;
    };
    // The first three rows send the two-byte parameter 31 03 11: accepted, refused by the mode,
    // and one data byte short. Rows ending in Unknown use a middle byte one past the last part or
    // zone, 04 after 03.
    const Case cases[] = {
        {1, "F0 43 10 7F 1C 00 31 03 11 03 0C F7", Outcome::Applied},
        {3, "F0 43 10 7F 1C 00 31 03 11 03 0C F7", Outcome::Refused},
        {1, "F0 43 10 7F 1C 00 31 03 11 03 F7", Outcome::WidthMismatch},
        {1, "F0 43 10 7F 1C 00 30 00 4D 00 00 00 0F F7", Outcome::Applied},
        {1, "F0 43 10 7F 1C 00 34 03 46 01 02 F7", Outcome::Applied},
        {1, "F0 43 10 7F 1C 00 35 41 06 01 F7", Outcome::Applied},
        {1, "F0 43 10 7F 1C 00 31 04 00 01 F7", Outcome::Unknown},
        {0, "F0 43 10 7F 1C 00 33 00 19 05 F7", Outcome::Applied},
        {3, "F0 43 10 7F 1C 00 32 03 0F 05 F7", Outcome::Applied},
        {3, "F0 43 10 7F 1C 00 32 04 00 05 F7", Outcome::Unknown},
        {3, "F0 43 10 7F 1C 00 01 1B 19 05 F7", Outcome::Applied},
    };
    for (const Case& c : cases) {
        Rig rig;
        rig.instrument.setModeSilently(c.mode);
        rig.feed(c.in);
        EXPECT_EQ(rig.lastIn().outcome, c.outcome) << c.in << ": " << rig.lastIn().note;
    }
    Rig rig;
    rig.instrument.setModeSilently(1);
    rig.feed("F0 43 10 7F 1C 00 31 03 11 03 0C F7");
    // The answer to a request (30) is the same message as the change (10) that set the value, so
    // equal bytes show that both data bytes were kept.
    EXPECT_EQ(rig.feed("F0 43 30 7F 1C 00 31 03 11 F7"), ViTest::hexList({"F0 43 10 7F 1C 00 31 03 11 03 0C F7"}));
    // Performances are numbered 0 to 255 across two banks of 128, the requests 0E 40 00 to 0E 41
    // 7F; number 256 yields nothing instead of wrapping round to the first.
    EXPECT_EQ(rig.instrument.memory().stored(Area::Performance, 255)->at(blockKey(0x30, 0x00))[0], 'P');
    EXPECT_FALSE(rig.instrument.memory().stored(Area::Performance, 256));
}

// Faults on what the instrument sends, and what a second instrument makes of
// the stream: the dump of the stored voice 3F 09 05, changed beforehand so
// that a commit shows.
TEST(ViFaults, EachActionChangesWhatLeavesAndAPeerSeesIt)
{
    const Address header{0x0E, 0x0A, 0x05};
    const Address footer{0x0F, 0x0A, 0x05};
    // Matches outgoing bulk blocks whose address lies between first and last. With nth 2 over 40
    // to 42 the header is outside the range, 40 00 is the first match and 40 01 the second, so
    // message 2 of the dump is the one changed.
    const auto dumps = [](Address first, Address last, unsigned nth = 0) {
        return FaultMatch{Direction::Out, Kind::BulkDump, first, last, nth};
    };
    const FaultMatch anyDump = dumps({0x00, 0x00, 0x00}, {0x7F, 0x7F, 0x7F});
    struct Case {
        const char* what;
        FaultRule rule;
        std::size_t messages;   // what leaves
        int faulty;             // the index of the changed message, or -1
        std::uint32_t problems; // its problems
        std::size_t acks;       // from the peer
        bool committed;         // the peer took the dump
    };
    // No problems in the changed message does not mean that the peer takes it. A block shortened
    // by one byte and resealed, a footer for slot 06 or a foreign block inserted after the header
    // are all well-formed, and the dump still fails on length, match or kind. Reordered and
    // repeated blocks do no harm, since they are placed by address.
    const Case cases[] = {
        {"a wrong checksum on a data block",
         {dumps({0x40, 0, 0}, {0x42, 0x7F, 0}, 2), fault::CorruptChecksum{}},
         26,
         2,
         BadChecksum,
         0,
         false},
        {"a wrong checksum on the footer",
         {dumps(footer, footer), fault::CorruptChecksum{}},
         26,
         25,
         BadChecksum,
         0,
         false},
        {"a block cut short",
         {dumps({0x40, 0, 0}, {0x40, 0, 0}), fault::TruncateData{3, false}},
         26,
         1,
         BadCount | BadChecksum,
         0,
         false},
        {"a consistent block of the wrong length",
         {dumps({0x40, 0, 0}, {0x40, 0, 0}), fault::TruncateData{1, true}},
         26,
         1,
         0,
         0,
         false},
        {"model bytes 44 55", {anyDump, fault::WrongModelId{{0x44, 0x55, 0x01}}}, 26, 0, WrongModel, 0, false},
        {"no header", {dumps(header, header), fault::Silence{}}, 25, -1, 0, 0, false},
        {"a swapped footer", {dumps(footer, footer), fault::SwapFooter{0x06}}, 26, 25, 0, 0, false},
        {"blocks reordered", {dumps(header, header), fault::Reorder{}}, 26, -1, 0, 1, true},
        {"a block of another kind",
         {dumps(header, header), fault::InsertAfter{block({0x37, 0x00, 0x00}, 62)}},
         27,
         1,
         0,
         0,
         false},
        {"a second header", {dumps(header, header), fault::InsertAfter{frame(0x0E, 0x0A, 0x06)}}, 27, 1, 0, 0, false},
        {"a block twice", {dumps({0x41, 0x02, 0}, {0x41, 0x02, 0}), fault::Duplicate{}}, 27, -1, 0, 1, true},
        {"the request ignored", {FaultMatch{Direction::In, Kind::BulkRequest}, fault::Silence{}}, 0, -1, 0, 0, false},
    };
    for (const Case& c : cases) {
        Rig source;
        // Gives the source a voice unlike the one a fresh peer holds. If both were equal, a dump
        // taken and a dump rejected would look the same at the end.
        const auto image = changed(source.feed(request(header)), 7);
        feedAll(source, image);
        ASSERT_EQ(source.feed(request(header)), image);

        // Injected after the source has been prepared and checked, so the rule's matches are
        // counted on the dump under test and not on the earlier one.
        source.instrument.inject(c.rule);
        const auto out = source.feed(request(header));
        EXPECT_EQ(out.size(), c.messages) << c.what;
        // -1 means that no message is damaged in itself. The size test keeps a dump that came out
        // too short a failed expectation instead of a read past the end.
        if (c.faulty >= 0 && static_cast<std::size_t>(c.faulty) < out.size())
            EXPECT_EQ(Codec::classify(out[c.faulty]).problems, c.problems)
                << c.what << ": " << describeProblems(Codec::classify(out[c.faulty]).problems);
        if (c.messages == 0)
            EXPECT_EQ(source.lastIn().note, "fault: silence") << c.what;

        Rig peer;
        // Taken before the damaged dump goes in. Whatever does not commit must leave the peer
        // dumping exactly this again, with no block of the broken dump mixed in.
        const auto before = peer.feed(request(header));
        EXPECT_EQ(acknowledges(feedAll(peer, out)), c.acks) << c.what << ": " << peer.lastIn().note;
        EXPECT_EQ(peer.feed(request(header)), c.committed ? image : before) << c.what;

        // With the rule gone the source dumps its true voice again: a fault alters the messages on
        // their way out and leaves the memory behind them alone.
        source.instrument.clearFaults();
        EXPECT_EQ(source.feed(request(header)), image) << c.what;
    }

    // A rule on the nth match acts once; silence on the acknowledge leaves
    // the dump committed but unanswered.
    Rig rig;
    // The address range is left fully open, since an acknowledge is matched by its kind. Three end
    // blocks cause three acknowledges, and the rule swallows the second, giving 1, 0 and 1.
    rig.instrument.inject({FaultMatch{Direction::Out, Kind::Acknowledge, {}, {0x7F, 0x7F, 0x7F}, 2}, fault::Silence{}});
    EXPECT_EQ(acknowledges(rig.feed(Codec::endBlock(0))), 1u);
    EXPECT_EQ(acknowledges(rig.feed(Codec::endBlock(0))), 0u);
    EXPECT_EQ(acknowledges(rig.feed(Codec::endBlock(0))), 1u);
    // All three count, the silenced one too: the outcome records what the instrument decided, not
    // what reached the editor.
    EXPECT_EQ(rig.instrument.count(Outcome::Acked), 3u);
}
