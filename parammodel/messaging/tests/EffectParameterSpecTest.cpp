/*
 * Exercises the effect parameter descriptions on live parameter blocks. A small fixture attaches a
 * description to a block, and the tests write single elements and read back what the description
 * changed along with them. The first five elements are bank MSB, bank LSB, type, category and
 * preset, and the effect parameters follow from index 5. Each block has to be initialized before
 * its header is consistent, and most tests then start from the defaults.
 */
#include "modeltree/ModelNode.h"
#include "modeltree/ModelUpdater.h"
#include "parammodel/CustomModelRoot.h"
#include "parammodel/ModelParams.h"
#include "parammodel/messaging/messages/EffectParameterSpecTableInterface.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace CMA;
using ModelSrv::ModelPartIndex_All;
using ModelSrv::ModelRes_Success;

namespace {

// Writes "value@index;" for every reported change.
class Recorder : public ModelSrv::ModelUpdater<std::uint16_t> {
public:
    // A preset number 3 written at index 4 is logged as "3@4;". The log keeps the order of the
    // reports, which the preset test relies on.
    void update(ModelSrv::ModelPart*, const std::uint16_t& value, std::uint16_t index) override
    {
        log += std::to_string(value) + "@" + std::to_string(index) + ";";
    }
    std::string log;
};

// A served effect block with its description attached.
template <class Spec> class EffectBlock : public CustomModelRoot {
public:
    EffectBlock()
        : CustomModelRoot(nullptr)
    {
        // The members are built before this body runs, so the node and the block already exist
        // when the root is started.
        start(true);
    }

    // Writes every default in index order, as a model's initialise does.
    void initialize()
    {
        for (std::uint16_t i = 0; i < block.getElementSum(); ++i) {
            // The default is asked for without an index, so the current index has to be set first.
            block.setCurrentIndex(i);
            const std::uint16_t value = block.getCurrentDefault();
            // Forced, unlike the plain writes of the tests. Rising order puts the header in place
            // before the effect parameters.
            block.writeValue(&value, i, true);
        }
    }
    std::uint16_t at(std::uint16_t index)
    {
        // Stays 0 if the read stores nothing.
        std::uint16_t value = 0;
        block.readValue(&value, index, false);
        return value;
    }
    std::vector<std::uint16_t> header() { return {at(0), at(1), at(2), at(3), at(4)}; }
    void write(std::uint16_t index, std::uint16_t value, bool force = false) { block.writeValue(&value, index, force); }

    // The block is given the addresses of the node and the description, and members are built in
    // the order they are declared. Keep the block last.
    Spec spec;
    ModelSrv::ModelNode node{this, "effect"};
    ModelParams<std::uint16_t> block{&node, "param16", &spec};
};

using Chorus = EffectBlock<ChorusParameterSpec>;

// The values as the catalogue has them, including any number in an unused row.
std::vector<std::uint16_t> presetValues(const EffectParameterSpecTable& type, std::uint16_t preset, std::uint16_t n)
{
    return {type.presets[preset].values, type.presets[preset].values + n};
}

} // namespace

TEST(EffectParameterSpec, EachInstanceHasItsHeaderDefaults)
{
    EffectBlock<ReverbParameterSpec> reverb;
    EffectBlock<ChorusParameterSpec> chorus;
    EffectBlock<InsertionParameterSpec> insertion;
    EffectBlock<InsertionLParameterSpec> insertionL;
    EffectBlock<MasterEffectParameterSpec> master;
    reverb.initialize();
    chorus.initialize();
    insertion.initialize();
    insertionL.initialize();
    master.initialize();
    EXPECT_EQ(reverb.header(), (std::vector<std::uint16_t>{0x01, 0x00, 1, 1, 0}));
    // Type 11 of the chorus kind is "G Chorus", in category 3, with bank pair 03 00.
    EXPECT_EQ(chorus.header(), (std::vector<std::uint16_t>{0x03, 0x00, 11, 3, 0}));
    EXPECT_EQ(insertion.header(), (std::vector<std::uint16_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(insertionL.header(), (std::vector<std::uint16_t>{0, 0, 0, 0, 0}));
    EXPECT_EQ(master.header(), (std::vector<std::uint16_t>{0x08, 0x20, 3, 2, 0}));
    // Five header elements plus 16 effect parameters, or plus 32 for the insertion L effect below.
    EXPECT_EQ(reverb.block.getElementSum(), 21);
    EXPECT_EQ(insertionL.block.getElementSum(), 37);
    EXPECT_EQ(insertionL.block.getTypeName(0, 0), "Thru");
    // The second argument chooses the form of the name: 0xFF gives the long one and 0 the short
    // one.
    EXPECT_EQ(chorus.spec.getCategoryName(3, 0xFF), "Chorus");
    EXPECT_EQ(chorus.spec.getCategoryName(3, 0), "Cho");

    // The effect parameters hold the default type's first preset.
    std::vector<std::uint16_t> effect;
    for (std::uint16_t i = 5; i < 21; ++i)
        effect.push_back(chorus.at(i));
    std::vector<std::uint16_t> expected = presetValues(chorusParameterSpecTable[11], 0, 16);
    // The catalogue has 52 at this place.
    expected[9] = 0; // an unused row keeps nothing but 0
    EXPECT_EQ(effect, expected);
}

TEST(EffectParameterSpec, HeaderWritesKeepBankTypeCategoryAndPresetConsistent)
{
    // One header write and the five header values expected after it.
    struct Case {
        const char* what;
        std::uint16_t index;
        std::uint16_t value;
        std::vector<std::uint16_t> header; // MSB, LSB, type, category, preset
    };
    const Case cases[] = {
        {"LSB 10 with MSB 03 selects 2 Modulator", 1, 0x10, {0x03, 0x10, 12, 3, 0}},
        {"type 16 brings its bank pair", 2, 16, {0x04, 0x00, 16, 4, 0}},
        {"category 2 selects its first type", 3, 2, {0x02, 0x00, 4, 2, 0}},
        {"the category of the current type changes nothing", 3, 3, {0x03, 0x00, 11, 3, 2}},
        {"MSB alone changes nothing", 0, 0x05, {0x05, 0x00, 11, 3, 2}},
        {"a pair no type has selects type 0", 1, 0x7F, {0x00, 0x00, 0, 0, 0}},
        {"a type beyond the table is the last type", 2, 300, {0x0D, 0x50, 22, 6, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new block for each case, so that no case starts from the result of another.
        Chorus chorus;
        chorus.initialize();
        // Preset 2 serves as a marker: it returns to 0 when the write selects a new type and stays
        // 2 when nothing is selected.
        chorus.write(4, 2);
        // The lookup happens on the LSB write, so the MSB has to be in place before it. The pair
        // 7F 7F then matches no type, and the bank bytes end up as those of type 0.
        if (c.index == 1 && c.value == 0x7F)
            chorus.write(0, 0x7F);
        chorus.write(c.index, c.value);
        EXPECT_EQ(chorus.header(), c.header);
    }
}

TEST(EffectParameterSpec, TypeLinkOffLeavesBankBytesAndPresetsAlone)
{
    Chorus chorus;
    chorus.initialize();
    chorus.write(4, 2);
    chorus.spec.setTypeLink(false);
    chorus.write(2, 16);
    // The category still follows the type, from 3 to 4, while the bank bytes and preset 2 stay as
    // they were.
    EXPECT_EQ(chorus.header(), (std::vector<std::uint16_t>{0x03, 0x00, 16, 4, 2}));
    chorus.write(3, 2); // a category alone selects nothing
    EXPECT_EQ(chorus.at(2), 16);
    const std::uint16_t before = chorus.at(5);
    chorus.write(4, 1);
    // With the link off the preset number is stored, but its values are not loaded into the effect
    // parameters.
    EXPECT_EQ(chorus.at(5), before);
    chorus.write(1, 0x10); // the LSB still selects the type
    // Type and category follow the bank pair 03 10, and preset 1 is not reset.
    EXPECT_EQ(chorus.header(), (std::vector<std::uint16_t>{0x03, 0x10, 12, 3, 1}));
}

TEST(EffectParameterSpec, PresetChangeLoadsThePresetAndTellsTheUpdaters)
{
    Chorus chorus;
    chorus.initialize();
    auto* heard = new Recorder;
    // Attached after the initialization, so the log begins with the write under test.
    chorus.block.addUpdater(heard, false, ModelPartIndex_All);

    chorus.write(4, 3); // G Chorus "Mist"
    const EffectParameterSpecTable& gChorus = chorusParameterSpecTable[11];
    for (std::uint16_t i = 0; i < 16; ++i) {
        if (gChorus.rows[i].valueSum == 0)
            continue;
        // Row i of the type is element 5 + i of the block.
        EXPECT_EQ(chorus.at(static_cast<std::uint16_t>(5 + i)), gChorus.presets[3].values[i]) << i;
    }
    // A search from position 0 backwards can only match at the start, so the preset itself must be
    // reported before the parameters it loads.
    EXPECT_EQ(heard->log.rfind("3@4;", 0), 0u);
    EXPECT_NE(heard->log.find("@5;"), std::string::npos);
    // Unused rows change silently: nothing is reported for them.
    EXPECT_EQ(heard->log.find("@6;"), std::string::npos);
    EXPECT_EQ(heard->log.find("@14;"), std::string::npos);
    EXPECT_EQ(chorus.block.getPresetName(3, 0), "Mist");
    EXPECT_EQ(chorus.spec.getPresetValue(5, 0x03, 0x00, 3), gChorus.presets[3].values[0]);
    // A preset number past the end gives 0 and not a value from outside the table.
    EXPECT_EQ(chorus.spec.getPresetValue(5, 0x03, 0x00, 99), 0);
}

// The insertion block starts on type 0, which has no effect parameters, so only the five header
// elements are published.
TEST(EffectParameterSpec, TypeZeroPublishesNoEffectParameter)
{
    EffectBlock<InsertionParameterSpec> insertion;
    insertion.initialize();
    for (std::uint16_t i = 0; i < 21; ++i)
        EXPECT_EQ(insertion.spec.isPublished(i), i < 5) << i;
    EXPECT_TRUE(insertion.spec.isPublished(ModelPartIndex_All));
    EXPECT_FALSE(insertion.spec.isPublished(ModelSrv::ModelPartIndex_Void));
    // Index 21 is the first one past the block.
    EXPECT_FALSE(insertion.spec.isPublished(21));
    auto* heard = new Recorder;
    insertion.block.addUpdater(heard, false, ModelPartIndex_All);
    insertion.write(7, 5);
    // The write to element 7 is not reported, because that element is not published while type 0
    // is selected.
    EXPECT_EQ(heard->log, "");
}

TEST(EffectParameterSpec, NamesOfValues)
{
    Chorus chorus;
    chorus.initialize();
    // Names and ranges of the effect parameters depend on the current type, so it is selected
    // first.
    chorus.write(2, 4); // Cross Delay
    auto& spec = chorus.spec;
    EXPECT_TRUE(spec.hasValueNames(5));
    // The name is the value in tenths of a millisecond, so 3800 reads "380.0ms" and the smallest
    // value, 1, reads "0.1ms".
    EXPECT_EQ(spec.getValueNameOf(5, 255, 0, 1), "0.1ms");
    EXPECT_EQ(spec.getValueNameOf(5, 255, 0, 16383), "1638.3ms");
    EXPECT_EQ(spec.getValueNameOf(5, 255, 0, 3800), "380.0ms");
    // The row runs from 1 to 16383 and so has 16383 values. This call ends at that count, while
    // getValueNameOf accepts the maximum itself.
    EXPECT_EQ(spec.getValueName(5, 255, 0, 16383), ""); // past the row's values
    std::uint16_t value = 0;
    EXPECT_TRUE(spec.valueOfName(5, 255, 0, "12.5ms", value));
    // The way back from name to value: 12.5 ms is 125 tenths.
    EXPECT_EQ(value, 125);

    EXPECT_FALSE(spec.hasValueNames(0));
    EXPECT_TRUE(spec.hasValueNames(2));
    EXPECT_EQ(spec.getValueName(2, 255, 0, 16), "KILN Flanger");
    // The 23 types are numbered 0 to 22, so 23 has no name.
    EXPECT_EQ(spec.getValueName(2, 255, 0, 23), "");
    EXPECT_EQ(spec.getValueName(3, 255, 0, 6), "Misc");
    EXPECT_EQ(spec.getValueName(3, 0, 0, 6), "Msc");
    EXPECT_EQ(spec.getValueName(4, 255, 0, 3), "Very Long");
    EXPECT_EQ(spec.getValueName(4, 255, 0, 4), "");
    EXPECT_EQ(spec.getParameterName(0), std::string("MSB"));
    EXPECT_EQ(spec.getParameterName(5), std::string("Delay Time L>R"));
    // Index 10 is row 5, which this type does not use.
    EXPECT_EQ(spec.getParameterName(10), std::string("---"));
    EXPECT_EQ(spec.getParameterName(21), std::string(""));
    // "Input Select" by its table, and an unused row.
    EXPECT_EQ(spec.getValueNameOf(8, 255, 0, 2), "L&R");
    EXPECT_EQ(spec.getValueNameOf(10, 255, 0, 0), "");
    EXPECT_EQ(spec.getValueSum(0), 255u);
    EXPECT_EQ(spec.getValueSum(2), 23u);
    // Four presets, so the highest preset number below is 3.
    EXPECT_EQ(spec.getValueSum(4), 4u);
    EXPECT_EQ(spec.getMax(4), 3);
}

TEST(EffectParameterSpec, StoredValuesOutOfRangeReadAsZero)
{
    Chorus chorus;
    chorus.initialize();
    // Values written around the description, as a corrupt image would leave them.
    auto* raw = static_cast<std::uint16_t*>(chorus.block.getMemory(ModelPartIndex_All));
    // 500, 40 and 90 lie beyond the type, category and preset tables. The getters must return 0,
    // which is a valid index, and not the stored number.
    raw[2] = 500;
    raw[3] = 40;
    raw[4] = 90;
    EXPECT_EQ(chorus.spec.getCurrentType(), 0);
    EXPECT_EQ(chorus.spec.getCurrentCategory(), 0);
    EXPECT_EQ(chorus.spec.getCurrentPreset(), 0);
    // The lookups that take an argument are bounded as well: an unknown category has an empty
    // name, and an unknown type has bank bytes 0.
    EXPECT_EQ(chorus.spec.getCategoryName(40, 0xFF), "");
    EXPECT_EQ(chorus.spec.getTypeMsb(500), 0);
    EXPECT_EQ(chorus.spec.getTypeLsb(23), 0);
    EXPECT_EQ(chorus.spec.getTypeOfBankSelect(0x02, 0x48), 10);
    EXPECT_EQ(chorus.spec.getTypeOfBankSelect(0x02, 0x50), 9);
    // Types 15 and 16 are on either side of a category border; category 4 begins at type 16.
    EXPECT_EQ(chorus.spec.getCategoryOfType(15), 3);
    EXPECT_EQ(chorus.spec.getCategoryOfType(16), 4);
    std::uint16_t v = 7;
    // An index past the last element is refused.
    EXPECT_FALSE(chorus.spec.correctValue(nullptr, 21, v));
}
