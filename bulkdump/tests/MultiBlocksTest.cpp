/*
 * Moves multi, performance and voice effect blocks in and out of the temporary multi and arpeggio
 * models and checks the byte layout on the way. Each engine is a self-contained object with its
 * own settings, models and executers, so a test can request a block from one and receive it in
 * another. Multi and performance dumps address the same models through different layouts, which is
 * why many tests run one table over both. The last test compares whole engines block by block to
 * show that a refused block leaves the models as they were.
 */
#include "bulkdump/BulkExecuterCreator.h"
#include "bulkdump/BulkResults.h"
#include "bulkdump/tests/SystemSettings.h"
#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "platform/cvljstd/JDebug.h"
#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

using namespace BDA;
using TestSupport::Bytes;
using TestSupport::hex;

// One engine's temporary multi and arpeggio models and its executers.
struct Side {
    Side()
    {
        multi = settings.models.getMultiModel();
        arpeggio = settings.models.getArpeggioModel();
        multi->initialize(false);
        arpeggio->initialize(false, false, true);
    }

    BulkExecuter& executer(std::uint32_t index, Address address, std::uint32_t id, std::uint8_t number = 0)
    {
        BulkExecuter& e = *creator.getExecuter(index);
        e.setBlockInfo(address, id, number);
        return e;
    }
    // The buffer length comes from the executer, so it is read after the block info has been set.
    // EXPECT is used because the ASSERT macros cannot return from a function that has a result.
    Bytes request(std::uint32_t index, Address address, std::uint32_t id, std::uint8_t number = 0)
    {
        BulkExecuter& e = executer(index, address, id, number);
        Bytes data(e.getDataLength(), 0x00);
        EXPECT_EQ(e.execBulkBlock(data.data(), e.getDataLength(), BulkMode_Request), Result_Success);
        return data;
    }
    // Takes the data by value, which provides the writable buffer the call is given and leaves the
    // caller's copy intact for later comparison. The result code is returned unchecked, so
    // refusals can be tested too.
    std::uint32_t receive(std::uint32_t index, Address address, std::uint32_t id, Bytes data, std::uint8_t number = 0)
    {
        return executer(index, address, id, number)
            .execBulkBlock(data.data(), static_cast<std::uint32_t>(data.size()), BulkMode_Receive);
    }

    std::uint8_t part8(std::uint16_t part, std::uint16_t index)
    {
        std::uint8_t value = 0;
        readParam(multi->parts[part].param8, index, value);
        return value;
    }
    std::uint8_t voice(std::uint16_t part, std::uint16_t index)
    {
        std::uint8_t value = 0;
        readParam(multi->parts[part].voice, index, value);
        return value;
    }

    BulkTest::SystemSettings settings;
    CMA::MultiParameterModel* multi = nullptr;
    CMA::ArpeggioParameterModel* arpeggio = nullptr;
    JobHolder jobs;
    BulkExecuterCreator creator{nullptr, &jobs, &settings.tools, &settings.models, nullptr};
};

// Fills a group with values from 0 to 127 that differ by seed. Seed 1 starts 97, 0, 31. Because 97
// is odd, two different seeds below 128 never give the same value at the same index, so data
// landing in the wrong group or part shows up.
template <class T> void scramble(ModelSrv::ModelParameters<T>& group, unsigned seed)
{
    for (std::uint16_t i = 0; i < group.getElementSum(); ++i) {
        const T value = static_cast<T>((seed * 97 + i * 31) % 128);
        writeParam<T>(group, i, value);
    }
}

// Index of the insertion switch among a part's 8-bit parameters.
constexpr std::uint16_t kInsertionSwitch = 54;

// Everything needed to reach one block: executer index, address, block id and block number. For
// part blocks the middle address byte equals the zero-based number, so part 16 has 0F and 15. The
// A/D parts use 40 with number 0. The insertion entries carry a non-zero id.
struct Block {
    const char* what;
    std::uint32_t index;
    Address address;
    std::uint32_t id;
    std::uint8_t number;
};

// Every block kind of a multi and of a performance dump.
const Block kBlocks[] = {
    {"multi common", 22, Address(0x36, 0x00, 0x00), 0, 0},
    {"multi reverb", 23, Address(0x36, 0x01, 0x00), 0, 0},
    {"multi chorus", 24, Address(0x36, 0x02, 0x00), 0, 0},
    {"multi insertion A", 25, Address(0x36, 0x03, 0x00), 85, 0},
    {"multi insertion B", 26, Address(0x36, 0x04, 0x00), 86, 0},
    {"multi master EQ", 27, Address(0x36, 0x10, 0x00), 0, 0},
    {"multi master effect", 28, Address(0x36, 0x11, 0x00), 0, 0},
    {"multi arpeggio common", 29, Address(0x36, 0x30, 0x00), 0, 0},
    {"multi part 1", 30, Address(0x37, 0x00, 0x00), 0, 0},
    {"multi part 16", 30, Address(0x37, 0x0F, 0x00), 0, 15},
    {"multi part arpeggio 16", 31, Address(0x38, 0x0F, 0x00), 0, 15},
    {"multi A/D part", 32, Address(0x39, 0x40, 0x00), 0, 0},
    {"performance common", 33, Address(0x30, 0x00, 0x00), 0, 0},
    {"performance insertion B", 37, Address(0x30, 0x04, 0x00), 98, 0},
    {"performance arpeggio common", 40, Address(0x30, 0x30, 0x00), 0, 0},
    {"performance part 4", 41, Address(0x31, 0x03, 0x00), 0, 3},
    {"performance part arpeggio 2", 42, Address(0x34, 0x01, 0x00), 0, 1},
    {"performance A/D part", 43, Address(0x35, 0x40, 0x00), 0, 0},
};

TEST(MultiBlocks, EveryBlockRoundTripsIntoASecondEngine)
{
    Side first;
    Side second;
    CMA::MultiParameterModel& m = *first.multi;
    scramble(m.common.param8, 1);
    scramble(m.reverb.param8, 2);
    scramble(m.chorus.param8, 3);
    scramble(m.masterEq.param8, 4);
    scramble(m.masterEffect.param8, 5);
    scramble(m.audioInputParts[0].param8, 6);
    scramble(first.arpeggio->common.param8, 7);
    // These are the zero-based parts that the block table asks for: 1, 2, 4 and 16. A new part
    // entry in the table needs its number here, or the trip only moves that part's initial values.
    for (std::uint16_t p : {0, 1, 3, 15}) {
        scramble(m.parts[p].param8, 10 + p);
        scramble(m.parts[p].eq.param8, 30 + p);
        scramble(first.arpeggio->parts[p].param8, 50 + p);
    }
    char name[64] = "Split Keys";
    m.common.name.setToServer(name, ModelSrv::ModelPartIndex_All, &m, true);
    for (const Block& b : kBlocks) {
        const Bytes sent = first.request(b.index, b.address, b.id, b.number);
        // Data bytes inside a system exclusive message must stay below 0x80, so wider values have
        // to be split by the executers.
        EXPECT_TRUE(std::all_of(sent.begin(), sent.end(), [](unsigned char c) { return c <= 0x7F; })) << b.what;
        EXPECT_EQ(second.receive(b.index, b.address, b.id, sent, b.number), Result_Success) << b.what;
        // Requesting the block again from the second engine proves that the bytes were stored, not
        // just accepted.
        EXPECT_EQ(second.request(b.index, b.address, b.id, b.number), sent) << b.what << ": " << hex(sent);
    }
    char copied[64] = {};
    second.multi->common.name.getFromServer(copied, ModelSrv::ModelPartIndex_All, second.multi, false);
    EXPECT_STREQ(copied, "Split Keys") << "the performance common carries the name";
}

TEST(MultiBlocks, InsertionSwitchesTravelAsBitsOfBothCommons)
{
    // Counting from part 1, the last switch byte starts with part 1, the one before it with part
    // 8, and the one before that holds parts 15 and 16 in bits 0 and 1 and the A/D part in bit 5.
    // So 0x23 means 15, 16 and A/D, and 0x41 means 8 and 14. The performance block has four switch
    // bytes, and the same pattern sits one byte later, from byte 78.
    const struct {
        const char* what;
        std::uint32_t index;
        std::uint8_t length;
        std::uint8_t first;  // first switch byte
        Bytes bits;          // the switch bytes
        std::vector<int> on; // parts switched on, -1 the A/D part
    } cases[] = {
        {"multi part 1", 22, 80, 77, {0x00, 0x00, 0x01}, {0}},
        {"multi parts 15, 16 and A/D", 22, 80, 77, {0x23, 0x00, 0x00}, {14, 15, -1}},
        {"multi parts 8 and 14", 22, 80, 77, {0x00, 0x41, 0x00}, {7, 13}},
        {"performance parts 1 and 4", 33, 81, 77, {0x00, 0x00, 0x00, 0x09}, {0, 3}},
        {"performance A/D part", 33, 81, 77, {0x00, 0x20, 0x00, 0x00}, {-1}},
    };
    for (const auto& c : cases) {
        const Address address(c.index == 22 ? 0x36 : 0x30, 0x00, 0x00);
        // Received: exactly the set bits end up on, whatever was on before.
        Side side;
        // Part 3 is in none of the lists, so it must be switched off by the received block.
        writeParam<std::uint8_t>(side.multi->parts[2].param8, kInsertionSwitch, 1);
        Bytes data(c.length, 0x00);
        std::copy(c.bits.begin(), c.bits.end(), data.begin() + c.first);
        ASSERT_EQ(side.receive(c.index, address, 0, data), Result_Success) << c.what;
        for (std::uint16_t p = 0; p < 16; ++p) {
            const bool expected = std::find(c.on.begin(), c.on.end(), p) != c.on.end();
            EXPECT_EQ(side.part8(p, kInsertionSwitch), expected ? 1 : 0) << c.what << ", part " << p;
        }
        std::uint8_t ad = 0;
        // The A/D part keeps its insertion switch at parameter 7, not at the index used by the
        // normal parts.
        readParam(side.multi->audioInputParts[0].param8, 7, ad);
        const bool adOn = std::find(c.on.begin(), c.on.end(), -1) != c.on.end();
        EXPECT_EQ(ad, adOn ? 1 : 0) << c.what;
        // The model's own count has to follow the received bits, with the A/D part counted like
        // any other.
        EXPECT_EQ(side.multi->getInsertionSwitchCount(), c.on.size()) << c.what;
        // Asked for: the same bits, nothing else in the switch bytes.
        const Bytes sent = side.request(c.index, address, 0);
        EXPECT_EQ(Bytes(sent.begin() + c.first, sent.begin() + c.first + c.bits.size()), c.bits) << c.what;
    }
}

TEST(MultiBlocks, ReceiveSwitchBitBytesIgnoreTheirUnusedBits)
{
    Side side;
    Bytes data(62, 0x00);
    // Parameters 24 to 41 are 18 switches, spread as 5 + 6 + 7 bits over bytes 31 to 33. The
    // unused bits are set on purpose; when the block is requested they come back as 0, giving 7C,
    // 6F and 7F.
    data[31] = 0x7F; // bits 0-1 unused
    data[32] = 0x7F; // bit 4 unused
    data[33] = 0x7F;
    ASSERT_EQ(side.receive(30, Address(0x37, 0x00, 0x00), 0, data), Result_Success);
    for (std::uint16_t p = 24; p <= 41; ++p)
        EXPECT_EQ(side.part8(0, p), 1) << "parameter " << p;
    const Bytes sent = side.request(30, Address(0x37, 0x00, 0x00), 0);
    EXPECT_EQ(sent[31], 0x7C);
    EXPECT_EQ(sent[32], 0x6F);
    EXPECT_EQ(sent[33], 0x7F);
}

TEST(MultiBlocks, PartLayoutsShiftTheirLaterFields)
{
    // The performance part is one byte longer than the multi part, and the fields checked here sit
    // one byte later in it. Parameter 55 has a place only in the performance layout.
    const struct {
        const char* what;
        std::uint32_t index;
        Address address;
        std::uint8_t length, detune, usb;
        int split; // -1: not carried
    } cases[] = {
        {"multi", 30, Address(0x37, 0x02, 0x00), 62, 16, 30, -1},
        {"performance", 41, Address(0x31, 0x02, 0x00), 63, 17, 31, 30},
    };
    for (const auto& c : cases) {
        Side side;
        // 0x9A does not fit in seven bits, so it travels as two nibbles, 09 and then 0A.
        writeParam<std::uint8_t>(side.multi->parts[2].param8, 13, 0x9A);
        writeParam<std::uint8_t>(side.multi->parts[2].param8, 23, 1);
        writeParam<std::uint8_t>(side.multi->parts[2].param8, 55, 1);
        const Bytes sent = side.request(c.index, c.address, 0, 2);
        EXPECT_EQ(sent[c.detune], 0x09) << c.what;
        EXPECT_EQ(sent[c.detune + 1], 0x0A) << c.what;
        EXPECT_EQ(sent[c.usb], 1) << c.what;
        if (c.split >= 0)
            EXPECT_EQ(sent[c.split], 1) << c.what;
        else
            EXPECT_EQ(sent[29], 0x00) << c.what << ": byte 29 is reserved";

        Side other;
        ASSERT_EQ(other.receive(c.index, c.address, 0, sent, 2), Result_Success) << c.what;
        // The nibbles must be joined back into 0x9A. Parameter 55 is left out of this comparison
        // because the multi block does not carry it.
        EXPECT_EQ(other.part8(2, 13), 0x9A) << c.what;
        EXPECT_EQ(other.part8(2, 23), 1) << c.what;
    }
}

TEST(MultiBlocks, AReceivedPartVoiceIsCorrectedAgainstTheBankTable)
{
    Side side;
    // The part needs a valid bank beforehand, since that is what it falls back to when the
    // received one does not exist.
    writeParam<std::uint8_t>(side.multi->parts[4].voice, 0, 63);
    writeParam<std::uint8_t>(side.multi->parts[4].voice, 1, 32); // a bank of 72 programs
    writeParam<std::uint8_t>(side.multi->parts[4].voice, 2, 5);
    Bytes data(62, 0x00);
    // Bytes 1 to 3 go to voice parameters 0 to 2. Bank 63/99 is refused and 63/32 stays, but the
    // received program 100 is still taken and then limited: a bank of 72 programs ends at 71, so
    // neither 100 nor the former 5 remains.
    data[1] = 63;
    data[2] = 99; // no such bank
    data[3] = 100;
    ASSERT_EQ(side.receive(30, Address(0x37, 0x04, 0x00), 0, data, 4), Result_Success);
    EXPECT_EQ(side.voice(4, 0), 63);
    EXPECT_EQ(side.voice(4, 1), 32) << "the part keeps its bank";
    EXPECT_EQ(side.voice(4, 2), 71) << "lowered to the bank's last program";
}

TEST(MultiBlocks, ArpeggioCommonsHoldTheirFieldsInTheirOwnColumn)
{
    // The performance block is one byte shorter than the multi block, and its switch and swing sit
    // one byte earlier.
    const struct {
        const char* what;
        std::uint32_t index;
        Address address;
        std::uint8_t length, switchAt, swingAt;
    } cases[] = {
        {"multi", 29, Address(0x36, 0x30, 0x00), 14, 4, 12},
        {"performance", 40, Address(0x30, 0x30, 0x00), 13, 3, 11},
    };
    for (const auto& c : cases) {
        Side side;
        writeParam<std::uint8_t>(side.arpeggio->common.param8, 0, 1);
        // 150 needs more than seven bits and is sent as a high and a low 7-bit part: 1 * 128 + 22,
        // so 01 16. The part parameter sent as nibbles uses a different split.
        writeParam<std::uint8_t>(side.arpeggio->common.param8, 5, 150);
        BulkExecuter& e = side.executer(c.index, c.address, 0);
        // The extra byte is a marker: the executer is told the real length, so 0x55 must survive
        // behind the block.
        Bytes data(c.length + 1, 0x55); // one byte beyond the block
        ASSERT_EQ(e.execBulkBlock(data.data(), c.length, BulkMode_Request), Result_Success) << c.what;
        EXPECT_EQ(data[c.switchAt], 1) << c.what;
        EXPECT_EQ(data[c.swingAt], 0x01) << c.what;
        EXPECT_EQ(data[c.swingAt + 1], 0x16) << c.what;
        EXPECT_EQ(data[c.length], 0x55) << c.what << ": nothing beyond the block";

        Side other;
        // The marker has to go before the data is received, as a block of the wrong length would
        // be refused.
        data.resize(c.length);
        ASSERT_EQ(other.receive(c.index, c.address, 0, data), Result_Success) << c.what;
        std::uint8_t swing = 0;
        readParam(other.arpeggio->common.param8, 5, swing);
        EXPECT_EQ(swing, 150) << c.what;
    }
}

TEST(MultiBlocks, AVoiceReverbBlockChangesTheMultisReverb)
{
    Side side;
    Bytes data(38, 0x00);
    data[5] = 0x21; // effect parameter 1
    data[36] = 0x40;
    // The block is received through the voice reverb executer at address 40 01 00, yet it lands in
    // the reverb group of the multi. Requests through both executers must therefore give identical
    // bytes.
    ASSERT_EQ(side.receive(4, Address(0x40, 0x01, 0x00), 0, data), Result_Success);
    EXPECT_EQ(side.request(23, Address(0x36, 0x01, 0x00), 0), side.request(4, Address(0x40, 0x01, 0x00), 0));
    std::uint8_t reverbReturn = 0;
    // Byte 36 of the block ends up in parameter 0 of the reverb group.
    readParam(side.multi->reverb.param8, 0, reverbReturn);
    EXPECT_EQ(reverbReturn, 0x40);
}

TEST(MultiBlocks, AWrongLengthOrBlockIdChangesNothing)
{
    // The lengths miss by one where the layout is known from the other tests: 79 for 80, 64 for 63
    // and 63 for 62. The insertion entry has an id that does not belong to its executer, which is
    // an error of its own and not a length error.
    const struct {
        const char* what;
        std::uint32_t index;
        Address address;
        std::uint32_t id;
        std::uint32_t length;
        std::uint32_t result;
        const char* text;
    } cases[] = {
        {"multi common short", 22, Address(0x36, 0x00, 0x00), 0, 79, Result_WrongLength, "(Multi Common)"},
        {"performance part long", 41, Address(0x31, 0x00, 0x00), 0, 64, Result_WrongLength, "(Multi Common)"},
        {"multi part", 30, Address(0x37, 0x00, 0x00), 0, 63, Result_WrongLength, "(Multi Part)"},
        {"chorus", 24, Address(0x36, 0x02, 0x00), 0, 38, Result_WrongLength, "(normal Voice Common)"},
        {"part arpeggio", 31, Address(0x38, 0x00, 0x00), 0, 71, Result_WrongLength, "(Multi Part Arp)"},
        {"insertion with another id", 25, Address(0x36, 0x03, 0x00), 51, 36, Result_Error,
         "Multi AD Part Ins Block Error !"},
    };
    for (const auto& c : cases) {
        Side side;
        // Set up like the receiving engine but never sent anything, so it supplies the expected
        // bytes for every block in the table.
        Side untouched;
        JSTD::JDebug::Capture capture;
        Bytes data(c.length, 0x11);
        EXPECT_EQ(side.receive(c.index, c.address, c.id, data), c.result) << c.what;
        EXPECT_NE(capture.text().find(c.text), std::string::npos) << c.what << ": " << capture.text();
        // All blocks are compared, not just the refused one, so a stray write into another part of
        // the models is noticed as well.
        for (const Block& b : kBlocks)
            EXPECT_EQ(side.request(b.index, b.address, b.id, b.number),
                      untouched.request(b.index, b.address, b.id, b.number))
                << c.what << " changed " << b.what;
    }
}

} // namespace
