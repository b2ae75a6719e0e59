/*
 * Converts two kinds of older master data. The YOZ forms are one block in memory, whose zone bits
 * and bytes are unpacked through zoneTable; the WUQ form is read record by record, with its zone
 * values already one per byte. Both go through the converter's one master model and reuse zone[0]
 * for each zone in turn, so the entry points call hold() before touching it. The first failed
 * write ends a conversion with its result, and what was written before stays in out.
 */
#include "station/ContentConverter.h"

#include "station/ConversionValues.h"

#include <cstring>
#include <string>

// Masters of the older instruments (the keyboard-controller setups with four
// zones) become master contents: the common image, the count 4 and four
// zone images.

namespace ContSrv {

namespace {

using Master = CMA::MasterParameterModel;

template <class Params> void put(Params& params, std::uint16_t index, std::uint8_t value)
{
    Conversion::put<std::uint8_t>(params, index, value);
}

// Where a zone parameter comes from: a byte, a bit of a byte, or a
// constant; LudoYOZ differs in two rows.
struct ZoneSource {
    // Byte, Bit and LowNibble take value as an offset into the zone's 16 bytes; for Constant it is
    // the result itself. Only Bit looks at the field bit.
    enum Kind : std::uint8_t { Byte, Bit, Constant, LowNibble } kind;
    std::uint8_t value;
    std::uint8_t bit;
};
struct ZoneRow {
    ZoneSource sarvo;
    ZoneSource ludo;
};

constexpr ZoneSource Zb(std::uint8_t byte)
{
    return {ZoneSource::Byte, byte, 0};
}
constexpr ZoneSource Zbit(std::uint8_t byte, std::uint8_t bit)
{
    return {ZoneSource::Bit, byte, bit};
}
constexpr ZoneSource Zk(std::uint8_t value)
{
    return {ZoneSource::Constant, value, 0};
}
constexpr ZoneRow same(ZoneSource source)
{
    return {source, source};
}

// Indexed by the zone parameter.
constexpr ZoneRow zoneTable[] = {
    same({ZoneSource::LowNibble, 0, 0}),
    same(Zbit(0, 4)),
    same(Zbit(0, 5)),
    same(Zb(1)),
    same(Zb(2)),
    same(Zb(3)),
    same(Zb(4)),
    same(Zb(7)),
    same(Zb(8)),
    same(Zb(9)),
    same(Zb(10)),
    same(Zb(11)),
    same(Zbit(5, 0)),
    same(Zbit(5, 1)),
    same(Zbit(12, 3)),
    same(Zbit(12, 4)),
    {Zbit(5, 2), Zk(0)},
    same(Zbit(12, 0)),
    same(Zbit(12, 1)),
    same(Zbit(12, 2)),
    same(Zk(0)),
    same(Zk(0)),
    same(Zbit(12, 5)),
    same(Zbit(12, 6)),
    same(Zbit(13, 0)),
    same(Zbit(13, 1)),
    same(Zbit(13, 2)),
    same(Zbit(13, 3)),
    same(Zbit(13, 4)),
    same(Zbit(13, 5)),
    same(Zbit(13, 6)),
    same(Zb(14)),
    {Zb(15), Zk(10)},
};
// Rows are found by position alone, so this catches a lost or doubled row but not two swapped
// ones. The two sources differ in rows 16 and 32, where ludo has the constants 0 and 10.
static_assert(std::size(zoneTable) == 33);

// With zone byte 0 at 0x25, row 0 (LowNibble) gives 5, row 1 (bit 4) gives 0 and row 2 (bit 5)
// gives 1.
std::uint8_t zoneValue(const ZoneSource& source, const unsigned char* zone)
{
    switch (source.kind) {
    case ZoneSource::Byte:
        return zone[source.value];
    case ZoneSource::Bit:
        return static_cast<std::uint8_t>((zone[source.value] >> source.bit) & 1);
    case ZoneSource::LowNibble:
        return static_cast<std::uint8_t>(zone[source.value] & 0x0F);
    case ZoneSource::Constant:
        break;
    }
    return source.value;
}

constexpr std::size_t olderMasterNameWidth = 10;
constexpr std::size_t wuqMasterNameWidth = 20;
constexpr std::size_t olderMasterSettings = 13;
constexpr std::size_t wuqMasterSettings = 24;
constexpr std::size_t olderFirstZone = 19;
constexpr std::size_t olderZoneSize = 16;
constexpr std::uint32_t zoneSum = 4;
// 19 + 4 * 16 = 83 bytes, the least a block must have. The last zone starts at 19 + 48 = 67 and
// ends at byte 82.
constexpr std::size_t olderMasterSize = olderFirstZone + zoneSum * olderZoneSize;
constexpr std::uint32_t WuqMasterCommonSize = 32;
constexpr std::uint32_t WuqZoneSize = 36;
constexpr std::int32_t wuqSkipAfterCount = 4;
constexpr std::uint16_t zoneParamSum = 33;

// Mode, bank, program, zone switch and knob/slider setting at settings,
// settings + 1, ... (older block: 13 to 18; SarvoWUQ record: 24 to 29).
void fillMasterSettings(Master::CommonNode& common, const unsigned char* settings)
{
    std::uint8_t mode = settings[0];
    std::uint8_t msb = settings[1];
    std::uint8_t lsb = settings[2];
    // Older modes 2 and 3 are this instrument's mode 3 on its own bank.
    if (mode == 2 || mode == 3) {
        // The bank is replaced along with the mode, but the program in settings[3] passes
        // unchanged: mode 2, bank 0/5, program 7 becomes mode 3, bank 63/68, program 7.
        mode = 3;
        msb = 63;
        lsb = 68;
    }
    const std::uint8_t zoneSwitch = settings[4];
    put(common.param8, 0, mode);
    put(common.param8, 1, msb);
    put(common.param8, 2, lsb);
    put(common.param8, 3, settings[3]);
    put(common.param8, 4, zoneSwitch);
    put(common.param8, 5, 0);
    put(common.param8, 6, 0);
    // Parameter 7 is 1 when the zone switch is 0 or the knob/slider setting is 6; zone switch 1
    // with setting 2 gives 0.
    put(common.param8, 7, static_cast<std::uint8_t>(zoneSwitch == 0 || settings[5] == 6 ? 1 : 0));
}

} // namespace

// record picks the name width and the settings offset together: 10 and 13 for a block, 20 and 24
// for a record. Six settings bytes are read from there, so a record needs at least 30 bytes.
void ContentConverter::fillMasterCommon(Master::CommonNode& common, const unsigned char* block, bool record)
{
    setConverterNameLeaf(common.name, olderName(block, record ? wuqMasterNameWidth : olderMasterNameWidth).c_str());
    fillMasterSettings(common, block + (record ? wuqMasterSettings : olderMasterSettings));
}

void ContentConverter::fillZone(Master::ZoneNode& zone, const unsigned char* older, bool ludo)
{
    for (std::uint16_t i = 0; i < std::size(zoneTable); ++i)
        put(zone.param8, i, zoneValue(ludo ? zoneTable[i].ludo : zoneTable[i].sarvo, older));
}

std::uint32_t ContentConverter::writeMasterContent(const unsigned char* block, std::size_t size, Data& out, bool ludo)
{
    if (block == nullptr || size < olderMasterSize)
        return ContRes_BadFileFormat;
    // One reset serves all four zones, since fillZone rewrites the same 33 parameters for each of
    // them.
    master->initialize(true);
    fillMasterCommon(master->common, block, false);
    std::uint32_t result = writeNodeImage(master->common, out);
    if (result == ContRes_Success)
        result = writeCount(zoneSum, out);
    for (std::uint32_t z = 0; z < zoneSum && result == ContRes_Success; ++z) {
        fillZone(master->zone[0], block + olderFirstZone + olderZoneSize * z, ludo);
        result = writeNodeImage(master->zone[0], out);
    }
    return result;
}

std::uint32_t ContentConverter::convertMasterFromSarvoYOZ(Data& in, Data& out)
{
    const auto guard = hold();
    return writeMasterContent(in.getData(), static_cast<std::size_t>(in.getSize()), out, false);
}

std::uint32_t ContentConverter::convertMasterFromLudoYOZ(Data& in, Data& out)
{
    const auto guard = hold();
    return writeMasterContent(in.getData(), static_cast<std::size_t>(in.getSize()), out, true);
}

std::uint32_t ContentConverter::convertMasterFromSarvoWUQ(Data& in, Data& out)
{
    const auto guard = hold();
    // Reading goes by position here, unlike the YOZ forms, so it has to start at the beginning
    // whatever was read before.
    in.rewind();
    master->initialize(true);
    std::uint32_t result = ContRes_Success;
    const unsigned char* record = readRecord<WuqMasterCommonSize>(&in, &result);
    if (record == nullptr)
        return result;
    fillMasterCommon(master->common, record, true);
    if ((result = writeNodeImage(master->common, out)) != ContRes_Success)
        return result;
    if ((result = writeCount(zoneSum, out)) != ContRes_Success)
        return result;
    // The four bytes ahead of the zones are skipped unread, so their content does not change the
    // number of zones. Checking what is left first makes an input cut off here end with
    // ContRes_SeekError. A full input has 32 + 4 + 4 * 36 = 180 bytes.
    if (in.getSize() - static_cast<std::uint64_t>(in.tell()) < static_cast<std::uint64_t>(wuqSkipAfterCount) ||
        in.seek(wuqSkipAfterCount, 1) != 0)
        return ContRes_SeekError;
    for (std::uint32_t z = 0; z < zoneSum; ++z) {
        if ((record = readRecord<WuqZoneSize>(&in, &result)) == nullptr)
            return result;
        // The record's values already stand in parameter order, so no table is needed; bytes 33 to
        // 35 of the 36 are not used.
        for (std::uint16_t k = 0; k < zoneParamSum; ++k)
            put(master->zone[0].param8, k, record[k]);
        if ((result = writeNodeImage(master->zone[0], out)) != ContRes_Success)
            return result;
    }
    return ContRes_Success;
}

} // namespace ContSrv
