/*
 * Reads and writes content as a run of size-prefixed node images and counts, and turns older
 * instruments' values and key-bank records into this instrument's form. The in-place services
 * share one pattern: take the lock, rewind the data, initialise a scratch model, load an image
 * into one of its nodes, change a value and copy the node's fresh image back over the same bytes.
 * The waveform conversion uses no model and reads from the current position of its input. The
 * scratch models are shared state, so what a node holds is meaningful only while the lock is held.
 */
#include "station/ContentConverter.h"

#include "content/Server.h"
#include "parammodel/MultiParameterTables.h"
#include "station/OlderValueTables.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <iterator>

namespace ContSrv {

namespace {

// The services below load repeated images one after another into index 0 of parts or elements, so
// a count found in the data need not fit these model sizes.
constexpr CMA::MultiModelSpec multiSpec{1, 1, 2};
constexpr CMA::VoiceModelSpec voiceSpec{1, 2, 1};
constexpr CMA::MasterModelSpec masterSpec{4};

// The pointer is owned before start() runs, so a model whose start throws is still released.
template <class M> CMA::ServedModelPtr<M> started(M* model)
{
    CMA::ServedModelPtr<M> owned(model);
    owned->start(false);
    return owned;
}

// The element's wave select (one-byte parameter 1) and wave number (the
// two-byte parameter).
constexpr std::uint16_t Element_WaveSelect = 1;
constexpr std::uint16_t Element_WaveNumber = 0;
// The part-voice parameters of a multi part.
constexpr std::uint16_t PartVoice_BankSelectMsb = 0;
constexpr std::uint16_t PartVoice_BankSelectLsb = 1;
// The rows of voiceBankSelTable that are user banks: normal voices 9 to
// 11, drum voices 13.
constexpr std::uint16_t userVoiceBankRows[] = {9, 10, 11, 13};

// Images of a performance before its part count: common, reverb, chorus,
// A/D insertion, master EQ, master effect.
constexpr int performanceImagesBeforeParts = 6;
// Images of a voice between its common and its element count: insertion,
// reverb, chorus.
constexpr int voiceImagesBeforeElements = 3;

struct CategoryRow {
    std::uint8_t oldMain;
    std::uint8_t oldSub;
    std::uint8_t newMain;
    std::uint8_t newSub;
};

// Pairs that are not listed fall to the default in convertVoiceCategory. Rows such as 4/3, which
// goes to 15/1, leave the main category of their neighbours, so the mapping cannot be computed
// from the main number alone.
constexpr CategoryRow voiceCategoryTable[] = {
    {1, 0, 0, 5},   {1, 1, 0, 0},   {1, 2, 0, 3},   {1, 3, 0, 2},   {2, 0, 1, 5},   {2, 1, 1, 0},   {2, 2, 1, 2},
    {2, 3, 1, 3},   {3, 0, 2, 5},   {3, 1, 2, 0},   {3, 2, 2, 2},   {3, 3, 2, 3},   {4, 0, 3, 5},   {4, 1, 3, 0},
    {4, 2, 3, 2},   {4, 3, 15, 1},  {5, 0, 4, 4},   {5, 1, 4, 0},   {5, 2, 4, 1},   {5, 3, 4, 2},   {6, 0, 5, 5},
    {6, 1, 5, 0},   {6, 2, 5, 1},   {6, 3, 5, 3},   {7, 0, 6, 5},   {7, 1, 6, 0},   {7, 2, 6, 1},   {7, 3, 6, 3},
    {8, 0, 7, 5},   {8, 1, 7, 0},   {8, 2, 7, 1},   {8, 3, 7, 3},   {9, 0, 8, 5},   {9, 1, 8, 1},   {9, 2, 8, 0},
    {10, 0, 9, 5},  {10, 1, 9, 2},  {10, 2, 9, 1},  {10, 3, 9, 3},  {11, 0, 10, 5}, {11, 1, 10, 1}, {11, 2, 10, 0},
    {12, 0, 11, 5}, {12, 1, 11, 0}, {12, 2, 11, 1}, {12, 3, 11, 3}, {13, 0, 12, 4}, {13, 1, 12, 0}, {13, 2, 12, 1},
    {14, 0, 13, 5}, {14, 1, 13, 0}, {14, 2, 13, 2}, {15, 0, 14, 5}, {15, 1, 14, 0}, {15, 2, 14, 3}, {16, 0, 17, 0},
    {16, 1, 17, 0}, {16, 2, 14, 4},
};
static_assert(std::size(voiceCategoryTable) == 58);

// Indexed directly by the older category byte, so the order of the entries is the mapping. Entry 0
// also serves every byte past the end.
constexpr std::pair<std::uint8_t, std::uint8_t> performanceCategoryTable[] = {
    {7, 0}, {5, 0},  {5, 11}, {5, 1}, {5, 7},  {5, 8}, {5, 4},  {5, 6}, {5, 5},
    {5, 2}, {5, 10}, {5, 2},  {5, 9}, {5, 11}, {5, 3}, {5, 11}, {7, 0},
};
static_assert(std::size(performanceCategoryTable) == 17);

struct RateRow {
    std::uint8_t byte38;
    std::uint8_t byte39;
    std::uint32_t rate;
};

// A step of 12 in byte38 halves or doubles the rate (65 is 48000, 53 is 24000), which is why a
// difference in byte38 can be used as a semitone offset. Row order matters in findSampleRate: on
// equal distance the earlier row is kept.
constexpr RateRow sampleRateTable[] = {
    {65, 123, 48000}, {53, 123, 24000}, {41, 123, 12000}, {29, 123, 6000}, {64, 64, 44100},
    {52, 64, 22050},  {40, 64, 11025},  {28, 64, 5513},   {28, 63, 5512},  {58, 121, 32000},
    {46, 121, 16000}, {34, 121, 8000},  {22, 121, 4000},
};
static_assert(std::size(sampleRateTable) == 13);

// The 32-bit number of 8 nibbles, most significant first.
std::uint32_t nibbles8(const unsigned char* bytes)
{
    // Each byte is one hexadecimal digit and is added unmasked, so it is expected to be 0 to 15.
    // Bytes 0 0 0 0 1 2 3 4 give 0x1234, that is 4660.
    std::uint32_t value = 0;
    for (int i = 0; i < 8; ++i)
        value = value * 16 + bytes[i];
    return value;
}

} // namespace

// The initialisers follow the declaration order of the members, which is the order in which the
// models are really built. server is kept as a plain pointer and not owned, so it has to outlive
// the converter.
ContentConverter::ContentConverter(EvtSrv::EventPortManager* manager, Server* server_,
                                   const CMA::SystemModelSpec& systemSpec)
    : server(server_)
    , multi(started(new CMA::MultiParameterModel(manager, multiSpec)))
    , voice(started(new CMA::VoiceParameterModel(manager, 0, voiceSpec)))
    , arpeggio(started(new CMA::ArpeggioParameterModel(manager)))
    , master(started(new CMA::MasterParameterModel(manager, masterSpec)))
    , system(started(new CMA::SystemParameterModel(manager, systemSpec)))
{
}

ContentConverter::~ContentConverter() = default;

bool ContentConverter::canUseUserWaveform() const
{
    return server != nullptr && server->canUseUserWaveform();
}

// ---- helpers

std::uint32_t ContentConverter::writeNodeImage(ModelSrv::ModelPart& node, Data& out)
{
    // createMemoryImage stores the image's length here. The length goes out first because
    // readNodeImage and skipImage need it to find the end of the image. A node with an empty image
    // still writes its size, 0.
    std::uint32_t size = 0;
    void* image = node.createMemoryImage(size, nullptr, ModelSrv::ModelPartIndex_All);
    std::uint32_t result = ContRes_Success;
    if (out.write(&size, 1) != 1)
        result = ContRes_WriteError;
    else if (size != 0 && (image == nullptr || out.write(static_cast<const unsigned char*>(image), size) != size))
        result = ContRes_WriteError;
    // There is a single way out after the image is created, so it is released after a refused
    // write too.
    ModelSrv::ModelPart::destroyMemoryImage(image);
    return result;
}

std::uint32_t ContentConverter::writeCount(std::uint32_t count, Data& out)
{
    return out.write(&count, 1) == 1 ? ContRes_Success : ContRes_WriteError;
}

std::uint32_t ContentConverter::readCount(Data& in, std::uint32_t& count)
{
    return in.read(&count, 1) == 1 ? ContRes_Success : ContRes_ReadError;
}

std::uint32_t ContentConverter::skipImage(Data& in)
{
    std::uint32_t size = 0;
    if (in.read(&size, 1) != 1)
        return ContRes_ReadError;
    // seek takes a signed offset: a size above INT32_MAX would become negative and move backwards,
    // so it is refused first. Unlike readNodeImage, this function does not put the position back
    // on failure.
    if (size > static_cast<std::uint32_t>(INT32_MAX) || in.seek(static_cast<std::int32_t>(size), 1) != 0)
        return ContRes_SeekError;
    return ContRes_Success;
}

std::uint32_t ContentConverter::readNodeImage(Data& in, ModelSrv::ModelPart& node, ImageSpot* spot)
{
    // Remembered from before the size word, so that a failure further down can return to the start
    // of the whole image and not just to its bytes.
    const std::int32_t start = in.tell();
    std::uint32_t size = 0;
    if (in.read(&size, 1) != 1)
        return ContRes_ReadError;
    // The bytes left are counted after the size word. This test comes before the comparison with
    // the node's size, so an image that is both cut short and of the wrong size answers ReadError.
    const std::uint64_t left = in.getSize() - static_cast<std::uint64_t>(in.tell());
    std::uint32_t result = ContRes_Success;
    if (size > left)
        result = ContRes_ReadError;
    else if (size != node.getMemorySize(ModelSrv::ModelPartIndex_All))
        result = ContRes_BadFileFormat;
    if (result != ContRes_Success) {
        in.seek(start, 0);
        return result;
    }
    // Within the used size: the pointer never grows the buffer here.
    unsigned char* bytes = in.getCurrentPointer(size);
    if (bytes == nullptr && size != 0) {
        in.seek(start, 0);
        return ContRes_ReadError;
    }
    // The node is touched only here, after every check has passed, so a refused image leaves its
    // previous values in place.
    node.setMemoryImage(bytes, size, false, ModelSrv::ModelPartIndex_All);
    if (spot != nullptr)
        *spot = ImageSpot{bytes, size};
    return ContRes_Success;
}

// Writes through the pointer kept in spot, not at the data's position, so a caller can go on
// reading the next image afterwards. spot must come from readNodeImage on the same data, with
// nothing in between that could move its buffer.
std::uint32_t ContentConverter::writeNodeImageBack(ModelSrv::ModelPart& node, const Data& data, const ImageSpot& spot)
{
    // A read-only data may share its bytes with other copies.
    if (data.getMode() == OpenMode_Read)
        return ContRes_WriteError;
    std::uint32_t size = 0;
    void* image = node.createMemoryImage(size, nullptr, ModelSrv::ModelPartIndex_All);
    std::uint32_t result = ContRes_Success;
    // Sizes must be equal because the following images lie directly behind this one: a longer
    // image would overwrite them and a shorter one would leave old bytes at the end.
    if (size != spot.size || image == nullptr || spot.bytes == nullptr)
        result = ContRes_BadFileFormat;
    else
        std::memcpy(spot.bytes, image, size);
    ModelSrv::ModelPart::destroyMemoryImage(image);
    return result;
}

const unsigned char* ContentConverter::readSizedRecord(Data* in, std::uint32_t size, std::uint32_t* result)
{
    // Callers may pass no result pointer; codes then go to this local, and a null return is the
    // only sign of failure.
    std::uint32_t ignored = ContRes_Success;
    std::uint32_t& answer = result != nullptr ? *result : ignored;
    if (in == nullptr) {
        answer = ContRes_ReadError;
        return nullptr;
    }
    const std::int32_t start = in->tell();
    std::uint32_t announced = 0;
    if (in->read(&announced, 1) != 1) {
        answer = ContRes_ReadError;
        return nullptr;
    }
    // The announced size is compared before the remaining bytes are counted, so a wrong size
    // answers BadFileFormat even when the input is also too short.
    if (announced != size) {
        in->seek(start, 0);
        answer = ContRes_BadFileFormat;
        return nullptr;
    }
    if (in->getSize() - static_cast<std::uint64_t>(in->tell()) < size) {
        in->seek(start, 0);
        answer = ContRes_ReadError;
        return nullptr;
    }
    // The answer points into the input's own buffer and is no copy. A caller that wants to alter
    // the record has to copy it first.
    return in->getCurrentPointer(size);
}

std::string ContentConverter::olderName(const unsigned char* field, std::size_t width)
{
    if (field == nullptr)
        return {};
    // The field need not end in a NUL; strnlen stops at width. With width 10, "AB/C:1" padded by
    // four blanks becomes "AB_C_1". Leading blanks stay, and a field of blanks alone gives an
    // empty name.
    std::string name(reinterpret_cast<const char*>(field), ::strnlen(reinterpret_cast<const char*>(field), width));
    while (!name.empty() && (name.back() == ' ' || name.back() == '\0'))
        name.pop_back();
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), ':', '_');
    return name;
}

void ContentConverter::setVoiceNameFromRecord(CMA::VoiceParameterModel::CommonNode& node, const unsigned char* record)
{
    setConverterNameLeaf(node.name, olderName(record, 10).c_str());
}

// ---- value tables

std::pair<std::uint8_t, std::uint8_t> ContentConverter::convertVoiceCategory(std::uint8_t main, std::uint8_t sub)
{
    std::pair<std::uint8_t, std::uint8_t> found{17, 0};
    // The last matching row wins.
    for (const CategoryRow& row : voiceCategoryTable)
        if (row.oldMain == main && row.oldSub == sub)
            found = {row.newMain, row.newSub};
    return found;
}

std::pair<std::uint8_t, std::uint8_t> ContentConverter::convertPerformanceCategory(std::uint8_t older)
{
    // The bound is tested before indexing: 16 reads the last entry, while 17 or 200 reads entry 0
    // and gives (7, 0).
    return performanceCategoryTable[older < std::size(performanceCategoryTable) ? older : 0];
}

std::uint16_t ContentConverter::convertArpeggioNumber(std::uint16_t older)
{
    // The two accepted ranges do not meet: 8200 is returned as it is, whereas 5000 lies between
    // them and gives 0.
    if (older < olderArpeggioTypeSum)
        return olderArpeggioTypeTable[older];
    if (older >= 8192 && older <= 8447)
        return older;
    return 0;
}

std::uint8_t ContentConverter::convertDestination(std::uint8_t older)
{
    // The mask keeps the index within 0 to 127, so 0x85 reads the same entry as 0x05.
    return olderDestinationTable[older & 0x7F];
}

std::uint16_t ContentConverter::convertWaveformNumber(std::uint8_t& waveSelect, std::uint8_t& elementSwitch,
                                                      std::uint16_t older) const
{
    if (waveSelect == 0) {
        if (older < olderWaveformSum)
            return olderWaveformTable[older];
        // A preset number beyond the table still needs a valid wave number, so the element gets
        // waveform 1 and is switched off. On the successful paths elementSwitch keeps the value
        // the caller gave it.
        elementSwitch = 0;
        return 1;
    }
    if (canUseUserWaveform()) {
        // Any non-zero select becomes 1, and the number moves up by one: older user waveform 0
        // becomes 1.
        waveSelect = 1;
        return static_cast<std::uint16_t>(older + 1);
    }
    // Without user waveforms the element is turned into a silent preset one: select 0, switch 0,
    // number 1.
    waveSelect = 0;
    elementSwitch = 0;
    return 1;
}

ContentConverter::SampleRate ContentConverter::findSampleRate(std::uint8_t byte38, std::uint8_t byte39)
{
    const int key = byte38 & 0x7F;
    for (const RateRow& row : sampleRateTable)
        if (row.byte38 == key && row.byte39 == byte39)
            return SampleRate{row.rate, 0, 0};
    // No exact match: the nearest row by byte 38 alone is taken, and byte 39 only enters the fine
    // offset. For 60 and 100 the nearest row is 58/121, so the answer is 32000 with semitones 2
    // and fine -21.
    const RateRow* best = &sampleRateTable[0];
    for (const RateRow& row : sampleRateTable)
        if (std::abs(row.byte38 - key) < std::abs(best->byte38 - key))
            best = &row;
    return SampleRate{best->rate, static_cast<std::int8_t>(key - best->byte38),
                      static_cast<std::int8_t>(byte39 - best->byte39)};
}

// A stereo pair takes everything from the left record except the right wave address; its pan is
// fixed at 64 and left[58] is then not used. The caller guarantees 64 readable bytes behind each
// pointer that is not null.
WaveformData::Keybank ContentConverter::convertKeybank(const unsigned char* left, const unsigned char* right)
{
    using K = WaveformData::Keybank;
    K keybank;
    const bool stereo = right != nullptr;
    keybank.setU8(K::Offset_NoteLow, left[33]);
    keybank.setU8(K::Offset_NoteHigh, left[35]);
    // A lower velocity limit of 0 is raised to 1.
    keybank.setU8(K::Offset_VelocityLow, left[36] == 0 ? 1 : left[36]);
    keybank.setU8(K::Offset_VelocityHigh, left[37]);
    // The older byte falls as the volume rises: 0 gives 127, 62 gives 3 and 63 gives 0. The added
    // 1 lets the top reach 127 and is left out at 0 so that silence stays silence.
    const int level = (63 - left[0]) * 2;
    keybank.setU8(K::Offset_Volume, static_cast<std::uint8_t>(level != 0 ? level + 1 : 0));
    keybank.setU8(K::Offset_Pan, stereo ? 64 : left[58]);
    keybank.setU8(K::Offset_Flags, left[60]);
    keybank.setU8(K::Offset_CenterNote, left[1]);

    const SampleRate rate = findSampleRate(left[38], left[39]);
    int coarse = 64 + rate.semitones;
    // An older value of 128 is the centre and gives 64; two older steps make one new step.
    const int fineBase = static_cast<std::uint8_t>((olderValue14(left[2], left[3]) - 128) / 2 + 64);
    int fine = fineBase + rate.fine / 2;
    // Fine is brought back by 128 with a carry into coarse. With rate offsets 2 and -21, coarse
    // starts at 66 and -21 / 2 adds -10: a base of 64 gives fine 54, while a base of 5 gives -5,
    // stored as fine 123 with coarse 65.
    if (fine < 0) {
        fine += 128;
        --coarse;
    } else if (fine >= 128) {
        fine -= 128;
        ++coarse;
    }
    keybank.setU8(K::Offset_CoarseTune, static_cast<std::uint8_t>(coarse));
    keybank.setU8(K::Offset_FineTune, static_cast<std::uint8_t>(fine));
    keybank.setU8(K::Offset_Channels, stereo ? 2 : 1);
    keybank.setU8(12, left[4]);
    keybank.setU8(13, left[56]);
    const std::uint16_t loopBits = olderValue14(left[30], left[31]);
    keybank.setU8(14, static_cast<std::uint8_t>((loopBits >> 6) & 0x03));
    keybank.setU8(K::Offset_LoopType, static_cast<std::uint8_t>(left[32] >> 5));
    keybank.setU8(16, static_cast<std::uint8_t>((loopBits >> 1) & 0x1F));
    keybank.setU8(19, 255);
    // All positions are built from a: the loop starts at a, ends at a + d, and the sample length
    // is a + b. With a 1000, b 6000, c 200 and d 5000, the fields are 800 at offset 36, then 1000,
    // 6000 and 7000.
    const std::uint32_t a = nibbles8(left + 40);
    const std::uint32_t b = nibbles8(left + 48);
    const std::uint32_t c = nibbles8(left + 6);
    const std::uint32_t d = nibbles8(left + 14);
    const std::uint32_t e = nibbles8(left + 22);
    keybank.setU32(K::Offset_SampleRate, rate.rate);
    keybank.setU32(36, a - c);
    keybank.setU32(K::Offset_LoopStart, a);
    keybank.setU32(K::Offset_LoopEnd, a + d);
    keybank.setU32(K::Offset_SampleLength, a + b);
    keybank.setU32(K::Offset_WaveAddressLeft, e);
    keybank.setU32(K::Offset_WaveAddressRight, stereo ? nibbles8(right + 22) : 0);
    return keybank;
}

// ---- services

template <class CommonNode>
std::uint32_t ContentConverter::renameFirstImage(Data& data, CommonNode& common, const char* name)
{
    ImageSpot spot;
    const std::uint32_t result = readNodeImage(data, common, &spot);
    if (result != ContRes_Success)
        return result;
    // The image was loaded into the node first, so writing the node back changes the name and
    // keeps the other values of the common.
    setConverterNameLeaf(common.name, name);
    return writeNodeImageBack(common, data, spot);
}

std::uint32_t ContentConverter::exchangeWaveformNumber(Data& data,
                                                       const std::map<std::uint32_t, std::uint32_t>& numbers)
{
    const auto guard = hold();
    data.rewind();
    // The model has to be a normal voice before any image is read, since readNodeImage compares
    // each size with the node's own.
    voice->initialize(CMA::VoiceParameterModel::VoiceType_Normal, true);
    std::uint32_t result = readNodeImage(data, voice->common);
    if (result != ContRes_Success)
        return result;
    for (int i = 0; i < voiceImagesBeforeElements; ++i)
        if ((result = skipImage(data)) != ContRes_Success)
            return result;
    std::uint32_t count = 0;
    if ((result = readCount(data, count)) != ContRes_Success)
        return result;
    CMA::VoiceParameterModel::ElementNode& element = voice->elements[0];
    // count comes from the data and is not limited here; a count that is too large ends at the
    // first image that cannot be read. Elements renumbered before a failure stay renumbered.
    for (std::uint32_t i = 0; i < count; ++i) {
        ImageSpot spot;
        // Type correction is off only while the image is loaded. It is switched on again before
        // the result is examined, so the early return cannot leave the shared node with it off.
        element.param8.changeCorrectType(false);
        result = readNodeImage(data, element, &spot);
        element.param8.changeCorrectType(true);
        if (result != ContRes_Success)
            return result;
        std::uint8_t waveSelect = 0;
        element.param8.readValue(&waveSelect, Element_WaveSelect, false);
        // Preset elements are passed over: their numbers belong to another numbering and could
        // match a key in the map by chance.
        if (waveSelect == 0)
            continue;
        std::uint16_t number = 0;
        element.param16.readValue(&number, Element_WaveNumber, false);
        const auto mapped = numbers.find(number);
        // A number without a mapping leaves the element's bytes untouched, which is why read-only
        // data succeeds when nothing has to change.
        if (mapped == numbers.end())
            continue;
        const auto renumbered = static_cast<std::uint16_t>(mapped->second);
        element.param16.writeValue(&renumbered, Element_WaveNumber, false);
        if ((result = writeNodeImageBack(element, data, spot)) != ContRes_Success)
            return result;
    }
    return ContRes_Success;
}

std::uint32_t ContentConverter::exchangeVoiceName(Data& data, const char* name)
{
    const auto guard = hold();
    data.rewind();
    voice->initialize(CMA::VoiceParameterModel::VoiceType_Normal, true);
    return renameFirstImage(data, voice->common, name);
}

std::uint32_t ContentConverter::exchangeMultiName(Data& data, const char* name)
{
    const auto guard = hold();
    data.rewind();
    multi->initialize(true);
    return renameFirstImage(data, multi->common, name);
}

bool ContentConverter::isUserVoiceInPerformance(Data& data)
{
    const auto guard = hold();
    data.rewind();
    multi->initialize(true);
    // The parts can be reached only by walking over the images before them, as each image's length
    // is known only from its own size word.
    for (int i = 0; i < performanceImagesBeforeParts; ++i)
        if (skipImage(data) != ContRes_Success)
            return false;
    std::uint32_t count = 0;
    if (readCount(data, count) != ContRes_Success)
        return false;
    CMA::MultiParameterModel::PartNode& part = multi->parts[0];
    for (std::uint32_t i = 0; i < count; ++i) {
        if (readNodeImage(data, part) != ContRes_Success)
            return false;
        std::uint8_t msb = 0;
        std::uint8_t lsb = 0;
        part.voice.readValue(&msb, PartVoice_BankSelectMsb, false);
        part.voice.readValue(&lsb, PartVoice_BankSelectLsb, false);
        // Both bytes have to match the same row. The first hit ends the search, so later parts are
        // then not read or checked.
        for (std::uint16_t row : userVoiceBankRows)
            if (CMA::voiceBankSelTable[row].msb == msb && CMA::voiceBankSelTable[row].lsb == lsb)
                return true;
    }
    return false;
}

std::uint32_t ContentConverter::convertWaveformFromSarvoYOZ(Data& in, WaveformData& out)
{
    const auto guard = hold();
    std::uint16_t count = 0;
    if (in.read(&count, 1) != 1)
        return ContRes_ReadError;
    unsigned char left[OlderKeybankSize];
    unsigned char right[OlderKeybankSize];
    // i is wider than the 16-bit count because a stereo pair advances it twice; a 16-bit index
    // could wrap near 65535 and never reach the end. A count of 3 made of one pair and one mono
    // record yields two key banks.
    for (std::uint32_t i = 0; i < count; ++i) {
        if (in.read(left, OlderKeybankSize) != OlderKeybankSize)
            return ContRes_ReadError;
        const bool stereo = left[59] != 0;
        if (stereo) {
            // The right half follows at once and counts as one of the records.
            if (in.read(right, OlderKeybankSize) != OlderKeybankSize)
                return ContRes_ReadError;
            ++i;
        }
        if (out.getFreeKeybankSum() == 0)
            return ContRes_KeybankFull;
        const std::uint32_t added = out.addKeybank(convertKeybank(left, stereo ? right : nullptr));
        // DoNothing would tell the caller that there was nothing to convert, so a key bank that
        // was not taken is reported as KeybankFull instead.
        if (added != ContRes_Success)
            return added == ContRes_DoNothing ? ContRes_KeybankFull : added;
    }
    return ContRes_Success;
}

} // namespace ContSrv
