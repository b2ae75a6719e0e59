/*
 * Reads an older bundle, held whole in memory, into the base's directory during construction. The
 * header gives the model and the chunk directory gives each kind's entry and data chunk; all entry
 * records are read first, and a second walk over the data chunks then completes offsets, names and
 * related files and creates the entries that exist only in tables. Offsets from the bundle are
 * checked with has before the unchecked u16 and u32 read there. Any failure leaves the directory
 * empty and the companion closed. Afterwards, voice queries also cover the four special voice
 * kinds.
 */
#include "station/YozProjectFile.h"

#include "content/ContentStore.h"
#include "content/Server.h"
#include "content/Utility.h"
#include "platform/byteorder/ByteOrder.h"
#include "station/ContentConverter.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>
#include <set>

namespace ContSrv {
namespace {

// One row links a content type to the three letters its chunk ids share; an "E" in front makes the
// entry chunk's id and a "D" the data chunk's.
struct KindCode {
    std::uint32_t type;
    char code[4];
};

constexpr KindCode kKindCodes[] = {
    {ContType_Template, "MLT"},      {ContType_Master, "MST"},     {ContType_Performance, "PFM"},
    {ContType_Voice, "NVC"},         {ContType_Waveform, "WFM"},   {ContType_Arpeggio, "ARP"},
    {ContType_Pattern, "PTN"},       {ContType_Song, "SNG"},       {ContType_System, "SYS"},
    {ContType_SongChain, "SCH"},     {ContType_SeqChain, "SQC"},   {ContType_PatternChain, "PCH"},
    {ContType_PatternMixing, "PMT"}, {ContType_SongMixing, "SMT"}, {ContType_Extra25, "DVC"},
    {ContType_Extra26, "MXV"},       {ContType_Extra27, "PPT"},    {ContType_Extra28, "PST"},
};
static_assert(std::size(kKindCodes) == 18, "one row per kind of the older bundles");

// The row's position is the model's value: checkSarvoFileHeader casts the index to _ModelType and
// readJSFCubeSystemData indexes with it. Rows must therefore keep the enum's order.
struct ModelRow {
    char code[6];
    std::uint32_t systemSize;
};
// The leading blanks belong to the codes, since five bytes are compared.
constexpr ModelRow kModels[] = {{"A0636", 2132}, {"A0745", 3095}, {" 8E57", 2084}, {" 8E24", 2132}};
static_assert(std::size(kModels) == 4, "one row per model code");

// Indexed by the older category: 0 becomes 13, 3 becomes 0 and 17 becomes 16.
constexpr unsigned char kArpeggioCategories[] = {13, 14, 15, 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 18, 16};
static_assert(std::size(kArpeggioCategories) == 18, "older arpeggio categories 0 to 17");

// Five 32-bit addresses: four tracks, then the header.
constexpr std::uint32_t ArpeggioRecordSize = 20;
constexpr std::uint32_t ArpeggioTableOffset = 64;
constexpr std::uint32_t KeyCount = 128;
constexpr std::uint32_t MixingDataSkip = 184;
// The order matters to getContentNumber, which stops at the first kind that knows the file.
constexpr std::uint32_t kVoiceKinds[] = {ContType_Extra25, ContType_Extra26, ContType_Extra27, ContType_Extra28};

// A 16-byte record name: trailing blanks and NULs dropped, the rest up to
// its first NUL, "/" and ":" made "_" (they would split paths and
// category prefixes).
std::string recordName(const unsigned char* field, std::size_t width)
{
    // Trimming comes before the cut at the first NUL, so blanks in front of an inner NUL stay:
    // "AB", two blanks, NUL, "X" gives "AB" with its two blanks.
    std::size_t end = width;
    while (end > 0 && (field[end - 1] == ' ' || field[end - 1] == '\0'))
        --end;
    std::string name(reinterpret_cast<const char*>(field), end);
    name.resize(std::strlen(name.c_str()));
    std::replace(name.begin(), name.end(), '/', '_');
    std::replace(name.begin(), name.end(), ':', '_');
    return name;
}

} // namespace

// ---------------------------------------------------------------------------
// Construction

YozProjectFile::YozProjectFile(const char* fileName, std::uint32_t mode, Server* server, std::uint32_t projectId,
                               const ContentStore& store, std::uint32_t& result)
    : detail::BundleBuffer(fileName != nullptr ? fileName : "", mode, store)
    , ProjectFile(fileName, mode, server, projectId, result)
    , m_modelType(Model_SarvoYOZ)
{
    // Points into the buffer that the BundleBuffer base owns, so it stays valid as long as this
    // object.
    m_bytes = data.get();
    const std::string name = fileName != nullptr ? fileName : "";
    // Decided now because the store is at hand only during construction; the companion is opened
    // later, in readJSFCubeFile.
    m_companionStore = store.isTablePath(companionName(name)) ? FileStore::Table : FileStore::Disk;
    // These checks replace the base's result. A bundle that was not there is reported as not found
    // before any read error is looked at.
    if (isNewFile())
        result = ContRes_FileNotFound;
    else if (readResult != ContRes_Success)
        result = readResult;
    else
        result = readJSFCubeFile(name);
    // Entries may have been listed before the failure, so they are dropped along with the
    // companion.
    if (result != ContRes_Success) {
        m_directory.clear();
        m_companion.reset();
    }
}

// The buffer is only borrowed and must outlive this object. The cast picks the base's file name
// constructor, so the base is not handed the buffer to parse. Without a name no companion can be
// found, so a bundle that lists waveforms is refused by the count check ending readJSFCubeFile.
YozProjectFile::YozProjectFile(Data* buffer, std::uint32_t mode, Server* server, std::uint32_t projectId,
                               std::uint32_t& result)
    : ProjectFile(static_cast<const char*>(nullptr), mode, server, projectId, result)
    , m_bytes(buffer)
{
    if (isNewFile())
        result = ContRes_FileNotFound;
    else if (buffer == nullptr)
        result = ContRes_InvalidParameter;
    else
        result = readJSFCubeFile("");
    if (result != ContRes_Success) {
        m_directory.clear();
        m_companion.reset();
    }
}

YozProjectFile::~YozProjectFile() = default;

std::string YozProjectFile::companionName(const std::string& bundle)
{
    if (bundle.size() < 4)
        return {};
    // Only the digit after the "H" changes, and the last character is free: "KIT.H1A" gives
    // "KIT.H2A". Other names give an empty string, meaning no companion.
    const std::size_t tail = bundle.size() - 4;
    if (bundle[tail] != '.' || std::toupper(static_cast<unsigned char>(bundle[tail + 1])) != 'H' ||
        bundle[tail + 2] != '1')
        return {};
    std::string name = bundle;
    name[tail + 2] = '2';
    return name;
}

// ---------------------------------------------------------------------------
// Bytes of the bundle

const unsigned char* YozProjectFile::bytes() const
{
    return m_bytes != nullptr ? m_bytes->getData() : nullptr;
}

std::uint64_t YozProjectFile::size() const
{
    return m_bytes != nullptr ? m_bytes->getSize() : 0;
}

bool YozProjectFile::has(std::uint64_t offset, std::uint64_t length) const
{
    // Written as a subtraction so that no sum can overflow: with 100 bytes, offset 90 and length
    // 20, it compares 20 with 10 and refuses.
    return offset <= size() && length <= size() - offset;
}

std::uint32_t YozProjectFile::u32(std::uint64_t offset) const
{
    // Big-endian and unchecked: the caller must have covered these bytes with has.
    return ByteOrder::loadBE32(bytes() + offset);
}

std::uint16_t YozProjectFile::u16(std::uint64_t offset) const
{
    return ByteOrder::loadBE16(bytes() + offset);
}

std::uint32_t YozProjectFile::checkChunk(std::uint32_t offset, const std::string& id, std::uint64_t& position) const
{
    if (!has(offset, RecordSize))
        return ContRes_BadFileFormat;
    // An unknown type has an empty id and fails here before the comparison reads four bytes of it.
    if (id.size() != 4 || std::memcmp(bytes() + offset, id.data(), 4) != 0)
        return ContRes_BadFileFormat;
    // Set only on success, to the first record after the chunk's own header.
    position = std::uint64_t{offset} + RecordSize;
    return ContRes_Success;
}

// ---------------------------------------------------------------------------
// Chunk ids, numbers and names

std::string YozProjectFile::getEntryChunkId(std::uint32_t type)
{
    for (const KindCode& kind : kKindCodes) {
        if (kind.type == type)
            return std::string("E") + kind.code;
    }
    return {};
}

std::string YozProjectFile::getDataChunkId(std::uint32_t type)
{
    for (const KindCode& kind : kKindCodes) {
        if (kind.type == type)
            return std::string("D") + kind.code;
    }
    return {};
}

std::uint32_t YozProjectFile::getContentType(const char* chunkId)
{
    // Only four bytes are looked at, so the id may lie in the bundle without a NUL. Both letters
    // give the same type; a caller that needs to tell them apart looks at the first byte itself.
    if (chunkId == nullptr || (chunkId[0] != 'E' && chunkId[0] != 'D'))
        return ContType_Void;
    for (const KindCode& kind : kKindCodes) {
        if (std::memcmp(chunkId + 1, kind.code, 3) == 0)
            return kind.type;
    }
    return ContType_Void;
}

// Maps the bundle's raw number into the numbering used by the lists. Kinds without a case keep the
// raw value; for Extra27 and Extra28 it is the table number that readJSFCubeSampleVoiceTable
// builds voice numbers from.
std::uint32_t YozProjectFile::addBankSelect(std::uint32_t type, std::uint32_t raw)
{
    switch (type) {
    case ContType_Voice:
        // Raw 0x80005 becomes 0x3F0905 and raw 0x90005 becomes 0x3F0A05.
        return (raw < 0x90000 ? 0x3F0900u : 0x3F0A00u) + (raw & 0x7F);
    case ContType_Extra25:
        return 0x3F2800u + (raw & 0x7F);
    case ContType_Extra26:
        // The mask clears bit 7 and the base sets it, so it is set in the sum: raw 0x1000005 gives
        // 0x3FC085. getVoiceType relies on that bit to tell these from the table-made voices.
        return (raw < 0x1000000 ? 0x3F8080u : 0x3FC080u) + (raw & 0x3F7F);
    case ContType_Performance:
        // 0x400003 becomes 3 and 0x410003 becomes 0x83, so the two blocks lie side by side.
        if (raw >= 0x410000)
            return 0x80u + (raw & 0x7F);
        if (raw >= 0x400000)
            return raw & 0x7F;
        return raw;
    case ContType_Waveform:
        // Waveforms count from 1 here, as do the numbers made in readJSFCubeSampleVoiceTable,
        // which looks them up.
        return raw + 1;
    default:
        return raw;
    }
}

std::uint32_t YozProjectFile::getVoiceType(const EntryElement& entry)
{
    const std::uint32_t n = entry.number;
    // Table-made voices add a key below 128 to a multiple of 256, so their bit 7 is clear:
    // 0x3F8103 is table 1, key 3, and gives Extra28.
    if (n >= 0x3F8000 && n <= 0x3FBFFF)
        return (n & 0x80) != 0 ? ContType_Extra26 : ContType_Extra28;
    if (n >= 0x3FC000 && n <= 0x3FFFFF)
        return (n & 0x80) != 0 ? ContType_Extra26 : ContType_Extra27;
    if (n >= 0x3F2800 && n <= 0x3F281F)
        return ContType_Extra25;
    // A temporary number lies in none of the ranges, so the data size decides.
    if (n == ContentNumber_Temporary && entry.dataSize == 5065)
        return ContType_Extra25;
    return ContType_Voice;
}

void YozProjectFile::getCategoryCode(unsigned char main, unsigned char sub, std::string& out)
{
    // Main 2 and sub 5 give 2 * 16 + 5, so "37:". Two bytes reach at most 4335, which is below the
    // cap.
    const unsigned value = std::min(9999u, unsigned{main} * 16u + sub);
    out = std::to_string(value) + ":";
}

unsigned char YozProjectFile::arpeggioCategory(unsigned char older)
{
    // Categories beyond the table fall to 18, the same as older category 16.
    return older < std::size(kArpeggioCategories) ? kArpeggioCategories[older] : 18;
}

void YozProjectFile::getWaveformCategoryName(std::string& out, const char* name)
{
    if (name == nullptr || std::strlen(name) < 4) {
        out.clear();
        return;
    }
    int n = 0;
    // Gathers the digits of the first three characters and passes over others; the fourth
    // character is dropped as a separator. "005:Pad" becomes "80:Pad", and a number of 18 or more
    // counts as 0.
    for (int i = 0; i < 3; ++i)
        n = std::isdigit(static_cast<unsigned char>(name[i])) != 0 ? n * 10 + (name[i] - '0') : n;
    if (n >= 18)
        n = 0;
    out = std::to_string(n * 16) + ":" + (name + 4);
}

void YozProjectFile::getVoiceCategoryName(std::uint64_t offset, std::string& out) const
{
    unsigned char main = 0;
    unsigned char sub = 0;
    // A voice too short to hold its two category bytes is treated as category 0, 0, which still
    // goes through the conversion.
    if (has(offset + 12, 2)) {
        main = bytes()[offset + 12];
        sub = bytes()[offset + 13];
    }
    const auto [newMain, newSub] = ContentConverter::convertVoiceCategory(main, sub);
    getCategoryCode(newMain, newSub, out);
}

void YozProjectFile::getPerformanceCategoryName(std::uint64_t offset, std::string& out) const
{
    const unsigned char older = has(offset + 12, 1) ? bytes()[offset + 12] : 0;
    const auto [main, sub] = ContentConverter::convertPerformanceCategory(older);
    getCategoryCode(main, sub, out);
}

void YozProjectFile::getArpeggioCategoryName(std::uint64_t offset, std::string& out) const
{
    if (!has(offset, ArpeggioHeaderSize)) {
        // With no readable header the result is the prefix alone, "303:" from 18 * 16 + 15.
        getCategoryCode(18, 15, out);
        return;
    }
    // The first header byte is the older category: 3 maps to 0 and gives "15:", while 0 maps to 13
    // and gives "223:".
    getCategoryCode(arpeggioCategory(bytes()[offset]), 15, out);
    // The eight name bytes are taken as they stand; unlike recordName, nothing is trimmed or
    // replaced.
    out += std::string(reinterpret_cast<const char*>(bytes() + offset + 3), 8);
}

// Builds a kind's lookup on first use and keeps it. It stores positions in the entries vector, so
// it goes stale when that vector changes; readJSFCubeFile therefore clears it after each kind.
// Null means the directory lacks the kind.
const YozProjectFile::EntryIndex* YozProjectFile::entryIndex(std::uint32_t type) const
{
    const auto it = m_directory.find(type);
    if (it == m_directory.end())
        return nullptr;
    const auto [at, made] = m_entryIndex.try_emplace(type);
    if (made) {
        const std::vector<EntryElement>& entries = it->second.entries;
        for (std::size_t i = 0; i < entries.size(); ++i) {
            // try_emplace keeps the first entry when a link word or number occurs twice.
            at->second.byLinkWord.try_emplace(entries[i].linkWord, i);
            at->second.byNumber.try_emplace(entries[i].number, i);
        }
    }
    return &at->second;
}

std::string YozProjectFile::getContentFileName(std::uint32_t type, std::uint32_t linkWord, std::uint32_t index) const
{
    const EntryIndex* found = entryIndex(type);
    if (found == nullptr)
        return {};
    const std::vector<EntryElement>& entries = m_directory.at(type).entries;
    // The index is tried first, since link words may repeat and the index then picks the exact
    // entry. If it does not fit, the first entry with that link word is taken.
    if (index < entries.size() && entries[index].linkWord == linkWord)
        return entries[index].fileName;
    const auto it = found->byLinkWord.find(linkWord);
    return it != found->byLinkWord.end() ? entries[it->second].fileName : std::string();
}

std::string YozProjectFile::getContentFileName(std::uint32_t type, std::uint32_t number) const
{
    const EntryIndex* found = entryIndex(type);
    if (found == nullptr)
        return {};
    const auto it = found->byNumber.find(number);
    // An empty string means either that no entry has the number or that the entry has no file
    // name.
    return it != found->byNumber.end() ? m_directory.at(type).entries[it->second].fileName : std::string();
}

ProjectFile::EntryElement YozProjectFile::makeEntry(std::uint32_t type, std::uint32_t number)
{
    EntryElement entry;
    entry.number = number;
    entry.bundleNumber = number;
    entry.userId = Utility::getuid();
    entry.groupId = Utility::getgid();
    // Without a server the file name stays empty, and so the related files, which are collected
    // from these names, stay empty too.
    if (m_server != nullptr)
        m_server->createDataFilename(type, number, entry.fileName);
    return entry;
}

// ---------------------------------------------------------------------------
// Reading

std::uint32_t YozProjectFile::readJSFCubeFile(const std::string& fileName)
{
    if (bytes() == nullptr)
        return ContRes_ReadError;
    // The model must be known first, because the system data's size and the later conversions
    // depend on it.
    std::uint32_t result = checkSarvoFileHeader(m_modelType);
    if (result != ContRes_Success)
        return result;
    result = readJSFCubeChunkInformation();
    if (result != ContRes_Success)
        return result;
    // All kinds get their entries before any data chunk is walked, because voices and sample
    // voices look up the file names of other kinds.
    for (auto& [type, info] : m_directory) {
        result = readJSFCubeEntryInformation(type, info);
        if (result != ContRes_Success)
            return result;
    }
    // Kinds 21 and 1 are inserted by this walk: 21 is reached later and
    // has nothing to do, 1 lies before the system kind.
    for (auto it = m_directory.begin(); it != m_directory.end(); ++it) {
        const std::uint32_t type = it->first;
        _DataFileInfo& info = it->second;
        switch (type) {
        case ContType_Waveform: {
            if (info.entries.empty())
                break;
            const std::string companion = companionName(fileName);
            if (companion.empty())
                break;
            std::uint32_t opened = ContRes_Success;
            m_companion = std::make_unique<YozWaveformFile>(companion.c_str(), OpenMode_Read, m_companionStore, opened);
            if (opened != ContRes_Success) {
                m_companion.reset();
                return opened;
            }
            // The images start as a copy of the waveforms, so image i keeps the number and name of
            // waveform i, and readWaveInfo can fill it in by position.
            _DataFileInfo images = info;
            result = readJSFCubeWaveformInfo(info, m_companion.get(), images);
            if (result == ContRes_Success)
                m_directory[ContType_WaveImage] = std::move(images);
            break;
        }
        case ContType_Extra27:
            result = readJSFCubeSampleVoiceTable(type, info, 0x3FC000);
            break;
        case ContType_Extra28:
            result = readJSFCubeSampleVoiceTable(type, info, 0x3F8000);
            break;
        case ContType_Arpeggio:
            result = readJSFCubeArpeggioTable(info);
            break;
        case ContType_System: {
            _DataFileInfo templates;
            result = readJSFCubeSystemData(info, templates);
            // emplace leaves a template kind that is already in the directory untouched.
            if (result == ContRes_Success && !templates.entries.empty())
                m_directory.emplace(ContType_Template, std::move(templates));
            break;
        }
        // Made by the waveform case above, complete as it is.
        case ContType_WaveImage:
            break;
        default:
            result = readJSFCubeDataInformation(type, info);
            break;
        }
        // This kind's entries (and those of a kind it made) may have changed.
        m_entryIndex.clear();
        if (result != ContRes_Success)
            return result;
    }
    // Creates either kind, empty, if it is missing, so a bundle with neither passes with 0 and 0.
    // Waveforms without a companion have no images and fail here.
    if (m_directory[ContType_Waveform].entries.size() != m_directory[ContType_WaveImage].entries.size())
        return ContRes_BadFileFormat;
    return ContRes_Success;
}

std::uint32_t YozProjectFile::checkSarvoFileHeader(_ModelType& model)
{
    // Covers the reads of the model code and the mark at byte 48. Too few bytes count as a read
    // error, not as a bad format.
    if (!has(0, HeaderSize))
        return ContRes_ReadError;
    bool known = false;
    for (std::uint32_t i = 0; i < std::size(kModels); ++i) {
        if (std::memcmp(bytes(), kModels[i].code, 5) == 0) {
            model = static_cast<_ModelType>(i);
            known = true;
        }
    }
    if (!known || std::memcmp(bytes() + 48, "JSFC", 4) != 0)
        return ContRes_BadFileFormat;
    return ContRes_Success;
}

std::uint32_t YozProjectFile::readJSFCubeChunkInformation()
{
    for (std::uint32_t slot = 0; slot < DirectorySize; slot += 8) {
        const unsigned char* item = bytes() + DirectoryOffset + slot;
        // Each item is a four-character id and a big-endian offset; an id starting with a zero
        // byte ends the directory early.
        if (item[0] == 0)
            break;
        const std::uint32_t type = getContentType(reinterpret_cast<const char*>(item));
        // Unknown ids are passed over, so a bundle with further chunks still opens.
        if (type == ContType_Void)
            continue;
        // The "E" and "D" items of a kind meet in one record, in either order. If an id comes
        // twice, the later offset stays.
        _DataFileInfo& info = m_directory[type];
        (item[0] == 'E' ? info.entryChunkOffset : info.dataChunkOffset) = ByteOrder::loadBE32(item + 4);
    }
    // Has to wait for the end of the directory, since either half of a kind may come last.
    dropIncompleteKinds();
    return ContRes_Success;
}

// Reads one kind's records: name, raw number, size, offset and link word. Offsets and sizes are
// provisional here; the walk over the data chunks checks or replaces them.
std::uint32_t YozProjectFile::readJSFCubeEntryInformation(std::uint32_t type, _DataFileInfo& info)
{
    std::uint64_t position = 0;
    if (!has(info.entryChunkOffset, 8) ||
        std::memcmp(bytes() + info.entryChunkOffset, getEntryChunkId(type).data(), 4) != 0)
        return ContRes_BadFileFormat;
    const std::uint32_t chunkSize = u32(info.entryChunkOffset + 4);
    // A size below the chunk's own header would wrap around.
    if (chunkSize < RecordSize || !has(info.entryChunkOffset, chunkSize))
        return ContRes_BadFileFormat;
    position = std::uint64_t{info.entryChunkOffset} + RecordSize;
    // The size includes the chunk's own header, so a chunk of four RecordSize units holds three
    // records. A partial record at the end is ignored.
    const std::uint32_t count = (chunkSize - RecordSize) / RecordSize;
    // Entry chunks may overlap: the records of all kinds together are
    // bounded, not each chunk alone.
    m_entryRecords += count;
    if (m_entryRecords > EntryLimit)
        return ContRes_BadFileFormat;
    // Reserved only after the limit check, so the bundle cannot demand an arbitrarily large list.
    info.entries.reserve(count);
    for (std::uint32_t i = 0; i < count; ++i, position += RecordSize) {
        const unsigned char* record = bytes() + position;
        std::string name = recordName(record, 16);
        // The first four characters of a waveform's name are cut off: "ABCDPad" becomes "Pad", and
        // a name of four or fewer becomes empty.
        if (type == ContType_Waveform)
            name = name.size() > 4 ? name.substr(4) : std::string();
        EntryElement entry = makeEntry(type, addBankSelect(type, ByteOrder::loadBE32(record + 16)));
        entry.name = std::move(name);
        entry.dataSize = ByteOrder::loadBE32(record + 20);
        // Added in 64 bits, so a sum beyond 32 bits is noticed instead of wrapping to a small
        // offset.
        const std::uint64_t offset = std::uint64_t{ByteOrder::loadBE32(record + 24)} + info.dataChunkOffset;
        if (offset > 0xFFFFFFFFu)
            return ContRes_BadFileFormat;
        entry.dataOffset = static_cast<std::uint32_t>(offset);
        entry.linkWord = ByteOrder::loadBE32(record + 28);
        info.entries.push_back(std::move(entry));
    }
    return ContRes_Success;
}

// Walks the data chunk's records in step with the entries; equal link words prove that the two
// still match. Each record may be followed by count further records, which must be stepped over to
// reach the next entry's.
std::uint32_t YozProjectFile::readJSFCubeDataInformation(std::uint32_t type, _DataFileInfo& info)
{
    std::uint64_t position = 0;
    if (const std::uint32_t result = checkChunk(info.dataChunkOffset, getDataChunkId(type), position);
        result != ContRes_Success)
        return result;
    // An entry without data has only its record: it is skipped here and
    // dropped in one pass at the end.
    for (EntryElement& entry : info.entries) {
        if (!has(position, RecordSize))
            return ContRes_BadFileFormat;
        if (entry.dataSize == 0) {
            position += RecordSize;
            continue;
        }
        if (u32(position) != entry.linkWord)
            return ContRes_BadFileFormat;
        const std::uint32_t count = u32(position + 4);
        const std::uint64_t offset = std::uint64_t{info.dataChunkOffset} + u32(position + 8);
        position += RecordSize;
        // Dividing the remaining bytes avoids a product that could overflow. The has check above
        // guarantees that position is not past the end.
        if (count > (size() - position) / RecordSize)
            return ContRes_BadFileFormat;
        if (!has(offset, entry.dataSize) || offset > 0x7FFFFFFFu)
            return ContRes_BadFileFormat;
        // Must be set before the prefixes are read, as they come from the content's own bytes at
        // this offset; from here on the entry points at its data and not at its record.
        entry.dataOffset = static_cast<std::uint32_t>(offset);
        std::string prefix;
        switch (type) {
        case ContType_Voice:
            getVoiceCategoryName(offset, prefix);
            entry.name = prefix + entry.name;
            // Each following record names a related content by chunk id, link word and index. Its
            // file name is added if found; unknown ids and missing entries are skipped without an
            // error.
            for (std::uint32_t i = 0; i < count; ++i) {
                const std::uint64_t sub = position + std::uint64_t{i} * RecordSize;
                const std::uint32_t kind = getContentType(reinterpret_cast<const char*>(bytes() + sub));
                if (kind == ContType_Void)
                    continue;
                std::string related = getContentFileName(kind, u32(sub + 4), u32(sub + 8));
                if (!related.empty())
                    entry.relatedFiles.push_back(std::move(related));
            }
            break;
        case ContType_PatternMixing:
        case ContType_SongMixing:
            if (entry.dataSize < MixingDataSkip)
                return ContRes_BadFileFormat;
            // The leading block is left out of the content: 200 bytes at offset 1000 become 16
            // bytes at 1184. With exactly 184 bytes nothing remains, and the entry is dropped
            // below with the empty ones.
            entry.dataOffset += MixingDataSkip;
            entry.dataSize -= MixingDataSkip;
            break;
        case ContType_Performance:
            getPerformanceCategoryName(offset, prefix);
            entry.name = prefix + entry.name;
            break;
        case ContType_Extra25:
        case ContType_Extra26:
            getVoiceCategoryName(offset, prefix);
            entry.name = prefix + entry.name;
            break;
        default:
            break;
        }
        position += std::uint64_t{count} * RecordSize;
    }
    // Done after the walk, because removing entries earlier would break the step with the data
    // records and shift the positions held in the index.
    info.entries.erase(std::remove_if(info.entries.begin(), info.entries.end(),
                                      [](const EntryElement& entry) { return entry.dataSize == 0; }),
                       info.entries.end());
    return ContRes_Success;
}

std::uint32_t YozProjectFile::readJSFCubeSampleVoiceTable(std::uint32_t type, _DataFileInfo& info, std::uint32_t base)
{
    std::uint64_t position = 0;
    if (const std::uint32_t result = checkChunk(info.dataChunkOffset, getDataChunkId(type), position);
        result != ContRes_Success)
        return result;
    // A copy, since info.entries grows inside the loop and a reference into it could dangle.
    const std::vector<EntryElement> tables = info.entries;
    // Each table has its own number in the kind's range and its own keys,
    // so the voices made are bounded by the range.
    std::set<std::uint32_t> numbers;
    std::set<std::uint64_t> keyTables;
    for (const EntryElement& table : tables) {
        if (!has(position, RecordSize) || u32(position) != table.linkWord)
            return ContRes_BadFileFormat;
        const std::uint64_t keys = std::uint64_t{info.dataChunkOffset} + u32(position + 8);
        position += RecordSize;
        // One 16-bit waveform index for each of the 128 keys, so 256 bytes; this covers the u16
        // reads below.
        if (!has(keys, KeyCount * 2))
            return ContRes_BadFileFormat;
        // Two tables with the same number would produce the same voice numbers, and shared keys
        // would let a small bundle list many voices; both are refused.
        if (table.number >= SampleVoiceTableLimit || !numbers.insert(table.number).second ||
            !keyTables.insert(keys).second)
            return ContRes_BadFileFormat;
        for (std::uint32_t k = 0; k < KeyCount; ++k) {
            const std::uint16_t w = u16(keys + 2 * k);
            // This value marks a key without a waveform, so no voice is made for it.
            if (w == 0xFFFF)
                continue;
            const std::uint32_t waveform = std::uint32_t{w} + 1;
            // Base 0x3F8000, table 2 and key 5 give 0x3F8205. A step of 256 for 128 keys leaves
            // bit 7 clear.
            EntryElement voice = makeEntry(type, base + k + 256 * table.number);
            if (m_server != nullptr)
                m_server->getSampleVoiceName(voice.name, waveform);
            std::string related = getContentFileName(ContType_Waveform, waveform);
            if (!related.empty())
                voice.relatedFiles.push_back(std::move(related));
            // For these voices linkWord carries the waveform number, which makeSampleVoiceData
            // writes out. The size of 0 and the marker tell extraction to build the bytes instead
            // of copying them.
            voice.linkWord = waveform;
            voice.dataSize = 0;
            voice.dataOffset = SampleVoiceMarker;
            info.entries.push_back(std::move(voice));
        }
    }
    return ContRes_Success;
}

bool YozProjectFile::arpeggioOffset(std::uint32_t tableStart, std::uint32_t address, std::uint64_t& offset) const
{
    // Addresses count from ArpeggioAddressBase: with the table at 1000, an address 40 above the
    // base gives 1040. Signed 64-bit arithmetic lets an address below the base show up as
    // negative.
    const std::int64_t value = std::int64_t{tableStart} + std::int64_t{address} - std::int64_t{ArpeggioAddressBase};
    // An offset equal to the size passes, so a caller about to read must check the length with
    // has.
    if (value < 0 || static_cast<std::uint64_t>(value) > size())
        return false;
    offset = static_cast<std::uint64_t>(value);
    return true;
}

// Loads a record's five addresses and works out the track lengths, which are not stored. False
// means that the record is broken; p and lengths may then be partly filled.
bool YozProjectFile::arpeggioRecord(std::uint32_t tableStart, std::uint32_t number, std::uint32_t (&p)[5],
                                    std::uint32_t (&lengths)[4]) const
{
    const std::uint64_t record = std::uint64_t{tableStart} + std::uint64_t{ArpeggioRecordSize} * number;
    if (!has(record, ArpeggioRecordSize))
        return false;
    for (int i = 0; i < 5; ++i)
        p[i] = u32(record + 4 * i);
    std::uint64_t offset = 0;
    if (p[4] == 0 || !arpeggioOffset(tableStart, p[4], offset) || !has(offset, ArpeggioHeaderSize))
        return false;
    for (int i = 0; i < 4; ++i) {
        lengths[i] = 0;
        if (p[i] == 0)
            continue;
        // A track ends where the next present one begins. With tracks 0 and 2 at 100 and 160 and
        // the header at 200, the lengths are 60, 0, 40 and 0.
        int j = i + 1;
        while (p[j] == 0)
            ++j; // p4 is not 0
        // Addresses must rise, otherwise the subtraction would wrap to a huge length.
        if (p[j] <= p[i] || !arpeggioOffset(tableStart, p[i], offset) || !has(offset, p[j] - p[i]))
            return false;
        lengths[i] = p[j] - p[i];
    }
    return true;
}

std::uint32_t YozProjectFile::readJSFCubeArpeggioTable(_DataFileInfo& info)
{
    std::uint64_t position = 0;
    if (const std::uint32_t result = checkChunk(info.dataChunkOffset, getDataChunkId(ContType_Arpeggio), position);
        result != ContRes_Success)
        return result;
    const std::uint64_t tableStart = std::uint64_t{info.dataChunkOffset} + ArpeggioTableOffset;
    // Checks the whole fixed table once, which covers the u32 reads in the loop. The upper bound
    // lets the start fit in the 32-bit linkWord.
    if (!has(tableStart, std::uint64_t{ArpeggioRecords} * ArpeggioRecordSize) || tableStart > 0x7FFFFFFFu)
        return ContRes_BadFileFormat;
    const auto start = static_cast<std::uint32_t>(tableStart);
    // The listed records are replaced by one entry for each used row of the table.
    info.entries.clear();
    for (std::uint32_t n = 0; n < ArpeggioRecords; ++n) {
        const std::uint64_t record = tableStart + std::uint64_t{ArpeggioRecordSize} * n;
        const bool anyTrack = u32(record) != 0 || u32(record + 4) != 0 || u32(record + 8) != 0 || u32(record + 12) != 0;
        // A row without a header or without any track is unused and skipped, whereas a used row
        // that does not resolve fails the whole bundle.
        if (u32(record + 16) == 0 || !anyTrack)
            continue;
        std::uint32_t p[5];
        std::uint32_t lengths[4];
        if (!arpeggioRecord(start, n, p, lengths))
            return ContRes_BadFileFormat;
        EntryElement entry = makeEntry(ContType_Arpeggio, n);
        std::uint64_t header = 0;
        // Cannot fail here, as arpeggioRecord has just resolved the same address.
        arpeggioOffset(start, p[4], header);
        getArpeggioCategoryName(header, entry.name);
        entry.dataOffset = ArpeggioMarker;
        // Table start and row number are all makeArpeggioData needs to find the record again, so
        // no bytes are copied now.
        entry.linkWord = start;
        entry.dataSize = 0;
        info.entries.push_back(std::move(entry));
    }
    return ContRes_Success;
}

std::uint32_t YozProjectFile::readJSFCubeSystemData(_DataFileInfo& system, _DataFileInfo& templates)
{
    std::uint64_t position = 0;
    if (const std::uint32_t result = checkChunk(system.dataChunkOffset, getDataChunkId(ContType_System), position);
        result != ContRes_Success)
        return result;
    if (system.entries.empty())
        return ContRes_Success;
    // A bundle holds one system: further records would be listed but
    // could never be loaded.
    if (system.entries.size() > 1)
        return ContRes_BadFileFormat;
    EntryElement& first = system.entries.front();
    if (!has(position, RecordSize) || u32(position) != first.linkWord)
        return ContRes_BadFileFormat;
    const std::uint32_t count = u32(position + 4);
    const std::uint64_t offset = std::uint64_t{system.dataChunkOffset} + u32(position + 8);
    position += RecordSize;
    if (count > (size() - position) / RecordSize)
        return ContRes_BadFileFormat;
    // The size follows from the model, not from the entry's record, and replaces the recorded size
    // below.
    const std::uint32_t systemSize = kModels[m_modelType].systemSize;
    if (!has(offset, systemSize) || offset > 0x7FFFFFFFu)
        return ContRes_BadFileFormat;
    first.dataOffset = static_cast<std::uint32_t>(offset);
    first.dataSize = systemSize;
    // For this model the system data stands alone and no templates are listed.
    if (m_modelType == Model_LudoYOZ)
        return ContRes_Success;

    // The templates follow the system data; each begins with its name.
    const std::uint64_t firstTemplate = offset + systemSize;
    if (!has(firstTemplate, std::uint64_t{TemplateSize} * TemplateCount))
        return ContRes_BadFileFormat;
    templates.entryChunkOffset = system.entryChunkOffset;
    templates.dataChunkOffset = system.dataChunkOffset;
    for (std::uint32_t k = 0; k < TemplateCount; ++k) {
        // Templates lie back to back, so number k starts k * TemplateSize bytes after the system
        // data.
        const std::uint64_t at = firstTemplate + std::uint64_t{TemplateSize} * k;
        EntryElement entry = makeEntry(ContType_Template, k);
        // A template's name field is 10 bytes wide, not 16.
        entry.name = recordName(bytes() + at, 10);
        entry.dataSize = TemplateSize;
        entry.dataOffset = static_cast<std::uint32_t>(at);
        entry.linkWord = 0;
        templates.entries.push_back(std::move(entry));
    }
    return ContRes_Success;
}

// Pairs each waveform with its image in the companion. Both lists must be equally long on entry,
// since they are walked with one index; the caller ensures this by copying.
std::uint32_t YozProjectFile::readJSFCubeWaveformInfo(_DataFileInfo& waveforms, YozWaveformFile* companion,
                                                      _DataFileInfo& waveImages)
{
    std::uint64_t position = 0;
    if (const std::uint32_t result = checkChunk(waveforms.dataChunkOffset, getDataChunkId(ContType_Waveform), position);
        result != ContRes_Success)
        return result;
    // Each waveform measures its own companion index, so the key banks
    // listed are bounded by the companion's.
    std::set<std::uint32_t> indexes;
    std::uint64_t waveInfos = 0;
    for (std::size_t i = 0; i < waveforms.entries.size(); ++i) {
        // Each waveform takes two records: one with the link word, and one that begins with its
        // index in the companion.
        if (!has(position, 2 * RecordSize) || u32(position) != waveforms.entries[i].linkWord)
            return ContRes_BadFileFormat;
        const std::uint32_t index = u32(position + RecordSize);
        position += 2 * RecordSize;
        if (!indexes.insert(index).second)
            return ContRes_BadFileFormat;
        EntryElement& image = waveImages.entries[i];
        if (const std::uint32_t result = companion->readWaveInfo(index, image); result != ContRes_Success)
            return result;
        waveInfos += image.waveInfos.size();
        if (waveInfos > WaveInfoLimit)
            return ContRes_BadFileFormat;
        // The waveform takes over its image's place and size, so both entries describe the same
        // data.
        waveforms.entries[i].dataOffset = image.dataOffset;
        waveforms.entries[i].dataSize = image.dataSize;
    }
    return ContRes_Success;
}

// ---------------------------------------------------------------------------
// Lists

template <typename Query> std::uint32_t YozProjectFile::withVoiceKinds(std::uint32_t type, Query query)
{
    // The answer for voices is a success if any of the five queries succeeds; if none does, the
    // plain voice query's result is returned. Other types are asked once.
    std::uint32_t result = query(type);
    if (type == ContType_Voice) {
        for (std::uint32_t kind : kVoiceKinds) {
            if (query(kind) == ContRes_Success)
                result = ContRes_Success;
        }
    }
    return result;
}

std::uint32_t YozProjectFile::getEntryList(std::vector<EntryElement>& list, std::uint32_t type, std::uint32_t number)
{
    return withVoiceKinds(type, [&](std::uint32_t kind) { return ProjectFile::getEntryList(list, kind, number); });
}

std::uint32_t YozProjectFile::getEntryList(std::vector<EntryElement>& list, std::uint32_t type, std::uint32_t first,
                                           std::uint32_t last)
{
    return withVoiceKinds(type, [&](std::uint32_t kind) { return ProjectFile::getEntryList(list, kind, first, last); });
}

std::uint32_t YozProjectFile::getEntryList(std::vector<EntryElement>& list, std::uint32_t type,
                                           const std::set<std::uint32_t>& numbers)
{
    return withVoiceKinds(type, [&](std::uint32_t kind) { return ProjectFile::getEntryList(list, kind, numbers); });
}

std::uint32_t YozProjectFile::getContentNumber(std::uint32_t type, const char* fileName)
{
    std::uint32_t number = ProjectFile::getContentNumber(type, fileName);
    if (type != ContType_Voice || number != ContentNumber_Void)
        return number;
    // The special kinds are searched only after the plain voices, and the first match wins. If
    // none knows the file, the last query's void number is returned.
    for (std::uint32_t kind : kVoiceKinds) {
        number = ProjectFile::getContentNumber(kind, fileName);
        if (number != ContentNumber_Void)
            return number;
    }
    return number;
}

std::uint32_t YozProjectFile::saveContentData(std::uint32_t, const std::vector<_ContentInfo>&)
{
    // These bundles are only read, so saving is refused whatever is passed.
    return ContRes_WriteError;
}

} // namespace ContSrv
