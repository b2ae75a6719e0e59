/*
 * Checks the converter's static helpers and scratch models directly, without a stored content
 * file. Records and node images share one layout, a four-byte size with the highest byte first and
 * then that many bytes, and the tests build it with ContentBytes and compare against it. The read
 * position matters as much as the value returned, since a caller goes on from where a helper
 * stopped.
 */
#include "station/tests/ConverterTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

using namespace ContSrv;
using namespace StationTest;

TEST(ReadRecord, ShortInputWrongSizeAndSuccess)
{
    const Bytes record(124, 0x5A);
    const struct {
        const char* name;
        Bytes input;
        std::uint32_t result;
    } failures[] = {
        {"no size", Bytes{0, 0, 0}, ContRes_ReadError},
        {"size of another record", ContentBytes().u32(168).raw(Bytes(168, 0)).bytes, ContRes_BadFileFormat},
        {"bytes cut short", ContentBytes().u32(124).raw(Bytes(123, 0)).bytes, ContRes_ReadError},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        Data data = dataOf(f.input);
        std::uint32_t result = ContRes_Success;
        EXPECT_EQ(ContentConverter::readRecord<124>(&data, &result), nullptr);
        EXPECT_EQ(result, f.result);
        // A failed read puts the position back, even when the size itself could be read, so the
        // same bytes can be read again.
        EXPECT_EQ(data.tell(), 0);
    }

    Data data = dataOf(ContentBytes().image(record).u32(8).bytes);
    std::uint32_t result = ContRes_Void;
    const unsigned char* read = ContentConverter::readRecord<124>(&data, &result);
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(Bytes(read, 124), record);
    EXPECT_EQ(result, ContRes_Void);
    // 4 size bytes and 124 record bytes have been passed. The result above stays Void because
    // success does not write it.
    EXPECT_EQ(data.tell(), 128);
    // The next record is not a 124-byte one.
    EXPECT_EQ(ContentConverter::readRecord<124>(&data, &result), nullptr);
    EXPECT_EQ(result, ContRes_BadFileFormat);
    EXPECT_EQ(data.tell(), 128);
}

TEST(NodeImages, WriteAppendsSizeAndImageAndReadIsItsMirror)
{
    TestConverter converter;
    CMA::MultiParameterModel& multi = converter.multiModel();
    multi.initialize(true);
    const std::uint16_t value = 0x0102;
    multi.reverb.param16.writeValue(&value, 7, false);
    Data out;
    ASSERT_EQ(ContentConverter::writeNodeImage(multi.reverb, out), ContRes_Success);
    const Bytes image = imageOf(multi.reverb);
    EXPECT_EQ(bytesOf(out), ContentBytes().image(image).bytes);

    // Resetting the node drops the value written above, so the images can match only if the read
    // restored it.
    multi.initialize(true);
    out.rewind();
    ContentConverter::ImageSpot spot;
    ASSERT_EQ(ContentConverter::readNodeImage(out, multi.reverb, &spot), ContRes_Success);
    EXPECT_EQ(imageOf(multi.reverb), image);
    EXPECT_EQ(spot.size, image.size());
    EXPECT_TRUE(out.isEnd());

    // A data that refuses writes.
    Data readOnly(OpenMode_Read, 0);
    EXPECT_EQ(ContentConverter::writeNodeImage(multi.reverb, readOnly), ContRes_WriteError);
    EXPECT_EQ(ContentConverter::writeCount(8, readOnly), ContRes_WriteError);
}

TEST(Names, OlderNamesAreCleaned)
{
    // The embedded zeros need the explicit length of 10, because a string built from the literal
    // alone would end at Pad.
    const struct {
        std::string field;
        std::size_t width;
        std::string name;
    } cases[] = {
        {"Piano 1   ", 10, "Piano 1"},
        {"A/B:C     ", 10, "A_B_C"},
        {std::string("Pad\0\0\0\0\0\0\0", 10), 10, "Pad"},
        {"FullTenChrExtra", 10, "FullTenChr"},
        {"  ", 2, ""},
        {"Phrase 1", 8, "Phrase 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContentConverter::olderName(reinterpret_cast<const unsigned char*>(c.field.data()), c.width), c.name)
            << c.field;

    TestConverter converter;
    CMA::VoiceParameterModel& voice = converter.voiceModel();
    // Only the first ten characters are the name, here Bass/Lead: with its slash and colon turned
    // into underscores.
    const std::string record = "Bass/Lead:X more record bytes";
    ContentConverter::setVoiceNameFromRecord(voice.common, reinterpret_cast<const unsigned char*>(record.data()));
    char text[21] = {};
    voice.common.name.getFromServer(text, ModelSrv::ModelPartIndex_All, &voice, false);
    EXPECT_STREQ(text, "Bass_Lead_");
}

TEST(ScratchModels, SystemModelTakesTheOwnersCounts)
{
    TestConverter converter;
    // These counts come from servedSystemSpec, which TestConverter passes to its base.
    EXPECT_EQ(converter.systemModel().getAudioInputPartSum(), 2);
    EXPECT_EQ(converter.systemModel().getMicroTuningSum(), 0);
    EXPECT_EQ(converter.systemModel().getQuickSetupSum(), 6);
    EXPECT_EQ(converter.voiceModel().getElementSum(), 1);
    EXPECT_EQ(converter.multiModel().getPartSum(), 1);
}
