// The generated catalogue against the reviewed files it is generated from:
// every transcribed name, bank pair, category and documented preset comes
// through unchanged, and every parameter a value-name table names as its
// user takes that table in at least one type.

#include "parammodel/messaging/messages/EffectCatalogue.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace CMA;

namespace {

// Empty fields are kept, so "a||b" gives three fields and a line with no bar gives one. The
// callers can therefore count fields by position.
std::vector<std::string> split(const std::string& line)
{
    std::vector<std::string> fields;
    std::string::size_type start = 0;
    while (true) {
        const auto bar = line.find('|', start);
        // On the last field bar is npos, and the huge count is cut off by substr at the end of the
        // line. The push comes before the test for npos so that this last field is not lost.
        fields.push_back(line.substr(start, bar - start));
        if (bar == std::string::npos)
            return fields;
        start = bar + 1;
    }
}

std::vector<std::string> lines(const char* file)
{
    // The directory comes from the build as a string macro. A file that does not open fails here
    // but still returns an empty list, and the record counts at the end of both tests then fail as
    // well.
    std::ifstream in(std::string(TIRN_EFFECT_CATALOGUE_DIR) + "/" + file);
    EXPECT_TRUE(in.good()) << file;
    std::vector<std::string> out;
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

// One kind's generated tables, with the two sums that bound the type and category indexes.
struct Kind {
    const EffectParameterSpecTable* types;
    const BankSelect* banks;
    const EffectCategory* categories;
    std::uint16_t typeSum;
    std::uint16_t categorySum;
};

// The keys are the words that follow "kind" in the catalogue text, so a kind added there needs an
// entry here.
const std::map<std::string, Kind> kinds = {
    {"reverb", {reverbParameterSpecTable, reverbTypeTable, reverbCategoryTable, reverbTypeSum, reverbCategorySum}},
    {"chorus", {chorusParameterSpecTable, chorusTypeTable, chorusCategoryTable, chorusTypeSum, chorusCategorySum}},
    {"insertion",
     {insertionParameterSpecTable, insertionTypeTable, insertionCategoryTable, insertionTypeSum, insertionCategorySum}},
    {"insertionL",
     {insertionLParameterSpecTable, insertionLTypeTable, insertionLCategoryTable, insertionLTypeSum,
      insertionLCategorySum}},
    {"master", {masterParameterSpecTable, masterTypeTable, masterCategoryTable, masterTypeSum, masterCategorySum}},
};

} // namespace

TEST(EffectCatalogueSource, GeneratedTablesCarryTheTranscription)
{
    // The text is read as a sequence: a kind record sets the tables, a type record moves to the
    // next type, and the rows, presets and values records after it apply to that type.
    const Kind* kind = nullptr;
    // The type index is raised before use and the category index after use, hence the starts at -1
    // and 0. Both restart with each kind.
    int type = -1;
    int category = 0;
    std::size_t records = 0;
    for (const std::string& line : lines("EffectCatalogue.txt")) {
        if (line.empty() || line[0] == '#')
            continue;
        const std::vector<std::string> f = split(line);
        ++records;
        if (f[0] == "kind") {
            ASSERT_EQ(kinds.count(f[1]), 1u) << f[1];
            kind = &kinds.at(f[1]);
            type = -1;
            category = 0;
            continue;
        }
        // A record ahead of the first kind record would have no table to be compared with.
        ASSERT_NE(kind, nullptr);
        SCOPED_TRACE(line);
        if (f[0] == "category") {
            ASSERT_LT(category, kind->categorySum);
            EXPECT_EQ(kind->categories[category].longName, f[1]);
            EXPECT_EQ(kind->categories[category].shortName, f[2]);
            EXPECT_EQ(kind->categories[category].firstType, std::stoi(f[3]));
            ++category;
        } else if (f[0] == "type") {
            ++type;
            ASSERT_LT(type, kind->typeSum);
            // Bank bytes are written in hexadecimal, while preset values and first types are
            // decimal.
            EXPECT_EQ(kind->banks[type].msb, std::stoi(f[1], nullptr, 16));
            EXPECT_EQ(kind->banks[type].lsb, std::stoi(f[2], nullptr, 16));
            EXPECT_EQ(kind->types[type].name, f[3]);
        } else if (f[0] == "rows") {
            for (std::size_t i = 1; i < f.size(); ++i) {
                // Field 0 is the keyword, so field 1 belongs to row 0. Preset names are shifted in
                // the same way.
                const EffectParameterRow& row = kind->types[type].rows[i - 1];
                EXPECT_EQ(row.name, f[i]);
                // Checked in both directions: a row named "---" has no values, and a row with any
                // other name has some.
                EXPECT_EQ(row.valueSum == 0, f[i] == "---") << f[i];
            }
        } else if (f[0] == "presets") {
            // Fatal on a mismatch, because the loop below indexes the presets by the field count.
            ASSERT_EQ(kind->types[type].presetSum, f.size() - 1);
            for (std::size_t i = 1; i < f.size(); ++i)
                EXPECT_EQ(kind->types[type].presets[i - 1].name, f[i]);
        } else if (f[0] == "values") {
            const EffectParameterSpecTable& t = kind->types[type];
            // A values record names the type's first preset in field 1, and its numbers start at
            // field 2, which is values[0].
            ASSERT_STREQ(t.presets[0].name, f[1].c_str());
            for (std::size_t i = 2; i < f.size(); ++i)
                EXPECT_EQ(t.presets[0].values[i - 2], std::stoi(f[i])) << i - 2;
        }
    }
    // Without this an empty text would pass, as nothing would have been compared.
    EXPECT_GT(records, 200u);
}

TEST(EffectCatalogueSource, EveryNamedUserOfATableUsesIt)
{
    // A users line replaces the list, which then holds for the table lines up to the next users
    // line.
    std::vector<std::string> users;
    std::size_t tables = 0;
    for (const std::string& line : lines("EffectValueNames.txt")) {
        if (line.rfind("# users:", 0) == 0) {
            users.clear();
            for (auto open = line.find('"'); open != std::string::npos; open = line.find('"', open + 1)) {
                // Each pass takes one quoted name and goes on behind its closing quote, so "A",
                // "B" gives A and B and not the comma between them.
                const auto close = line.find('"', open + 1);
                users.push_back(line.substr(open + 1, close - open - 1));
                open = close;
            }
            continue;
        }
        if (line.rfind("table|", 0) != 0)
            continue;
        const int id = std::stoi(split(line)[1]);
        // Table ids count from 1, so id 1 is element 0.
        const EffectValueNameTable& table = effectValueNameTables[id - 1];
        ++tables;
        for (const std::string& user : users) {
            bool used = false;
            for (const auto& [name, kind] : kinds)
                for (std::uint16_t t = 0; t < kind.typeSum && !used; ++t)
                    for (std::uint16_t p = 0; p < 32 && !used; ++p) {
                        // Only insertionL has 32 parameters; the other kinds end at row 15.
                        if (name != "insertionL" && p >= 16)
                            break;
                        const EffectParameterRow& row = kind.types[t].rows[p];
                        // The table is compared by address, so a different table with equal texts
                        // does not count as use. The parameter name is compared as text.
                        used = row.valueNames == table.names && user == row.name;
                    }
            EXPECT_TRUE(used) << "table " << id << " user \"" << user << "\"";
        }
    }
    EXPECT_EQ(tables, 110u);
}
