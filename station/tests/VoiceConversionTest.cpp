/*
 * Converts voices from hand-built source records and checks every kind of node in the result. The
 * older layouts are one block with elements or keys at fixed distances, while a SarvoWUQ voice is
 * a run of sized records. readVoice() takes the output in its fixed order, fills the fixture's
 * models with the nodes that occur once and returns the element images as bytes. Since one element
 * node serves for all of them, a test puts an image back with element() before it looks at that
 * element's parameters.
 */
#include "station/tests/ConverterTestSupport.h"

#include "parammodel/ArpeggioParameterModel.h"
#include "parammodel/MultiParameterModel.h"
#include "parammodel/VoiceParameterModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

using namespace ContSrv;
using namespace StationTest;

namespace {

using Voice = CMA::VoiceParameterModel;

// Older voice layouts, from the older instruments' byte positions.
constexpr std::size_t sarvoSize = 312 + 4 * 159;
// A LudoYOZ element is 2 bytes longer than a SarvoYOZ one, so the whole voice takes 956 bytes
// instead of 948.
constexpr std::size_t ludoSize = 312 + 4 * 161;
constexpr std::size_t drumSize = 265 + 73 * 50;

struct Series {
    const char* name;
    std::uint32_t (ContentConverter::*routine)(Data&, Data&);
    std::size_t size;
    std::size_t elementSize;
    bool ludo;
};
const Series normalSeries[] = {
    {"SarvoYOZ", &ContentConverter::convertVoiceFromSarvoYOZ, sarvoSize, 159, false},
    {"LudoYOZ", &ContentConverter::convertVoiceFromLudoYOZ, ludoSize, 161, true},
};

// Where each sampled element parameter comes from, per series: a byte, a
// 14-bit value (high byte given) or a bit; -1 for a constant.
struct ElementCase {
    const char* what;
    std::uint16_t index;
    int sarvoByte;
    int ludoByte;
    bool wide;
    int bit; // -1: the whole byte
    std::uint8_t set;
    std::uint32_t expected;
};
// A wide case stores 1 in the high byte, worth 128, and its own value in the next byte: 0x10 gives
// 128 + 16 = 144, and 0x7F gives 128 + 127 = 255.
const ElementCase elementCases[] = {
    {"pan", 6, 8, 8, false, -1, 30, 30},
    {"element level", 33, 29, 30, false, -1, 99, 99},
    {"level velocity sensitivity", 34, 30, 31, false, -1, 70, 70},
    {"level scaling offset 1 (14-bit)", 55, 49, 50, true, -1, 0x10, 144},
    {"filter cutoff (14-bit)", 85, 90, 92, true, -1, 0x7F, 255},
    {"distance (14-bit)", 90, 99, 101, true, -1, 0x05, 133},
    {"LFO set 2 switch, bit 1 of 27", 29, 27, 27, false, 1, 0x02, 1},
    {"LFO set 1 switch, bit 0 of 27 clear", 28, 27, 27, false, 0, 0x00, 0},
    {"control box 6 switch, bit 5 of 25", 27, 25, 25, false, 5, 0x20, 1},
    {"key on delay tempo, byte - 5", 31, 28, 28, false, -1, 12, 7},
    {"EQ low gain 0 becomes 64", 122, 143, 145, false, -1, 0, 64},
    {"EQ high gain", 124, 146, 148, false, -1, 40, 40},
    {"HPF key follow", 118, 136, 138, false, -1, 80, 80},
    {"element LFO wave", 125, 147, 149, false, -1, 2, 2},
    {"FEG time key follow centre", 108, 138, 140, false, -1, 61, 61},
};

// Three models are needed because a voice content also holds nodes of the other two: reverb,
// chorus and a part EQ from multi, the common node and one part from arpeggio. SetUp() leaves the
// voice normal, so a drum test has to change the type before it reads.
class Voices : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(voice.start(false), ModelSrv::ModelRes_Success);
        ASSERT_EQ(multi.start(false), ModelSrv::ModelRes_Success);
        ASSERT_EQ(arpeggio.start(false), ModelSrv::ModelRes_Success);
        voice.initialize(Voice::VoiceType_Normal, true);
        multi.initialize(true);
        arpeggio.initialize(false, true, false);
    }

    Data convert(std::uint32_t (ContentConverter::*routine)(Data&, Data&), const Bytes& record,
                 std::uint32_t expected = ContRes_Success)
    {
        Data in = dataOf(record, OpenMode_Read);
        Data out(OpenMode_ReadWrite, 0);
        EXPECT_EQ((converter.*routine)(in, out), expected);
        EXPECT_EQ(bytesOf(in), record) << "the older record is never written";
        out.rewind();
        return out;
    }

    // Reads a voice content: the elements' images are kept.
    std::vector<Bytes> readVoice(Data& out, std::uint32_t elementSum)
    {
        std::vector<Bytes> elements;
        EXPECT_EQ(ContentConverter::readNodeImage(out, voice.common), ContRes_Success);
        EXPECT_EQ(ContentConverter::readNodeImage(out, voice.insertion), ContRes_Success);
        EXPECT_EQ(ContentConverter::readNodeImage(out, multi.reverb), ContRes_Success);
        EXPECT_EQ(ContentConverter::readNodeImage(out, multi.chorus), ContRes_Success);
        // The count stands between the chorus and the elements, so four images lie before it; the
        // failure tests rely on that number.
        std::uint32_t count = 0;
        EXPECT_EQ(ContentConverter::readCount(out, count), ContRes_Success);
        EXPECT_EQ(count, elementSum);
        for (std::uint32_t i = 0; i < count; ++i) {
            // Each element is read into the same node, and its image is taken out at once because
            // the next read replaces it.
            voice.elements[0].param8.changeCorrectType(false);
            EXPECT_EQ(ContentConverter::readNodeImage(out, voice.elements[0]), ContRes_Success);
            voice.elements[0].param8.changeCorrectType(true);
            elements.push_back(imageOf(voice.elements[0]));
        }
        EXPECT_EQ(ContentConverter::readNodeImage(out, multi.parts[0].eq), ContRes_Success);
        EXPECT_EQ(ContentConverter::readNodeImage(out, arpeggio.common), ContRes_Success);
        EXPECT_EQ(ContentConverter::readNodeImage(out, arpeggio.parts[0]), ContRes_Success);
        EXPECT_EQ(static_cast<std::uint64_t>(out.tell()), out.getSize());
        return elements;
    }

    // Puts an element image back into the element node.
    void element(const Bytes& image)
    {
        voice.elements[0].param8.changeCorrectType(false);
        // The bytes are wrapped as an image again, the form readNodeImage() takes, and are read
        // between the same false and true calls as in readVoice().
        Data data = dataOf(ContentBytes().image(image).bytes);
        ASSERT_EQ(ContentConverter::readNodeImage(data, voice.elements[0]), ContRes_Success);
        voice.elements[0].param8.changeCorrectType(true);
    }

    TestConverter converter;
    Voice voice{nullptr, 0, CMA::VoiceModelSpec{1, 2, 1}};
    CMA::MultiParameterModel multi{nullptr, CMA::MultiModelSpec{1, 1, 2}};
    CMA::ArpeggioParameterModel arpeggio{nullptr};
};

Bytes olderVoice(std::size_t size, std::size_t elementSize)
{
    Bytes record(size, 0);
    const char name[] = "Pad/Str:1  ";
    // Ten bytes hold the nine characters and one blank. The name is expected back as Pad_Str_1, so
    // slash and colon become underscores and the blank at the end goes.
    std::memcpy(record.data(), name, 10);
    record[12] = 4; // category 4/3 becomes 15/1
    record[13] = 3;
    record[246] = 4; // controller set 1 destination 4 becomes 1
    record[284] = 2; // LFO set 1 destination 2 + 64
    for (std::size_t e = 0; e < 4; ++e) {
        unsigned char* element = record.data() + 312 + elementSize * e;
        element[0] = 1; // switched on, preset waveform 0
    }
    return record;
}

TEST_F(Voices, NormalVoicesOfBothSeries)
{
    for (const Series& series : normalSeries) {
        Bytes record = olderVoice(series.size, series.elementSize);
        unsigned char* first = record.data() + 312;
        for (const ElementCase& c : elementCases) {
            const int byte = series.ludo ? c.ludoByte : c.sarvoByte;
            // A bit is or-ed in because cases share a byte, and a plain store would wipe what an
            // earlier case has set. Byte 27 becomes 0x02 for the LFO set 2 switch and stays 0x02
            // when the next case adds 0x00, so bit 0 is tested as clear beside a set bit.
            first[byte] = static_cast<unsigned char>(c.wide ? 0x01 : (c.bit < 0 ? c.set : first[byte] | c.set));
            if (c.wide)
                first[byte + 1] = c.set;
        }
        // Break points out of order are stored as they are.
        const std::uint8_t breakPoints[] = {100, 50, 70, 20};
        // The four bytes lie directly before level scaling offset 1, at 45 to 48 ahead of 49 or at
        // 46 to 49 ahead of 50, so they leave that case's bytes alone.
        std::memcpy(first + (series.ludo ? 46 : 45), breakPoints, 4);
        Data out = convert(series.routine, record);
        // The older record has 4 elements but the content has 8; the loop at the end expects the
        // four added ones to be switched off.
        const std::vector<Bytes> elements = readVoice(out, 8);
        ASSERT_EQ(elements.size(), 8u);

        char name[21] = {};
        voice.common.name.getFromServer(name, ModelSrv::ModelPartIndex_All, &voice, false);
        EXPECT_STREQ(name, "Pad_Str_1") << series.name;
        EXPECT_EQ(value(voice.common.param8, 0), 15u);
        EXPECT_EQ(value(voice.common.param8, 1), 1u);
        EXPECT_EQ(value(voice.common.param8, 40), 1u) << "destinations go through the map";
        // This destination is shifted by a fixed amount: 2 + 64 = 66.
        EXPECT_EQ(value(voice.common.param8, 68), 66u);
        EXPECT_EQ(value(voice.common.param8, 22), 8u);

        element(elements[0]);
        for (const ElementCase& c : elementCases)
            EXPECT_EQ(value(voice.elements[0].param8, c.index), c.expected) << series.name << ": " << c.what;
        for (std::uint16_t k = 0; k < 4; ++k)
            EXPECT_EQ(value(voice.elements[0].param8, static_cast<std::uint16_t>(51 + k)), breakPoints[k]);
        EXPECT_EQ(value(voice.elements[0].param8, 40), series.ludo ? 0u : 127u) << "AEG sustain time";
        for (std::uint8_t e = 0; e < 8; ++e) {
            element(elements[e]);
            EXPECT_EQ(value(voice.elements[0].param8, 0), e < 4 ? 1u : 0u) << series.name << " element " << int(e);
            if (e < 4)
                EXPECT_EQ(value(voice.elements[0].param8, 2), e) << "the group number is the position";
        }
    }
}

TEST_F(Voices, FlatFilterSegments)
{
    // Levels are 14-bit values at 108 to 116 (SarvoYOZ), the hold time at
    // 103 and the attack, decay 1 and decay 2 times at 104 to 106.
    struct Case {
        const char* what;
        std::uint8_t levels[5];
        std::uint8_t holdTime;
        std::uint32_t attack, decay1, decay2;
    };
    // The levels are those of hold, attack, decay 1 and decay 2, then a last one. With {64, 64,
    // 10, 20, 30} the attack begins and ends at 64, so its time of 30 becomes 0, but a hold time
    // of 5 keeps it. With {10, 50, 0, 0, 30} decay 2 is flat at level 0 and its 32 becomes 0,
    // while a flat decay 2 at level 40 keeps its time. When all five levels are equal, no time
    // changes.
    const Case cases[] = {
        {"all equal keeps the times", {64, 64, 64, 64, 64}, 0, 30, 31, 32},
        {"hold and attack equal", {64, 64, 10, 20, 30}, 0, 0, 31, 32},
        {"the same with a hold time", {64, 64, 10, 20, 30}, 5, 30, 31, 32},
        {"attack to decay 1 flat after a flat attack", {64, 64, 64, 20, 30}, 0, 0, 0, 32},
        {"decay 1 flat at level 0", {10, 0, 0, 20, 30}, 0, 30, 0, 32},
        {"decay 2 flat at 0 after a rise", {10, 50, 0, 0, 30}, 0, 30, 31, 0},
        {"decay 2 flat above 0 after a rise", {10, 50, 40, 40, 30}, 0, 30, 31, 32},
    };
    for (const Case& c : cases) {
        Bytes older(159, 0);
        older[0] = 1;
        older[103] = c.holdTime;
        older[104] = 30;
        older[105] = 31;
        older[106] = 32;
        // Only the low bytes, 109 to 117, are written; the high bytes stay 0, so each level is the
        // number in the table.
        for (int k = 0; k < 5; ++k)
            older[109 + 2 * k] = c.levels[k];
        voice.elements[0].initialize(true);
        converter.fillElement(voice.elements[0], older.data(), 0, false);
        EXPECT_EQ(value(voice.elements[0].param8, 93), c.attack) << c.what;
        EXPECT_EQ(value(voice.elements[0].param8, 94), c.decay1) << c.what;
        EXPECT_EQ(value(voice.elements[0].param8, 95), c.decay2) << c.what;
    }
}

TEST_F(Voices, DrumVoicesAndTheirKeys)
{
    // Key n starts at 265 + 50 * n, so key 1 starts at 315. The 71 keys not named here stay zero.
    Bytes record(drumSize, 0);
    record[265 + 50 * 0 + 0] = 1; // key 0: on, preset waveform
    record[265 + 50 * 1 + 0] = 1; // key 1: wave select 1, switched off
    record[265 + 50 * 1 + 1] = 1;
    record[265 + 50 * 0 + 19] = 90; // key 0 element level
    record[265 + 50 * 0 + 46] = 0;  // EQ low gain 0 becomes 64
    Data out = convert(&ContentConverter::convertDrumVoiceFromSarvoYOZ, record);
    // The type has to change before readVoice(), because SetUp() has initialised the voice as
    // normal.
    voice.initialize(Voice::VoiceType_Drum, true);
    const std::vector<Bytes> keys = readVoice(out, 73);
    ASSERT_EQ(keys.size(), 73u);
    element(keys[0]);
    EXPECT_EQ(value(voice.elements[0].param8, 0), 1u);
    EXPECT_EQ(value(voice.elements[0].param8, 33), 90u);
    EXPECT_EQ(value(voice.elements[0].param8, 122), 64u);
    element(keys[1]);
    EXPECT_EQ(value(voice.elements[0].param8, 0), 0u);
    // The fixture's converter does not take over a waveform with select 1: the key is switched
    // off, its select becomes 0 and its waveform 1. The SarvoWUQ case without leave expects the
    // same three values.
    EXPECT_EQ(value(voice.elements[0].param8, 1), 0u);
    EXPECT_EQ(value(voice.elements[0].param16, 0), 1u);
}

TEST_F(Voices, ArpeggioTypeInNoSlot)
{
    Bytes record = olderVoice(sarvoSize, 159);
    record[20] = 0x00; // type 9, in no slot
    record[21] = 0x09;
    record[22] = 1;
    // The five slots get the types 62, 64, 66, 68 and 70, so 9 is in none of them.
    for (std::size_t slot = 42; slot <= 50; slot += 2)
        record[slot + 1] = static_cast<unsigned char>(20 + slot);
    Data out = convert(&ContentConverter::convertVoiceFromSarvoYOZ, record);
    readVoice(out, 8);
    EXPECT_EQ(value(arpeggio.common.param8, 6), 0u);
    EXPECT_EQ(value(arpeggio.common.param8, 0), 1u);
    // The type found in no slot takes the first place, where 62 would have been; the second place
    // keeps 64 from slot 44.
    EXPECT_EQ(value(arpeggio.parts[0].param16, 0), ContentConverter::convertArpeggioNumber(9));
    EXPECT_EQ(value(arpeggio.parts[0].param16, 1), ContentConverter::convertArpeggioNumber(20 + 44));
}

TEST_F(Voices, ShortRecordsWriteNothing)
{
    // One byte less than the full layout is enough for a refusal before the first image, and an
    // empty record gives the same result.
    const std::pair<std::uint32_t (ContentConverter::*)(Data&, Data&), std::size_t> cases[] = {
        {&ContentConverter::convertVoiceFromSarvoYOZ, sarvoSize - 1},
        {&ContentConverter::convertVoiceFromLudoYOZ, ludoSize - 1},
        {&ContentConverter::convertDrumVoiceFromSarvoYOZ, drumSize - 1},
        {&ContentConverter::convertDrumVoiceFromSarvoYOZ, 0},
    };
    for (const auto& [routine, size] : cases)
        EXPECT_EQ(convert(routine, Bytes(size, 0), ContRes_BadFileFormat).getSize(), 0u) << size;
}

// ---- SarvoWUQ

ContentBytes wuqVoice(std::uint8_t elementSumByte, std::uint32_t elements, std::uint8_t waveSelect)
{
    // The two counts are independent: byte 50 decides between a normal voice (8) and a drum voice
    // (9), while the number in front of the elements tells how many follow. A test may therefore
    // pair byte 50 = 8 with 2 elements.
    ContentBytes in;
    Bytes common(124, 0);
    std::memcpy(common.data(), "Wuq Voice", 9);
    common[50] = elementSumByte;
    common[28 + 59] = 3; // common parameter 59, the LFO speed
    in.u32(124).raw(common).u32(168).raw(Bytes(168, 0)).u32(48).raw(Bytes(48, 0)).u32(48).raw(Bytes(48, 0));
    in.u32(elements);
    for (std::uint32_t i = 0; i < elements; ++i) {
        Bytes element(140, 0);
        // Element bytes 0, 1, 9 and 33 are checked as the parameters of the same numbers.
        element[0] = 1;
        element[1] = waveSelect;
        element[136] = 5; // waveform 5, low byte first
        element[9] = 70;  // scaling pan depth, not written for a drum key
        element[33] = 80; // element level
        in.u32(140).raw(element);
    }
    in.u32(8).raw(Bytes(8, 64)).u32(12).raw(Bytes(12, 0)).u32(52).raw(Bytes(52, 0));
    return in;
}

TEST_F(Voices, WuqNormalAndDrum)
{
    // A normal voice; a user waveform with and without the server's leave.
    struct Case {
        const char* what;
        bool userWaveforms;
        std::uint8_t waveSelect;
        std::uint32_t wave, select, switched;
    };
    // Waveform 5 survives with select 0, or with select 1 when user waveforms are allowed. Without
    // leave, the element falls back to waveform 1 with select 0 and is switched off.
    const Case cases[] = {
        {"preset", false, 0, 5, 0, 1},
        {"user, allowed", true, 1, 5, 1, 1},
        {"user, not allowed", false, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        TestConverter withUser(c.userWaveforms);
        Data in = dataOf(wuqVoice(8, 2, c.waveSelect).bytes);
        Data out(OpenMode_ReadWrite, 0);
        ASSERT_EQ(withUser.convertVoiceFromSarvoWUQ(in, out), ContRes_Success) << c.what;
        out.rewind();
        const std::vector<Bytes> elements = readVoice(out, 2);
        element(elements[0]);
        EXPECT_EQ(value(voice.elements[0].param16, 0), c.wave) << c.what;
        EXPECT_EQ(value(voice.elements[0].param8, 1), c.select) << c.what;
        EXPECT_EQ(value(voice.elements[0].param8, 0), c.switched) << c.what;
        EXPECT_EQ(value(voice.elements[0].param8, 9), 70u);
        EXPECT_EQ(value(voice.common.param8, 59), 3u);
    }

    // Byte 50 above 8: a drum voice whose skipped parameters keep their
    // initial values (a voice initialised as normal, then as drum).
    Data out = convert(&ContentConverter::convertVoiceFromSarvoWUQ, wuqVoice(9, 3, 0).bytes);
    // The cases above read normal voices, so the type changes only at this point.
    voice.initialize(Voice::VoiceType_Drum, true);
    Voice fresh{nullptr, 0, CMA::VoiceModelSpec{1, 2, 1}};
    ASSERT_EQ(fresh.start(false), ModelSrv::ModelRes_Success);
    fresh.initialize(Voice::VoiceType_Normal, true);
    fresh.initialize(Voice::VoiceType_Drum, true);
    const std::vector<Bytes> keys = readVoice(out, 3);
    // The input holds 3 for this parameter and 70 for element parameter 9; a drum voice must show
    // the initial values instead.
    EXPECT_EQ(value(voice.common.param8, 59), value(fresh.common.param8, 59));
    element(keys[0]);
    EXPECT_EQ(value(voice.elements[0].param8, 33), 80u);
    EXPECT_EQ(value(voice.elements[0].param8, 9), value(fresh.elements[0].param8, 9));
}

TEST_F(Voices, WuqFailures)
{
    ContentBytes wrongInsertion;
    wrongInsertion.u32(124).raw(Bytes(124, 0)).u32(124).raw(Bytes(124, 0));
    const Bytes whole = wuqVoice(8, 1, 0).bytes;
    // Ten bytes less leave 42 of the 52 in the last record, the arpeggio part.
    const Bytes cut(whole.begin(), whole.end() - 10);
    struct Case {
        const char* what;
        Bytes in;
        std::uint32_t result;
        int images;
        // Only zero or not zero matters: zero wants the output to end right after the counted
        // images, another value wants more bytes behind them.
        std::uint64_t rest;
    };
    // A count that is too high, 9 for a normal voice or 74 for a drum voice, is refused before it
    // is written, so the output ends after four images. The cut arpeggio part is met later, when
    // more than those images is already out.
    const Case cases[] = {
        {"insertion record of the wrong size", wrongInsertion.bytes, ContRes_BadFileFormat, 1, 0},
        {"nine elements", wuqVoice(8, 9, 0).bytes, ContRes_BadFileFormat, 4, 0},
        {"seventy-four keys", wuqVoice(9, 74, 0).bytes, ContRes_BadFileFormat, 4, 0},
        {"arpeggio part cut short", cut, ContRes_ReadError, 4, 4 + 3 * 4 + 140 + 8 + 12 + 3 * 4},
    };
    for (const Case& c : cases) {
        Data out = convert(&ContentConverter::convertVoiceFromSarvoWUQ, c.in, c.result);
        for (int i = 0; i < c.images; ++i)
            ASSERT_EQ(ContentConverter::skipImage(out), ContRes_Success) << c.what;
        if (c.rest == 0)
            EXPECT_EQ(static_cast<std::uint64_t>(out.tell()), out.getSize()) << c.what;
        else
            EXPECT_GT(out.getSize(), static_cast<std::uint64_t>(out.tell())) << c.what;
    }
}

} // namespace
