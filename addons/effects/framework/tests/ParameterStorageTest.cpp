/*
 * Checks the store of parameter values, ranges and texts, first on its own and then bound to a
 * fake memory that supplies ranges and texts. Values are kept normalised from 0 to 1, while
 * programs and texts use plain values, so many tests are conversions whose rule depends on the
 * parameter's kind. The bound part adds a chain: a parameter leads to a slot, the slot to an
 * address proxy, and the address to an entry in the memory. Bad indices, null pointers and short
 * buffers are tried at most steps.
 */
#include "addons/effects/framework/JConverters.h"
#include "addons/effects/framework/JN4VParameterStorage.h"
#include "addons/effects/framework/tests/FrameworkFakes.h"
#include "platform/memapi/TMemProxy.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

using JFrameworkTest::FakeMemory;

namespace {

// Text lists carry no count; a null pointer ends them, so kEmpty is a valid list without texts.
const char* const kThree[] = {"Off", "Slow", "Fast", nullptr};
const char* const kSwitch[] = {"Off", "On", nullptr};
const char* const kEmpty[] = {nullptr};

// 0 continuous -64..63 (integer), 1 a list of three, 2 a switch, 3 continuous
// with step 0 and no converters.
const JParameterDef kParameters[] = {
    {JParameterInfo::Continuous, -64.0f, 63.0f, 0.0f, "Depth", "dB", kConvInteger, nullptr, 7},
    {JParameterInfo::List, 5.0f, 9.0f, 0.5f, "Speed", "", nullptr, kThree, 0},
    {JParameterInfo::Switch, 0.0f, 1.0f, 0.0f, "Bypass", "", nullptr, kSwitch, 0},
    {JParameterInfo::Continuous, 0.0f, 1.0f, 0.0f, "Raw", "", nullptr, nullptr, 0},
};
// Plain values, one per parameter: the 2.0 is list position 2, and the 10.0 in the second program
// lies within -64 to 63.
const float kProgramA[] = {0.0f, 2.0f, 1.0f, 0.25f};
const float kProgramB[] = {10.0f, 0.0f, 0.0f, 0.75f};
const JProgramDef kPrograms[] = {{"First", kProgramA}, {"Second", kProgramB}};

class EffectStorage : public ::testing::Test {
protected:
    void SetUp() override { storage.initialise(kParameters, kPrograms, 2, 4); }
    // Fills the buffer with 'x' so that a call which writes nothing can be told from one which
    // writes an empty text. This holds only while no expected text starts with 'x'.
    std::string text(std::int32_t index, float plain, std::int32_t length = 255)
    {
        char buffer[256];
        std::memset(buffer, 'x', sizeof buffer);
        // Ends the string even if the call leaves the buffer alone or does not terminate it.
        buffer[255] = '\0';
        storage.getDisplayTextForPlain(index, plain, buffer, length);
        return buffer[0] == 'x' ? "<nothing>" : std::string(buffer);
    }
    JN4VParameterStorage storage;
};

TEST_F(EffectStorage, AListTakesItsRangeAndStepFromItsTexts)
{
    // The definition asks for 5 to 9 with step 0.5, but the three texts override it: 0 to 2, step
    // 1/3.
    EXPECT_EQ(storage.getMinimum(1), 0.0f);
    EXPECT_EQ(storage.getMaximum(1), 2.0f);
    EXPECT_FLOAT_EQ(storage.getStep(1), 1.0f / 3.0f);
    storage.setPosition(1, 2);
    // A position is stored as the middle of its band, (2 + 0.5) / 3, which keeps rounding from
    // tipping it into a neighbour.
    EXPECT_FLOAT_EQ(storage.getValue(1), 2.5f / 3.0f);
    EXPECT_EQ(storage.getPosition(1), 2);
    struct Case {
        float normalised;
        float plain;
    };
    // Each position owns a third of the range, so the first border lies between 0.33 and 0.34. 1.0
    // would come out as 3 and is held at 2.
    for (const Case c : {Case{0.0f, 0.0f}, {0.33f, 0.0f}, {0.34f, 1.0f}, {0.99f, 2.0f}, {1.0f, 2.0f}}) {
        EXPECT_EQ(storage.toPlain(1, c.normalised), c.plain) << c.normalised;
    }
    // 1.7 is cut to position 1, the middle of the three.
    EXPECT_FLOAT_EQ(storage.toNormalised(1, 1.7f), 0.5f);
    EXPECT_EQ(storage.toNormalised(1, -3.0f), 0.0f);
    EXPECT_EQ(storage.toNormalised(1, 7.0f), 1.0f);
    EXPECT_EQ(text(1, 1.9f), "Slow");
    // The texts are not clamped like the values: a position without a text writes nothing.
    EXPECT_EQ(text(1, 3.0f), "<nothing>");
    EXPECT_EQ(text(1, -1.0f), "<nothing>");
}

TEST_F(EffectStorage, ProgramsLoadBothValueSetsAndSwitchBetweenThem)
{
    EXPECT_EQ(storage.getProgramCount(), 2);
    EXPECT_EQ(storage.getCurrentProgram(), 0);
    char name[8];
    storage.getProgramName(name, 7);
    EXPECT_STREQ(name, "First");
    EXPECT_EQ(storage.getPosition(1), 2);
    EXPECT_EQ(storage.getDefaultPosition(1), 2);
    EXPECT_TRUE(storage.getSwitch(2));
    storage.setCurrentProgram(1);
    EXPECT_EQ(storage.getPosition(1), 0);
    EXPECT_EQ(storage.getPlainValue(0), 10.0f);
    // Neither 2 nor -1 names a program, so both calls leave program 1 selected.
    storage.setCurrentProgram(2);
    storage.setCurrentProgram(-1);
    EXPECT_EQ(storage.getCurrentProgram(), 1);
    storage.setValue(3, 0.5f);
    EXPECT_EQ(storage.getValue(3), 0.5f);
    // setValue changes the current value only; the default still comes from the second program.
    EXPECT_EQ(storage.getDefaultValue(3), 0.75f);
}

TEST_F(EffectStorage, AZeroStepActsAsOneHundredth)
{
    EXPECT_FLOAT_EQ(storage.getStep(3), 0.01f);
    EXPECT_FLOAT_EQ(storage.stepValue(3, 0.5f, 1), 0.51f);
    // 0.995 + 0.01 passes the top and is clamped.
    EXPECT_EQ(storage.stepValue(3, 0.995f, 1), 1.0f);
    EXPECT_EQ(storage.stepValue(3, 0.5f, -65535), 0.0f);
    storage.setKind(3, JParameterInfo::List);
    // Step 0.01 makes a hundred positions, 0 to 99.
    EXPECT_EQ(storage.toPlain(3, 1.0f), 99.0f);
    // 0.5 is position 50; one up is 51, and the middle of its band is (51 + 0.5) / 100 = 0.515.
    EXPECT_FLOAT_EQ(storage.stepValue(3, 0.5f, 1), 0.515f);
}

TEST_F(EffectStorage, StepsOfListsAndSwitchesStayInsideTheRange)
{
    // A list moves by whole positions from the middle of its band.
    EXPECT_FLOAT_EQ(storage.stepValue(1, 0.0f, 1), 1.5f / 3.0f);
    // 0.9 is already in the last band, so the step runs past the end and is clamped to 1.0.
    EXPECT_EQ(storage.stepValue(1, 0.9f, 1), 1.0f);
    EXPECT_EQ(storage.stepValue(1, 0.5f, -5), 0.0f);
    // A switch ignores the value.
    EXPECT_EQ(storage.stepValue(2, 0.0f, 3), 1.0f);
    // Only a positive step count turns the switch on; zero turns it off, even from 1.0.
    EXPECT_EQ(storage.stepValue(2, 1.0f, 0), 0.0f);
    EXPECT_EQ(storage.stepValue(2, 1.0f, -1), 0.0f);
    // Out of range: the value, clamped.
    EXPECT_EQ(storage.stepValue(9, 1.7f, 1), 1.0f);
}

TEST_F(EffectStorage, ASwitchShowsItsFirstTextOnlyForExactlyZero)
{
    EXPECT_EQ(text(2, 0.0f), "Off");
    // Three rules meet here. Texts and toNormalised treat anything but zero as on, so 0.3 is on,
    // while toPlain changes over at 0.5.
    EXPECT_EQ(text(2, 0.3f), "On");
    EXPECT_EQ(storage.toPlain(2, 0.49f), 0.0f);
    EXPECT_EQ(storage.toPlain(2, 0.5f), 1.0f);
    EXPECT_EQ(storage.toNormalised(2, 0.3f), 1.0f);
}

TEST_F(EffectStorage, OutOfRangeIndicesAnswerTheFixedDefaults)
{
    // Just below the range, the first index past the four parameters, and one far off.
    for (std::int32_t index : {-1, 4, 1000}) {
        storage.setValue(index, 0.5f);
        storage.setName(index, "x");
        EXPECT_EQ(storage.getKind(index), -1);
        EXPECT_EQ(storage.getValue(index), 0.0f);
        EXPECT_EQ(storage.getMinimum(index), 0.0f);
        EXPECT_EQ(storage.getMaximum(index), 1.0f);
        EXPECT_EQ(storage.getStep(index), 0.0f);
        EXPECT_EQ(storage.getTag(index), 0);
        EXPECT_EQ(storage.getListTextCount(index), 0);
        EXPECT_EQ(storage.toPlain(index, 0.3f), 0.3f);
        EXPECT_EQ(text(index, 0.0f), "<nothing>");
        // Set beforehand to a known function, to show that a bad index leaves the output
        // untouched.
        JDisplayFunction display = JConverters::displayInteger3;
        storage.getDisplayFunction(index, &display);
        EXPECT_EQ(display, JConverters::displayInteger3);
    }
    storage.getDisplayFunction(0, nullptr);
}

TEST_F(EffectStorage, TextsAreCutAndNeverWrittenPastTheirLength)
{
    const std::string longName(300, 'n');
    storage.setName(3, longName.c_str());
    char buffer[300];
    std::memset(buffer, '#', sizeof buffer);
    storage.getName(3, buffer, 299);
    EXPECT_EQ(std::strlen(buffer), 255u);
    std::memset(buffer, '#', sizeof buffer);
    // Four characters and a terminator at index 4, so index 5 keeps its filler. The length does
    // not include the terminator.
    storage.getName(3, buffer, 4);
    EXPECT_STREQ(buffer, "nnnn");
    EXPECT_EQ(buffer[5], '#');
    std::memset(buffer, '#', sizeof buffer);
    // A length of zero, a negative length and a null buffer each write nothing at all.
    storage.getName(3, buffer, 0);
    storage.getName(3, buffer, -5);
    storage.getName(3, nullptr, 10);
    EXPECT_EQ(buffer[0], '#');
    // A null name is ignored, and the old one of 255 characters remains.
    storage.setName(3, nullptr);
    storage.getName(3, buffer, 299);
    EXPECT_EQ(std::strlen(buffer), 255u);
    EXPECT_EQ(text(0, 5.0f, 1), "5");
}

TEST_F(EffectStorage, AnEmptyListKeepsMaximumMinusOneAndAnInfiniteStep)
{
    storage.setListTexts(1, kEmpty);
    EXPECT_EQ(storage.getListTextCount(1), 0);
    // The maximum is the count less one, 0 - 1 = -1, and the step is one divided by a count of
    // zero, which is infinite in floating point.
    EXPECT_EQ(storage.getMaximum(1), -1.0f);
    EXPECT_TRUE(std::isinf(storage.getStep(1)));
    EXPECT_EQ(storage.toPlain(1, 1.0f), 0.0f);
    EXPECT_EQ(text(1, 0.0f), "<nothing>");
    storage.setListTexts(1, nullptr);
    EXPECT_EQ(storage.getMaximum(1), -1.0f);
}

TEST(EffectStorageLifecycle, WithoutProgramsValuesAreIgnored)
{
    JParameterStorageBase storage;
    storage.initialise(kParameters, nullptr, 0, 4);
    storage.setValue(0, 0.5f);
    // Without a program there is no set of values to write to, so the write is dropped and reads
    // answer 0.
    EXPECT_EQ(storage.getValue(0), 0.0f);
    EXPECT_TRUE(storage.getCurrentValues().empty());
    JValueList values{0.5f};
    EXPECT_FALSE(storage.valuesEqual(values));
    values.clear();
    // Two empty sets are equal, while a list of one value differs from an empty set.
    EXPECT_TRUE(storage.valuesEqual(values));
    // Makes one program of four values, all of them zero.
    storage.resize(1, 4);
    EXPECT_TRUE(storage.valuesEqual(JValueList(4, 0.0f)));
    storage.setValue(0, std::numeric_limits<float>::quiet_NaN());
    JValueList copy;
    storage.copyValues(copy);
    // NaN is unequal to itself, so even an exact copy compares as different.
    EXPECT_FALSE(storage.valuesEqual(copy));
}

class EffectBoundStorage : public EffectStorage {
protected:
    // Each pair is parameter, then slot. Parameter 0 appears twice to show that the first pair
    // wins, and -2 ends the table.
    static constexpr JBindingPair kBindings[] = {{0, 3}, {1, 4}, {0, 9}, {-2, 0}};
    void SetUp() override
    {
        // The base set-up initialises the storage, which the bindings then refer to.
        EffectStorage::SetUp();
        storage.setBindingTable(kBindings);
        // Block 20, channel 1 + first channel 2, parameter 7.
        proxy.setCurrentAddress({{20, 1, 7}, 2, 1});
        storage.setBinding(3, &proxy);
        // The key is block, parameter, channel: the two channel numbers 1 and 2 add up to 3.
        memory.ranges[{20, 7, 3}] = {0, 127};
    }
    FakeMemory memory;
    JFrameworkTest::AddressProxy proxy;
};

TEST_F(EffectBoundStorage, TheRangeComesFromTheMemoryOnce)
{
    EXPECT_FALSE(storage.updateRangeFromMemory(3)); // no memory yet
    storage.setMemory(&memory);
    // Slot 3 leads to parameter 0, whose range changes from -64..63 to 0..127. The step follows as
    // 1 / (127 - 0 + 1).
    EXPECT_TRUE(storage.updateRangeFromMemory(3));
    EXPECT_EQ(memory.asked.front(), (JFrameworkTest::Address{20, 7, 3}));
    EXPECT_EQ(storage.getMinimum(0), 0.0f);
    EXPECT_EQ(storage.getMaximum(0), 127.0f);
    EXPECT_FLOAT_EQ(storage.getStep(0), 1.0f / 128.0f);
    // Asking again with the same range in memory answers false.
    EXPECT_FALSE(storage.updateRangeFromMemory(3));
    // Slot 4 is in the table but has no proxy; the others are not in the table at all.
    for (std::int32_t slot : {-1, 4, 16, 99}) {
        EXPECT_FALSE(storage.updateRangeFromMemory(slot)) << slot;
    }
    // A degenerate range changes nothing.
    memory.ranges[{20, 7, 3}] = {5, 5};
    EXPECT_FALSE(storage.updateRangeFromMemory(3));
    EXPECT_EQ(storage.getMaximum(0), 127.0f);
}

TEST_F(EffectBoundStorage, SlotsAndParametersMapThroughTheFirstPair)
{
    EXPECT_EQ(storage.getSlotForParameter(0), 3);
    // The two directions report a miss differently: -1 for a missing slot, -2 for a missing
    // parameter.
    EXPECT_EQ(storage.getSlotForParameter(2), -1);
    EXPECT_EQ(storage.getParameterForSlot(9), 0);
    EXPECT_EQ(storage.getParameterForSlot(5), -2);
    EXPECT_EQ(storage.getBindingForParameter(0), &proxy);
    EXPECT_EQ(storage.getBindingForParameter(1), nullptr);
    JFrameworkTest::AddressProxy other;
    // Slots run from 0 to 15, so 16 and -1 are ignored. The loop goes two past each end to show
    // that nothing was stored.
    storage.setBinding(16, &other);
    storage.setBinding(-1, &other);
    for (std::int32_t slot = -2; slot < 18; ++slot) {
        EXPECT_EQ(storage.getBinding(slot), slot == 3 ? &proxy : nullptr) << slot;
    }
}

TEST_F(EffectBoundStorage, BoundTextsComeFromTheMemoryAndFallBackToTheDecimalValue)
{
    storage.setMemory(&memory);
    memory.texts[{20, 7, 3}] = {"zero", "one", "two"};
    // 1.9 is cut to 1, which picks the second text.
    EXPECT_EQ(text(0, 1.9f), "one");
    EXPECT_EQ(text(0, 1.9f, 2), "on");
    EXPECT_EQ(text(0, 42.0f), "42"); // the memory has no text for it
    // Cut towards zero: rounding would give -6.
    EXPECT_EQ(text(0, -5.7f), "-5");
    // Unbound parameters keep the base behaviour.
    EXPECT_EQ(text(1, 2.0f), "Fast");
    EXPECT_EQ(text(2, 0.0f), "Off");
}

TEST(EffectBindingTables, TablesEndAtTheirTerminatorOrTheirBound)
{
    JN4VParameterStorage storage;
    // Key 5 occurs twice and the first entry wins. The entry with key 0 ends the table, so 7 is
    // not reached.
    const JBitmapEntry bitmaps[] = {{5, "/a.png"}, {6, "/b.png"}, {5, "/c.png"}, {0, "/never"}, {7, "/after"}};
    storage.setBitmapTable(bitmaps);
    EXPECT_STREQ(storage.getBitmapPath(5), "/a.png");
    EXPECT_EQ(storage.getBitmapPath(7), nullptr);
    const JBitmapEntry nullPath[] = {{5, "/a.png"}, {8, nullptr}, {9, "/after"}};
    storage.setBitmapTable(nullPath);
    // A null path ends the table as well, even though its key is not 0.
    EXPECT_EQ(storage.getBitmapPath(9), nullptr);
    storage.setBitmapTable(nullptr);
    EXPECT_EQ(storage.getBitmapPath(5), nullptr);

    // A table without terminator is read no further than its bound.
    std::vector<JBindingPair> unterminated(JN4VParameterStorage::kMaxTableEntries, JBindingPair{1, 2});
    // The last entry inside the bound must still be read, so the one pair that differs is put
    // there.
    unterminated.back() = {4, 5};
    storage.setBindingTable(unterminated.data());
    EXPECT_EQ(storage.getSlotForParameter(4), 5);
    storage.setBindingTable(nullptr);
    EXPECT_EQ(storage.getSlotForParameter(1), -1);
}

} // namespace
