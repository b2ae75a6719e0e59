/*
 * Maps the "fmt ", "data", "inst" and "smpl" chunks of a RIFF wave file to fields, and answers or
 * changes a sample's format, key range, tuning and loop through them. A file opened for reading is
 * parsed in the constructor, and the getters then work from the parsed chunks. The setters only
 * edit chunk fields in memory. Once the sample data is written, finalize goes back to fill in its
 * byte count, using the format fields for both the position and the frame size, so the format must
 * be settled by then.
 */
#include "content/WavFile.h"

#include <array>

namespace ContSrv {

WavFormatChunk::WavFormatChunk(RiffWaveFile* owner_)
    : Chunk(owner_, fourCc("fmt "), 16)
{
}

// The argument order is the layout on disk and must stay the same as in write.
std::uint32_t WavFormatChunk::read()
{
    return eachField([this](auto& f) { return owner->readValue(f); }, formatTag, channels, sampleRate, byteRate,
                     blockAlign, bitsPerSample);
}

std::uint32_t WavFormatChunk::write()
{
    return eachField([this](auto& f) { return owner->writeValue(f); }, formatTag, channels, sampleRate, byteRate,
                     blockAlign, bitsPerSample);
}

WavInstrumentChunk::WavInstrumentChunk(RiffWaveFile* owner_)
    : Chunk(owner_, fourCc("inst"), 8)
{
}

std::uint32_t WavInstrumentChunk::read()
{
    // All eight fields are one byte wide, so the chunk is read as a block and byte order plays no
    // part.
    std::uint8_t bytes[8];
    const std::uint32_t result = owner->readValues(bytes, 1, 8);
    if (result != ContRes_Success)
        return result;
    unshiftedNote = bytes[0];
    // Tuning and gain are signed: a stored byte of 0xCE becomes -50.
    fineTune = static_cast<std::int8_t>(bytes[1]);
    gain = static_cast<std::int8_t>(bytes[2]);
    lowNote = bytes[3];
    highNote = bytes[4];
    lowVelocity = bytes[5];
    highVelocity = bytes[6];
    pad = bytes[7];
    return ContRes_Success;
}

std::uint32_t WavInstrumentChunk::write()
{
    std::uint8_t bytes[8] = {unshiftedNote,
                             static_cast<std::uint8_t>(fineTune),
                             static_cast<std::uint8_t>(gain),
                             lowNote,
                             highNote,
                             lowVelocity,
                             highVelocity,
                             pad};
    return owner->writeValues(bytes, 1, 8);
}

WavSamplerChunk::WavSamplerChunk(RiffWaveFile* owner_)
    : Chunk(owner_, fourCc("smpl"), 36)
{
}

// The fixed part is 9 words of 4 bytes (36 bytes) and a loop record is 6 more (24 bytes), hence
// the limit of 60. A chunk that announces a loop but is too short to hold one still succeeds, with
// loop left as it was.
std::uint32_t WavSamplerChunk::read()
{
    const std::uint32_t result = owner->readValues(fixed, 4, 9);
    // With one loop or more the first loop is read; later ones are skipped.
    if (result != ContRes_Success || loopCount() == 0 || declaredSize < 60)
        return result;
    return owner->readValues(loop, 4, 6);
}

std::uint32_t WavSamplerChunk::write()
{
    std::uint32_t values[15];
    std::copy(std::begin(fixed), std::end(fixed), values);
    std::copy(std::begin(loop), std::end(loop), values + 9);
    // The chunk's size, not its loop count, decides whether the loop record goes out; setLoopType
    // keeps the two in step.
    return owner->writeValues(values, 4, size >= 60 ? 15 : 9);
}

WavDataChunk::WavDataChunk(RiffWaveFile* owner_, std::uint32_t size_)
    : Chunk(owner_, fourCc("data"), size_)
{
}

namespace {

// The chunks in the order they are written.
constexpr std::array<RiffWaveFile::ChunkKind, 4> WavChunks{{
    {fourCc("fmt "), RiffWaveFile::makeChunk<WavFormatChunk>},
    {fourCc("data"), RiffWaveFile::makeChunk<WavDataChunk>},
    {fourCc("inst"), RiffWaveFile::makeChunk<WavInstrumentChunk>},
    {fourCc("smpl"), RiffWaveFile::makeChunk<WavSamplerChunk>},
}};
static_assert(WavChunks.size() == 4);

} // namespace

WavFile::WavFile(const char* path, std::uint32_t mode, std::uint32_t projectId, FileStore store)
    : RiffWaveFile(path, mode, projectId, store)
{
    if (mode == OpenMode_Read && isOpened())
        parse();
}

WavFile::~WavFile() = default;

RiffWaveFile::Chunk* WavFile::createChunk(RiffWaveFile* owner, std::uint32_t id, std::uint32_t size)
{
    return createChunkOf(WavChunks, owner, id, size);
}

std::uint32_t WavFile::getChunkIdOfOrder(std::uint32_t index) const
{
    return chunkIdOf(WavChunks, index);
}

// Accepts only undamaged integer PCM (format tag 1) with 16 bits, mono or stereo.
bool WavFile::isLoadableFormat() const
{
    const WavFormatChunk& f = format();
    return !isDamaged() && f.formatTag == 1 && f.bitsPerSample == 16 && (f.channels == 1 || f.channels == 2);
}

GenericWaveFile::LoopType WavFile::getLoopType() const
{
    const WavSamplerChunk& s = sampler();
    if (s.loopCount() == 0)
        return LoopType_OneShot;
    // Loop word 1 is the loop's type, 0 being forward. Files with another kind, such as
    // alternating or backward, are reported as one-shot.
    return s.loop[1] == 0 ? LoopType_Forward : LoopType_OneShot;
}

std::uint32_t WavFile::getLoopEndPoint() const
{
    // Looks the chunk up directly because it may be absent; without a loop the end is the sample's
    // length.
    const auto* s = static_cast<const WavSamplerChunk*>(findChunk(fourCc("smpl")));
    if (s == nullptr || s->loopCount() == 0)
        return getSampleLength();
    return s->loop[3];
}

// Length in frames, not bytes: 1,000 bytes of 16-bit stereo give 1000 / 2 / 2 = 250. A format with
// no channels or fewer than 8 bits answers 0 instead of dividing by zero.
std::uint32_t WavFile::getSampleLength() const
{
    const std::uint32_t sampleBytes = getBitsPerSample() / 8u;
    const std::uint32_t channels = getSampleBlockCount();
    if (sampleBytes == 0 || channels == 0)
        return 0;
    return static_cast<std::uint32_t>(getImageSize() / sampleBytes / channels);
}

void WavFile::setNoteLow(std::uint8_t value)
{
    editInstrument()->lowNote = value;
}

void WavFile::setNoteHigh(std::uint8_t value)
{
    editInstrument()->highNote = value;
}

void WavFile::setVelocityLow(std::uint8_t value)
{
    editInstrument()->lowVelocity = value;
}

void WavFile::setVelocityHigh(std::uint8_t value)
{
    editInstrument()->highVelocity = value;
}

void WavFile::setVolume(std::uint8_t value)
{
    editInstrument()->gain = static_cast<std::int8_t>(volumeToGain(value));
}

void WavFile::setCenterNote(std::uint8_t value)
{
    editInstrument()->unshiftedNote = value;
}

void WavFile::setFineTune(std::uint8_t value)
{
    editInstrument()->fineTune = fineTuneToCents(value);
}

namespace {

// Both values depend on the other format fields, so each format setter calls this after its
// change. For 16-bit stereo at 44,100 Hz, blockAlign is 4 and byteRate 176,400.
void recompute(WavFormatChunk& f)
{
    f.blockAlign = static_cast<std::uint16_t>((f.bitsPerSample / 8u) * f.channels);
    f.byteRate = f.sampleRate * (f.bitsPerSample / 8u) * f.channels;
}

} // namespace

void WavFile::setSampleBlockCount(std::uint16_t value)
{
    WavFormatChunk* f = editFormat();
    f->channels = value;
    recompute(*f);
}

void WavFile::setBitsPerSample(std::uint16_t value)
{
    WavFormatChunk* f = editFormat();
    f->bitsPerSample = value;
    recompute(*f);
}

void WavFile::setSampleRate(std::uint32_t value)
{
    WavFormatChunk* f = editFormat();
    f->sampleRate = value;
    recompute(*f);
}

// Loop count and chunk size change together, as write goes by the size. One-shot leaves the loop
// points in memory but drops them from the written chunk.
void WavFile::setLoopType(LoopType type)
{
    WavSamplerChunk* s = editSampler();
    if (type == LoopType_Forward) {
        s->loop[1] = 0;
        s->loopCount() = 1;
        s->size = 60;
    } else {
        s->loopCount() = 0;
        s->size = 36;
    }
}

void WavFile::setLoopStartPoint(std::uint32_t frame)
{
    editSampler()->loop[2] = frame;
}

void WavFile::setLoopEndPoint(std::uint32_t frame)
{
    editSampler()->loop[3] = frame;
}

// Must be called with the file position at the end of the sample data, since that position is what
// the length is measured from.
std::uint32_t WavFile::finalize()
{
    const std::int32_t end = ftell();
    if (end < 0)
        return getResult();
    // 12 bytes of RIFF header, 8 of "fmt " header, the format body and the 4-byte "data" id
    // precede the size field: 40 for a 16-byte body. This relies on "data" directly following "fmt
    // ".
    const std::int32_t sizeField = static_cast<std::int32_t>(24 + format().size);
    if (end < sizeField + 4 || fseek(sizeField, 0) != 0)
        return ContRes_InvalidParameter;
    std::uint32_t written = static_cast<std::uint32_t>(end - sizeField - 4);
    // Only whole frames count as sample data.
    const std::uint32_t frameBytes = (getBitsPerSample() / 8u) * getSampleBlockCount();
    // With 16-bit stereo and an end at 1,047, 1,003 bytes follow offset 44; the 3 left over are
    // cut, 1,000 is stored and finishing continues from 1,044.
    written = frameBytes == 0 ? 0 : written - written % frameBytes;
    const std::uint32_t result = writeValue(written);
    if (result != ContRes_Success)
        return result;
    return finishAfterImage(sizeField + 4 + static_cast<std::int32_t>(written));
}

} // namespace ContSrv
