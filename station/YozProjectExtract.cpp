// Taking the contents out of an older bundle: each content's bytes (or the
// bytes built from a sample-voice or arpeggio table) go through the station
// server's converter for the bundle's model and are written as a data file
// of the work directory.

#include "content/Server.h"
#include "station/YozProjectFile.h"

#include <cstring>
#include <memory>

namespace ContSrv {
namespace {

// The kinds that are listed apart in the bundle but stored as voices.
bool isVoiceKind(std::uint32_t type)
{
    return type == ContType_Extra25 || type == ContType_Extra26 || type == ContType_Extra27 || type == ContType_Extra28;
}

} // namespace

Data* YozProjectFile::readContent(const EntryElement& entry, std::uint32_t& result) const
{
    // Offset and size come from the bundle, so they are checked before the allocation; a huge size
    // is refused instead of being requested from the heap.
    if (!has(entry.dataOffset, entry.dataSize)) {
        result = ContRes_BadFileFormat;
        return nullptr;
    }
    auto* content = new Data(OpenMode_ReadWrite, entry.dataSize);
    if (entry.dataSize != 0)
        std::memcpy(content->getData(), bytes() + entry.dataOffset, entry.dataSize);
    content->rewind();
    result = ContRes_Success;
    // The caller owns the buffer. An entry of size 0 gives an empty buffer, not null.
    return content;
}

Data* YozProjectFile::makeSampleVoiceData(const EntryElement& entry)
{
    // Room for a 2-byte waveform number, a 4-byte length and the name with its NUL: "Kick" needs 2
    // + 4 + 5 = 11 bytes, which is 4 + 7.
    auto content = std::make_unique<Data>(OpenMode_Write, entry.name.size() + 7);
    // readJSFCubeSampleVoiceTable put the waveform number here. It is a 16-bit table value other
    // than 0xFFFF plus 1, so it is at most 0xFFFF and the cast loses nothing.
    const auto waveform = static_cast<std::uint16_t>(entry.linkWord);
    const std::uint32_t length = static_cast<std::uint32_t>(entry.name.size()) + 1;
    if (content->write(&waveform, 1) != 1 || content->write(&length, 1) != 1 ||
        content->write(entry.name.c_str(), length) != length) {
        setResult(ContRes_WriteError);
        return nullptr;
    }
    content->rewind();
    return content.release();
}

Data* YozProjectFile::makeArpeggioData(const EntryElement& entry)
{
    std::uint32_t p[5];
    std::uint32_t lengths[4];
    // For an arpeggio, linkWord holds the start of the table and number the record's index in it,
    // as readJSFCubeArpeggioTable set them.
    if (!arpeggioRecord(entry.linkWord, entry.number, p, lengths)) {
        setResult(ContRes_BadFileFormat);
        return nullptr;
    }
    auto content = std::make_unique<Data>(OpenMode_Write, 73);
    const auto put = [&](std::uint32_t address, std::uint32_t length) {
        std::uint64_t offset = 0;
        if (content->write(&length, 1) != 1)
            return false;
        // An absent track is written as its zero length alone. Its address is 0 and must not be
        // turned into an offset.
        if (length == 0)
            return true;
        // The result needs no test: arpeggioRecord has already resolved each address that has a
        // length.
        arpeggioOffset(entry.linkWord, address, offset);
        return content->write(bytes() + offset, length) == length;
    };
    // The header's address is the last of the five, but its block is written first; the four
    // tracks follow in order, each behind its length.
    bool written = put(p[4], ArpeggioHeaderSize);
    for (int i = 0; written && i < 4; ++i)
        written = put(p[i], lengths[i]);
    if (!written) {
        setResult(ContRes_WriteError);
        return nullptr;
    }
    content->rewind();
    return content.release();
}

std::uint32_t YozProjectFile::convertEntry(std::uint32_t type, const EntryElement& entry, Data& out)
{
    std::uint32_t result = ContRes_Success;
    std::unique_ptr<Data> input;
    // The marker in dataOffset tells where the bytes come from: built from the arpeggio table,
    // built from a sample voice's waveform and name, or copied from the bundle. The type is
    // checked as well, so a marker on another kind goes to readContent as an ordinary offset.
    if (entry.dataOffset == ArpeggioMarker && type == ContType_Arpeggio) {
        input.reset(makeArpeggioData(entry));
        result = getResult();
    } else if (entry.dataOffset == SampleVoiceMarker && (type == ContType_Voice || isVoiceKind(type))) {
        input.reset(makeSampleVoiceData(entry));
        // The two builders report through setResult, while readContent fills result directly.
        result = getResult();
    } else {
        input.reset(readContent(entry, result));
    }
    if (!input)
        return result != ContRes_Success ? result : ContRes_ReadError;
    if (m_server == nullptr)
        return ContRes_InvalidParameter;

    // A voice's kind is taken from its number, not from the list it came from: 0x3F8005 goes to
    // the converter as Extra28 and 0x3F8085 as Extra26, even when the caller passes
    // ContType_Voice.
    const std::uint32_t kind = type == ContType_Voice || isVoiceKind(type) ? getVoiceType(entry) : type;
    switch (m_modelType) {
    case Model_SarvoYOZ:
        return m_server->convertFromSarvoYOZ(kind, *input, out);
    case Model_SarvoGYX:
        return m_server->convertFromSarvoGYX(kind, *input, out);
    case Model_LudoYOZ:
        return m_server->convertFromLudoYOZ(kind, *input, out);
    // Model_A0636 ends here too: its bundles can be opened and listed, but their contents are not
    // converted.
    default:
        return ContRes_BadFileFormat;
    }
}

std::uint32_t YozProjectFile::extractDataFile(std::uint32_t type, EntryElement& entry)
{
    // Size 0 alone does not mean there is nothing, since table arpeggios carry size 0 and the
    // marker.
    if (entry.dataSize == 0 && entry.dataOffset != ArpeggioMarker)
        return ContRes_Success; // nothing to extract
    Data out;
    const std::uint32_t result = convertEntry(type, entry, out);
    if (result != ContRes_Success)
        return result;
    // The four special voice kinds are filed as plain voices; their numbers keep them apart.
    return makeDataFile(isVoiceKind(type) ? ContType_Voice : type, entry, out);
}

std::uint32_t YozProjectFile::extractPerformance(EntryElement& entry)
{
    Data out;
    // There is no size test here: an empty performance still goes to the converter, and
    // checkLoadData checks it the same way.
    const std::uint32_t result = convertEntry(ContType_Performance, entry, out);
    if (result != ContRes_Success)
        return result;
    return storePerformance(entry, out);
}

std::uint32_t YozProjectFile::extractVoice(EntryElement& entry,
                                           const std::map<std::uint32_t, std::uint32_t>& waveformMap)
{
    // Sample voices have size 0 as well, but their input is built from the name and waveform
    // number.
    if (entry.dataSize == 0 && entry.dataOffset != SampleVoiceMarker)
        return ContRes_Success; // no input
    Data out;
    const std::uint32_t result = convertEntry(ContType_Voice, entry, out);
    return result != ContRes_Success ? result : storeVoice(entry, out, waveformMap);
}

std::uint32_t YozProjectFile::extractWave(EntryElement& waveform, const EntryElement& waveImage)
{
    if (!m_companion)
        return ContRes_InvalidParameter;
    if (m_server == nullptr || m_modelType == Model_A0636)
        return m_server == nullptr ? ContRes_InvalidParameter : ContRes_BadFileFormat;
    Data keybanks;
    // The key banks come from the companion, not from this bundle. Each later step runs only if
    // the one before succeeded, so the data file is written last, from complete waveform data.
    std::uint32_t result = m_companion->extractKeybanks(waveImage, m_server, keybanks);
    WaveformData waveformData;
    if (result == ContRes_Success)
        result = m_server->convertWaveformFromSarvoYOZ(keybanks, waveformData);
    if (result == ContRes_Success)
        result = m_server->setWaveInfoToKeybank(waveformData, waveImage.waveInfos);
    if (result == ContRes_Success)
        result = makeDataFile(ContType_Waveform, waveform, waveformData);
    return result;
}

std::uint32_t YozProjectFile::checkLoadData(const std::map<std::uint32_t, std::vector<EntryElement>>& contents)
{
    for (const auto& [type, entries] : contents) {
        for (const EntryElement& entry : entries) {
            std::uint32_t result = ContRes_Success;
            if (type == ContType_WaveImage) {
                result = m_companion ? m_companion->checkKeybanks(entry) : ContRes_InvalidParameter;
            } else if (type == ContType_Waveform) {
                result = !m_companion                 ? ContRes_InvalidParameter
                         : m_modelType == Model_A0636 ? ContRes_BadFileFormat
                                                      : ContRes_Success;
            } else if (entry.dataSize != 0 || entry.dataOffset == ArpeggioMarker ||
                       entry.dataOffset == SampleVoiceMarker || type == ContType_Performance) {
                Data scratch;
                result = convertEntry(type, entry, scratch);
            }
            if (result != ContRes_Success)
                return result;
        }
    }
    const auto waveforms = contents.find(ContType_Waveform);
    const auto images = contents.find(ContType_WaveImage);
    // Waveforms and wave images go in pairs, so a plan holding both must hold equally many. A plan
    // with only one of the two kinds is not compared.
    if (waveforms != contents.end() && images != contents.end() && waveforms->second.size() != images->second.size())
        return ContRes_BadFileFormat;
    return ContRes_Success;
}

} // namespace ContSrv
