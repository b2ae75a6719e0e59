/*
 * Reads and writes a bundle held in one memory buffer: a header, a directory of eight-byte items,
 * then an entry chunk and a data chunk for each kind. In read mode the constructor parses and
 * checks the entry lists into m_directory; the query methods copy entries out, and the load
 * methods seek to an entry's data record and pass its content to the server and to a data file.
 * When saving, saveContentData only collects entries, waveforms before their wave images, and the
 * destructor writes the bundle from them. Errors travel as ContRes codes, partly through the
 * result that MemFile keeps.
 */
#include "content/ProjectFile.h"

#include "content/File.h"
#include "content/Server.h"
#include "content/Utility.h"
#include "eventports/EventPortManager.h"
#include "platform/byteorder/ByteOrder.h"

#include <cstring>
#include <iterator>
#include <memory>
#include <mutex>

namespace ContSrv {
namespace {

// Ties a kind to the ids of its two chunks: the entry chunk lists names, numbers and sizes, the
// data chunk holds the bytes those entries point to.
struct ChunkIds {
    std::uint32_t type;
    const char* entry;
    const char* data;
};

// The chunk ids of every kind a bundle carries: kinds 1-9, 14-21 and
// 25-42, in ascending kind order (the order of the directory).
constexpr ChunkIds kChunkIds[] = {
    {ContType_Template, "EMLT", "DMLT"},      {ContType_Master, "EMST", "DMST"},
    {ContType_Performance, "EPFM", "DPFM"},   {ContType_Voice, "EVCE", "DVCE"},
    {ContType_Waveform, "EWFM", "DWFM"},      {ContType_Arpeggio, "EARP", "DARP"},
    {ContType_Pattern, "EPTN", "DPTN"},       {ContType_Song, "ESNG", "DSNG"},
    {ContType_Remote, "ERMT", "DRMT"},        {ContType_System, "ESYS", "DSYS"},
    {ContType_Favorite, "EFVT", "DFVT"},      {ContType_SongChain, "ESCH", "DSCH"},
    {ContType_SeqChain, "ESQC", "DSQC"},      {ContType_PatternChain, "EPCH", "DPCH"},
    {ContType_PatternMixing, "EPMT", "DPMT"}, {ContType_SongMixing, "ESMT", "DSMT"},
    {ContType_WaveImage, "EWIM", "DWIM"},     {ContType_Extra25, "EMLM", "DMLM"},
    {ContType_Extra26, "EARM", "DARM"},       {ContType_Extra27, "EZOR", "DZOR"},
    {ContType_Extra28, "ESYM", "DSYM"},       {ContType_Extra29, "EEDT", "DEDT"},
    {ContType_Extra30, "EMTM", "DMTM"},       {ContType_Extra31, "EMLV", "DMLV"},
    {ContType_Extra32, "EARV", "DARV"},       {ContType_Extra33, "EVCV", "DVCV"},
    {ContType_Extra34, "EEQM", "DEQM"},       {ContType_Extra35, "EFXM", "DFXM"},
    {ContType_Extra36, "EINM", "DINM"},       {ContType_Extra37, "EAIM", "DAIM"},
    {ContType_Extra38, "EBPM", "DBPM"},       {ContType_Extra39, "EAMM", "DAMM"},
    {ContType_Extra40, "EFDT", "DFDT"},       {ContType_Extra41, "EACM", "DACM"},
    {ContType_Extra42, "EAPM", "DAPM"},
};
constexpr std::size_t BundleKindCount = 9 + 8 + 18;
static_assert(std::size(kChunkIds) == BundleKindCount, "one row for every kind a bundle carries");
// Checked while compiling, so a misplaced or mistyped row stops the build. The directory reader
// depends on the first letter: it alone decides whether an item sets the entry offset or the data
// offset.
static_assert(
    [] {
        for (std::size_t i = 0; i < std::size(kChunkIds); ++i) {
            const ChunkIds& row = kChunkIds[i];
            if (i != 0 && row.type <= kChunkIds[i - 1].type)
                return false;
            if (row.entry[0] != 'E' || row.data[0] != 'D')
                return false;
            for (int c = 1; c < 4; ++c) {
                if (row.entry[c] != row.data[c])
                    return false;
            }
        }
        return true;
    }(),
    "kinds ascend; entry id E and data id D share their last three letters");

constexpr const char* Magic = "CORVEL-JSFC";
constexpr unsigned char EntryTag[4] = {'E', 'n', 't', 'r'};
constexpr unsigned char DataTag[4] = {'D', 'a', 't', 'a'};
// A four-byte chunk id and a four-byte offset. Each kind has two such items, so three kinds need
// 48 bytes of directory.
constexpr std::uint32_t DirectoryItemSize = 8;
// Chunk id, length and entry count, four bytes each. The length field counts only what follows it,
// hence the size - 8 that the writers store.
constexpr std::uint32_t ChunkHeadSize = 12;
// The fixed fields of an entry record after its tag and length.
constexpr std::uint32_t EntryFixedSize = 21;
// The least an entry record takes: tag, length, fixed fields, two NULs.
constexpr std::uint32_t EntryRecordMinimum = 8 + EntryFixedSize + 2;
constexpr std::size_t BlockSize = 4096;

// Counts the bytes writeText produces for the same entry, one zero byte per text included. Chunk
// sizes and offsets are computed from this before anything is written, so the two must agree: name
// "A" and file "a.x" give 2 + 4 = 6.
std::uint64_t entryStringsLength(const ProjectFile::EntryElement& entry)
{
    std::uint64_t length = entry.name.size() + 1 + entry.fileName.size() + 1;
    for (const std::string& related : entry.relatedFiles)
        length += related.size() + 1;
    return length;
}

bool writeTag(Data& data, const char* tag)
{
    return data.write(reinterpret_cast<const unsigned char*>(tag), 4) == 4;
}

bool writeU16(Data& data, std::uint16_t value)
{
    return data.write(&value, 1) == 1;
}

bool writeText(Data& data, const std::string& text)
{
    return data.write(text.c_str(), text.size() + 1) == text.size() + 1;
}

// Keeps a path built from a work directory and a bundle's file name inside that directory: "a.bin"
// passes, "../a.bin" and "sub/a.bin" are refused for the slash, and ".." by its own test.
bool isPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos;
}

} // namespace

// Template for the start of a bundle. The reader checks the text at offset 0 and compares the one
// at offset 16 with the known versions; the four zero bytes at offset 32 are replaced by the
// directory size in writeJSFCubeFile.
const unsigned char ProjectFile::default_file_header[ProjectFile::HeaderSize] = {
    'C',  'O',  'R',  'V',  'E',  'L',  '-',  'J',  'S',  'F',  'C',  0,    0,    0,    0,    0,
    '3',  '.',  '0',  '.',  '1',  0,    0,    0,    0,    0,    0,    0,    0,    0,    0,    0,
    0,    0,    0,    0,    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
    0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
};

// Reading is done here, so result tells whether the bundle was accepted; writing is put off to the
// destructor. In a mode other than these two, result reports an error and no directory is read.
ProjectFile::ProjectFile(Data* const buffer, std::uint32_t mode, Server* const server, std::uint32_t projectId,
                         std::uint32_t& result)
    : MemFile(buffer, mode)
    , m_server(server)
    , m_projectId(projectId)
{
    switch (mode) {
    case OpenMode_Write:
        // Set already now, so the destructor starts writing even when no kind was ever saved: the
        // bundle then has a header and an empty directory.
        m_writeOnDestroy = true;
        result = ContRes_Success;
        break;
    case OpenMode_Read:
        result = buffer != nullptr ? readJSFCubeFile() : ContRes_InvalidParameter;
        // A refused bundle offers nothing: the kinds read before the fault
        // are not left behind for a caller that queries anyway.
        if (result != ContRes_Success)
            m_directory.clear();
        break;
    default:
        result = ContRes_UnknownError;
        break;
    }
}

ProjectFile::ProjectFile(const char*, std::uint32_t mode, Server* const server, std::uint32_t projectId, std::uint32_t&)
    : MemFile(nullptr, mode)
    , m_server(server)
    , m_projectId(projectId)
{
}

// The copy shares the borrowed buffer, and with it the stream position, but does not inherit the
// duty to write: otherwise both destructors would write a bundle into the same buffer.
ProjectFile::ProjectFile(const ProjectFile& other)
    : MemFile(other)
    , m_directory(other.m_directory)
    , m_writeOnDestroy(false)
    , m_server(other.m_server)
    , m_portIndex(other.m_portIndex)
    , m_projectId(other.m_projectId)
    , m_useUserVoice(other.m_useUserVoice)
    , m_checkUseUserVoice(other.m_checkUseUserVoice)
    , m_formatVersion(other.m_formatVersion)
{
}

// The writing happens here, so the server, the buffer and the data files named by the saved
// entries must still exist. The result code is dropped; the outcome reaches the outside only
// through sendProgress.
ProjectFile::~ProjectFile()
{
    if (m_writeOnDestroy)
        writeJSFCubeFile(m_directory);
}

// With check true the flag starts false and loading performances may raise it. With check false it
// starts true, and the performance methods then skip asking the server.
void ProjectFile::clearUseUserVoiceFlag(bool check)
{
    m_checkUseUserVoice = check;
    m_useUserVoice = !check;
}

void ProjectFile::getUseUserVoiceFlag(bool& useUserVoice, bool& checkUseUserVoice) const
{
    useUserVoice = m_useUserVoice;
    checkUseUserVoice = m_checkUseUserVoice;
}

// ---------------------------------------------------------------------------
// Chunk identifiers

std::uint32_t ProjectFile::getContentType(const char* chunkId)
{
    if (chunkId == nullptr)
        return ContType_Void;
    // Both ids of a kind lead to the same answer. strncmp looks at four characters at most, so
    // chunkId may point to four raw bytes without a terminator, as the directory reader passes.
    for (const ChunkIds& ids : kChunkIds) {
        if (std::strncmp(chunkId, ids.entry, 4) == 0 || std::strncmp(chunkId, ids.data, 4) == 0)
            return ids.type;
    }
    return ContType_Void;
}

const char* ProjectFile::getEntryChunkId(std::uint32_t type)
{
    for (const ChunkIds& ids : kChunkIds) {
        if (ids.type == type)
            return ids.entry;
    }
    return "";
}

const char* ProjectFile::getDataChunkId(std::uint32_t type)
{
    for (const ChunkIds& ids : kChunkIds) {
        if (ids.type == type)
            return ids.data;
    }
    return "";
}

// ---------------------------------------------------------------------------
// Reading

std::uint32_t ProjectFile::readJSFCubeFile()
{
    // The parts are read in the order header, directory, entry chunks. A kind's entries can be
    // read only after its data chunk offset is known, because readEntry turns relative offsets
    // into absolute ones.
    unsigned char header[HeaderSize];
    if (fread(header, 1, HeaderSize) != HeaderSize)
        return getResult();
    if (std::memcmp(header, Magic, std::strlen(Magic) + 1) != 0)
        return ContRes_BadFileFormat;

    const char* version = reinterpret_cast<const char*>(header + 16);
    const std::string versionText(version, strnlen(version, 16));
    const char* const known[] = {formatVersion_100, formatVersion_101, formatVersion_102, formatVersion_200,
                                 formatVersion_300};
    // 5 stands for a text that matches none of the known versions; such a bundle is still read.
    // Otherwise the index in known is kept, for example 3 for formatVersion_200.
    m_formatVersion = 5;
    for (std::uint32_t i = 0; i < 5; ++i) {
        if (versionText == known[i])
            m_formatVersion = i;
    }

    std::uint32_t result = readJSFCubeChunkInformation(ByteOrder::loadBE32(header + 32));
    if (result != ContRes_Success)
        return result;
    for (auto& [type, info] : m_directory) {
        result = readJSFCubeEntryInformation(type, info);
        if (result != ContRes_Success)
            return result;
    }

    const auto count = [this](std::uint32_t type) {
        auto it = m_directory.find(type);
        return it == m_directory.end() ? std::size_t{0} : it->second.entries.size();
    };
    // loadWaveData pairs each waveform with one image, so unequal numbers could not be loaded.
    // writeJSFCubeFile refuses the same imbalance.
    if (count(ContType_Waveform) != count(ContType_WaveImage))
        return ContRes_BadFileFormat;
    return ContRes_Success;
}

std::uint32_t ProjectFile::readJSFCubeChunkInformation(std::uint32_t directorySize)
{
    Data* buffer = getBuffer();
    if (directorySize > buffer->getSize() - static_cast<std::uint64_t>(buffer->tell()))
        return ContRes_BadFileFormat;
    std::unique_ptr<Data> items(readData(directorySize, 0, 1));
    if (!items)
        return getResult();
    items->rewind();
    while (!items->isEnd()) {
        unsigned char id[4];
        if (items->read(id, 4) != 4)
            return ContRes_ReadError;
        const std::uint32_t type =
            (id[0] == 'E' || id[0] == 'D') ? getContentType(reinterpret_cast<char*>(id)) : ContType_Void;
        if (type == ContType_Void) {
            // An unknown item still has its offset field; stepping over these four bytes keeps the
            // loop aligned on the next id, and the bundle stays readable without that kind.
            if (items->seek(4, 1) != 0)
                return ContRes_SeekError;
            continue;
        }
        std::uint32_t offset = 0;
        if (items->read(&offset, 1) != 1)
            return ContRes_ReadError;
        // The E and D items of a kind meet in one directory record, in whichever order they come;
        // a repeated item overwrites the earlier offset.
        _DataFileInfo& info = m_directory[type];
        if (id[0] == 'E')
            info.entryChunkOffset = offset;
        else
            info.dataChunkOffset = offset;
    }
    dropIncompleteKinds();
    return ContRes_Success;
}

// An offset of 0 means that the item was absent, as the header occupies the start of the bundle. A
// kind needs both chunks: without the entry chunk nothing is listed, without the data chunk
// nothing can be located.
void ProjectFile::dropIncompleteKinds()
{
    for (auto it = m_directory.begin(); it != m_directory.end();) {
        it->second.modified = false;
        if (it->second.entryChunkOffset == 0 || it->second.dataChunkOffset == 0)
            it = m_directory.erase(it);
        else
            ++it;
    }
}

std::uint32_t ProjectFile::storePerformance(EntryElement& entry, Data& data)
{
    if (!m_useUserVoice)
        m_useUserVoice = m_server->isUserVoiceInPerformance(data);
    return makeDataFile(ContType_Performance, entry, data);
}

// The waveform numbers and the voice name are changed in data first, because makeDataFile writes
// data as it stands. The answer of setSampleVoiceName is not used: a voice it leaves alone is an
// ordinary case.
std::uint32_t ProjectFile::storeVoice(EntryElement& entry, Data& data,
                                      const std::map<std::uint32_t, std::uint32_t>& waveformMap)
{
    const std::uint32_t result = m_server->exchangeWaveformNumber(data, waveformMap);
    if (result != ContRes_Success)
        return result;
    setSampleVoiceName(entry, data);
    return makeDataFile(ContType_Voice, entry, data);
}

// Loads one kind's entry chunk into a separate buffer and parses it there. The copy matters for
// wave images, where readEntry moves the position of the bundle itself to inspect the data record.
std::uint32_t ProjectFile::readJSFCubeEntryInformation(std::uint32_t type, _DataFileInfo& info)
{
    // fseek takes a signed 32-bit offset; anything above 0x7FFFFFFF would turn negative in the
    // cast.
    if (info.entryChunkOffset > 0x7FFFFFFFu || fseek(static_cast<std::int32_t>(info.entryChunkOffset), 0) != 0)
        return ContRes_BadFileFormat;
    unsigned char id[4];
    if (fread(id, 1, 4) != 4)
        return getResult();
    if (std::memcmp(id, getEntryChunkId(type), 4) != 0)
        return ContRes_BadFileFormat;
    std::uint32_t size = 0;
    if (readUnsigned32(&size, 1) != 1)
        return getResult();
    Data* buffer = getBuffer();
    if (size > buffer->getSize() - static_cast<std::uint64_t>(buffer->tell()))
        return ContRes_BadFileFormat;
    std::unique_ptr<Data> chunk(readData(size, 0, 1));
    if (!chunk)
        return getResult();
    chunk->rewind();
    std::uint32_t count = 0;
    // A chunk of fewer than four bytes ends here, so size - 4 in the next check cannot wrap below
    // zero.
    if (chunk->read(&count, 1) != 1)
        return ContRes_ReadError;
    // Every record takes at least EntryRecordMinimum bytes of the chunk.
    if (count > (size - 4) / EntryRecordMinimum)
        return ContRes_BadFileFormat;
    // The count has been bounded by the chunk size, so this cannot reserve room for more entries
    // than the chunk could hold: a chunk of 97 bytes admits at most (97 - 4) / 31 = 3.
    info.entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i) {
        EntryElement entry;
        const std::uint32_t result = readEntry(*chunk, type, info, entry);
        if (result != ContRes_Success)
            return result;
        info.entries.push_back(std::move(entry));
    }
    return ContRes_Success;
}

// Parses one record of the entry chunk: tag, length, fixed fields, then texts up to the length. On
// success dataOffset is an absolute position in the bundle, and for a wave image waveInfos holds
// the size of each wave.
std::uint32_t ProjectFile::readEntry(Data& chunk, std::uint32_t type, const _DataFileInfo& info, EntryElement& entry)
{
    unsigned char tag[4];
    std::uint32_t length = 0;
    if (chunk.read(tag, 4) != 4 || chunk.read(&length, 1) != 1)
        return ContRes_ReadError;
    if (std::memcmp(tag, EntryTag, 4) != 0)
        return ContRes_BadFileFormat;
    // The lower bound of 23 covers the fixed fields and two empty texts, which makes the fixed
    // positions below readable; the upper bound keeps the record inside the chunk.
    if (length < EntryFixedSize + 2 || length > chunk.getSize() - static_cast<std::uint64_t>(chunk.tell()))
        return ContRes_BadFileFormat;
    const unsigned char* record = chunk.getCurrentPointer(length);
    if (record == nullptr)
        return ContRes_ReadError;

    // The literal positions follow the order in which writeJSFCubeEntryChunk writes the fields:
    // two ids of 2 bytes each, size 4, reserved 4, relative offset 4, number 4 and favorite 1,
    // together EntryFixedSize = 21. The two methods must change together.
    entry.userId = ByteOrder::loadBE16(record);
    entry.groupId = ByteOrder::loadBE16(record + 2);
    entry.dataSize = ByteOrder::loadBE32(record + 4);
    // record + 8: reserved
    const std::uint32_t relativeOffset = ByteOrder::loadBE32(record + 12);
    entry.number = ByteOrder::loadBE32(record + 16);
    entry.bundleNumber = entry.number;
    entry.favorite = record[20];

    // Texts must end inside the record.
    const auto* p = reinterpret_cast<const char*>(record + EntryFixedSize);
    const auto* end = reinterpret_cast<const char*>(record + length);
    // Takes the next zero-terminated text and moves p past its terminator. memchr searches only up
    // to end, so a last text without a terminator fails here instead of running into the next
    // record.
    const auto nextText = [&](std::string& out) {
        const void* nul = std::memchr(p, 0, static_cast<std::size_t>(end - p));
        if (nul == nullptr)
            return false;
        out.assign(p, static_cast<const char*>(nul));
        p = static_cast<const char*>(nul) + 1;
        return true;
    };
    if (!nextText(entry.name) || !nextText(entry.fileName))
        return ContRes_BadFileFormat;
    // The texts after the first two are related files, with no count stored: they go on until the
    // record's length is used up. Empty ones are dropped.
    while (p < end) {
        std::string related;
        if (!nextText(related))
            return ContRes_BadFileFormat;
        if (!related.empty())
            entry.relatedFiles.push_back(std::move(related));
    }

    // Added in 64 bits so the sum cannot wrap: 0xFFFFFFF0 + 0x20 gives 0x100000010 and is refused,
    // where 32 bits would give the plausible 0x10. A data chunk at 1000 and a relative offset of
    // 12 give 1012.
    const std::uint64_t absolute = std::uint64_t{relativeOffset} + info.dataChunkOffset;
    if (absolute > 0x7FFFFFFFu)
        return ContRes_BadFileFormat;
    entry.dataOffset = static_cast<std::uint32_t>(absolute);
    // The data record must lie inside the bundle.
    if (absolute + 8 + entry.dataSize > getBuffer()->getSize())
        return ContRes_BadFileFormat;
    if (type == ContType_WaveImage)
        return readJSFCubeWaveImageSize(entry);
    return ContRes_Success;
}

// Moves the bundle to the first content byte of an entry, past the record's tag and length. Both
// are compared with what the entry chunk promised, so an offset that points elsewhere is noticed
// before content is used. The methods that read content call this first.
std::uint32_t ProjectFile::seekToData(const EntryElement& entry)
{
    if (entry.dataOffset > 0x7FFFFFFFu)
        return ContRes_BadFileFormat;
    if (fseek(static_cast<std::int32_t>(entry.dataOffset), 0) != 0)
        return getResult();
    unsigned char tag[4];
    if (fread(tag, 1, 4) != 4)
        return getResult();
    std::uint32_t size = 0;
    if (readUnsigned32(&size, 1) != 1)
        return getResult();
    if (std::memcmp(tag, DataTag, 4) != 0 || size != entry.dataSize)
        return ContRes_BadFileFormat;
    return ContRes_Success;
}

std::uint32_t ProjectFile::readJSFCubeWaveImageSize(EntryElement& entry)
{
    std::uint32_t result = seekToData(entry);
    if (result != ContRes_Success)
        return result;
    if (entry.dataSize < 4)
        return ContRes_BadFileFormat;
    std::uint32_t count = 0;
    if (readUnsigned32(&count, 1) != 1)
        return getResult();
    // Four bytes went to the count. Each wave needs at least its own length field, so count may
    // not exceed left / 4: a record of 162 bytes leaves 158 and admits at most 39 waves.
    std::uint64_t left = entry.dataSize - 4;
    if (count > left / 4)
        return ContRes_BadFileFormat;
    entry.waveInfos.reserve(count);
    return walkWaves(left, count, [&](std::uint32_t, std::uint32_t size) {
        // Only the size is known from the bundle; waveId has to be filled in before extractWave
        // sends the wave to the server.
        _WaveInfo info;
        info.size = size;
        entry.waveInfos.push_back(info);
        return skipBytes(size);
    });
}

// Steps through the length-prefixed waves of an image record, with left as the bytes not yet
// accounted for. wave is called with the bundle at the first byte of wave i and must move it by
// exactly size bytes, or the next length is read from the wrong place. With left 158 and waves of
// 100 and 50 bytes, left goes 154, 54, 50, 0.
template <typename Wave> std::uint32_t ProjectFile::walkWaves(std::uint64_t left, std::uint32_t count, Wave wave)
{
    for (std::uint32_t i = 0; i < count; ++i) {
        std::uint32_t size = 0;
        if (left < 4 || readUnsigned32(&size, 1) != 1)
            return ContRes_BadFileFormat;
        left -= 4;
        if (size > left)
            return ContRes_BadFileFormat;
        left -= size;
        if (const std::uint32_t result = wave(i, size); result != ContRes_Success)
            return result;
    }
    return ContRes_Success;
}

std::uint32_t ProjectFile::skipBytes(std::uint32_t size)
{
    return fseek(static_cast<std::int32_t>(size), 1) != 0 ? ContRes_SeekError : ContRes_Success;
}

// ---------------------------------------------------------------------------
// Queries

std::uint32_t ProjectFile::getEntryList(std::vector<EntryElement>& list, std::uint32_t type, std::uint32_t number)
{
    // Matches are appended and list is not cleared, so several calls can fill it. A kind the
    // bundle lacks is a success with nothing added, while a missing number within a present kind
    // answers ContRes_DoNothing.
    auto it = m_directory.find(type);
    if (it == m_directory.end())
        return ContRes_Success;
    for (const EntryElement& entry : it->second.entries) {
        if (number == ContentNumber_All) {
            list.push_back(entry);
        } else if (entry.number == number) {
            list.push_back(entry);
            return ContRes_Success;
        }
    }
    return number == ContentNumber_All ? ContRes_Success : ContRes_DoNothing;
}

std::uint32_t ProjectFile::getEntryList(std::vector<EntryElement>& list, std::uint32_t type, std::uint32_t first,
                                        std::uint32_t last)
{
    if (auto it = m_directory.find(type); it != m_directory.end()) {
        for (const EntryElement& entry : it->second.entries) {
            if (entry.number >= first && entry.number <= last)
                list.push_back(entry);
        }
    }
    return ContRes_Success;
}

std::uint32_t ProjectFile::getEntryList(std::vector<EntryElement>& list, std::uint32_t type,
                                        const std::set<std::uint32_t>& numbers)
{
    if (auto it = m_directory.find(type); it != m_directory.end()) {
        for (const EntryElement& entry : it->second.entries) {
            if (numbers.count(entry.number) != 0)
                list.push_back(entry);
        }
    }
    return ContRes_Success;
}

std::uint32_t ProjectFile::getContentNumber(std::uint32_t type, const char* fileName)
{
    if (fileName == nullptr)
        return ContentNumber_Void;
    if (auto it = m_directory.find(type); it != m_directory.end()) {
        for (const EntryElement& entry : it->second.entries) {
            if (entry.fileName == fileName)
                return entry.number;
        }
    }
    return ContentNumber_Void;
}

// ---------------------------------------------------------------------------
// Loading

std::uint32_t ProjectFile::loadContentData(std::uint32_t type, std::vector<EntryElement>& entries)
{
    for (EntryElement& entry : entries) {
        const std::uint32_t result = extractDataFile(type, entry);
        if (result != ContRes_Success)
            return result;
    }
    return ContRes_Success;
}

std::uint32_t ProjectFile::loadPerformanceData(std::vector<EntryElement>& entries)
{
    for (EntryElement& entry : entries) {
        const std::uint32_t result = extractPerformance(entry);
        if (result != ContRes_Success)
            return result;
    }
    return ContRes_Success;
}

std::uint32_t ProjectFile::loadVoiceData(std::vector<EntryElement>& entries,
                                         const std::map<std::uint32_t, std::uint32_t>& waveformMap)
{
    for (EntryElement& entry : entries) {
        const std::uint32_t result = extractVoice(entry, waveformMap);
        if (result != ContRes_Success)
            return result;
    }
    return ContRes_Success;
}

// Pairs the waveforms with the images one to one. used keeps two waveforms with the same number
// from taking the same image; the second needs another image of that number, or the load fails.
std::uint32_t ProjectFile::loadWaveData(std::vector<EntryElement>& waveforms,
                                        const std::vector<EntryElement>& waveImages)
{
    if (waveforms.size() != waveImages.size())
        return ContRes_BadFileFormat;
    std::vector<bool> used(waveImages.size(), false);
    for (EntryElement& waveform : waveforms) {
        const std::size_t match = findWaveImage(waveform, waveImages, used);
        if (match == waveImages.size())
            return ContRes_BadFileFormat;
        used[match] = true;
        const std::uint32_t result = extractWave(waveform, waveImages[match]);
        if (result != ContRes_Success)
            return result;
    }
    return ContRes_Success;
}

// Answers the index of the first unused image with the waveform's key, or waveImages.size() when
// there is none. A waveform stored as 7 and loaded as 12 still finds image 7 through bundleNumber.
std::size_t ProjectFile::findWaveImage(const EntryElement& waveform, const std::vector<EntryElement>& waveImages,
                                       const std::vector<bool>& used)
{
    // A waveform's image entry carries the number the waveform has in the
    // bundle (a load may give the waveform another one).
    const std::uint32_t key = waveform.bundleNumber != ContentNumber_Void ? waveform.bundleNumber : waveform.number;
    for (std::size_t i = 0; i < waveImages.size(); ++i) {
        if (!used[i] && waveImages[i].number == key)
            return i;
    }
    return waveImages.size();
}

// A rehearsal of a load: it follows the same records and pairs the same waveforms and images, but
// touches neither the server nor a data file. Without a buffer there is nothing to check and the
// answer is a success.
std::uint32_t ProjectFile::checkLoadData(const std::map<std::uint32_t, std::vector<EntryElement>>& contents)
{
    if (getBuffer() == nullptr)
        return ContRes_Success;
    for (const auto& [type, entries] : contents) {
        for (const EntryElement& entry : entries) {
            std::uint32_t result = ContRes_Success;
            if (type == ContType_WaveImage)
                result = checkWaveImage(entry);
            else if (entry.dataSize != 0)
                result = seekToData(entry);
            if (result == ContRes_Success &&
                entry.dataSize > getBuffer()->getSize() - static_cast<std::uint64_t>(getBuffer()->tell()))
                result = ContRes_BadFileFormat;
            if (result != ContRes_Success)
                return result;
        }
    }
    const auto waveforms = contents.find(ContType_Waveform);
    const auto images = contents.find(ContType_WaveImage);
    if (waveforms == contents.end() || images == contents.end())
        return ContRes_Success; // a load writes waves only with both
    if (waveforms->second.size() != images->second.size())
        return ContRes_BadFileFormat;
    std::vector<bool> used(images->second.size(), false);
    for (const EntryElement& waveform : waveforms->second) {
        const std::size_t match = findWaveImage(waveform, images->second, used);
        if (match == images->second.size())
            return ContRes_BadFileFormat;
        used[match] = true;
    }
    return ContRes_Success;
}

std::uint32_t ProjectFile::checkWaveImage(const EntryElement& image)
{
    // The walk extractWave makes, without reading the waves.
    std::uint32_t result = seekToData(image);
    if (result != ContRes_Success)
        return result;
    std::uint32_t count = 0;
    if (image.dataSize < 4 || readUnsigned32(&count, 1) != 1 || count != image.waveInfos.size())
        return ContRes_BadFileFormat;
    result = walkWaves(image.dataSize - 4, count, [&](std::uint32_t i, std::uint32_t size) {
        return size != image.waveInfos[i].size ? ContRes_BadFileFormat : skipBytes(size);
    });
    if (result != ContRes_Success)
        return result;
    // The position is back at the record's start for the caller's size
    // check.
    return seekToData(image);
}

template <typename Buffer> Buffer* ProjectFile::readEditable(std::uint32_t size)
{
    // The hooks that renumber waveforms, rename voices and set wave ids edit
    // the content in place, so it is read into a writable buffer.
    Data* bundle = getBuffer();
    if (size > bundle->getSize() - static_cast<std::uint64_t>(bundle->tell())) {
        setResult(ContRes_ReadError);
        return nullptr;
    }
    auto* data = new Buffer(OpenMode_ReadWrite, size);
    if (size != 0 && fread(data->getData(), 1, size) != size) {
        // Deleted directly: releaseData would set the stored result to success and hide the read
        // error from extractContent.
        delete data;
        return nullptr;
    }
    return data;
}

// The common path of a load: seek to the data record, copy its content, let edit change the copy,
// then store it with makeDataFile. An error from edit skips the storing. An entry without content
// is only entered at the server and gets no data file.
template <typename Buffer, typename Edit>
std::uint32_t ProjectFile::extractContent(std::uint32_t type, EntryElement& entry, Edit edit)
{
    if (m_server == nullptr)
        return ContRes_InvalidParameter;
    if (entry.dataSize == 0)
        return m_server->setEntryInformation(type, entry);
    std::uint32_t result = seekToData(entry);
    if (result != ContRes_Success)
        return result;
    Buffer* data = readEditable<Buffer>(entry.dataSize);
    if (data == nullptr)
        return getResult();
    result = edit(*data);
    if (result == ContRes_Success)
        result = makeDataFile(type, entry, *data);
    // The copy is freed on both outcomes. releaseData resets the stored result, which is why the
    // outcome travels in the local variable.
    releaseData(data);
    return result;
}

std::uint32_t ProjectFile::extractDataFile(std::uint32_t type, EntryElement& entry)
{
    return extractContent<Data>(type, entry, [](Data&) { return ContRes_Success; });
}

std::uint32_t ProjectFile::extractPerformance(EntryElement& entry)
{
    return extractContent<Data>(ContType_Performance, entry, [this](Data& data) {
        if (!m_useUserVoice)
            m_useUserVoice = m_server->isUserVoiceInPerformance(data);
        return ContRes_Success;
    });
}

std::uint32_t ProjectFile::extractVoice(EntryElement& entry, const std::map<std::uint32_t, std::uint32_t>& waveformMap)
{
    return extractContent<Data>(ContType_Voice, entry, [&](Data& data) {
        const std::uint32_t result = m_server->exchangeWaveformNumber(data, waveformMap);
        if (result == ContRes_Success)
            setSampleVoiceName(entry, data);
        return result;
    });
}

// The waves go to the server's memory first; only when all have been accepted is the waveform
// itself stored, with the image's wave infos put into it. A wave that fails leaves the waveform
// unstored.
std::uint32_t ProjectFile::extractWave(EntryElement& waveform, const EntryElement& waveImage)
{
    if (m_server == nullptr)
        return ContRes_InvalidParameter;
    std::uint32_t result = seekToData(waveImage);
    if (result != ContRes_Success)
        return result;
    std::uint32_t count = 0;
    if (readUnsigned32(&count, 1) != 1)
        return getResult();
    if (count != waveImage.waveInfos.size())
        return ContRes_BadFileFormat;
    unsigned char block[BlockSize];
    result = walkWaves(
        waveImage.dataSize >= 4 ? waveImage.dataSize - 4 : 0, count, [&](std::uint32_t i, std::uint32_t size) {
            const _WaveInfo& info = waveImage.waveInfos[i];
            if (size != info.size)
                return ContRes_BadFileFormat;
            // The wave travels in blocks of at most 4096 bytes: 10000 bytes go as 4096, 4096 and
            // 1808 at offsets 0, 4096 and 8192. The offset is relative to the wave, not to the
            // bundle.
            for (std::uint64_t offset = 0; offset < size;) {
                const std::uint64_t n = std::min<std::uint64_t>(BlockSize, size - offset);
                if (fread(block, 1, n) != n)
                    return getResult();
                const std::uint32_t sent = m_server->sendWaveImageToMemory(block, n, info.waveId, offset);
                if (sent != ContRes_Success)
                    return sent;
                offset += n;
            }
            return ContRes_Success;
        });
    if (result != ContRes_Success)
        return result;

    return extractContent<WaveformData>(ContType_Waveform, waveform, [&](WaveformData& data) {
        return m_server->setWaveInfoToKeybank(data, waveImage.waveInfos);
    });
}

std::uint32_t ProjectFile::extractModelData(std::uint32_t, EntryElement&)
{
    return ContRes_UnknownError;
}

std::uint32_t ProjectFile::writeModelDataChunk(std::uint32_t, const EntryElement&)
{
    return ContRes_WriteError;
}

// Registers the entry with the server, then writes data into the kind's work directory under the
// file name the entry has afterwards. Registration comes first because it may settle that name,
// which the path below uses.
std::uint32_t ProjectFile::makeDataFile(std::uint32_t type, EntryElement& entry, const Data& data)
{
    if (m_server == nullptr)
        return ContRes_InvalidParameter;
    // The catalogue entry and its data file appear together: a request on
    // another thread (served with the manager's lock held) that lists the
    // kind, a save for one, never meets an entry whose file is missing or
    // half written. The lock is recursive, so a caller may hold it already.
    std::unique_lock<EvtSrv::EventPortManager> managerLock;
    // managerLock is declared before file, so file is destroyed first and the lock is still held
    // at that moment. Without a manager it stays empty and locks nothing.
    if (EvtSrv::EventPortManager* manager = m_server->getEventPortManager())
        managerLock = std::unique_lock(*manager);
    std::uint32_t result = m_server->setEntryInformation(type, entry);
    if (result != ContRes_Success)
        return result;
    // The name comes from the bundle unless the server chose one: it must
    // name a file inside the kind's directory.
    if (!isPlainFileName(entry.fileName))
        return ContRes_IllegalFileName;
    std::string path;
    m_server->getWorkDirectory(path, type);
    path += entry.fileName;
    DataFile file(path.c_str(), OpenMode_Write);
    if (!file.isOpened())
        return file.getResult();
    const std::uint64_t size = data.getSize();
    if (size != 0 && file.fwrite(data.getData(), 1, size) != size)
        return file.getResult();
    return ContRes_Success;
}

// Names a voice after its waveform, for numbers from 0x3F8000 to 0x3FFFFF whose bit 0x80 is clear:
// 0x3F8001 qualifies, 0x3F8080 does not. The first related file for which the server finds a
// waveform number decides the name.
std::uint32_t ProjectFile::setSampleVoiceName(EntryElement& entry, Data& data)
{
    if (m_server == nullptr || entry.number < 0x3F8000 || entry.number > 0x3FFFFF || (entry.number & 0x80) != 0)
        return ContRes_DoNothing;
    std::uint32_t waveform = ContentNumber_Void;
    for (const std::string& related : entry.relatedFiles) {
        waveform = m_server->getContentNumberFromFilename(ContType_Waveform, related.c_str());
        if (waveform != ContentNumber_Void)
            break;
    }
    if (waveform == ContentNumber_Void)
        return ContRes_DoNothing;
    m_server->getSampleVoiceName(entry.name, waveform);
    // The entry keeps the full name, while the voice data gets the part after the last colon:
    // "Kit:Snare" passes Snare on. A name without a colon leaves data unchanged.
    const auto colon = entry.name.rfind(':');
    if (colon != std::string::npos)
        m_server->exchangeVoiceName(data, entry.name.c_str() + colon + 1);
    return ContRes_Success;
}

// ---------------------------------------------------------------------------
// Saving

std::uint32_t ProjectFile::saveContentData(std::uint32_t type, const std::vector<_ContentInfo>& list)
{
    // Both refusals come before the erase below, so a bad call keeps the kind's earlier list.
    if (getOpenMode() == OpenMode_Read)
        return ContRes_PermissionDenied;
    if (getBuffer() == nullptr || m_server == nullptr || *getEntryChunkId(type) == '\0')
        return ContRes_InvalidParameter;
    // The new list replaces the kind's earlier one, and an empty list removes the kind from the
    // bundle. No bytes go to the buffer here: the entries wait in m_directory, and the data files
    // are read only when the bundle is written.
    m_writeOnDestroy = true;
    m_directory.erase(type);
    if (list.empty())
        return ContRes_Success;

    _DataFileInfo info;
    info.modified = true;
    std::string directory;
    m_server->getWorkDirectory(directory, type);
    for (const _ContentInfo& content : list) {
        EntryElement entry;
        entry.name = content.name;
        entry.number = content.number;
        entry.favorite = static_cast<std::uint8_t>(content.favorite & 0xFF);
        entry.fileName = content.fileName;
        entry.relatedFiles = content.relatedFiles;
        // A content that cannot be stored fails the save: a bundle never
        // leaves one out behind a success.
        const std::uint32_t result = setEntryInformation(type, directory + content.fileName, entry);
        if (result != ContRes_Success)
            return result;
        info.entries.push_back(std::move(entry));
    }
    m_directory[type] = std::move(info);
    return ContRes_Success;
}

std::uint32_t ProjectFile::setEntryInformation(std::uint32_t type, const std::string& path, EntryElement& entry)
{
    if (type == ContType_WaveImage) {
        entry.userId = Utility::getuid();
        entry.groupId = Utility::getgid();
        std::uint64_t size = 0;
        const std::uint32_t result = getWaveImageDataChunkSize(entry.number, entry.waveInfos, size);
        if (result != ContRes_Success)
            return result;
        if (size > 0xFFFFFFFFu)
            return ContRes_WaveImageTooLong;
        entry.dataSize = static_cast<std::uint32_t>(size);
        return ContRes_Success;
    }
    if (!entry.fileName.empty() && File::exists(path.c_str())) {
        entry.userId = Utility::getuid();
        entry.groupId = Utility::getgid();
        entry.dataSize = static_cast<std::uint32_t>(File::filesize(path.c_str()));
        return ContRes_Success;
    }
    switch (type) {
    case ContType_Template:
    case ContType_Performance:
    case ContType_Voice:
    case ContType_Pattern:
    case ContType_Song:
    case ContType_System:
    case ContType_Favorite:
    case ContType_SongChain:
    case ContType_SeqChain:
    case ContType_PatternChain:
    case ContType_PatternMixing:
    case ContType_SongMixing:
        // These may exist without a data file (a fresh user area has no
        // settings or chains yet): they are stored empty.
        entry.userId = Utility::getuid();
        entry.groupId = Utility::getgid();
        entry.dataSize = 0;
        return ContRes_Success;
    default:
        return entry.fileName.empty() ? ContRes_Success : ContRes_FileNotFound;
    }
}

// Computes the content size of an image record from the waveform file: 4 bytes of count plus, for
// each wave, 4 bytes of length and its data. Waves of 100 and 50 bytes give 4 + 104 + 54 = 162.
// copyWaveImages must write the same layout.
std::uint32_t ProjectFile::getWaveImageDataChunkSize(std::uint32_t waveformNumber, std::vector<_WaveInfo>& waveInfos,
                                                     std::uint64_t& size)
{
    size = 4;
    if (m_server == nullptr)
        return ContRes_FileNotFound;
    // An image needs its waveform in the same bundle: without it the set of
    // lists handed in is inconsistent.
    auto waveforms = m_directory.find(ContType_Waveform);
    // saveContentData must therefore have run for the waveforms before it runs for the wave
    // images.
    if (waveforms == m_directory.end())
        return ContRes_InvalidParameter;
    const EntryElement* waveform = nullptr;
    for (const EntryElement& entry : waveforms->second.entries) {
        if (entry.number == waveformNumber) {
            waveform = &entry;
            break;
        }
    }
    if (waveform == nullptr)
        return ContRes_InvalidParameter;
    std::string path;
    m_server->getWorkDirectory(path, ContType_Waveform);
    path += waveform->fileName;
    WaveformFile file(path.c_str(), OpenMode_Read);
    WaveformData* data = file.openWaveformData();
    if (data == nullptr)
        return ContRes_FileNotFound;
    waveInfos.clear();
    const std::uint32_t result = m_server->getWaveInfoFromKeybank(*data, waveInfos);
    file.closeWaveformData(data);
    if (result != ContRes_Success)
        return result;
    for (const _WaveInfo& info : waveInfos)
        size += info.size + 4;
    return ContRes_Success;
}

// Predicts the length of the chunk that writeJSFCubeEntryChunk builds. One entry named "A" with
// file "a.x" takes 8 + 21 + 6 = 35 bytes, the chunk 47. A real chunk has at least 12 bytes, so 0
// is free to mean that the size does not fit in 32 bits.
std::uint64_t ProjectFile::getJSFCubeEntryChunkSize(const std::vector<EntryElement>& entries)
{
    std::uint64_t size = ChunkHeadSize;
    for (const EntryElement& entry : entries)
        size += 8 + EntryFixedSize + entryStringsLength(entry);
    return size > 0xFFFFFFFFu ? 0 : size;
}

// Each entry takes a tag, a length and its content: one of 100 bytes makes a chunk of 12 + 108 =
// 120. The answer 0 again stands for a size beyond 32 bits.
std::uint64_t ProjectFile::getJSFCubeDataChunkSize(const std::vector<EntryElement>& entries)
{
    std::uint64_t size = ChunkHeadSize;
    for (const EntryElement& entry : entries)
        size += std::uint64_t{entry.dataSize} + 8;
    return size > 0xFFFFFFFFu ? 0 : size;
}

void ProjectFile::sendProgress(std::uint32_t value, std::uint32_t result)
{
    if (m_server != nullptr)
        m_server->sendSaveProgress(m_portIndex, m_projectId, value, result, true);
}

bool ProjectFile::cancelled() const
{
    return m_server != nullptr && m_server->getCancelFlag(m_projectId);
}

// Writes header, directory, the entry chunks and then the data chunks in a single forward pass,
// without seeking back. That works because the offsets in the directory are computed from the
// entries beforehand, so the later stages must write exactly the predicted sizes.
std::uint32_t ProjectFile::writeJSFCubeFile(const Directory& directory)
{
    // A waveform without its wave image (or the reverse) would make a bundle
    // that its own reader refuses.
    const auto count = [&directory](std::uint32_t type) {
        auto it = directory.find(type);
        return it == directory.end() ? std::size_t{0} : it->second.entries.size();
    };
    if (count(ContType_Waveform) != count(ContType_WaveImage)) {
        sendProgress(ProgressValue_ErrorEnd, ContRes_InvalidParameter);
        return ContRes_InvalidParameter;
    }

    const auto types = static_cast<std::uint32_t>(directory.size());
    const std::uint32_t directorySize = DirectoryItemSize * 2 * types;
    // The value stays below 1000 during the writing. With four kinds step is 100: the report
    // begins at 200, reaches 500 when the data chunks start and 900 after the last of them.
    const std::uint32_t step = 1000 / (types + 6);
    std::uint32_t progress = 2 * step;
    sendProgress(progress, ContRes_Success);
    if (cancelled()) {
        sendProgress(ProgressValue_CancelEnd, ContRes_Success);
        return ContRes_Success;
    }

    // Each stage answers its result; a cancel between stages ends the
    // writing without error.
    enum class Outcome { Done, Failed, Cancelled };
    std::uint32_t result = ContRes_Success;
    const auto stage = [&](std::uint32_t stageResult) {
        result = stageResult;
        if (result != ContRes_Success)
            return Outcome::Failed;
        return cancelled() ? Outcome::Cancelled : Outcome::Done;
    };

    Outcome outcome = Outcome::Done;
    unsigned char header[HeaderSize];
    std::memcpy(header, default_file_header, HeaderSize);
    ByteOrder::storeBE32(header + 32, directorySize);
    outcome = stage(tmpwrite(header, 1, HeaderSize) == HeaderSize ? ContRes_Success : getResult());
    if (outcome == Outcome::Done) {
        progress += step;
        sendProgress(progress, ContRes_Success);
        outcome = stage(writeJSFCubeChunkInformation(directory, directorySize, HeaderSize + directorySize));
    }
    if (outcome == Outcome::Done) {
        progress += step;
        sendProgress(progress, ContRes_Success);
        for (const auto& [type, info] : directory) {
            outcome = stage(writeJSFCubeEntryChunk(type, info));
            if (outcome != Outcome::Done)
                break;
        }
    }
    if (outcome == Outcome::Done) {
        progress += step;
        sendProgress(progress, ContRes_Success);
        for (const auto& [type, info] : directory) {
            outcome = stage(writeJSFCubeDataChunk(type, info));
            if (outcome != Outcome::Done)
                break;
            progress += step;
            sendProgress(progress, ContRes_Success);
        }
    }

    switch (outcome) {
    case Outcome::Done:
        sendProgress(ProgressValue_End, ContRes_Success);
        return ContRes_Success;
    // A cancelled save is not an error: only the progress value tells it from a finished one, and
    // the buffer keeps the part already written.
    case Outcome::Cancelled:
        sendProgress(ProgressValue_CancelEnd, ContRes_Success);
        return ContRes_Success;
    case Outcome::Failed:
        break;
    }
    // When a cancel was requested as well, the failure is shown as a cancel, but the caller still
    // gets the error code.
    sendProgress(cancelled() ? ProgressValue_CancelEnd : ProgressValue_ErrorEnd, result);
    return result;
}

// Builds the directory from predicted sizes. Offsets start at firstChunkOffset; the entry chunks
// of all kinds come first, then the data chunks, both in directory order, as writeJSFCubeFile
// later writes them. With one kind whose entry chunk has 47 bytes and a start of 80, the items
// hold 80 and 127.
std::uint32_t ProjectFile::writeJSFCubeChunkInformation(const Directory& directory, std::uint32_t directorySize,
                                                        std::uint32_t firstChunkOffset)
{
    Data items(OpenMode_Write, directorySize);
    std::uint64_t offset = firstChunkOffset;
    bool ok = true;
    for (const auto& [type, info] : directory) {
        const std::uint64_t size = getJSFCubeEntryChunkSize(info.entries);
        ok = ok && size != 0 && offset <= 0xFFFFFFFFu && writeTag(items, getEntryChunkId(type)) &&
             items.write(offset) == 1;
        offset += size;
    }
    for (const auto& [type, info] : directory) {
        const std::uint64_t size = getJSFCubeDataChunkSize(info.entries);
        ok = ok && size != 0 && offset <= 0xFFFFFFFFu && writeTag(items, getDataChunkId(type)) &&
             items.write(offset) == 1;
        offset += size;
    }
    if (!ok || items.getSize() != directorySize)
        return ContRes_WriteError;
    if (directorySize != 0 && tmpwrite(items.getData(), 1, directorySize) != directorySize)
        return ContRes_WriteError;
    return ContRes_Success;
}

std::uint32_t ProjectFile::writeJSFCubeEntryChunk(std::uint32_t type, const _DataFileInfo& info)
{
    const std::uint64_t size = getJSFCubeEntryChunkSize(info.entries);
    if (size == 0)
        return ContRes_WriteError;
    Data chunk(OpenMode_Write, size);
    bool ok = writeTag(chunk, getEntryChunkId(type)) && chunk.write(size - 8) == 1 &&
              chunk.write(std::uint64_t{info.entries.size()}) == 1;
    // Offsets of data records count from the start of the data chunk, whose 12-byte head comes
    // first. With contents of 100 and 50 bytes the records are at 12 and 120.
    std::uint64_t dataOffset = ChunkHeadSize;
    for (const EntryElement& entry : info.entries) {
        const std::uint64_t length = EntryFixedSize + entryStringsLength(entry);
        ok = ok && dataOffset <= 0xFFFFFFFFu && chunk.write(reinterpret_cast<const unsigned char*>(EntryTag), 4) == 4 &&
             chunk.write(length) == 1 && writeU16(chunk, entry.userId) && writeU16(chunk, entry.groupId) &&
             chunk.write(std::uint64_t{entry.dataSize}) == 1 && chunk.write(std::uint64_t{0}) == 1 &&
             chunk.write(dataOffset) == 1 && chunk.write(std::uint64_t{entry.number}) == 1 &&
             chunk.write(&entry.favorite, 1) == 1 && writeText(chunk, entry.name) && writeText(chunk, entry.fileName);
        for (const std::string& related : entry.relatedFiles)
            ok = ok && writeText(chunk, related);
        dataOffset += std::uint64_t{entry.dataSize} + 8;
    }
    // The directory was computed with this size; a chunk of another length would shift all that
    // follows it.
    if (!ok || chunk.getSize() != size)
        return ContRes_WriteError;
    return tmpwrite(chunk.getData(), 1, size) == size ? ContRes_Success : ContRes_WriteError;
}

std::uint32_t ProjectFile::writeJSFCubeDataChunk(std::uint32_t type, const _DataFileInfo& info)
{
    const std::uint64_t size = getJSFCubeDataChunkSize(info.entries);
    if (size == 0)
        return ContRes_WriteError;
    if (tmpwrite(getDataChunkId(type), 1, 4) != 4 || tmpwrite(size - 8) != 1 ||
        tmpwrite(std::uint64_t{info.entries.size()}) != 1)
        return ContRes_WriteError;
    for (const EntryElement& entry : info.entries) {
        // A cancel returns a success with the chunk unfinished; the stage step in writeJSFCubeFile
        // asks for the cancel flag again and ends the save.
        if (cancelled())
            return ContRes_Success;
        if (tmpwrite(DataTag, 1, 4) != 4 || tmpwrite(std::uint64_t{entry.dataSize}) != 1)
            return ContRes_WriteError;
        std::uint32_t result = ContRes_Success;
        if (type == ContType_WaveImage) {
            result = copyWaveImages(entry);
        } else if (type >= ContType_Extra25 && type <= ContType_Extra42) {
            const std::int32_t before = ftell();
            result = writeModelDataChunk(type, entry);
            // Offsets were computed from the entry's size: the record must
            // hold exactly that many bytes.
            if (result != ContRes_Success || static_cast<std::uint32_t>(ftell() - before) != entry.dataSize)
                result = ContRes_WriteError;
        } else if (entry.dataSize > 0) {
            result = copyDataFile(type, entry);
        }
        if (result != ContRes_Success)
            return result;
    }
    return ContRes_Success;
}

std::uint32_t ProjectFile::copyDataFile(std::uint32_t type, const EntryElement& entry)
{
    std::string path;
    m_server->getWorkDirectory(path, type);
    path += entry.fileName;
    DataFile file(path.c_str(), OpenMode_Read);
    if (!file.isOpened())
        return file.getResult();
    unsigned char block[BlockSize];
    // Exactly the size the directory promised, even when the file has
    // changed since.
    for (std::uint64_t done = 0; done < entry.dataSize;) {
        const std::uint64_t n = std::min<std::uint64_t>(BlockSize, entry.dataSize - done);
        if (file.fread(block, 1, n) != n)
            return file.getResult() != ContRes_Success ? file.getResult() : ContRes_ReadError;
        if (tmpwrite(block, 1, n) != n)
            return getResult();
        done += n;
    }
    return ContRes_Success;
}

// Writes the content of an image record: count, then length and data of each wave, fetched from
// the server's memory block by block. The total has to equal the dataSize that
// getWaveImageDataChunkSize computed.
std::uint32_t ProjectFile::copyWaveImages(const EntryElement& entry)
{
    if (tmpwrite(std::uint64_t{entry.waveInfos.size()}) != 1)
        return getResult();
    unsigned char block[BlockSize] = {};
    for (const _WaveInfo& info : entry.waveInfos) {
        if (info.size > 0xFFFFFFFFu || tmpwrite(info.size) != 1)
            return ContRes_WriteError;
        for (std::uint64_t offset = 0; offset < info.size;) {
            const std::uint64_t n = std::min<std::uint64_t>(BlockSize, info.size - offset);
            // A wave memory that moves no data (none on this platform) must
            // leave zeros, never what an earlier chunk or the stack held.
            std::memset(block, 0, static_cast<std::size_t>(n));
            const std::uint32_t result = m_server->receiveWaveImageFromMemory(block, n, info.waveId, offset);
            if (result != ContRes_Success)
                return result;
            if (tmpwrite(block, 1, n) != n)
                return getResult();
            offset += n;
        }
    }
    return ContRes_Success;
}

} // namespace ContSrv
