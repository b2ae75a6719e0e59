/*
 * Checks the multi model: its defaults, the limit on insertion switches, parameters whose range is
 * a list or depends on another parameter, bank and program stepping, and the node image. Each
 * fixture test begins with a model that has been started and then initialised. Parameters are
 * reached by block and index, and much of the checking is done by reading back, because a
 * corrected or dropped write can still answer success. The last test needs no model and looks only
 * at the name tables.
 */
#include "parammodel/MultiParameterModel.h"
#include "eventports/MemoryHolder.h"
#include "parammodel/ModelValueNames.h"
#include "parammodel/tests/BlockValues.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

using namespace CMA;
using ModelSrv::ModelPartIndex_All;
using ModelSrv::ModelRes_Success;

namespace {

using ParamTest::at;
using ParamTest::put;
using ParamTest::values;

// Sixteen parts, two audio input parts and two insertion effects, as the getters confirm below.
// Both models in the image test are built from it, so their layouts match.
constexpr MultiModelSpec servedSpec{16, 2, 2};

class Multi : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(model.start(true), ModelRes_Success);
        model.initialize(false);
    }

    // Counts the switches from the stored values, independently of the model's own counter, so the
    // two can be compared. A part keeps its switch at index 54 and the audio input part at index
    // 7. The second audio input part is left out because its switch does not come on.
    std::uint8_t switchesOn()
    {
        std::uint8_t on = 0;
        for (std::uint16_t i = 0; i < 16; ++i)
            on += at(model.parts[i].param8, 54);
        return static_cast<std::uint8_t>(on + at(model.audioInputParts[0].param8, 7));
    }

    MultiParameterModel model{nullptr, servedSpec};
};

} // namespace

TEST_F(Multi, InitialiseWritesEveryDefault)
{
    char name[21] = {};
    model.common.name.getFromServer(name, ModelPartIndex_All, &model, false);
    EXPECT_STREQ(name, "Initialized Multi");
    EXPECT_EQ(
        values(model.common.param8),
        (std::vector<std::uint8_t>{7,   0,  0, 64,  64,  64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64, 64,
                                   127, 64, 1, 127, 127, 64, 64, 1,  1,  1,  60, 0,  0,  17, 2,  11, 4,  86, 87, 1}));
    EXPECT_EQ(values(model.reverb.param8), (std::vector<std::uint8_t>{64, 64}));
    EXPECT_EQ(values(model.chorus.param8), (std::vector<std::uint8_t>{96, 64, 0}));
    EXPECT_EQ(values(model.masterEffect.param8), (std::vector<std::uint8_t>{0}));
    EXPECT_EQ(values(model.masterEq.param8),
              (std::vector<std::uint8_t>{64, 12, 7, 0, 64, 20, 7, 1, 64, 28, 7, 64, 44, 7, 64, 52, 7, 0}));
    for (std::uint16_t n = 0; n < 16; ++n) {
        SCOPED_TRACE(n);
        auto& part = model.parts[n];
        EXPECT_EQ(values(part.voice), (std::vector<std::uint8_t>{63, 0, 0}));
        EXPECT_EQ(values(part.eq.param8), (std::vector<std::uint8_t>{56, 64, 141, 64, 0, 231, 64}));
        // The list is put together in index order. The 24 values here are followed by 18 ones,
        // another one and eleven times 64, which fills indexes 0 to 53. Element 1 is the part's
        // own number.
        std::vector<std::uint8_t> expected{1,   static_cast<std::uint8_t>(n),
                                           1,   1,
                                           127, 0,
                                           127, 66,
                                           62,  64,
                                           64,  100,
                                           64,  128,
                                           12,  0,
                                           127, 64,
                                           0,   0,
                                           0,   64,
                                           1,   1};
        expected.insert(expected.end(), 18, 1);
        expected.push_back(1);
        expected.insert(expected.end(), 11, 64);
        // Index 54, the insertion switch. It is on for parts 0 to 7, so the defaults already use
        // up the limit of eight.
        expected.push_back(n < 8 ? 1 : 0);
        expected.insert(expected.end(), {0, 64, 64});
        EXPECT_EQ(values(part.param8), expected);
    }
    for (std::uint16_t n = 0; n < 2; ++n)
        EXPECT_EQ(values(model.audioInputParts[n].param8), (std::vector<std::uint8_t>{3, 100, 64, 12, 0, 127, 0, 0}));

    // The effect blocks take their default types and first presets.
    std::uint16_t header[5] = {};
    model.reverb.param16.readValue(header, 0, false);
    model.reverb.param16.readValue(header + 1, 1, false);
    // Index 2 of the 16-bit effect blocks holds the effect type, which is also what the reads
    // below fetch.
    model.reverb.param16.readValue(header + 2, 2, false);
    EXPECT_EQ(header[0], 0x01);
    EXPECT_EQ(header[2], 1);
    std::uint16_t type = 0;
    model.chorus.param16.readValue(&type, 2, false);
    EXPECT_EQ(type, 11);
    model.masterEffect.param16.readValue(&type, 2, false);
    EXPECT_EQ(type, 3);
    model.adInsertion.blocks[1].param16.readValue(&type, 2, false);
    EXPECT_EQ(type, 0);
    EXPECT_EQ(model.getPartSum(), 16);
    EXPECT_EQ(model.getAudioInputPartSum(), 2);
    EXPECT_EQ(model.getInsertionEffectSum(), 2);
}

TEST_F(Multi, AtMostEightInsertionSwitchesAndTheCountFollowsTheStore)
{
    EXPECT_EQ(model.getInsertionSwitchCount(), 8);
    EXPECT_EQ(switchesOn(), 8);

    // A ninth stores 0; one off lets the next on.
    EXPECT_EQ(put(model.parts[12].param8, 54, 1), ModelRes_Success);
    EXPECT_EQ(at(model.parts[12].param8, 54), 0);
    // Turning part 3 off leaves seven on, which makes room for part 12 as the eighth.
    put(model.parts[3].param8, 54, 0);
    put(model.parts[12].param8, 54, 1);
    EXPECT_EQ(at(model.parts[12].param8, 54), 1);
    EXPECT_EQ(model.getInsertionSwitchCount(), switchesOn());

    // The second audio input part never; the first counts.
    put(model.parts[12].param8, 54, 0);
    put(model.audioInputParts[1].param8, 7, 1);
    EXPECT_EQ(at(model.audioInputParts[1].param8, 7), 0);
    // Part 12 has just been turned off, so seven are on and this one is the eighth. It shares the
    // limit with the sixteen parts.
    put(model.audioInputParts[0].param8, 7, 1);
    EXPECT_EQ(at(model.audioInputParts[0].param8, 7), 1);
    EXPECT_EQ(model.getInsertionSwitchCount(), 8);
    EXPECT_EQ(switchesOn(), 8);

    // A value beyond on/off turns a switch off and is counted so.
    put(model.parts[0].param8, 54, 5);
    EXPECT_EQ(at(model.parts[0].param8, 54), 0);
    EXPECT_EQ(model.getInsertionSwitchCount(), switchesOn());

    // A whole-part image.
    std::vector<std::uint8_t> image = values(model.parts[15].param8);
    // Here the switch arrives as one of the 58 bytes of a part. The counter has to follow this way
    // in as well as the single write.
    image[54] = 1;
    model.parts[15].param8.writeValue(image.data(), ModelPartIndex_All, false);
    EXPECT_EQ(model.getInsertionSwitchCount(), switchesOn());

    model.insertionSwitchAllOff();
    EXPECT_EQ(switchesOn(), 0);
    EXPECT_EQ(model.getInsertionSwitchCount(), 0);

    // Writes dropped while updates are off leave the switches on, and
    // counted: no ninth can come on later.
    model.initialize(false);
    model.enableUpdate(false);
    model.insertionSwitchAllOff();
    model.enableUpdate(true);
    EXPECT_EQ(switchesOn(), 8);
    EXPECT_EQ(model.getInsertionSwitchCount(), 8);
    // If the counter had gone to 0 while the eight switches stayed on, this write would turn on a
    // ninth.
    put(model.parts[13].param8, 54, 1);
    EXPECT_EQ(at(model.parts[13].param8, 54), 0);
}

TEST_F(Multi, ListAndDependentParameters)
{
    auto& part = model.parts[0].param8;
    auto& spec = model.parts[0].spec8;
    // "Receive Channel": 0..15, then 127.
    EXPECT_EQ(spec.getValueSum(1), 17u);
    put(part, 1, 15);
    // The step follows the list and jumps from 15 to 127; the next one has nowhere to go. Going
    // down returns to 15 and not to 126.
    part.incrementValue(1, false);
    EXPECT_EQ(at(part, 1), 127);
    part.incrementValue(1, false);
    EXPECT_EQ(at(part, 1), 127);
    part.decrementValue(1, false);
    EXPECT_EQ(at(part, 1), 15);
    // A value missing from the list is refused and the old one kept. It is not moved to the
    // nearest entry as in a plain range.
    EXPECT_EQ(put(part, 1, 20), ModelSrv::ModelRes_OutOfRange);
    EXPECT_EQ(at(part, 1), 15);
    EXPECT_EQ(spec.getValueNameOf(1, 255, 0, 127), "off");
    EXPECT_EQ(spec.getValueNameOf(1, 255, 0, 15), "16");
    EXPECT_EQ(spec.getValueNameOf(1, 255, 0, 20), "");
    EXPECT_EQ(spec.valueOfIndex(1, 16), 127);
    EXPECT_EQ(put(part, 23, 2), ModelSrv::ModelRes_OutOfRange);
    EXPECT_EQ(put(model.audioInputParts[0].param8, 6, 1), ModelSrv::ModelRes_OutOfRange);

    // "Performance Category 1(Sub)" follows the main category.
    auto& common = model.common.param8;
    // The main category has to be set first, since it decides the range of the sub category.
    // Category 5 has 12 entries, 0 to 11, so 40 becomes 11. Category 7 has a single one, so 3
    // becomes 0.
    put(common, 0, 5);
    put(common, 1, 40);
    EXPECT_EQ(at(common, 1), 11);
    EXPECT_EQ(model.common.spec8.getValueSum(1), 12u);
    put(common, 0, 7);
    put(common, 1, 3);
    EXPECT_EQ(at(common, 1), 0);
    EXPECT_EQ(model.common.spec8.getValueSum(1), 1u);

    // Value names.
    auto& voice = model.parts[0].voiceSpec;
    EXPECT_EQ(voice.getValueName(2, 255, ModelSrv::StringFormat_Void, 127), "128");
    // The unit splits the number into a letter for each group of 16 and a place from 1 to 16.
    // Value 16 is the first of the second group, B01; 127 is 7 times 16 plus 15, so H16.
    EXPECT_EQ(voice.getValueName(2, 255, ModelSrv::StringFormat_WithUnit, 16), "017(B01)");
    EXPECT_EQ(voice.getValueName(2, 255, ModelSrv::StringFormat_WithUnit, 127), "128(H16)");
    // One step is 0.1 Hz and 128 is the centre: 0 minus 128 gives -12.8.
    EXPECT_EQ(spec.getValueNameOf(13, 255, 0, 0), "-12.8Hz");
    EXPECT_EQ(spec.getValueNameOf(13, 255, 0, 128), "+0.0Hz");
    EXPECT_EQ(spec.getValueNameOf(7, 255, 0, 16), "-48");
    EXPECT_EQ(spec.getValueNameOf(12, 255, 0, 1), "L63");
    EXPECT_EQ(spec.getValueNameOf(12, 255, 0, 64), "C");
    // The octave is the value divided by 12, less 2. For 60 that is 5 - 2 = 3 with no remainder,
    // so C; for 127 it is 10 - 2 = 8 with remainder 7, so G.
    EXPECT_EQ(model.common.spec8.getValueNameOf(31, 255, 0, 1), "C#-2");
    EXPECT_EQ(model.common.spec8.getValueNameOf(31, 255, 0, 60), "C  3");
    EXPECT_EQ(model.common.spec8.getValueNameOf(31, 255, 0, 127), "G  8");
    EXPECT_EQ(model.common.spec8.getValueNameOf(40, 255, 0, 2), "ins B \\ A");
    EXPECT_EQ(model.masterEq.spec8.getValueNameOf(1, 255, 0, 12), "80Hz");
    EXPECT_EQ(model.masterEq.spec8.getValueNameOf(15, 255, 0, 58), "16kHz");
    EXPECT_EQ(model.masterEq.spec8.getValueNameOf(0, 255, 0, 64), "+0dB");
    // The centre is 64, and 32 steps below it make -12 dB.
    EXPECT_EQ(model.parts[0].eq.spec8.getValueNameOf(1, 255, 0, 32), "-12.00dB");
    EXPECT_EQ(model.parts[0].eq.spec8.getValueNameOf(1, 255, 0, 64), "+0.00dB");
}

TEST_F(Multi, MasterEqLowFrequencyCorrection)
{
    auto& eq = model.masterEq.param8;
    // Index 3 set to 1 does not by itself limit index 1, as the 5 written next is stored
    // unchanged.
    put(eq, 3, 1);
    put(eq, 1, 5);
    EXPECT_EQ(at(eq, 1), 5);
    // The lower limit of 10 needs both this switch and a 1 at index 3: then 6 becomes 10. With
    // index 3 back at 0, the same 6 is stored as it is.
    model.masterEq.param8.changeCorrectType(true);
    put(eq, 1, 6);
    EXPECT_EQ(at(eq, 1), 10);
    put(eq, 3, 0);
    put(eq, 1, 6);
    EXPECT_EQ(at(eq, 1), 6);
}

TEST_F(Multi, BankTablesAndProgramStepping)
{
    std::uint16_t index = 0, count = 0;
    // The last argument decides whether bank 63/60 belongs to the table. Without it there are 16
    // banks, with it 17, and 63/60 is the one added at the end.
    EXPECT_FALSE(MultiParameterModel::checkBankSelect(63, 60, false));
    EXPECT_TRUE(MultiParameterModel::checkBankSelect(63, 60, true));
    EXPECT_TRUE(MultiParameterModel::getBankSelectIndx(63, 32, index, count, false));
    EXPECT_EQ(index, 12);
    EXPECT_EQ(count, 16);
    // An unknown bank sets the index to 0xFFFF, which must not be used as a position. The count is
    // still filled in.
    EXPECT_FALSE(MultiParameterModel::getBankSelectIndx(1, 2, index, count, true));
    EXPECT_EQ(index, 0xFFFF);
    EXPECT_EQ(count, 17);
    std::uint8_t msb = 0, lsb = 0;
    // Position 16 is one past the end of the short table and the last entry of the long one.
    EXPECT_FALSE(MultiParameterModel::getBankSelectMsbLsb(msb, lsb, 16, false));
    EXPECT_TRUE(MultiParameterModel::getBankSelectMsbLsb(msb, lsb, 16, true));
    EXPECT_EQ(lsb, 60);
    EXPECT_TRUE(MultiParameterModel::getPerfBankSelectMsbLsb(msb, lsb, 3));
    EXPECT_EQ(lsb, 67);
    // The performance table is a separate one and ends after position 3.
    EXPECT_FALSE(MultiParameterModel::getPerfBankSelectMsbLsb(msb, lsb, 4));
    EXPECT_TRUE(MultiParameterModel::checkPerfBankSelect(63, 65));

    struct Case {
        const char* what;
        std::uint8_t msb, lsb, program;
        bool up;
        bool cross;
        std::uint8_t step;
        bool result;
        std::uint8_t endMsb, endLsb, endProgram;
    };
    // Steps run on through the banks as if they were one list. Bank 63/32 ends at program 71, so
    // 70 plus 5 is 75, which is 3 in the next bank, 63/40, after its 72 programs are taken off. A
    // step that fails gives back the bank and program it started from.
    const Case cases[] = {
        {"up across banks", 63, 0, 127, true, true, 1, true, 63, 1, 0},
        {"up without crossing", 63, 0, 127, true, false, 1, false, 63, 0, 127},
        {"down across banks", 63, 1, 0, false, true, 1, true, 63, 0, 127},
        {"down at the first row", 63, 0, 0, false, true, 1, false, 63, 0, 0},
        {"up at the last row stops", 127, 0, 0, true, true, 5, false, 127, 0, 0},
        {"up by ten inside a short bank", 63, 32, 60, true, true, 10, true, 63, 32, 70},
        {"up past a short bank", 63, 32, 70, true, true, 5, true, 63, 40, 3},
        {"a bank not in the table counts as row 0", 5, 5, 10, true, true, 1, true, 63, 0, 11},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto& part = model.parts[2];
        // The cases share one part, so bank and program are set afresh each time.
        put(part.voice, 0, c.msb);
        put(part.voice, 1, c.lsb);
        put(part.voice, 2, c.program);
        std::uint8_t m = 0, l = 0, p = 0;
        const bool result = c.up ? part.incrementProgramNumber(m, l, p, c.step, false, c.cross)
                                 : part.decrementProgramNumber(m, l, p, c.step, false, c.cross);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(m, c.endMsb);
        EXPECT_EQ(l, c.endLsb);
        EXPECT_EQ(p, c.endProgram);
        // On success the new position must also be in the part's voice block and not just in the
        // three outputs.
        if (c.result) {
            EXPECT_EQ(values(part.voice), (std::vector<std::uint8_t>{c.endMsb, c.endLsb, c.endProgram}));
        }
    }

    auto& part = model.parts[4];
    put(part.voice, 0, 63);
    put(part.voice, 1, 40);
    put(part.voice, 2, 31);
    EXPECT_TRUE(part.incrementBankSelect(false, true));
    // A bank step keeps the program number where the new bank has it: 31 stays in 0/0. In 127/0
    // the last program is 0, so the next step brings it down to 0.
    EXPECT_EQ(values(part.voice), (std::vector<std::uint8_t>{0, 0, 31}));
    EXPECT_TRUE(part.incrementBankSelect(false, true));
    EXPECT_EQ(values(part.voice), (std::vector<std::uint8_t>{127, 0, 0}));
    EXPECT_FALSE(part.incrementBankSelect(false, true));
    // From 127/0 the step fails with (false, true), but with (true, false) it goes on to 63/60,
    // the extra last bank of the longer table.
    EXPECT_TRUE(part.incrementBankSelect(true, false));
    EXPECT_EQ(values(part.voice), (std::vector<std::uint8_t>{63, 60, 0}));
    // This puts the part on 63/0, the first bank of the table, so there is nothing to step down
    // to.
    put(part.voice, 1, 0);
    EXPECT_FALSE(part.decrementBankSelect(false, false));

    // Bank and program made valid for the part.
    struct Correction {
        std::uint8_t msb, lsb, program;
        std::uint8_t endMsb, endLsb, endProgram;
    };
    // The part's own bank, 63/5, is what a bank that is not accepted falls back to.
    put(part.voice, 0, 63);
    put(part.voice, 1, 5);
    // A valid bank is kept and only the program is limited: 100 in 63/32 becomes 71. Bank 63/60 is
    // not accepted when the last argument is false, so 63/5 takes its place and program 20 stays.
    // In the last row both are corrected, with 200 limited to 127.
    const Correction corrections[] = {
        {63, 32, 100, 63, 32, 71},
        {63, 60, 20, 63, 5, 20},
        {1, 1, 200, 63, 5, 127},
    };
    for (const Correction& c : corrections) {
        std::uint8_t m = c.msb, l = c.lsb, p = c.program;
        EXPECT_TRUE(part.correctBankSelAndProgramNum(m, l, p, false));
        EXPECT_EQ(m, c.endMsb);
        EXPECT_EQ(l, c.endLsb);
        EXPECT_EQ(p, c.endProgram);
    }
    // Now the part's own bank is unknown too, so there is no valid bank to fall back to and the
    // program becomes 0.
    put(part.voice, 0, 9);
    put(part.voice, 1, 9);
    std::uint8_t m = 1, l = 1, p = 50;
    part.correctBankSelAndProgramNum(m, l, p, false);
    EXPECT_EQ(p, 0);
}

TEST_F(Multi, DisabledUpdatesReachEveryBlock)
{
    // Switched once at the root; the blocks are then tried one by one, since one that missed the
    // switch would still accept writes.
    model.enableUpdate(false);
    std::vector<ModelParams<std::uint8_t>*> blocks{&model.common.param8, &model.reverb.param8, &model.chorus.param8,
                                                   &model.masterEq.param8, &model.masterEffect.param8};
    for (std::uint16_t i = 0; i < 16; ++i) {
        blocks.push_back(&model.parts[i].voice);
        blocks.push_back(&model.parts[i].eq.param8);
        blocks.push_back(&model.parts[i].param8);
    }
    for (std::uint16_t i = 0; i < 2; ++i)
        blocks.push_back(&model.audioInputParts[i].param8);
    for (auto* block : blocks) {
        const std::uint8_t before = at(*block, 0);
        // Picks 0 or 1, whichever differs from the present value, because writing the same value
        // would prove nothing.
        put(*block, 0, static_cast<std::uint8_t>(before == 1 ? 0 : 1));
        EXPECT_EQ(at(*block, 0), before) << block->getName();
    }
    std::vector<EffectNodelParams<std::uint16_t>*> effects{
        &model.reverb.param16, &model.chorus.param16, &model.masterEffect.param16, &model.adInsertion.blocks[0].param16,
        &model.adInsertion.blocks[1].param16};
    for (auto* block : effects) {
        std::uint16_t before = 0;
        block->readValue(&before, 2, false);
        const std::uint16_t other = before == 1 ? 2 : 1;
        block->writeValue(&other, 2, false);
        std::uint16_t after = 0;
        block->readValue(&after, 2, false);
        EXPECT_EQ(after, before);
    }
    // The dropped name change is answered with success, so the text is read back to show that it
    // did not take effect.
    EXPECT_EQ(model.common.name.setString("Changed", false), ModelRes_Success);
    char name[21] = {};
    model.common.name.getFromServer(name, ModelPartIndex_All, &model, false);
    EXPECT_STREQ(name, "Initialized Multi");
}

TEST_F(Multi, NodeImageReadsBackTheSame)
{
    // Changes a part byte, the name and an effect type, so the image holds more than defaults in
    // three kinds of storage.
    put(model.parts[7].param8, 11, 33);
    model.common.name.setString("Round Trip", false);
    std::uint16_t type = 16;
    model.chorus.param16.writeValue(&type, 2, false);
    MultiParameterModel other(nullptr, servedSpec);
    EXPECT_TRUE(ParamTest::imageReadsBack(model, other));
    // The counter has to agree with the switches that came in with the image, or the limit of
    // eight would be applied wrongly in the second model.
    EXPECT_EQ(other.getInsertionSwitchCount(), 8);
}

TEST(ModelValueNames, PartEqNamesKeepTheirAnchorsAndRise)
{
    const std::pair<int, const char*> anchors[] = {
        {0, "14.1Hz"},    {46, "50.1Hz"},   {54, "62.5Hz"},   {56, "66.8Hz"},   {83, "139.7Hz"},  {131, "503.8Hz"},
        {141, "675.1Hz"}, {182, "2.00kHz"}, {231, "7.40kHz"}, {241, "10.1kHz"}, {255, "14.0kHz"},
    };
    for (const auto& [value, text] : anchors)
        EXPECT_STREQ(eqFrequencyNames[value], text);
    // Turns a name back into a number. strtod stops at the unit, and a k there multiplies by 1000,
    // so "2.00kHz" gives 2000. Without that, "2.00kHz" would rank below "675.1Hz".
    auto hz = [](const char* text) {
        char* end = nullptr;
        const double v = std::strtod(text, &end);
        return *end == 'k' ? v * 1000 : v;
    };
    // Each of the 256 names must be higher than the one before, so a duplicate or swapped entry
    // between the anchors is found as well. The loop starts at 1 because entry 0 has no
    // predecessor.
    for (int v = 1; v < 256; ++v)
        EXPECT_GT(hz(eqFrequencyNames[v]), hz(eqFrequencyNames[v - 1])) << v;
    const std::pair<int, const char*> qs[] = {{0, "0.7"}, {1, "1.0"}, {2, "1.3"}, {30, "10.0"}, {31, "10.3"}};
    for (const auto& [value, text] : qs)
        EXPECT_STREQ(eqQNames[value], text);
    // These 32 names carry no unit, so strtod can compare them directly.
    for (int v = 1; v < 32; ++v)
        EXPECT_GT(std::strtod(eqQNames[v], nullptr), std::strtod(eqQNames[v - 1], nullptr)) << v;
}
