/*
 * Checks the generated effect tables against fixed expectations and against each other. A single
 * list of the five effect kinds drives most tests, which walk kind, type, row and preset and pick
 * single types by name where exact values matter. Some checks are rules that hold for whole
 * tables, such as ranges, unique bank pairs and rising names; others are totals and literal values
 * that notice a change the rules would let through. The tests only read constant tables, so they
 * can run in any order.
 */
#include "parammodel/messaging/messages/EffectCatalogue.h"
#include "parammodel/messaging/messages/EffectParameterSpecTableInterface.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

using namespace CMA;

namespace {

// The tables of one kind with their bounds. The last field is the number of rows in a type and of
// values in a preset that the tests may look at.
struct KindView {
    const char* name;
    const EffectParameterSpecTable* types;
    std::uint16_t typeSum;
    const BankSelect* banks;
    const EffectCategory* categories;
    std::uint16_t categorySum;
    std::uint16_t parameters;
};

// The order matters: the tests use 0 to 4 as indexes into this list, and the expected counts are
// stored in the same order.
const KindView kinds[] = {
    {"reverb", reverbParameterSpecTable, reverbTypeSum, reverbTypeTable, reverbCategoryTable, reverbCategorySum, 16},
    {"chorus", chorusParameterSpecTable, chorusTypeSum, chorusTypeTable, chorusCategoryTable, chorusCategorySum, 16},
    {"insertion", insertionParameterSpecTable, insertionTypeSum, insertionTypeTable, insertionCategoryTable,
     insertionCategorySum, 16},
    {"insertion L", insertionLParameterSpecTable, insertionLTypeSum, insertionLTypeTable, insertionLCategoryTable,
     insertionLCategorySum, 32},
    {"master", masterParameterSpecTable, masterTypeSum, masterTypeTable, masterCategoryTable, masterCategorySum, 16},
};

// Compares the text of the names and returns the first match. Null means that the kind has no such
// type, which the comparison across kinds uses to skip a type.
const EffectParameterSpecTable* findType(const KindView& kind, const char* name)
{
    for (std::uint16_t t = 0; t < kind.typeSum; ++t)
        if (std::strcmp(kind.types[t].name, name) == 0)
            return &kind.types[t];
    return nullptr;
}

// The preset does not carry its own length, so the caller passes the parameter count of the kind.
std::vector<std::uint16_t> values(const EffectPreset& preset, std::uint16_t count)
{
    return {preset.values, preset.values + count};
}

// The number a value name shows (k thousands), for the ordered tables.
bool numeric(const char* text, double& out)
{
    // strtod stops at the first character that is not part of a number. "39.7Hz" gives 39.7 and
    // "16.0kHz" gives 16.0 and then 16000 through the k, while "D63>W" uses up no character and
    // counts as no number.
    char* end = nullptr;
    out = std::strtod(text, &end);
    if (end == text)
        return false;
    if (*end == 'k')
        out *= 1000;
    return true;
}

} // namespace

TEST(EffectCatalogue, KindsHaveTheirTypesRowsAndPresets)
{
    // Both lists follow the order of the kinds: 55 types and 291 presets, for example, belong to
    // the insertion kind.
    const std::uint16_t typeCounts[] = {10, 23, 55, 2, 9};
    const std::size_t presetTotals[] = {43, 137, 291, 2, 57};
    std::size_t usedRows = 0;
    for (std::size_t k = 0; k < std::size(kinds); ++k) {
        const KindView& kind = kinds[k];
        SCOPED_TRACE(kind.name);
        EXPECT_EQ(kind.typeSum, typeCounts[k]);
        std::size_t presets = 0;
        for (std::uint16_t t = 0; t < kind.typeSum; ++t) {
            const EffectParameterSpecTable& type = kind.types[t];
            presets += type.presetSum;
            for (std::uint16_t p = 0; p < kind.parameters; ++p) {
                const EffectParameterRow& row = type.rows[p];
                // A value count of 0 marks an unused row. It still has a name and a name table, so
                // code that shows it finds text and not a null pointer.
                if (row.valueSum == 0) {
                    EXPECT_STREQ(row.name, "---");
                    ASSERT_NE(row.valueNames, nullptr);
                    EXPECT_STREQ(row.valueNames[0], "----");
                    continue;
                }
                // Only rows in use are counted, over all kinds, for the total at the end of the
                // test.
                ++usedRows;
                SCOPED_TRACE(std::string(type.name) + "/" + row.name);
                EXPECT_LE(row.min, row.max);
                EXPECT_LE(row.max, 16383);
                // Both ends belong to the range, so a row from 0 to 252 has 253 values.
                EXPECT_EQ(row.valueSum, static_cast<std::uint32_t>(row.max - row.min + 1));
                EXPECT_GE(row.center, row.min);
                EXPECT_LE(row.center, row.max);
            }
            // Every preset value lies in its row's range; unused rows hold 0.
            for (std::uint16_t p = 0; p < type.presetSum; ++p)
                for (std::uint16_t i = 0; i < kind.parameters; ++i) {
                    const EffectParameterRow& row = type.rows[i];
                    const std::uint16_t v = type.presets[p].values[i];
                    // Two first presets of the chorus kind keep a number in an unused row, row 9:
                    // 52 in "G Chorus" and 32 in "Cross Delay". They are exempt from the zero rule
                    // because the presets are stored as documented.
                    if (row.valueSum != 0) {
                        EXPECT_GE(v, row.min) << type.name << " preset " << p << " row " << i;
                        EXPECT_LE(v, row.max) << type.name << " preset " << p << " row " << i;
                    } else if (!(p == 0 && i == 9 &&
                                 (std::strcmp(type.name, "G Chorus") == 0 ||
                                  std::strcmp(type.name, "Cross Delay") == 0) &&
                                 k == 1)) {
                        EXPECT_EQ(v, 0) << type.name << " preset " << p << " row " << i;
                    }
                }
        }
        // Counted per kind, so that a preset lost in one kind cannot be offset by an extra one in
        // another.
        EXPECT_EQ(presets, presetTotals[k]);
        // Type 0 ("No Effect" or "Thru") has one preset, all zero; the
        // master effect has no such type.
        if (k == 4)
            continue;
        EXPECT_EQ(kind.types[0].presetSum, 1);
        EXPECT_EQ(values(kind.types[0].presets[0], kind.parameters), std::vector<std::uint16_t>(kind.parameters, 0));
        // Kind 3 is "insertion L", whose only preset for type 0 has a different name from that of
        // the other kinds.
        EXPECT_STREQ(kind.types[0].presets[0].name, k == 3 ? "---" : "No Template");
    }
    // The checks above accept a row as used or unused as long as it is consistent. This total
    // notices a row that changes from one to the other.
    EXPECT_EQ(usedRows, 1031u);
}

// Checks the number of presets and the names at both ends for some types, which shows a list that
// was cut short or shifted.
TEST(EffectCatalogue, PresetNamesAndCounts)
{
    struct Case {
        std::size_t kind;
        const char* type;
        std::uint16_t count;
        const char* first;
        const char* last;
    };
    const Case cases[] = {
        {0, "Space Simulator", 7, "Tunnel", "3 Walls"},
        {1, "KILN Phaser Mono", 20, "E Piano", "Ambience2"},
        {1, "KILN Phaser Stereo", 15, "Deep Sweeper", "Ambience2"},
        {2, "KILN Compressor 852", 16, "Basic", "Pinched"},
        {2, "AMP Simulator 1", 13, "Stack1", "Beat Drive"},
        {3, "Vocoder", 1, "Basic", "Basic"},
        {4, "Multi Band Comp", 7, "Basic", "Slap Bass(ch)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        const EffectParameterSpecTable* type = findType(kinds[c.kind], c.type);
        // Fatal, since the lines below dereference the type.
        ASSERT_NE(type, nullptr);
        EXPECT_EQ(type->presetSum, c.count);
        EXPECT_STREQ(type->presets[0].name, c.first);
        EXPECT_STREQ(type->presets[type->presetSum - 1].name, c.last);
    }
    // The largest preset count of the chorus kind.
    std::uint16_t most = 0;
    for (std::uint16_t t = 0; t < chorusTypeSum; ++t)
        most = std::max(most, chorusParameterSpecTable[t].presetSum);
    // The maximum is reached by "KILN Phaser Mono", which has 20 presets in the list above.
    EXPECT_EQ(most, 20);
}

TEST(EffectCatalogue, DocumentedPresetsAreKeptVerbatimAndSharedByName)
{
    const KindView& chorus = kinds[1];
    // The number 52 at place 9 lies in an unused row and is expected here all the same, because
    // the catalogue is not cleaned up. The same goes for the 32 at place 9 of "Cross Delay" below.
    EXPECT_EQ(values(findType(chorus, "G Chorus")->presets[0], 16),
              (std::vector<std::uint16_t>{5, 0, 54, 73, 99, 22, 64, 46, 66, 52, 34, 64, 6, 0, 1, 0}));
    EXPECT_EQ(values(findType(chorus, "Cross Delay")->presets[0], 16),
              (std::vector<std::uint16_t>{3800, 3800, 98, 0, 10, 0, 0, 0, 0, 32, 0, 0, 22, 64, 46, 64}));
    EXPECT_EQ(values(findType(kinds[0], "DAL-Q Hall")->presets[0], 16),
              (std::vector<std::uint16_t>{32, 10, 43, 13, 49, 29, 8, 7, 55, 0, 0, 0, 0, 0, 0, 0}));
    std::vector<std::uint16_t> vocoder{64, 64, 9,  14, 1,  82, 55, 64, 0,  127, 127, 127,
                                       0,  96, 60, 60, 60, 60, 64, 64, 68, 72,  76,  76};
    // The list above has 24 values; the remaining 8 of the 32 parameters must be 0.
    vocoder.resize(32, 0);
    EXPECT_EQ(values(findType(kinds[3], "Vocoder")->presets[0], 32), vocoder);
    EXPECT_EQ(values(findType(kinds[4], "Multi Band Comp")->presets[0], 16),
              (std::vector<std::uint16_t>{16, 90, 3, 41, 15, 84, 3, 40, 4, 84, 3, 40, 52, 96, 6, 0}));

    // A type of several kinds has the same values row by row (matched by
    // name) in every preset.
    for (std::size_t a = 0; a < std::size(kinds); ++a)
        for (std::size_t b = a + 1; b < std::size(kinds); ++b)
            for (std::uint16_t t = 1; t < kinds[a].typeSum; ++t) {
                // Each pair of kinds is visited once, with the lower one first. Types start at 1
                // to leave out the empty type 0.
                const EffectParameterSpecTable& one = kinds[a].types[t];
                const EffectParameterSpecTable* other = findType(kinds[b], one.name);
                if (other == nullptr)
                    continue;
                SCOPED_TRACE(one.name);
                // Fatal, because the loop below uses one preset index for both kinds.
                ASSERT_EQ(one.presetSum, other->presetSum);
                for (std::uint16_t i = 0; i < kinds[a].parameters; ++i)
                    for (std::uint16_t j = 0; j < kinds[b].parameters; ++j) {
                        // Rows are paired by name, since a parameter may stand in another row in
                        // the other kind. Unused rows are left out, as they all share the name
                        // "---" and would match each other.
                        if (one.rows[i].valueSum == 0 || std::strcmp(one.rows[i].name, other->rows[j].name) != 0)
                            continue;
                        for (std::uint16_t p = 0; p < one.presetSum; ++p)
                            EXPECT_EQ(one.presets[p].values[i], other->presets[p].values[j])
                                << one.rows[i].name << " preset " << p;
                    }
            }
}

TEST(EffectCatalogue, BankPairsCategoriesAndFirstTypes)
{
    // The chorus list is not sorted by bank pair.
    EXPECT_STREQ(chorusParameterSpecTable[10].name, "Delay LR Stereo");
    // Type 10 has LSB 48 and type 9 has LSB 50, so a search for a bank pair must not rely on
    // rising order.
    EXPECT_EQ(chorusTypeTable[10].msb, 0x02);
    EXPECT_EQ(chorusTypeTable[10].lsb, 0x48);
    EXPECT_EQ(chorusTypeTable[9].lsb, 0x50);
    for (const KindView& kind : kinds) {
        SCOPED_TRACE(kind.name);
        // The insert reports false for a pair already in the set. Each pair must be unique, or a
        // bank select could mean two types.
        std::set<std::pair<int, int>> pairs;
        for (std::uint16_t t = 0; t < kind.typeSum; ++t)
            EXPECT_TRUE(pairs.insert({kind.banks[t].msb, kind.banks[t].lsb}).second) << kind.types[t].name;
        // A category stores only its first type. The strict rise gives each category at least one
        // type and makes it end just before the first type of the next.
        for (std::uint16_t c = 1; c < kind.categorySum; ++c)
            EXPECT_LT(kind.categories[c - 1].firstType, kind.categories[c].firstType);
    }
    struct Case {
        std::size_t kind;
        std::uint16_t category;
        const char* longName;
        const char* shortName;
        const char* firstType;
    };
    const Case cases[] = {
        {0, 1, "Reverb", "Rev", "DAL-Q Hall"},    {1, 2, "Delay", "Dly", "Cross Delay"},
        {1, 3, "Chorus", "Cho", "G Chorus"},      {1, 6, "Misc", "Msc", "Early Reflection"},
        {2, 6, "Trem&Rotary", "T&R", "Auto Pan"}, {2, 12, "Misc", "Msc", "KILN EQ 738"},
        {3, 1, "Misc", "Msc", "Vocoder"},         {4, 0, "Delay", "Dly", "Delay LR Stereo"},
        {4, 4, "Tech", "Tec", "Ring Modulator"},  {2, 0, "---", "---", "Thru"},
    };
    for (const Case& c : cases) {
        const EffectCategory& category = kinds[c.kind].categories[c.category];
        EXPECT_STREQ(category.longName, c.longName);
        EXPECT_STREQ(category.shortName, c.shortName);
        // The first type is an index into the type table of the same kind. Comparing the name
        // found there shows an index that is off by one.
        EXPECT_STREQ(kinds[c.kind].types[category.firstType].name, c.firstType);
    }
}

TEST(EffectCatalogue, RowsFollowTheirRules)
{
    // Maps the address of a name list to the range of its table, so that a row can be traced back
    // to the table it points to.
    std::map<const char* const*, std::pair<std::uint16_t, std::uint16_t>> tableRanges;
    for (const EffectValueNameTable& table : effectValueNameTables)
        tableRanges[table.names] = {table.min, table.max};
    std::size_t formatRows = 0;
    for (const KindView& kind : kinds)
        for (std::uint16_t t = 0; t < kind.typeSum; ++t)
            for (std::uint16_t i = 0; i < kind.parameters; ++i) {
                const EffectParameterRow& row = kind.types[t].rows[i];
                if (row.valueSum == 0)
                    continue;
                SCOPED_TRACE(std::string(kind.types[t].name) + "/" + row.name);
                // Rows of format 1 have no name list. They start at 1, not 0, and are found only
                // on delay and feedback times.
                if (row.format == 1) {
                    ++formatRows;
                    EXPECT_EQ(row.valueNames, nullptr);
                    EXPECT_EQ(row.min, 1);
                    const char* type = kind.types[t].name;
                    // Three types end earlier than the rest: Control Delay at 14860, Auto Synth at
                    // 3700 and Tech Modulation at 7400.
                    const int max = std::strcmp(type, "Control Delay") == 0     ? 14860
                                    : std::strcmp(type, "Auto Synth") == 0      ? 3700
                                    : std::strcmp(type, "Tech Modulation") == 0 ? 7400
                                                                                : 16383;
                    EXPECT_EQ(row.max, max);
                    // strstr returns the start of the match, so equality with the name itself
                    // means "begins with". "Delay Time L>R" passes.
                    EXPECT_TRUE(std::strstr(row.name, "Delay Time") == row.name ||
                                std::strstr(row.name, "Feedback Time") == row.name);
                } else if (row.valueNames != nullptr) {
                    // Fatal, because the lookup below would otherwise add an empty range for an
                    // unknown address.
                    ASSERT_EQ(tableRanges.count(row.valueNames), 1u);
                    // The names are indexed by value, so a row with a wider range than its table
                    // would read outside the list.
                    EXPECT_EQ(tableRanges[row.valueNames], std::make_pair(row.min, row.max));
                }
            }
    EXPECT_EQ(formatRows, 41u);

    // Ranges the effect editors pin.
    struct Pin {
        std::size_t kind;
        const char* type;
        // Counted from 1, unlike the row index; parameter 12 is rows[11].
        std::uint16_t parameter;
        std::uint16_t min;
        std::uint16_t max;
    };
    const Pin pins[] = {
        {1, "KILN Phaser Mono", 1, 0, 252}, {1, "KILN Phaser Stereo", 8, 0, 127}, {2, "KILN Flanger", 1, 0, 235},
        {2, "KILN Flanger", 5, 0, 2},       {2, "KILN EQ 738", 1, 12, 84},        {2, "KILN EQ 738", 2, 60, 300},
        {2, "KILN EQ 738", 3, 0, 60},       {2, "KILN EQ 738", 4, 20, 124},       {2, "KILN EQ 738", 5, 0, 360},
        {2, "KILN EQ 738", 12, 60, 124},    {2, "KILN EQ 738", 14, 60, 300},      {0, "DAL-Q Hall", 1, 0, 69},
        {0, "DAL-Q Room", 2, 0, 10},        {0, "DAL-Q Hall", 4, 0, 52},          {0, "DAL-Q Hall", 5, 34, 60},
        {0, "DAL-Q Room", 6, 0, 31},        {0, "DAL-Q Hall", 7, 1, 10},          {0, "DAL-Q Room", 8, 1, 14},
        {0, "DAL-Q Hall", 9, 0, 63},
    };
    for (const Pin& pin : pins) {
        const EffectParameterRow& row = findType(kinds[pin.kind], pin.type)->rows[pin.parameter - 1];
        EXPECT_EQ(std::make_pair(row.min, row.max), std::make_pair(pin.min, pin.max)) << pin.type << "/" << row.name;
    }
}

TEST(EffectCatalogue, ValueNameTablesKeepLengthEndsAndOrder)
{
    // The first and last name of a table, which show a list that has lost or gained an entry. The
    // table number counts from 1.
    struct End {
        std::size_t table;
        const char* first;
        const char* last;
    };
    const End ends[] = {
        {2, "-63", "+63"},        {15, "-@dB", "+18dB"},  {17, "0.00Hz", "39.7Hz"},   {24, "32nd/3", "4thX6"},
        {30, "-@dB", "0.00dB"},   {41, "D63>W", "D<W63"}, {64, "0.100Hz", "10.00Hz"}, {82, "44.1kHz", "344.5Hz"},
        {105, "thru", "16.0kHz"}, {110, "up", "down"},
    };
    for (const End& end : ends) {
        const EffectValueNameTable& table = effectValueNameTables[end.table - 1];
        // The index into the names is the value itself and not its distance from the minimum.
        EXPECT_STREQ(table.names[table.min], end.first);
        EXPECT_STREQ(table.names[table.max], end.last);
    }
    // Tables whose names are numbers rise strictly (the sample-rate table
    // falls), and no two names of a table are alike.
    for (std::size_t i = 0; i < std::size(effectValueNameTables); ++i) {
        const EffectValueNameTable& table = effectValueNameTables[i];
        SCOPED_TRACE(i + 1);
        std::set<std::string> seen;
        for (std::uint16_t v = table.min; v <= table.max; ++v) {
            EXPECT_STRNE(table.names[v], "");
            // Names must be unique within a table, so that a name can be turned back into one
            // value.
            EXPECT_TRUE(seen.insert(table.names[v]).second) << table.names[v];
        }
        // These tables hold note lengths. "32nd/3" would be read as 32 and "4thX6" as 4, which
        // says nothing about their order, so they are left out of the comparison.
        const bool noteLadder = i + 1 == 24 || i + 1 == 74 || i + 1 == 75;
        // Below any number, so the first name passes whatever it is, "-63" included.
        double previous = -INFINITY;
        for (std::uint16_t v = table.min; v <= table.max; ++v) {
            double x = 0;
            // These entries have no number but stand among numeric names. They are skipped, since
            // the next test would end the comparison at them.
            if (std::strcmp(table.names[v], "-@dB") == 0 || std::strcmp(table.names[v], "thru") == 0)
                continue;
            // The first name without a number ends the check, so a table of words is not compared
            // at all.
            if (noteLadder || !numeric(table.names[v], x))
                break;
            // Table 82 runs from 44.1kHz down to 344.5Hz, so the rise is not asked of it.
            if (i + 1 != 82) {
                EXPECT_GT(x, previous) << table.names[v];
            }
            previous = x;
        }
    }
    // The shared halves of the LFO-speed table.
    for (std::uint16_t v = 0; v <= 63; ++v)
        EXPECT_STREQ(effectValueNameTables[30].names[v], effectValueNameTables[16].names[v]);
    for (std::uint16_t v = 64; v <= 127; ++v)
        EXPECT_STREQ(effectValueNameTables[38].names[v], effectValueNameTables[16].names[v]);
}

TEST(EffectCatalogue, GeneratedTablesAreThoseReviewed)
{
    // Changes whenever the reviewed sources or the generator change the
    // output; update it together with them.
    EXPECT_EQ(effectCatalogueHash, 0x56f2eaf5u);
}
