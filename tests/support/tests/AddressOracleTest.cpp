/*
 * Looks parameter names up in the address oracle and compares the results with expectations
 * written out by hand. The two tables of rows run through one checking function, which compares
 * the address, the data width, the shared flag and the part selection in front of the message. The
 * remaining tests build whole messages, split values into data bytes, send names character by
 * character and feed in texts that must be refused. All of them use one constant oracle, and what
 * varies between lookups is the name and the context (mode, part, element, voice type, device,
 * bound number).
 */
#include "tests/support/AddressOracle.h"

#include <gtest/gtest.h>

#include <span>
#include <stdexcept>
#include <string>

using TestSupport::AddressOracle;
using TestSupport::Bytes;
using TestSupport::concat;
using TestSupport::fromHex;
using TestSupport::hex;
using TestSupport::OracleAddress;
using TestSupport::OracleContext;
using TestSupport::OracleMode;

namespace {

// The oracle is built at the first call and then kept, so the tests of one process share it. It is
// const, which means no test can leave it changed for the next one, and their order does not
// matter.
const AddressOracle& oracle()
{
    static const AddressOracle instance;
    return instance;
}

// Fills in the four context fields that most rows vary. The device and the bound number keep their
// defaults, so a test that needs another value sets it on the context afterwards. Part and element
// count from 0: part 4 is strip 5 and gives 04 as the middle address byte. With voice type 1, the
// element field holds a drum key instead.
OracleContext in(OracleMode mode, int part = 0, int element = 0, int voiceType = 0)
{
    OracleContext context;
    context.mode = mode;
    context.part = part;
    context.element = element;
    context.voiceType = voiceType;
    return context;
}

// Expected addresses written down from the instrument's address map.
struct Case {
    // Put into the trace of the row's checks, so a failure names the row and not just its values.
    const char* what;
    // The prefix before the k says where the numbers come from. Two hex digits give the part
    // directly: 03 leads to 37 03 0F although the context's part is 0. FE takes the context's
    // part, FC its element (element 5 gives 41 05 05) and FD its bound number. A decimal number
    // after FE is the element or drum key, so FE72 ends up as middle byte 48.
    const char* named;
    OracleContext context;
    // Compared as text with the oracle's address in hex, so the spelling counts: upper-case
    // digits, one space between bytes. Where a row expects no address, its remaining fields are
    // not looked at.
    const char* address; // "" for no message
    // The number of data bytes in the message, seven bits in each: one byte holds up to 127, two
    // up to 16383.
    int width;
    // True where several parameters meet in one address, as the knob functions do in one byte, so
    // the value sent there does not belong to the named parameter alone.
    bool shared;
    // The part number the selection message has to carry. Part 0 is a real selection, which is why
    // none is written as -1 and not as 0.
    int partSelect; // -1: none precedes
};

// One name can lead to different areas depending on its context, so several names recur here.
// FEkMultiPartParam8/kVolume gives 37 04 0E for part 4 in multi mode, 40 00 3F for part 0 in voice
// mode, and no address for part 3 in voice mode.
const Case kCases[] = {
    {"the audio-input bit mask is one address for all parts", "0AkMultiPartParam8/kInsertionSwitch",
     in(OracleMode::Multi), "36 00 4C", 4, true, -1},
    {"strip 5's volume", "FEkMultiPartParam8/kVolume", in(OracleMode::Multi, 4), "37 04 0E", 1, false, -1},
    {"drum key 72's chorus send", "FE72kVoiceElementParam8/kChorusSendLevel", in(OracleMode::Multi, 2, 0, 1),
     "47 48 0B", 1, false, 2},
    {"voice-mode volume goes to its twin", "FEkMultiPartParam8/kVolume", in(OracleMode::Voice), "40 00 3F", 1, false,
     -1},
    {"an untwinned part parameter in voice mode", "FEkMultiPartParam8/kFegSustainLevel", in(OracleMode::Voice), "", 0,
     false, -1},
    {"the insertion switch has no voice-mode address", "FEkMultiPartParam8/kInsertionSwitch", in(OracleMode::Voice), "",
     0, false, -1},
    {"master volume", "00kSystemParam8/kMasterVolume", in(OracleMode::Multi), "00 00 00", 1, false, -1},
    {"master volume in voice mode", "00kSystemParam8/kMasterVolume", in(OracleMode::Voice), "00 00 00", 1, false, -1},
    {"a performance part's pan", "FEkMultiPartParam8/kPan", in(OracleMode::Performance, 3), "31 03 0F", 1, false, -1},
    {"a multi part's pan", "03kMultiPartParam8/kPan", in(OracleMode::Multi), "37 03 0F", 1, false, -1},
    {"the part switch has no multi address", "FEkMultiPartParam8/kPartSwitch", in(OracleMode::Multi), "", 0, false, -1},
    {"the cutoff knob in multi mode", "FEkMultiPartParam8/kFilterCutoffFrequency", in(OracleMode::Multi), "37 00 2D", 1,
     false, -1},
    {"the cutoff knob in voice mode", "FEkMultiPartParam8/kFilterCutoffFrequency", in(OracleMode::Voice), "40 00 2A", 1,
     false, -1},
    {"voice-mode pan", "FEkMultiPartParam8/kPan", in(OracleMode::Voice), "40 00 1F", 1, false, -1},
    {"voice-mode reverb send", "FEkMultiPartParam8/kReverbSend", in(OracleMode::Voice), "40 00 4B", 1, false, -1},
    {"twins are part 1's only", "FEkMultiPartParam8/kVolume", in(OracleMode::Voice, 3), "", 0, false, -1},
    {"knob functions share one byte", "FEkVoiceCommonParam8/kKnobFunctionSelect1", in(OracleMode::Multi, 3), "40 00 1E",
     1, true, 3},
    {"a drum voice's common area", "FEkVoiceCommonParam8/kVolume", in(OracleMode::Multi, 1, 0, 1), "46 00 3F", 1, false,
     1},
    {"an element beyond the first high byte", "FE03kVoiceElementParam8/kFilterType", in(OracleMode::Multi), "42 03 00",
     1, false, 0},
    {"the current element", "FCkVoiceElementParam8/kPan", in(OracleMode::Voice, 0, 5), "41 05 05", 1, false, -1},
    {"no part selection in voice mode", "FE72kVoiceElementParam8/kChorusSendLevel", in(OracleMode::Voice, 0, 0, 1),
     "47 48 0B", 1, false, -1},
    {"the multi tempo lies outside the arpeggio block", "00kArpeggioCommonParam16/kTempo", in(OracleMode::Multi),
     "70 00 0B", 2, false, -1},
    {"the voice tempo", "00kArpeggioCommonParam16/kTempo", in(OracleMode::Voice), "40 30 02", 2, false, -1},
    {"the performance tempo", "00kArpeggioCommonParam16/kTempo", in(OracleMode::Performance), "30 30 01", 2, false, -1},
    {"the arpeggio switch in voice mode goes to part 1's", "00kArpeggioCommonParam8/kSwitch", in(OracleMode::Voice),
     "40 30 0E", 1, false, -1},
    {"a drum voice's reverb", "00kMultiReverbParam8/kReturn", in(OracleMode::Voice, 0, 0, 1), "46 01 24", 1, false, -1},
    {"an unknown voice type has no voice area", "00kMultiReverbParam8/kReturn", in(OracleMode::Voice, 0, 0, 2), "", 0,
     false, -1},
    {"insertion B in multi mode", "FCkMultiInsertionBlockParam16/kParameter1", in(OracleMode::Multi, 0, 1), "36 04 04",
     2, false, -1},
    {"insertion B in voice mode", "FCkMultiInsertionBlockParam16/kParameter1", in(OracleMode::Voice, 0, 1), "00 04 04",
     2, false, -1},
    {"a part EQ in multi mode", "FEkMultiPartEqParam8/kEqLowFrequency", in(OracleMode::Multi, 5), "37 05 30", 2, false,
     -1},
    {"the part EQ in voice mode", "FEkMultiPartEqParam8/kEqLowFrequency", in(OracleMode::Voice), "40 00 2C", 2, false,
     -1},
    {"the first audio-input part's insertion switch", "00kMultiAudioInputPartParam8/kInsertionSwitch",
     in(OracleMode::Multi), "36 00 4C", 4, true, -1},
    {"only the first audio-input part has it", "01kMultiAudioInputPartParam8/kInsertionSwitch", in(OracleMode::Multi),
     "", 0, false, -1},
    {"an audio-input part's volume", "01kMultiAudioInputPartParam8/kVolume", in(OracleMode::Multi), "39 41 01", 1,
     false, -1},
    {"an audio-input part's volume in voice mode", "01kMultiAudioInputPartParam8/kVolume", in(OracleMode::Voice),
     "00 41 01", 1, false, -1},
    {"the arpeggio flags are editor state", "00kArpeggioCommonFlagParam8/kReflect", in(OracleMode::Multi), "", 0, false,
     -1},
    {"editor state is never sent", "00kEditorState/kMode", in(OracleMode::Multi), "", 0, false, -1},
    {"a quick setup's value", "FDkSystemQuickSetupParam8/kConfigNumberMidi",
     [] {
         // The helper above has no argument for the bound number, so this row builds its context
         // in place. The number shows in the middle byte: 2 gives 52, as 1 gives 51 for the quick
         // setup's name further down.
         OracleContext context;
         context.bound = 2;
         return context;
     }(),
     "00 52 09", 1, false, -1},
};

// The first and the last parameter of each block the online page tests
// turn, and the controls they turn, with the address and width the
// instrument's map gives each (and so the oracle can give only if the
// product's map holds the same): a map whose table had two entries swapped
// fails here while the oracle, which reads that map, would agree with it.
const OracleContext kMulti = in(OracleMode::Multi);
const OracleContext kVoice = in(OracleMode::Voice);
// A part other than 0 makes a lost part number visible: it has to turn up in the middle byte of 37
// 04 0E, and in the part selection before a voice common address.
const OracleContext kPart4 = in(OracleMode::Multi, 4);
const OracleContext kElement3 = in(OracleMode::Multi, 0, 3);
// Voice type 1 makes the same element field mean a drum key, 72 being 48 in hex. The FCk names
// used with element 3 then move from 41 03 and 42 03 to 47 48.
const OracleContext kDrumKey72 = in(OracleMode::Multi, 0, 72, 1);

// The low byte has to be checked separately for normal and drum voices, because the two layouts
// differ: the AEG attack time is at 1E in an element but at 11 in a drum key, and the attack level
// exists only in the element. In the effect layout, parameter n lies at 04 plus 2(n - 1), so
// parameter 16 is at 4 + 30 = 34, hex 22.
const Case kTurnedControls[] = {
    // System (00 00): the controller assign page, the audio connection.
    {"system: the first parameter", "00kSystemParam8/kMasterVolume", kMulti, "00 00 00", 1, false, -1},
    {"system: the audio connection mode", "00kSystemParam8/kAudioConnectionMode", kMulti, "00 00 0E", 1, false, -1},
    {"system: foot controller 1", "00kSystemParam8/kFc1ControlNumber", kMulti, "00 00 2F", 1, false, -1},
    {"system: the last named parameter with an address", "00kSystemParam8/kAssignableSwitch2Assign", kMulti, "00 00 32",
     1, false, -1},
    {"system: the device number has none", "00kSystemParam8/kDeviceNumber", kMulti, "", 0, false, -1},
    // The shared effect layout (multi chorus, 36 02): return and pan, then
    // the type in two bytes, the preset, sixteen parameters in two.
    {"chorus: the return", "00kMultiChorusParam8/kReturn", kMulti, "36 02 24", 1, false, -1},
    {"chorus: the send to reverb, last of its block", "00kMultiChorusParam8/kSendToReverb", kMulti, "36 02 26", 1,
     false, -1},
    {"effect layout: the type's first byte has no address of its own", "00kMultiChorusParam16/kTypeMsb", kMulti, "", 0,
     false, -1},
    {"effect layout: the type", "00kMultiChorusParam16/kTypeLsb", kMulti, "36 02 00", 2, false, -1},
    {"effect layout: the preset", "00kMultiChorusParam16/kTemplateNumber", kMulti, "36 02 02", 1, false, -1},
    {"effect layout: parameter 1", "00kMultiChorusParam16/kParameter1", kMulti, "36 02 04", 2, false, -1},
    {"effect layout: parameter 2", "00kMultiChorusParam16/kParameter2", kMulti, "36 02 06", 2, false, -1},
    {"effect layout: parameter 16, the last", "00kMultiChorusParam16/kParameter16", kMulti, "36 02 22", 2, false, -1},
    {"the reverb's layout is the chorus's", "00kMultiReverbParam16/kParameter16", kMulti, "36 01 22", 2, false, -1},
    // Master EQ (36 10), its shapes on the Master FX / EQ page.
    {"master EQ: the first parameter", "00kMultiMasterEqParam8/kEqGain1", kMulti, "36 10 00", 1, false, -1},
    {"master EQ: band 1's shape", "00kMultiMasterEqParam8/kEqShape1", kMulti, "36 10 03", 1, false, -1},
    {"master EQ: band 5's shape, the last", "00kMultiMasterEqParam8/kEqShape5", kMulti, "36 10 13", 1, false, -1},
    // Multi part (37 p): the part strips.
    {"part: the switch has no multi address", "FEkMultiPartParam8/kPartSwitch", kPart4, "", 0, false, -1},
    {"part: the receive channel, first with an address", "FEkMultiPartParam8/kReceiveChannel", kPart4, "37 04 04", 1,
     false, -1},
    {"part: the volume", "FEkMultiPartParam8/kVolume", kPart4, "37 04 0E", 1, false, -1},
    {"part: the pan", "FEkMultiPartParam8/kPan", kPart4, "37 04 0F", 1, false, -1},
    {"part: the reverb send", "FEkMultiPartParam8/kReverbSend", kPart4, "37 04 12", 1, false, -1},
    {"part: the chorus send", "FEkMultiPartParam8/kChorusSend", kPart4, "37 04 13", 1, false, -1},
    {"part: the cutoff", "FEkMultiPartParam8/kFilterCutoffFrequency", kPart4, "37 04 2D", 1, false, -1},
    {"part: assignable knob 2, the last", "FEkMultiPartParam8/kAssignableKnob2Value", kPart4, "37 04 3D", 1, false, -1},
    // The voice mixer's controls in voice mode: the voice common twins.
    {"voice mode: the pan", "FEkMultiPartParam8/kPan", kVoice, "40 00 1F", 1, false, -1},
    {"voice mode: the chorus send", "FEkMultiPartParam8/kChorusSend", kVoice, "40 00 4C", 1, false, -1},
    // Voice common (40 00, drum 46 00).
    {"voice common: the first parameter", "FEkVoiceCommonParam8/kVoiceCategory1Main", kPart4, "40 00 18", 1, false, 4},
    {"voice common: the volume", "FEkVoiceCommonParam8/kVolume", kPart4, "40 00 3F", 1, false, 4},
    {"voice common: the last, in the second area", "FEkVoiceCommonParam8/kLfoRandomSpeedDepth", kPart4, "40 06 3B", 1,
     false, 4},
    {"drum voice common: the first parameter", "FEkVoiceCommonParam8/kVoiceCategory1Main",
     in(OracleMode::Multi, 4, 0, 1), "46 00 18", 1, false, 4},
    {"drum voice common: the last has no address", "FEkVoiceCommonParam8/kLfoRandomSpeedDepth",
     in(OracleMode::Multi, 4, 0, 1), "", 0, false, -1},
    // Insertion connection (40 00 4D, drum 46 00 45).
    {"the insertion connection", "00kVoiceInsertionParam8/kConnectType", kMulti, "40 00 4D", 1, false, 0},
    {"a drum voice's insertion connection", "00kVoiceInsertionParam8/kConnectType", in(OracleMode::Multi, 0, 0, 1),
     "46 00 45", 1, false, 0},
    // Element e (41 e, from index 84 on 42 e).
    {"element: the first parameter", "FCkVoiceElementParam8/kElementAssign", kElement3, "41 03 00", 1, false, 0},
    {"element: the AEG attack time", "FCkVoiceElementParam8/kAegAttackTime", kElement3, "41 03 1E", 1, false, 0},
    {"element: the AEG attack level", "FCkVoiceElementParam8/kAegAttackLevel", kElement3, "41 03 24", 1, false, 0},
    {"element: the coarse tune", "FCkVoiceElementParam8/kCoarseTune", kElement3, "41 03 3A", 1, false, 0},
    {"element: the fine tune", "FCkVoiceElementParam8/kFineTune", kElement3, "41 03 3B", 1, false, 0},
    {"element: the cutoff, in the second area and two bytes", "FCkVoiceElementParam8/kFilterCutoffFrequency", kElement3,
     "42 03 02", 2, false, 0},
    {"element: the last parameter", "FCkVoiceElementParam8/kCommonLfoBox3DepthRatio", kElement3, "42 03 49", 1, false,
     0},
    // Drum key k (47 k).
    {"drum key: the first parameter", "FCkVoiceElementParam8/kElementAssign", kDrumKey72, "47 48 00", 1, false, 0},
    {"drum key: the AEG attack time", "FCkVoiceElementParam8/kAegAttackTime", kDrumKey72, "47 48 11", 1, false, 0},
    {"drum key: no AEG attack level", "FCkVoiceElementParam8/kAegAttackLevel", kDrumKey72, "", 0, false, -1},
    {"drum key: the coarse tune", "FCkVoiceElementParam8/kCoarseTune", kDrumKey72, "47 48 1A", 1, false, 0},
    {"drum key: the fine tune", "FCkVoiceElementParam8/kFineTune", kDrumKey72, "47 48 1B", 1, false, 0},
    {"drum key: the cutoff in two bytes", "FCkVoiceElementParam8/kFilterCutoffFrequency", kDrumKey72, "47 48 1E", 2,
     false, 0},
    {"drum key: EQ band 2's gain, the last with an address", "FCkVoiceElementParam8/kEq2Gain", kDrumKey72, "47 48 2C",
     1, false, 0},
    {"drum key: the last parameter has none", "FCkVoiceElementParam8/kCommonLfoBox3DepthRatio", kDrumKey72, "", 0,
     false, -1},
};

// Takes a span so that tables of different lengths can use it. The ASSERT below returns from this
// function, so a row that wrongly has or lacks an address ends its table, while mismatches in the
// other fields are reported and the loop goes on.
void expectRows(std::span<const Case> rows)
{
    for (const Case& row : rows) {
        // The trace lasts for one pass of the loop, so a failure shows its own row and none of the
        // earlier ones.
        SCOPED_TRACE(row.what);
        const OracleAddress got = oracle().lookup(row.named, row.context);
        const bool addressed = row.address[0] != '\0';
        // Has to come before the checks below, which need a result that really has an address.
        ASSERT_EQ(got.addressed, addressed) << got.table << " " << got.entry;
        if (!addressed)
            continue;
        EXPECT_EQ(hex(got.addressBytes()), row.address) << got.table << " " << got.entry;
        EXPECT_EQ(got.width, row.width);
        EXPECT_EQ(got.shared, row.shared);
        // The oracle's field is a flag while the row holds a part number, so this compares just
        // whether a selection is due. The number itself is checked in the message below.
        EXPECT_EQ(got.partSelect, row.partSelect >= 0);
        // The part is the one data byte before the closing F7: a row with 3 expects F0 43 10 7F 1C
        // 00 0D 00 00 03 F7.
        if (row.partSelect >= 0)
            EXPECT_EQ(got.partSelectMessage(),
                      concat({fromHex("F0 43 10 7F 1C 00 0D 00 00"), Bytes{static_cast<unsigned char>(row.partSelect)},
                              fromHex("F7")}));
    }
}

TEST(AddressOracle, GivesTheAddressOfEachNamedParameter)
{
    expectRows(kCases);
}

// Kept as a test of its own because a failed ASSERT ends the table it occurs in; the other table
// is still checked in full.
TEST(AddressOracle, GivesTheMapsAddressesForTheControlsThePagesTurn)
{
    expectRows(kTurnedControls);
}

// The address 47 48 0B names the drum key but no part, so the part must be selected first. Sent
// the other way round, the change would precede the selection meant for it.
TEST(AddressOracle, PrecedesVoiceAreasInMultiModeWithThePartSelection)
{
    // The key comes from the 72 in the name, not from the context's element, which is 0 here. The
    // context supplies the part, 2, and the drum voice type.
    const OracleAddress key =
        oracle().lookup("FE72kVoiceElementParam8/kChorusSendLevel", in(OracleMode::Multi, 2, 0, 1));
    const auto messages = key.messages(0x40);
    // Stops the test before the indexing below could reach past the end of a shorter list.
    ASSERT_EQ(messages.size(), 2u);
    EXPECT_EQ(messages[0], fromHex("F0 43 10 7F 1C 00 0D 00 00 02 F7"));
    EXPECT_EQ(messages[1], fromHex("F0 43 10 7F 1C 00 47 48 0B 40 F7"));
}

// MIDI data bytes must keep their top bit clear, so a value is cut into groups of seven bits and
// padded with leading zero groups to the parameter's width.
TEST(AddressOracle, WritesWireValuesInSevenBitGroupsHighFirst)
{
    EXPECT_EQ(AddressOracle::dataBytes(5, 1), fromHex("05"));
    // 389 is 3 * 128 + 5, hence 03 05.
    EXPECT_EQ(AddressOracle::dataBytes(389, 2), fromHex("03 05"));
    // 524292 is 32 * 16384 + 4. The 32 falls into the second group as hex 20, and the groups
    // without a share stay 00.
    EXPECT_EQ(AddressOracle::dataBytes(524292, 4), fromHex("00 20 00 04"));

    // The device number goes into the low half of the third byte, turning 10 into 13. The value
    // 100 appears as 64 before F7.
    OracleContext context = in(OracleMode::Multi, 4);
    context.device = 3;
    EXPECT_EQ(oracle().lookup("FEkMultiPartParam8/kVolume", context).change(100),
              fromHex("F0 43 13 7F 1C 00 37 04 0E 64 F7"));
    // Voice mode has no address for part 3, and the answer is then an empty list and not a message
    // with a made-up address.
    EXPECT_TRUE(oracle().lookup("FEkMultiPartParam8/kVolume", in(OracleMode::Voice, 3)).messages(1).empty());
}

// A name has an address for each character and goes out in as many changes. Characters beyond the
// given text are sent as 00, so the full length is always written.
TEST(AddressOracle, SendsANameOneCharacterAtATime)
{
    const OracleAddress name = oracle().lookup("FEkVoiceCommon/kName", in(OracleMode::Multi, 1));
    ASSERT_TRUE(name.name);
    const auto messages = name.nameChanges("Ab");
    ASSERT_EQ(messages.size(), 40u); // 20 characters, each after the part selection
    // Even indexes hold part selections, and character k sits at index 2k + 1. Index 3 is
    // therefore the b (62) at low byte 01, and index 39 is character 19 at low byte 13, past the
    // end of the text and so 00.
    EXPECT_EQ(messages[0], fromHex("F0 43 10 7F 1C 00 0D 00 00 01 F7"));
    EXPECT_EQ(messages[1], fromHex("F0 43 10 7F 1C 00 40 00 00 41 F7"));
    EXPECT_EQ(messages[3], fromHex("F0 43 10 7F 1C 00 40 00 01 62 F7"));
    EXPECT_EQ(messages[39], fromHex("F0 43 10 7F 1C 00 40 00 13 00 F7"));

    // This name has a length of its own, 8 characters at low bytes 00 to 07, and its area follows
    // from the bound number, not from a part.
    OracleContext quickSetup;
    quickSetup.bound = 1;
    const OracleAddress setup = oracle().lookup("FDkSystemQuickSetup/kName", quickSetup);
    ASSERT_EQ(setup.characterAddresses.size(), 8u);
    EXPECT_EQ(setup.characterAddresses[0], fromHex("00 51 00"));
    EXPECT_EQ(setup.characterAddresses[7], fromHex("00 51 07"));
    // A known entry that is not sent gives a result without an address. It does not throw, unlike
    // the unknown texts in the next test.
    EXPECT_FALSE(oracle().lookup("FEkVoiceCommon/kType", in(OracleMode::Multi)).addressed);
}

// A misspelt name must not pass for a parameter that simply has no address, because a test
// expecting nothing to be sent would then succeed for the wrong reason. Such texts therefore
// throw.
TEST(AddressOracle, RefusesTextsThatAreNoNamedAddress)
{
    // In order: an unknown table, an unknown parameter, no prefix, a part beyond the last (10 is
    // read as hex, so 16), a key one above the 72 used earlier, no parameter after the table, and
    // a prefix with a G, which is no hex digit.
    for (const char* text :
         {"FEkNoSuchTable/kVolume", "FEkMultiPartParam8/kNoSuchParameter", "kMultiPartParam8/kPan",
          "10kMultiPartParam8/kPan", "FE73kVoiceElementParam8/kPan", "FEkMultiPartParam8", "0GkMultiPartParam8/kPan"}) {
        SCOPED_TRACE(text);
        // EXPECT_THROW lets the loop continue, so one run reports every text that is wrongly
        // accepted.
        EXPECT_THROW(oracle().lookup(text, in(OracleMode::Multi)), std::invalid_argument);
    }
}

} // namespace
