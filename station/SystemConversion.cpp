#include "station/ContentConverter.h"

#include "station/ConversionValues.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <iterator>
#include <string>

// System settings of the older instruments become a system content: the
// system node, one image per audio-input part, the A/D insertion, master EQ,
// master effect, one image per micro tuning, the sequencer, one image per
// quick setup and the remote node. The counts are the scratch system model's
// own, which the converter takes from the served set: a system content holds
// no counts, and whoever reads it back reads as many images as its model has.

namespace ContSrv {

namespace {

using System = CMA::SystemParameterModel;
using Conversion::put;

// Where a system parameter comes from.
struct SystemSource {
    enum Kind : std::uint8_t {
        Keep,     // left as initialised
        Constant, // value
        Byte,     // older: system common byte; SarvoWUQ: system record byte
        Bulk,     // older only: bulk sub-block byte
        Limited,  // older only: common byte, replaced when above limit
        ADConnect // SarvoWUQ only: A/D record byte 0
    } kind;
    std::uint16_t offset;
    std::uint8_t limit;
    std::uint8_t replacement;
};
struct SystemRow {
    SystemSource older;
    SystemSource wuq;
};

constexpr SystemSource Sb(std::uint16_t offset)
{
    return {SystemSource::Byte, offset, 0, 0};
}
constexpr SystemSource Sk(std::uint8_t value)
{
    return {SystemSource::Constant, value, 0, 0};
}
constexpr SystemSource keep{SystemSource::Keep, 0, 0, 0};
constexpr SystemRow both(SystemSource source)
{
    return {source, source};
}

// Indexed by the system parameter.
constexpr SystemRow systemTable[] = {
    {Sb(0), Sb(292)},                               // Master Volume
    {Sb(1), Sb(293)},                               // Master Note Shift
    {Sb(6), Sb(294)},                               // Controller Reset
    {Sb(7), Sb(295)},                               // Master Transpose
    {Sb(8), Sb(296)},                               // Master Octave Shift
    {Sb(9), Sb(297)},                               // Local Switch
    {Sb(10), Sb(298)},                              // Basic Receive Channel
    {Sb(11), Sb(299)},                              // Keyboard Transmit Channel
    {Sb(14), Sb(300)},                              // Stereo L&R Output Gain
    both(keep),                                     // Audio Connection Mode
    both(keep),                                     // Direct Monitor Switch A/D In / Part
    both(keep),                                     // Direct Monitor Switch Part
    {Sb(18), Sb(309)},                              // Keyboard Velocity Curve
    {Sb(19), Sb(310)},                              // Keyboard Fixed Velocity
    {Sb(21), Sb(311)},                              // Receive/Transmit Bank Select
    {Sb(22), Sb(312)},                              // Receive/Transmit Program Change
    {Sb(25), Sb(314)},                              // MIDI IN/OUT
    both(Sk(0)),                                    // Slider Mode
    both(Sk(1)),                                    // Panel Lock Section All
    both(Sk(0)),                                    // Panel Lock Section Transpose
    both(Sk(0)),                                    // Panel Lock Section Number1-16
    both(Sk(1)),                                    // Knob Select Display Switch
    both(Sk(2)),                                    // Knob/Slider Display Time
    {Sk(0), Sb(318)},                               // AutoLoad Switch
    {{SystemSource::Limited, 31, 3, 0}, Sb(319)},   // Power on Mode
    {Sk(0), Sb(320)},                               // Bulk Interval
    both(Sk(0)),                                    // Bank/Part Wrap Around
    {Sk(1), {SystemSource::ADConnect, 0, 0, 0}},    // A/D Input Insertion Connect Type
    {Sb(52), Sb(325)},                              // ARP MIDI Out Switch
    {Sb(53), Sb(326)},                              // ARP MIDI Out Channel
    {Sb(48), Sb(327)},                              // RB Control Number
    {{SystemSource::Limited, 49, 95, 88}, Sb(328)}, // FS Assign
    {Sb(54), Sb(329)},                              // Assign1 Control Number
    {Sb(55), Sb(330)},                              // Assign2 Control Number
    {Sb(56), Sb(331)},                              // BC Control Number
    {Sb(58), Sb(332)},                              // FC1 Control Number
    {Sb(57), Sb(333)},                              // FC2 Control Number
    {Sb(86), Sb(334)},                              // Assignable Switch 1 Assign
    {Sb(87), Sb(335)},                              // Assignable Switch 2 Assign
    {Sb(59), Sb(336)},                              // Foot Switch Sustain Pedal Select
    both(Sk(0)),                                    // Performance Creator Layer Type
    both(Sk(3)),                                    // ... Layer Voice Bank
    both(Sk(44)),                                   // ... Layer Voice Program
    both(Sk(0)),                                    // ... Split Type
    both(Sk(2)),                                    // ... Split Voice Bank
    both(Sk(57)),                                   // ... Split Voice Program
    both(Sk(1)),                                    // ... Split Hi/Lo
    both(Sk(0)),                                    // ... Drum Type
    both(Sk(12)),                                   // ... Drum Voice Bank
    both(Sk(0)),                                    // ... Drum Voice Program
    {{SystemSource::Bulk, 0, 0, 0}, Sb(337)},       // Bulk Receive Switch
    {{SystemSource::Bulk, 1, 0, 0}, Sb(338)},       // Device Number
    {Sk(0), Sb(340)},                               // Power On Auto Factory Set
    both(Sk(0)),                                    // LCD Mode
    both(Sk(2)),                                    // Knob Curve
};
static_assert(std::size(systemTable) == 55);

// The bytes a system node is filled from: the older block's system common
// and bulk sub-blocks, or the SarvoWUQ system and A/D records.
struct SystemBytes {
    const unsigned char* main;
    const unsigned char* second;
};

void fillSystemParams(System::SystemNode& node, const SystemBytes& bytes, bool wuq)
{
    for (std::uint16_t i = 0; i < std::size(systemTable); ++i) {
        const SystemSource& source = wuq ? systemTable[i].wuq : systemTable[i].older;
        std::uint8_t value = 0;
        switch (source.kind) {
        case SystemSource::Keep:
            continue;
        case SystemSource::Constant:
            value = static_cast<std::uint8_t>(source.offset);
            break;
        case SystemSource::Byte:
            value = bytes.main[source.offset];
            break;
        case SystemSource::Bulk:
        case SystemSource::ADConnect:
            value = bytes.second[source.offset];
            break;
        case SystemSource::Limited:
            value = bytes.main[source.offset];
            if (value > source.limit)
                value = source.replacement;
            break;
        }
        put<std::uint8_t>(node.param8, i, value);
    }
}

// The sub-blocks of an older system block, by series.
struct OlderSystemLayout {
    std::size_t common;
    std::size_t masterEq;
    std::size_t masterEffect;
    std::size_t bulk;
    std::size_t sequencer;
    std::size_t remote;
};
constexpr OlderSystemLayout olderSystemLayouts[] = {
    {96, 204, 224, 1222, 1241, 1555}, // SarvoYOZ
    {96, 156, 176, 243, 262, 544},    // SarvoGYX
    {96, 204, 224, 291, 310, 592},    // LudoYOZ
};
static_assert(std::size(olderSystemLayouts) == 3);

// The last byte read of every series is the remote sub-block's first.
constexpr std::size_t olderSystemSize(const OlderSystemLayout& layout)
{
    return layout.remote + 1;
}

// Master tune in the system common: four 4-bit nibbles from byte 2, most
// significant first.
constexpr std::size_t olderMasterTune = 2;
std::uint16_t olderTune(const unsigned char* common)
{
    std::uint16_t tune = 0;
    for (std::size_t k = 0; k < 4; ++k)
        tune = static_cast<std::uint16_t>(tune * 16 + (common[olderMasterTune + k] & 0x0F));
    return tune;
}

// Sequencer bytes of click volume, click type, MIDI sync, MIDI clock out and
// sequencer control (parameters 2 to 6); click switch off and click output 1.
constexpr std::size_t olderSequencerBytes[] = {3, 4, 12, 13, 14};
constexpr std::size_t wuqSequencerBytes[] = {2, 3, 11, 12, 13};
static_assert(std::size(olderSequencerBytes) == 5 && std::size(wuqSequencerBytes) == 5);

void fillSequencer(System::SequencerNode& node, const unsigned char* bytes, const std::size_t (&offsets)[5])
{
    put<std::uint8_t>(node.param8, 0, 0);
    put<std::uint8_t>(node.param8, 1, 1);
    for (std::uint16_t k = 0; k < std::size(offsets); ++k)
        put<std::uint8_t>(node.param8, static_cast<std::uint16_t>(2 + k), bytes[offsets[k]]);
}

// "DAW Select" and the four fixed remote settings.
void fillRemote(System::RemoteNode& node, std::uint8_t daw)
{
    const std::uint8_t values[] = {daw, 0, 2, 0, 1};
    for (std::uint16_t k = 0; k < std::size(values); ++k)
        put<std::uint8_t>(node.param8, k, values[k]);
}

// A SarvoWUQ host program kind as "DAW Select".
std::uint8_t wuqDawSelect(std::uint8_t kind)
{
    switch (kind) {
    case 1:
        return 1;
    case 2:
        return 3;
    case 3:
        return 2;
    default:
        return 0;
    }
}

std::string boundedText(const unsigned char* bytes, std::size_t width)
{
    return std::string(reinterpret_cast<const char*>(bytes), ::strnlen(reinterpret_cast<const char*>(bytes), width));
}

// The SarvoWUQ records.
constexpr std::uint32_t WuqSystemSize = 348;
constexpr std::uint32_t WuqADSize = 92;
constexpr std::uint32_t WuqAudioPartSize = 8;
constexpr std::uint32_t WuqEffectSize = 68;
constexpr std::uint32_t WuqMicroTuningSize = 36;
constexpr std::uint32_t WuqSequencerSize = 36;
constexpr std::uint32_t wuqAudioParts = 2;
constexpr std::uint32_t wuqMicroTunings = 8;
constexpr std::uint32_t wuqSkippedSizes[] = {144, 168};
constexpr std::size_t wuqAutoloadPath = 32;
constexpr std::size_t wuqAutoloadWidth = 256;
constexpr std::size_t wuqHostKind = 339;
constexpr std::size_t wuqMasterTune = 344;
constexpr std::size_t wuqADBlocks = 4;
constexpr std::size_t wuqMasterEffect = 20;
constexpr std::size_t wuqTuningName = 0;
constexpr std::size_t wuqTuningNameWidth = 20;
constexpr std::size_t wuqTuningOffsets = 24;

} // namespace

std::uint32_t ContentConverter::writeSystemContent(const unsigned char* block, std::size_t size, Data& out,
                                                   SystemForm form)
{
    const OlderSystemLayout& layout = olderSystemLayouts[static_cast<std::size_t>(form)];
    if (block == nullptr || size < olderSystemSize(layout))
        return ContRes_BadFileFormat;
    system->initialize(true);

    std::uint32_t result = ContRes_Success;
    auto write = [&](ModelSrv::ModelPart& node) {
        if (result == ContRes_Success)
            result = writeNodeImage(node, out);
        return result == ContRes_Success;
    };

    const unsigned char* common = block + layout.common;
    fillSystemParams(system->system, {common, block + layout.bulk}, false);
    put<std::uint16_t>(system->system.param16, 0, olderTune(common));
    write(system->system);
    for (std::uint16_t j = 0; j < system->getAudioInputPartSum(); ++j)
        write(system->audioInputParts[j]);
    write(system->adInsertion);
    fillFromBlock(system->masterEq, block + layout.masterEq, MasterEqSize);
    write(system->masterEq);
    convertAndFillFromBlock(system->masterEffect, block + layout.masterEffect, MasterEffectBlockSize);
    write(system->masterEffect);
    for (std::uint16_t t = 0; t < system->getMicroTuningSum(); ++t)
        write(system->microTunings[t]);
    fillSequencer(system->sequencer, block + layout.sequencer, olderSequencerBytes);
    write(system->sequencer);
    for (std::uint16_t q = 0; q < system->getQuickSetupSum(); ++q)
        write(system->quickSetups[q]);
    fillRemote(system->remote, static_cast<std::uint8_t>(block[layout.remote] == 2 ? 1 : 0));
    write(system->remote);
    return result;
}

std::uint32_t ContentConverter::convertSystemFromSarvoYOZ(Data& in, Data& out)
{
    const auto guard = hold();
    return writeSystemContent(in.getData(), static_cast<std::size_t>(in.getSize()), out, SystemForm::SarvoYOZ);
}

std::uint32_t ContentConverter::convertSystemFromSarvoGYX(Data& in, Data& out)
{
    const auto guard = hold();
    return writeSystemContent(in.getData(), static_cast<std::size_t>(in.getSize()), out, SystemForm::SarvoGYX);
}

std::uint32_t ContentConverter::convertSystemFromLudoYOZ(Data& in, Data& out)
{
    const auto guard = hold();
    return writeSystemContent(in.getData(), static_cast<std::size_t>(in.getSize()), out, SystemForm::LudoYOZ);
}

std::uint32_t ContentConverter::convertSystemFromSarvoWUQ(Data& in, Data& out)
{
    const auto guard = hold();
    in.rewind();
    system->initialize(true);

    // The system and A/D records are used after later reads: kept apart.
    std::uint32_t result = ContRes_Success;
    std::array<unsigned char, WuqSystemSize> settingsCopy{};
    std::array<unsigned char, WuqADSize> adCopy{};
    const unsigned char* record = readRecord<WuqSystemSize>(&in, &result);
    if (record == nullptr)
        return result;
    std::memcpy(settingsCopy.data(), record, WuqSystemSize);
    if ((record = readRecord<WuqADSize>(&in, &result)) == nullptr)
        return result;
    std::memcpy(adCopy.data(), record, WuqADSize);
    const unsigned char* settings = settingsCopy.data();
    const unsigned char* ad = adCopy.data();

    fillSystemParams(system->system, {settings, ad}, true);
    put<std::uint16_t>(system->system.param16, 0, Conversion::littleEndian16(settings, wuqMasterTune));
    setConverterNameLeaf(system->system.autoloadPath,
                         boundedText(settings + wuqAutoloadPath, wuqAutoloadWidth).c_str());
    if ((result = writeNodeImage(system->system, out)) != ContRes_Success)
        return result;

    // The file holds two audio parts; the content one image per part of the
    // model (those the file does not hold as initialised).
    const std::uint16_t audioParts = system->getAudioInputPartSum();
    for (std::uint16_t j = 0; j < wuqAudioParts; ++j) {
        if ((record = readRecord<WuqAudioPartSize>(&in, &result)) == nullptr)
            return result;
        if (j >= audioParts)
            continue;
        System::AudioInputPartNode& part = system->audioInputParts[j];
        put<std::uint8_t>(part.param8, 0, 2);
        for (std::uint16_t k = 1; k <= 5; ++k)
            put<std::uint8_t>(part.param8, k, record[k]);
        put<std::uint8_t>(part.param8, 6, 0);
        if ((result = writeNodeImage(part, out)) != ContRes_Success)
            return result;
    }
    for (std::uint16_t j = wuqAudioParts; j < audioParts; ++j)
        if ((result = writeNodeImage(system->audioInputParts[j], out)) != ContRes_Success)
            return result;

    fillADInsertionBlocksFromRecord(system->adInsertion, ad, wuqADBlocks);
    if ((result = writeNodeImage(system->adInsertion, out)) != ContRes_Success)
        return result;

    // A record of the system's that this instrument has no place for.
    std::uint32_t skipped = 0;
    if (in.read(&skipped, 1) != 1)
        return ContRes_ReadError;
    if (std::find(std::begin(wuqSkippedSizes), std::end(wuqSkippedSizes), skipped) == std::end(wuqSkippedSizes))
        return ContRes_BadFileFormat;
    if (in.getSize() - static_cast<std::uint64_t>(in.tell()) < skipped ||
        in.seek(static_cast<std::int32_t>(skipped), 1) != 0)
        return ContRes_SeekError;

    const unsigned char* effect = readRecord<WuqEffectSize>(&in, &result);
    if (effect == nullptr)
        return result;
    fillFromRecord(system->masterEq, effect, MasterEqSize);
    if ((result = writeNodeImage(system->masterEq, out)) != ContRes_Success)
        return result;
    fillFromRecord(system->masterEffect, effect + wuqMasterEffect, WuqEffectSize - wuqMasterEffect);
    if ((result = writeNodeImage(system->masterEffect, out)) != ContRes_Success)
        return result;

    // Every micro-tuning record is read and checked; the content holds as
    // many as the model has.
    const std::uint16_t tunings = system->getMicroTuningSum();
    for (std::uint16_t t = 0; t < wuqMicroTunings; ++t) {
        if ((record = readRecord<WuqMicroTuningSize>(&in, &result)) == nullptr)
            return result;
        if (t >= tunings)
            continue;
        System::MicroTuningNode& tuning = system->microTunings[t];
        setConverterNameLeaf(tuning.name, boundedText(record + wuqTuningName, wuqTuningNameWidth).c_str());
        for (std::uint16_t k = 0; k < 12; ++k)
            put<std::uint8_t>(tuning.param8, k, record[wuqTuningOffsets + k]);
        if ((result = writeNodeImage(tuning, out)) != ContRes_Success)
            return result;
    }
    for (std::uint16_t t = wuqMicroTunings; t < tunings; ++t)
        if ((result = writeNodeImage(system->microTunings[t], out)) != ContRes_Success)
            return result;

    const unsigned char* sequencer = readRecord<WuqSequencerSize>(&in, &result);
    if (sequencer == nullptr)
        return result;
    fillSequencer(system->sequencer, sequencer, wuqSequencerBytes);
    if ((result = writeNodeImage(system->sequencer, out)) != ContRes_Success)
        return result;
    for (std::uint16_t q = 0; q < system->getQuickSetupSum(); ++q)
        if ((result = writeNodeImage(system->quickSetups[q], out)) != ContRes_Success)
            return result;
    fillRemote(system->remote, wuqDawSelect(settings[wuqHostKind]));
    return writeNodeImage(system->remote, out);
}

} // namespace ContSrv
