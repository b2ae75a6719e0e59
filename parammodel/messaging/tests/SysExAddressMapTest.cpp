/*
 * Compares the SysEx address registry with an independent list of expected tables, from whole
 * blocks down to single entries. Table names tie the two sides together: one test checks name,
 * block and entry count in both directions, another compares selected entries by address and data
 * width, and a last one walks the whole registry for range rules and grand totals. A further test
 * ties the registry to the declared arrays it should point at. An entry without an address is a
 * null pointer with width 0, and such gaps are expected data, not errors.
 */
#include "parammodel/messaging/messages/SysExAddressTables.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <string>

using CMA::SysExAddressTableInfo;

namespace {

// Every table with its block's own high and mid bytes and its entry count,
// written down from the instrument's block list (the map source is not read
// here). Per-instance blocks are listed with mid byte 00.
struct ExpectedTable {
    const char* name;
    // This is the block the table as a whole is registered under, and single entries may lie
    // elsewhere. sysExAddPartParam8AddrTable belongs to block 64 00, while its entry 5 is at 70 05
    // 00.
    int high; // -1: the table has no address at all
    int mid;
    // Counts every index, including those without an address, so it is the bound for indexing and
    // not the number of addressable parameters.
    std::uint32_t count;
};

// A new or resized table must be changed here and also in the fixed totals of the last test, whose
// 1843 entries are the sum of this count column. The two rows with -1 expect hasBlockAddress to be
// false, and their mid value is not compared. The order of the rows does not matter, since tables
// are looked up by name.
constexpr ExpectedTable kExpectedTables[] = {
    // System area
    {"sysExSystemParam8AddrTable", 0x00, 0x00, 55},
    {"sysExSystemParam16AddrTable", 0x00, 0x00, 1},
    {"sysExADInsAParam16AddrTable", 0x00, 0x03, 21},
    {"sysExADInsBParam16AddrTable", 0x00, 0x04, 21},
    {"sysExSystemSeqSetupParam8AddrTable", 0x00, 0x05, 7},
    {"sysExSystemRemoteParam8AddrTable", 0x00, 0x06, 5},
    {"sysExVoiceMasterEqParam8AddrTable", 0x00, 0x20, 18},
    {"sysExVoiceMasterEffectParam8AddrTable", 0x00, 0x21, 1},
    {"sysExVoiceMasterEffectParam16AddrTable", 0x00, 0x21, 21},
    {"sysExVoiceAudioPartParam8AddrTable", 0x00, 0x00, 8},
    {"sysExQuickSetupNameAddrTable", 0x00, 0x00, 8},
    {"sysExSystemQuickSetupParam8AddrTable", 0x00, 0x00, 2},
    // Remote area
    {"sysExRemoteTemplateNameAddrTable", 0x01, 0x00, 13},
    {"sysExRemoteVSTiNameAddrTable", 0x01, 0x00, 12},
    {"sysExRemoteCommonParam8AddrTable", 0x01, 0x00, 2},
    {"sysExRemoteControllerIdAddrTable", 0x01, 0x00, 6},
    {"sysExRemoteControllerNameAddrTable", 0x01, 0x00, 15},
    {"sysExRemoteControllerParam8AddrTable", 0x01, 0x00, 2},
    {"sysExAddRemoteParam8AddrTable", 0x01, 0x20, 4},
    // Performance
    {"sysExPerfNameAddrTable", 0x30, 0x00, 20},
    {"sysExPerfCommonParam8AddrTable", 0x30, 0x00, 41},
    {"sysExPerfReverbParam8AddrTable", 0x30, 0x01, 2},
    {"sysExPerfReverbParam16AddrTable", 0x30, 0x01, 21},
    {"sysExPerfChorusParam8AddrTable", 0x30, 0x02, 3},
    {"sysExPerfChorusParam16AddrTable", 0x30, 0x02, 21},
    {"sysExPerfInsAParam16AddrTable", 0x30, 0x03, 21},
    {"sysExPerfInsBParam16AddrTable", 0x30, 0x04, 21},
    {"sysExPerfMasterEqParam8AddrTable", 0x30, 0x10, 18},
    {"sysExPerfMasterEffectParam8AddrTable", 0x30, 0x11, 1},
    {"sysExPerfMasterEffectParam16AddrTable", 0x30, 0x11, 21},
    {"sysExPerfArpCommonParam8AddrTable", 0x30, 0x30, 7},
    {"sysExPerfArpCommonParam16AddrTable", 0x30, 0x30, 1},
    {"sysExPerfPartParam8AddrTable", 0x31, 0x00, 58},
    {"sysExPerfPartVoiceAddrTable", 0x31, 0x00, 3},
    {"sysExPerfPartEqParam8AddrTable", 0x31, 0x00, 7},
    {"sysExPerfArpPartParam8AddrTable", 0x34, 0x00, 40},
    {"sysExPerfArpPartParam16AddrTable", 0x34, 0x00, 6},
    {"sysExPerfAudioPartParam8AddrTable", 0x35, 0x00, 8},
    // Master
    {"sysExMasterZoneParam8AddrTable", 0x32, 0x00, 33},
    {"sysExMasterCommonNameAddrTable", 0x33, 0x00, 20},
    {"sysExMasterCommonParam8AddrTable", 0x33, 0x00, 8},
    // Multi
    {"sysExMultiNameAddrTable", 0x36, 0x00, 20},
    {"sysExMultiCommonParam8AddrTable", 0x36, 0x00, 41},
    {"sysExMultiReverbParam8AddrTable", 0x36, 0x01, 2},
    {"sysExMultiReverbParam16AddrTable", 0x36, 0x01, 21},
    {"sysExMultiChorusParam8AddrTable", 0x36, 0x02, 3},
    {"sysExMultiChorusParam16AddrTable", 0x36, 0x02, 21},
    {"sysExMultiInsAParam16AddrTable", 0x36, 0x03, 21},
    {"sysExMultiInsBParam16AddrTable", 0x36, 0x04, 21},
    {"sysExMultiMasterEqParam8AddrTable", 0x36, 0x10, 18},
    {"sysExMultiMasterEffectParam8AddrTable", 0x36, 0x11, 1},
    {"sysExMultiMasterEffectParam16AddrTable", 0x36, 0x11, 21},
    {"sysExMultiArpCommonParam8AddrTable", 0x36, 0x30, 7},
    {"sysExMultiArpCommonParam16AddrTable", 0x70, 0x00, 1},
    {"sysExMultiPartParam8AddrTable", 0x37, 0x00, 58},
    {"sysExMultiPartVoiceAddrTable", 0x37, 0x00, 3},
    {"sysExMultiPartEqParam8AddrTable", 0x37, 0x00, 7},
    {"sysExMultiArpPartParam8AddrTable", 0x38, 0x00, 40},
    {"sysExMultiArpPartParam16AddrTable", 0x38, 0x00, 6},
    {"sysExMultiAudioPartParam8AddrTable", 0x39, 0x00, 8},
    // Normal voice
    {"sysExNormalVoiceNameAddrTable", 0x40, 0x00, 20},
    {"sysExNormalVoiceCommonParam8AddrTable", 0x40, 0x00, 93},
    {"sysExNormalVoicePartEqParam8AddrTable", 0x40, 0x00, 7},
    {"sysExNormalVoiceInsParam8AddrTable", 0x40, 0x00, 1},
    {"sysExNormalVoiceReverbParam8AddrTable", 0x40, 0x01, 2},
    {"sysExNormalVoiceReverbParam16AddrTable", 0x40, 0x01, 21},
    {"sysExNormalVoiceChorusParam8AddrTable", 0x40, 0x02, 3},
    {"sysExNormalVoiceChorusParam16AddrTable", 0x40, 0x02, 21},
    {"sysExNormalVoiceInsAParam16AddrTable", 0x40, 0x03, 21},
    {"sysExNormalVoiceInsBParam16AddrTable", 0x40, 0x04, 21},
    {"sysExNormalVoiceInsLParam16AddrTable", 0x40, 0x05, 37},
    {"sysExNormalVoiceAuditionParam8AddrTable", 0x40, 0x07, 2},
    {"sysExNormalVoiceAuditionParam16AddrTable", 0x40, 0x07, 1},
    {"sysExNormalVoiceArpCommonParam8AddrTable", 0x40, 0x30, 7},
    {"sysExNormalVoiceArpCommonParam16AddrTable", 0x40, 0x30, 1},
    {"sysExNormalVoiceArpPartParam8AddrTable", 0x40, 0x30, 40},
    {"sysExNormalVoiceArpPartParam16AddrTable", 0x40, 0x30, 6},
    {"sysExNormalVoiceElementParam8AddrTable", 0x41, 0x00, 137},
    {"sysExNormalVoiceElementParam16AddrTable", 0x41, 0x00, 1},
    // Drum voice
    {"sysExDrumVoiceNameAddrTable", 0x46, 0x00, 20},
    {"sysExDrumVoiceCommonParam8AddrTable", 0x46, 0x00, 93},
    {"sysExDrumVoicePartEqParam8AddrTable", 0x46, 0x00, 7},
    {"sysExDrumVoiceInsParam8AddrTable", 0x46, 0x00, 1},
    {"sysExDrumVoiceReverbParam8AddrTable", 0x46, 0x01, 2},
    {"sysExDrumVoiceReverbParam16AddrTable", 0x46, 0x01, 21},
    {"sysExDrumVoiceChorusParam8AddrTable", 0x46, 0x02, 3},
    {"sysExDrumVoiceChorusParam16AddrTable", 0x46, 0x02, 21},
    {"sysExDrumVoiceInsAParam16AddrTable", 0x46, 0x03, 21},
    {"sysExDrumVoiceInsBParam16AddrTable", 0x46, 0x04, 21},
    {"sysExDrumVoiceInsLParam16AddrTable", 0x46, 0x05, 37},
    {"sysExDrumVoiceAuditionParam8AddrTable", 0x46, 0x07, 2},
    {"sysExDrumVoiceAuditionParam16AddrTable", 0x46, 0x07, 1},
    {"sysExDrumVoiceArpCommonParam8AddrTable", 0x46, 0x30, 7},
    {"sysExDrumVoiceArpCommonParam16AddrTable", 0x46, 0x30, 1},
    {"sysExDrumVoiceArpPartParam8AddrTable", 0x46, 0x30, 40},
    {"sysExDrumVoiceArpPartParam16AddrTable", 0x46, 0x30, 6},
    {"sysExDrumVoiceElementParam8AddrTable", 0x47, 0x00, 137},
    {"sysExDrumVoiceElementParam16AddrTable", 0x47, 0x00, 1},
    // Editor blocks
    {"sysExAddPartParam8AddrTable", 0x64, 0x00, 9},
    {"sysExAddCommonParam8AddrTable", 0x64, 0x03, 7},
    {"sysExAddMultiParam8AddrTable", 0x64, 0x04, 6},
    {"sysExAddVoiceParam8AddrTable", 0x65, 0x00, 7},
    {"sysExAddBypassParam8AddrTable", 0x70, 0x03, 4},
    {"sysExAddTempoParam8AddrTable", 0x70, 0x07, 1},
    {"sysExAddElementParam8AddrTable", -1, 0, 1},
    {"sysExAddPrfrmParam8AddrTable", -1, 0, 1},
};
// Catches a row dropped or added by accident at compile time, before the list is compared with the
// registry.
static_assert(std::size(kExpectedTables) == 106);

// Searches from the front and returns the first table with that name, or null if there is none, so
// a duplicate name would go unnoticed here. The pointer is used after the loop has ended, so the
// registry must be storage that outlives the call and not a temporary.
const SysExAddressTableInfo* findTable(const std::string& name)
{
    for (const auto& table : CMA::sysExAddressTables())
        if (name == table.name)
            return &table;
    return nullptr;
}

// Address and data-byte count of one entry, or nothing.
struct Entry {
    // Plain ints, so that address bytes print as numbers and compare with the literals in the case
    // list without casts. The width is the number of data bytes that follow the address.
    int high, mid, low, width;
    bool operator==(const Entry&) const = default;
};

// Three situations give the same empty result: an unknown table, an index at or past the count,
// and an index with a null address. A case that expects no address therefore needs its table name
// spelled exactly, as a misspelled one would also come back empty.
std::optional<Entry> entryOf(const std::string& name, std::uint32_t index)
{
    const SysExAddressTableInfo* table = findTable(name);
    // The order of these tests matters: the table must exist before its count is read, and the
    // index must be below the count before the address array is touched.
    if (table == nullptr || index >= table->count || table->addresses[index] == nullptr)
        return std::nullopt;
    const auto* a = table->addresses[index];
    // The width comes from sysExDataBytes and not straight from the widths array, because name
    // tables have no such array and their addressed entries still carry one byte.
    return Entry{a->hi, a->mid, a->lo, CMA::sysExDataBytes(*table, index)};
}

// Turns an entry into text so that a mismatch reads like "41 00 12 /2" against "no address". Equal
// text means equal entries, because all four numbers are printed.
std::string describe(const std::optional<Entry>& entry)
{
    if (!entry)
        return "no address";
    // With byte-sized address parts and a one-digit width the text takes 11 characters, and
    // snprintf cuts off anything beyond the buffer.
    char text[32];
    std::snprintf(text, sizeof text, "%02X %02X %02X /%d", entry->high, entry->mid, entry->low, entry->width);
    return text;
}

} // namespace

TEST(SysExAddressMap, EveryTableHasItsBlockAndEntryCount)
{
    std::set<std::string> expectedNames;
    for (const auto& expected : kExpectedTables) {
        // Collected during the first pass for the reverse check below, which looks for registry
        // tables that have no row here.
        expectedNames.insert(expected.name);
        const SysExAddressTableInfo* table = findTable(expected.name);
        // Fatal, because the following lines dereference the table. One missing table thus ends
        // the test at that name and leaves the later rows unchecked.
        ASSERT_NE(table, nullptr) << expected.name;
        EXPECT_EQ(table->count, expected.count) << expected.name;
        EXPECT_EQ(table->hasBlockAddress, expected.high >= 0) << expected.name;
        // Tables without a block address are left out, since the -1 is only a marker and not a
        // value the registry would hold.
        if (expected.high >= 0) {
            EXPECT_EQ(table->high, expected.high) << expected.name;
            EXPECT_EQ(table->mid, expected.mid) << expected.name;
        }
        // A table lacks a widths array exactly when its name ends in NameAddrTable. The check
        // works both ways: sysExRemoteControllerIdAddrTable does not have that ending, so it must
        // bring widths.
        const bool nameTable = std::string(expected.name).ends_with("NameAddrTable");
        EXPECT_EQ(table->widths == nullptr, nameTable) << expected.name;
    }
    for (const auto& table : CMA::sysExAddressTables())
        EXPECT_TRUE(expectedNames.count(table.name)) << "unexpected table " << table.name;
    // The loops above compare names only, so a table registered twice would pass them. Equal sizes
    // rule that out.
    EXPECT_EQ(CMA::sysExAddressTables().size(), std::size(kExpectedTables));
}

// Looks at the arrays by their declared names instead of through the registry. The sizes are
// checked at compile time, which works only while the declarations keep their array bounds; a
// plain pointer would not compile with std::size.
TEST(SysExAddressMap, GeneratedDeclarationsMatchTheRegistry)
{
    static_assert(std::size(CMA::sysExNormalVoiceElementParam8AddrTable) == 137);
    static_assert(std::size(CMA::sysExNormalVoiceElementParam8SpecTable) == 137);
    static_assert(std::size(CMA::sysExSystemParam8AddrTable) == 55);
    static_assert(std::size(CMA::sysExMultiNameAddrTable) == 20);
    // These compare pointers, so the registry has to refer to the declared arrays themselves. A
    // copy with equal contents would fail.
    EXPECT_EQ(findTable("sysExPerfPartParam8AddrTable")->addresses, CMA::sysExPerfPartParam8AddrTable);
    EXPECT_EQ(findTable("sysExPerfPartParam8AddrTable")->widths, CMA::sysExPerfPartParam8SpecTable);
    // Indexing the width arrays directly must agree with the entry cases below, which expect two
    // data bytes at 31 00 11 and four at 00 00 02.
    EXPECT_EQ(CMA::sysExPerfPartParam8SpecTable[13], 2);
    EXPECT_EQ(CMA::sysExSystemParam16SpecTable[0], 4);
    // The first part parameter has no address in multi mode, although the performance table has 31
    // 00 00 at the same index. The slot is kept as null so that later indexes still line up
    // between the two tables.
    EXPECT_EQ(CMA::sysExMultiPartParam8AddrTable[0], nullptr);
    // Fixes the alignment of the address record itself. A struct made only of single bytes would
    // normally have alignment 1, so four needs to be asked for in the type.
    EXPECT_EQ(alignof(CMA::SysExAddress), 4u);
}

TEST(SysExAddressMap, TellingEntries)
{
    // Shared by all the cases that expect no address, whether the index is a gap inside the table
    // or lies past its end.
    const std::optional<Entry> none;
    // Three rows use an index equal to the count to probe the bound: 55 for the system table, 6
    // for the controller identifier and 137 for the normal voice element table. Addresses are not
    // unique, so no test may assume that they are: indexes 2 and 33 of the performance common
    // table both lead to 30 00 1E. The normal voice elements jump from 41 00 56 at index 83 to 42
    // 00 00 at index 84, while the drum elements listed here stay under 47.
    const struct {
        const char* table;
        std::uint32_t index;
        std::optional<Entry> expected;
    } cases[] = {
        // System: the panel-lock switches have no address; the one 16-bit
        // value goes out as four groups.
        {"sysExSystemParam8AddrTable", 0, Entry{0x00, 0x00, 0x00, 1}},
        {"sysExSystemParam8AddrTable", 17, Entry{0x00, 0x00, 0x19, 1}},
        {"sysExSystemParam8AddrTable", 18, none},
        {"sysExSystemParam8AddrTable", 19, none},
        {"sysExSystemParam8AddrTable", 20, none},
        {"sysExSystemParam8AddrTable", 49, Entry{0x00, 0x00, 0x40, 1}},
        {"sysExSystemParam8AddrTable", 54, none},
        {"sysExSystemParam8AddrTable", 55, none},
        {"sysExSystemParam16AddrTable", 0, Entry{0x00, 0x00, 0x02, 4}},
        {"sysExSystemSeqSetupParam8AddrTable", 4, Entry{0x00, 0x05, 0x0B, 1}},
        {"sysExQuickSetupNameAddrTable", 7, Entry{0x00, 0x00, 0x07, 1}},
        {"sysExVoiceAudioPartParam8AddrTable", 5, Entry{0x00, 0x00, 0x06, 1}},
        {"sysExVoiceAudioPartParam8AddrTable", 7, none},
        // Effect blocks: 0, 2 and 3 have no address of their own, 1 is the
        // type in two bytes.
        {"sysExADInsAParam16AddrTable", 0, none},
        {"sysExADInsAParam16AddrTable", 1, Entry{0x00, 0x03, 0x00, 2}},
        {"sysExADInsAParam16AddrTable", 4, Entry{0x00, 0x03, 0x02, 1}},
        {"sysExADInsBParam16AddrTable", 20, Entry{0x00, 0x04, 0x22, 2}},
        {"sysExNormalVoiceInsLParam16AddrTable", 36, Entry{0x40, 0x05, 0x42, 2}},
        {"sysExDrumVoiceInsLParam16AddrTable", 3, none},
        {"sysExMultiChorusParam8AddrTable", 2, Entry{0x36, 0x02, 0x26, 1}},
        // Master EQ: index 7 has no address in any mode.
        {"sysExVoiceMasterEqParam8AddrTable", 7, none},
        {"sysExPerfMasterEqParam8AddrTable", 7, none},
        {"sysExMultiMasterEqParam8AddrTable", 7, none},
        {"sysExVoiceMasterEqParam8AddrTable", 17, Entry{0x00, 0x20, 0x13, 1}},
        {"sysExVoiceMasterEffectParam8AddrTable", 0, Entry{0x00, 0x21, 0x24, 1}},
        // Remote: the controller identifier has one addressed index.
        {"sysExRemoteControllerIdAddrTable", 0, Entry{0x01, 0x00, 0x00, 1}},
        {"sysExRemoteControllerIdAddrTable", 1, none},
        {"sysExRemoteControllerIdAddrTable", 5, none},
        {"sysExRemoteControllerIdAddrTable", 6, none},
        {"sysExRemoteControllerNameAddrTable", 14, Entry{0x01, 0x00, 0x17, 1}},
        {"sysExRemoteVSTiNameAddrTable", 11, Entry{0x01, 0x00, 0x18, 1}},
        {"sysExAddRemoteParam8AddrTable", 1, Entry{0x01, 0x21, 0x00, 1}},
        // Performance and multi: the part's first parameter only in
        // performance mode, the all-parts bits outside the part block.
        {"sysExPerfPartParam8AddrTable", 0, Entry{0x31, 0x00, 0x00, 1}},
        {"sysExMultiPartParam8AddrTable", 0, none},
        {"sysExPerfPartParam8AddrTable", 13, Entry{0x31, 0x00, 0x11, 2}},
        {"sysExPerfPartParam8AddrTable", 28, Entry{0x31, 0x00, 0x20, 1}},
        {"sysExPerfPartParam8AddrTable", 54, Entry{0x30, 0x00, 0x4D, 4}},
        {"sysExMultiPartParam8AddrTable", 54, Entry{0x36, 0x00, 0x4C, 4}},
        {"sysExPerfAudioPartParam8AddrTable", 7, Entry{0x30, 0x00, 0x4D, 4}},
        {"sysExMultiAudioPartParam8AddrTable", 7, Entry{0x36, 0x00, 0x4C, 4}},
        {"sysExPerfCommonParam8AddrTable", 2, Entry{0x30, 0x00, 0x1E, 1}},
        {"sysExPerfCommonParam8AddrTable", 33, Entry{0x30, 0x00, 0x1E, 1}},
        {"sysExMultiCommonParam8AddrTable", 40, Entry{0x36, 0x00, 0x4B, 1}},
        {"sysExMultiPartEqParam8AddrTable", 5, Entry{0x37, 0x00, 0x38, 2}},
        {"sysExMultiPartVoiceAddrTable", 2, Entry{0x37, 0x00, 0x03, 1}},
        // Arpeggio: the multi-mode 16-bit common value lies outside its block.
        {"sysExMultiArpCommonParam16AddrTable", 0, Entry{0x70, 0x00, 0x0B, 2}},
        {"sysExPerfArpCommonParam16AddrTable", 0, Entry{0x30, 0x30, 0x01, 2}},
        {"sysExMultiArpPartParam16AddrTable", 5, Entry{0x38, 0x00, 0x46, 2}},
        {"sysExNormalVoiceArpCommonParam8AddrTable", 0, none},
        {"sysExNormalVoiceArpCommonParam8AddrTable", 6, Entry{0x40, 0x30, 0x00, 1}},
        {"sysExNormalVoiceArpPartParam8AddrTable", 39, none},
        {"sysExDrumVoiceArpPartParam8AddrTable", 39, Entry{0x46, 0x30, 0x12, 1}},
        {"sysExDrumVoiceArpPartParam16AddrTable", 5, Entry{0x46, 0x30, 0x54, 2}},
        // Master
        {"sysExMasterZoneParam8AddrTable", 2, Entry{0x32, 0x00, 0x00, 1}},
        {"sysExMasterZoneParam8AddrTable", 32, Entry{0x32, 0x00, 0x0F, 1}},
        {"sysExMasterCommonParam8AddrTable", 6, Entry{0x33, 0x00, 0x1E, 1}},
        {"sysExMasterCommonNameAddrTable", 19, Entry{0x33, 0x00, 0x13, 1}},
        // Voices: the second common area, and the element block across two
        // high bytes.
        {"sysExNormalVoiceCommonParam8AddrTable", 38, none},
        {"sysExNormalVoiceCommonParam8AddrTable", 39, Entry{0x40, 0x06, 0x01, 1}},
        {"sysExNormalVoiceCommonParam8AddrTable", 92, Entry{0x40, 0x06, 0x3B, 1}},
        {"sysExDrumVoiceCommonParam8AddrTable", 40, Entry{0x46, 0x08, 0x02, 2}},
        {"sysExDrumVoiceCommonParam8AddrTable", 57, none},
        {"sysExNormalVoiceElementParam8AddrTable", 22, Entry{0x41, 0x00, 0x12, 2}},
        {"sysExNormalVoiceElementParam8AddrTable", 83, Entry{0x41, 0x00, 0x56, 1}},
        {"sysExNormalVoiceElementParam8AddrTable", 84, Entry{0x42, 0x00, 0x00, 1}},
        {"sysExNormalVoiceElementParam8AddrTable", 85, Entry{0x42, 0x00, 0x02, 2}},
        {"sysExNormalVoiceElementParam8AddrTable", 136, Entry{0x42, 0x00, 0x49, 1}},
        {"sysExNormalVoiceElementParam8AddrTable", 137, none},
        {"sysExDrumVoiceElementParam8AddrTable", 2, none},
        {"sysExDrumVoiceElementParam8AddrTable", 85, Entry{0x47, 0x00, 0x1E, 2}},
        {"sysExDrumVoiceElementParam8AddrTable", 136, none},
        {"sysExDrumVoiceElementParam16AddrTable", 0, Entry{0x47, 0x00, 0x02, 2}},
        {"sysExDrumVoiceInsParam8AddrTable", 0, Entry{0x46, 0x00, 0x45, 1}},
        {"sysExNormalVoiceAuditionParam16AddrTable", 0, Entry{0x40, 0x07, 0x00, 2}},
        // Editor blocks
        {"sysExAddPartParam8AddrTable", 5, Entry{0x70, 0x05, 0x00, 2}},
        {"sysExAddPartParam8AddrTable", 6, Entry{0x70, 0x05, 0x00, 2}},
        {"sysExAddCommonParam8AddrTable", 3, Entry{0x64, 0x01, 0x00, 2}},
        {"sysExAddBypassParam8AddrTable", 3, Entry{0x70, 0x03, 0x00, 1}},
        {"sysExAddElementParam8AddrTable", 0, none},
        {"sysExAddPrfrmParam8AddrTable", 0, none},
    };
    // Both sides are compared as text, so a failure shows the two addresses. EXPECT lets the loop
    // go on, and one run reports all the wrong entries.
    for (const auto& c : cases)
        EXPECT_EQ(describe(entryOf(c.table, c.index)), describe(c.expected)) << c.table << " index " << c.index;
}

// Needs no table names: it takes whatever the registry holds, checks each entry against general
// rules and counts along the way. The totals at the end catch a change that leaves every single
// entry valid, such as an address that became null together with its width.
TEST(SysExAddressMap, EveryEntryIsWellFormedAndTheTotalsHold)
{
    std::set<std::uint16_t> layouts;
    // Maps a layout number to the entry count of the first table seen with it, which then serves
    // as the reference for later tables of that layout.
    std::map<std::uint16_t, std::uint32_t> entriesOfLayout;
    std::uint32_t entries = 0;
    std::uint32_t addressed = 0;
    std::map<int, std::uint32_t> byWidth;
    for (const auto& table : CMA::sysExAddressTables()) {
        layouts.insert(table.layout);
        // Address bytes travel inside a SysEx message, where data bytes must keep their top bit
        // clear, so 0x7F is the limit. It is checked for tables without a block address as well,
        // so their unused values have to stay in range too.
        EXPECT_LE(table.high, 0x7F) << table.name;
        EXPECT_LE(table.mid, 0x7F) << table.name;
        // Tables that share a layout have the same number of entries.
        const auto [it, fresh] = entriesOfLayout.emplace(table.layout, table.count);
        // emplace does not overwrite an existing key. A layout seen for the first time passes at
        // once; otherwise it->second still holds the first table's count, and this table has to
        // match it.
        EXPECT_TRUE(fresh || it->second == table.count) << table.name;
        for (std::uint32_t i = 0; i < table.count; ++i) {
            ++entries;
            const CMA::SysExAddress* address = table.addresses[i];
            const int width = CMA::sysExDataBytes(table, i);
            // The stored width is checked on its own here, before the computed one, so a leftover
            // width beside a null address is reported even if sysExDataBytes hides it by returning
            // 0.
            if (table.widths != nullptr && address == nullptr) {
                EXPECT_EQ(table.widths[i], 0) << table.name << " index " << i;
            }
            // This also covers the name tables, which have no widths array: an unaddressed
            // character such as index 1 of a table must give 0 data bytes and not the usual one.
            // Leaving early keeps gaps out of the width counts and avoids reading through a null
            // address.
            if (address == nullptr) {
                EXPECT_EQ(width, 0) << table.name << " index " << i;
                continue;
            }
            ++addressed;
            // The subscript creates a missing key with count 0, so a width seen for the first time
            // starts at one after this line.
            ++byWidth[width];
            // An addressed entry always has data, so 0 is wrong here although it is required for
            // gaps. Three bytes are not allowed either.
            EXPECT_TRUE(width == 1 || width == 2 || width == 4) << table.name << " index " << i;
            EXPECT_LE(address->hi, 0x7F) << table.name << " index " << i;
            EXPECT_LE(address->mid, 0x7F) << table.name << " index " << i;
            EXPECT_LE(address->lo, 0x7F) << table.name << " index " << i;
        }
    }
    // Fewer layouts than tables, 59 against 106, means that tables share them, so the equal-count
    // rule above really is exercised.
    EXPECT_EQ(layouts.size(), 59u);
    EXPECT_EQ(CMA::sysExAddressTables().size(), 106u);
    EXPECT_EQ(entries, 1843u);
    // The difference from 1843 is 356 indexes without an address. The three width counts below
    // must add up to this number: 892 + 590 + 5 = 1487.
    EXPECT_EQ(addressed, 1487u);
    EXPECT_EQ(byWidth[1], 892u);
    EXPECT_EQ(byWidth[2], 590u);
    // All five four-byte entries appear in the case list of the previous test: the 16-bit system
    // value, plus index 54 of the two part tables and index 7 of the two audio part tables for
    // performance and multi.
    EXPECT_EQ(byWidth[4], 5u);
    // The lookups above would have created the keys 1, 2 and 4 even if they were missing, so a
    // size of three shows that no other width occurred.
    EXPECT_EQ(byWidth.size(), 3u);
}
