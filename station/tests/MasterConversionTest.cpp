/*
 * Converts older master contents built in memory and reads the result back through the model's
 * nodes, so the assertions see parameter values and not output bytes. The input has two shapes: a
 * flat block of 83 bytes from olderMaster, and the length-prefixed records put together in the WUQ
 * test. After convert the common node still holds the converted common part, while the zones have
 * all passed through master.zone[0] and come back as saved images. A test therefore calls zone
 * with an image before it reads that zone's values. ZoneBitFields skips the conversion and fills a
 * zone node directly.
 */
#include "station/tests/ConverterTestSupport.h"

#include "parammodel/MasterParameterModel.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

using namespace ContSrv;
using namespace StationTest;

namespace {

using Master = CMA::MasterParameterModel;

// An older master block: name 0 to 9, mode 13, bank 14 and 15, program 16,
// zone switch 17, knob/slider setting 18, zones of 16 bytes from 19.
constexpr std::size_t masterSize = 19 + 4 * 16;

Bytes olderMaster(std::uint8_t mode, std::uint8_t zoneSwitch, std::uint8_t knobSlider)
{
    Bytes block(masterSize, 0);
    std::memcpy(block.data(), "Master A  ", 10);
    block[13] = mode;
    // Bank 3F 01 and program 5 are the markers for the common part: modes 0 and 1 keep the bank,
    // modes 2 and 3 end on 63/68. As 3F is 63, just the second bank byte shows the difference.
    block[14] = 0x3F;
    block[15] = 0x01;
    block[16] = 5;
    block[17] = zoneSwitch;
    block[18] = knobSlider;
    for (int z = 0; z < 4; ++z) {
        unsigned char* zone = block.data() + 19 + 16 * z;
        // The channel differs from zone to zone, so a swapped or repeated zone shows up in the
        // result.
        zone[0] = static_cast<unsigned char>(z); // transmit channel
        zone[2] = 64;
        zone[1] = 64;
        zone[4] = 127;
        zone[14] = 20;
        zone[15] = 21;
    }
    return block;
}

class Masters : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(master.start(false), ModelSrv::ModelRes_Success); }

    // Converts and reads the content back: common, count 4, four zones.
    std::vector<Bytes> convert(std::uint32_t (ContentConverter::*routine)(Data&, Data&), const Bytes& in,
                               std::uint32_t expected = ContRes_Success)
    {
        // The input is opened for reading alone; the output starts empty, so its size at the end
        // is exactly what the routine wrote.
        Data data = dataOf(in, OpenMode_Read);
        Data out(OpenMode_ReadWrite, 0);
        EXPECT_EQ((converter.*routine)(data, out), expected);
        std::vector<Bytes> zones;
        // A refused conversion leaves nothing to read back, so the caller gets an empty list.
        if (expected != ContRes_Success)
            return zones;
        // The routine leaves the position behind what it wrote; without the rewind the common
        // image would be read from there.
        out.rewind();
        EXPECT_EQ(ContentConverter::readNodeImage(out, master.common), ContRes_Success);
        std::uint32_t count = 0;
        EXPECT_EQ(ContentConverter::readCount(out, count), ContRes_Success);
        EXPECT_EQ(count, 4u);
        for (std::uint32_t z = 0; z < count; ++z) {
            // The same node takes the zones in turn, so its image is saved before the next zone
            // overwrites it.
            EXPECT_EQ(ContentConverter::readNodeImage(out, master.zone[0]), ContRes_Success);
            zones.push_back(imageOf(master.zone[0]));
        }
        // Reading must end exactly at the end of the output, which catches extra bytes after the
        // last zone.
        EXPECT_EQ(static_cast<std::uint64_t>(out.tell()), out.getSize());
        return zones;
    }

    // Puts a saved zone image back into master.zone[0], wrapped in the form that readNodeImage
    // expects.
    void zone(const Bytes& image)
    {
        Data data = dataOf(ContentBytes().image(image).bytes);
        ASSERT_EQ(ContentConverter::readNodeImage(data, master.zone[0]), ContRes_Success);
    }

    TestConverter converter;
    Master master{nullptr, CMA::MasterModelSpec{4}};
};

TEST_F(Masters, CommonModesAndKnobSliderZones)
{
    struct Case {
        std::uint8_t mode, zoneSwitch, knobSlider;
        std::uint32_t newMode, msb, lsb, knobSliderZone;
    };
    // The last column is 0 just in the row where the zone switch is 1 and the setting is 5;
    // setting 6 with the switch on, or 5 with it off, gives 1.
    const Case cases[] = {
        {0, 0, 0, 0, 0x3F, 0x01, 1},
        {1, 1, 6, 1, 0x3F, 0x01, 1},
        {2, 1, 5, 3, 63, 68, 0},
        {3, 0, 5, 3, 63, 68, 1},
    };
    for (const Case& c : cases) {
        convert(&ContentConverter::convertMasterFromSarvoYOZ, olderMaster(c.mode, c.zoneSwitch, c.knobSlider));
        EXPECT_EQ(value(master.common.param8, 0), c.newMode) << int(c.mode);
        EXPECT_EQ(value(master.common.param8, 1), c.msb) << int(c.mode);
        EXPECT_EQ(value(master.common.param8, 2), c.lsb) << int(c.mode);
        EXPECT_EQ(value(master.common.param8, 3), 5u);
        EXPECT_EQ(value(master.common.param8, 7), c.knobSliderZone) << int(c.zoneSwitch) << " " << int(c.knobSlider);
    }
}

TEST_F(Masters, ZoneBitFields)
{
    struct Case {
        const char* what;
        std::size_t byte;
        unsigned char set;
        std::uint16_t index;
        std::uint32_t expected;
    };
    // One source byte is set per row and the rest stay clear, so a value read from the wrong bit
    // shows. For example 0x3B has the low nibble 0xB, which is channel 11, and 0x3F sets all the
    // bits below bit 6, yet the knob switch must be 0.
    const Case cases[] = {
        {"channel, low nibble", 0, 0x3B, 0, 11},
        {"MIDI switch, bit 4", 0, 0x10, 1, 1},
        {"TG switch, bit 5", 0, 0x20, 2, 1},
        {"bank select for TG, 5 bit 0", 5, 0x01, 12, 1},
        {"bank select for MIDI, 12 bit 3", 12, 0x08, 14, 1},
        {"pan, 12 bit 1 clear", 12, 0x00, 18, 0},
        {"PB, 12 bit 6", 12, 0x40, 23, 1},
        {"FS, 13 bit 1", 13, 0x02, 25, 1},
        {"knob, 13 bit 6 clear", 13, 0x3F, 30, 0},
        {"MIDI volume", 7, 90, 7, 90},
    };
    for (const Case& c : cases) {
        Bytes older(16, 0);
        older[c.byte] = c.set;
        // Bytes 1 and 2 are set after the row's own byte, so a row for either of them would be
        // overwritten here.
        older[1] = 64;
        older[2] = 64;
        ContentConverter::fillZone(master.zone[0], older.data(), false);
        EXPECT_EQ(value(master.zone[0].param8, c.index), c.expected) << c.what;
    }
}

TEST_F(Masters, LudoZonesAndRecordsWholeAndShort)
{
    Bytes block = olderMaster(0, 1, 0);
    // Zones start at 19, 35, 51 and 67, so this sets bytes 24, 40, 56 and 72.
    for (int z = 0; z < 4; ++z)
        block[19 + 16 * z + 5] = 0x04; // transmit RB in the older zone
    std::vector<Bytes> zones = convert(&ContentConverter::convertMasterFromLudoYOZ, block);
    ASSERT_EQ(zones.size(), 4u);
    for (int z = 0; z < 4; ++z) {
        zone(zones[z]);
        EXPECT_EQ(value(master.zone[0].param8, 0), static_cast<std::uint32_t>(z));
        EXPECT_EQ(value(master.zone[0].param8, 16), 0u) << "Transmit RB off";
        // The two routines differ on the same block: parameter 32 is 10 here and 21 after the
        // Sarvo routine below, and Transmit RB is 0 here and 1 there.
        EXPECT_EQ(value(master.zone[0].param8, 32), 10u);
        EXPECT_EQ(value(master.zone[0].param8, 31), 20u);
    }
    zones = convert(&ContentConverter::convertMasterFromSarvoYOZ, block);
    zone(zones[0]);
    EXPECT_EQ(value(master.zone[0].param8, 16), 1u);
    EXPECT_EQ(value(master.zone[0].param8, 32), 21u);

    // Both routines share this output; as the first must leave it empty, the second starts from an
    // empty one too.
    Data out(OpenMode_ReadWrite, 0);
    for (auto routine : {&ContentConverter::convertMasterFromSarvoYOZ, &ContentConverter::convertMasterFromLudoYOZ}) {
        Data in = dataOf(Bytes(masterSize - 1, 0));
        EXPECT_EQ((converter.*routine)(in, out), ContRes_BadFileFormat);
        EXPECT_EQ(out.getSize(), 0u);
    }
}

TEST_F(Masters, WuqZonesAreCopied)
{
    ContentBytes in;
    Bytes common(32, 0);
    std::memcpy(common.data(), "Wuq Master", 10);
    common[24] = 2; // mode 2 becomes 3 on 63/68
    common[28] = 1;
    common[29] = 6;
    // The four EE bytes lie between the common part and the zones and have to be skipped; their
    // value must not matter.
    in.u32(32).raw(common).raw(Bytes(4, 0xEE));
    Bytes zoneRecord(36, 0);
    for (std::size_t k = 0; k < 33; ++k)
        zoneRecord[k] = 1;
    zoneRecord[0] = 9;
    zoneRecord[3] = 64;
    zoneRecord[4] = 64;
    zoneRecord[7] = 77;
    for (int z = 0; z < 4; ++z)
        in.u32(36).raw(zoneRecord);
    const std::vector<Bytes> zones = convert(&ContentConverter::convertMasterFromSarvoWUQ, in.bytes);
    EXPECT_EQ(value(master.common.param8, 0), 3u);
    EXPECT_EQ(value(master.common.param8, 2), 68u);
    EXPECT_EQ(value(master.common.param8, 7), 1u);
    ASSERT_EQ(zones.size(), 4u);
    // The last zone is the one checked, as it comes out right just when the three records before
    // it were read at their full length.
    zone(zones[3]);
    EXPECT_EQ(value(master.zone[0].param8, 0), 9u);
    EXPECT_EQ(value(master.zone[0].param8, 7), 77u);
    EXPECT_EQ(value(master.zone[0].param8, 32), 1u);

    // Failures: a zone of the wrong size, a missing skip.
    ContentBytes wrongZone;
    // The zone announces 32 bytes where the good input above has 36.
    wrongZone.u32(32).raw(common).raw(Bytes(4, 0)).u32(32).raw(Bytes(32, 0));
    ContentBytes noSkip;
    // Two bytes remain where four have to be skipped.
    noSkip.u32(32).raw(common).raw(Bytes(2, 0));
    const std::pair<Bytes, std::uint32_t> failures[] = {
        {wrongZone.bytes, ContRes_BadFileFormat},
        {noSkip.bytes, ContRes_SeekError},
        {Bytes{0, 0, 0, 36}, ContRes_BadFileFormat},
        {Bytes{}, ContRes_ReadError},
    };
    for (const auto& [bytes, result] : failures)
        convert(&ContentConverter::convertMasterFromSarvoWUQ, bytes, result);
}

} // namespace
