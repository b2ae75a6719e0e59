/*
 * Checks the instrument's memory on its own, with no messages involved. Three-byte addresses lead
 * to blocks, blocks hold parameters of fixed widths, and voices sit in banks that a context can
 * point into. The tests pin sizes and widths at their edges, then the rules for writing: a write
 * stays within one block, a voice goes into a bank that takes its type, and a favourite flag keeps
 * to its bank's size and range. Each test starts from a fresh initial memory, so none depends on
 * what another wrote.
 */
#include "tests/support/virtual_instrument/Memory.h"

#include "tests/support/Bytes.h"

#include <gtest/gtest.h>

using TestSupport::Bytes;
using TestSupport::fromHex;
using namespace vi;

TEST(ViMemory, BlocksHaveTheirLengthsAndParametersTheirWidths)
{
    const Memory memory = Memory::initial();
    struct Block {
        Address start;
        std::size_t length;
    };
    // A length of 0 means that no block starts at the address. Such rows stand just past a run of
    // blocks: 37 0F 00 has 62 bytes and 37 10 00 has none, 41 07 00 has 88 and 41 08 00 has none.
    const Block blocks[] = {
        {{0x00, 0x00, 0x00}, 68}, {{0x00, 0x21, 0x00}, 38}, {{0x00, 0x55, 0x00}, 10}, {{0x01, 0x1B, 0x00}, 26},
        {{0x36, 0x00, 0x00}, 80}, {{0x36, 0x30, 0x00}, 14}, {{0x37, 0x0F, 0x00}, 62}, {{0x38, 0x00, 0x00}, 72},
        {{0x40, 0x00, 0x00}, 80}, {{0x40, 0x30, 0x00}, 86}, {{0x41, 0x07, 0x00}, 88}, {{0x42, 0x03, 0x00}, 74},
        {{0x37, 0x10, 0x00}, 0},  {{0x41, 0x08, 0x00}, 0},  {{0x02, 0x00, 0x00}, 0},  {{0x30, 0x00, 0x00}, 81},
        {{0x30, 0x30, 0x00}, 13}, {{0x31, 0x03, 0x00}, 63}, {{0x34, 0x03, 0x00}, 72}, {{0x35, 0x41, 0x00}, 8},
        {{0x33, 0x00, 0x00}, 32}, {{0x32, 0x03, 0x00}, 16}, {{0x31, 0x04, 0x00}, 0},
    };
    for (const Block& block : blocks)
        EXPECT_EQ(memory.block(block.start).size(), block.length) << toString(block.start);
    // A drum voice's blocks belong to a drum voice only.
    EXPECT_TRUE(memory.block({0x47, 0x00, 0x00}).empty());

    struct Width {
        Address address;
        std::size_t width;
    };
    // The full width is given at a parameter's first byte; its inner bytes and addresses past the
    // block's end give 0. In 00 00 the four-byte parameter at 02 makes 03 answer 0, and the
    // block's 68 bytes make 43 the last position and 44 the first outside. At 36 00 the last
    // parameter starts at 4C and covers 4C to 4F. 70 00 08 has no fixed width and gives kAnyWidth.
    const Width widths[] = {
        {{0x00, 0x00, 0x02}, 4}, // master tune
        {{0x00, 0x00, 0x03}, 0}, // inside it
        {{0x00, 0x00, 0x06}, 1},
        {{0x00, 0x00, 0x43}, 1},
        {{0x00, 0x00, 0x44}, 0}, // past the end
        {{0x36, 0x00, 0x4C}, 4},
        {{0x36, 0x00, 0x4F}, 0},
        {{0x36, 0x00, 0x05}, 1}, // a name character
        {{0x37, 0x05, 0x10}, 2},
        {{0x37, 0x05, 0x11}, 0},
        {{0x37, 0x05, 0x12}, 1},
        {{0x36, 0x01, 0x00}, 2},
        {{0x36, 0x01, 0x02}, 1},
        {{0x36, 0x01, 0x22}, 2},
        {{0x36, 0x01, 0x24}, 1},
        {{0x40, 0x06, 0x02}, 2},
        {{0x40, 0x06, 0x03}, 0},
        {{0x40, 0x06, 0x04}, 1},
        {{0x47, 0x48, 0x1E}, 2},
        {{0x47, 0x48, 0x20}, 1},
        {{0x47, 0x49, 0x1E}, 0},
        {{0x01, 0x10, 0x00}, 9},
        {{0x01, 0x1B, 0x08}, 0},
        {{0x01, 0x1B, 0x09}, 1}, // remote identifier
        {{0x70, 0x00, 0x00}, 3},
        {{0x70, 0x00, 0x0B}, 2},
        {{0x64, 0x00, 0x00}, 2},
        {{0x0D, 0x00, 0x00}, 1},
        {{0x70, 0x00, 0x08}, kAnyWidth},
        {{0x70, 0x00, 0x01}, 0},
        // Performance and master.
        {{0x30, 0x00, 0x4D}, 4},
        {{0x30, 0x00, 0x50}, 0},
        {{0x30, 0x30, 0x01}, 2},
        {{0x30, 0x30, 0x03}, 1},
        {{0x30, 0x30, 0x0B}, 2},
        {{0x30, 0x30, 0x0C}, 0},
        {{0x31, 0x03, 0x11}, 2},
        {{0x31, 0x03, 0x13}, 1},
        {{0x31, 0x00, 0x3A}, 0},
        {{0x34, 0x00, 0x46}, 2},
        {{0x30, 0x11, 0x24}, 1},
        {{0x33, 0x00, 0x1F}, 1},
        {{0x33, 0x00, 0x20}, 0},
        {{0x32, 0x03, 0x0F}, 1},
    };
    // Widths are asked of the class and not of an object, so drum addresses such as 47 48 1E have
    // one although the initial voice, a normal one, has no drum blocks.
    for (const Width& w : widths)
        EXPECT_EQ(Memory::widthAt(w.address), w.width) << toString(w.address);
}

// The tables are transcribed by hand: every wider parameter must lie inside
// its block, and none may start inside another.
TEST(ViMemory, WideParametersFitTheirBlocksAndDoNotOverlap)
{
    for (const WideRun& run : MemoryMap::wideRuns()) {
        // A wider counter than the address byte, so that the messages print it as a number; it is
        // cast back where an address is built.
        for (unsigned mid = run.midFirst; mid <= run.midLast; ++mid) {
            const BlockSpec* block = MemoryMap::blockAt({run.hi, static_cast<std::uint8_t>(mid), 0});
            // Has to stop the test, since the block is dereferenced on the next line.
            ASSERT_NE(block, nullptr) << int(run.hi) << " " << mid;
            // loLast is where the run's last parameter starts, so its width is added to find its
            // end. Four bytes at 4C in an 80-byte block end at 76 + 4 = 80, which still fits.
            EXPECT_LE(run.loLast + run.width, block->length) << int(run.hi) << " " << mid;
            // The map is asked back for every start in the run. A start that it took for the
            // inside of another parameter would answer 0 in place of the run's width.
            for (unsigned lo = run.loFirst; lo <= run.loLast; lo += run.step)
                EXPECT_EQ(MemoryMap::widthAt({run.hi, static_cast<std::uint8_t>(mid), static_cast<std::uint8_t>(lo)}),
                          run.width)
                    << int(run.hi) << " " << mid << " " << lo;
        }
    }
}

TEST(ViMemory, WritesAndReadsStayInsideOneBlock)
{
    Memory memory = Memory::initial();
    const Bytes tune = fromHex("01 02 03 04");
    EXPECT_TRUE(memory.write({0x00, 0x00, 0x02}, tune));
    EXPECT_EQ(Bytes(memory.read({0x00, 0x00, 0x02}, 4)), tune);
    EXPECT_FALSE(memory.write({0x00, 0x00, 0x42}, tune)); // would run past byte 67
    // The start at 66 leaves two bytes of the block, but the read is not shortened to them: it
    // gives nothing.
    EXPECT_TRUE(memory.read({0x00, 0x00, 0x42}, 4).empty());
    EXPECT_FALSE(memory.write({0x02, 0x00, 0x00}, tune));
    // A block is replaced whole or not at all, so four bytes are refused although they would fit.
    EXPECT_FALSE(memory.setBlock({0x00, 0x06, 0x00}, tune)); // five bytes long
}

TEST(ViMemory, VoicesComeFromTheirBanks)
{
    const Memory memory = Memory::initial();
    EXPECT_EQ(memory.voiceModeVoice().type, VoiceType::Normal);
    EXPECT_EQ(memory.voiceModeVoice().name(), "Pre1 001            ");
    // Parts begin with the same voice as voice mode; 15 is the last of the 16 parts.
    EXPECT_EQ(memory.partVoice(15), memory.voiceModeVoice());

    struct Slot {
        std::uint8_t msb, lsb, program;
        bool exists;
        VoiceType type;
    };
    // Programs count from 0, so a bank's last voice is its size less one. Bank 3F 20 has 72
    // voices: 71 is found and 72 is not. Bank 3F 3C ends at 15 in the same way, and 7F 00 has
    // program 0 alone of the two asked for.
    const Slot slots[] = {
        {0x3F, 0x08, 127, true, VoiceType::Normal}, {0x00, 0x00, 5, true, VoiceType::Normal},
        {0x3F, 0x20, 71, true, VoiceType::Drum},    {0x3F, 0x20, 72, false, VoiceType::None},
        {0x7F, 0x00, 0, true, VoiceType::Drum},     {0x7F, 0x00, 1, false, VoiceType::None},
        {0x3F, 0x28, 31, true, VoiceType::Drum},    {0x3F, 0x3C, 15, true, VoiceType::Normal},
        {0x3F, 0x3C, 16, false, VoiceType::None},   {0x3F, 0x32, 0, false, VoiceType::None},
        {0x3F, 0x0C, 0, false, VoiceType::None},
    };
    for (const Slot& slot : slots) {
        const auto voice = memory.voice(slot.msb, slot.lsb, slot.program);
        ASSERT_EQ(voice.has_value(), slot.exists) << int(slot.lsb) << " " << int(slot.program);
        if (voice) {
            EXPECT_EQ(voice->type, slot.type);
        }
    }
    // Made the same way every time, and different from voice to voice.
    EXPECT_EQ(Memory::initial().voice(0x3F, 0x05, 17), memory.voice(0x3F, 0x05, 17));
    // If neighbouring voices were alike, reading or writing the wrong slot would go unnoticed in
    // the other tests.
    EXPECT_NE(memory.voice(0x3F, 0x05, 17), memory.voice(0x3F, 0x05, 18));
}

TEST(ViMemory, OnlyUserBanksTakeVoicesOfTheirType)
{
    Memory memory = Memory::initial();
    VoiceImage normal = *memory.voice(0x3F, 0x00, 3);
    const VoiceImage drum = *memory.voice(0x3F, 0x20, 3);
    EXPECT_FALSE(memory.setVoice(0x3F, 0x00, 0, normal)); // preset
    EXPECT_FALSE(memory.setVoice(0x3F, 0x28, 0, normal)); // drum bank
    // Programs go from 0 to 127, so 128 is one too many.
    EXPECT_FALSE(memory.setVoice(0x3F, 0x0B, 128, normal));
    // The same slot refused the normal voice above; the type of the voice decides.
    EXPECT_TRUE(memory.setVoice(0x3F, 0x28, 0, drum));
    ASSERT_TRUE(memory.setVoice(0x3F, 0x0A, 9, normal));
    EXPECT_EQ(memory.voice(0x3F, 0x0A, 9), normal);

    // Writing through a stored context changes that slot only.
    const std::uint8_t level[] = {0x55};
    ASSERT_TRUE(memory.write({0x40, 0x00, 0x19}, level, Context::stored(0x3F, 0x0A, 9)));
    // Blocks are keyed by the first two address bytes, 40 and 00 giving 0x4000, and the third
    // byte, 19, is the offset inside the block.
    EXPECT_EQ(memory.voice(0x3F, 0x0A, 9)->blocks.at(0x4000)[0x19], 0x55);
    // A stored context does not get round the rule for presets: bank 3F 00 refuses a single byte
    // just as it refuses a whole voice.
    EXPECT_FALSE(memory.write({0x40, 0x00, 0x19}, level, Context::stored(0x3F, 0x00, 9)));

    // Erasing leaves the slot empty, so that a lookup finds no voice until setVoice fills it
    // again. There are 16 mixing voices, 0 to 15, which makes 16 out of range.
    EXPECT_TRUE(memory.eraseMixingVoice(3));
    EXPECT_FALSE(memory.voice(0x3F, 0x3C, 3).has_value());
    EXPECT_FALSE(memory.eraseMixingVoice(16));
    EXPECT_TRUE(memory.setVoice(0x3F, 0x3C, 3, normal));
    EXPECT_TRUE(memory.voice(0x3F, 0x3C, 3).has_value());
}

TEST(ViMemory, FavouriteFlagsPerBank)
{
    Memory memory = Memory::initial();
    struct Bank {
        std::uint8_t code;
        std::size_t size;
    };
    // These codes are not the voice banks' own numbers: 0x0C has 128 flags here, while voice bank
    // 3F 0C has no program 0. A size of 0 means that the code names no bank.
    const Bank banks[] = {{0x00, 128}, {0x09, 128}, {0x0C, 128}, {0x20, 72}, {0x21, 1}, {0x28, 32}, {0x0D, 0}};
    for (const Bank& bank : banks) {
        EXPECT_EQ(Memory::favouriteBankSize(bank.code), bank.size);
        if (bank.size == 0)
            continue;
        // Tries the last slot and the one after it: with 72 flags, 71 is taken and 72 refused.
        EXPECT_TRUE(memory.setFavourite(bank.code, static_cast<std::uint8_t>(bank.size - 1), 3));
        EXPECT_EQ(memory.favourite(bank.code, static_cast<std::uint8_t>(bank.size - 1)), 3);
        EXPECT_FALSE(memory.setFavourite(bank.code, static_cast<std::uint8_t>(bank.size), 1));
    }
    // Slot and bank exist, so it is the value that is refused; 3 was taken above and 4 is not.
    EXPECT_FALSE(memory.setFavourite(0x00, 0, 4));
}
