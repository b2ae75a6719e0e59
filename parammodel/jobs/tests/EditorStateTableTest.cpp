// Every row of the editor state's parameter tables, bank defaults included.

#include "parammodel/AdditionalParameterModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using namespace CMA::ADD;

// One row as the tables must hold it: the centre is the minimum
// everywhere; the first and last value texts, or none.
struct Row {
    const char* name;
    // Held as int so that the 8-bit and 16-bit tables share one row type. count is the number of
    // values, both ends included.
    int min, max, count, defaultValue;
    // Null demands that the spec has no value texts at all; it does not mean that the texts go
    // unchecked.
    const char* first = nullptr;
    // Null beside a non-null first leaves just the text at max unchecked.
    const char* last = nullptr;
};

// For a row that starts at 0 and has no texts. max + 1 counts both ends, so a max of 15 expects 16
// values.
Row range(const char* name, int max, int defaultValue = 0)
{
    return {name, 0, max, max + 1, defaultValue};
}
// Like range(), but the table must carry value texts. Passing null as last skips the text at max,
// for rows whose interesting texts are checked separately by index.
Row named(const char* name, int max, const char* first, const char* last, int defaultValue = 0)
{
    return {name, 0, max, max + 1, defaultValue, first, last};
}
// Value 0 must read "off" and 1 "on". Rows with the opposite order have to use named() directly.
Row onOff(const char* name, int defaultValue = 0)
{
    return named(name, 1, "off", "on", defaultValue);
}
// Values count from 0 while their texts count from 1: value 0 reads "001" and value 127 reads
// "128".
Row program(const char* name)
{
    return named(name, 127, "001", "128");
}

// Taking the array by reference lets the compiler deduce both its length N and the value type T,
// so one helper serves every table. Rows are matched by position, so reordering a table fails even
// if its contents are unchanged.
template <class T, std::size_t N> void expectRows(const CMA::ParamSpec<T> (&table)[N], const std::vector<Row>& rows)
{
    // A fatal check, because the loop below indexes rows up to N. It leaves this helper only; the
    // calling test goes on with its next table.
    ASSERT_EQ(N, rows.size());
    for (std::size_t i = 0; i < N; ++i) {
        const CMA::ParamSpec<T>& spec = table[i];
        const Row& row = rows[i];
        SCOPED_TRACE(testing::Message() << i << " " << row.name);
        EXPECT_STREQ(spec.name, row.name);
        // Widening to int gives both sides one type and keeps gtest from printing 8-bit values as
        // characters.
        EXPECT_EQ(int(spec.min), row.min);
        EXPECT_EQ(int(spec.max), row.max);
        EXPECT_EQ(int(spec.center), row.min);
        EXPECT_EQ(int(spec.defaultValue), row.defaultValue);
        EXPECT_EQ(int(spec.valueSum), row.count);
        // A row without texts ends here, and the null check stops a table from gaining texts
        // unnoticed.
        if (row.first == nullptr) {
            EXPECT_EQ(spec.valueNames, nullptr);
            continue;
        }
        // Fatal because the next lines index through this pointer; the remaining rows of this
        // table are then skipped.
        ASSERT_NE(spec.valueNames, nullptr);
        // Texts are indexed by the value itself, not by its distance from min. Rows built by
        // named() start at 0, so both readings agree.
        EXPECT_STREQ(spec.valueNames[row.min], row.first);
        if (row.last != nullptr) {
            EXPECT_STREQ(spec.valueNames[row.max], row.last);
        }
    }
}

TEST(EditorStateTables, CommonPartsAndElements)
{
    expectRows(commonParam8Spec, {range("Current Select Part", 15), range("Current Select Audio Part", 1),
                                  range("Mode Edit/Compare", 2), onOff("Part Solo Switch"),
                                  named("Arpeggio/Effect Function Select", 1, "ARPEGGIO SELECT", "EFFECT ON/OFF"),
                                  onOff("Program Select Flag"), onOff("Compare State Flag")});
    // A max of 0 still describes one value: the two Program Change rows expect 0 to 0 with a count
    // of 1.
    expectRows(partParam8Spec,
               {range("Current Select Element", 7), range("Current Select Key", 73), range("Mode Edit/Compare", 2),
                onOff("Part Mute Switch"), onOff("Element Solo Switch"), onOff("Assignable Switch 1"),
                onOff("Assignable Switch 2"), range("Program Change Begins", 0), range("Program Change Finish", 0)});
    // Written with range() although it is a switch, so this table must hold no "off" and "on"
    // texts.
    expectRows(elementParam8Spec, {range("Element Mute Switch", 1)});
}

TEST(EditorStateTables, BanksAndProgramsWithTheBankDefaults)
{
    // Bank defaults are the point here: 0x3F with 0x00 for voices, 0x3F with 0x40 for performances
    // in the next table.
    expectRows(voiceParam8Spec,
               {range("Bank Select MSB", 127, 0x3F), range("Bank Select LSB", 127, 0x00), program("Program Number"),
                program("Current Number"), program("MIDI Out Number"), range("Category Search Type", 3),
                named("Last Operated Controller", 11, "Not Used", "Operated Assignable Knob 2")});
    expectRows(perfParam8Spec, {range("Bank Select MSB", 127, 0x3F), range("Bank Select LSB", 127, 0x40),
                                program("Program Number"), program("Current Number"), program("MIDI Out Number")});
    // No bank rows here, so the program number sits at index 0. Play/Stop is spelled out because
    // it does not start at 0: 0xFA to 0xFC makes 3 values, and the default is the last one.
    expectRows(multiParam8Spec, {program("Program Number"),
                                 program("Current Number"),
                                 program("MIDI Out Number"),
                                 onOff("Sequencer Play Mode Enable Flag"),
                                 {"Sequencer Play/Stop", 0xFA, 0xFC, 3, 0xFC},
                                 named("Current Transmit Channel", 127, "1", nullptr)});
    expectRows(demoParam8Spec, {named("Program Number", 16, "001", "017")});
    // The backup banks repeat the defaults of the voice and performance tables. Their program
    // numbers are plain ranges, unlike the first two rows, so they must have no texts.
    expectRows(masterParam8Spec,
               {program("Program Number"), program("Current Number"), range("Mode Edit", 1),
                range("Backup : Voice : Bank Select MSB", 127, 0x3F),
                range("Backup : Voice : Bank Select LSB", 127, 0x00), range("Backup : Voice : Program Number", 127),
                range("Backup : Performance : Bank Select MSB", 127, 0x3F),
                range("Backup : Performance : Bank Select LSB", 127, 0x40),
                range("Backup : Performance : Program Number", 127), range("Backup : Multi : Program Number", 127)});
    // The trailing spaces in the two bank names count, as the names are compared as whole strings.
    // Both banks default to 0 here.
    expectRows(favoriteParam8Spec,
               {range("Bank Select Msb ", 127), range("Bank Select Lsb ", 127), program("Program Number"),
                named("Favorite Flag", 3, "Nothing (false)", "Second Category On")});
    // Row 5 is the transmit channel, whose last text was left unchecked above. Value 0 reads "1",
    // so these two entries follow the sixteen channels.
    EXPECT_STREQ(multiParam8Spec[5].valueNames[16], "off");
    EXPECT_STREQ(multiParam8Spec[5].valueNames[17], "VST");
}

TEST(EditorStateTables, RemoteUtilitySystemAndMonitors)
{
    expectRows(remoteParam8Spec,
               {named("Control Template Number", 49, "01", "50"), named("Current Template Store", 50, "01", "51"),
                range("Mode Edit", 1), onOff("Reflect Flag")});
    expectRows(utilityParam8Spec,
               {range("Mode Edit", 1), named("Quick Setup Number", 2, "1", "3"), range("1394 Function Flag", 1),
                range("USB Connection Flag", 1), range("Power On Mode Trigger", 0), range("Load Cancel Flag", 1)});
    // Audio Volume fills a whole byte, so its count is 256, which no longer fits in 8 bits
    // although every value does.
    expectRows(systemParam8Spec,
               {onOff("Mute Switch - A/D Input Part"), onOff("Mute Switch - pNET Input Part"),
                onOff("Mute Switch - pNET Input Main Out Monitor"), onOff("Mute Switch - pNET Input Asgn Out Monitor"),
                onOff("Mute Switch - DAC"), onOff("Mute Switch - Analog"), onOff("Active Flag"),
                onOff("Panel Lock Switch"), onOff("A/D Input Switch"), onOff("Performance Control Switch"),
                named("Part/Mute/Solo Select", 2, "Part", "Solo"), named("Click Beat", 47, "1/4", "16/16", 3),
                range("Audio Volume", 255, 255), onOff("Audio Play Switch", 1)});
    // Row 11 is Click Beat, and 3 is its default, so this is the text a fresh state shows.
    EXPECT_STREQ(systemParam8Spec[11].valueNames[3], "4/4");
    expectRows(kilnParam8Spec, {range("GraphSel", 2), range("MeterSel", 2), range("VcePart", 15)});
    // The two adjustment rows start at 1, so 1 to 255 gives 255 values, while the offset rows from
    // 0 to 255 give 256.
    expectRows(kilnMonitorParam8Spec, {named("Effect", 1, "insertion", "master"),
                                       named("Part", 64, "part1", "A/D part"),
                                       named("Block", 1, "A", "B"),
                                       named("Type", 3, "Level Meter", nullptr),
                                       onOff("Switch"),
                                       range("Value 1", 127),
                                       range("Value 2", 127),
                                       {"OUT Meter Adjustment Value.", 1, 255, 255, 10},
                                       {"GR Meter Adjustment Value.", 1, 255, 255, 1},
                                       range("OUT Meter Offset Value. (for MasterFx)", 255, 6),
                                       range("GR Meter Offset Value. (for MasterFx)", 255)});
    // Pins the boundary inside the part texts: value 15 is the sixteenth part and value 16 already
    // a placeholder.
    EXPECT_STREQ(kilnMonitorParam8Spec[1].valueNames[15], "part16");
    EXPECT_STREQ(kilnMonitorParam8Spec[1].valueNames[16], "---");
    EXPECT_STREQ(kilnMonitorParam8Spec[3].valueNames[2], "LED Wah");
}

TEST(EditorStateTables, BypassDialogAndTempo)
{
    // The order is reversed against onOff(): value 0 reads "on" and 1 reads "off", so the default
    // of 0 leaves each effect on.
    expectRows(bypassParam8Spec,
               {named("Reverb Effect ON/OFF", 1, "on", "off"), named("Chorus Effect ON/OFF", 1, "on", "off"),
                named("Insertion Effect ON/OFF", 1, "on", "off"), named("Master EQ ON/OFF", 1, "on", "off")});
    expectRows(dialogResultParam8Spec, {range("Execute", 127)});
    expectRows(tempoParam8Spec, {onOff("External Flag")});
    // The one 16-bit table: a maximum of 3000 does not fit in a byte.
    expectRows(tempoParam16Spec, {{"Internal Tempo", 50, 3000, 2949, 50}});
}

} // namespace
