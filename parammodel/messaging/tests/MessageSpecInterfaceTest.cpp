/*
 * Tests the lookup that turns a parameter index into a three-byte message address, and the
 * conversion of values into the form that is sent. A spec is first initialised with a parameter
 * block and a mode; from these it picks an address table and, for repeated objects, the instance
 * number. The tests go through modes, voice types, instances and table ends, comparing addresses
 * as text, and then check converted values. The engine fixture supplies the real models whose
 * blocks are passed in.
 */
#include "parammodel/messaging/messages/MessageSpecInterfaces.h"

#include "parammodel/messaging/messages/SysExAddressTables.h"
#include "tests/support/EngineFixture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

using namespace CMA;

namespace {

// Short names for the mode values, which are passed both to init and to each lookup.
constexpr std::uint32_t Voice = StmcSrv::StateTyp_GeneralVoice;
constexpr std::uint32_t Performance = StmcSrv::StateTyp_GeneralPerformance;
constexpr std::uint32_t Multi = StmcSrv::StateTyp_GeneralMulti;
constexpr std::uint32_t Demo = StmcSrv::StateTyp_GeneralDemo;

// "hh mm ll" where the index has an address in mode, none otherwise.
template <class T>
std::optional<std::string> addressOf(MeassageSpecInterface<T>& spec, ModelSrv::ModelPart* part, std::uint32_t mode,
                                     std::uint16_t index)
{
    // init has to come first, because the address can depend on the block's instance and on the
    // voice type. The existence check then guards the three address calls, which are made just for
    // an index that has an entry.
    spec.init(part, mode);
    if (!spec.isCommandToParameterExists(mode, index))
        return std::nullopt;
    // Three two-digit bytes, two spaces and the end mark take 9 characters, so 16 leave room.
    char text[16];
    std::snprintf(text, sizeof text, "%02X %02X %02X", spec.addressHigh(mode, index), spec.addressMid(mode, index),
                  spec.addressLow(mode, index));
    return std::string(text);
}

void setVoiceType(Assistant& a, std::uint16_t part, std::uint8_t type)
{
    // The type decides between the normal and the drum tables, so addresses looked up afterwards
    // can differ for the same block and index.
    a.getVoiceModel(part)->common.type.writeValue(type, true);
}

} // namespace

TEST(MessageSpec, FamiliesByModeAndVoiceType)
{
    Testing::Engine engine;
    Assistant& a = engine.assistant;
    VoiceParameterModel* voice0 = a.getVoiceModel(0);
    auto* voiceCommon = &voice0->common.param8;
    auto* multiCommon = &a.getMultiModel()->common.param8;

    // Four table pairs in the order performance, multi, normal voice and drum voice. The mode
    // picks among the first two and the voice pair, and the voice type picks within the latter.
    CommonParamsSysExSpecIFaceTableForAllMode<std::uint8_t> reverb8(
        2, SysExTable(sysExPerfReverbParam8AddrTable, sysExPerfReverbParam8SpecTable),
        SysExTable(sysExMultiReverbParam8AddrTable, sysExMultiReverbParam8SpecTable),
        SysExTable(sysExNormalVoiceReverbParam8AddrTable, sysExNormalVoiceReverbParam8SpecTable),
        SysExTable(sysExDrumVoiceReverbParam8AddrTable, sysExDrumVoiceReverbParam8SpecTable));
    // This spec is handed the multi's block even in voice mode, so it needs the assistant to learn
    // the type of the current voice.
    reverb8.initAssistant(&a);
    VoiceCommonParam8SysExSpecInterfaceTable voiceSpec;
    CommonNameSysExSpecIFaceTableForPerfMode multiName;
    MultiCommonParam8SysExSpecInterfaceTable multiSpec;

    EXPECT_EQ(addressOf(reverb8, multiCommon, Performance, 0), "30 01 24");
    EXPECT_EQ(addressOf(reverb8, multiCommon, Multi, 1), "36 01 25");
    EXPECT_EQ(addressOf(reverb8, multiCommon, Voice, 0), "40 01 24");
    // Demo has no table, so the result is empty and not an address from another mode.
    EXPECT_EQ(addressOf(reverb8, multiCommon, Demo, 0), std::nullopt);
    EXPECT_EQ(addressOf(voiceSpec, voiceCommon, Voice, 5), "40 00 1F");
    // In multi the voice's own address stays the same as in voice mode; performance offers none
    // for this block.
    EXPECT_EQ(addressOf(voiceSpec, voiceCommon, Multi, 5), "40 00 1F");
    EXPECT_EQ(addressOf(voiceSpec, voiceCommon, Performance, 5), std::nullopt);
    EXPECT_EQ(addressOf(multiSpec, multiCommon, Performance, 0) != std::nullopt, true);
    EXPECT_FALSE(multiName.isCommandToModeExists(Performance)) << "the multi name is not sent in performance";
    EXPECT_TRUE(multiName.isCommandToModeExists(Multi));

    // From here on the same blocks and indices are looked up again: the high byte moves from 40 to
    // 46, while middle and low stay the same.
    setVoiceType(a, 0, SpecVoiceType_Drum);
    EXPECT_EQ(addressOf(reverb8, multiCommon, Voice, 0), "46 01 24");
    EXPECT_EQ(addressOf(reverb8, multiCommon, Voice, 1), "46 01 25");
    EXPECT_EQ(addressOf(voiceSpec, voiceCommon, Voice, 5), "46 00 1F");
    EXPECT_EQ(addressOf(voiceSpec, voiceCommon, Voice, 6), std::nullopt) << "normal-voice only";
    // Index 19 gives low byte 13 in hexadecimal, which is 19, so this name's characters follow one
    // another from 0.
    EXPECT_EQ(addressOf(multiName, multiCommon, Multi, 19), "36 00 13");
}

TEST(MessageSpec, InstanceNumbersAsMidByte)
{
    Testing::Engine engine;
    Assistant& a = engine.assistant;
    MultiParameterModel* multi = a.getMultiModel();

    PartParam8SysExSpecIFaceTableForMultiMode part8;
    // Part 5 appears as the middle byte 05. Index 54 leaves this scheme and has one fixed address,
    // whichever part is asked.
    EXPECT_EQ(addressOf(part8, &multi->parts[5].param8, Multi, 1), "37 05 04");
    EXPECT_EQ(addressOf(part8, &multi->parts[5].param8, Multi, 54), "36 00 4C") << "shared switch address";

    AudioPartParam8SysExSpecIFaceTableForMultiMode audio;
    // Audio parts count from 40 in the middle byte, so part 1 becomes 41. Index 7 exists on part 0
    // alone, at the same shared address as index 54 above.
    EXPECT_EQ(addressOf(audio, &multi->audioInputParts[1].param8, Multi, 0), "39 41 00");
    EXPECT_EQ(addressOf(audio, &multi->audioInputParts[1].param8, Multi, 7), std::nullopt);
    EXPECT_EQ(addressOf(audio, &multi->audioInputParts[0].param8, Multi, 7), "36 00 4C");
    EXPECT_EQ(addressOf(audio, &multi->audioInputParts[0].param8, Voice, 0), "00 40 00");

    PartEqParamsSysExSpecIFaceTableForAllMode eq;
    // The assistant is needed to get from an EQ node to the part that owns it.
    eq.initAssistant(&a);
    EXPECT_EQ(addressOf(eq, &multi->parts[3].eq.param8, Multi, 1), "37 03 32") << "the part owning the EQ node";
    EXPECT_EQ(addressOf(eq, &multi->parts[3].eq.param8, Voice, 1), "40 00 2E") << "the voice record's own mid";

    VoiceElementParam8SpecInterface element;
    auto* element3 = &a.getVoiceModel(0)->elements[3].param8;
    EXPECT_EQ(addressOf(element, element3, Voice, 0), "41 03 00");
    // The instance replaces the middle byte in both address groups, so element 3 keeps its 03 when
    // the high byte changes to 42.
    EXPECT_EQ(addressOf(element, element3, Voice, 84), "42 03 00") << "entries with their own high byte too";

    MasterZoneParam8SysExSpecInterfaceTable zone;
    EXPECT_EQ(addressOf(zone, &a.getMasterModel()->zone[2].param8, Voice, 1), "32 02 00");
}

// Every lookup stays inside its table, whatever parameterSum says.
TEST(MessageSpec, LookupsAreBoundedByTheTable)
{
    Testing::Engine engine;
    Assistant& a = engine.assistant;
    auto* any = &a.getMultiModel()->common.param8;

    // The sum of 41 given here is larger than the table, which ends after index 17. Indices 18 to
    // 40 are below the sum and still must find nothing.
    CommonParamsSysExSpecIFaceTableForMultiMode<std::uint8_t> masterEq(
        41, SysExTable(sysExPerfMasterEqParam8AddrTable, sysExPerfMasterEqParam8SpecTable),
        SysExTable(sysExMultiMasterEqParam8AddrTable, sysExMultiMasterEqParam8SpecTable));
    SystemMasterSyeExSpecinterfaceTable<std::uint8_t> systemEq(
        41, SysExTable(sysExVoiceMasterEqParam8AddrTable, sysExVoiceMasterEqParam8SpecTable));
    CommonParamsSysExSpecIFaceTableForMultiMode<std::uint8_t> editorMulti(
        7, SysExTable(sysExAddPrfrmParam8AddrTable, sysExAddPrfrmParam8SpecTable),
        SysExTable(sysExAddMultiParam8AddrTable, sysExAddMultiParam8SpecTable));
    InsLParamsSysExSpecIFaceTableForVoiceMode insL;

    EXPECT_EQ(masterEq.parameterSum(), 41);
    EXPECT_NE(addressOf(masterEq, any, Multi, 17), std::nullopt);
    // 41 is the first index past the sum, and 0xFFFF is the largest the type can hold.
    for (std::uint16_t index : {18, 20, 40, 41, 0xFFFF}) {
        SCOPED_TRACE(index);
        EXPECT_EQ(addressOf(masterEq, any, Multi, index), std::nullopt);
        EXPECT_EQ(addressOf(systemEq, any, Voice, index), std::nullopt);
        EXPECT_EQ(masterEq.address(Multi, index), nullptr);
    }
    EXPECT_EQ(addressOf(editorMulti, any, Multi, 1), "64 04 00");
    EXPECT_EQ(addressOf(editorMulti, any, Multi, 6), std::nullopt);
    auto* insLBlock = &a.getVoiceModel(0)->insertion.param16;
    // The opposite case: a sum of 21 is smaller than the table, and indices up to 36 are still
    // found. The sum therefore cannot serve as the limit in either direction.
    EXPECT_EQ(insL.parameterSum(), 21);
    EXPECT_NE(addressOf(insL, insLBlock, Voice, 36), std::nullopt) << "all 37 entries are addressed";
    EXPECT_EQ(addressOf(insL, insLBlock, Voice, 37), std::nullopt);
}

TEST(MessageSpec, Conversions)
{
    Testing::Engine engine;
    Assistant& a = engine.assistant;

    SystemParam16SysExSpecInterfaceTable system16;
    SysExMessageBuffer buffer;
    buffer.setHeader(0x10, 0x00, 0x00, 0x02);
    // A 16-bit value is sent as four bytes of one nibble each, highest first: 0x1234 becomes 01 02
    // 03 04. The data starts behind the header, hence the offset below.
    system16.setValue(Voice, 0, buffer, system16.convertValue(nullptr, Voice, 0, 0x1234));
    const std::uint8_t* data = buffer.getSysExTopPointer() + SysExMessageBuffer::ParameterHeaderLength;
    ASSERT_EQ(buffer.getDataLength(), 4u);
    EXPECT_EQ(TestSupport::hex(data, 4), TestSupport::hex(TestSupport::fromHex("01 02 03 04")));

    MasterZoneParam8SysExSpecInterfaceTable zone;
    auto& zone2 = a.getMasterModel()->zone[2].param8;
    const std::uint8_t channel = 9, on = 1, off = 0;
    zone2.writeValue(&channel, 0, true);
    // Index 2 is switched off so that it adds nothing to the byte. What remains is 0x10 for the
    // switch at index 1 plus channel 9, which makes 0x19.
    zone2.writeValue(&off, 2, true);
    zone2.writeValue(&on, 1, true);
    EXPECT_EQ(zone.convertValue(&zone2, Voice, 1, 1), 0x19u);
    // The neighbouring switches are cleared first, so the result shows the bit of index 16 alone:
    // bit 2, or 0x04.
    for (std::uint16_t i = 12; i <= 16; ++i)
        zone2.writeValue(&off, i, true);
    zone2.writeValue(&on, 16, true);
    EXPECT_EQ(zone.convertValue(&zone2, Voice, 16, 1), 0x04u);

    PartParam8SysExSpecIFaceTableForMultiMode part8;
    // The two nibbles are split over two 7-bit bytes: 0x5A gives 5 * 128 + 10 = 650. The editor
    // part does the same at index 6, where 0x21 gives 257, but passes index 4 unchanged.
    EXPECT_EQ(part8.convertValue(nullptr, Multi, 13, 0x5A), 0x05u * 128 + 0x0A);
    AdditionalPartParam8MIDIMeassageSpecInterface editorPart;
    EXPECT_EQ(editorPart.convertValue(nullptr, Voice, 6, 0x21), 0x02u * 128 + 0x01);
    EXPECT_EQ(editorPart.convertValue(nullptr, Voice, 4, 0x21), 0x21u);
}

// Two 4-bit parameters share one byte: whichever changes, the byte carries
// the high one's stored value above the low one's; other indices pass.
TEST(MessageSpec, SharedNibbleBytes)
{
    Testing::Engine engine;
    Assistant& a = engine.assistant;
    MasterCommonParam8SysExSpecInterfaceTable master;
    VoiceCommonParam8SysExSpecInterfaceTable voice;
    MultiCommonParam8SysExSpecInterfaceTable multi;
    struct Case {
        const char* name;
        MeassageSpecInterface<std::uint8_t>* spec;
        ModelParams<std::uint8_t>* block;
        std::uint16_t high, low;
    };
    // The high nibble's index may be the larger or the smaller of the pair, and the two need not
    // be neighbours, as 33 and 2 in the multi show.
    const Case cases[] = {
        {"master common", &master, &a.getMasterModel()->common.param8, 6, 5},
        {"voice common", &voice, &a.getVoiceModel(0)->common.param8, 3, 4},
        {"multi common", &multi, &a.getMultiModel()->common.param8, 33, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Two different values make a swap visible: the right order gives 0x12, the wrong one
        // 0x21.
        const std::uint8_t high = 1, low = 2;
        c.block->writeValue(&high, c.high, true);
        c.block->writeValue(&low, c.low, true);
        std::uint8_t stored[2] = {};
        c.block->readValue(&stored[0], c.high, false);
        c.block->readValue(&stored[1], c.low, false);
        // The conversion takes the partner's nibble from the block, so both values have to be
        // stored as written before the result means anything.
        ASSERT_EQ(stored[0], high);
        ASSERT_EQ(stored[1], low);
        EXPECT_EQ(c.spec->convertValue(c.block, Voice, c.high, high), 0x12u);
        EXPECT_EQ(c.spec->convertValue(c.block, Voice, c.low, low), 0x12u);
        EXPECT_EQ(c.spec->convertValue(c.block, Voice, 0, 0x5A), 0x5Au) << "unshared index";
    }
}
