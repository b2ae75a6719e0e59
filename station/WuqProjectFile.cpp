/*
 * Opens a bundle through the base parser, then adapts names, lists and contents to this
 * instrument. Both constructors end in finishOpening, which either empties the directory or
 * rewrites the voice and arpeggio names once. The getEntryList overloads ask the base and then
 * filter the voices it returned. Extraction and checkLoadData share convert, which reads an entry
 * and runs the server's conversion; extraction then passes the converted buffer to the base to be
 * stored, while the check drops it.
 */
#include "station/WuqProjectFile.h"

#include "content/ContentStore.h"
#include "content/Server.h"

#include <algorithm>
#include <cctype>
#include <climits>
#include <cstdlib>
#include <memory>

namespace ContSrv {

// BundleBuffer comes first in the base list, so the file is already in data when ProjectFile's
// constructor parses it.
WuqProjectFile::WuqProjectFile(const char* fileName, std::uint32_t mode, Server* server, std::uint32_t projectId,
                               const ContentStore& store, std::uint32_t& result)
    : detail::BundleBuffer(fileName != nullptr ? fileName : "", mode, store)
    , ProjectFile(data.get(), mode, server, projectId, result)
    , m_rack(fileName != nullptr && isRackFileName(fileName))
{
    // The load's own error replaces whatever the parser made of a buffer that was not read
    // properly.
    if (readResult != ContRes_Success)
        result = readResult;
    finishOpening(mode, result);
}

WuqProjectFile::WuqProjectFile(Data* buffer, std::uint32_t mode, Server* server, std::uint32_t projectId, bool rack,
                               std::uint32_t& result)
    : ProjectFile(buffer, mode, server, projectId, result)
    , m_rack(rack)
{
    finishOpening(mode, result);
}

void WuqProjectFile::finishOpening(std::uint32_t mode, std::uint32_t& result)
{
    // Read-only: a file opened otherwise is not one to read.
    if (result == ContRes_Success && mode != OpenMode_Read)
        result = ContRes_FileNotFound;
    if (result != ContRes_Success) {
        m_directory.clear();
        m_writeOnDestroy = false;
        return;
    }
    // Must run once per object, because the rules do not settle: "272:Up" becomes "288:Up", and a
    // second pass would make it "304:Up".
    convertCategoryString();
}

bool WuqProjectFile::isRackFileName(const std::string& fileName)
{
    // A shorter name would make size() - 4 wrap around.
    if (fileName.size() < 4)
        return false;
    std::string tail = fileName.substr(fileName.size() - 4);
    // The character goes in as unsigned char because toupper is undefined for negative values.
    std::transform(tail.begin(), tail.end(), tail.begin(), [](unsigned char c) { return std::toupper(c); });
    return tail == ".Q5E";
}

// ---------------------------------------------------------------------------
// Names

int WuqProjectFile::categoryOf(const std::string& name)
{
    const long value = std::strtol(name.c_str(), nullptr, 10);
    // Where long is wider than int, a huge number is held at the int limits instead of being cut
    // to its low bits.
    return static_cast<int>(std::clamp<long>(value, INT_MIN, INT_MAX));
}

void WuqProjectFile::convertContentName(std::string& name, int category)
{
    // The last colon counts, so all older prefixes go at once: "1:2:Pad" with category 5 becomes
    // "5:Pad", and so does a plain "Pad".
    const auto colon = name.rfind(':');
    name = std::to_string(category) + ":" + (colon == std::string::npos ? name : name.substr(colon + 1));
}

std::string WuqProjectFile::voiceName(const std::string& name)
{
    std::string result = name;
    int category = categoryOf(result);
    // A first prefix of 256 or more only wraps the rest of the name, whose own number then
    // decides. "256:300:Pad" gives 300 and ends as "316:Pad"; "256:Pad" has no second number and
    // ends as "0:Pad"; "40:Pad" stays as it is.
    if (category >= 256) {
        if (const auto colon = result.find(':'); colon != std::string::npos) {
            result = result.substr(colon + 1);
            category = categoryOf(result);
        }
    }
    if (category >= 256)
        category += 16;
    convertContentName(result, category);
    return result;
}

std::string WuqProjectFile::arpeggioName(const std::string& name)
{
    std::string result = name;
    int category = categoryOf(result);
    // Numbers from 272 up move by 16, so "271:Up" stays and "272:Up" becomes "288:Up". Unlike
    // voiceName, a second prefix is not consulted.
    if (category >= 272)
        category += 16;
    convertContentName(result, category);
    return result;
}

void WuqProjectFile::convertCategoryString()
{
    // find is used so that a kind the bundle lacks is not added to the directory.
    if (auto it = m_directory.find(ContType_Voice); it != m_directory.end()) {
        for (EntryElement& entry : it->second.entries)
            entry.name = voiceName(entry.name);
    }
    if (auto it = m_directory.find(ContType_Arpeggio); it != m_directory.end()) {
        for (EntryElement& entry : it->second.entries)
            entry.name = arpeggioName(entry.name);
    }
}

// ---------------------------------------------------------------------------
// Lists

std::uint32_t WuqProjectFile::popSequencerVoice(std::vector<EntryElement>& list)
{
    // Both ends are included. The whole list is filtered, including voices the caller had put
    // there before the query.
    std::erase_if(list, [](const EntryElement& entry) { return entry.number >= 0x3F8000 && entry.number <= 0x3FFFFF; });
    return ContRes_Success;
}

std::uint32_t WuqProjectFile::getEntryList(std::vector<EntryElement>& list, std::uint32_t type, std::uint32_t number)
{
    const std::uint32_t result = ProjectFile::getEntryList(list, type, number);
    return result == ContRes_Success && type == ContType_Voice ? popSequencerVoice(list) : result;
}

std::uint32_t WuqProjectFile::getEntryList(std::vector<EntryElement>& list, std::uint32_t type, std::uint32_t first,
                                           std::uint32_t last)
{
    const std::uint32_t result = ProjectFile::getEntryList(list, type, first, last);
    return result == ContRes_Success && type == ContType_Voice ? popSequencerVoice(list) : result;
}

std::uint32_t WuqProjectFile::getEntryList(std::vector<EntryElement>& list, std::uint32_t type,
                                           const std::set<std::uint32_t>& numbers)
{
    const std::uint32_t result = ProjectFile::getEntryList(list, type, numbers);
    return result == ContRes_Success && type == ContType_Voice ? popSequencerVoice(list) : result;
}

// ---------------------------------------------------------------------------
// Extraction

std::uint32_t WuqProjectFile::convert(std::uint32_t type, EntryElement& entry, Data& out, bool record, bool& empty)
{
    // Set before the first return, so callers can test it whatever the result.
    empty = false;
    if (m_server == nullptr)
        return ContRes_InvalidParameter;
    std::uint32_t result = seekToData(entry);
    if (result != ContRes_Success)
        return result;
    // An empty entry is still a success. In a dry run (record false) the server is not told about
    // it.
    if (entry.dataSize == 0) {
        empty = true;
        return record ? m_server->setEntryInformation(type, entry) : ContRes_Success;
    }
    std::unique_ptr<Data> input(readData(entry.dataSize, 0, 1));
    // A null buffer with no error set still becomes an error, so callers never go on with an
    // unfilled out.
    if (!input)
        return getResult() != ContRes_Success ? getResult() : ContRes_ReadError;
    input->rewind();
    result = m_rack ? m_server->convertFromSarvoRackWUQ(type, *input, out)
                    : m_server->convertFromSarvoWUQV100(type, *input, out);
    // The name is put into the converted bytes, so this has to follow the conversion.
    if (result == ContRes_Success && type == ContType_Template)
        result = m_server->exchangeMultiName(out, entry.name.c_str());
    return result;
}

std::uint32_t WuqProjectFile::extractDataFile(std::uint32_t type, EntryElement& entry)
{
    Data out;
    bool empty = false;
    const std::uint32_t result = convert(type, entry, out, true, empty);
    // An empty entry leaves with the result of recording it, and no data file is made from the
    // blank buffer.
    if (result != ContRes_Success || empty)
        return result;
    return makeDataFile(type, entry, out);
}

std::uint32_t WuqProjectFile::extractPerformance(EntryElement& entry)
{
    Data out;
    bool empty = false;
    const std::uint32_t result = convert(ContType_Performance, entry, out, true, empty);
    if (result != ContRes_Success || empty)
        return result;
    return storePerformance(entry, out);
}

std::uint32_t WuqProjectFile::extractVoice(EntryElement& entry,
                                           const std::map<std::uint32_t, std::uint32_t>& waveformMap)
{
    Data out;
    bool empty = false;
    const std::uint32_t result = convert(ContType_Voice, entry, out, true, empty);
    if (result != ContRes_Success || empty)
        return result;
    return storeVoice(entry, out, waveformMap);
}

std::uint32_t WuqProjectFile::checkLoadData(const std::map<std::uint32_t, std::vector<EntryElement>>& contents)
{
    std::uint32_t result = ProjectFile::checkLoadData(contents);
    if (result != ContRes_Success)
        return result;
    for (const auto& [type, entries] : contents) {
        if (type == ContType_Waveform || type == ContType_WaveImage)
            continue; // copied as they are
        // Copied, because convert takes a changeable entry and the plan is const.
        for (EntryElement entry : entries) {
            Data scratch;
            bool empty = false;
            // With record false the server stores no entry information, so a plan that fails
            // halfway has recorded nothing here.
            result = convert(type, entry, scratch, false, empty);
            if (result != ContRes_Success)
                return result;
        }
    }
    return ContRes_Success;
}

} // namespace ContSrv
