/*
 * Checks VoiceParameterModel: the defaults of its two voice types, the corrections and ranges that
 * depend on other cells, the switch that blocks updates, and the map that creates models per part.
 * The fixture only starts its model, and each test then picks the voice type through initialize,
 * because defaults, published parameters and value lists all follow that type. Expected blocks are
 * built sparsely with image(). The last test resets two scrambled models, one with updaters and
 * one without, and compares them block by block with the help of blocksOf() and scramble().
 */
#include "parammodel/VoiceParameterModel.h"
#include "eventports/MemoryHolder.h"
#include "parammodel/tests/BlockValues.h"
#include "parammodel/tests/ParamTestTree.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

using namespace CMA;
using ModelSrv::ModelPartIndex_All;
using ModelSrv::ModelRes_Success;

namespace {

using ParamTest::at;
using ParamTest::put;
using ParamTest::values;

// 16 parts, 2 insertion blocks and 73 elements, as the map test reads them back from an equal
// spec.
constexpr VoiceModelSpec partSpec{16, 2, 73};

// A block image: fill everywhere, then the listed (index, value) cells.
std::vector<std::uint8_t>
image(std::size_t size, std::uint8_t fill, std::initializer_list<std::pair<std::size_t, std::uint8_t>> cells,
      std::initializer_list<std::pair<std::pair<std::size_t, std::size_t>, std::uint8_t>> runs = {})
{
    // Runs include both ends, so {7, 18} fills 12 cells. Indices are not checked and must lie
    // below size.
    std::vector<std::uint8_t> out(size, fill);
    for (const auto& [range, value] : runs)
        for (std::size_t i = range.first; i <= range.second; ++i)
            out[i] = value;
    // Cells come after the runs, so a cell inside a run wins; of two cells with the same index the
    // later one wins.
    for (const auto& [index, value] : cells)
        out[index] = value;
    return out;
}

class Voice : public ::testing::Test {
protected:
    // Leaves the model started but without defaults; each test calls initialize with the type it
    // needs.
    void SetUp() override { ASSERT_EQ(model.start(true), ModelRes_Success); }

    std::string name()
    {
        // Room for 20 characters and the terminator.
        char text[21] = {};
        model.common.name.getFromServer(text, ModelPartIndex_All, &model, false);
        return text;
    }

    VoiceParameterModel model{nullptr, 3, partSpec};
};

} // namespace

TEST_F(Voice, NormalVoiceDefaults)
{
    model.initialize(VoiceParameterModel::VoiceType_Normal, false);
    EXPECT_EQ(name(), "Initialized Voice");
    EXPECT_EQ(model.getVoiceType(), 0);
    EXPECT_EQ(values(model.common.param8),
              image(93, 0, {{0, 17},   {2, 17},  {5, 64}, {6, 64},  {19, 1},  {20, 1},  {21, 1},   {22, 8},
                            {23, 127}, {24, 1},  {25, 1}, {28, 66}, {29, 62}, {30, 1},  {32, 64},  {35, 12},
                            {39, 1},   {41, 64}, {42, 1}, {44, 64}, {45, 1},  {47, 64}, {48, 8},   {50, 64},
                            {51, 9},   {53, 64}, {54, 3}, {56, 64}, {59, 32}, {60, 11}, {64, 127}, {65, 64},
                            {66, 2},   {68, 2},  {70, 4}, {72, 4},  {74, 6}},
                    {{{7, 18}, 64}, {{76, 91}, 64}}));
    // The eight elements that a normal voice initialises share one image and differ only in cell
    // 0, which is 1 for the first element and 0 for the other seven.
    const auto element = [](std::uint8_t elementSwitch) {
        return image(
            137, 0,
            {{0, elementSwitch}, {3, 1},    {4, 1},    {6, 64},   {8, 64},    {9, 64},    {12, 127},  {13, 1},
             {14, 127},          {18, 127}, {19, 127}, {20, 1},   {31, 11},   {33, 127},  {34, 64},   {36, 3},
             {38, 64},           {39, 64},  {40, 127}, {41, 50},  {43, 127},  {44, 127},  {45, 127},  {46, 4},
             {47, 64},           {48, 64},  {49, 24},  {50, 64},  {51, 36},   {52, 48},   {53, 60},   {54, 72},
             {59, 64},           {60, 64},  {61, 64},  {62, 64},  {64, 96},   {65, 60},   {66, 64},   {68, 40},
             {69, 64},           {70, 64},  {71, 64},  {77, 84},  {78, 4},    {79, 64},   {80, 64},   {81, 2},
             {82, 64},           {83, 60},  {84, 4},   {85, 160}, {86, 64},   {88, 64},   {90, 128},  {91, 230},
             {94, 64},           {95, 64},  {96, 80},  {97, 128}, {98, 255},  {99, 255},  {100, 255}, {101, 128},
             {102, 104},         {103, 4},  {104, 64}, {105, 64}, {106, 2},   {107, 64},  {108, 24},  {109, 36},
             {110, 48},          {111, 60}, {112, 72}, {117, 74}, {118, 64},  {121, 54},  {122, 64},  {123, 231},
             {124, 64},          {125, 1},  {126, 1},  {128, 38}, {134, 127}, {135, 127}, {136, 127}},
            {{{22, 30}, 1}, {{55, 58}, 128}, {{72, 76}, 128}, {{113, 116}, 128}});
    };
    EXPECT_EQ(values(model.elements[0].param8), element(1));
    for (std::uint16_t e = 1; e < 8; ++e)
        EXPECT_EQ(values(model.elements[e].param8), element(0)) << e;
    EXPECT_EQ(values(model.elements[7].param16), (std::vector<std::uint16_t>{1}));
    // Elements beyond the eighth are not touched.
    EXPECT_EQ(values(model.elements[8].param8), std::vector<std::uint8_t>(137, 0));
    EXPECT_EQ(values(model.audition.param8), (std::vector<std::uint8_t>{64, 64}));
    EXPECT_EQ(values(model.audition.param16), (std::vector<std::uint16_t>{1}));
    EXPECT_EQ(values(model.insertion.param8), (std::vector<std::uint8_t>{1}));
    // Starts at 9 so that the 0 expected below must come from the read.
    std::uint16_t word = 9;
    model.insertion.param16.readValue(&word, 2, false);
    EXPECT_EQ(word, 0);
}

TEST_F(Voice, DrumVoiceDefaultsLeaveNormalOnlyParametersAlone)
{
    model.initialize(VoiceParameterModel::VoiceType_Drum, false);
    EXPECT_EQ(name(), "Initialized Drum");
    EXPECT_EQ(model.getVoiceType(), 1);
    // Cells that a drum voice does not publish are not written. Cell 6, for example, gets 64 in a
    // normal voice but is absent from this list and keeps the 0 it had before.
    EXPECT_EQ(
        values(model.common.param8),
        image(93, 0, {{0, 12},  {2, 12}, {5, 64},  {7, 64},   {8, 64},  {15, 64}, {16, 64}, {17, 64}, {18, 64}, {19, 1},
                      {20, 1},  {21, 1}, {22, 73}, {23, 127}, {28, 66}, {29, 62}, {35, 12}, {39, 1},  {41, 64}, {42, 1},
                      {44, 64}, {45, 1}, {47, 64}, {48, 8},   {50, 64}, {51, 9},  {53, 64}, {54, 3},  {56, 64}}));
    // A drum voice initialises all 73 elements alike, with cell 0 set to 1 in each, where a normal
    // voice stops after eight.
    const auto key =
        image(137, 0, {{0, 1},    {3, 1},   {4, 1},    {6, 64},   {8, 64},    {18, 127}, {19, 127}, {20, 1},
                       {33, 127}, {34, 64}, {38, 64},  {39, 64},  {44, 127},  {60, 64},  {61, 64},  {62, 64},
                       {85, 255}, {86, 64}, {121, 54}, {122, 64}, {123, 231}, {124, 64}});
    // ASSERT stops at the first element that differs instead of printing up to 73 long vectors.
    for (std::uint16_t e = 0; e < 73; ++e)
        ASSERT_EQ(values(model.elements[e].param8), key) << e;
    EXPECT_EQ(values(model.elements[72].param16), (std::vector<std::uint16_t>{2030}));
    EXPECT_EQ(values(model.insertion.param8), (std::vector<std::uint8_t>{0}));

    EXPECT_FALSE(model.common.spec8.isPublished(6));
    EXPECT_TRUE(model.common.spec8.isPublished(37));
    EXPECT_EQ(model.elements.spec8.getParameterName(0), std::string("Key Switch"));
    EXPECT_EQ(model.elements.spec8.getValueNameOf(39, 255, 0, 127), "hold");
    // Writing the type alone, without another initialize, is enough to swap the published set: 6
    // appears and 37 goes. The index for the whole block stays published.
    model.common.type.writeValue(0, false);
    EXPECT_TRUE(model.common.spec8.isPublished(6));
    EXPECT_FALSE(model.common.spec8.isPublished(37));
    EXPECT_TRUE(model.common.spec8.isPublished(ModelPartIndex_All));
    EXPECT_FALSE(model.common.spec8.isPublished(ModelSrv::ModelPartIndex_Void));
}

// The four break points must keep rising, and a write that breaks the order is pulled to one step
// from its neighbour. With the defaults 36, 48, 60 and 72 in cells 51 to 54, writing 30 to cell 52
// stores 36 + 1 = 37, and writing 65 stores 60 - 1 = 59. Cells 109 to 112 hold the filter's points
// with the same defaults.
TEST_F(Voice, ElementCorrections)
{
    model.initialize(VoiceParameterModel::VoiceType_Normal, false);
    auto& element = model.elements[1].param8;
    struct Case {
        const char* what;
        bool correction;
        std::uint16_t index;
        std::uint8_t written;
        std::uint8_t stored;
    };
    const Case cases[] = {
        {"break point 2 below point 1", true, 52, 30, 37},         {"break point 2 above point 3", true, 52, 65, 59},
        {"break point 1 above point 2", true, 51, 50, 47},         {"break point 4 below point 3", true, 54, 10, 61},
        {"filter break point 3 above point 4", true, 111, 90, 71}, {"without the correction", false, 52, 30, 30},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Puts the neighbours back to 36, 48, 60 and 72; the expected values count on them, and
        // the previous case has moved one.
        model.elements[1].initialize(false);
        element.changeCorrectType(c.correction);
        put(element, c.index, c.written);
        EXPECT_EQ(at(element, c.index), c.stored);
        // Turns the correction back on after the case without it, so the equaliser checks below
        // run with it.
        element.changeCorrectType(true);
    }
    // The range of cell 121 depends on the type in cell 119: type 0 caps it at 182, type 1 raises
    // it to at least 83, and type 2 takes both 200 and 60 as they are.
    const struct {
        std::uint8_t eqType, written, stored;
    } eq[] = {{0, 200, 182}, {1, 60, 83}, {2, 200, 200}, {2, 60, 60}};
    for (const auto& c : eq) {
        // The type goes first, since the write to 121 is limited by the type stored at that
        // moment.
        put(element, 119, c.eqType);
        put(element, 121, c.written);
        // The casts print numbers; a std::uint8_t would be streamed as a character.
        EXPECT_EQ(at(element, 121), c.stored) << int(c.eqType) << " " << int(c.written);
    }
}

TEST_F(Voice, ListsAndDependentRanges)
{
    model.initialize(VoiceParameterModel::VoiceType_Normal, false);
    auto& common = model.common.param8;
    // Cell 0 bounds cell 1: with 4 in cell 0, a 9 ends as 4. With 16 in cell 0, even a 3 ends as
    // 0.
    put(common, 0, 4);
    put(common, 1, 9);
    EXPECT_EQ(at(common, 1), 4);
    put(common, 0, 16);
    put(common, 1, 3);
    EXPECT_EQ(at(common, 1), 0);

    // Controller sources walk their list.
    put(common, 39, 1);
    // The list has no 2, so the step from 1 lands on 3, and writing 2 directly is refused.
    common.incrementValue(39, false);
    EXPECT_EQ(at(common, 39), 3);
    EXPECT_EQ(put(common, 39, 2), ModelSrv::ModelRes_OutOfRange);
    EXPECT_EQ(model.common.spec8.getValueNameOf(39, 255, 0, 14), "A.Func 2");
    EXPECT_EQ(model.common.spec8.getValueNameOf(40, 255, 0, 65), "volume");

    // Filter types and their short names.
    auto& element = model.elements[0].param8;
    auto& spec = model.elements.spec8;
    // Counts the entries of the list, which is not the highest value plus one: 9 is missing, so
    // stepping on from 8 gives 10.
    EXPECT_EQ(spec.getValueSum(84), 19u);
    EXPECT_EQ(put(element, 84, 9), ModelSrv::ModelRes_OutOfRange);
    put(element, 84, 8);
    element.incrementValue(84, false);
    EXPECT_EQ(at(element, 84), 10);
    EXPECT_EQ(spec.getValueNameOf(84, 255, 0, 4), "LPF12+HPF12");
    // The second argument selects between the forms of a name: 255 gives the full one, 8 the short
    // one, here "LPF12" for "LPF12+HPF12".
    EXPECT_EQ(spec.getValueNameOf(84, 8, 0, 4), "LPF12");
    EXPECT_EQ(spec.getValueNameOf(10, 255, 0, 2), "key off sound");
    EXPECT_EQ(spec.getValueNameOf(10, 8, 0, 2), "key off");
    EXPECT_EQ(spec.getValueNameOf(59, 255, 0, 0), "-200%");
    EXPECT_EQ(spec.getValueNameOf(59, 255, 0, 96), "+100%");
    EXPECT_EQ(spec.getValueNameOf(59, 255, 0, 127), "+200%");
    EXPECT_EQ(spec.getValueNameOf(121, 255, 0, 54), "62.5Hz");
    // Not every cell has its centre at 64; this one reports 0.
    EXPECT_EQ(spec.getCenter(121), 0);
    EXPECT_EQ(spec.getCenter(6), 64);
    EXPECT_EQ(model.common.spec8.getValueNameOf(60, 255, 0, 11), "4th");
    EXPECT_EQ(model.common.spec8.getValueSum(60), 20u);

    // Names lead back to values, through a list and its short forms.
    std::uint8_t named = 0;
    // The lookup must use the same length as the name: "LPF12" is found as the short form with 8,
    // but not with 255, where value 4 has its full name.
    EXPECT_TRUE(spec.valueOfName(84, 8, 0, "LPF12", named));
    EXPECT_EQ(named, 4);
    EXPECT_TRUE(model.common.spec8.valueOfName(39, 255, 0, "A.Func 2", named));
    EXPECT_EQ(named, 14);
    EXPECT_FALSE(spec.valueOfName(84, 255, 0, "LPF12", named)) << "the full name differs";
    EXPECT_EQ(named, 14) << "untouched when no value has the name";

    // Drum destinations: 33–64 are not in the list.
    model.common.type.writeValue(1, false);
    // Destinations follow the voice type, so the type is changed first. 40 falls into the gap and
    // is refused.
    EXPECT_EQ(put(common, 40, 40), ModelSrv::ModelRes_OutOfRange);
    EXPECT_EQ(put(common, 40, 65), ModelRes_Success);
    EXPECT_EQ(at(common, 40), 65);
    // The result is a position and not a value: 0 to 32 take the first 33 places, so 65, the next
    // entry, is at 33.
    EXPECT_EQ(model.common.spec8.indexOfValue(40, 65), 33u);
}

TEST_F(Voice, DisabledUpdatesReachEveryBlock)
{
    model.initialize(VoiceParameterModel::VoiceType_Normal, false);
    // From here on, writes to blocks and to the name change nothing, so the checks below expect
    // what initialize left. Element 50 lies beyond the eight a normal voice fills, hence its
    // zeros.
    model.enableUpdate(false);
    put(model.common.param8, 23, 5);
    put(model.insertion.param8, 0, 3);
    put(model.elements[50].param8, 7, 5);
    put(model.audition.param8, 1, 5);
    const std::uint16_t word = 77;
    model.elements[50].param16.writeValue(&word, 0, false);
    model.audition.param16.writeValue(&word, 0, false);
    model.insertion.blocks[1].param16.writeValue(&word, 2, false);
    // The name obeys the switch as well, unlike the texts of RemoteParameterModel, which have
    // their own.
    model.common.name.setString("Changed", false);
    EXPECT_EQ(at(model.common.param8, 23), 127);
    EXPECT_EQ(at(model.insertion.param8, 0), 1);
    EXPECT_EQ(at(model.elements[50].param8, 7), 0);
    EXPECT_EQ(at(model.audition.param8, 1), 64);
    std::uint16_t stored = 0;
    model.elements[50].param16.readValue(&stored, 0, false);
    EXPECT_EQ(stored, 0);
    model.insertion.blocks[1].param16.readValue(&stored, 2, false);
    EXPECT_EQ(stored, 0);
    EXPECT_EQ(name(), "Initialized Voice");
    // The voice type is not switched off.
    model.common.type.writeValue(1, false);
    EXPECT_EQ(model.getVoiceType(), 1);
}

TEST(VoiceModelMap, PartsAreCreatedAndStartedOnce)
{
    VoiceParameterModelMap map(nullptr, VoiceModelSpec{16, 2, 73}, true);
    // Comes before the first parts() call; a part created later is still expected to be a server,
    // without a start of its own in the test.
    map.start(true);
    VoiceParameterModel* first = map.parts(3);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->getPartNumber(), 3);
    // Beyond the 16 parts of the spec, so it is created on request. A second request returns the
    // same pointer, and getPartSum still reports 16.
    VoiceParameterModel* extra = map.parts(20);
    ASSERT_NE(extra, nullptr);
    EXPECT_EQ(extra->getPartNumber(), 20);
    EXPECT_TRUE(extra->isServer());
    EXPECT_EQ(map.parts(20), extra);
    EXPECT_EQ(extra->getElementSum(), 73);
    // Called without a type; the first element of part 15 then has its switch on.
    map.initialize();
    std::uint8_t elementSwitch = 0;
    map.parts(15)->elements[0].param8.readValue(&elementSwitch, 0, false);
    EXPECT_EQ(elementSwitch, 1);
    EXPECT_EQ(map.getPartSum(), 16);
    EXPECT_EQ(map.getInsBlockSum(), 2);
}

namespace {

// Every value block of a voice, in one order for any two models.
template <class T> std::vector<ModelParams<T>*> blocksOf(VoiceParameterModel& voice)
{
    // The pointers refer to members of voice and are valid only while it lives. A voice with 73
    // elements and 2 insertion blocks gives 3 + 73 = 76 blocks of 8 bits and 2 + 2 + 73 = 77 of 16
    // bits.
    std::vector<ModelParams<T>*> blocks;
    // Decided at compile time, because the two lists differ: common contributes only an 8-bit
    // block, and the insertion blocks only 16-bit ones.
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        blocks = {&voice.common.param8, &voice.insertion.param8, &voice.audition.param8};
        for (std::uint16_t e = 0; e < voice.elements.getElementCount(); ++e)
            blocks.push_back(&voice.elements[e].param8);
    } else {
        blocks = {&voice.insertion.param16, &voice.audition.param16};
        for (std::uint16_t b = 0; b < voice.insertion.blocks.getElementCount(); ++b)
            blocks.push_back(&voice.insertion.blocks[b].param16);
        for (std::uint16_t e = 0; e < voice.elements.getElementCount(); ++e)
            blocks.push_back(&voice.elements[e].param16);
    }
    return blocks;
}

// Stores bytes as they come, past every check, as a transfer leaves a
// model in any state.
template <class T> void scramble(ModelParams<T>& block, std::mt19937& random)
{
    // Writes to the block's own memory, so no list, range or correction applies and no updater is
    // told.
    auto* memory = static_cast<unsigned char*>(block.getMemory(ModelPartIndex_All));
    // Draws one number per byte and keeps its low 8 bits, so blocks of equal size use up equally
    // many numbers.
    for (std::uint32_t i = 0; i < block.getMemorySize(ModelPartIndex_All); ++i)
        memory[i] = static_cast<unsigned char>(random());
}

} // namespace

// A model nobody hears (a transfer's temporary voice) stores its defaults
// straight away; one with updaters takes the way through the root and tells
// them. From the same state both end with the same values.
TEST(VoiceDefaults, AVoiceNobodyHearsEndsAsOneThatIsHeard)
{
    VoiceParameterModel quiet{nullptr, 3, partSpec};
    VoiceParameterModel heard{nullptr, 4, partSpec};
    ASSERT_EQ(quiet.start(true), ModelRes_Success);
    ASSERT_EQ(heard.start(true), ModelRes_Success);
    ASSERT_TRUE(quiet.isServer());
    std::vector<ParamTest::Recorder<std::uint8_t>*> recorders;
    for (ModelParams<std::uint8_t>* block : blocksOf<std::uint8_t>(heard))
        block->addUpdater(recorders.emplace_back(new ParamTest::Recorder<std::uint8_t>), false, 0);
    for (ModelParams<std::uint16_t>* block : blocksOf<std::uint16_t>(heard))
        block->addUpdater(new ParamTest::Recorder<std::uint16_t>, false, 0);

    // A fixed seed makes each run scramble with the same bytes.
    std::mt19937 random(11);
    // The second reset of each type finds what the first one left.
    for (std::uint8_t type : {VoiceParameterModel::VoiceType_Normal, VoiceParameterModel::VoiceType_Drum,
                              VoiceParameterModel::VoiceType_Normal, VoiceParameterModel::VoiceType_Drum}) {
        SCOPED_TRACE(int(type));
        // Remembers the generator's state, so that it can be rewound for the second voice.
        const std::mt19937 start = random;
        for (VoiceParameterModel* voice : {&quiet, &heard}) {
            // Both voices must start from identical bytes, since cells that a type leaves alone
            // keep them and would differ otherwise. The generator ends the loop advanced by one
            // voice, so the next type gets other bytes.
            random = start;
            for (ModelParams<std::uint8_t>* block : blocksOf<std::uint8_t>(*voice))
                scramble(*block, random);
            for (ModelParams<std::uint16_t>* block : blocksOf<std::uint16_t>(*voice))
                scramble(*block, random);
        }
        quiet.initialize(type, false);
        heard.initialize(type, false);

        // Both lists come from blocksOf in the same order, so one index names the same block in
        // both voices.
        const auto quiet8 = blocksOf<std::uint8_t>(quiet), heard8 = blocksOf<std::uint8_t>(heard);
        for (std::size_t b = 0; b < quiet8.size(); ++b)
            EXPECT_EQ(values(*quiet8[b]), values(*heard8[b])) << "8-bit block " << b;
        const auto quiet16 = blocksOf<std::uint16_t>(quiet), heard16 = blocksOf<std::uint16_t>(heard);
        for (std::size_t b = 0; b < quiet16.size(); ++b)
            EXPECT_EQ(values(*quiet16[b]), values(*heard16[b])) << "16-bit block " << b;
    }
    // The first recorder belongs to common.param8, the first block in the list. Its log shows that
    // the heard voice really told its updaters, so two different ways were compared.
    EXPECT_FALSE(recorders[0]->log.empty());
}
