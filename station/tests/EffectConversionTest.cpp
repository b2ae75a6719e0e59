/*
 * Tests the conversion of older effect blocks to newer types: the type table, the parameter pairs,
 * the value mappings, and the methods that move parameters. A block is two type bytes and 16
 * two-byte parameters. Conversion finds the row for the old type, replaces the type bytes and
 * applies the row's method, which can take values from the new type's defaults. The tests climb
 * the same way, first the pieces alone with made-up defaults, then whole blocks on nodes of a real
 * model with defaults looked up in the catalogue.
 */
#include "station/EffectConversion.h"
#include "station/tests/ConverterTestSupport.h"

#include "parammodel/EffectNodes.h"
#include "parammodel/messaging/messages/EffectCatalogue.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

using namespace ContSrv;
using namespace StationTest;
namespace EC = ContSrv::EffectConversion;

namespace {

// The type table as the instrument's documentation lists it, one line per
// older MSB: "older LSB->new MSB new LSB/method".
const char* const documentedRows[] = {
    "01: 00->01 02/0, 01->01 02/0, 10->01 12/0, 11->01 12/0, 12->01 12/0, 20->01 30/0, 21->01 30/0, 30->01 20/1, "
    "40->01 40/0, 41->01 40/0, 42->01 40/0, 43->01 40/0, 02->01 01/0, 13->01 11/0, 31->01 20/0, 08->01 00/0, "
    "09->01 00/0, 18->01 10/0, 19->01 10/0, 38->01 20/1",
    "02: 00->02 50/0, 10->02 40/0, 18->02 48/0, 20->00 00/0, 30->02 00/0, 40->02 30/0, 48->02 30/1, 50->02 20/0, "
    "58->02 28/0, 60->02 10/0",
    "03: 00->0D 50/0, 01->0D 50/0, 10->00 00/0, 20->00 00/0",
    "04: 00->00 00/0, 01->00 00/0, 02->00 00/0",
    "05: 00->03 10/2, 01->03 10/2, 02->03 10/2, 08->03 10/2, 09->03 00/2, 10->03 20/0, 11->03 20/0, 12->03 20/0, "
    "18->03 20/0, 20->03 30/0, 30->03 40/0",
    "06: 00->04 10/1, 01->04 10/1, 08->04 10/1, 10->04 10/0, 20->04 00/0, 21->04 00/0, 22->04 00/0, 50->04 20/0, "
    "60->04 30/0",
    "07: 00->05 00/1, 08->05 00/1, 20->05 10/0, 21->05 10/0, 30->05 00/0, 31->05 00/0, 50->05 20/0, 60->05 30/0",
    "08: 00->06 10/0, 10->06 00/1, 11->06 00/0, 50->06 20/1, 51->06 20/1, 52->06 20/1, 53->06 20/1, 60->06 20/1, "
    "61->06 20/1, 62->06 20/1, 63->06 20/1, 70->06 20/1, 71->06 20/1, 72->06 20/0",
    "09: 00->07 20/6, 01->07 20/0, 10->07 30/0, 20->07 20/6, 30->07 20/7, 31->07 10/0, 40->07 30/8, 41->07 30/8",
    "0A: 00->08 10/0, 20->00 00/0, 40->07 30/9, 41->07 30/9, 50->08 20/1, 51->08 20/1",
    "0B: 00->0D 40/1, 01->0D 40/3",
    "0C: 00->0A 00/1, 01->0A 00/1, 02->0A 00/1, 20->0A 00/0, 21->0A 00/0, 10->0A 10/1, 11->0A 10/1, 12->0A 10/1, "
    "30->0A 10/0, 31->0A 10/0, 40->0A 10/1, 41->0A 10/1",
    "0D: 00->0B 00/0, 10->00 00/0, 20->0B 10/0, 30->00 00/0, 50->0B 20/0",
    "0E: 00->00 00/0, 10->0C 30/0, 20->0C 60/0, 30->00 00/0, 40->0C 40/0, 50->0C 50/0",
    "0F: 00->0D 00/4, 01->0D 00/5, 10->0D 10/0, 20->00 00/0, 30->00 00/0, 40->0D 20/0, 50->00 00/0, 60->0D 30/0, "
    "70->0C 00/0, 71->0C 10/0, 78->0C 20/0",
};

// Turns each text line into rows in the order written. A cell that does not match is left out
// silently, so the caller has to compare the row count.
std::vector<EC::TypeRow> parseDocumentedRows()
{
    std::vector<EC::TypeRow> rows;
    for (const char* line : documentedRows) {
        unsigned msb = 0;
        std::sscanf(line, "%x:", &msb);
        // Four characters, two digits, the colon and a space, are dropped before the cells are
        // split at commas.
        std::istringstream cells(std::string(line).substr(4));
        std::string cell;
        while (std::getline(cells, cell, ',')) {
            unsigned lsb = 0, newMsb = 0, newLsb = 0, method = 0;
            // Types are hexadecimal and the method is decimal. Under 01, the cell 30->01 20/1
            // becomes {1, 0x30, 1, 0x20, 1}.
            if (std::sscanf(cell.c_str(), " %x->%x %x/%u", &lsb, &newMsb, &newLsb, &method) == 4)
                rows.push_back({static_cast<std::uint16_t>(msb), static_cast<std::uint16_t>(lsb),
                                static_cast<std::uint16_t>(newMsb), static_cast<std::uint16_t>(newLsb),
                                static_cast<std::uint16_t>(method)});
        }
    }
    return rows;
}

// A block of 34 bytes: type then the 16 parameters.
struct Block {
    explicit Block(std::uint8_t msb, std::uint8_t lsb, const std::vector<std::uint16_t>& values = {})
    {
        // Parameters without a given value get 100 to 115 by position, so a moved or lost one can
        // be told apart.
        bytes[0] = msb;
        bytes[1] = lsb;
        for (std::size_t i = 0; i < 16; ++i)
            EC::writeParameter(parameters(), static_cast<int>(i + 1),
                               i < values.size() ? values[i] : static_cast<std::uint16_t>(100 + i));
    }
    unsigned char* parameters() { return bytes.data() + 2; }
    std::uint16_t p(int n) { return EC::readParameter(parameters(), n); }
    Bytes bytes = Bytes(EC::BlockSize, 0);
};

// The defaults of a new type as the generated catalogue gives them (preset 0).
EC::Defaults catalogueDefaults(const CMA::EffectParameterSpecTable* table, const CMA::BankSelect* types,
                               std::uint16_t typeSum, std::uint8_t msb, std::uint8_t lsb)
{
    // The last type with the pair, type 0 when none has it.
    std::uint16_t type = 0;
    // The search runs from the end and stops at the first hit. Type 0 doubles as the not-found
    // mark, so it is left out of the search and is what an unknown pair gets.
    for (std::uint16_t t = typeSum - 1; t >= 1 && type == 0; --t)
        if (types[t].msb == msb && types[t].lsb == lsb)
            type = t;
    EC::Defaults defaults{};
    for (std::size_t i = 0; i < 16; ++i)
        defaults[i] = table[type].presets[0].values[i];
    return defaults;
}

class Effects : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(multi.start(false), ModelSrv::ModelRes_Success); }
    CMA::MultiParameterModel multi{nullptr, CMA::MultiModelSpec{1, 1, 2}};
};

} // namespace

TEST(EffectTypes, EveryDocumentedRowIsFoundAndFirstRowsWin)
{
    const std::vector<EC::TypeRow> rows = parseDocumentedRows();
    // A wrong count stops the test here, since the loop below indexes typeTable by the parsed
    // rows.
    ASSERT_EQ(rows.size(), EC::typeRowSum);
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const EC::TypeRow& want = rows[i];
        SCOPED_TRACE(::testing::Message() << "row " << i << ": " << std::hex << want.oldMsb << ' ' << want.oldLsb);
        const EC::TypeRow& have = EC::typeTable[i];
        EXPECT_EQ(have.oldMsb, want.oldMsb);
        EXPECT_EQ(have.oldLsb, want.oldLsb);
        EXPECT_EQ(have.newMsb, want.newMsb);
        EXPECT_EQ(have.newLsb, want.newLsb);
        EXPECT_EQ(have.method, want.method);
        // Comparing addresses and not values shows that row i itself is found; an earlier row with
        // the same type pair would be returned instead and fail.
        EXPECT_EQ(EC::findType(static_cast<std::uint8_t>(want.oldMsb), static_cast<std::uint8_t>(want.oldLsb)),
                  &EC::typeTable[i]);
    }
    EXPECT_EQ(EC::findType(0x10, 0x00), nullptr);
    EXPECT_EQ(EC::findType(0x00, 0x00), nullptr);
}

TEST(EffectTypes, ParameterPairs)
{
    Block block(0, 0);
    EC::writeParameter(block.parameters(), 1, 300);
    // 300 is 2 * 128 + 44: the high byte counts 128s and the low byte holds seven bits, so the
    // pair is 0x02, 0x2C.
    EXPECT_EQ(block.bytes[2], 0x02);
    EXPECT_EQ(block.bytes[3], 0x2C);
    EXPECT_EQ(block.p(1), 300);
    // High byte keeps 8 bits: 32768 stores 0x00 in the high byte.
    EC::writeParameter(block.parameters(), 16, 0x8000 + 5);
    // Parameter 16 lies at 2 + 15 * 2 = 32, the last two bytes of the block. 0x8005 >> 7 is 0x100,
    // whose low 8 bits are 0.
    EXPECT_EQ(block.bytes[32], 0x00);
    EXPECT_EQ(block.bytes[33], 0x05);
    // Numbers outside 1 to 16 read 0 and write nothing.
    const Bytes before = block.bytes;
    // By the same arithmetic, parameter 0 would fall on the two type bytes and parameter 17 just
    // past the 34 bytes.
    EC::writeParameter(block.parameters(), 0, 7);
    EC::writeParameter(block.parameters(), 17, 7);
    EXPECT_EQ(block.bytes, before);
    EXPECT_EQ(EC::readParameter(block.parameters(), 17), 0);
}

TEST(EffectTypes, ValueMappingsAtTheirEnds)
{
    // The indices include places where the format changes, between 31 and 32 and at 72. From 32
    // on, 40 steps make a factor of ten: 100 at 32, 1.00k at 72, 10.0k at 112.
    EXPECT_EQ(EC::newFrequencyText(0), "16.0");
    EXPECT_EQ(EC::newFrequencyText(31), "95.0");
    EXPECT_EQ(EC::newFrequencyText(32), "100");
    EXPECT_EQ(EC::newFrequencyText(72), "1.00k");
    EXPECT_EQ(EC::newFrequencyText(112), "10.0k");
    EXPECT_EQ(EC::newFrequencyText(136), "40.0k");
    EXPECT_EQ(EC::qText(0), "0.50");
    EXPECT_EQ(EC::qText(1), "0.53");
    EXPECT_EQ(EC::qText(12), "1.00");
    EXPECT_EQ(EC::qText(60), "16.00");
    EXPECT_DOUBLE_EQ(EC::textValue("1.0k"), 1000.0);
    EXPECT_DOUBLE_EQ(EC::textValue("225"), 225.0);

    // Gain is (value - 64) * 10 + 180, so 70 gives 240 and 0 gives -460, kept as a 16-bit pattern.
    // Q input is in tenths: 10 means 1.0 and lands on index 12, and 500 ends at 60 like 160 does.
    // Percent scales 127 to 100 with rounding, so 1 gives 1 (from 0.79). Frequency 61, one past
    // 20.0k at 60, gives 0.
    const struct {
        const char* name;
        std::uint16_t (*mapping)(std::uint16_t);
        std::uint16_t in, out;
    } cases[] = {
        {"F(0) 20 Hz", EC::frequency, 0, 4},
        {"F(34) 1.0k", EC::frequency, 34, 72},
        {"F(60) 20.0k", EC::frequency, 60, 124},
        {"F(61)", EC::frequency, 61, 0},
        {"F(2) 25 Hz", EC::frequency, 2, 8},
        {"G(64)", EC::gain, 64, 180},
        {"G(70)", EC::gain, 70, 240},
        {"G(0)", EC::gain, 0, static_cast<std::uint16_t>(-460)},
        {"G(127)", EC::gain, 127, 810},
        {"Q(0)", EC::q, 0, 0},
        {"Q(10)", EC::q, 10, 12},
        {"Q(5)", EC::q, 5, 0},
        {"Q(160)", EC::q, 160, 60},
        {"Q(500)", EC::q, 500, 60},
        {"R(127)", EC::percent, 127, 100},
        {"R(64)", EC::percent, 64, 50},
        {"R(0)", EC::percent, 0, 0},
        {"R(1)", EC::percent, 1, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.mapping(c.in), c.out) << c.name;
}

TEST(EffectTypes, Methods)
{
    // Defaults start at 1001 and old values stay at 70 or below, so an unmapped result shows
    // whether it came from a default or the old block.
    EC::Defaults defaults{};
    for (std::size_t i = 0; i < 16; ++i)
        defaults[i] = static_cast<std::uint16_t>(1000 + i + 1); // default of pN is 1000 + N
    const std::vector<std::uint16_t> old = {64, 10, 70, 10, 58, 34, 60, 8, 9, 10, 11, 12, 13, 14, 15, 16};
    auto D = [](int n) { return static_cast<std::uint16_t>(1000 + n); };
    // Method 0 keeps everything and method 1 takes all the defaults. Others shift values: in
    // method 2 old p2, p3 and p4 move up to p3, p4 and p5, old p5 is dropped, and p2 gets the
    // default.
    const struct {
        std::uint16_t method;
        std::vector<std::uint16_t> expected;
    } cases[] = {
        {0, old},
        {1, {D(1), D(2), D(3), D(4), D(5), D(6), D(7), D(8), D(9), D(10), D(11), D(12), D(13), D(14), D(15), D(16)}},
        {2, {64, D(2), 10, 70, 10, 34, 60, 8, 9, 10, 11, 12, 13, 14, 15, 16}},
        {3, {64, 70, 10, 58, D(5), 10, D(7), D(8), 9, 10, 11, 12, 13, 14, 15, 16}},
        {4,
         {EC::frequency(34), EC::gain(64), D(3), D(4), D(5), EC::q(10), EC::frequency(10), EC::gain(70), D(9), D(10),
          D(11), EC::frequency(60), EC::gain(58), D(14), 15, 16}},
        {5,
         {EC::frequency(64), EC::gain(10), D(3), D(4), D(5), D(6), D(7), D(8), D(9), D(10), D(11), EC::frequency(70),
          EC::gain(10), D(14), 15, 16}},
        {6, {64, 10, 70, 10, 58, 34, 60, 8, 9, 10, 11, D(12), D(13), D(14), 0, 16}},
        {7, {64, D(2), D(3), 70, 10, 34, D(7), D(8), D(9), 10, 11, D(12), D(13), D(14), 0, 16}},
        {8, {EC::percent(34), D(2), D(3), D(4), D(5), 64, 10, 70, 10, 10, D(11), D(12), D(13), 14, 15, 16}},
        {9, {EC::percent(10), D(2), D(3), D(4), D(5), 64, 64, 64, 10, 10, D(11), D(12), 13, 14, 15, 16}},
    };
    // What a parameter pair keeps of a value: 8 bits high, 7 low (the
    // negative gains lose their top bit).
    auto stored = [](std::uint16_t v) { return static_cast<std::uint16_t>(((v >> 7) & 0xFF) * 128 + (v & 0x7F)); };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "method " << c.method);
        Block block(0, 0, old);
        // The block is source and destination at once. Method 4 needs old p1 for p2 and old p6 for
        // p1, so a value read after it was overwritten would show up here.
        EC::applyMethod(c.method, block.parameters(), defaults);
        std::vector<std::uint16_t> got;
        std::vector<std::uint16_t> want;
        for (int n = 1; n <= 16; ++n) {
            got.push_back(block.p(n));
            // gain(10) is -360, or 65176 in 16 bits; the pair gives back 65176 - 32768 = 32408.
            // The expected values are brought to this form before comparing.
            want.push_back(stored(c.expected[static_cast<std::size_t>(n - 1)]));
        }
        EXPECT_EQ(got, want);
    }
    // Method 4 from the documentation: old p6 34 ("1.0k") gives p1 72; old
    // p1 64 gives p2 180.
    EXPECT_EQ(EC::frequency(34), 72);
    EXPECT_EQ(EC::gain(64), 180);
}

TEST_F(Effects, ConversionTakesTheNewTypesDefaultsFromTheDestinationNode)
{
    // 01 30 becomes 01 20 with its parameters reset to the defaults of 01 20.
    Block reverb(0x01, 0x30);
    // Row 01 30 uses method 1, which drops all the old parameters; that makes the reverb
    // catalogue's defaults visible in each of the 16.
    EXPECT_EQ(
        ContentConverter::convertEffectBlock(&reverb.bytes[0], &reverb.bytes[1], reverb.parameters(), multi.reverb),
        ContRes_Success);
    EXPECT_EQ(reverb.bytes[0], 0x01);
    EXPECT_EQ(reverb.bytes[1], 0x20);
    const EC::Defaults defaults =
        catalogueDefaults(CMA::reverbParameterSpecTable, CMA::reverbTypeTable, CMA::reverbTypeSum, 0x01, 0x20);
    for (int n = 1; n <= 16; ++n)
        EXPECT_EQ(reverb.p(n), defaults[static_cast<std::size_t>(n - 1)]) << n;

    // 01 00 becomes 01 02 unchanged; 04 01 becomes 00 00 unchanged.
    for (const auto& [msb, lsb, newMsb, newLsb] :
         {std::tuple{0x01, 0x00, 0x01, 0x02}, std::tuple{0x04, 0x01, 0x00, 0x00}}) {
        // Both rows use method 0, which takes no defaults, so passing the chorus node does not
        // affect the parameters.
        Block block(static_cast<std::uint8_t>(msb), static_cast<std::uint8_t>(lsb));
        const Bytes parameters(block.bytes.begin() + 2, block.bytes.end());
        ContentConverter::convertEffectBlockAt(block.bytes.data(), multi.chorus);
        EXPECT_EQ(block.bytes[0], newMsb);
        EXPECT_EQ(block.bytes[1], newLsb);
        EXPECT_EQ(Bytes(block.bytes.begin() + 2, block.bytes.end()), parameters);
    }

    // A type in no row, and null pointers, change nothing.
    Block unknown(0x10, 0x00);
    const Bytes before = unknown.bytes;
    EXPECT_EQ(ContentConverter::convertEffectBlock(&unknown.bytes[0], &unknown.bytes[1], unknown.parameters(),
                                                   multi.adInsertion.blocks[0]),
              ContRes_DoNothing);
    EXPECT_EQ(unknown.bytes, before);
    // 01 30 has a row and would change to 01 20, so the untouched LSB shows that one null pointer
    // stops the whole call.
    Block known(0x01, 0x30);
    EXPECT_EQ(ContentConverter::convertEffectBlock(nullptr, &known.bytes[1], known.parameters(), multi.reverb),
              ContRes_DoNothing);
    EXPECT_EQ(known.bytes[1], 0x30);
}

TEST_F(Effects, DefaultsComeFromTheDestinationKind)
{
    // 0F 00 (method 4) becomes insertion type 0D 00 on an insertion block:
    // the defaults are that type's, from the insertion catalogue.
    Block block(0x0F, 0x00, {64, 10, 70, 10, 58, 34, 60});
    ContentConverter::convertEffectBlockAt(block.bytes.data(), multi.adInsertion.blocks[1]);
    EXPECT_EQ(block.bytes[0], 0x0D);
    EXPECT_EQ(block.bytes[1], 0x00);
    const EC::Defaults defaults =
        catalogueDefaults(CMA::insertionParameterSpecTable, CMA::insertionTypeTable, CMA::insertionTypeSum, 0x0D, 0x00);
    EXPECT_EQ(block.p(1), 72);
    EXPECT_EQ(block.p(2), 180);
    // These are the seven parameters that method 4 fills from no old value.
    for (int n : {3, 4, 5, 9, 10, 11, 14})
        EXPECT_EQ(block.p(n), defaults[static_cast<std::size_t>(n - 1)]) << n;
}
