/*
 * Converts AIFF chunks between file bytes and fields, and answers the general sample-file
 * questions (key range, loop, rate, length) from those fields. Opening for reading parses the
 * file, with chunk objects made from the AifChunks table. Getters use the chunk found, or defaults
 * where COMM or INST is absent, while setters go through the edit functions. For writing, the
 * order of that table matters, because finalize computes file positions from it. It has to run
 * once the samples are written, with the file position at their end, to fill in the sizes.
 */
#include "content/AifFile.h"

#include <algorithm>
#include <array>

namespace ContSrv {

// Shifts the 64-bit mantissa right until only whole Hz remain. For 40 0E AC 44 followed by zeros,
// the exponent is 16398, the shift is 16446 - 16398 = 48, and 0xAC44 gives 44100.
std::uint32_t decodeExtendedRate(const std::uint8_t (&bytes)[10])
{
    const int exponent = ((bytes[0] & 0x7F) << 8) | bytes[1];
    std::uint64_t mantissa = 0;
    for (int i = 2; i < 10; ++i)
        mantissa = (mantissa << 8) | bytes[i];
    // Negative values and a zero mantissa have no usable rate and give 0.
    if ((bytes[0] & 0x80) != 0 || mantissa == 0)
        return 0;
    // value = mantissa * 2^(exponent - 16383 - 63)
    const int shift = 16383 + 63 - exponent;
    // Such a value is below 1 Hz, and shifting a 64-bit number by 64 or more is undefined in C++.
    if (shift >= 64)
        return 0;
    if (shift <= 32)
        return 0; // 2^32 Hz or more
    const std::uint64_t rate = mantissa >> shift;
    return rate > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(rate);
}

void encodeExtendedRate(std::uint32_t rate, std::uint8_t (&bytes)[10])
{
    // The fixed exponent 0x400E makes the decoder shift by 48, so bytes 2 and 3 are the rate
    // itself and bytes 4-9 hold only fractions of a Hz, which decoding drops. Rate 0 also ends
    // here, so the search for the top bit below always finds one.
    if (rate < 65536) {
        bytes[0] = 0x40;
        bytes[1] = 0x0E;
        bytes[2] = static_cast<std::uint8_t>(rate >> 8);
        bytes[3] = static_cast<std::uint8_t>(rate);
        return;
    }
    // Finds the highest set bit and moves it to bit 63. For 96000, top is 16, the exponent is
    // 16399 (40 0F) and the mantissa starts with BB 80; decoding shifts by 47 and returns 96000.
    int top = 31;
    while ((rate >> top) == 0)
        --top;
    const int exponent = 16383 + top;
    const std::uint64_t mantissa = std::uint64_t{rate} << (63 - top);
    bytes[0] = static_cast<std::uint8_t>(exponent >> 8);
    bytes[1] = static_cast<std::uint8_t>(exponent);
    for (int i = 0; i < 8; ++i)
        bytes[2 + i] = static_cast<std::uint8_t>(mantissa >> (56 - 8 * i));
}

// The body takes 2 + 4 + 2 + 10 = 18 bytes. finalize uses this size to find the SSND chunk.
AifCommonChunk::AifCommonChunk(RiffWaveFile* owner_)
    : Chunk(owner_, fourCc("COMM"), 18)
{
}

std::uint32_t AifCommonChunk::read()
{
    std::uint32_t result =
        eachField([this](auto& f) { return owner->readValue(f); }, channels, sampleFrames, sampleSize);
    if (result == ContRes_Success)
        result = owner->readValues(rate, 1, 10);
    // The compression type follows the 18 common bytes, so it is read only if an AIFC chunk
    // declares at least 18 + 4 = 22. Otherwise the field keeps its 0, which isLoadableFormat
    // accepts as uncompressed.
    const RiffWaveFile::Header* header = owner->header();
    if (result == ContRes_Success && header != nullptr && header->formType == fourCc("AIFC") && declaredSize >= 22)
        result = owner->readValue(compression);
    return result;
}

// The compression type is not written, in keeping with the size of 18 and the AIFF form type.
std::uint32_t AifCommonChunk::write()
{
    std::uint32_t result =
        eachField([this](auto& f) { return owner->writeValue(f); }, channels, sampleFrames, sampleSize);
    std::uint8_t bytes[10];
    std::copy(std::begin(rate), std::end(rate), bytes);
    return result == ContRes_Success ? owner->writeValues(bytes, 1, 10) : result;
}

AifInstrumentChunk::AifInstrumentChunk(RiffWaveFile* owner_)
    : Chunk(owner_, fourCc("INST"), 20)
{
}

// Reads six single bytes, then seven 16-bit words: gain, three for sustain, three for release. The
// fields are assigned only after both reads succeed, so a failed read leaves them as they were.
// Detune and gain are signed: a detune byte of 0xF6 becomes -10.
std::uint32_t AifInstrumentChunk::read()
{
    std::uint8_t bytes[6];
    std::uint16_t words[7];
    std::uint32_t result = owner->readValues(bytes, 1, 6);
    if (result == ContRes_Success)
        result = owner->readValues(words, 2, 7);
    if (result != ContRes_Success)
        return result;
    baseNote = bytes[0];
    detune = static_cast<std::int8_t>(bytes[1]);
    lowNote = bytes[2];
    highNote = bytes[3];
    lowVelocity = bytes[4];
    highVelocity = bytes[5];
    gain = static_cast<std::int16_t>(words[0]);
    std::copy(words + 1, words + 4, sustain);
    std::copy(words + 4, words + 7, release);
    return ContRes_Success;
}

std::uint32_t AifInstrumentChunk::write()
{
    std::uint8_t bytes[6] = {baseNote, static_cast<std::uint8_t>(detune), lowNote, highNote, lowVelocity, highVelocity};
    std::uint16_t words[7] = {
        static_cast<std::uint16_t>(gain), sustain[0], sustain[1], sustain[2], release[0], release[1], release[2]};
    const std::uint32_t result = owner->writeValues(bytes, 1, 6);
    return result == ContRes_Success ? owner->writeValues(words, 2, 7) : result;
}

AifMarkerChunk::AifMarkerChunk(RiffWaveFile* owner_)
    : Chunk(owner_, fourCc("MARK"), 34)
{
}

// Has to follow the same rules as write: names cut to 255 characters, one length byte, and padding
// to an even total. Each default name has 8 characters, so it takes 9 bytes plus 1 of padding;
// with the 6 for id and position that makes 2 + 2 * 16 = 34, the size given in the constructor.
void AifMarkerChunk::updateSize()
{
    std::uint32_t total = 2;
    for (const Marker& marker : markers) {
        const std::uint32_t text = 1 + static_cast<std::uint32_t>(std::min<std::size_t>(marker.name.size(), 255));
        total += 6 + text + (text & 1u);
    }
    size = total;
}

std::uint32_t AifMarkerChunk::read()
{
    std::uint32_t result = owner->readValue(count);
    // With fewer than two markers the defaults stay in place and the read still succeeds;
    // AifFile::markers then treats the chunk as absent.
    if (result != ContRes_Success || count < 2)
        return result;
    for (Marker& marker : markers) {
        std::uint8_t length = 0;
        result = eachField([this](auto& f) { return owner->readValue(f); }, marker.id, marker.position, length);
        if (result != ContRes_Success)
            return result;
        // The name is a Pascal string padded to an even length.
        const std::uint32_t text = length + 1u;
        std::uint8_t bytes[256];
        // The length byte is already read, but counts towards the even length. A length of 8 makes
        // 9, so 9 more bytes are read and 8 kept. At most 255 bytes are read, for lengths 254 and
        // 255, which fits the buffer.
        result = owner->readValues(bytes, 1, length + (text & 1u));
        if (result != ContRes_Success)
            return result;
        marker.name.assign(reinterpret_cast<const char*>(bytes), length);
    }
    updateSize();
    return ContRes_Success;
}

std::uint32_t AifMarkerChunk::write()
{
    std::uint32_t result = owner->writeValue(count);
    for (Marker& marker : markers) {
        if (result != ContRes_Success)
            return result;
        const std::size_t length = std::min<std::size_t>(marker.name.size(), 255);
        // The buffer is zeroed so that the padding byte is 0. The longest name needs 1 + 255 = 256
        // bytes, which is even and takes no padding.
        std::uint8_t bytes[257] = {};
        bytes[0] = static_cast<std::uint8_t>(length);
        std::copy(marker.name.begin(), marker.name.begin() + static_cast<std::ptrdiff_t>(length), bytes + 1);
        const std::size_t text = length + 1;
        std::uint16_t id = marker.id;
        std::uint32_t position = marker.position;
        result = owner->writeValue(id);
        if (result == ContRes_Success)
            result = owner->writeValue(position);
        if (result == ContRes_Success)
            result = owner->writeValues(bytes, 1, text + (text & 1u));
    }
    return result;
}

AifSoundChunk::AifSoundChunk(RiffWaveFile* owner_, std::uint32_t size_)
    : Chunk(owner_, fourCc("SSND"), size_)
{
}

// On success the file position is at the first sample, past any offset.
std::uint32_t AifSoundChunk::read()
{
    const std::uint32_t result = eachField([this](auto& f) { return owner->readValue(f); }, offset, blockSize);
    if (result != ContRes_Success)
        return result;
    // The samples begin offset bytes behind the block-size field.
    const std::uint32_t body = declaredSize != 0 ? declaredSize : size;
    // Testing for 8 first keeps body - 8 from wrapping around. An offset equal to body - 8 is
    // accepted and means there are no samples.
    if (body < 8 || offset > body - 8)
        return ContRes_ReadError;
    if (offset != 0 && owner->fseek(static_cast<std::int32_t>(offset), 1) != 0)
        return ContRes_ReadError;
    return ContRes_Success;
}

// Writes only the two fields in front of the samples, not the samples themselves.
std::uint32_t AifSoundChunk::write()
{
    return eachField([this](auto& f) { return owner->writeValue(f); }, offset, blockSize);
}

namespace {

// The chunks in the order they are written.
constexpr std::array<RiffWaveFile::ChunkKind, 4> AifChunks{{
    {fourCc("COMM"), RiffWaveFile::makeChunk<AifCommonChunk>},
    {fourCc("SSND"), RiffWaveFile::makeChunk<AifSoundChunk>},
    {fourCc("INST"), RiffWaveFile::makeChunk<AifInstrumentChunk>},
    {fourCc("MARK"), RiffWaveFile::makeChunk<AifMarkerChunk>},
}};
static_assert(AifChunks.size() == 4);

} // namespace

AifFile::AifFile(const char* path, std::uint32_t mode, std::uint32_t projectId, FileStore store)
    : RiffWaveFile(path, mode, projectId, store)
{
    // Parsing starts here because virtual calls made while the base class is being constructed
    // would not reach this class's overrides, such as createChunk and getEndian.
    if (mode == OpenMode_Read && isOpened())
        parse();
}

AifFile::~AifFile() = default;

RiffWaveFile::Chunk* AifFile::createChunk(RiffWaveFile* owner, std::uint32_t id, std::uint32_t size)
{
    return createChunkOf(AifChunks, owner, id, size);
}

std::uint32_t AifFile::getChunkIdOfOrder(std::uint32_t index) const
{
    return chunkIdOf(AifChunks, index);
}

// Both loop points need a marker, so a chunk with fewer than two counts as none. The cast relies
// on AifChunks pairing "MARK" with AifMarkerChunk.
const AifMarkerChunk* AifFile::markers() const
{
    const auto* chunk = static_cast<const AifMarkerChunk*>(findChunk(fourCc("MARK")));
    return chunk != nullptr && chunk->count >= 2 ? chunk : nullptr;
}

// The chunk size includes the 8 bytes of its two fields and the offset gap: a size of 1008 with
// offset 8 leaves 992 bytes of samples. The checks come first so that the subtraction cannot wrap.
std::uint64_t AifFile::getImageSize() const
{
    const auto* sound = static_cast<const AifSoundChunk*>(findChunk(fourCc("SSND")));
    if (sound == nullptr || sound->size < 8 || sound->offset > sound->size - 8)
        return 0;
    return sound->size - 8u - sound->offset;
}

bool AifFile::isLoadableFormat() const
{
    // Without a COMM chunk the default one answers, and its 0 channels and 0 bits make the file
    // not loadable.
    const AifCommonChunk& c = common();
    // Only uncompressed big-endian samples are read as they stand.
    const bool plain = c.compression == 0 || c.compression == fourCc("NONE") || c.compression == fourCc("twos");
    return !isDamaged() && plain && c.sampleSize == 16 && (c.channels == 1 || c.channels == 2);
}

// Only the sustain loop is consulted, not the release loop. Without an INST chunk the default play
// mode 0 gives a one-shot.
GenericWaveFile::LoopType AifFile::getLoopType() const
{
    switch (instrument().sustain[0]) {
    case 1:
        return LoopType_Forward;
    case 2:
        return LoopType_Alternate;
    default:
        return LoopType_OneShot;
    }
}

std::uint32_t AifFile::getLoopStartPoint() const
{
    const AifMarkerChunk* m = markers();
    return m != nullptr ? m->markers[0].position : 0;
}

std::uint32_t AifFile::getLoopEndPoint() const
{
    const AifMarkerChunk* m = markers();
    return m != nullptr ? m->markers[1].position : getSampleLength();
}

std::uint32_t AifFile::getSampleLength() const
{
    return common().sampleFrames;
}

void AifFile::setNoteLow(std::uint8_t value)
{
    editInstrument()->lowNote = value;
}

void AifFile::setNoteHigh(std::uint8_t value)
{
    editInstrument()->highNote = value;
}

void AifFile::setVelocityLow(std::uint8_t value)
{
    editInstrument()->lowVelocity = value;
}

void AifFile::setVelocityHigh(std::uint8_t value)
{
    editInstrument()->highVelocity = value;
}

// getVolume converts back with gainToVolume, so the two conversions have to be changed together;
// setFineTune and getFineTune form a similar pair.
void AifFile::setVolume(std::uint8_t value)
{
    editInstrument()->gain = static_cast<std::int16_t>(volumeToGain(value));
}

void AifFile::setCenterNote(std::uint8_t value)
{
    editInstrument()->baseNote = value;
}

void AifFile::setFineTune(std::uint8_t value)
{
    editInstrument()->detune = fineTuneToCents(value);
}

void AifFile::setSampleBlockCount(std::uint16_t value)
{
    editCommon()->channels = value;
}

void AifFile::setBitsPerSample(std::uint16_t value)
{
    editCommon()->sampleSize = value;
}

void AifFile::setSampleRate(std::uint32_t value)
{
    encodeExtendedRate(value, editCommon()->rate);
}

// Every other type is stored as play mode 0, which getLoopType reports as a one-shot. The marker
// positions are left alone, so the loop points outlast a change of type.
void AifFile::setLoopType(LoopType type)
{
    std::uint16_t mode = 0;
    if (type == LoopType_Forward)
        mode = 1;
    else if (type == LoopType_Alternate)
        mode = 2;
    editInstrument()->sustain[0] = mode;
}

// Only the position changes, which has a fixed width, so the chunk size needs no update; a changed
// name would need updateSize.
void AifFile::setLoopStartPoint(std::uint32_t frame)
{
    editMarkers()->markers[0].position = frame;
}

void AifFile::setLoopEndPoint(std::uint32_t frame)
{
    editMarkers()->markers[1].position = frame;
}

void AifFile::setSampleLength(std::uint32_t frames)
{
    editCommon()->sampleFrames = frames;
    RiffWaveFile::setSampleLength(frames);
}

// The current file position is taken as the end of the samples, so nothing may move it between
// writing them and this call.
std::uint32_t AifFile::finalize()
{
    const std::int32_t end = ftell();
    // Counts the 12-byte form header, the 8-byte COMM header, the COMM body and the 4-byte SSND
    // id: 12 + 8 + 18 + 4 = 42. This holds only while COMM is written first and SSND directly
    // after it.
    const std::int32_t sizeField = static_cast<std::int32_t>(24 + common().size);
    // The samples start 12 bytes on, behind the size and the two SSND fields, at 54 in this
    // layout. An earlier end would make the unsigned count below wrap.
    if (end < sizeField + 12)
        return ContRes_InvalidParameter;
    std::uint32_t written = static_cast<std::uint32_t>(end - sizeField - 12);
    const std::uint32_t frameBytes = (getBitsPerSample() / 8u) * getSampleBlockCount();
    // Only whole frames count. With 16-bit stereo a frame is 4 bytes, so 1003 bytes give 250
    // frames and written becomes 1000. Format fields still at zero give no frames instead of a
    // division by zero.
    const std::uint32_t frames = frameBytes == 0 ? 0 : written / frameBytes;
    written = frames * frameBytes;
    if (fseek(sizeField, 0) != 0)
        return getResult();
    // The chunk size covers the offset and block-size fields as well, hence the added 8.
    std::uint32_t result = writeValue(written + 8);
    // Position 22 is the frame count in COMM: 12 for the form header, 8 for the chunk header and 2
    // for the channels.
    if (result == ContRes_Success && fseek(22, 0) != 0)
        return getResult();
    if (result == ContRes_Success)
        result = writeValue(frames);
    if (result != ContRes_Success)
        return result;
    // The rest of the file is finished from the end of the last whole frame, not from where
    // writing stopped.
    return finishAfterImage(sizeField + 12 + static_cast<std::int32_t>(written));
}

} // namespace ContSrv
