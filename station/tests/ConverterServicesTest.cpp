/*
 * Tests the converter's in-place services on voice and performance contents, and its conversion of
 * older key-bank records. The fixture writes contents from its own voice and multi models, hands
 * them to the converter as Data and compares bytes or codes afterwards. The helpers reuse a single
 * element node and a single part node, so an image must be taken before the next write, and a
 * helper call changes model state that later calls see. The key-bank tests set bytes of a 64-byte
 * record and read fields of the converted key bank.
 */
#include "station/tests/ConverterTestSupport.h"

#include "parammodel/MultiParameterModel.h"
#include "parammodel/VoiceParameterModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

using namespace ContSrv;
using namespace StationTest;

namespace {

constexpr CMA::VoiceModelSpec sourceVoiceSpec{1, 2, 1};
constexpr CMA::MultiModelSpec sourceMultiSpec{1, 1, 2};

// Source models the tests write contents from, independent of the
// converter's own.
class Services : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(voice.start(false), ModelSrv::ModelRes_Success);
        ASSERT_EQ(multi.start(false), ModelSrv::ModelRes_Success);
        voice.initialize(CMA::VoiceParameterModel::VoiceType_Normal, true);
        multi.initialize(true);
    }

    // An element image with the wave select and number given.
    Bytes element(std::uint8_t waveSelect, std::uint16_t waveNumber)
    {
        // Each call resets and rewrites the same node, so nothing from an earlier element leaks
        // in. The returned bytes are a copy, which lets one content hold several elements.
        CMA::VoiceParameterModel::ElementNode& node = voice.elements[0];
        node.initialize(true);
        node.param8.writeValue(&waveSelect, 1, false);
        node.param16.writeValue(&waveNumber, 0, false);
        return imageOf(node);
    }

    // A normal voice content: common, insertion, reverb, chorus, the
    // elements, part EQ and a tail image.
    Bytes voiceContent(const std::vector<Bytes>& elements)
    {
        // Each node goes in as size and image; only the element count stands without a size.
        // Reverb, chorus and part EQ are borrowed from the multi model. The three tail bytes let a
        // test see whether data after the elements survives.
        ContentBytes content;
        content.image(voice.common).image(voice.insertion).image(multi.reverb).image(multi.chorus);
        content.u32(static_cast<std::uint32_t>(elements.size()));
        for (const Bytes& e : elements)
            content.image(e);
        content.image(multi.parts[0].eq).image(Bytes{1, 2, 3});
        return content.bytes;
    }

    // A performance content whose parts select the given banks.
    Bytes performance(const std::vector<std::pair<std::uint8_t, std::uint8_t>>& banks)
    {
        ContentBytes content;
        content.image(multi.common).image(multi.reverb).image(multi.chorus).image(multi.adInsertion);
        content.image(multi.masterEq).image(multi.masterEffect).u32(static_cast<std::uint32_t>(banks.size()));
        for (const auto& [msb, lsb] : banks) {
            // One part node serves for all the parts: its image is added right after the two bank
            // bytes are written, so {63, 0} and {63, 9} give two part images that differ in the
            // second bank byte.
            CMA::MultiParameterModel::PartNode& part = multi.parts[0];
            part.voice.writeValue(&msb, 0, false);
            part.voice.writeValue(&lsb, 1, false);
            content.image(part);
        }
        return content.bytes;
    }

    std::uint16_t waveNumberOf(const Bytes& image)
    {
        CMA::VoiceParameterModel::ElementNode& node = voice.elements[0];
        node.param8.changeCorrectType(false);
        node.setMemoryImage(image.data(), static_cast<std::uint32_t>(image.size()), false,
                            ModelSrv::ModelPartIndex_All);
        node.param8.changeCorrectType(true);
        std::uint16_t number = 0;
        node.param16.readValue(&number, 0, false);
        return number;
    }

    std::string voiceNameOf(const Bytes& content)
    {
        // This replaces the fixture's common node with the one from the content, so contents built
        // afterwards carry that name.
        Data data = dataOf(content);
        EXPECT_EQ(ContentConverter::readNodeImage(data, voice.common), ContRes_Success);
        char text[21] = {};
        voice.common.name.getFromServer(text, ModelSrv::ModelPartIndex_All, &voice, false);
        return text;
    }

    CMA::VoiceParameterModel voice{nullptr, 0, sourceVoiceSpec};
    CMA::MultiParameterModel multi{nullptr, sourceMultiSpec};
    TestConverter converter;
};

} // namespace

TEST_F(Services, PresetWaveformsAndUnmappedNumbersLeaveTheVoiceUnchanged)
{
    // The three elements cover both reasons to leave a number alone: 5 and 300 are mapped but
    // select a preset, while 9 selects a user waveform and has no key in the map.
    const Bytes content = voiceContent({element(0, 5), element(0, 300), element(1, 9)});
    Data data = dataOf(content);
    // Preset numbers are in the map too: only user waveforms are renumbered.
    EXPECT_EQ(converter.exchangeWaveformNumber(data, {{5, 6}, {300, 301}, {10, 11}}), ContRes_Success);
    EXPECT_EQ(bytesOf(data), content);
}

TEST_F(Services, AMappedUserWaveformIsRewrittenInPlace)
{
    const Bytes before = voiceContent({element(0, 5), element(1, 5), element(1, 9)});
    // 0x12345 keeps 0x2345, or 9029. Of the two elements holding 5, only the one with wave select
    // 1 changes, and all other bytes must match.
    const Bytes after = voiceContent({element(0, 5), element(1, 0x2345), element(1, 9)});
    Data data = dataOf(before);
    EXPECT_EQ(converter.exchangeWaveformNumber(data, {{5, 0x12345}}), ContRes_Success);
    // The mapped value keeps its low 16 bits; the model's range rule decides
    // what is stored.
    EXPECT_EQ(bytesOf(data), after);
    EXPECT_EQ(waveNumberOf(element(1, 0x2345)), 0x2345);
}

TEST_F(Services, ExchangeWaveformNumberRefusesBrokenContentsAndLeavesThemAlone)
{
    const Bytes good = voiceContent({element(1, 5)});
    const std::size_t commonEnd = 4 + imageOf(voice.common).size();
    Bytes wrongSize = good;
    // Byte 3 is the lowest byte of the size. The content is still long enough for one byte more,
    // so the size mismatch is what gets reported and not a short read.
    wrongSize[3] = static_cast<unsigned char>(wrongSize[3] + 1);
    Bytes cutImage(good.begin(), good.begin() + static_cast<long>(commonEnd) - 1);
    const Bytes cutBeforeCount = ContentBytes()
                                     .image(voice.common)
                                     .image(voice.insertion)
                                     .image(multi.reverb)
                                     .image(multi.chorus)
                                     .raw(Bytes{0, 0})
                                     .bytes;
    // The insertion image is passed over by its size, not loaded, which is why a huge size there
    // ends in a seek error.
    Bytes skipTooFar = ContentBytes().image(voice.common).u32(0x7FFFFFF0).bytes;
    Bytes elementTooShort = ContentBytes()
                                .image(voice.common)
                                .image(voice.insertion)
                                .image(multi.reverb)
                                .image(multi.chorus)
                                .u32(1)
                                .image(Bytes{1, 2})
                                .bytes;
    const struct {
        const char* name;
        Bytes content;
        std::uint32_t result;
    } cases[] = {
        {"image larger than the data", cutImage, ContRes_ReadError},
        {"image size not the node's", wrongSize, ContRes_BadFileFormat},
        {"cut before the count", cutBeforeCount, ContRes_ReadError},
        {"skip past the end", skipTooFar, ContRes_SeekError},
        {"element image of another size", elementTooShort, ContRes_BadFileFormat},
        {"empty", Bytes{}, ContRes_ReadError},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Data data = dataOf(c.content);
        EXPECT_EQ(converter.exchangeWaveformNumber(data, {{5, 6}}), c.result);
        EXPECT_EQ(bytesOf(data), c.content);
    }
}

TEST_F(Services, ARenameKeepsTwentyCharactersAndChangesOnlyTheName)
{
    const Bytes content = voiceContent({element(1, 5)});
    Data data = dataOf(content);
    EXPECT_EQ(converter.exchangeVoiceName(data, "A Name Longer Than Twenty"), ContRes_Success);
    const Bytes renamed = bytesOf(data);
    EXPECT_EQ(voiceNameOf(renamed), "A Name Longer Than T");
    // Everything behind the common image must be byte for byte the same, so the renamed image has
    // to keep its size.
    const std::size_t commonEnd = 4 + imageOf(voice.common).size();
    EXPECT_EQ(Bytes(renamed.begin() + static_cast<long>(commonEnd), renamed.end()),
              Bytes(content.begin() + static_cast<long>(commonEnd), content.end()));

    Bytes perf = performance({{63, 0}});
    Data performanceData = dataOf(perf);
    EXPECT_EQ(converter.exchangeMultiName(performanceData, "Perf"), ContRes_Success);
    Data readBack = dataOf(bytesOf(performanceData));
    ASSERT_EQ(ContentConverter::readNodeImage(readBack, multi.common), ContRes_Success);
    char text[21] = {};
    multi.common.name.getFromServer(text, ModelSrv::ModelPartIndex_All, &multi, false);
    EXPECT_STREQ(text, "Perf");
}

TEST_F(Services, ARenameWithoutAReadableFirstImageChangesNothing)
{
    // The three contents fail in different ways: no size at all, a size of 9 with 2 bytes behind
    // it, and a complete image of 7 zero bytes that is not a common node's size. Only refusal is
    // asked for, not a particular code.
    for (const Bytes& content : {Bytes{}, Bytes{0, 0, 0, 9, 1, 2}, ContentBytes().image(Bytes(7, 0)).bytes}) {
        Data voiceData = dataOf(content);
        EXPECT_NE(converter.exchangeVoiceName(voiceData, "X"), ContRes_Success);
        EXPECT_EQ(bytesOf(voiceData), content);
        Data multiData = dataOf(content);
        EXPECT_NE(converter.exchangeMultiName(multiData, "X"), ContRes_Success);
        EXPECT_EQ(bytesOf(multiData), content);
    }
}

TEST_F(Services, ARenameOfReadOnlyDataIsRefused)
{
    const Bytes content = voiceContent({});
    Data data = dataOf(content, OpenMode_Read);
    EXPECT_EQ(converter.exchangeVoiceName(data, "X"), ContRes_WriteError);
    EXPECT_EQ(bytesOf(data), content);
}

TEST_F(Services, UserVoiceInPerformance)
{
    // Under bank 63 the cases put LSB 0, 1, 8 and 32 on the preset side and 9, 11 and 40 on the
    // user side. The user bank in the last part checks that the scan goes past presets, and an
    // empty part list answers false.
    const struct {
        const char* name;
        std::vector<std::pair<std::uint8_t, std::uint8_t>> banks;
        bool user;
    } cases[] = {
        {"presets only", {{63, 0}, {63, 8}, {0, 0}}, false},
        {"user bank in the last part only", {{63, 0}, {63, 1}, {63, 11}}, true},
        {"first user bank", {{63, 9}}, true},
        {"user drum bank", {{63, 40}}, true},
        {"preset drum bank", {{63, 32}}, false},
        {"no parts", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Data data = dataOf(performance(c.banks));
        EXPECT_EQ(converter.isUserVoiceInPerformance(data), c.user);
    }
    // A performance cut short before its part count, or inside a part.
    const Bytes whole = performance({{63, 9}});
    // The content ends with a four-byte count, a four-byte size and the part, so cutting partSize
    // + 8 bytes stops just before the count. Cutting one byte leaves the count but breaks the
    // part. The part selects user bank 9, so a false answer shows that an unreadable part is not
    // counted.
    const std::size_t partSize = imageOf(multi.parts[0]).size();
    for (std::size_t cut : {whole.size() - partSize - 8, whole.size() - 1}) {
        Data data = dataOf(Bytes(whole.begin(), whole.begin() + static_cast<long>(cut)));
        EXPECT_FALSE(converter.isUserVoiceInPerformance(data));
    }
}

// ---- key banks of an older waveform

namespace {

// An older 64-byte key-bank record.
struct OlderKeybank {
    // Starts from a mono record with plain values, so a test sets only the bytes it is about. The
    // 64 zeros are in place before this body runs, because member initializers come first.
    OlderKeybank()
    {
        bytes[33] = 36;
        bytes[35] = 96;
        bytes[36] = 0;
        bytes[37] = 127;
        bytes[1] = 60;
        bytes[2] = 1; // fine tune 14-bit value 128: fine 64
        bytes[3] = 0;
        bytes[38] = 64;
        bytes[39] = 64;
        bytes[58] = 20;
    }
    OlderKeybank& set(std::size_t offset, unsigned char value)
    {
        bytes[offset] = value;
        return *this;
    }
    OlderKeybank& nibbles(std::size_t offset, std::uint32_t value)
    {
        // Spreads 32 bits over eight bytes, four bits each, highest first: 0x1000 at offset 22
        // sets byte 26 to 1 and the other seven to 0.
        for (int i = 7; i >= 0; --i, value >>= 4)
            bytes[offset + static_cast<std::size_t>(i)] = static_cast<unsigned char>(value & 0xF);
        return *this;
    }
    Bytes bytes = Bytes(64, 0);
};

Bytes waveformInput(std::uint16_t count, const std::vector<OlderKeybank>& records)
{
    // The count is written as given and not taken from the records, so a test can announce more
    // records than follow.
    ContentBytes content;
    content.u16(count);
    for (const OlderKeybank& r : records)
        content.raw(r.bytes);
    return content.bytes;
}

using K = WaveformData::Keybank;

} // namespace

TEST(Keybanks, AStereoPairMakesOneKeyBank)
{
    TestConverter converter;
    OlderKeybank left;
    // Byte 59 marks a stereo left half, and the next record is taken as its right half. Offset 40
    // is the base of the lengths: 100 - 10 = 90 for field 36, loop start 100, loop end 100 + 20 =
    // 120, sample length 100 + 50 = 150.
    left.set(59, 1).set(0, 0).nibbles(22, 0x1000).nibbles(40, 100).nibbles(48, 50).nibbles(6, 10).nibbles(14, 20);
    OlderKeybank right;
    right.nibbles(22, 0x2000);
    OlderKeybank mono;
    mono.set(0, 63).set(36, 5).set(32, 0x60).set(30, 0x01).set(31, 0x46);
    Data in = dataOf(waveformInput(3, {left, right, mono}));
    WaveformData out;
    ASSERT_EQ(converter.convertWaveformFromSarvoYOZ(in, out), ContRes_Success);
    ASSERT_EQ(out.getKeybankSum(), 2);

    K first;
    ASSERT_EQ(out.getKeybank(first, 0), ContRes_Success);
    EXPECT_EQ(first.getU8(K::Offset_Channels), 2);
    // A pair is centred at 64 although its left record holds pan 20; the mono record below keeps
    // its 20.
    EXPECT_EQ(first.getU8(K::Offset_Pan), 64);
    EXPECT_EQ(first.getU8(K::Offset_Volume), 127);
    EXPECT_EQ(first.getU8(K::Offset_VelocityLow), 1);
    EXPECT_EQ(first.getU8(K::Offset_NoteLow), 36);
    EXPECT_EQ(first.getU8(K::Offset_NoteHigh), 96);
    EXPECT_EQ(first.getU8(K::Offset_CenterNote), 60);
    EXPECT_EQ(first.getU8(19), 255);
    EXPECT_EQ(first.getU32(K::Offset_WaveAddressLeft), 0x1000u);
    EXPECT_EQ(first.getU32(K::Offset_WaveAddressRight), 0x2000u);
    EXPECT_EQ(first.getU32(36), 90u);
    EXPECT_EQ(first.getU32(K::Offset_LoopStart), 100u);
    EXPECT_EQ(first.getU32(K::Offset_LoopEnd), 120u);
    EXPECT_EQ(first.getU32(K::Offset_SampleLength), 150u);
    EXPECT_EQ(first.getU32(K::Offset_SampleRate), 44100u);

    K second;
    ASSERT_EQ(out.getKeybank(second, 1), ContRes_Success);
    EXPECT_EQ(second.getU8(K::Offset_Channels), 1);
    EXPECT_EQ(second.getU8(K::Offset_Pan), 20);
    EXPECT_EQ(second.getU8(K::Offset_Volume), 0);
    EXPECT_EQ(second.getU8(K::Offset_VelocityLow), 5);
    EXPECT_EQ(second.getU8(K::Offset_LoopType), 3);
    // 14-bit value 0x01 0x46 = 198: bits 6-7 give 3, bits 1-5 give 3.
    EXPECT_EQ(second.getU8(14), 3);
    EXPECT_EQ(second.getU8(16), 3);
    EXPECT_EQ(second.getU32(K::Offset_WaveAddressRight), 0u);
}

TEST(Keybanks, LevelFromAttenuation)
{
    // From 0 to 62 these rows fit 2 * (63 - attenuation) + 1: 32 gives 2 * 31 + 1 = 63 and 62
    // gives 3. At 63 that would give 1, but the expected level is 0, so the last step is a case of
    // its own.
    const struct {
        unsigned char attenuation;
        std::uint8_t level;
    } cases[] = {{0, 127}, {63, 0}, {62, 3}, {32, 63}};
    for (const auto& c : cases) {
        OlderKeybank record;
        record.set(0, c.attenuation);
        EXPECT_EQ(ContentConverter::convertKeybank(record.bytes.data(), nullptr).getU8(K::Offset_Volume), c.level)
            << int(c.attenuation);
    }
}

TEST(Keybanks, SampleRateSearchAndTuning)
{
    // Byte 38 acts as a key and byte 39 as its fine part; the search picks a rate row, and the
    // distance left over moves the tuning. In the row with 84, the record's fine tune is (128 +
    // 112) / 2 = 120 and the distance (84 - 64) / 2 = 10; 130 exceeds 127, so coarse goes up to 65
    // and fine becomes 130 - 128 = 2.
    const struct {
        unsigned char byte38, byte39, fineHigh, fineLow;
        std::uint32_t rate;
        std::uint8_t coarse, fine;
    } cases[] = {
        {64, 64, 1, 0, 44100, 64, 64},   // exact: fine tune unchanged
        {62, 64, 1, 0, 44100, 62, 64},   // nearest 64: two semitones down, fine offset 0
        {65, 123, 1, 0, 48000, 64, 64},  // exact, first table row
        {28, 63, 1, 0, 5512, 64, 64},    // exact match on both bytes
        {28, 60, 1, 0, 5513, 64, 62},    // nearest is the first 28 row; fine offset -4 halves to -2
        {64, 84, 1, 112, 44100, 65, 2},  // fine 120 + 10 overflows into the coarse tune
        {64, 0, 0, 0, 44100, 63, 96},    // fine 0 - 32 wraps below 0
        {0xC0, 64, 1, 0, 44100, 64, 64}, // byte 38 above 127 counts its low 7 bits
        {0, 0, 1, 0, 4000, 42, 4},       // far below every row: the nearest row is the lowest key
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.byte38) << ' ' << int(c.byte39));
        OlderKeybank record;
        record.set(38, c.byte38).set(39, c.byte39).set(2, c.fineHigh).set(3, c.fineLow);
        const K keybank = ContentConverter::convertKeybank(record.bytes.data(), nullptr);
        EXPECT_EQ(keybank.getU32(K::Offset_SampleRate), c.rate);
        EXPECT_EQ(keybank.getU8(K::Offset_CoarseTune), c.coarse);
        EXPECT_EQ(keybank.getU8(K::Offset_FineTune), c.fine);
    }
}

TEST(Keybanks, AFullWaveformAndACutRecordStop)
{
    TestConverter converter;
    WaveformData full;
    for (int i = 0; i < WaveformData::MaxOfKeybankSum; ++i)
        ASSERT_EQ(full.addKeybank(K{}), ContRes_Success);
    // The record itself is complete, so only the lack of room can stop it, and the full waveform
    // keeps its count.
    Data in = dataOf(waveformInput(1, {OlderKeybank()}));
    EXPECT_EQ(converter.convertWaveformFromSarvoYOZ(in, full), ContRes_KeybankFull);
    EXPECT_EQ(full.getKeybankSum(), WaveformData::MaxOfKeybankSum);

    OlderKeybank stereo;
    stereo.set(59, 1);
    // Key banks converted before the failure stay in the result: a count of 2 with one record
    // gives one key bank and an error. A stereo half alone adds nothing, since its key bank needs
    // both records.
    const struct {
        const char* name;
        Bytes input;
        std::uint16_t keybanks;
    } cases[] = {
        {"no count", Bytes{0}, 0},
        {"record cut short", waveformInput(2, {OlderKeybank()}), 1},
        {"stereo without its right half", waveformInput(2, {stereo}), 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Data data = dataOf(c.input);
        WaveformData out;
        EXPECT_EQ(converter.convertWaveformFromSarvoYOZ(data, out), ContRes_ReadError);
        EXPECT_EQ(out.getKeybankSum(), c.keybanks);
    }
}
